/*
 * Checks the blit members and the presentation routines against surfaces in memory, by reading
 * back pixels, return values and the exact text of reported messages. Blit_Fixture fills a source
 * with position-coded pixels, so a copy can be compared with the rectangle and mirroring it should
 * have. Failures are injected by DDraw_Fail_Next before the call under test, and Mark separates
 * the messages of one step from those of the next. The later tests present Hidden_Surface on
 * Visible_Surface, first full screen and then through a window that Window_Fixture creates before
 * the display.
 */
#include "display/blit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display_fixture.h"

// Source pixels carry their own position, so every copied pixel tells where it came from.
static uint32_t Marker(int x, int y) { return 0x010000u + (uint32_t)(y << 8) + (uint32_t)x; }

// Source and destination are both 64 by 48, the same size as the clipping bounds. A marker is
// never black, because of its constant 0x010000: Marker(3, 2) is 0x010203. Masked copies therefore
// transfer every marker, and one table of expectations serves masked and unmasked members alike.
struct Blit_Fixture : Display_Fixture {
    Surface source = nullptr, dest = nullptr;
    void SetUp() override {
        Display_Fixture::SetUp();
        Open(320, 240, 32);
        // Set after Open, which writes the display mode into the same globals.
        Screen_Width = 64;  // the clipping bounds of the screen-clipped members
        Screen_Height = 48;
        ASSERT_EQ(1, Create_SYSTEM_Surface(&source, 64, 48));
        ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 64, 48));
        int pitch = 0;
        unsigned char* p = Lock_Surface(source, &pitch);
        ASSERT_NE(nullptr, p);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) *(uint32_t*)(p + y * pitch + x * 4) = Marker(x, y);
        Unlock_Surface(source);
        Mark();
    }
    void TearDown() override {
        // The surfaces are released while the display still exists; the base TearDown shuts it
        // down.
        Release_Surface(&source);
        Release_Surface(&dest);
        Display_Fixture::TearDown();
    }
    // Every destination pixel: inside the expected rectangle it holds the source pixel the
    // mapping names, elsewhere it stays 0.
    void Expect_Copy(int dx, int dy, int w, int h, const std::function<uint32_t(int, int)>& expected) {
        int pitch = 0;
        unsigned char* p = Lock_Surface(dest, &pitch);
        ASSERT_NE(nullptr, p);
        int wrong = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                uint32_t got = *(uint32_t*)(p + y * pitch + x * 4);
                int inside = x >= dx && x < dx + w && y >= dy && y < dy + h;
                // The mapping receives coordinates relative to the expected rectangle. With w 0 no
                // pixel is inside, so the whole destination must still be 0; the check therefore
                // needs a destination that held nothing else before the blit.
                uint32_t want = inside ? expected(x - dx, y - dy) : 0;
                // Only the first three wrong pixels are printed, which is enough to fail the test
                // without up to 3072 lines of output.
                if (got != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << got << " not " << want;
            }
        Unlock_Surface(dest);
    }
};

// Selectors for Call, so that the members which clip can share one table of cases.
#define M_CLIP 0
#define M_MASKED 1
#define M_MASKED_EX 2
#define M_H 3
#define M_V 4
#define M_MASKED_H 5

static int Call(int member, Surface s, Surface d, int sx, int sy, int dx, int dy, int w, int h) {
    switch (member) {
    case M_CLIP: return Clip_Blit(s, d, sx, sy, dx, dy, w, h);
    case M_MASKED: return Masked_Clip_Blit(s, d, sx, sy, dx, dy, w, h);
    // The explicit bounds equal the Screen_Width and Screen_Height of the fixture, so this member
    // must clip just as the others do.
    case M_MASKED_EX: return Masked_Clip_Blit_Ex(s, d, sx, sy, dx, dy, w, h, 64, 48);
    case M_H: return Clip_H_Blit(s, d, sx, sy, dx, dy, w, h);
    case M_V: return Clip_V_Blit(s, d, sx, sy, dx, dy, w, h);
    default: return Masked_H_Blit(s, d, sx, sy, dx, dy, w, h);
    }
}

// One request and its outcome. In {1, 5, 3, -4, 6, 10} four rows lie above the screen: the source
// row moves from 5 to 9, the destination row becomes 0 and the height drops from 10 to 6.
struct Clip_Case {
    int sx, sy, dx, dy, w, h;
    // The copy that clipping leaves: source origin, destination origin and size (w 0: nothing).
    int csx, csy, cdx, cdy, cw, ch;
};

// Runs each of the six members with each of the eight cases, 48 tests in all.
class Clipping : public Blit_Fixture, public ::testing::WithParamInterface<std::tuple<int, Clip_Case>> {};

TEST_P(Clipping, CutsTheDestinationAndMovesTheSourceWithIt) {
    int member = std::get<0>(GetParam());
    const Clip_Case& c = std::get<1>(GetParam());
    // A copy that is clipped away completely still answers 1; only an empty request answers 0, as
    // ZeroAndNegativeSizesReturn0Silently shows.
    EXPECT_EQ(1, Call(member, source, dest, c.sx, c.sy, c.dx, c.dy, c.w, c.h));
    EXPECT_EQ(0, Messages()) << Last_Message();
    int mirror_lr = member == M_H || member == M_MASKED_H;
    int mirror_ud = member == M_V;
    // Mirroring applies to the part that clipping leaves, not to the requested rectangle. In the
    // case with dx -10, the remaining source columns are 10 to 29, so a left-right mirror shows
    // column 10 + 20 - 1 - 0 = 29 at x = 0 and column 10 at x = 19.
    Expect_Copy(c.cdx, c.cdy, c.cw, c.ch, [&](int i, int j) {
        int x = mirror_lr ? c.csx + c.cw - 1 - i : c.csx + i;
        int y = mirror_ud ? c.csy + c.ch - 1 - j : c.csy + j;
        return Marker(x, y);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, Clipping,
    ::testing::Combine(::testing::Values(M_CLIP, M_MASKED, M_MASKED_EX, M_H, M_V, M_MASKED_H),
                       ::testing::Values(
                           // inside, unchanged
                           Clip_Case{2, 3, 5, 6, 10, 8, 2, 3, 5, 6, 10, 8},
                           // negative x origin: 20 columns from sx + 10 land at x = 0
                           Clip_Case{0, 0, -10, 4, 30, 5, 10, 0, 0, 4, 20, 5},
                           // negative y origin
                           Clip_Case{1, 5, 3, -4, 6, 10, 1, 9, 3, 0, 6, 6},
                           // right edge exactly at the bound: unchanged
                           Clip_Case{0, 0, 34, 0, 30, 4, 0, 0, 34, 0, 30, 4},
                           // past the right and bottom edges
                           Clip_Case{0, 0, 50, 40, 30, 20, 0, 0, 50, 40, 14, 8},
                           // nothing left on the left, on the right and below
                           Clip_Case{0, 0, -30, 0, 30, 4, 0, 0, 0, 0, 0, 0},
                           Clip_Case{0, 0, 64, 0, 10, 4, 0, 0, 0, 0, 0, 0},
                           Clip_Case{0, 0, 0, 48, 10, 4, 0, 0, 0, 0, 0, 0})));

TEST_F(Blit_Fixture, TheExtendedMaskedBlitClipsToItsOwnBounds) {
    // Bounds of 16 by 12 leave 16 - 10 = 6 columns and 12 - 10 = 2 rows, although the screen
    // bounds would allow all 20 by 20.
    EXPECT_EQ(1, Masked_Clip_Blit_Ex(source, dest, 0, 0, 10, 10, 20, 20, 16, 12));
    Expect_Copy(10, 10, 6, 2, [](int i, int j) { return Marker(i, j); });
    // The bound is exclusive: x = 16 is already outside a width of 16, so nothing is left to copy
    // and the answer is still 1.
    EXPECT_EQ(1, Masked_Clip_Blit_Ex(source, dest, 0, 0, 16, 0, 20, 20, 16, 12));
}

TEST_F(Blit_Fixture, UnclippedMembersReachPastTheScreenBounds) {
    // Much smaller than the destination positions used below, so a member that clipped to the
    // screen would draw nothing there.
    Screen_Width = 8;
    Screen_Height = 8;
    EXPECT_EQ(1, Blit(source, dest, 0, 0, 20, 20, 10, 10));
    EXPECT_EQ(1, Fast_Blit(source, dest, 30, 30, 40, 30, 4, 4));
    int pitch = 0;
    unsigned char* p = Lock_Surface(dest, &pitch);
    ASSERT_NE(nullptr, p);
    // The last pixel of the 10 by 10 copy: 20 + 9 = 29 in the destination comes from 0 + 9 in the
    // source.
    EXPECT_EQ(Marker(9, 9), *(uint32_t*)(p + 29 * pitch + 29 * 4));
    // The last pixel of the 4 by 4 copy: (40 + 3, 30 + 3) comes from (30 + 3, 30 + 3).
    EXPECT_EQ(Marker(33, 33), *(uint32_t*)(p + 33 * pitch + 43 * 4));
    Unlock_Surface(dest);
}

TEST_F(Blit_Fixture, ZeroAndNegativeSizesReturn0Silently) {
    EXPECT_EQ(0, Blit(source, dest, 0, 0, 0, 0, 0, 4));
    EXPECT_EQ(0, Clip_Blit(source, dest, 0, 0, 0, 0, 4, 0));
    EXPECT_EQ(0, Masked_Clip_Blit(source, dest, 0, 0, 0, 0, -1, 4));
    // For the extended member the clipping bounds count as sizes too: zero or negative ones answer
    // 0, even though the rectangle itself is valid.
    EXPECT_EQ(0, Masked_Clip_Blit_Ex(source, dest, 0, 0, 0, 0, 4, 4, 0, 10));
    EXPECT_EQ(0, Masked_Clip_Blit_Ex(source, dest, 0, 0, 0, 0, 4, 4, 10, -2));
    EXPECT_EQ(0, Clip_V_Blit(source, dest, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, Clip_H_Blit(source, dest, 0, 0, 0, 0, 0, 4));
    EXPECT_EQ(0, Masked_H_Blit(source, dest, 0, 0, 0, 0, 4, -3));
    // A stretch has two sizes, and an empty one on either side is enough for 0.
    EXPECT_EQ(0, Stretch_Blit(source, dest, 0, 0, 0, 0, 4, 4, 0, 8));
    EXPECT_EQ(0, Stretch_Blit(source, dest, 0, 0, 0, 0, 0, 4, 8, 8));
    EXPECT_EQ(0, Fast_Blit(source, dest, 0, 0, 0, 0, 4, 0));
    // Even with null surfaces the size test comes first.
    EXPECT_EQ(0, Blit(nullptr, nullptr, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, Messages());
}

TEST_F(Blit_Fixture, MirroringAFourPixelRow) {
    const uint32_t row[4] = {0xA0, 0xB0, 0xC0, 0xD0};
    // Overwrites the markers of the first four pixels with values that are easy to follow: the
    // mirrored row must read D0, C0, B0, A0.
    for (int x = 0; x < 4; x++) Put_Raw(source, x, 0, row[x]);
    ASSERT_EQ(1, Clip_H_Blit(source, dest, 0, 0, 10, 0, 4, 1));
    for (int x = 0; x < 4; x++) EXPECT_EQ(row[3 - x], Get_Raw(dest, 10 + x, 0));
    // Up-down: a column of four.
    for (int y = 0; y < 4; y++) Put_Raw(source, 0, y, row[y]);
    ASSERT_EQ(1, Clip_V_Blit(source, dest, 0, 0, 20, 0, 1, 4));
    for (int y = 0; y < 4; y++) EXPECT_EQ(row[3 - y], Get_Raw(dest, 20, y));
    // Mirrored with the key: B is black, so the destination keeps what it had there.
    Put_Raw(source, 1, 0, 0);
    // Source column 1 lands on 30 + 3 - 1 = 32 when mirrored. A non-zero value is put there first,
    // since a wrongly copied black could not be told from an untouched 0.
    Put_Raw(dest, 32, 0, 0x77);
    Put_Raw(dest, 30 + 2, 0, 0x77);
    ASSERT_EQ(1, Masked_H_Blit(source, dest, 0, 0, 30, 0, 4, 1));
    EXPECT_EQ(0xD0u, Get_Raw(dest, 30, 0));
    EXPECT_EQ(0xC0u, Get_Raw(dest, 31, 0));
    EXPECT_EQ(0x77u, Get_Raw(dest, 32, 0));
    EXPECT_EQ(0xA0u, Get_Raw(dest, 33, 0));
}

TEST_F(Blit_Fixture, MirroringWithinOneSurface) {
    const uint32_t row[4] = {0xA0, 0xB0, 0xC0, 0xD0};
    for (int x = 0; x < 4; x++) Put_Raw(dest, x, 0, row[x]);
    // The left half mirrored onto the right half, then onto itself.
    ASSERT_EQ(1, Clip_H_Blit(dest, dest, 0, 0, 4, 0, 4, 1));
    for (int x = 0; x < 4; x++) EXPECT_EQ(row[3 - x], Get_Raw(dest, 4 + x, 0));
    // Source and destination are the same rectangle. Copying pixel by pixel from the left without
    // an intermediate copy would read values already overwritten and give D0, C0, C0, D0 instead
    // of D0, C0, B0, A0.
    ASSERT_EQ(1, Clip_H_Blit(dest, dest, 0, 0, 0, 0, 4, 1));
    for (int x = 0; x < 4; x++) EXPECT_EQ(row[3 - x], Get_Raw(dest, x, 0));
}

TEST_F(Blit_Fixture, MaskedBlitsLeaveBlackOut) {
    Put_Raw(source, 2, 2, 0);
    // A colour other than black, so that a skipped pixel and a copied black one give different
    // results.
    Put_Raw(dest, 2, 2, 0x123456);
    ASSERT_EQ(1, Masked_Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ(0x123456u, Get_Raw(dest, 2, 2));
    // A neighbour with colour is copied as usual, which proves that the blit did take place.
    EXPECT_EQ(Marker(1, 2), Get_Raw(dest, 1, 2));
    // The top byte of a 32-bit pixel carries no colour: it does not stop a black pixel from
    // being transparent.
    Put_Raw(source, 3, 3, 0xFF000000u);
    Put_Raw(dest, 3, 3, 0x654321);
    ASSERT_EQ(1, Masked_Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ(0x654321u, Get_Raw(dest, 3, 3));
    // Clip_Blit copies black too.
    ASSERT_EQ(1, Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ(0u, Get_Raw(dest, 2, 2));
}

TEST_F(Blit_Fixture, StretchScalesByNearestPixel) {
    ASSERT_EQ(1, Stretch_Blit(source, dest, 4, 4, 10, 10, 2, 2, 4, 6));
    // Each source pixel becomes 2 wide and 3 high. The last destination pixel, (3, 5) within the
    // rectangle, comes from (4 + 3 / 2, 4 + 5 / 3) = (5, 5).
    Expect_Copy(10, 10, 4, 6, [](int i, int j) { return Marker(4 + i / 2, 4 + j / 3); });
    ASSERT_EQ(1, Stretch_Blit(source, dest, 0, 0, 0, 0, 64, 48, 32, 24));
    // Shrinking to half skips every second pixel: 31 * 64 / 32 = 62 and 23 * 48 / 24 = 46.
    EXPECT_EQ(Marker(62, 46), Get_Raw(dest, 31, 23));
}

TEST_F(Blit_Fixture, BadSurfacesAreReportedByName) {
    EXPECT_EQ(0, Clip_H_Blit(source, nullptr, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ("Clip_H_Blit():FAILED due to BAD dest surface (either lost or NULL)\n", Last_Message());
    // A source that is already lost on entry is refused with the message for bad surfaces. This
    // differs from a loss that the blit itself reports, which is repaired by restoring and trying
    // again.
    DDraw_Lose_Surface(source);
    EXPECT_EQ(0, Masked_Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    char expected[128];
    // The message contains the surface pointer as a decimal number, so the expected text has to be
    // built at run time; a null source prints as 0.
    snprintf(expected, sizeof expected, "Masked_Clip_Blit():FAILED due to BAD source %ld surface (either lost or NULL)\n",
             (long)(intptr_t)source);
    EXPECT_EQ(expected, Last_Message());
    EXPECT_EQ(0, Fast_Blit(nullptr, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ("Fast_Blit():FAILED due to BAD source 0 surface (either lost or NULL)\n", Last_Message());
}

TEST_F(Blit_Fixture, ALostSurfaceIsRestoredAndTheBlitRepeated) {
    // Two losses in a row, so the blit must be repeated more than once before it gets through.
    DDraw_Fail_Next(DD_OP_BLT, 0, 2, DDERR_SURFACELOST);
    EXPECT_EQ(1, Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ(0, Messages()) << Last_Message();
    EXPECT_EQ(Marker(3, 3), Get_Raw(dest, 3, 3));
    // Fast_Blit goes through a separate operation and needs its own fault.
    DDraw_Fail_Next(DD_OP_BLT_FAST, 0, 1, DDERR_SURFACELOST);
    EXPECT_EQ(1, Fast_Blit(source, dest, 0, 0, 0, 0, 4, 4));
}

struct Lost_Case {
    int member;  // 0 Blit, 1 Masked_Clip_Blit, 2 Stretch_Blit, 3 Fast_Blit
    const char* message;
};

// Runs each member through both ways in which restoring can fail to help.
class Unrestorable : public Blit_Fixture, public ::testing::WithParamInterface<Lost_Case> {};

TEST_P(Unrestorable, LossesEndWithTheMembersMessage) {
    // Selects the operation to disturb and to count, since Fast_Blit does not use DD_OP_BLT.
    int fast = GetParam().member == 3;
    for (int restore_fails : {0, 1}) {
        Mark();
        // The counter runs on across rounds, so only its growth from here is compared.
        long before = DDraw_Call_Count(fast ? DD_OP_BLT_FAST : DD_OP_BLT);
        // Either the restore fails, or the surface is lost again after every restore.
        DDraw_Fail_Next(fast ? DD_OP_BLT_FAST : DD_OP_BLT, 0, restore_fails ? 1 : 1000000, DDERR_SURFACELOST);
        if (restore_fails) {
            // The visible surface is lost rather than source or dest: a lost source would be
            // turned away as a bad surface before any blit, and the restore would never be tried.
            DDraw_Lose_Surface(Visible_Surface);
            DDraw_Fail_Next(DD_OP_RESTORE, 0, 1000, DDERR_GENERIC);
        }
        int result = 0;
        switch (GetParam().member) {
        case 0: result = Blit(source, dest, 0, 0, 0, 0, 4, 4); break;
        case 1: result = Masked_Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4); break;
        case 2: result = Stretch_Blit(source, dest, 0, 0, 0, 0, 4, 4, 8, 8); break;
        default: result = Fast_Blit(source, dest, 0, 0, 0, 0, 4, 4); break;
        }
        EXPECT_EQ(0, result);
        EXPECT_EQ(GetParam().message, Last_Message());
        // The fault can outlast a million calls, so this bound shows that the member gives up by
        // itself after a few attempts.
        EXPECT_LE(DDraw_Call_Count(fast ? DD_OP_BLT_FAST : DD_OP_BLT) - before, 8);
        // Faults go first; a restore failure still pending would make the following
        // Restore_All_Surfaces fail and leave a lost surface for the next round.
        DDraw_Reset_Faults();
        Restore_All_Surfaces();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Unrestorable,
                         ::testing::Values(Lost_Case{0, "Blit(): DDER_SURFACELOST and can't be restored"},
                                           Lost_Case{1, "Masked_Clip_Blit(): DDER_SURFACELOST and can't be restored"},
                                           Lost_Case{2, "Stretch_Blit(): DDER_SURFACELOST and can't be restored"},
                                           Lost_Case{3, "Fast_Blit(): DDER_SURFACELOST \n surface can't be restored"}));

TEST_F(Blit_Fixture, ABusyBlitterIsRetriedButNotForEver) {
    // Five busy answers are waited out without a message, and the copy then succeeds.
    DDraw_Fail_Next(DD_OP_BLT, 0, 5, DDERR_WASSTILLDRAWING);
    EXPECT_EQ(1, Clip_V_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ(0, Messages());
    // Far more busy answers than the 1000 tries, so it is the member's own limit that ends the
    // loop.
    DDraw_Fail_Next(DD_OP_BLT, 0, 100000000, DDERR_SURFACEBUSY);
    EXPECT_EQ(0, Clip_V_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ("Clip_V_Blit(): DDERR_SURFACEBUSY blitter still busy after 1000 tries", Last_Message());
}

TEST_F(Blit_Fixture, LockedSurfacesAskToBeFreed) {
    // The lock is held across both blits. Here the pitch is not needed, and null is passed for it.
    ASSERT_NE(nullptr, Lock_Surface(source, nullptr));
    EXPECT_EQ(0, Masked_Clip_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ("Masked_Clip_Blit(): DDERR_LOCKEDSURFACES I think you need to free a surface!", Last_Message());
    EXPECT_EQ(0, Fast_Blit(source, dest, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ("Fast_Blit(): DDERR_LOCKEDSURFACES \n I think you need to free a surface!", Last_Message());
    // Released before TearDown frees the surface.
    Unlock_Surface(source);
}

TEST_F(Blit_Fixture, DefaultMessagesNameTheRectangles) {
    // Reading past the source's edge is the platform's failure.
    EXPECT_EQ(0, Blit(source, dest, 60, 0, 0, 0, 10, 4));
    EXPECT_EQ("Blit(): DEFAULTblitting from (60,0)\nto (0,0)\nwidth = 10\nheight = 4Perhaps you have crossed the "
              "surface boundary?",
              Last_Message());
    // The corners in the message are origin plus size, thus exclusive: 60 + 10 = 70 and 1 + 4 = 5
    // for the source, 2 + 10 = 12 and 3 + 4 = 7 for the destination.
    EXPECT_EQ(0, Masked_Clip_Blit(source, dest, 60, 1, 2, 3, 10, 4));
    EXPECT_EQ("Masked_Clip_Blit(): DEFAULT blitting from tl(60,1) br (70,5)\nto tl (2,3) br (12,7)\nwidth = "
              "10\nheight = 4source dimension w 64 h 48\ndest dimensions w64 h48",
              Last_Message());
    // Clipping looks at the destination only, and that lies fully on screen here, so the source
    // overrun still reaches the platform. This member has a text of its own for the invalid
    // rectangle.
    EXPECT_EQ(0, Clip_Blit(source, dest, 60, 1, 2, 3, 10, 4));
    EXPECT_EQ("Clip_Blit(): DDERR_INVALIDRECT ", Last_Message());
    // The destination corner uses the stretched size: 1 + 5 = 6 and 2 + 6 = 8.
    EXPECT_EQ(0, Stretch_Blit(source, dest, 60, 0, 1, 2, 10, 4, 5, 6));
    EXPECT_EQ("Stretch_Blit(): DEFAULTblitting from tl(60,0); br (70,4)\nto lt(1,2); br (6,8)\nsource width = "
              "10\nsource height = 4\ndest_width = 5\ndest_height = 6Perhaps you have crossed the surface boundary?",
              Last_Message());
    // Fast_Blit does not clip, so here an overrun of the destination, 60 + 10 = 70, fails as well.
    EXPECT_EQ(0, Fast_Blit(source, dest, 0, 0, 60, 0, 10, 4));
    EXPECT_EQ("Fast_Blit(): DEFAULT blitting from (0,0)\nto (60,0)\nwidth = 10\nheight = 4Perhaps you have crossed "
              "the surface boundary?",
              Last_Message());
    // These rectangles are valid, so the general failure has to be injected.
    DDraw_Fail_Next(DD_OP_BLT, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Clip_Blit(source, dest, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ("Clip_Blit(): GENERIC blitting from source x,y (1,2) to dest x,y (3,4) width = 5 height = 6",
              Last_Message());
}

// An answer of the blitter status query and the message it must lead to.
struct Blitter_Case {
    DD_Result code;
    const char* message;
};

class Blitter_Answers : public Blit_Fixture, public ::testing::WithParamInterface<Blitter_Case> {};

TEST_P(Blitter_Answers, WaitForBlitterReports) {
    // The answer is repeated for longer than the 1000 tries, so waiting cannot outlast it, not
    // even for the busy code.
    DDraw_Fail_Next(DD_OP_GET_BLT_STATUS, 0, 1000000, GetParam().code);
    EXPECT_EQ(0, Wait_For_Blitter(source));
    EXPECT_EQ(GetParam().message, Last_Message());
    // One box for the whole wait, however many times the status was asked.
    EXPECT_EQ(1, Messages());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Blitter_Answers,
    ::testing::Values(Blitter_Case{DDERR_UNSUPPORTED, "Wait_For_Blitter(): DDERR_UNSUPPORTED"},
                      Blitter_Case{DDERR_INVALIDPARAMS, "Wait_For_Blitter(): DDERR_INVALIDPARAMS \n"},
                      Blitter_Case{DDERR_INVALIDOBJECT, "Wait_For_Blitter(): DDERR_INVALIDOBJECT \n"},
                      Blitter_Case{DDERR_NOBLTHW,
                                   "Wait_For_Blitter(): DDERR_NOBLTHW \n This system has no blitter "
                                   "hardware.\nWhere's the video card?"},
                      Blitter_Case{DDERR_SURFACELOST, "Wait_For_Blitter(): DDER_SURFACELOST \n surface can't be restored"},
                      Blitter_Case{DDERR_WASSTILLDRAWING, "Wait_For_Blitter(): blitter still busy after 1000 tries"}));

TEST_F(Blit_Fixture, WaitForBlitterWaitsOutAShortBusySpell) {
    // The status query is busy three times and then free, within the limit, so the wait succeeds
    // without a message.
    DDraw_Fail_Next(DD_OP_GET_BLT_STATUS, 0, 3, DDERR_WASSTILLDRAWING);
    EXPECT_EQ(1, Wait_For_Blitter(source));
    EXPECT_EQ(0, Messages());
}

using Present_Test = Display_Fixture;

TEST_F(Present_Test, FullScreenCopiesTheFrameToTheScreenWaitingOnlyWithVsync) {
    Open(320, 240, 16);
    // The bottom right pixel of the mode; it arrives only if the full frame is copied.
    Put_Raw(Hidden_Surface, 319, 239, 0xF81F);
    Vsync_On = 0;
    // The counter is cumulative, so both checks below compare with this starting value.
    long waits = DDraw_Vertical_Blank_Waits();
    ASSERT_EQ(1, Display_Hidden_Surface());
    EXPECT_EQ(waits, DDraw_Vertical_Blank_Waits());
    EXPECT_EQ(0xF81Fu, Get_Raw(Visible_Surface, 319, 239));
    Vsync_On = 1;
    ASSERT_EQ(1, Display_Hidden_Surface());
    // Exactly one wait is added for one presentation.
    EXPECT_EQ(waits + 1, DDraw_Vertical_Blank_Waits());
    // The frame stays on Hidden_Surface after presentation.
    EXPECT_EQ(0xF81Fu, Get_Raw(Hidden_Surface, 319, 239));
}

TEST_F(Present_Test, PresentationRestoresLostSurfacesFirst) {
    Open(320, 240, 32);
    DDraw_Lose_Surface(nullptr);
    // A loss before presentation is repaired silently and counts as success.
    EXPECT_EQ(1, Display_Hidden_Surface());
    EXPECT_EQ(0, Messages()) << Last_Message();
    DDraw_Lose_Surface(Visible_Surface);
    // The restore fails only once. The next presentation can therefore restore the screen and get
    // as far as the copy, where the second fault produces a different message.
    DDraw_Fail_Next(DD_OP_RESTORE, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Display_Hidden_Surface());
    EXPECT_EQ("Display_Hidden_Surface(): Restore_All_Surfaces FAILED", Last_Message());
    DDraw_Fail_Next(DD_OP_BLT_FAST, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Display_Hidden_Surface());
    EXPECT_EQ("Display_Hidden_Screen(): Fast Blit FAILED", Last_Message());
}

TEST_F(Present_Test, NothingToPresentWithoutSurfaces) {
    // No display has been opened in this test and SetUp shut down any earlier one, so both
    // surfaces are null.
    EXPECT_EQ(0, Display_Hidden_Surface());
    EXPECT_EQ("Display_Hidden_Surface(): Hidden or Visible is NULL", Last_Message());
    EXPECT_EQ(0, Display_Stretched_Hidden_Surface());
    EXPECT_EQ("Display_Stretched_Hidden_Surface():Either source or dest is NULL", Last_Message());
}

TEST_F(Present_Test, FastBlitCannotReachAClippedPrimary) {
    // A windowed display attaches a clipper to the primary surface, and DirectDraw's fast blit
    // does not support clipped destinations. The rectangle itself is valid, so only the clipper
    // can be the cause.
    ASSERT_EQ(1, Setup_Windowed_Direct_Draw(64, 48, 32));
    EXPECT_EQ(0, Fast_Blit(Hidden_Surface, Visible_Surface, 0, 0, 0, 0, 8, 8));
    EXPECT_EQ("Fast_Blit(): DDERR_UNSUPPORTED \n Cannot Blit to Clipped Surface", Last_Message());
}

// Gives the test window the standard handling for every message.
static int64_t Default_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    return Win_Default_Procedure(window, message, wparam, lparam);
}

// Adds a real main window to the display. The frame has the size of the desktop and is larger than
// the window, so the tests can tell cropping from stretching.
struct Window_Fixture : Display_Fixture {
    void SetUp() override {
        Display_Fixture::SetUp();
        ASSERT_EQ(1, Win_Register_Class("Quillorne", Default_Procedure, 0));
        // The window must exist before the windowed display is set up on it; TearDown goes in the
        // reverse order.
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 100, 50, 200, 150, 0, 0);
        ASSERT_NE(nullptr, Main_Window);
        Win_Show_Window(Main_Window, 1);
        Screen_Width = DDraw_Desktop_Width();
        Screen_Height = DDraw_Desktop_Height();
        Screen_Bpp = 32;
        ASSERT_EQ(1, Setup_Windowed_Direct_Draw(Screen_Width, Screen_Height, 32)) << Last_Message();
        Mark();
    }
    void TearDown() override {
        Display_Fixture::TearDown();
        Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
    }
};

TEST_F(Window_Fixture, WindowedPresentationLandsTheFrameOnTheClientArea) {
    int x = 0, y = 0;
    // Visible_Surface is addressed in screen coordinates, so the client origin is needed to find
    // the window's pixels on it.
    Win_Client_To_Screen(Main_Window, &x, &y);
    Put_Raw(Hidden_Surface, 0, 0, 0x112233);
    Put_Raw(Hidden_Surface, 199, 149, 0x445566);
    // Column 200 is the first one beyond the client area, which is 200 wide.
    Put_Raw(Hidden_Surface, 200, 10, 0x778899);
    long shown = DDraw_Presentations();
    ASSERT_EQ(1, Display_Hidden_Surface()) << Last_Message();
    EXPECT_EQ(0x112233u, Get_Raw(Visible_Surface, x, y));
    EXPECT_EQ(0x445566u, Get_Raw(Visible_Surface, x + 199, y + 149));
    // Only the top-left client-sized part of the frame is copied.
    EXPECT_EQ(0u, Get_Raw(Visible_Surface, x + 200, y + 10));
    EXPECT_EQ(shown + 1, DDraw_Presentations());
}

TEST_F(Window_Fixture, StretchedPresentationSqueezesTheFrameIntoTheWindow) {
    int x = 0, y = 0;
    Win_Client_To_Screen(Main_Window, &x, &y);
    Win_Rect client;
    Win_Get_Client_Rect(Main_Window, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    int cw = client.right, ch = client.bottom;
    // The last client pixel shows the frame pixel that nearest-pixel scaling maps onto it.
    Put_Raw(Hidden_Surface, (cw - 1) * Screen_Width / cw, (ch - 1) * Screen_Height / ch, 0xABCDEF);
    Put_Raw(Hidden_Surface, 0, 0, 0x010101);
    ASSERT_EQ(1, Display_Stretched_Hidden_Surface()) << Last_Message();
    EXPECT_EQ(0xABCDEFu, Get_Raw(Visible_Surface, x + cw - 1, y + ch - 1));
    EXPECT_EQ(0x010101u, Get_Raw(Visible_Surface, x, y));
    // The first column right of the client area stays untouched: the stretched frame ends at the
    // window's edge.
    EXPECT_EQ(0u, Get_Raw(Visible_Surface, x + cw, y));
}
