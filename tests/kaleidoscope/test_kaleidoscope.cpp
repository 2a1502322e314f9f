// The kaleidoscope: the quadrant's size, the triangle stamp, the fold of a known picture checked
// against the pattern computed from the folding rules, the frame with the plasma, the re-creation
// after a set-up, lost surfaces, failures and the presentation.
#include <gtest/gtest.h>

#include <cmath>

#include "kaleidoscope_fixture.h"
#include "platform/window.h"
#include "settings/setting_changes.h"

namespace {

using Kaleidoscope_Test = Kaleidoscope_Fixture;

// One display and setting with the sizes it must give: side is the quadrant's, rotated that of its
// turned box. An even side gains one when turned (192 gives 193), an odd side does not (193 stays
// 193).
struct Side_Case {
    int screen_width, screen_height, granularity, side, rotated;
};

TEST_F(Kaleidoscope_Test, QuadrantSideComesFromTheGranularityBetweenEightyAndHalfTheHeight) {
    const Side_Case cases[] = {
        {1024, 768, 192, 192, 193},  // the default on a 768-line display
        {1024, 768, 193, 193, 193},  // odd sides keep their size when turned
        {1024, 768, 0, 80, 81},
        {1024, 768, -500, 80, 81},
        {1024, 768, 79, 80, 81},
        {1024, 768, 5000, 384, 385},  // capped at (768 / 32) * 16
        {1024, 768, 2147483647, 384, 385},
        {640, 480, 300, 240, 241},
        {320, 150, 200, 80, 81},  // below 160 lines the minimum wins
    };
    for (const Side_Case& c : cases) {
        // The 150-line row opens a display of 240 lines and then overwrites Screen_Height, which
        // is what the set-up reads. There 150 / 32 * 16 is only 64, so the minimum of 80 decides.
        Open(c.screen_width, c.screen_height == 150 ? 240 : c.screen_height, 32);
        Screen_Height = c.screen_height;
        Plasma_Settings.granularity = c.granularity;
        // The arguments 1, 1 leave no trace in the expected sides, which follow from Screen_Height
        // and the granularity alone.
        ASSERT_EQ(1, Setup_Kaleidoscope(1, 1)) << Last_Message();
        EXPECT_EQ(c.side, Kaleidoscope_Width) << c.granularity;
        EXPECT_EQ(c.side, Kaleidoscope_Height);
        EXPECT_EQ(c.rotated, Rotated_Width);
        EXPECT_EQ(c.rotated, Rotated_Height);
        // The surfaces are measured as well as the globals, so a size that is stored but not used
        // to create the surface is noticed too.
        int w = 0, h = 0;
        Grab_Surface_Dimensions(Scope_Rotated_90, &w, &h);
        EXPECT_EQ(c.rotated, w);
        EXPECT_EQ(c.rotated, h);
        Grab_Surface_Dimensions(Triangle_Stamp, &w, &h);
        EXPECT_EQ(c.side, w);
        EXPECT_EQ(c.side, h);
        EXPECT_EQ(1, Kaleidoscope_Active);
        EXPECT_EQ(1, Kaleidoscope_Reset_Pending);
        EXPECT_EQ(1, Plasma_Settings.kaleidoscope_on);
        // The plasma was resized to the quadrant (rounded down to a multiple of 4) and rebuilt.
        EXPECT_EQ(c.side / 4 * 4, Plasma_Settings.plasma_width);
        // The integer division drops the remainder: a side of 193 gives a plasma of 192, while 80,
        // 192, 240 and 384 stay as they are.
        EXPECT_EQ(c.side / 4 * 4, Primary_Plasma.height);
        EXPECT_NE(nullptr, Primary_Plasma.table_1);
        // Setup_Kaleidoscope refuses to run while the two surfaces exist, so each round ends by
        // releasing them. The null pointers checked below are what lets a later set-up pass.
        Shutdown_Kaleidoscope();
        EXPECT_EQ(0, Kaleidoscope_Active);
        EXPECT_EQ(nullptr, Triangle_Stamp);
        EXPECT_EQ(nullptr, Scope_Rotated_90);
        EXPECT_EQ(1, Plasma_Settings.kaleidoscope_on);  // the setting stays
    }
}

// The key decides which half of the stamp is skipped. Keyed on white, the black half covers the
// quadrant's upper right; with the key 0 of 8 bits, black is skipped and the white half covers the
// lower left instead.
struct Stamp_Case {
    int bpp, report_555;
    uint32_t key;
};

class Stamp_By_Depth : public Kaleidoscope_Fixture, public ::testing::WithParamInterface<Stamp_Case> {};

TEST_P(Stamp_By_Depth, WhiteExactlyWhereYIsAtLeastXAndKeyedOnTheDisplaysWhite) {
    const Stamp_Case& c = GetParam();
    // Chosen before Open, so that the display already reports this 16-bit layout when its surfaces
    // are made.
    DDraw_Report_16_As_555(c.report_555);
    Open(320, 240, c.bpp);
    // The stamp is made without a set-up, so the test also releases it itself. A side of 13 gives
    // rows of 13, 26 or 39 bytes at 8, 16 and 24 bits, none a multiple of 4, so a mix-up of row
    // length and pitch would show.
    ASSERT_EQ(1, Create_Triangle_Stamp(13, 13));
    DD_Colour_Key key = {};
    ASSERT_EQ(DD_OK, DDraw_Get_Colour_Key(Triangle_Stamp, DDCKEY_SRCBLT, &key));
    EXPECT_EQ(c.key, key.low);
    std::vector<uint32_t> got = Read_Pixels(Triangle_Stamp, 0, 0, 13, 13);
    uint32_t white = Raw_White(c.bpp, !c.report_555);
    // The diagonal belongs to the white half: (5,5) is white and (6,5) is black.
    for (int y = 0; y < 13; y++)
        for (int x = 0; x < 13; x++) EXPECT_EQ(y >= x ? white : 0u, got[(size_t)y * 13 + x]) << x << "," << y;
    Release_Surface(&Triangle_Stamp);
}

INSTANTIATE_TEST_SUITE_P(Depths, Stamp_By_Depth,
                         ::testing::Values(Stamp_Case{8, 0, 0}, Stamp_Case{15, 0, 0x7FFF7FFF},
                                           Stamp_Case{16, 0, 0x00FFFFFF}, Stamp_Case{16, 1, 0x7FFF7FFF},
                                           Stamp_Case{24, 0, 0x00FFFFFF}, Stamp_Case{32, 0, 0x00FFFFFF}));

// ---- The fold, computed from the rules ----

// The quadrant's picture: distinct, never black, never the display's white.
static uint32_t Picture_Value(int bpp, int x, int y, int w) {
    uint32_t n = (uint32_t)(x + y * w);
    switch (bpp) {
    // Gives 1 to 253, so 0, 254 and 255 never occur. The values repeat after 253 pixels, but as
    // 253 is no multiple of the sides used, neighbouring rows still differ.
    case 8: return 1 + n % 253;
    case 15:
    // Stays within 1 to 0x7FFE, which fits both 16-bit layouts and is white in neither. The
    // largest quadrant tested at these depths has 97 * 97 = 9409 pixels, so no value repeats.
    case 16: return 1 + n % 0x7FFE;
    // Column and row can be read back from a wrong pixel: (3,5) is 0x040611. Each has one byte,
    // which holds for sides up to 255; the largest here is 112. The fixed low byte keeps the value
    // from being white.
    default: return 0x010000u * (uint32_t)(x + 1) + 0x000100u * (uint32_t)(y + 1) + 0x11u;
    }
}

// The turn by the kaleidoscope's angle, by inverse mapping with truncation toward zero, as the
// rotation rules give it.
static std::vector<uint32_t> Turned(const std::vector<uint32_t>& a, int w, int* rw, int* rh) {
    // Sine and cosine are narrowed to float, while the products below are computed in double. The
    // truncations depend on the last bits, so changing a type here can move a pixel. The angle is
    // 1.57, just short of a quarter turn.
    const float c = (float)std::cos((double)KALEIDOSCOPE_ANGLE), s = (float)std::sin((double)KALEIDOSCOPE_ANGLE);
    // Halving rounds down, so sides 80 and 81 both reach from -40 to 40. That span of slightly
    // over 80, plus one and truncated, makes the box 81 wide for either.
    const int half = w >> 1;
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    const float cx[4] = {(float)-half, (float)half, (float)half, (float)-half};
    const float cy[4] = {(float)-half, (float)-half, (float)half, (float)half};
    for (int k = 0; k < 4; k++) {
        float x = (float)((double)cx[k] * c - (double)cy[k] * s);
        float y = (float)((double)cx[k] * s + (double)cy[k] * c);
        if (k == 0 || x < min_x) min_x = x;
        if (k == 0 || x > max_x) max_x = x;
        if (k == 0 || y < min_y) min_y = y;
        if (k == 0 || y > max_y) max_y = y;
    }
    *rw = (int)((double)max_x - min_x + 1);
    *rh = (int)((double)max_y - min_y + 1);
    // Cells that no source pixel reaches stay 0, which the keyed mirror later treats as
    // transparent.
    std::vector<uint32_t> r((size_t)*rw * *rh, 0);
    for (int j = 0; j < *rh; j++)
        for (int i = 0; i < *rw; i++) {
            float x = min_x + (float)i, y = min_y + (float)j;
            // The cast comes before half is added, so it truncates toward zero about the centre:
            // -0.4 and 0.4 both land on half. The middle column or row therefore appears twice,
            // which a cast after the addition would not give.
            int u = (int)((double)x * c + (double)y * s) + half;
            int v = (int)((double)y * c - (double)x * s) + half;
            if (u >= 0 && v >= 0 && u < w && v < w) r[(size_t)j * *rw + i] = a[(size_t)v * w + u];
        }
    return r;
}

// The 2W x 2W pattern: stamp, turn, keyed mirror at the depth's offset, then the two mirrors.
static std::vector<uint32_t> Expected_Pattern(const std::vector<uint32_t>& picture, int w, int bpp, uint32_t white) {
    // The quadrant as it looks after the stamp. Since Picture_Value never yields 0, a 0 from here
    // on means the blacked-out half or a place outside the source.
    std::vector<uint32_t> quad(picture);
    for (int y = 0; y < w; y++)
        for (int x = 0; x < w; x++)
            if (y >= x) {
                // Lower-left half: kept at 15..32 bits; painted black (after the stamp's white)
                // at 8 bits.
                if (bpp == 8) quad[(size_t)y * w + x] = 0;
            } else if (bpp != 8) {
                // Here the stamp's white is keyed out, so its black half overwrites everything
                // above the diagonal.
                quad[(size_t)y * w + x] = 0;
            }
    (void)white;
    int rw = 0, rh = 0;
    // The turn takes the stamped quadrant, not the full picture, so the blacked-out half turns
    // into transparent pixels and only the kept half is laid over.
    std::vector<uint32_t> r = Turned(quad, w, &rw, &rh);
    // The mirrored copy is shifted by one pixel, in a direction that depends on which half was
    // kept. For w = 8 at 32 bits, turned row 0 lands on row 1, and its column 1, which holds
    // source pixel (0,6), lands on column 7.
    int ox = bpp == 8 ? 1 : 0, oy = bpp == 8 ? -1 : 1;
    std::vector<uint32_t> folded(quad);
    for (int j = 0; j < rh; j++)
        for (int k = 0; k < rw; k++) {
            int x = ox + k, y = oy + j;
            // The shifted box reaches past the quadrant. With side 80 at 32 bits the box is 81
            // high and starts at row 1, so its last two rows would fall on 80 and 81 and are
            // dropped; at 8 bits its first row falls on -1.
            if (x < 0 || y < 0 || x >= w || y >= w) continue;
            uint32_t v = r[(size_t)j * rw + (rw - 1 - k)];
            // Black is the key: where the turned copy is 0, the stamped quadrant shows through.
            if (v != 0) folded[(size_t)y * w + x] = v;
        }
    std::vector<uint32_t> pattern((size_t)4 * w * w);
    for (int y = 0; y < 2 * w; y++)
        for (int x = 0; x < 2 * w; x++) {
            // The seam column is doubled, not shared: with w = 80, columns 79 and 80 both show
            // quadrant column 79, and column 159 shows column 0. Rows follow the same rule.
            int qx = x < w ? x : 2 * w - 1 - x, qy = y < w ? y : 2 * w - 1 - y;
            pattern[(size_t)y * 2 * w + x] = folded[(size_t)qy * w + qx];
        }
    return pattern;
}

// A granularity and the side it must become on 240 lines, where the range is 80 to 240 / 32 * 16 =
// 112. Hence 0 gives 80 and 1000 gives 112.
struct Fold_Case {
    int bpp, granularity, side;
};

class Fold_By_Depth : public Kaleidoscope_Fixture, public ::testing::WithParamInterface<Fold_Case> {};

TEST_P(Fold_By_Depth, KnownQuadrantFoldsIntoThePatternOfTheRules) {
    const Fold_Case& c = GetParam();
    Open(320, 240, c.bpp);
    // Has to precede the set-up, which derives the quadrant's side from it.
    Plasma_Settings.granularity = c.granularity;
    ASSERT_EQ(1, Setup_Kaleidoscope(Client_Width, Client_Height)) << Last_Message();
    ASSERT_EQ(c.side, Kaleidoscope_Width);
    if (c.bpp == 8) {
        ASSERT_EQ(DD_OK, DDraw_Set_Palette_Entries(Palette, 0, 256, Palette_Entries));
    }
    const int w = c.side;
    std::vector<uint32_t> picture((size_t)w * w);
    for (int y = 0; y < w; y++)
        for (int x = 0; x < w; x++) picture[(size_t)y * w + x] = Picture_Value(c.bpp, x, y, w);
    // Everything right of and below the pattern carries a marker the fold must leave alone.
    std::vector<uint32_t> marker((size_t)320 * 240, 0x42);
    // The marker goes down first and the picture over its corner. Even the largest pattern, 224 x
    // 224, leaves a margin of the 320 x 240 surface to check.
    Write_Pixels(Hidden_Surface, 0, 0, 320, 240, marker);
    Write_Pixels(Hidden_Surface, 0, 0, w, w, picture);
    // Messages() counts from the last Mark(), so the check after the fold sees only what the fold
    // itself reported.
    Mark();
    // The fold is called on its own because Draw_Kaleidoscope would first draw the plasma over the
    // known picture.
    ASSERT_EQ(1, Fold_Kaleidoscope(Hidden_Surface)) << Last_Message();
    EXPECT_EQ(0, Messages()) << Last_Message();

    std::vector<uint32_t> expected = Expected_Pattern(picture, w, c.bpp, Raw_White(c.bpp, 1));
    std::vector<uint32_t> got = Read_Pixels(Hidden_Surface, 0, 0, 2 * w, 2 * w);
    int wrong = 0;
    // Every mismatch is counted but only the first five are printed, so one shifted row does not
    // flood the output while the total still shows the extent.
    for (size_t i = 0; i < got.size(); i++)
        if (got[i] != expected[i] && wrong++ < 5)
            ADD_FAILURE() << "pattern pixel (" << i % (2 * w) << "," << i / (2 * w) << ") is " << got[i] << ", not "
                          << expected[i];
    EXPECT_EQ(0, wrong);
    std::vector<uint32_t> all = Read_Pixels(Hidden_Surface, 0, 0, 320, 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (x >= 2 * w || y >= 2 * w) {
                ASSERT_EQ(0x42u, all[(size_t)y * 320 + x]) << x << "," << y;
            }

    // The kept half is where the rules say: at 8 bits the upper-right one.
    uint32_t kept = c.bpp == 8 ? got[(size_t)0 * 2 * w + (w - 1)] : got[(size_t)(w - 1) * 2 * w + 0];
    // The probed corners, (w - 1, 0) and (0, w - 1), lie farthest from the diagonal inside the
    // kept half, so they must still hold the picture's own pixels after the mirrored copy is laid
    // over.
    EXPECT_EQ(c.bpp == 8 ? picture[(size_t)w - 1] : picture[(size_t)(w - 1) * w], kept);
}

// Even sides turn into a box one larger and odd ones into a box of their own size, so both kinds
// appear at 32 and at 8 bits, along with the minimum of 80 and the cap of 112.
INSTANTIATE_TEST_SUITE_P(Depths, Fold_By_Depth,
                         ::testing::Values(Fold_Case{32, 0, 80}, Fold_Case{32, 81, 81}, Fold_Case{32, 1000, 112},
                                           Fold_Case{24, 81, 81}, Fold_Case{16, 80, 80}, Fold_Case{15, 97, 97},
                                           Fold_Case{8, 80, 80}, Fold_Case{8, 99, 99}));

// ---- Frames ----

TEST_F(Kaleidoscope_Test, InactiveDrawLeavesTheSurfaceUntouched) {
    Open(320, 240, 32);
    std::vector<uint32_t> marker((size_t)320 * 240, 0x42);
    Write_Pixels(Hidden_Surface, 0, 0, 320, 240, marker);
    // No set-up has run. An inactive kaleidoscope counts as success, so a caller can draw without
    // asking first.
    EXPECT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 320, 240));
    EXPECT_EQ(marker, Read_Pixels(Hidden_Surface, 0, 0, 320, 240));
    EXPECT_EQ(0, Messages());
}

TEST_F(Kaleidoscope_Test, FirstFrameAfterASetUpRecreatesTheSurfacesOnceAndFoldsThePlasma) {
    Open(320, 240, 32);
    Plasma_Settings.granularity = 96;
    // Switching the setting on runs the set-up, which leaves Kaleidoscope_Reset_Pending at 1 for
    // the next frame to act on.
    ASSERT_EQ(1, Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 1.0f, 0)) << Last_Message();
    ASSERT_EQ(1, Kaleidoscope_Active);
    long created = DDraw_Call_Count(DD_OP_CREATE_SURFACE);
    ASSERT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 320, 240)) << Last_Message();
    // The two are Scope_Rotated_90 and Triangle_Stamp. The frame then clears the pending flag,
    // which is why the second frame creates none.
    EXPECT_EQ(2, DDraw_Call_Count(DD_OP_CREATE_SURFACE) - created);
    EXPECT_EQ(0, Kaleidoscope_Reset_Pending);
    created = DDraw_Call_Count(DD_OP_CREATE_SURFACE);
    ASSERT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 320, 240));
    EXPECT_EQ(0, DDraw_Call_Count(DD_OP_CREATE_SURFACE) - created);

    // The plasma was drawn and folded: the pattern mirrors left-right and top-bottom, and the
    // quadrant is not black.
    const int w = 96;
    std::vector<uint32_t> got = Read_Pixels(Hidden_Surface, 0, 0, 2 * w, 2 * w);
    int lit = 0;
    for (int y = 0; y < 2 * w; y++)
        for (int x = 0; x < 2 * w; x++) {
            uint32_t v = got[(size_t)y * 2 * w + x];
            ASSERT_EQ(v, got[(size_t)y * 2 * w + (2 * w - 1 - x)]) << x << "," << y;
            ASSERT_EQ(v, got[(size_t)(2 * w - 1 - y) * 2 * w + x]) << x << "," << y;
            lit += v != 0;
        }
    // Requires more than a quarter of the 192 x 192 pixels to be lit; an all-black pattern would
    // pass the symmetry checks above.
    EXPECT_GT(lit, w * w);
    EXPECT_EQ(0, Messages()) << Last_Message();
}

TEST_F(Kaleidoscope_Test, LostSurfacesAreRebuiltAtTheNextFold) {
    Open(320, 240, 16);
    ASSERT_EQ(1, Setup_Kaleidoscope(320, 240));
    // This frame uses up the re-creation left pending by the set-up, so the count below holds only
    // what the restoring creates.
    ASSERT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 320, 240));
    DDraw_Lose_Surface(Scope_Rotated_90);
    long created = DDraw_Call_Count(DD_OP_CREATE_SURFACE);
    ASSERT_EQ(1, Restore_All_Scope_Surfaces()) << Last_Message();
    // Only one surface was lost, yet both are made anew.
    EXPECT_EQ(2, DDraw_Call_Count(DD_OP_CREATE_SURFACE) - created);
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Scope_Rotated_90));
    EXPECT_EQ(1, Kaleidoscope_Active);
    EXPECT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 320, 240)) << Last_Message();
    // Nothing lost: nothing rebuilt.
    created = DDraw_Call_Count(DD_OP_CREATE_SURFACE);
    EXPECT_EQ(1, Restore_All_Scope_Surfaces());
    EXPECT_EQ(0, DDraw_Call_Count(DD_OP_CREATE_SURFACE) - created);
}

TEST_F(Kaleidoscope_Test, SetUpFailuresAreReportedInTheirOwnWords) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    Mark();
    // The first set-up still holds its surfaces, so a second one is refused rather than
    // overwriting the pointers.
    EXPECT_EQ(0, Setup_Kaleidoscope(0, 0));
    EXPECT_EQ("Setup_Kaleidoscope(): Scope_Rotated_90 && Triangle_Stamp should be NULL", Last_Message());
    Shutdown_Kaleidoscope();

    Mark();
    // The second argument is the number of calls to let through before the failure, the third how
    // many then fail. With 0 the turned surface fails, being created first; its side is 81 for a
    // quadrant of 80.
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, DDERR_OUTOFMEMORY);
    EXPECT_EQ(0, Setup_Kaleidoscope(0, 0));
    EXPECT_EQ(" Setup_Kaleidoscope():\n\nCreate Surface FAILED\nwidth 81 height 81", Last_Message());
    EXPECT_EQ(0, Kaleidoscope_Active);
    Shutdown_Kaleidoscope();

    Mark();
    // Letting one creation through moves the failure to the stamp, whose own message comes before
    // that of the set-up.
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 1, 1, DDERR_OUTOFMEMORY);
    EXPECT_EQ(0, Setup_Kaleidoscope(0, 0));
    ASSERT_GE(Messages(), 2);
    EXPECT_EQ(" Create_Triangle_Stamp():\n\nCreate Surface FAILED\nwidth 80 height 80", Message(Messages() - 2));
    EXPECT_EQ(" Setup_Kaleidoscope():\n\nCreate_Triangle_Stamp FAILED\nwidth 80 height 80", Last_Message());
    Shutdown_Kaleidoscope();

    // Through the setting: the flag goes back to 0 and the next frames show the plain plasma.
    Mark();
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, DDERR_OUTOFMEMORY);
    // The change itself still returns 1; the failure shows only in the message and in the cleared
    // flag.
    EXPECT_EQ(1, Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 1.0f, 0));
    EXPECT_EQ("Modify_Plasma(): Setup_Kaleidoscope FAILED", Last_Message());
    EXPECT_EQ(0, Plasma_Settings.kaleidoscope_on);
    EXPECT_EQ(0, Kaleidoscope_Active);

    Mark();
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Create_Triangle_Stamp(80, 80));
    EXPECT_EQ("Create_Triangle_Stamp()\n\n Unable to Acquire device context from surface", Last_Message());
    Release_Surface(&Triangle_Stamp);
}

TEST_F(Kaleidoscope_Test, FoldFailuresNameTheirStep) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    // The first frame after a set-up also re-creates the surfaces, so it is drawn before any calls
    // are counted.
    ASSERT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 0, 0));
    Mark();
    EXPECT_EQ(0, Draw_Kaleidoscope(nullptr, 0, 0));
    EXPECT_EQ("Draw_Kaleidoscope(): NULL or LOST DEST", Last_Message());

    // One blit to fail: skip is the number of blits the frame may make before it, message what the
    // frame must then report.
    struct Step {
        int skip;
        const char* message;
    };
    // The blits of one fold after the plasma: stamp, keyed mirror, right mirror, down mirror.
    // The plasma's own blits come first; count them from a clean frame.
    long before = DDraw_Call_Count(DD_OP_BLT);
    ASSERT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 0, 0));
    int frame_blits = (int)(DDraw_Call_Count(DD_OP_BLT) - before);
    ASSERT_GE(frame_blits, 4);
    // Counting back from the frame's end keeps the steps independent of how many blits the plasma
    // makes. With 6 blits in a frame, the skips would be 2, 3, 4 and 5.
    const Step steps[] = {
        {frame_blits - 4, "Draw_Kaleidoscope():\n\nUnable to Stamp out half the plasma"},
        {frame_blits - 3, "Draw_Kaleidoscope():\n\nUnable to h flip rotated 90 onto quadrant 2"},
        {frame_blits - 2, "Draw_Kaleidoscope():\n\nUnable to h flip quadrants 1 & 2 to 3 & 4"},
        {frame_blits - 1, "Draw_Kaleidoscope():\n\nUnable to v flip quads 1,2,3,4 to 5,6,7,8"},
    };
    for (const Step& step : steps) {
        Mark();
        DDraw_Fail_Next(DD_OP_BLT, step.skip, 1, DDERR_INVALIDPARAMS);
        EXPECT_EQ(0, Draw_Kaleidoscope(Hidden_Surface, 0, 0));
        EXPECT_EQ(step.message, Last_Message());
        // Clears any fault still armed, so that it cannot strike in the next step's frame.
        DDraw_Reset_Faults();
    }
    // The plasma locks the surface first; the rotation's two locks are the frame's last.
    before = DDraw_Call_Count(DD_OP_LOCK);
    ASSERT_EQ(1, Draw_Kaleidoscope(Hidden_Surface, 0, 0));
    int frame_locks = (int)(DDraw_Call_Count(DD_OP_LOCK) - before);
    Mark();
    // Lets all but two locks through, so the first of the rotation's two fails. This relies on 32
    // bits, as a 24-bit rotation goes through device contexts.
    DDraw_Fail_Next(DD_OP_LOCK, frame_locks - 2, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Draw_Kaleidoscope(Hidden_Surface, 0, 0));
    EXPECT_EQ("Draw_Kaleidoscope():\n\nUnable to rotate quadrant 1 90 ", Last_Message());
}

// ---- Presentation ----

TEST_F(Kaleidoscope_Test, UnstretchedPatternIsCentredOnTheDisplay) {
    Open(1024, 768, 32);
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    ASSERT_EQ(192, Kaleidoscope_Width);
    std::vector<uint32_t> pattern((size_t)384 * 384);
    // Each pixel gets its own value, from 0x100000 to 0x123FFF, so a shift by a single pixel shows
    // and none equals the marker.
    for (size_t i = 0; i < pattern.size(); i++) pattern[i] = (uint32_t)(0x100000 + i);
    Write_Pixels(Hidden_Surface, 0, 0, 384, 384, pattern);
    std::vector<uint32_t> marker((size_t)1024 * 768, 0x42);
    Write_Pixels(Visible_Surface, 0, 0, 1024, 768, marker);
    Plasma_Settings.stretch = 0;
    ASSERT_EQ(1, Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface)) << Last_Message();
    // The pattern is 2 * 192 = 384 on a side, so its corner is at ((1024 - 384) / 2, (768 - 384) /
    // 2) = (320, 192). The four probes that follow lie one pixel beyond its left, top, right and
    // bottom edges.
    EXPECT_EQ(pattern, Read_Pixels(Visible_Surface, 320, 192, 384, 384));
    EXPECT_EQ(0x42u, Pixel(Visible_Surface, 319, 192));
    EXPECT_EQ(0x42u, Pixel(Visible_Surface, 320, 191));
    EXPECT_EQ(0x42u, Pixel(Visible_Surface, 704, 575));
    EXPECT_EQ(0x42u, Pixel(Visible_Surface, 703, 576));
}

TEST_F(Kaleidoscope_Test, StretchedPatternFillsTheDisplayAndWaitsForTheBlankOnlyWithVsync) {
    Open(320, 240, 16);
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    ASSERT_EQ(80, Kaleidoscope_Width);
    std::vector<uint32_t> pattern((size_t)160 * 160);
    // The largest value is 160 * 160 = 25600, below 0x7FFF, so the mask alters nothing and all
    // values stay distinct.
    for (int y = 0; y < 160; y++)
        for (int x = 0; x < 160; x++) pattern[(size_t)y * 160 + x] = (uint32_t)(1 + x + 160 * y) & 0x7FFF;
    Write_Pixels(Hidden_Surface, 0, 0, 160, 160, pattern);
    Plasma_Settings.stretch = 1;
    Vsync_On = 0;
    long waits = DDraw_Vertical_Blank_Waits();
    ASSERT_EQ(1, Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface)) << Last_Message();
    EXPECT_EQ(waits, DDraw_Vertical_Blank_Waits());
    // 160 x 160 onto 320 x 240: display column 2i shows pattern column i, display row 3j pattern
    // row 2j.
    std::vector<uint32_t> shown = Read_Pixels(Visible_Surface, 0, 0, 320, 240);
    // The width doubles and the height grows by 3 / 2, so only rows with an exact source are
    // compared: display row 3 shows pattern row 2, row 6 shows row 4.
    for (int j = 0; j < 80; j++)
        for (int i = 0; i < 160; i++)
            ASSERT_EQ(pattern[(size_t)(2 * j) * 160 + i], shown[(size_t)(3 * j) * 320 + 2 * i]) << i << "," << j;
    EXPECT_EQ(pattern[(size_t)159 * 160 + 159], shown[(size_t)239 * 320 + 319]);

    Vsync_On = 1;
    ASSERT_EQ(1, Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface));
    EXPECT_EQ(waits + 1, DDraw_Vertical_Blank_Waits());
}

TEST_F(Kaleidoscope_Test, PatternTallerThanTheSurfaceShowsWhatExists) {
    // Below 160 lines the quadrant stays 80, so the 160-line pattern is taller than a surface of
    // the display's size.
    Open(320, 240, 32);
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    ASSERT_EQ(80, Kaleidoscope_Width);
    Surface low = nullptr;
    // Wider than the 160-column pattern but ten lines short of it, so only the height has to be
    // cut, to 150.
    ASSERT_EQ(1, Create_SYSTEM_Surface(&low, 200, 150));
    std::vector<uint32_t> picture((size_t)200 * 150, 0x336699);
    Write_Pixels(low, 0, 0, 200, 150, picture);
    Plasma_Settings.stretch = 0;
    EXPECT_EQ(1, Stretch_Kaleidoscope(low, Visible_Surface)) << Last_Message();
    EXPECT_EQ(0x336699u, Pixel(Visible_Surface, 80, 45));  // centred at ((320 - 160) / 2, (240 - 150) / 2)
    EXPECT_EQ(0u, Pixel(Visible_Surface, 80, 44));
    Plasma_Settings.stretch = 1;
    EXPECT_EQ(1, Stretch_Kaleidoscope(low, Visible_Surface)) << Last_Message();
    // The 150 lines that exist are stretched over the whole display, so even its last corner shows
    // the picture.
    EXPECT_EQ(0x336699u, Pixel(Visible_Surface, 319, 239));
    Release_Surface(&low);
}

TEST_F(Kaleidoscope_Test, PresentationRefusesMissingOrLostSurfaces) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    EXPECT_EQ(0, Stretch_Kaleidoscope(nullptr, Visible_Surface));
    EXPECT_EQ("Stretch_Kaleidoscope(): NULL source or dest", Last_Message());
    Mark();
    // A lost surface is still a non-null pointer, so it takes a check of its own, with its own
    // message.
    DDraw_Lose_Surface(Hidden_Surface);
    EXPECT_EQ(0, Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface));
    EXPECT_EQ("Stretch_Kaleidoscope():Either source or dest is lost", Last_Message());
}

struct Windowed_Kaleidoscope : Kaleidoscope_Fixture {
    // Goes from what depends to what it rests on: the kaleidoscope's surfaces, DirectDraw, then
    // the window. Main_Window is nulled so that nothing run afterwards finds a destroyed window.
    void TearDown() override {
        Shutdown_Kaleidoscope();
        Shutdown_Direct_Draw();
        if (Main_Window) Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
        Kaleidoscope_Fixture::TearDown();
    }
};

TEST_F(Windowed_Kaleidoscope, PatternIsSqueezedIntoTheClientAreaAndAnEmptyOneDrawsNothing) {
    Win_Register_Class("Quillorne", Win_Default_Procedure, 0);
    Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, 200, 150, 0, 1);
    ASSERT_NE(nullptr, Main_Window);
    // This test does not go through Open, so it fills in the display's size and depth itself
    // before the set-up reads them.
    Screen_Width = 640;
    Screen_Height = 480;
    Screen_Bpp = 32;
    ASSERT_EQ(1, Setup_Windowed_Direct_Draw(640, 480, 32)) << Last_Message();
    Set_Default_Plasma_Settings();
    ASSERT_EQ(1, Setup_Kaleidoscope(0, 0));
    ASSERT_EQ(120, Kaleidoscope_Width);
    Mark();
    long blits = DDraw_Call_Count(DD_OP_BLT);
    EXPECT_EQ(1, Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface)) << Last_Message();
    // The 240 x 240 pattern is higher than the whole 200 x 150 window, so it must shrink, and a
    // single blit does it.
    EXPECT_EQ(1, DDraw_Call_Count(DD_OP_BLT) - blits);

    // A window no higher than its menu bar has a client area of no height: success, and no
    // blit.
    Win_Move_Window(Main_Window, 0, 0, 200, 1);
    Win_Rect client = {};
    ASSERT_EQ(1, Win_Get_Client_Rect(Main_Window, &client));
    if (client.bottom - client.top > 0) GTEST_SKIP() << "the window system keeps a client area";
    blits = DDraw_Call_Count(DD_OP_BLT);
    EXPECT_EQ(1, Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface));
    EXPECT_EQ(0, DDraw_Call_Count(DD_OP_BLT) - blits);
    // Covers both presentations since the Mark() above: an empty client area is not reported as an
    // error.
    EXPECT_EQ(0, Messages()) << Last_Message();
}

}  // namespace
