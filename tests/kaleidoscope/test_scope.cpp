// The overlay scope: each shape's hole, the mask's size with and without the kaleidoscope, its
// colour key, the mask laid over a picture, custom bitmaps good, missing and bad, the refusal at
// 8 bits per pixel and a lost mask.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "kaleidoscope_fixture.h"
#include "settings/setting_changes.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/temp_windows_dir.h"

namespace {

using Scope_Test = Kaleidoscope_Fixture;

// The smallest rectangle holding every non-black pixel of the mask, and how many there are.
struct Hole {
    // The edges start beyond any real pixel, so the first non-zero pixel sets all four through min
    // and max. With no such pixel, right and bottom stay -1, left and top stay 1 << 30, and count
    // is 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom inclusive
    long count = 0;
};

// The surface is read in one go as w values per row, so pixel (x, y) sits at y * w + x. Any raw
// value other than 0 counts, not only white, so a stray colour outside the hole would widen the
// box.
static Hole Find_Hole(Surface s, int w, int h) {
    Hole hole;
    std::vector<uint32_t> pixels = Read_Pixels(s, 0, 0, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (pixels[(size_t)y * w + x] != 0) {
                hole.left = std::min(hole.left, x);
                hole.right = std::max(hole.right, x);
                hole.top = std::min(hole.top, y);
                hole.bottom = std::max(hole.bottom, y);
                hole.count++;
            }
    return hole;
}

// Without the kaleidoscope the mask has the client area's size and the circle's diameter is the
// client height. It is centred by equal margins of (640 - 480) / 2 = 80 columns.
TEST_F(Scope_Test, CircleIsCentredAndAsHighAsTheClientArea) {
    Open(640, 480, 32);
    ASSERT_EQ(1, Setup_Scope(640, 480, SCOPE_CIRCLE)) << Last_Message();
    EXPECT_EQ(640, Scope_Width);
    EXPECT_EQ(480, Scope_Height);
    // d = 480: the ellipse (80, 0, 560, 480).
    Hole hole = Find_Hole(Scope_Surface, 640, 480);
    // The ellipse's right and bottom bounds are exclusive: 560 and 480 make column 559 and row 479
    // the last ones lit.
    EXPECT_EQ(80, hole.left);
    EXPECT_EQ(559, hole.right);
    EXPECT_EQ(0, hole.top);
    EXPECT_EQ(479, hole.bottom);
    EXPECT_EQ(0xFFFFFFu, Pixel(Scope_Surface, 320, 240));
    // The point is 230 pixels from the centre (320, 240) both across and down, about 325 in a
    // straight line, which is more than the radius of 240.
    EXPECT_EQ(0u, Pixel(Scope_Surface, 90, 10));  // inside the box, outside the circle
    // The count tells a filled disc from a mere outline, which would have the same box. The area
    // is about 180956 pixels, and one percent is allowed for the stepped edge.
    EXPECT_NEAR(3.14159 * 240 * 240, (double)hole.count, 0.01 * 3.14159 * 240 * 240);
    EXPECT_EQ(1, Scope_Active);
    EXPECT_EQ(1, Plasma_Settings.scope_on);
    EXPECT_EQ(SCOPE_CIRCLE, Plasma_Settings.scope_shape);
    EXPECT_EQ(SCOPE_CIRCLE, Scope_Shape_In_Use);
}

// Now the mask takes twice the plasma size, 2 * 192 = 384 each way, and the client area only
// supplies the proportion. The circle's 288 of 384 columns are the same share of the width as 768
// of 1024.
TEST_F(Scope_Test, WithTheKaleidoscopeTheMaskHasThePatternsSizeAndTheCircleIsNarrowed) {
    Open(1024, 768, 32);
    Plasma_Settings.kaleidoscope_on = 1;
    Plasma_Settings.plasma_width = Plasma_Settings.plasma_height = 192;
    ASSERT_EQ(1, Setup_Scope(1024, 768, SCOPE_CIRCLE)) << Last_Message();
    EXPECT_EQ(384, Scope_Width);
    EXPECT_EQ(384, Scope_Height);
    // d = 384 * 768 / 1024 = 288: the ellipse (48, 0, 336, 384).
    Hole hole = Find_Hole(Scope_Surface, 384, 384);
    EXPECT_EQ(48, hole.left);
    EXPECT_EQ(335, hole.right);
    EXPECT_EQ(0, hole.top);
    EXPECT_EQ(383, hole.bottom);
}

// The expected box uses only the four edges of Hole; its count is given as 0 and not compared. The
// points inside and outside pin down the outline, since different shapes can fill the same box.
struct Shape_Case {
    int width, height, shape;
    Hole box;
    std::vector<std::pair<int, int>> inside, outside;
};

TEST_F(Scope_Test, EachShapeOpensItsHole) {
    const Shape_Case cases[] = {
        // Ellipse: the whole client area's ellipse.
        {200, 100, SCOPE_ELLIPSE, {0, 0, 199, 99, 0}, {{100, 50}, {1, 50}, {100, 1}}, {{0, 0}, {199, 99}, {10, 10}}},
        // Diamond on 100 x 60: (50, 0), (99, 30), (50, 59), (0, 30), outline included.
        {100, 60, SCOPE_DIAMOND, {0, 0, 99, 59, 0}, {{50, 0}, {99, 30}, {50, 59}, {0, 30}, {50, 30}},
         {{0, 0}, {99, 0}, {0, 59}, {99, 59}, {20, 5}}},
        // Star on 384 x 384: (192, 12), (336, 288), (48, 288) and (336, 96), (192, 372), (48, 96).
        {384, 384, SCOPE_STAR, {48, 12, 336, 372, 0},
         {{192, 12}, {336, 288}, {48, 288}, {336, 96}, {192, 372}, {48, 96}, {192, 192}},
         {{0, 0}, {192, 8}, {192, 376}, {40, 192}, {344, 192}}},
    };
    for (const Shape_Case& c : cases) {
        // At 16 bits a white pixel reads back as 0xFFFF, the value expected of the inside points
        // below.
        Open(640, 480, 16);
        ASSERT_EQ(1, Setup_Scope(c.width, c.height, c.shape)) << Last_Message();
        ASSERT_EQ(c.width, Scope_Width);
        ASSERT_EQ(c.height, Scope_Height);
        Hole hole = Find_Hole(Scope_Surface, c.width, c.height);
        EXPECT_EQ(c.box.left, hole.left) << c.shape;
        EXPECT_EQ(c.box.top, hole.top) << c.shape;
        EXPECT_EQ(c.box.right, hole.right) << c.shape;
        EXPECT_EQ(c.box.bottom, hole.bottom) << c.shape;
        for (auto p : c.inside) EXPECT_EQ(0xFFFFu, Pixel(Scope_Surface, p.first, p.second)) << c.shape << " " << p.first << "," << p.second;
        for (auto p : c.outside) EXPECT_EQ(0u, Pixel(Scope_Surface, p.first, p.second)) << c.shape << " " << p.first << "," << p.second;
        // Setup_Scope refuses to run while a mask exists, so each case has to release its own
        // before the next one starts.
        Shutdown_Scope();
    }
}

// Each side is limited separately: 5000 comes down to the display's 640, while 3 rises to the
// minimum of 16. A negative width ends at 16 as well, and a side of exactly 16 is kept.
TEST_F(Scope_Test, SizeFollowsTheClientAreaWithinTheDisplayAndNeverBelowSixteen) {
    Open(640, 480, 32);
    ASSERT_EQ(1, Setup_Scope(5000, 3, SCOPE_ELLIPSE));
    EXPECT_EQ(640, Scope_Width);
    EXPECT_EQ(16, Scope_Height);
    Shutdown_Scope();
    ASSERT_EQ(1, Setup_Scope(-20, 16, -1));  // -1: the shape in use
    EXPECT_EQ(16, Scope_Width);
    EXPECT_EQ(16, Scope_Height);
    EXPECT_EQ(SCOPE_ELLIPSE, Scope_Shape_In_Use);
    Shutdown_Scope();
    // With the kaleidoscope on the size comes from the plasma; a record value that was never
    // applied cannot make the mask larger than twice the display.
    Plasma_Settings.kaleidoscope_on = 1;
    // Doubling 1 << 30 does not fit in a signed 32-bit int, so the limit has to hold without
    // relying on that product. The width ends at 2 * 640 = 1280 and the negative height at 16.
    Plasma_Settings.plasma_width = 1 << 30;
    Plasma_Settings.plasma_height = -7;
    ASSERT_EQ(1, Setup_Scope(100, 100, SCOPE_DIAMOND)) << Last_Message();
    EXPECT_EQ(1280, Scope_Width);
    EXPECT_EQ(16, Scope_Height);
}

// One display format and the colour key expected for it. report_555 makes a 16-bit display
// describe itself as 5-5-5, which changes both its white and its key.
struct Key_Case {
    int bpp, report_555;
    uint32_t key;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Scope_Key : public Kaleidoscope_Fixture, public ::testing::WithParamInterface<Key_Case> {};

TEST_P(Scope_Key, MaskIsKeyedOnTheDisplaysWhiteAndShowsThePictureOnlyThroughTheHole) {
    const Key_Case& c = GetParam();
    // The format is chosen before Open so that the display and the mask are made under it.
    DDraw_Report_16_As_555(c.report_555);
    Open(320, 240, c.bpp);
    ASSERT_EQ(1, Setup_Scope(320, 240, SCOPE_DIAMOND)) << Last_Message();
    DD_Colour_Key key = {};
    ASSERT_EQ(DD_OK, DDraw_Get_Colour_Key(Scope_Surface, DDCKEY_SRCBLT, &key));
    EXPECT_EQ(c.key, key.low);
    // The key and the stored pixel are checked separately because they need not be equal as
    // numbers: at 16 bits in 5-6-5 the key is 0x00FFFFFF while a white pixel reads 0xFFFF.
    uint32_t white = Raw_White(c.bpp, !c.report_555);
    EXPECT_EQ(white, Pixel(Scope_Surface, 160, 120));

    // 0x1234 fits in 15 bits, so either mask leaves it unchanged. It is neither black nor white at
    // any tested depth, so a surviving picture pixel cannot be taken for one of the mask's.
    std::vector<uint32_t> picture((size_t)320 * 240, 0x1234 & (c.bpp == 15 ? 0x7FFF : 0xFFFF));
    Write_Pixels(Hidden_Surface, 0, 0, 320, 240, picture);
    ASSERT_EQ(1, Draw_Scope(Hidden_Surface, 0, 0)) << Last_Message();
    std::vector<uint32_t> mask = Read_Pixels(Scope_Surface, 0, 0, 320, 240);
    std::vector<uint32_t> got = Read_Pixels(Hidden_Surface, 0, 0, 320, 240);
    // The mask read back from the surface decides each pixel: where it is white the picture must
    // be untouched, elsewhere it must be black. A failure names the column, i % 320, and the row,
    // i / 320.
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_EQ(mask[i] == white ? picture[i] : 0u, got[i]) << i % 320 << "," << i / 320;
}

INSTANTIATE_TEST_SUITE_P(Depths, Scope_Key,
                         ::testing::Values(Key_Case{15, 0, 0x7FFF7FFF}, Key_Case{16, 0, 0x00FFFFFF},
                                           Key_Case{16, 1, 0x7FFF7FFF}, Key_Case{24, 0, 0x00FFFFFF},
                                           Key_Case{32, 0, 0x00FFFFFF}));

// The refusal is told through the status line and not a message box, so Messages() stays 0. No
// surface may be left behind, as that would block a later set-up.
TEST_F(Scope_Test, At256ColoursEverySetUpIsRefusedWithAStatusLine) {
    Open(320, 240, 8);
    EXPECT_EQ(0, Setup_Scope(320, 240, SCOPE_CIRCLE));
    EXPECT_STREQ("The scope does not function in 256 colour mode", Status_Text);
    EXPECT_EQ(1, Status_Pending);
    EXPECT_EQ(0, Messages()) << Last_Message();
    EXPECT_EQ(nullptr, Scope_Surface);
    EXPECT_EQ(0, Scope_Active);

    // Through the setting, scope_on goes back to 0.
    Status_Pending = 0;
    // Status_Pending was cleared just before, so finding it at 1 again shows that this call
    // reached the refusal too. On this route the caller does add a message of its own.
    EXPECT_EQ(0, Modify_Plasma(MODIFY_SCOPE_ON, 1.0f, 0));
    EXPECT_EQ(0, Plasma_Settings.scope_on);
    EXPECT_EQ(1, Status_Pending);
    EXPECT_EQ("Modify_Plasma(): Setup_Scope FAILED", Last_Message());
}

TEST_F(Scope_Test, SetUpTwiceIsRefusedAndShutdownClearsTheSetting) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Setup_Scope(320, 240, SCOPE_STAR));
    // The second call fails on the existing surface, even though size and shape are the same.
    // Changing the scope therefore means shutting it down first.
    EXPECT_EQ(0, Setup_Scope(320, 240, SCOPE_STAR));
    EXPECT_EQ("Setup_Scope(): Scope Surface should be NULL", Last_Message());
    EXPECT_EQ(1, Shutdown_Scope());
    EXPECT_EQ(nullptr, Scope_Surface);
    EXPECT_EQ(0, Scope_Active);
    EXPECT_EQ(0, Plasma_Settings.scope_on);
    EXPECT_EQ(1, Shutdown_Scope());  // nothing there: still fine
    std::vector<uint32_t> picture((size_t)320 * 240, 0x424242);
    Write_Pixels(Hidden_Surface, 0, 0, 320, 240, picture);
    // An inactive scope counts as success, so a caller can draw it on every frame without checking
    // whether it is on. The comparison with the picture shows that no pixel was touched.
    EXPECT_EQ(1, Draw_Scope(Hidden_Surface, 0, 0));  // inactive: nothing drawn
    EXPECT_EQ(picture, Read_Pixels(Hidden_Surface, 0, 0, 320, 240));

    Mark();
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, DDERR_OUTOFMEMORY);
    EXPECT_EQ(0, Setup_Scope(100, 50, SCOPE_CIRCLE));
    EXPECT_EQ(" Setup_Scope():\n\nCreate Surface FAILED\nwidth 100 height 50", Last_Message());
    // The scope is shut down after a failed set-up too, so that nothing left from the attempt can
    // trip the next one.
    Shutdown_Scope();
    Mark();
    // Here the surface is created but cannot be drawn on. Two messages follow, innermost first:
    // the drawing routine's own, then that of Setup_Scope.
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Setup_Scope(100, 50, SCOPE_CIRCLE));
    ASSERT_EQ(2, Messages());
    EXPECT_EQ("Draw_GDI_Scope()\n\n Unable to Acquire device context from surface", Message(0));
    EXPECT_EQ("Setup_Scope: Draw_GDI_Scope FAILED", Message(1));
}

TEST_F(Scope_Test, LostMaskIsRebuiltWithTheShapeInUse) {
    Open(320, 240, 32);
    // The client size is made different from the 320 x 240 passed to Setup_Scope. The rebuilt mask
    // measures 200 x 100, which shows that Draw_Scope takes the current client area and not the
    // old size.
    Client_Width = 200;
    Client_Height = 100;
    ASSERT_EQ(1, Setup_Scope(320, 240, SCOPE_DIAMOND));
    DDraw_Lose_Surface(Scope_Surface);
    ASSERT_EQ(1, Draw_Scope(Hidden_Surface, 0, 0)) << Last_Message();
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Scope_Surface));
    EXPECT_EQ(200, Scope_Width);
    EXPECT_EQ(100, Scope_Height);
    EXPECT_EQ(SCOPE_DIAMOND, Scope_Shape_In_Use);
    EXPECT_EQ(1, Plasma_Settings.scope_on);

    // When the rebuild itself fails, Draw_Scope returns 0 and its own message comes last, after
    // those of the set-up.
    DDraw_Lose_Surface(Scope_Surface);
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, DDERR_OUTOFMEMORY);
    EXPECT_EQ(0, Draw_Scope(Hidden_Surface, 0, 0));
    EXPECT_EQ("Draw_Scope(): Setup_Scope FAILED", Last_Message());
}

// ---- Custom bitmaps ----

struct Custom_Scope : Kaleidoscope_Fixture {
    Temp_Windows_Dir dir;
    // Writes the bytes as an overlay file and points the setting at it. The file is written
    // through the host's path, while the setting gets the same place spelt with backslashes; that
    // spelling is returned because the error messages quote it.
    std::string Overlay(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(dir.Data("Data/Bmp/Overlays"));
        Write_Whole_File(dir.Data("Data/Bmp/Overlays/" + name), bytes);
        std::string path = dir.path + "\\Quillorne\\Data\\Bmp\\Overlays\\" + name;
        snprintf(Plasma_Settings.custom_scope_path, sizeof Plasma_Settings.custom_scope_path, "%s", path.c_str());
        return path;
    }
};

TEST_F(Custom_Scope, WhiteOfTheBitmapIsTheHoleStretchedOverTheMask) {
    Open(320, 240, 32);
    // 32 x 24: white in the middle (8..23, 6..17), black, red and near-white elsewhere.
    Overlay("window.bmp", Bmp_File_Bytes(32, 24, 24, [](int x, int y) -> uint32_t {
                if (x >= 8 && x < 24 && y >= 6 && y < 18) return 0xFFFFFF;
                // One step below white in each channel: only exact white may open the hole.
                if (x < 4) return 0xFEFEFE;
                return (x + y) % 2 ? 0xFF0000 : 0;
            }));
    ASSERT_EQ(1, Setup_Scope(320, 240, SCOPE_CUSTOM)) << Last_Message();
    EXPECT_EQ(SCOPE_CUSTOM, Plasma_Settings.scope_shape);
    std::vector<uint32_t> picture((size_t)320 * 240, 0x00ABCDEF);
    Write_Pixels(Hidden_Surface, 0, 0, 320, 240, picture);
    ASSERT_EQ(1, Draw_Scope(Hidden_Surface, 0, 0));
    // Stretched ten times: the hole is (80..239, 60..179).
    std::vector<uint32_t> got = Read_Pixels(Hidden_Surface, 0, 0, 320, 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            // Each bitmap pixel covers 10 x 10 mask pixels, so columns 8..23 become 80..239 and
            // rows 6..17 become 60..179.
            bool hole = x >= 80 && x < 240 && y >= 60 && y < 180;
            if (hole) {
                ASSERT_EQ(0x00ABCDEFu, got[(size_t)y * 320 + x]) << x << "," << y;
            } else {
                // Outside the hole the bitmap's own colours show, red and near-white as well as
                // black, so the test asks only that the picture is gone.
                ASSERT_NE(0x00ABCDEFu, got[(size_t)y * 320 + x]) << x << "," << y;
            }
        }
}

TEST_F(Custom_Scope, BitmapWithoutPureWhiteHidesThePicture) {
    Open(320, 240, 16);
    // Even in five bits per channel this grey stays apart from white: the top five bits of 0xF0
    // give 30, those of white give 31. Set-up succeeds, but there is no hole.
    Overlay("grey.bmp", Bmp_File_Bytes(10, 10, 24, [](int, int) -> uint32_t { return 0xF0F0F0; }));
    ASSERT_EQ(1, Setup_Scope(320, 240, SCOPE_CUSTOM)) << Last_Message();
    std::vector<uint32_t> picture((size_t)320 * 240, 0x1234);
    Write_Pixels(Hidden_Surface, 0, 0, 320, 240, picture);
    ASSERT_EQ(1, Draw_Scope(Hidden_Surface, 0, 0));
    for (uint32_t v : Read_Pixels(Hidden_Surface, 0, 0, 320, 240)) ASSERT_NE(0x1234u, v);
}

TEST_F(Custom_Scope, MissingOrBadBitmapsFailTheSetUpWithoutHarm) {
    Open(320, 240, 32);
    struct Bad {
        const char* name;
        std::string bytes;
    };
    std::string huge = Bmp_File_Bytes(4, 4, 24, [](int, int) -> uint32_t { return 0xFFFFFF; });
    // In a BMP header the width is at bytes 18 to 21 and the height at 22 to 25, lowest byte
    // first. Setting only the third byte of each to 1 gives 1 << 16 = 65536, although the file
    // holds 4 x 4 pixels.
    for (int i = 0; i < 4; i++) huge[18 + i] = huge[22 + i] = 0;
    huge[20] = huge[24] = 1;  // claims 65536 x 65536 pixels
    // The cut file has a valid header, but 40 rows of 120 bytes need 4800 bytes of pixels and the
    // file ends after 200.
    const Bad bad[] = {
        {"garbage.bmp", std::string(300, 'x')},
        {"empty.bmp", std::string()},
        {"huge.bmp", huge},
        {"cut.bmp", Bmp_File_Bytes(40, 40, 24, [](int, int) -> uint32_t { return 0xFFFFFF; }).substr(0, 200)},
    };
    for (const Bad& b : bad) {
        std::string path = Overlay(b.name, b.bytes);
        Mark();
        EXPECT_EQ(0, Setup_Scope(320, 240, SCOPE_CUSTOM)) << b.name;
        // The loader may report details of its own first, so only the last two messages are fixed.
        ASSERT_GE(Messages(), 2) << b.name;
        EXPECT_EQ("Load_Custom_Scope():Load_SYSTEM_Bitmap " + path + " FAILED", Message(Messages() - 2)) << b.name;
        EXPECT_EQ("Setup_Scope: Load Custom_Scope FAILED", Last_Message()) << b.name;
        EXPECT_EQ(0, Scope_Active);
        Shutdown_Scope();
    }
    // Not there at all, and a path that fills the whole field without an end.
    Plasma_Settings.custom_scope_path[0] = '\0';
    // Overlay is used for its side effect of storing a well-formed path; the file is then removed,
    // so the path names nothing.
    Overlay("none.bmp", "");
    std::filesystem::remove(dir.Data("Data/Bmp/Overlays/none.bmp"));
    EXPECT_EQ(0, Setup_Scope(320, 240, SCOPE_CUSTOM));
    Shutdown_Scope();
    // No terminating zero is left in the field, so reading it as a plain string would run on into
    // whatever follows. The set-up has to fail in the ordinary way.
    memset(Plasma_Settings.custom_scope_path, 'q', sizeof Plasma_Settings.custom_scope_path);
    Mark();
    EXPECT_EQ(0, Setup_Scope(320, 240, SCOPE_CUSTOM));
    EXPECT_EQ("Setup_Scope: Load Custom_Scope FAILED", Last_Message());
    EXPECT_EQ(0, Plasma_Settings.scope_on);
}

}  // namespace
