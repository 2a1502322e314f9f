/*
 * Checks a DirectDraw-style layer built on SDL by three kinds of evidence: return codes, raw pixel
 * values in surfaces, and pixels read back from a window's renderer. The base fixture owns a
 * display object without a window; the derived one adds a window and releases the display before
 * destroying it. A cooperative level has to be set before surfaces can be created, and a
 * full-screen mode then fixes the depth that new surfaces take. Fault hooks and faked settings
 * live outside the display object, so the fixture resets them on both sides of a test. Expected
 * pixels are mostly computed in the tests from small models, with fixed seeds so that failures
 * repeat.
 */
#include "platform/ddraw.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstring>
#include <vector>

#include "platform/ddraw_internal.h"
#include "platform/sdl_internal.h"
#include "platform/window.h"

// A display object in memory (no window) at a given mode, with a few surfaces.
struct DDraw_Fixture : ::testing::Test {
    // Null until SetUp succeeds. GoogleTest runs TearDown even after a fatal failure in SetUp, so
    // the release there depends on this value.
    DD_Display display = nullptr;
    void SetUp() override {
        // Reset before the create, so that a hook armed earlier cannot affect it.
        DDraw_Reset_Faults();
        ASSERT_EQ(DD_OK, DDraw_Create(&display));
    }
    void TearDown() override {
        if (display) DDraw_Release(display);
        // Hooks armed by a test would otherwise stay in force for whatever runs next.
        DDraw_Reset_Faults();
    }
    // Takes the exclusive level first, because a mode change without it answers
    // DDERR_NOEXCLUSIVEMODE. A failed ASSERT leaves just this helper, not the calling test, so
    // later failures in the same test may follow from one here.
    void Full_Screen(int w, int h, int bpp, Win_Window window = nullptr) {
        ASSERT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
        ASSERT_EQ(DD_OK, DDraw_Set_Display_Mode(display, w, h, bpp));
    }
    // Makes a system-memory surface in the current display format; the caller must release it.
    // EXPECT is used because ASSERT cannot return from a function with a result, so a failed
    // creation comes back as null.
    Surface Offscreen(int w, int h) {
        DD_Surface_Desc d = {};
        // The structure's size must be filled in: a wrong one is refused with DDERR_INVALIDPARAMS.
        d.size = sizeof d;
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.width = (uint32_t)w;
        d.height = (uint32_t)h;
        Surface s = nullptr;
        EXPECT_EQ(DD_OK, DDraw_Create_Surface(display, &d, &s));
        return s;
    }
    // Gives no width or height: the primary takes its size from the display, which is the desktop
    // under the normal level. The caller releases it.
    Surface Primary() {
        DD_Surface_Desc d = {};
        d.size = sizeof d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        Surface s = nullptr;
        EXPECT_EQ(DD_OK, DDraw_Create_Surface(display, &d, &s));
        return s;
    }
    // Returns the stored value without converting it to a colour: a palette index at 8 bits, a
    // packed word at 16. Expected values must therefore be written in the surface's own format.
    static uint32_t Raw(Surface s, int x, int y) {
        SDL_Surface* p = DDraw_Surface_Pixels(s);
        return DD_Read_Raw(p, p->format->BytesPerPixel, x, y);
    }
    // Stores the value unconverted, bypassing lock and blit, so the caller must pass it in the
    // surface's own layout.
    static void Set(Surface s, int x, int y, uint32_t v) {
        SDL_Surface* p = DDraw_Surface_Pixels(s);
        DD_Write_Raw(p, p->format->BytesPerPixel, x, y, v);
    }
};

TEST_F(DDraw_Fixture, OffersTheResolutionTableAndTheDesktopAtEveryDepth) {
    ASSERT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    // The desktop's own size is the last row, so it is accepted even where it is not one of the
    // five fixed sizes.
    const int sizes[6][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024},
                             {DDraw_Desktop_Width(), DDraw_Desktop_Height()}};
    for (const auto& s : sizes)
        for (int bpp : {8, 15, 16, 24, 32}) {
            EXPECT_EQ(DD_OK, DDraw_Set_Display_Mode(display, s[0], s[1], bpp)) << s[0] << "x" << s[1] << "x" << bpp;
            EXPECT_EQ(bpp, DDraw_Display_Bpp());
        }
    // One fails on its size with a good depth, the next on its depth with a good size, so the two
    // checks are tested apart.
    EXPECT_EQ(DDERR_INVALIDMODE, DDraw_Set_Display_Mode(display, 1000, 700, 32));
    EXPECT_EQ(DDERR_INVALIDMODE, DDraw_Set_Display_Mode(display, 640, 480, 12));
    // 24 bits was accepted at this size in the loop above, so the refusal that follows comes from
    // the hook alone.
    DDraw_Refuse_Depth(24, 1);
    EXPECT_EQ(DDERR_INVALIDMODE, DDraw_Set_Display_Mode(display, 640, 480, 24));
    EXPECT_EQ(DD_OK, DDraw_Restore_Display_Mode(display));
    EXPECT_EQ(DDraw_Desktop_Bpp(), DDraw_Display_Bpp());
}

TEST_F(DDraw_Fixture, AFakeDesktopSizeSizesTheWindowedPrimaryUntilTheReset) {
    // Taken before anything is faked, because the same functions report the faked size while one
    // is set.
    const int real_width = DDraw_Desktop_Width(), real_height = DDraw_Desktop_Height();
    DDraw_Fake_Desktop_Size(96, 80);
    // Under the normal level no mode is set, so the primary's 96 x 80 can come just from the faked
    // desktop.
    ASSERT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, nullptr, DDSCL_NORMAL));
    Surface primary = Primary();
    ASSERT_NE(nullptr, primary);
    EXPECT_EQ(96, DDraw_Surface_Pixels(primary)->w);
    EXPECT_EQ(80, DDraw_Surface_Pixels(primary)->h);
    DDraw_Release_Surface(primary);
    // Half a size is no size: the real desktop again.
    DDraw_Fake_Desktop_Size(96, 0);
    EXPECT_EQ(real_width, DDraw_Desktop_Width());
    // A complete fake this time, so that the reset has something to undo.
    DDraw_Fake_Desktop_Size(50, 40);
    DDraw_Reset_Faults();
    EXPECT_EQ(real_width, DDraw_Desktop_Width());
    EXPECT_EQ(real_height, DDraw_Desktop_Height());
}

TEST_F(DDraw_Fixture, OrderOfTheSetUpIsEnforced) {
    DD_Surface_Desc d = {};
    d.size = sizeof d;
    d.flags = DDSD_CAPS;
    d.caps = DDSCAPS_PRIMARYSURFACE;
    Surface s = nullptr;
    // The description is valid here; the missing cooperative level is the reason for the refusal.
    EXPECT_EQ(DDERR_NOCOOPERATIVELEVELSET, DDraw_Create_Surface(display, &d, &s));
    ASSERT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, nullptr, DDSCL_NORMAL));
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, DDraw_Set_Display_Mode(display, 640, 480, 32));
    // The level is set by now, so the wrong structure size is what gets refused.
    d.size = 12;
    EXPECT_EQ(DDERR_INVALIDPARAMS, DDraw_Create_Surface(display, &d, &s));
    // Neither failed creation may leave a surface behind in the output pointer.
    EXPECT_EQ(nullptr, s);
}

TEST_F(DDraw_Fixture, SurfacesTakeTheDisplayFormat) {
    struct Case {
        int bpp, report_555;
        uint32_t sdl_format;
        uint32_t green_mask;
    };
    // 16 bits appears twice because the hook chooses between 5:6:5 and 5:5:5, which the green mask
    // tells apart: 0x07E0 has six bits, 0x03E0 five. Indexed surfaces have no green mask, hence 0.
    for (const Case& c : {Case{8, 0, SDL_PIXELFORMAT_INDEX8, 0}, Case{15, 0, SDL_PIXELFORMAT_RGB555, 0x03E0},
                          Case{16, 0, SDL_PIXELFORMAT_RGB565, 0x07E0}, Case{16, 1, SDL_PIXELFORMAT_RGB555, 0x03E0},
                          Case{24, 0, SDL_PIXELFORMAT_BGR24, 0xFF00}, Case{32, 0, SDL_PIXELFORMAT_RGB888, 0xFF00}}) {
        // Set in each round, to 0 as well as 1, so the 5:5:5 case does not carry over into the
        // ones after it.
        DDraw_Report_16_As_555(c.report_555);
        Full_Screen(640, 480, c.bpp);
        Surface s = Offscreen(5, 3);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.sdl_format, DDraw_Surface_Pixels(s)->format->format);
        DD_Surface_Desc d = {};
        d.size = sizeof d;
        ASSERT_EQ(DD_OK, DDraw_Lock(s, &d, DDLOCK_WAIT));
        EXPECT_EQ((uint32_t)c.bpp, d.format.bits_per_pixel);
        EXPECT_EQ(c.green_mask, d.format.green_mask);
        EXPECT_EQ(DDraw_Surface_Pixels(s)->pixels, d.pixels);
        // At least, not equal: a row may be padded. Five pixels at 24 bits take 15 bytes, and the
        // pitch may be rounded up from there.
        EXPECT_GE(d.pitch, 5 * SDL_BYTESPERPIXEL(c.sdl_format));
        EXPECT_EQ(DD_OK, DDraw_Unlock(s));
        // Released before the next round changes the depth, which would make the surface lost.
        DDraw_Release_Surface(s);
    }
}

TEST_F(DDraw_Fixture, LocksAndRectanglesAnswerTheirCodes) {
    Full_Screen(320, 240, 32);
    Surface a = Offscreen(8, 8), b = Offscreen(8, 8);
    DD_Surface_Desc d = {};
    d.size = sizeof d;
    EXPECT_EQ(DDERR_NOTLOCKED, DDraw_Unlock(a));
    ASSERT_EQ(DD_OK, DDraw_Lock(a, &d, 0));
    EXPECT_EQ(DDERR_SURFACEBUSY, DDraw_Lock(a, &d, 0));
    // The locked surface is the source here, so a lock blocks reading by a blit and not just
    // writing.
    EXPECT_EQ(DDERR_LOCKEDSURFACES, DDraw_Blt(b, nullptr, a, nullptr, 0, nullptr));
    EXPECT_EQ(DDERR_LOCKEDSURFACES, DDraw_Blt_Fast(b, 0, 0, a, nullptr, 0));
    DDraw_Unlock(a);
    // Right and bottom are exclusive, so 9 reaches one column past the 8-wide surface. The
    // rectangle is tried as destination and then as source.
    DD_Rect outside = {4, 4, 9, 8};
    EXPECT_EQ(DDERR_INVALIDRECT, DDraw_Blt(b, &outside, a, nullptr, 0, nullptr));
    EXPECT_EQ(DDERR_INVALIDRECT, DDraw_Blt(b, nullptr, a, &outside, 0, nullptr));
    // Left equals right: a rectangle of no width is an error, not a blit that does nothing.
    DD_Rect empty = {4, 4, 4, 8};
    EXPECT_EQ(DDERR_INVALIDRECT, DDraw_Blt(b, &empty, a, nullptr, 0, nullptr));
    DD_Rect part = {0, 0, 4, 4};
    // 5 + 4 = 9 runs past the width of 8; the next call ends exactly at 4 + 4 = 8 and is accepted.
    EXPECT_EQ(DDERR_INVALIDRECT, DDraw_Blt_Fast(b, 5, 0, a, &part, 0));
    EXPECT_EQ(DD_OK, DDraw_Blt_Fast(b, 4, 4, a, &part, 0));
    // Its size field stays 0, which is what makes the colour fill fail.
    DD_Blt_Fx fx = {};
    EXPECT_EQ(DDERR_INVALIDPARAMS, DDraw_Blt(b, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(DDERR_INVALIDOBJECT, DDraw_Blt(nullptr, nullptr, a, nullptr, 0, nullptr));
    DDraw_Lose_Surface(a);
    EXPECT_EQ(DDERR_SURFACELOST, DDraw_Blt(b, nullptr, a, nullptr, 0, nullptr));
    EXPECT_EQ(DDERR_SURFACELOST, DDraw_Lock(a, &d, 0));
    // Restoring works because the display depth has not changed since the surface was made.
    EXPECT_EQ(DD_OK, DDraw_Restore(a));
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(a));
    DDraw_Release_Surface(a);
    DDraw_Release_Surface(b);
}

TEST_F(DDraw_Fixture, ColourKeysAreRawPixelValues) {
    Full_Screen(320, 240, 16);
    Surface a = Offscreen(4, 1), b = Offscreen(4, 1);
    // 0xF81E differs from the key 0xF81F in the lowest blue bit alone, so it catches a comparison
    // that is not exact.
    const uint32_t row[4] = {0xF81F, 0x1234, 0xF81E, 0xF81F};
    for (int x = 0; x < 4; x++) Set(a, x, 0, row[x]);
    DD_Colour_Key key = {0xF81F, 0xF81F};
    ASSERT_EQ(DD_OK, DDraw_Set_Colour_Key(a, DDCKEY_SRCBLT, &key));
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    ASSERT_EQ(DD_OK, DDraw_Blt(b, nullptr, a, nullptr, DDBLT_KEYSRC | DDBLT_DDFX, &fx));
    // The keyed pixels were skipped, so the zeros of the new destination surface remain.
    EXPECT_EQ(0u, Raw(b, 0, 0));
    EXPECT_EQ(0x1234u, Raw(b, 1, 0));
    EXPECT_EQ(0xF81Eu, Raw(b, 2, 0));
    EXPECT_EQ(0u, Raw(b, 3, 0));
    // Without the key flag everything is copied.
    ASSERT_EQ(DD_OK, DDraw_Blt(b, nullptr, a, nullptr, 0, nullptr));
    EXPECT_EQ(0xF81Fu, Raw(b, 0, 0));
    // A key with different low and high values is a range, and that is refused.
    DD_Colour_Key range = {1, 2};
    EXPECT_EQ(DDERR_UNSUPPORTED, DDraw_Set_Colour_Key(a, DDCKEY_SRCBLT, &range));
    DDraw_Release_Surface(a);
    DDraw_Release_Surface(b);
}

// At 24 bits the first row of a fill is written and the others copied from it: every row of the
// rectangle gets the colour, in both ways of writing the first row, and nothing beside it.
TEST_F(DDraw_Fixture, ColourFillOfManyRowsAt24Bits) {
    Full_Screen(320, 240, 24);
    Surface b = Offscreen(7, 6);
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    // The first colour has three different bytes; in the other two the bytes are equal, so a row
    // of them is one repeated byte.
    for (uint32_t colour : {0x123456u, 0x000000u, 0x7F7F7Fu}) {
        // Repainted for each colour, so that pixels of the last fill cannot pass for pixels of
        // this one.
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 7; x++) Set(b, x, y, 0xA5A5A5);
        fx.fill_colour = colour;
        // Right and bottom are exclusive: columns 2 to 5 and rows 1 to 4 are filled, leaving a
        // border on each side to check.
        DD_Rect r = {2, 1, 6, 5};
        ASSERT_EQ(DD_OK, DDraw_Blt(b, &r, nullptr, nullptr, DDBLT_COLORFILL, &fx));
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 7; x++) {
                bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
                EXPECT_EQ(inside ? colour : 0xA5A5A5u, Raw(b, x, y)) << x << ", " << y;
            }
    }
    DDraw_Release_Surface(b);
}

TEST_F(DDraw_Fixture, ColourFillAndMirroredStretch) {
    Full_Screen(320, 240, 24);
    Surface a = Offscreen(2, 2), b = Offscreen(4, 4);
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    fx.fill_colour = 0xABCDEF;
    // Covers two pixels, columns 1 and 2 of row 1. The checks on columns 0 and 3 rely on a new
    // surface being zero.
    DD_Rect r = {1, 1, 3, 2};
    ASSERT_EQ(DD_OK, DDraw_Blt(b, &r, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(0u, Raw(b, 0, 1));
    EXPECT_EQ(0xABCDEFu, Raw(b, 1, 1));
    EXPECT_EQ(0xABCDEFu, Raw(b, 2, 1));
    EXPECT_EQ(0u, Raw(b, 3, 1));
    Set(a, 0, 0, 1);
    Set(a, 1, 0, 2);
    Set(a, 0, 1, 3);
    Set(a, 1, 1, 4);
    // Mirroring both ways turns the rows 1 2 / 3 4 into 4 3 / 2 1, and the stretch makes each
    // value a 2 x 2 block. Destination (2, 0) thus lies in the top right block and shows 3.
    fx.fx = DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN;
    ASSERT_EQ(DD_OK, DDraw_Blt(b, nullptr, a, nullptr, DDBLT_DDFX, &fx));
    EXPECT_EQ(4u, Raw(b, 0, 0));
    EXPECT_EQ(4u, Raw(b, 1, 1));
    EXPECT_EQ(3u, Raw(b, 2, 0));
    EXPECT_EQ(1u, Raw(b, 3, 3));
    DDraw_Release_Surface(a);
    DDraw_Release_Surface(b);
}

TEST_F(DDraw_Fixture, FaultHooksSkipThenFailThenStop) {
    Full_Screen(320, 240, 32);
    Surface a = Offscreen(2, 2);
    // Let one call through, fail the next two with this code, then work normally again.
    DDraw_Fail_Next(DD_OP_GET_BLT_STATUS, 1, 2, DDERR_WASSTILLDRAWING);
    EXPECT_EQ(DD_OK, DDraw_Get_Blt_Status(a, DDGBS_ISBLTDONE));
    EXPECT_EQ(DDERR_WASSTILLDRAWING, DDraw_Get_Blt_Status(a, DDGBS_ISBLTDONE));
    EXPECT_EQ(DDERR_WASSTILLDRAWING, DDraw_Get_Blt_Status(a, DDGBS_ISBLTDONE));
    EXPECT_EQ(DD_OK, DDraw_Get_Blt_Status(a, DDGBS_ISBLTDONE));
    // Failed calls are counted too: 1 + 2 + 1 = 4.
    EXPECT_EQ(4, DDraw_Call_Count(DD_OP_GET_BLT_STATUS));
    DDraw_Release_Surface(a);
}

TEST_F(DDraw_Fixture, AModeChangeLosesSurfacesOfTheOldDepthForGood) {
    Full_Screen(320, 240, 32);
    Surface a = Offscreen(2, 2);
    ASSERT_EQ(DD_OK, DDraw_Set_Display_Mode(display, 320, 240, 16));
    EXPECT_EQ(DDERR_SURFACELOST, DDraw_Is_Lost(a));
    // Refused while the display is at 16 bits, since the surface holds 32-bit pixels. Which error
    // comes back is left open.
    EXPECT_NE(DD_OK, DDraw_Restore(a));
    // The loss lasts just as long as the depths differ: back at 32 bits the same surface can be
    // restored.
    ASSERT_EQ(DD_OK, DDraw_Set_Display_Mode(display, 320, 240, 32));
    EXPECT_EQ(DD_OK, DDraw_Restore(a));
    DDraw_Release_Surface(a);
}

TEST_F(DDraw_Fixture, PalettesAndClippersAreCountedReferences) {
    Full_Screen(320, 240, 8);
    Surface p = Primary();
    DD_Palette_Entry entries[256] = {};
    entries[3] = {1, 2, 3, 0};
    DD_Palette palette = nullptr;
    ASSERT_EQ(DD_OK, DDraw_Create_Palette(display, DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette));
    ASSERT_EQ(DD_OK, DDraw_Set_Palette(p, palette));
    // Setting a palette on the primary makes it the display's palette. The entry is red 1, green
    // 2, blue 3.
    EXPECT_EQ(3, DDraw_Display_Palette()[3].blue);
    DD_Palette got = nullptr;
    ASSERT_EQ(DD_OK, DDraw_Get_Palette(p, &got));
    EXPECT_EQ(palette, got);
    // Gives back the reference that DDraw_Get_Palette added; the next line gives back the
    // creator's own.
    DDraw_Release_Palette(got);
    DDraw_Release_Palette(palette);
    // Still attached to the primary surface.
    DD_Palette_Entry e;
    // Using the pointer after both releases is valid just because the primary holds a reference of
    // its own. Releasing the surface before this would break the test.
    ASSERT_EQ(DD_OK, DDraw_Get_Palette_Entries(palette, 3, 1, &e));
    EXPECT_EQ(2, e.green);
    // 250 + 10 passes the 256 entries. The request must be refused before anything is copied,
    // since e has room for one entry.
    EXPECT_EQ(DDERR_INVALIDPARAMS, DDraw_Get_Palette_Entries(palette, 250, 10, &e));
    DDraw_Release_Surface(p);
}

TEST_F(DDraw_Fixture, VideoMemoryHoldsOnlyThePrimary) {
    Full_Screen(640, 480, 32);
    uint32_t total = 0, free_bytes = 0;
    ASSERT_EQ(DD_OK, DDraw_Get_Available_Vid_Mem(display, DDSCAPS_VIDEOMEMORY, &total, &free_bytes));
    EXPECT_EQ(total, free_bytes);
    // Made before the second query, so the difference found there also shows that a system-memory
    // surface costs no video memory.
    Surface s = Offscreen(640, 480);
    Surface p = Primary();
    ASSERT_EQ(DD_OK, DDraw_Get_Available_Vid_Mem(display, DDSCAPS_VIDEOMEMORY, &total, &free_bytes));
    // One 32-bit screen: 640 x 480 x 4 = 1,228,800 bytes.
    EXPECT_EQ(total - 640u * 480u * 4u, free_bytes);
    DDraw_Release_Surface(p);
    DDraw_Release_Surface(s);
}

// Uses the monotonic clock, so a change of the system time during a test cannot distort a measured
// interval.
static uint64_t Now_Microseconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

TEST_F(DDraw_Fixture, WithoutVsyncTheBlankWaitSleepsToTheNextTick) {
    // No window, so no renderer that could wait: each wait ends on the next tick of the refresh
    // rate, so five waits span at least four periods instead of returning at once.
    uint64_t period = 1000000u / (uint64_t)DDraw_Refresh_Rate();
    // The counter runs on from earlier waits, so the test compares the increase and not the value.
    long before = DDraw_Vertical_Blank_Waits();
    uint64_t start = Now_Microseconds();
    for (int i = 0; i < 5; i++) EXPECT_EQ(DD_OK, DDraw_Wait_For_Vertical_Blank(display, DDWAITVB_BLOCKBEGIN));
    // The first wait may start just before a tick and take almost no time, which leaves four whole
    // periods. The 1000 microseconds allow for rounding and timer error: at 60 Hz the limit is 4 x
    // 16666 - 1000 = 65664.
    EXPECT_GE(Now_Microseconds() - start, 4 * period - 1000);
    EXPECT_EQ(before + 5, DDraw_Vertical_Blank_Waits());
}

// The window class needs a procedure of this signature; the tests handle no messages themselves.
static int64_t Default_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    return Win_Default_Procedure(window, message, wparam, lparam);
}

// The window's picture after a presentation, read back from the renderer.
static uint32_t Shown(int x, int y) {
    // The failure value has bits above the 24 that a successful read returns, so it cannot match
    // an expected colour.
    SDL_Renderer* renderer = DDraw_Get_Renderer();
    if (!renderer) return 0xDEADBEEF;
    SDL_Rect r = {x, y, 1, 1};
    uint32_t pixel = 0;
    // Logical size and viewport are cleared so that x and y count real output pixels, which lets a
    // test look at the bars beside a scaled picture.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetViewport(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGB888, &pixel, 4) != 0) return 0xDEADBEEF;
    // The top byte of this format carries no colour, so it is masked off before comparing.
    return pixel & 0xFFFFFF;
}

// Adds a window to the display object. A test opens it itself, because kind and size differ, and
// the window stays null if it was not opened.
struct Present_Fixture : DDraw_Fixture {
    Win_Window window = nullptr;
    void Open_Window(int kind, int w, int h) {
        // The class name has to match the one passed to Win_Create_Window below.
        ASSERT_EQ(1, Win_Register_Class("Quillorne", Default_Procedure, 0));
        window = Win_Create_Window(kind, "Quillorne", 0, 0, w, h, 0, 0);
        ASSERT_NE(nullptr, window);
        Win_Show_Window(window, 1);
    }
    // A window of w x h in normal (windowed) co-operation and the primary, clipped to the window.
    Surface Windowed_Primary(int w, int h) {
        Open_Window(WIN_KIND_OVERLAPPED, w, h);
        EXPECT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, window, DDSCL_NORMAL));
        Surface primary = Primary();
        DD_Clipper clipper = nullptr;
        EXPECT_EQ(DD_OK, DDraw_Create_Clipper(display, 0, &clipper));
        EXPECT_EQ(DD_OK, DDraw_Clipper_Set_Window(clipper, 0, window));
        EXPECT_EQ(DD_OK, DDraw_Set_Clipper(primary, clipper));
        // The primary keeps its own reference to the clipper, so clipping goes on after this
        // release.
        DDraw_Release_Clipper(clipper);
        return primary;
    }
    void TearDown() override {
        // The display goes first, while the window it presents to still exists.
        DDraw_Fixture::TearDown();
        if (window) Win_Destroy_Window(window);
    }
};

TEST_F(Present_Fixture, FullScreenIsLetterboxedAndPaletteChangesShowAtTheNextPresentation) {
    // A window of its own size (a pop-up would cover the desktop) shows the bars.
    Open_Window(WIN_KIND_OVERLAPPED, 800, 480);
    Full_Screen(320, 240, 8, window);
    Surface primary = Primary(), frame = Offscreen(320, 240);
    DD_Palette_Entry entries[256] = {};
    entries[1] = {255, 0, 0, 0};
    DD_Palette palette = nullptr;
    ASSERT_EQ(DD_OK, DDraw_Create_Palette(display, DDPCAPS_8BIT, entries, &palette));
    ASSERT_EQ(DD_OK, DDraw_Set_Palette(primary, palette));
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    // At 8 bits the fill value is a palette index, here the red entry, and not a colour.
    fx.fill_colour = 1;
    ASSERT_EQ(DD_OK, DDraw_Blt(frame, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    long shown = DDraw_Presentations();
    ASSERT_EQ(DD_OK, DDraw_Blt_Fast(primary, 0, 0, frame, nullptr, 0));
    // A blit to the primary presents by itself, exactly once.
    EXPECT_EQ(shown + 1, DDraw_Presentations());
    // 320 x 240 doubled into 640 x 480, centred with bars of 80 at the sides.
    EXPECT_EQ(0xFF0000u, Shown(400, 240));
    // One pixel in from the left bar, which covers columns 0 to 79, so a picture placed slightly
    // off would show here.
    EXPECT_EQ(0xFF0000u, Shown(81, 1));
    EXPECT_EQ(0u, Shown(40, 240));
    EXPECT_EQ(0u, Shown(760, 240));
    entries[1] = {0, 255, 0, 0};
    // Changes the palette but no pixel: the frame still holds index 1, which must turn from red to
    // green at the next presentation.
    ASSERT_EQ(DD_OK, DDraw_Set_Palette_Entries(palette, 1, 1, &entries[1]));
    DDraw_Present();
    EXPECT_EQ(0x00FF00u, Shown(400, 240));
    DDraw_Release_Palette(palette);
    DDraw_Release_Surface(frame);
    DDraw_Release_Surface(primary);
}

TEST_F(Present_Fixture, SixteenBitWhiteIsShownAsFullWhite) {
    Open_Window(WIN_KIND_POPUP, 320, 240);
    Full_Screen(320, 240, 16, window);
    Surface primary = Primary();
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    fx.fill_colour = 0xFFFF;
    ASSERT_EQ(DD_OK, DDraw_Blt(primary, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(0xFFFFFFu, Shown(10, 10));
    // Red 16, green 32, blue 16. Widening repeats the top bits in the low ones: 16 gives 128 + 4 =
    // 0x84 and 32 gives 128 + 2 = 0x82. By the same rule 31 becomes 255, so white stays full
    // white.
    fx.fill_colour = 0x8410;
    ASSERT_EQ(DD_OK, DDraw_Blt(primary, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(0x848284u, Shown(10, 10));
    DDraw_Release_Surface(primary);
}

TEST_F(Present_Fixture, TheWindowedClipperKeepsBlitsInsideTheClientArea) {
    Surface primary = Windowed_Primary(100, 80);
    int x = 0, y = 0;
    // The windowed primary covers the whole desktop, so Raw needs the client area's screen
    // position, while Shown counts from the client area's own corner.
    Win_Client_To_Screen(window, &x, &y);
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    fx.fill_colour = 0x00FF00;
    // No rectangle means the whole primary; the clipper is what cuts the fill down to the client
    // area.
    ASSERT_EQ(DD_OK, DDraw_Blt(primary, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(0x00FF00u, Raw(primary, x + 99, y + 79));
    // If the client area ends at the desktop's right edge, there is no pixel beside it to read.
    if (x + 100 < DDraw_Desktop_Width()) {
        EXPECT_EQ(0u, Raw(primary, x + 100, y));
    }
    EXPECT_EQ(0x00FF00u, Shown(50, 40));
    DDraw_Release_Surface(primary);
}

// Whole-picture blits to the primary write the window's surface in the same pass; other blits
// are converted at the presentation. Either way the window shows exactly the primary's pixels.
TEST_F(Present_Fixture, TheWindowShowsWhatEveryKindOfBlitWroteToThePrimary) {
    // Scatters the bits so that neighbouring pixels differ and a shift by one column or row shows.
    // The result stays within 24 bits, to compare directly with what Shown returns.
    auto pattern = [](int x, int y, int seed) { return ((uint32_t)(x * 2654435761u) ^ (uint32_t)(y * 40503u + seed)) & 0xFFFFFF; };
    auto fill = [&](Surface s, int w, int h, int seed) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) Set(s, x, y, pattern(x, y, seed));
    };
    const int probes[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 5}, {50, 40}, {98, 78}, {99, 79}, {37, 3}, {64, 64}};
    // Windowed: the client area of a window, through the clipper.
    Surface primary = Windowed_Primary(100, 80);
    // Raw values are compared with 24-bit colours from the window, which works without conversion
    // just at this depth.
    ASSERT_EQ(32, DDraw_Surface_Pixels(primary)->format->BitsPerPixel);
    int left = 0, top = 0;
    Win_Client_To_Screen(window, &left, &top);
    Surface frame = Offscreen(100, 80);
    DD_Blt_Fx mirror = {};
    mirror.size = sizeof mirror;
    mirror.fx = DDBLTFX_MIRRORLEFTRIGHT;
    struct Case {
        const char* what;
        DD_Rect dest;  // relative to the client area
        int mirrored;
    } cases[] = {
        {"the whole client area", {0, 0, 100, 80}, 0},
        {"the whole client area mirrored", {0, 0, 100, 80}, 1},
        {"the left half", {0, 0, 50, 80}, 0},
        {"past the client area", {-10, -5, 90, 75}, 0},
    };
    int seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new seed for each case, so that pixels left by the previous one cannot pass.
        fill(frame, 100, 80, ++seed);
        DD_Rect dest = {left + c.dest.left, top + c.dest.top, left + c.dest.right, top + c.dest.bottom};
        // The same size as the destination, so no case here scales.
        DD_Rect source = {0, 0, c.dest.right - c.dest.left, c.dest.bottom - c.dest.top};
        ASSERT_EQ(DD_OK, DDraw_Blt(primary, &dest, frame, &source, c.mirrored ? DDBLT_DDFX : 0, c.mirrored ? &mirror : nullptr));
        // Compares the window with the primary, not with the frame: the question is whether both
        // hold the same picture, including pixels that the blit left alone.
        for (const auto& p : probes)
            EXPECT_EQ(Raw(primary, left + p[0], top + p[1]), Shown(p[0], p[1])) << p[0] << "," << p[1];
    }
    DDraw_Release_Surface(frame);
    DDraw_Release_Surface(primary);
}

TEST_F(Present_Fixture, AWholeFrameOnTheFullScreenPrimaryIsShownAsItIs) {
    // A mode of the desktop's size: the picture is shown unscaled.
    const int w = DDraw_Desktop_Width(), h = DDraw_Desktop_Height();
    Open_Window(WIN_KIND_POPUP, w, h);
    Full_Screen(w, h, 32, window);
    Surface primary = Primary(), frame = Offscreen(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) Set(frame, x, y, ((uint32_t)x * 0x10305u + (uint32_t)y * 0x70100u) & 0xFFFFFF);
    ASSERT_EQ(DD_OK, DDraw_Blt_Fast(primary, 0, 0, frame, nullptr, 0));
    // Samples a grid, because each probe is a separate read-back. Shifting the first column by y %
    // 5 keeps the probes from falling in the same columns on each row.
    for (int y = 0; y < h; y += 7)
        for (int x = y % 5; x < w; x += 13) ASSERT_EQ(Raw(frame, x, y), Shown(x, y)) << x << "," << y;
    DDraw_Release_Surface(frame);
    DDraw_Release_Surface(primary);
}

// A window's picture of another size fills its client area, scaled nearest-pixel (the software
// renderer), and the primary keeps every pixel of the picture: reads and partial blits after a
// whole-picture blit find it whole. The whole picture comes from a frame of its own size, or
// from a pattern stretched over it (the two scalings are then made as one), and the window
// shows what the stretched picture on the primary would show.
TEST_F(Present_Fixture, AWindowsPictureIsScaledToFillItAndThePrimaryKeepsIt) {
    auto pattern = [](int x, int y, int seed) { return ((uint32_t)(x * 2654435761u) ^ (uint32_t)(y * 40503u + seed)) & 0xFFFFFF; };
    const int window_w = 160, window_h = 100;
    struct Case {
        const char* what;
        int w, h;    // the picture
        int pw, ph;  // the frame or pattern blitted over the whole picture
    } cases[] = {{"enlarged", 64, 40, 64, 40},
                 {"enlarged unevenly", 48, 36, 48, 36},
                 {"reduced", 320, 200, 320, 200},
                 {"enlarged, from a stretched square", 64, 48, 40, 40},
                 {"enlarged unevenly, from an odd pattern", 48, 36, 29, 23},
                 {"enlarged, from a pattern shrunk onto it", 64, 40, 150, 70},
                 {"reduced, from a stretched pattern", 320, 200, 200, 200}};
    // Made once for all the cases, so the change from one picture size to the next is exercised as
    // well.
    Surface primary = Windowed_Primary(window_w, window_h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win_Set_Picture_Size(window, c.w, c.h);
        int left = 0, top = 0;
        Win_Client_To_Screen(window, &left, &top);
        EXPECT_EQ(0, left + top) << "the picture is a screen of its own";
        Surface old_frame = Offscreen(c.pw, c.ph), frame = Offscreen(c.w, c.h);
        for (int y = 0; y < c.ph; y++)
            for (int x = 0; x < c.pw; x++) Set(old_frame, x, y, pattern(x, y, 1));
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) Set(frame, x, y, pattern(x, y, 2));
        // The picture as the blit stretches the pattern over it.
        auto picture = [&](int x, int y) { return Raw(old_frame, x * c.pw / c.w, y * c.ph / c.h); };
        DD_Rect all = {0, 0, c.w, c.h};
        ASSERT_EQ(DD_OK, DDraw_Blt(primary, &all, old_frame, nullptr, 0, nullptr));
        // Takes the source pixel under the centre of the window pixel. For a 64-wide picture in
        // 160 columns, x = 3 gives 7 x 64 / 320 = 1, and the last column gives 319 x 64 / 320 =
        // 63, still inside the picture. The blit's own stretch instead starts from the pixel's
        // left edge, so the two roundings must not be mixed up.
        auto source_column = [&](int x) { return (2 * x + 1) * c.w / (2 * window_w); };
        auto source_row = [&](int y) { return (2 * y + 1) * c.h / (2 * window_h); };
        for (int y = 0; y < window_h; y++)
            for (int x = 0; x < window_w; x++)
                ASSERT_EQ(picture(source_column(x), source_row(y)), Shown(x, y)) << x << "," << y;
        // The window may be smaller than the picture, so the primary is checked at the picture's
        // full size.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) ASSERT_EQ(picture(x, y), Raw(primary, x, y)) << x << "," << y;
        // The whole picture again, then its left half anew: the right half is still the first.
        ASSERT_EQ(DD_OK, DDraw_Blt(primary, &all, old_frame, nullptr, 0, nullptr));
        DD_Rect half = {0, 0, c.w / 2, c.h};
        // Source and destination are the same rectangle, so the left half is replaced without
        // scaling.
        ASSERT_EQ(DD_OK, DDraw_Blt(primary, &half, frame, &half, 0, nullptr));
        for (int y = 0; y < window_h; y += 3)
            for (int x = 0; x < window_w; x += 5) {
                // The side is decided by the picture's column, not the window's, because the
                // boundary at half the picture width is scaled too.
                int sx = source_column(x), sy = source_row(y);
                ASSERT_EQ(sx < c.w / 2 ? Raw(frame, sx, sy) : picture(sx, sy), Shown(x, y)) << x << "," << y;
            }
        DDraw_Release_Surface(frame);
        DDraw_Release_Surface(old_frame);
    }
    Win_Set_Picture_Size(window, 0, 0);
    DDraw_Release_Surface(primary);
}

// Every kind of row copy at every depth against a model of the nearest-pixel copy: plain,
// keyed, mirrored either way, enlarged and narrowed, widths that leave tails past the blocks of
// eight, and copies within one surface whose rectangles meet (read from what was there before).
TEST_F(DDraw_Fixture, EveryKindOfBlitCopiesTheNearestPixelsAtEveryDepth) {
    struct Case {
        const char* name;
        int sw, sh, dw, dh;  // source and destination rectangles
        int keyed, mirror_lr, mirror_ud, same_surface;
        int key_runs;  // the key in long runs (whole blocks of eight see-through) instead of here and there
    };
    const Case cases[] = {
        {"plain", 37, 5, 37, 5, 0, 0, 0, 0, 0},
        {"keyed", 37, 5, 37, 5, 1, 0, 0, 0, 0},
        {"mirrored", 37, 5, 37, 5, 0, 1, 0, 0, 0},
        {"keyed and mirrored both ways", 35, 6, 35, 6, 1, 1, 1, 0, 0},
        {"enlarged", 37, 5, 101, 9, 0, 0, 0, 0, 0},
        {"enlarged and keyed", 37, 5, 101, 9, 1, 0, 0, 0, 0},
        {"enlarged mirrored and keyed", 29, 4, 67, 7, 1, 1, 0, 0, 0},
        {"doubled", 40, 3, 80, 6, 0, 0, 0, 0, 0},
        {"narrowed and keyed", 101, 7, 37, 3, 1, 0, 0, 0, 0},
        {"within one surface, meeting, mirrored and keyed", 37, 5, 37, 5, 1, 1, 0, 1, 0},
        {"within one surface, meeting, enlarged", 30, 4, 45, 6, 0, 0, 0, 1, 0},
        {"keyed, long runs of the key", 101, 5, 101, 5, 1, 0, 0, 0, 1},
        {"keyed and mirrored, long runs of the key", 99, 4, 99, 4, 1, 1, 0, 0, 1},
        {"enlarged and keyed, long runs of the key", 47, 5, 101, 9, 1, 0, 0, 0, 1},
    };
    const int depths[] = {8, 16, 24, 32};
    for (int bpp : depths) {
        Full_Screen(320, 240, bpp);
        // The bits that count in a key comparison. At 32 bits the top byte is left out.
        const uint32_t mask = bpp == 8 ? 0xFF : bpp == 16 ? 0xFFFF : 0xFFFFFF;
        // Cut to the depth: 0x5A at 8 bits, 0x5A5A at 16.
        const uint32_t key = 0x5A5A5A & mask;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << bpp << " bits");
            const int w = 220, h = 24;
            Surface a = Offscreen(w, h);
            Surface b = c.same_surface ? a : Offscreen(w, h);
            uint32_t seed = 12345;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    seed = seed * 1103515245u + 12345u;
                    // Skips the lowest bits, which repeat after short periods in a generator of
                    // this kind.
                    uint32_t v = (seed >> 8) & mask;
                    // Either runs of 22 key pixels followed by 11 others, shifted by 11 from row
                    // to row, or about 5 pixels in 16 scattered at random.
                    int see_through = c.key_runs ? (x / 11 + y) % 3 != 0 : (seed >> 28) < 5;
                    // At 32 bits the key pixels get differing top bytes and must still count as
                    // the key.
                    if (see_through) v = key | (bpp == 32 ? (seed & 0xFF000000u) : 0);
                    Set(a, x, y, v);
                    // The complement differs from the source at the same position. With a single
                    // surface this must be skipped, or it would overwrite the source.
                    if (b != a) Set(b, x, y, ~v & mask);
                }
            DD_Colour_Key colour_key = {key, key};
            // Set for the unkeyed cases too, which checks that the key has no effect without
            // DDBLT_KEYSRC.
            ASSERT_EQ(DD_OK, DDraw_Set_Colour_Key(a, DDCKEY_SRCBLT, &colour_key));
            // The model reads and writes copies of the surfaces as they were.
            std::vector<uint32_t> before_a((size_t)w * h), before_b((size_t)w * h);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    before_a[(size_t)y * w + x] = Raw(a, x, y);
                    before_b[(size_t)y * w + x] = Raw(b, x, y);
                }
            const DD_Rect s = {3, 2, 3 + c.sw, 2 + c.sh};
            // Within one surface the rectangles overlap: for 37 x 5 the source covers columns 3 to
            // 39 and rows 2 to 6, the destination columns 9 to 45 and rows 4 to 8. Copying in the
            // wrong order would read pixels already overwritten.
            const DD_Rect d = c.same_surface ? DD_Rect{9, 4, 9 + c.dw, 4 + c.dh} : DD_Rect{5, 1, 5 + c.dw, 1 + c.dh};
            DD_Blt_Fx fx = {};
            fx.size = sizeof fx;
            fx.fx = (c.mirror_lr ? DDBLTFX_MIRRORLEFTRIGHT : 0) | (c.mirror_ud ? DDBLTFX_MIRRORUPDOWN : 0);
            ASSERT_EQ(DD_OK, DDraw_Blt(b, &d, a, &s, DDBLT_DDFX | (c.keyed ? DDBLT_KEYSRC : 0), &fx));
            // Starts from the old destination, so that pixels outside the rectangle and keyed-out
            // pixels are expected unchanged.
            std::vector<uint32_t> expected = before_b;
            for (int y = d.top; y < d.bottom; y++)
                for (int x = d.left; x < d.right; x++) {
                    // Rounds down: enlarging 37 to 101 columns, the last one takes 100 x 37 / 101
                    // = 36. Mirroring comes after this and flips the source index, so the rounding
                    // stays that of the unmirrored blit.
                    int column = (x - d.left) * c.sw / c.dw, row = (y - d.top) * c.sh / c.dh;
                    if (c.mirror_lr) column = c.sw - 1 - column;
                    if (c.mirror_ud) row = c.sh - 1 - row;
                    uint32_t v = before_a[(size_t)(s.top + row) * w + s.left + column];
                    // The comparison is masked but the pixel is stored whole, so at 32 bits the
                    // top byte must be copied as well.
                    if (!c.keyed || (v & mask) != key) expected[(size_t)y * w + x] = v;
                }
            // Stops after five wrong pixels, since one broken row copy could otherwise report
            // thousands.
            int wrong = 0;
            for (int y = 0; y < h && wrong < 5; y++)
                for (int x = 0; x < w && wrong < 5; x++)
                    if (Raw(b, x, y) != expected[(size_t)y * w + x]) {
                        ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << Raw(b, x, y) << " not "
                                      << expected[(size_t)y * w + x];
                        wrong++;
                    }
            // In the single-surface cases b is a, which must be released once.
            if (b != a) DDraw_Release_Surface(b);
            DDraw_Release_Surface(a);
        }
    }
}
