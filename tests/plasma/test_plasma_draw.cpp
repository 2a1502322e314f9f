// Draw_Plasma on real surfaces of the memory-only display: the worker of each depth, the step
// divisor, the symmetry copies, failures and broken presets.
#include <cmath>
#include <limits>

#include "display/display_setup.h"
#include "display/surface.h"
#include "plasma_fixture.h"
#include "platform/ddraw.h"
#include "tests/support/log_messages.h"
#include "tests/support/temp_windows_dir.h"

namespace {

// Opens a memory-only display at a chosen depth, builds the plasmas, draws one frame and reads the
// surface back as packed bytes to compare with expected pixels. The path is always Open_Display,
// then settings, then Build_Plasmas, then Draw_Plasma, because building depends on the screen size
// and depth. All of it works through shared globals: the screen size and depth, Hidden_Surface,
// Plasma_Settings and the three plasma states. Setting Screen_Bpp by hand after opening changes
// which worker is chosen but leaves the surface as it was, which the failure and odd-depth tests
// rely on.
struct Plasma_Draw : Plasma_Fixture {
    void TearDown() override {
        // The log is closed and logging switched off before the display goes down, and injected
        // faults are cleared, so neither carries over into the next test. The base fixture is torn
        // down last, after everything built on it.
        Close_Error_Log();
        Error_Logging = 0;
        Shutdown_Direct_Draw();
        DDraw_Reset_Faults();
        Plasma_Fixture::TearDown();
    }

    // Can be called again within one test: the old display is shut down first and Hidden_Surface
    // is then replaced, so no surface pointer may be kept across a call. A failed ASSERT here
    // leaves only this helper, not the test that called it.
    void Open_Display(int bpp, int width = 640, int height = 480) {
        Shutdown_Direct_Draw();
        Screen_Width = width;
        Screen_Height = height;
        Screen_Bpp = bpp;
        Main_Window = nullptr;
        ASSERT_EQ(Setup_Direct_Draw(width, height, bpp), 1);
        ASSERT_NE(Hidden_Surface, nullptr);
    }

    void Build_Plasmas() {
        ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
        ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
        ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    }

    // Every plasma's tables made constant, so each sample sums to one + 3 x two.
    static void Constant_Tables(Plasma_State* p, int one, int two) {
        // The byte count comes from the plasma's own width and height, so the plasma must have
        // been set up first. Plasmas built from the same settings share the primary's tables, so
        // filling one can change what the others read.
        size_t n = Plasma_Table_Bytes(p->width, p->height);
        std::memset(p->table_1, one, n);
        std::memset(p->table_2, two, n);
    }

    // Reports go to a log in a temporary data folder, so that every one can be read back.
    Temp_Windows_Dir dir;
    void Start_Log() {
        Write_Whole_File(dir.Data("error_log.txt"), "");
        // This path must name the same file that dir.Data gives, since the code under test writes
        // through Error_Log_Path while Messages reads through dir.
        snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", dir.path.c_str());
        Error_Logging = 1;
    }
    std::vector<std::string> Messages() const {
        return Log_Messages(Read_Whole_File(dir.Data("error_log.txt")));
    }

    // Rounds up to whole bytes: 15 gives 22 / 8 = 2, the same as 16, and 24 gives 31 / 8 = 3.
    static int Bytes(int bpp) { return (bpp + 7) / 8; }

    // The whole surface, row by row without the pitch padding.
    std::vector<uint8_t> Surface_Bytes() {
        int pitch = 0;
        uint8_t* memory = Lock_Surface(Hidden_Surface, &pitch);
        EXPECT_NE(memory, nullptr);
        std::vector<uint8_t> all;
        // The row length follows the globals and not the surface, so Screen_Width and Screen_Bpp
        // must match the real surface whenever this is called.
        const int row = Screen_Width * Bytes(Screen_Bpp);
        // A failed lock gives null memory; the loop then does not run and the result is empty,
        // after the EXPECT has recorded the failure.
        for (int y = 0; y < Screen_Height && memory; y++)
            all.insert(all.end(), memory + (size_t)y * pitch, memory + (size_t)y * pitch + row);
        Unlock_Surface(Hidden_Surface);
        return all;
    }

    void Fill_Surface(uint8_t value) {
        int pitch = 0;
        uint8_t* memory = Lock_Surface(Hidden_Surface, &pitch);
        ASSERT_NE(memory, nullptr);
        // Fills whole pitches, padding included, so the value holds for every visible pixel
        // whatever the pitch is.
        std::memset(memory, value, (size_t)pitch * Screen_Height);
        Unlock_Surface(Hidden_Surface);
    }

    uint32_t Pixel(const std::vector<uint8_t>& all, int x, int y) {
        const int bytes = Bytes(Screen_Bpp);
        uint32_t value = 0;
        // The lowest byte comes first in memory, so bytes 0C 63 at 16 bits read as 0x630C.
        for (int k = 0; k < bytes; k++)
            value |= (uint32_t)all[((size_t)y * Screen_Width + x) * bytes + k] << (8 * k);
        return value;
    }
};

// Each depth and mode draws what the plain workers give for the advanced phases, at (0, 0) of
// the surface and nowhere else.
TEST_F(Plasma_Draw, EachDepthDrawsItsWorkerFromTheAdvancedPhases) {
    struct Case {
        int bpp, multi;
    } cases[] = {{8, 0}, {8, 1}, {15, 0}, {15, 1}, {16, 0}, {16, 1}, {24, 0}, {24, 1}, {32, 0}, {32, 1}};
    for (const Case& c : cases) {
        Reset_Plasma_Engine();
        Open_Display(c.bpp);
        Plasma_Settings.multi_colour = c.multi;
        Plasma_Settings.plasma_width = 200;
        Plasma_Settings.plasma_height = 96;
        Plasma_Settings.invert_colour = 0;
        Plasma_Settings.colour_blue = 3;
        Plasma_Settings.colour_green = 70;
        Plasma_Settings.colour_red = 9;
        Plasma_Settings.darken_green = 1;
        Build_Plasmas();
        // A known background shows any stray write: pixels outside the 200 x 96 plasma must still
        // be 0xA5 afterwards.
        Fill_Surface(0xA5);

        // Taken before the draw, because Draw_Plasma moves the phases in place. The copies hold
        // the same table pointers as the originals, so they are good only until the plasmas are
        // rebuilt or shut down.
        Plasma_State copies[3] = {Primary_Plasma, Second_Plasma, Third_Plasma};
        ASSERT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
        std::vector<uint8_t> drawn = Surface_Bytes();

        const int bytes = Bytes(c.bpp);
        // At 8 bits the multi-colour setting has no effect: one plasma is drawn and only its
        // phases move.
        const int draws_three = c.multi && c.bpp != 8;
        for (int s = 0; s < (draws_three ? 3 : 1); s++) Advance_Plasma_Phases(&copies[s], 35.0, (double)1.6f);
        // The expected image starts as background everywhere, and the plain worker then overwrites
        // only the top left 200 x 96 pixels.
        std::vector<uint8_t> want((size_t)Screen_Width * Screen_Height * bytes, 0xA5);
        Plasma_Anchors anchors[3];
        for (int s = 0; s < 3; s++) Plasma_Anchor_Offsets(&copies[0], &copies[s], &anchors[s]);
        // The last value is 1 only at 16 bits, so 15 bits is expected to use the 5:5:5 layout
        // although both depths take two bytes per pixel.
        Plasma_Mix mix = {3, 70, 9, 0, 0, 1, 0, 1, c.bpp == 16 ? 1 : 0};
        const Plasma_State* const states[3] = {&copies[0], &copies[1], &copies[2]};
        // The expected buffer has no padding, matching what Surface_Bytes returns, so the two can
        // be compared directly.
        const int pitch = Screen_Width * bytes;
        // Set only after the frame has been drawn and read back, so it has no part in the drawing
        // being checked in this pass.
        Plasma_Worker_Level = PLASMA_WORKERS_PLAIN;
        if (bytes == 1) Plain_Plasma_Rows_8(want.data(), pitch, 200, 96, &copies[0], &anchors[0]);
        else if (!c.multi && bytes == 2) Plain_Plasma_Rows_16(want.data(), pitch, 200, 96, &copies[0], &anchors[0], &mix);
        else if (!c.multi && bytes == 3) Plain_Plasma_Rows_24(want.data(), pitch, 200, 96, &copies[0], &anchors[0], &mix);
        else if (!c.multi) Plain_Plasma_Rows_32(want.data(), pitch, 200, 96, &copies[0], &anchors[0], &mix);
        else if (bytes == 2) Plain_Multi_Plasma_Rows_16(want.data(), pitch, 200, 96, states, anchors, &mix);
        else if (bytes == 3) Plain_Multi_Plasma_Rows_24(want.data(), pitch, 200, 96, states, anchors, &mix);
        else Plain_Multi_Plasma_Rows_32(want.data(), pitch, 200, 96, states, anchors, &mix);
        EXPECT_EQ(drawn, want) << c.bpp << " bpp, multi " << c.multi;
        // Phases are compared bit for bit. When one plasma is drawn, the second and third copies
        // were not advanced, so this also proves that Draw_Plasma left those two alone.
        for (int s = 0; s < 3; s++)
            EXPECT_EQ(std::memcmp(copies[s].phase, (s == 0 ? Primary_Plasma : s == 1 ? Second_Plasma : Third_Plasma).phase,
                                  sizeof copies[s].phase),
                      0)
                << c.bpp << " bpp, multi " << c.multi << ", plasma " << s;
    }
}

// A 5:5:5 surface: the single plasma keeps its own bit positions (green from bit 6), the
// multi-colour plasma writes true 5:5:5.
TEST_F(Plasma_Draw, FiveFiveFiveSurfacesAt16Bits) {
    // Set before the display is opened, so that the surface is already reported as 5:5:5 when
    // setup looks at it; Is_565 is checked below to confirm that it was noticed.
    DDraw_Report_16_As_555(1);
    Open_Display(16);
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 32;
    Plasma_Settings.invert_colour = 0;
    Plasma_Settings.colour_blue = 0;
    Plasma_Settings.colour_green = 0;
    Plasma_Settings.colour_red = 0;
    Build_Plasmas();
    // Single: every sum is 3 + 3 x 3 = 12: red 12 << 11, green 12 << 6, blue 12.
    Constant_Tables(&Primary_Plasma, 3, 3);
    Plasma_Settings.multi_colour = 0;
    ASSERT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
    EXPECT_EQ(Is_565, 0);
    // 24576 + 768 + 12 = 0x630C. With constant tables every pixel is the same whatever the random
    // phases are, so any point inside the 64 x 32 plasma would do.
    EXPECT_EQ(Pixel(Surface_Bytes(), 10, 10), (12u << 11) | (12u << 6) | 12u);
    // Multi: sums 4 x 4 = 16 -> 4 for each channel, red from bit 10.
    Constant_Tables(&Second_Plasma, 4, 4);
    // All three plasmas get the same value, so it makes no difference whether they share tables or
    // which is filled last.
    Constant_Tables(&Third_Plasma, 4, 4);
    Constant_Tables(&Primary_Plasma, 4, 4);
    Plasma_Settings.multi_colour = 1;
    ASSERT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
    // 4096 + 128 + 4 = 0x1084, read at the last pixel of the plasma, so the far corner is known to
    // be drawn too.
    EXPECT_EQ(Pixel(Surface_Bytes(), 63, 31), (4u << 10) | (4u << 5) | 4u);
    DDraw_Report_16_As_555(0);
}

TEST_F(Plasma_Draw, StepDivisorFollowsSpeedAndFrameTime) {
    Open_Display(32);
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 64;
    Build_Plasmas();
    Plasma_Settings.multi_colour = 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected step of phase 4 is sway x 0.2 / speed, about 0.00914 at 1.6 and 35. With
    // ignore_fps off it is scaled by frame time x 100, so 0.02 seconds doubles it to about 0.01829
    // and 0 seconds gives no movement.
    struct Case {
        const char* what;
        int ignore_fps;
        double frame_time;
        double speed;
        float sway;
        double want_ph4_step;
    } cases[] = {
        {"per frame", 1, 0.5, 35.0, 1.6f, (double)1.6f * 0.2 / 35.0},
        {"100 frames per second match per-frame steps", 0, 0.01, 35.0, 1.6f, (double)1.6f * 0.2 / 35.0},
        {"half the frame rate, twice the step", 0, 0.02, 35.0, 1.6f, (double)1.6f * 0.4 / 35.0},
        {"no frame time yet: still", 0, 0.0, 35.0, 1.6f, 0.0},
        {"speed not a number moves at the default speed", 1, 0.0, nan, 1.6f, (double)1.6f * 0.2 / 35.0},
        {"sway not a number moves at the default sway", 1, 0.0, 70.0,
         std::numeric_limits<float>::infinity(), (double)1.6f * 0.2 / 70.0},
    };
    for (const Case& c : cases) {
        Plasma_Settings.ignore_fps = c.ignore_fps;
        Plasma_Settings.speed = c.speed;
        Plasma_Settings.sway = c.sway;
        Frame_Time = c.frame_time;
        // The phases run on from case to case, so each step is measured from the value just before
        // its own draw.
        const float before = Primary_Plasma.phase[4];
        ASSERT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
        // The tolerance covers float rounding of the stored phase and is still thousands of times
        // smaller than the smallest non-zero step expected here.
        EXPECT_NEAR(Primary_Plasma.phase[4] - before, c.want_ph4_step, 2e-6) << c.what;
        EXPECT_TRUE(std::isfinite(Primary_Plasma.phase[4])) << c.what;
    }
}

TEST_F(Plasma_Draw, SymmetryCopiesCoverTheirAreaWithMirrors) {
    Open_Display(32);
    Plasma_Settings.plasma_width = 160;
    Plasma_Settings.plasma_height = 120;
    Plasma_Settings.multi_colour = 1;
    Build_Plasmas();
    // The covered width and height in plasma units for each symmetry; 99 copies nothing.
    struct Case {
        // At 160 x 120, four copies across and four down fill the 640 x 480 screen exactly, so
        // symmetry 3 leaves no background at all. Values outside 0 to 3 must act like 0.
        int symmetry, across, down;
    } cases[] = {{0, 1, 1}, {1, 2, 1}, {2, 2, 2}, {3, 4, 4}, {99, 1, 1}, {-1, 1, 1}};
    const int w = 160, h = 120;
    for (const Case& c : cases) {
        Plasma_Settings.symmetry = c.symmetry;
        Fill_Surface(0xFF);  // no plasma pixel has a top byte of 0xFF at these colours
        ASSERT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
        std::vector<uint8_t> all = Surface_Bytes();
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                // Checked in both directions: a pixel inside the covered area must have changed,
                // and one outside must not have.
                bool inside = x < c.across * w && y < c.down * h;
                ASSERT_EQ(Pixel(all, x, y) != 0xFFFFFFFFu, inside)
                    << "symmetry " << c.symmetry << " at " << x << "," << y;
            }
        // Each copy is the mirror of what lies before it.
        for (int y = 0; y < c.down * h; y++)
            for (int x = 0; x < c.across * w; x++) {
                // Folds a point back into the first plasma, outer mirror first. For x = 400: 639 -
                // 400 = 239, then 319 - 239 = 80. The order matters, as the second fold expects a
                // value below 2 x w.
                int mx = x, my = y;
                if (mx >= 2 * w) mx = 4 * w - 1 - mx;
                if (mx >= w) mx = 2 * w - 1 - mx;
                if (my >= 2 * h) my = 4 * h - 1 - my;
                if (my >= h) my = 2 * h - 1 - my;
                ASSERT_EQ(Pixel(all, x, y), Pixel(all, mx, my)) << "symmetry " << c.symmetry << " at " << x << "," << y;
            }
    }
}

TEST_F(Plasma_Draw, FailuresReportTheirStep) {
    Open_Display(32);
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 64;
    Build_Plasmas();

    Start_Log();
    EXPECT_EQ(Draw_Plasma(nullptr, 0, 0), 0);
    // A null destination is turned away with a single message of Draw_Plasma itself, before any
    // worker can report.
    EXPECT_EQ(Messages().back(), "Draw_Plasma() NULL OR LOST DEST");

    // Each worker reports in its own words, and Draw_Plasma then adds which worker failed. The
    // 8-bit row has multi set to 1 and still names the single-plasma worker.
    struct Case {
        int bpp, multi;
        const char* worker_message;
        const char* draw_message;
    } cases[] = {
        {32, 0, "Process Plasma_32():\n\nUnable to Lock destination surface", "Draw_Plasma(): Process_Plasma_32 FAILED"},
        {32, 1, "Process Plasma():\n\nUnable to Lock destination surface", "Draw_Plasma(): Multi_Colour_Plasma_32 FAILED"},
        {24, 0, "Process Plasma_24():\n\nUnable to Lock destination surface", "Draw_Plasma(): Process_Plasma_24 FAILED"},
        {24, 1, "Multi Plasma_24():\n\nUnable to Lock destination surface", "Draw_Plasma(): Multi_Colour_Plasma_24 FAILED"},
        {16, 0, "Process Plasma():\n\nUnable to Lock destination surface", "Draw_Plasma(): Process_Plasma_16 FAILED"},
        {16, 1, "Process Plasma():\n\nUnable to Lock destination surface", "Draw_Plasma(): Multi_Colour_Plasma_16 FAILED"},
        {8, 1, "Process Plasma():\n\nUnable to Lock destination surface", "Draw_Plasma(): Process_Plasma_8 FAILED"},
    };
    for (const Case& c : cases) {
        // The worker is chosen by the display depth; the surface stays what it is.
        Screen_Bpp = c.bpp;
        Plasma_Settings.multi_colour = c.multi;
        // Armed anew for each case, as the fault covers one lock only. The surface is never
        // written, so a Screen_Bpp that does not match it does no harm here.
        DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_SURFACEBUSY);
        const float before = Primary_Plasma.phase[0];
        const size_t count = Messages().size();
        EXPECT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 0);
        std::vector<std::string> logged = Messages();
        // Exactly three new lines, from the innermost call outwards: the lock, the worker, then
        // Draw_Plasma.
        ASSERT_EQ(logged.size(), count + 3);
        EXPECT_EQ(logged[count], "Lock_Surface():DDERR_SURFACEBUSY");
        EXPECT_EQ(logged[count + 1], c.worker_message);
        EXPECT_EQ(logged[count + 2], c.draw_message);
        EXPECT_NE(Primary_Plasma.phase[0], before) << "the phases move even when the lock fails";
    }

    // A failed mirror copy stops the copies.
    Screen_Bpp = 32;
    Plasma_Settings.symmetry = 2;
    // Lets one blit through and fails the next. With symmetry 2 the sideways copy comes first, so
    // it is the vertical one that fails and is named in the message.
    DDraw_Fail_Next(DD_OP_BLT, 1, 1, DDERR_GENERIC);
    EXPECT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 0);
    EXPECT_EQ(Messages().back(), "Draw_Plasma(): Clip_V_Blit FAILED");
}

TEST_F(Plasma_Draw, LostHiddenSurfaceIsRestoredAndDrawn) {
    Open_Display(32);
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 64;
    Build_Plasmas();
    // Unlike a null destination, a lost surface that can be restored is no failure: the call must
    // still return 1.
    DDraw_Lose_Surface(Hidden_Surface);
    EXPECT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
}

TEST_F(Plasma_Draw, OtherDepthsDrawNothingButStillCopy) {
    Open_Display(32);
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 64;
    Plasma_Settings.symmetry = 1;
    Build_Plasmas();
    Fill_Surface(0x11);
    // Changed only after the plasmas are built, since Setup_Plasma refuses 12 bits per pixel.
    Screen_Bpp = 12;
    EXPECT_EQ(Draw_Plasma(Hidden_Surface, 0, 0), 1);
    // Put back before reading, because Surface_Bytes would take 12 bits as two bytes per pixel and
    // read only half of each row.
    Screen_Bpp = 32;
    for (uint8_t b : Surface_Bytes()) ASSERT_EQ(b, 0x11);
}

// Preset files are outside input: whatever the record holds, a frame is drawn inside the
// surface and the call returns.
TEST_F(Plasma_Draw, BrokenPresetsDrawInsideTheSurface) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int bpp : {8, 16, 24, 32}) {
        Reset_Plasma_Engine();
        Open_Display(bpp);
        // The size is clamped when the plasma is built: 100000 becomes the screen width of 640,
        // and -40 becomes the minimum of 16, as checked at the end.
        Plasma_Settings.plasma_width = 100000;
        Plasma_Settings.plasma_height = -40;
        Plasma_Settings.contrast = 0;
        Plasma_Settings.ripples = nan;
        Plasma_Settings.interference = 0.0f;
        Plasma_Settings.complexity = -2147483647;
        Build_Plasmas();
        // Speed, sway, the colour values and symmetry are set after the build because they are
        // read at each draw, while the values above shape the tables.
        Plasma_Settings.speed = nan;
        Plasma_Settings.sway = -std::numeric_limits<float>::infinity();
        Plasma_Settings.darken_red = 99;
        Plasma_Settings.darken_green = -1;
        Plasma_Settings.darken_blue = 2147483647;
        Plasma_Settings.colour_red = 255;
        Plasma_Settings.brighten = -5;
        Plasma_Settings.invert_colour = 7;
        for (int symmetry : {99, 3, -3}) {
            Plasma_Settings.symmetry = symmetry;
            for (int multi : {0, 1, 5}) {
                Plasma_Settings.multi_colour = multi;
                Draw_Plasma(Hidden_Surface, 0, 0);
                // At y = -300 the 16 rows end at -285, and even four copies down end at -237, so
                // the whole picture lies above the surface and must be clipped away.
                Draw_Plasma(Hidden_Surface, 500, -300);
                for (const Plasma_State* p : {&Primary_Plasma, &Second_Plasma, &Third_Plasma})
                    for (float ph : p->phase) ASSERT_TRUE(std::isfinite(ph));
            }
        }
        EXPECT_EQ(Primary_Plasma.width, 640);
        EXPECT_EQ(Primary_Plasma.height, 16);
    }
}

// A surface smaller than the plasma gets only the part that fits.
TEST_F(Plasma_Draw, SmallSurfacesAreNotOverrun) {
    Open_Display(32);
    Plasma_Settings.plasma_width = 256;
    Plasma_Settings.plasma_height = 128;
    Build_Plasmas();
    // The screen globals still say 640 x 480, so the limit has to come from the surface itself. At
    // (20, 10) only 30 x 20 pixels of the plasma fit.
    Surface small = nullptr;
    ASSERT_EQ(Create_SYSTEM_Surface(&small, 50, 30), 1);
    EXPECT_EQ(Draw_Plasma(small, 0, 0), 1);
    EXPECT_EQ(Draw_Plasma(small, 20, 10), 1);
    // This surface belongs to the test and not to the display setup, so it is released here,
    // before TearDown shuts DirectDraw down.
    Release_Surface(&small);
}

}  // namespace
