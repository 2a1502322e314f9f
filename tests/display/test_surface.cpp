/*
 * Checks how surfaces are created, locked, cleared, keyed, measured, filled from bitmaps and drawn
 * on with text, both when DirectDraw succeeds and when it refuses. A test opens a display at a
 * chosen depth, may lose a surface or arm a number of failures for one DirectDraw operation, then
 * makes the call and compares its result, its outputs and the text of the last message. Pixels are
 * read back raw, so the expected values depend on the depth. The tests share the display's hidden
 * surface and the globals that a lock fills in, while a surface that a test creates is released by
 * that test.
 */
#include "display/surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/gdi.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/temp_windows_dir.h"

using Surface_Test = Display_Fixture;

// A BMP of the given depth (24, or 8 with a palette) from its pixels, top row first.
static std::string Make_Bmp(int width, int height, int bits, const std::vector<uint32_t>& colours_top_down,
                            const std::vector<uint32_t>& palette = {}) {
    // The callback is asked for (x, y) and finds the colour in a row-major list, so at width 3 the
    // pixel (1, 1) is entry 4. At 8 bits the entries are palette indices, not colours.
    return Bmp_File_Bytes(
        width, height, bits, [&](int x, int y) { return colours_top_down[(size_t)y * width + x]; }, palette);
}

// A new surface must be usable without a Clear: its pixels are zero and its source key is already
// zero.
TEST_F(Surface_Test, CreationGivesAClearedSurfaceWithKeyZero) {
    Open(320, 240, 32);
    Surface s = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&s, 17, 5));
    int w = 0, h = 0;
    ASSERT_EQ(1, Grab_Surface_Dimensions(s, &w, &h));
    EXPECT_EQ(17, w);
    EXPECT_EQ(5, h);
    // Starts at 1 so that the zero checked below must have come from the surface.
    DD_Colour_Key key = {1, 1};
    ASSERT_EQ(DD_OK, DDraw_Get_Colour_Key(s, DDCKEY_SRCBLT, &key));
    EXPECT_EQ(0u, key.low);
    int pitch = 0;
    unsigned char* p = Lock_Surface(s, &pitch);
    ASSERT_NE(nullptr, p);
    EXPECT_GE(pitch, 17 * 4);
    // Rows are stepped by pitch, which may exceed the 68 bytes of 17 pixels; only the visible
    // bytes of a row are checked, not the padding.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 17 * 4; x++) ASSERT_EQ(0, p[y * pitch + x]);
    Unlock_Surface(s);
    Release_Surface(&s);
    EXPECT_EQ(nullptr, s);
}

// The handle must be null on entry. Overwriting a live one would lose the only reference to its
// surface, so the call refuses and the old 8 x 8 surface keeps both its address and its size.
TEST_F(Surface_Test, CreationIntoAHandleInUseLeavesTheSurfaceAlone) {
    Open(320, 240, 32);
    Surface s = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&s, 8, 8));
    Surface before = s;
    EXPECT_EQ(0, Create_SYSTEM_Surface(&s, 16, 16));
    EXPECT_EQ("Create_SYSTEM_Surface(): surface_to_create should be NULL", Last_Message());
    EXPECT_EQ(before, s);
    int w = 0, h = 0;
    Grab_Surface_Dimensions(s, &w, &h);
    EXPECT_EQ(8, w);
    Release_Surface(&s);
}

TEST_F(Surface_Test, CreationFailuresReportTheEstimate) {
    Open(1024, 768, 32);
    Surface s = nullptr;
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, DDERR_OUTOFMEMORY);
    EXPECT_EQ(0, Create_SYSTEM_Surface(&s, 1024, 768));
    EXPECT_EQ("Create_SYSTEM_Surface()DDERR_OUTOFMEMORY\nDirectDraw does not have enough memory\n to perform the "
              "operation\nat least 6.144 MB required",
              Last_Message());
    // A zero width is refused as a bad parameter, and this message carries no memory estimate.
    EXPECT_EQ(0, Create_SYSTEM_Surface(&s, 0, 10));
    EXPECT_EQ("Create_SYSTEM_Surface()DDERR_INVALIDPARAMS\nOne or more of the parameters\n passed to the method "
              "are incorrect.",
              Last_Message());
    EXPECT_EQ(nullptr, s);
    // A surface too large to allocate is an out-of-memory answer, not a crash.
    EXPECT_EQ(0, Create_SYSTEM_Surface(&s, 100000, 100000));
    EXPECT_NE(std::string::npos, Last_Message().find("DDERR_OUTOFMEMORY"));
}

// One display mode and what a lock must report for it. The 16-bit mode appears twice, because its
// green channel may have six bits (0x07E0) or five (0x03E0).
struct Depth_Layout {
    int bpp;
    int report_555;
    int is_565;
    uint32_t green_mask;
};

class Lock_Layouts : public Display_Fixture, public ::testing::WithParamInterface<Depth_Layout> {};

TEST_P(Lock_Layouts, LockSetsIs565FromTheGreenMask) {
    DDraw_Report_16_As_555(GetParam().report_555);
    Open(320, 240, GetParam().bpp);
    // Neither 0 nor 1, so a lock that fails to set the flag cannot pass by leaving an old value
    // behind.
    Is_565 = -1;
    int pitch = 0;
    ASSERT_NE(nullptr, Lock_Surface(Hidden_Surface, &pitch));
    EXPECT_EQ(GetParam().is_565, Is_565);
    EXPECT_EQ(GetParam().green_mask, Surface_Description.format.green_mask);
    // Bytes per pixel: 15 and 16 bits both take 2, so a row of 320 needs at least 640 bytes there,
    // and 960 at 24 bits.
    int bytes = GetParam().bpp == 8 ? 1 : GetParam().bpp <= 16 ? 2 : GetParam().bpp == 24 ? 3 : 4;
    EXPECT_GE(pitch, 320 * bytes);
    Unlock_Surface(Hidden_Surface);
}

INSTANTIATE_TEST_SUITE_P(Table, Lock_Layouts,
                         ::testing::Values(Depth_Layout{16, 0, 1, 0x07E0}, Depth_Layout{16, 1, 0, 0x03E0},
                                           Depth_Layout{15, 0, 0, 0x03E0}, Depth_Layout{24, 0, 0, 0xFF00},
                                           Depth_Layout{32, 0, 0, 0xFF00}, Depth_Layout{8, 0, 0, 0}));

TEST_F(Surface_Test, LockRestoresALostSurfaceSilently) {
    Open(320, 240, 32);
    DDraw_Lose_Surface(Hidden_Surface);
    EXPECT_NE(nullptr, Lock_Surface(Hidden_Surface, nullptr));
    Unlock_Surface(Hidden_Surface);
    EXPECT_EQ(0, Messages()) << Last_Message();
}

// The same recovery for a surface the test made itself, which the display setup does not know as
// it knows its own hidden surface.
TEST_F(Surface_Test, LockRestoresASurfaceOutsideTheRoster) {
    Open(320, 240, 32);
    Surface s = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&s, 8, 8));
    DDraw_Lose_Surface(s);
    EXPECT_NE(nullptr, Lock_Surface(s, nullptr));
    Unlock_Surface(s);
    EXPECT_EQ(0, Messages()) << Last_Message();
    Release_Surface(&s);
}

// The million failures stand for a surface that is lost again after every restore. The lock must
// stop within 8 attempts and report once, not once per attempt.
TEST_F(Surface_Test, LockGivesUpOnASurfaceThatStaysLost) {
    Open(320, 240, 32);
    Surface s = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&s, 8, 8));
    long before = DDraw_Call_Count(DD_OP_LOCK);
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1000000, DDERR_SURFACELOST);
    EXPECT_EQ(nullptr, Lock_Surface(s, nullptr));
    EXPECT_EQ("Lock_Surface():DDERR_SURFACELOST", Last_Message());
    EXPECT_EQ(1, Messages());
    EXPECT_LE(DDraw_Call_Count(DD_OP_LOCK) - before, 8);
    Release_Surface(&s);
}

// Here the restore itself fails, yet the message names the lost surface and not the restore's own
// error.
TEST_F(Surface_Test, LockOfAnUnrestorableSurfaceFails) {
    Open(320, 240, 32);
    DDraw_Lose_Surface(Hidden_Surface);
    DDraw_Fail_Next(DD_OP_RESTORE, 0, 1000, DDERR_GENERIC);
    EXPECT_EQ(nullptr, Lock_Surface(Hidden_Surface, nullptr));
    EXPECT_EQ("Lock_Surface():DDERR_SURFACELOST", Last_Message());
}

// A result forced on the lock and the message it must give; an empty message means that the
// failure is to be silent.
struct Lock_Failure {
    DD_Result code;
    const char* message;
};

class Lock_Failures : public Display_Fixture, public ::testing::WithParamInterface<Lock_Failure> {};

TEST_P(Lock_Failures, ReportByResult) {
    Open(320, 240, 32);
    // A marker value: a failed lock must leave the caller's pitch untouched.
    int pitch = 77;
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, GetParam().code);
    EXPECT_EQ(nullptr, Lock_Surface(Hidden_Surface, &pitch));
    EXPECT_EQ(77, pitch);
    EXPECT_EQ(GetParam().message, Last_Message());
    EXPECT_EQ(GetParam().message[0] ? 1 : 0, Messages());
}

INSTANTIATE_TEST_SUITE_P(Table, Lock_Failures,
                         ::testing::Values(Lock_Failure{DDERR_OUTOFMEMORY, "Lock_Surface():DDERR_OUTOFMEMORY"},
                                           Lock_Failure{DDERR_INVALIDPARAMS, "Lock_Surface():DDERR_INVALIDPARAMS"},
                                           Lock_Failure{DDERR_INVALIDOBJECT, "Lock_Surface():DDERR_INVALIDOBJECT"},
                                           Lock_Failure{DDERR_SURFACEBUSY, "Lock_Surface():DDERR_SURFACEBUSY"},
                                           Lock_Failure{DDERR_WASSTILLDRAWING,
                                                        "Lock_Surface():DDERR_WASSTILLDRAWING"},
                                           Lock_Failure{DDERR_GENERIC, ""}));

// Locks do not nest: a surface has to be unlocked before it is locked again, even by the same
// caller. Unlocking null must do no harm.
TEST_F(Surface_Test, ASecondLockOfALockedSurfaceIsBusy) {
    Open(320, 240, 32);
    ASSERT_NE(nullptr, Lock_Surface(Hidden_Surface, nullptr));
    EXPECT_EQ(nullptr, Lock_Surface(Hidden_Surface, nullptr));
    EXPECT_EQ("Lock_Surface():DDERR_SURFACEBUSY", Last_Message());
    Unlock_Surface(Hidden_Surface);
    Unlock_Surface(nullptr);
}

TEST_F(Surface_Test, ClearFillsWithZeroAtEveryDepth) {
    for (int bpp : {8, 15, 16, 24, 32}) {
        Shutdown_Direct_Draw();
        Open(320, 240, bpp);
        Put_Raw(Hidden_Surface, 5, 6, 0xABCDEF);
        // The pixel has to be nonzero first, or the zero read after Clear would prove nothing.
        ASSERT_NE(0u, Get_Raw(Hidden_Surface, 5, 6));
        EXPECT_EQ(1, Clear(Hidden_Surface));
        EXPECT_EQ(0u, Get_Raw(Hidden_Surface, 5, 6)) << bpp;
    }
    EXPECT_EQ(0, Clear(nullptr));
}

TEST_F(Surface_Test, ClearOfALockedSurfaceAsksToFreeIt) {
    Open(320, 240, 32);
    ASSERT_NE(nullptr, Lock_Surface(Hidden_Surface, nullptr));
    EXPECT_EQ(0, Clear(Hidden_Surface));
    EXPECT_EQ("Clear(): DDERR_LOCKEDSURFACES I think you need to free a surface!", Last_Message());
    Unlock_Surface(Hidden_Surface);
}

// Three busy answers are absorbed without a message and the fourth try succeeds. A blitter that
// never gets free must end in a report after exactly 100 tries, or the program would hang.
TEST_F(Surface_Test, ClearRetriesABusyBlitterButNotForEver) {
    Open(320, 240, 32);
    DDraw_Fail_Next(DD_OP_BLT, 0, 3, DDERR_SURFACEBUSY);
    EXPECT_EQ(1, Clear(Hidden_Surface));
    EXPECT_EQ(0, Messages());
    long before = DDraw_Call_Count(DD_OP_BLT);
    DDraw_Fail_Next(DD_OP_BLT, 0, 1000000, DDERR_WASSTILLDRAWING);
    EXPECT_EQ(0, Clear(Hidden_Surface));
    EXPECT_EQ("Clear(): colour fill still failing after 100 tries", Last_Message());
    EXPECT_EQ(100, DDraw_Call_Count(DD_OP_BLT) - before);
}

TEST_F(Surface_Test, ClearGivesUpOnASurfaceThatStaysLost) {
    Open(320, 240, 32);
    Surface s = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&s, 8, 8));
    DDraw_Fail_Next(DD_OP_BLT, 0, 1000000, DDERR_SURFACELOST);
    EXPECT_EQ(0, Clear(s));
    EXPECT_EQ("Clear(): DDERR_SURFACELOST and can't be restored", Last_Message());
    // Arms a new count in place of what is left of the million; two losses are then few enough for
    // Clear to restore the surface and finish.
    DDraw_Fail_Next(DD_OP_BLT, 0, 2, DDERR_SURFACELOST);
    EXPECT_EQ(1, Clear(s));
    Release_Surface(&s);
}

// The key is stored as the raw pixel value, with no colour conversion: 0xF81F is full red and blue
// without green in 5:6:5.
TEST_F(Surface_Test, TransparencySetsARawKey) {
    Open(320, 240, 16);
    EXPECT_EQ(1, Set_Transparency(Hidden_Surface, 0xF81F));
    DD_Colour_Key key;
    ASSERT_EQ(DD_OK, DDraw_Get_Colour_Key(Hidden_Surface, DDCKEY_SRCBLT, &key));
    EXPECT_EQ(0xF81Fu, key.low);
    DDraw_Fail_Next(DD_OP_SET_COLOUR_KEY, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Set_Transparency(Hidden_Surface, 0));
    EXPECT_EQ("Set_Transparency(): SetColorKey FAILED", Last_Message());
}

// The outputs differ by failure: a null surface sets both to 0, a lost one leaves them as they
// were, and a failed description sets the width to 0 again.
TEST_F(Surface_Test, DimensionsOfNullAndLostSurfaces) {
    Open(320, 240, 32);
    int w = 5, h = 5;
    EXPECT_EQ(0, Grab_Surface_Dimensions(nullptr, &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_EQ(" Grab_Surface_Dimensions(): Surface NULL", Last_Message());
    w = h = 5;
    DDraw_Lose_Surface(Hidden_Surface);
    EXPECT_EQ(0, Grab_Surface_Dimensions(Hidden_Surface, &w, &h));
    EXPECT_EQ(5, w);
    EXPECT_EQ(5, h);
    EXPECT_EQ(" Grab_Surface_Dimensions(): Surface LOST", Last_Message());
    // Without this the next call would stop at the lost surface and never reach the description
    // that is made to fail.
    Restore_All_Surfaces();
    DDraw_Fail_Next(DD_OP_GET_SURFACE_DESC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Grab_Surface_Dimensions(Hidden_Surface, &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ("Grab_Surface_Dimensions():Get Surface Description FAILED", Last_Message());
}

// Gives each test a temporary directory, and Write returns the full path to hand to the loader.
struct Bitmap_Fixture : Display_Fixture {
    Temp_Windows_Dir dir;
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir.path + "/" + name;
        Write_Whole_File(path, bytes);
        return path;
    }
};

// The first row is red, green, blue and the second white, black, grey, so white at (0, 1) also
// shows that the file's rows were not turned upside down.
TEST_F(Bitmap_Fixture, A24BitBitmapBecomesDisplayPixelsAtEveryDepth) {
    std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    std::string path = Write("three.bmp", Make_Bmp(3, 2, 24, colours));
    struct Expect {
        int bpp;
        uint32_t red, white, grey;
    };
    // Channels lose their low bits: grey 128 becomes 16, 32, 16 in 5:6:5, which packs to 0x8410,
    // and 16, 16, 16 in 5:5:5, which packs to 0x4210.
    for (const Expect& e : {Expect{32, 0xFF0000, 0xFFFFFF, 0x808080}, Expect{24, 0xFF0000, 0xFFFFFF, 0x808080},
                            Expect{16, 0xF800, 0xFFFF, 0x8410}, Expect{15, 0x7C00, 0x7FFF, 0x4210}}) {
        Shutdown_Direct_Draw();
        Open(320, 240, e.bpp);
        int w = 0, h = 0;
        Surface s = Load_SYSTEM_Bitmap(path.c_str(), &w, &h);
        ASSERT_NE(nullptr, s) << Last_Message();
        EXPECT_EQ(3, w);
        EXPECT_EQ(2, h);
        EXPECT_EQ(e.red, Get_Raw(s, 0, 0)) << e.bpp;
        EXPECT_EQ(e.white, Get_Raw(s, 0, 1)) << e.bpp;
        EXPECT_EQ(0u, Get_Raw(s, 1, 1)) << e.bpp;
        EXPECT_EQ(e.grey, Get_Raw(s, 2, 1)) << e.bpp;
        DD_Colour_Key key;
        ASSERT_EQ(DD_OK, DDraw_Get_Colour_Key(s, DDCKEY_SRCBLT, &key));
        EXPECT_EQ(0u, key.low);
        Release_Surface(&s);
    }
}

// The indices 1 and 2 must come out as the file's own palette colours. The null size pointers show
// that a caller may leave them out.
TEST_F(Bitmap_Fixture, An8BitBitmapOnA32BitDisplayBecomes32BitPixels) {
    std::vector<uint32_t> palette(256, 0);
    palette[1] = 0x102030;
    palette[2] = 0xFFFF00;
    std::string path = Write("indexed.bmp", Make_Bmp(2, 1, 8, {1, 2}, palette));
    Open(320, 240, 32);
    Surface s = Load_SYSTEM_Bitmap(path.c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0x102030u, Get_Raw(s, 0, 0));
    EXPECT_EQ(0xFFFF00u, Get_Raw(s, 1, 0));
    Release_Surface(&s);
}

// No entry matches exactly: red 255 is 5 away from entry 3 and blue 255 is 15 away from entry 9,
// while the other entries are black and much farther off.
TEST_F(Bitmap_Fixture, AnyColourOnAn8BitDisplayBecomesTheNearestPaletteEntry) {
    for (int i = 0; i < 256; i++) Palette_Entries[i] = {0, 0, 0, 0};
    Palette_Entries[3] = {250, 0, 0, 0};
    Palette_Entries[9] = {0, 0, 240, 0};
    std::string path = Write("rgb.bmp", Make_Bmp(2, 1, 24, {0xFF0000, 0x0000FF}));
    Open(320, 240, 8);
    Surface s = Load_SYSTEM_Bitmap(path.c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(3u, Get_Raw(s, 0, 0));
    EXPECT_EQ(9u, Get_Raw(s, 1, 0));
    Release_Surface(&s);
}

TEST_F(Bitmap_Fixture, BadFilesFailCleanlyWithThePathOnTheNextLine) {
    Open(320, 240, 32);
    std::string good = Make_Bmp(4, 4, 24, std::vector<uint32_t>(16, 0x123456));
    // 438 bytes that claim 65536 x 65536 pixels.
    std::string huge = good.substr(0, 54) + std::string(438 - 54, '\0');
    // Width sits at byte 18 and height at byte 22 of a BMP, low byte first, so 65536 puts a 1 in
    // the third byte of each. Their product is 2 to the 32nd, which wraps to 0 in 32-bit
    // arithmetic and could pass a careless size check.
    for (int i = 0; i < 4; i++) {
        huge[18 + i] = (char)((65536u >> (8 * i)) & 0xFF);
        huge[22 + i] = (char)((65536u >> (8 * i)) & 0xFF);
    }
    std::string truncated = good.substr(0, 70);
    std::string not_bmp = "XM" + good.substr(2);
    std::string zero_width = good;
    zero_width[18] = 0;
    std::string data_outside = good;
    // Bytes 10 and 11 hold the low half of the offset to the pixels; 0x7FF0 is 32752, far beyond
    // the end of this small file.
    data_outside[10] = (char)0xF0;
    data_outside[11] = (char)0x7F;
    std::string header_only = good.substr(0, 20);
    for (const std::string& bytes : {huge, truncated, not_bmp, zero_width, data_outside, header_only, std::string()}) {
        std::string path = Write("bad.bmp", bytes);
        int w = -1, h = -1;
        // Starts the message count afresh for each file, since exactly one report is expected per
        // round.
        Mark();
        EXPECT_EQ(nullptr, Load_SYSTEM_Bitmap(path.c_str(), &w, &h));
        EXPECT_EQ("Load_SYSTEM_Bitmap():\nCould not load " + path, Last_Message());
        EXPECT_EQ(1, Messages());
        EXPECT_EQ(-1, w);
    }
    EXPECT_EQ(nullptr, Load_SYSTEM_Bitmap((dir.path + "/missing.bmp").c_str(), nullptr, nullptr));
    EXPECT_EQ("Load_SYSTEM_Bitmap():\nCould not load " + dir.path + "/missing.bmp", Last_Message());
}

TEST_F(Bitmap_Fixture, CopyBitmapStretchesTheRectangleOverTheSurface) {
    std::string path = Write("quad.bmp", Make_Bmp(2, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    Open(320, 240, 32);
    Gdi_Bitmap bitmap = Gdi_Load_Bitmap_File(path.c_str());
    ASSERT_NE(nullptr, bitmap);
    Surface s = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&s, 4, 4));
    // A width and height of 0 take the whole bitmap. Success is 0 here, not 1 as in the other
    // surface calls. Each source pixel covers a 2 x 2 block, so (1, 1) is still red and (2, 0) is
    // already green.
    EXPECT_EQ(0, Copy_Bitmap_To_Surface(s, bitmap, 0, 0, 0, 0));
    EXPECT_EQ(0xFF0000u, Get_Raw(s, 1, 1));
    EXPECT_EQ(0x00FF00u, Get_Raw(s, 2, 0));
    EXPECT_EQ(0xFFFFFFu, Get_Raw(s, 3, 3));
    // Only the bottom-right pixel, over the whole surface.
    EXPECT_EQ(0, Copy_Bitmap_To_Surface(s, bitmap, 1, 1, 1, 1));
    EXPECT_EQ(0xFFFFFFu, Get_Raw(s, 0, 0));
    EXPECT_EQ(E_FAIL, Copy_Bitmap_To_Surface(nullptr, bitmap, 0, 0, 0, 0));
    EXPECT_EQ(E_FAIL, Copy_Bitmap_To_Surface(s, nullptr, 0, 0, 0, 0));
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    // DirectDraw's own error is passed on, whereas a null surface or bitmap gives E_FAIL.
    EXPECT_EQ(DDERR_GENERIC, Copy_Bitmap_To_Surface(s, bitmap, 0, 0, 0, 0));
    Gdi_Delete_Bitmap(bitmap);
    Release_Surface(&s);
}

TEST_F(Surface_Test, GdiTextDrawsInTheColourOnATransparentBackground) {
    Open(320, 240, 32);
    // Marks every seventh pixel of the even rows and leaves the rest black, so a filled text
    // background would wipe out some of the marks.
    for (int y = 0; y < 240; y += 2)
        for (int x = 0; x < 320; x += 7) Put_Raw(Hidden_Surface, x, y, 0x010203);
    // 13158600 is 0xC8C8C8, 200 in each channel, so it reads the same whichever of red and blue
    // comes first.
    ASSERT_EQ(1, Draw_GDI_Text(Hidden_Surface, 0, 24, 13158600, "FPS 60"));
    int ink = 0, other = 0;
    int pitch = 0;
    unsigned char* p = Lock_Surface(Hidden_Surface, &pitch);
    ASSERT_NE(nullptr, p);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            uint32_t v = *(uint32_t*)(p + y * pitch + x * 4);
            if (v == 0xC8C8C8) {
                ink++;
                EXPECT_GE(y, 24);
                EXPECT_LT(y, 24 + 24);
            } else if (v != 0 && v != 0x010203) {
                // Counts any colour that is neither text, mark nor black, such as the blended
                // edges of smoothed letters; none may appear.
                other++;
            }
        }
    Unlock_Surface(Hidden_Surface);
    EXPECT_GT(ink, 20);
    EXPECT_EQ(0, other);
    // The background pattern under the text survives between the strokes.
    EXPECT_EQ(0x010203u, Get_Raw(Hidden_Surface, 7, 24));
    EXPECT_EQ(0, Draw_GDI_Text(nullptr, 0, 0, 0, "x"));
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Draw_GDI_Text(Hidden_Surface, 0, 0, 0, "x"));
}
