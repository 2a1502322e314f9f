#include "display/pixel_ops.h"

#include <climits>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "platform/gdi.h"

using Pixel_Ops_Test = Display_Fixture;

TEST(Hsv, WorkedValues) {
    float h, s, v;
    RGB_To_HSV(1, 0, 0, &h, &s, &v);
    EXPECT_FLOAT_EQ(0, h);
    EXPECT_FLOAT_EQ(1, s);
    EXPECT_FLOAT_EQ(1, v);
    RGB_To_HSV(0, 0, 1, &h, &s, &v);
    EXPECT_FLOAT_EQ(240, h);
    RGB_To_HSV(0, 1, 0, &h, &s, &v);
    EXPECT_FLOAT_EQ(120, h);
    RGB_To_HSV(1, 0, 1, &h, &s, &v);  // magenta: negative before the turn is added
    EXPECT_FLOAT_EQ(300, h);
    RGB_To_HSV(0, 0, 0, &h, &s, &v);
    EXPECT_FLOAT_EQ(-1, h);
    EXPECT_FLOAT_EQ(0, s);
    EXPECT_FLOAT_EQ(0, v);
    RGB_To_HSV(0.5f, 0.5f, 0.5f, &h, &s, &v);
    EXPECT_FLOAT_EQ(0, s);
    EXPECT_FLOAT_EQ(0.5f, v);
    float r, g, b;
    for (float hue : {0.0f, 90.0f, 359.0f, -1.0f}) {
        HSV_To_RGB(&r, &g, &b, hue, 0, 0.5f);
        EXPECT_FLOAT_EQ(0.5f, r);
        EXPECT_FLOAT_EQ(0.5f, g);
        EXPECT_FLOAT_EQ(0.5f, b);
    }
    HSV_To_RGB(&r, &g, &b, 0, 1, 1);
    EXPECT_FLOAT_EQ(1, r);
    EXPECT_FLOAT_EQ(0, g);
    EXPECT_FLOAT_EQ(0, b);
    // 360 lands in the last sector: (v, p, q).
    HSV_To_RGB(&r, &g, &b, 360, 1, 1);
    EXPECT_FLOAT_EQ(1, r);
    EXPECT_FLOAT_EQ(0, g);
}

TEST(Hls, WorkedValues) {
    EXPECT_EQ(GDI_RGB(255, 0, 0), HLS_To_Colour(0, 126, 252));
    EXPECT_EQ(GDI_RGB(0, 255, 0), HLS_To_Colour(84, 126, 252));
    EXPECT_EQ(GDI_RGB(0, 0, 255), HLS_To_Colour(168, 126, 252));
    for (short hue : {0, 100, 252}) EXPECT_EQ(GDI_RGB(255, 255, 255), HLS_To_Colour(hue, 252, 0));
    EXPECT_EQ(GDI_RGB(63, 63, 63), HLS_To_Colour(0, 63, 0));
    // Lighter than the middle: m2 = 189 + 252 - (189 * 252 + 126) / 252 = 252, m1 = 126.
    EXPECT_EQ(GDI_RGB(255, 128, 128), HLS_To_Colour(0, 189, 252));
}

TEST(Hls, HueToRgbWrapsOntoTheCircleOf252) {
    EXPECT_EQ(Hue_To_RGB(0, 252, 168), Hue_To_RGB(0, 252, -84));
    EXPECT_EQ(0, Hue_To_RGB(0, 252, -84));
    EXPECT_EQ(Hue_To_RGB(0, 252, 84), Hue_To_RGB(0, 252, 336));
    EXPECT_EQ(252, Hue_To_RGB(0, 252, 336));
    EXPECT_EQ(0, Hue_To_RGB(0, 252, 252));  // 252 itself stays, in the last part
    EXPECT_EQ(126, Hue_To_RGB(0, 252, 21));  // (252 * 21 + 21) / 42 truncated
    EXPECT_EQ(126, Hue_To_RGB(0, 252, 147));
    EXPECT_EQ(10, Hue_To_RGB(10, 100, 0));
}

struct Fade_Case {
    int bpp;
    int report_555;
    uint32_t before;
    int light, hue, saturation;
    uint32_t after;
};

class Fades : public Display_Fixture, public ::testing::WithParamInterface<Fade_Case> {};

TEST_P(Fades, ChangeThePixelByTheRules) {
    const Fade_Case& c = GetParam();
    DDraw_Report_16_As_555(c.report_555);
    Open(320, 240, c.bpp);
    Put_Raw(Hidden_Surface, 3, 2, c.before);
    Put_Raw(Hidden_Surface, 4, 2, c.before);
    EXPECT_EQ(1, Fade(Hidden_Surface, 3, 2, 1, 1, c.light, c.hue, c.saturation));
    EXPECT_EQ(c.after, Get_Raw(Hidden_Surface, 3, 2));
    EXPECT_EQ(c.before, Get_Raw(Hidden_Surface, 4, 2));  // outside the rectangle
    EXPECT_EQ(0, Messages());
}

// With 1/255 and 1/31 in single precision, 255 x (1/255) and 31 x (1/31) are exactly 1, and a
// light of 128 leaves a value of 0.49803919.
INSTANTIATE_TEST_SUITE_P(
    Table, Fades,
    ::testing::Values(
        Fade_Case{16, 0, 0xFFFF, 0, 0, 0, 0xFFFF},        // white 5:6:5 stays white
        Fade_Case{16, 0, 0xFFFF, 255, 0, 0, 0x0000},      // full light: black
        Fade_Case{16, 0, 0xFFFF, 128, 0, 0, 0x7BEF},      // half: 15, 31, 15
        Fade_Case{16, 0, 0xF800, 0, 0, 255, 0xFFFF},      // red loses its saturation: white
        Fade_Case{16, 0, 0x001F, 0, 300, 0, 0xF800},      // blue, hue past 0 stops at red
        Fade_Case{16, 1, 0x7FFF, 0, 0, 255, 0x7FFF},      // 5:5:5 white has no saturation to lose
        Fade_Case{16, 1, 0x7FFF, 128, 0, 0, 0x3DEF},      // half: 15, 15, 15
        Fade_Case{15, 0, 0x7FFF, 128, 0, 0, 0x3DEF},
        Fade_Case{15, 0, 0x8000, 255, 0, 0, 0x8000},      // no colour bits: left alone
        Fade_Case{32, 0, 0xFFFFFF, 0, 0, 0, 0xFFFFFF},
        Fade_Case{32, 0, 0xFFFFFF, 255, 0, 0, 0x000000},
        Fade_Case{32, 0, 0x0000FF, 128, 0, 0, 0x00007E},  // 0.49803919 x 255 truncates to 126
        Fade_Case{32, 0, 0x00FF0000, 0, 0, 255, 0xFFFFFF},
        // Red of the pixel is blue to the conversion (hue 240); turned past 0 it becomes the
        // conversion's red, the pixel's blue.
        Fade_Case{32, 0, 0xFF0000, 0, 300, 0, 0x0000FF},
        Fade_Case{32, 0, 0x7F000000, 255, 0, 0, 0x7F000000},  // black with a top byte: left alone
        Fade_Case{24, 0, 0xFFFFFF, 255, 0, 0, 0xFFFFFF},      // no fade at 24 bits
        Fade_Case{8, 0, 0x05, 255, 0, 0, 0x05}));

TEST_F(Pixel_Ops_Test, FadeFailuresAreReportedByTheDepthsWorker) {
    Open(320, 240, 16);
    EXPECT_EQ(0, Fade_16(nullptr, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(0, Fade_16(Hidden_Surface, 0, 0, 0, 1, 0, 0, 0));
    EXPECT_EQ(0, Messages());
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Fade(Hidden_Surface, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(2, Messages());
    EXPECT_EQ("Fade(): Fade_16 FAILED", Last_Message());
    DDraw_Lose_Surface(Hidden_Surface);
    Mark();
    EXPECT_EQ(0, Fade_16(Hidden_Surface, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_EQ(0, Messages());
}

TEST_F(Pixel_Ops_Test, Fade32LockFailureIsReported) {
    Open(320, 240, 32);
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Fade_32(Hidden_Surface, 0, 0, 4, 4, 1, 1, 1));
    EXPECT_EQ("Fade_32(): Lock Surface FAILED", Last_Message());
}

TEST_F(Pixel_Ops_Test, AlterHueTurnsTheColourCircle) {
    Open(320, 240, 32);
    Surface copy = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&copy, 8, 8));
    Put_Raw(Hidden_Surface, 1, 1, 0xFF0000);  // red
    Put_Raw(Hidden_Surface, 2, 1, 0x00FF00);  // green
    ASSERT_EQ(1, Alter_Hue(Hidden_Surface, copy, 1, 1, 5, 6, 2, 1, 128));
    // Half a turn: red becomes cyan. 180 x (1/60) is 3.0000002 in single precision, which
    // leaves green a hair below 1 and truncated to 254.
    EXPECT_EQ(0x00FEFFu, Get_Raw(copy, 5, 6));
    EXPECT_EQ(0xFF00FEu, Get_Raw(copy, 6, 6));  // green becomes magenta (300 / 60 = 5.0000005)
    // In place: a quarter turn and more of pure blue (240 + 64 * 360 / 256 = 330) gives a
    // red-magenta; mixed colours lose a unit to truncation on the way through.
    Put_Raw(copy, 0, 0, 0x0000FF);
    Put_Raw(copy, 1, 0, 0x204080);
    ASSERT_EQ(1, Alter_Hue(copy, copy, 0, 0, 0, 0, 1, 1, 64));
    EXPECT_EQ(0xFF007Fu, Get_Raw(copy, 0, 0));
    ASSERT_EQ(1, Alter_Hue(copy, copy, 1, 0, 1, 0, 1, 1, 0));
    EXPECT_EQ(0x203F80u, Get_Raw(copy, 1, 0));
    Release_Surface(&copy);
}

TEST_F(Pixel_Ops_Test, AlterHueOutsideTheSurfaceIsReported) {
    Open(320, 240, 32);
    EXPECT_EQ(0, Alter_Hue(Hidden_Surface, Hidden_Surface, 318, 0, 0, 0, 4, 2, 10));
    EXPECT_EQ("Alter Hue() Unable to GetPixel at (2,0)\non surface of w = 4 h = 2", Last_Message());
    EXPECT_EQ(0, Alter_Hue(Hidden_Surface, Hidden_Surface, 0, 0, 0, 239, 2, 2, 10));
    EXPECT_EQ("Alter Hue() Unable to SetPixel at (0,1)\non surface of w = 2 h = 2", Last_Message());
    // The contexts were given back: the surface can be locked again.
    EXPECT_NE(nullptr, Lock_Surface(Hidden_Surface, nullptr));
    Unlock_Surface(Hidden_Surface);
    Mark();
    EXPECT_EQ(0, Alter_Hue(nullptr, Hidden_Surface, 0, 0, 0, 0, 1, 1, 1));
    EXPECT_EQ(0, Alter_Hue(Hidden_Surface, Hidden_Surface, 0, 0, 0, 0, 0, 1, 1));
    EXPECT_EQ(0, Messages());
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Alter_Hue(Hidden_Surface, Hidden_Surface, 0, 0, 0, 0, 1, 1, 1));
    EXPECT_EQ("Alter Hue() Unable to Acquire dest device context from surface", Last_Message());
}

// Fade amounts that no dialog offers but a preset file may hold: negative ones raised value and
// saturation past full, and the colour conversion then overflowed (an out-of-range float to int
// conversion, with channels wrapped into other colours).
TEST_F(Pixel_Ops_Test, NegativeAmountsStopAtFullValueAndSaturation) {
    const struct {
        int bpp;
        uint32_t red;  // pure red at that depth
    } depths[] = {{32, 0xFF0000}, {16, 0xF800}, {15, 0x7C00}};
    const int amounts[] = {-255, -100000, INT_MIN};
    for (const auto& d : depths) {
        SCOPED_TRACE(d.bpp);
        Shutdown_Direct_Draw();
        Open(320, 240, d.bpp);
        for (int amount : amounts) {
            Put_Raw(Hidden_Surface, 1, 1, d.red);
            // Hue 0 keeps red red; light and saturation cannot take it past full.
            EXPECT_EQ(1, Fade(Hidden_Surface, 1, 1, 1, 1, amount, 0, amount));
            EXPECT_EQ(d.red, Get_Raw(Hidden_Surface, 1, 1)) << amount;
            // Any hue amount gives a colour of full value and saturation: one channel full.
            EXPECT_EQ(1, Fade(Hidden_Surface, 1, 1, 1, 1, amount, amount, amount));
        }
    }
}
