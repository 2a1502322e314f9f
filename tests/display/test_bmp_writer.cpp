/*
 * Writes single raw pixels to small surfaces at each display depth, saves them as BMP files and
 * checks the bytes, the return codes and the last reported message. A test first opens the
 * emulated display through Make, then pokes pixels, saves, and reads the file back from a
 * temporary directory. Failure tests arm a one-shot fault before the save and check what is left
 * on disk. The last test hands the files to ImageMagick, so the format is also judged by an
 * independent reader.
 */
#include "display/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display_fixture.h"
#include "platform/files.h"
#include "tests/support/temp_windows_dir.h"

struct Bmp_Fixture : Display_Fixture {
    Temp_Windows_Dir dir;
    Surface s = nullptr;
    std::string path;
    // The base set-up runs first, and TearDown reverses the order: the surface is released while
    // the display it came from is still open.
    void SetUp() override {
        Display_Fixture::SetUp();
        path = dir.path + "/out.bmp";
    }
    void TearDown() override {
        Release_Surface(&s);
        Display_Fixture::TearDown();
    }
    // The display is opened before the surface is created, so the surface takes its depth from
    // bpp. Mark() comes last, so that Messages() counts only what the test itself provokes. A
    // failed ASSERT here returns from Make, not from the calling test.
    void Make(int bpp, int w, int h) {
        Open(320, 240, bpp);
        ASSERT_EQ(1, Create_SYSTEM_Surface(&s, w, h));
        Mark();
    }
    // Assembles a little-endian value: bytes F6 00 00 00 give 246. The cast to unsigned char keeps
    // bytes of 0x80 and above from being sign-extended where char is signed.
    static uint32_t U32(const std::string& b, int at) {
        return (uint32_t)(unsigned char)b[at] | ((uint32_t)(unsigned char)b[at + 1] << 8) |
               ((uint32_t)(unsigned char)b[at + 2] << 16) | ((uint32_t)(unsigned char)b[at + 3] << 24);
    }
    static int Byte(const std::string& b, int at) { return (unsigned char)b[at]; }
};

TEST_F(Bmp_Fixture, HeadersOfAn8x8SurfaceAt32Bits) {
    Make(32, 8, 8);
    ASSERT_EQ(1, Save_Bitmap(s, path.c_str())) << Last_Message();
    std::string b = Read_Whole_File(path);
    // 54 header bytes plus 8 * 8 pixels of 3 bytes: 54 + 192 = 246.
    ASSERT_EQ(246u, b.size());
    EXPECT_EQ("BM", b.substr(0, 2));
    EXPECT_EQ(246u, U32(b, 2));
    EXPECT_EQ(0u, U32(b, 6));
    // Pixel data follows the 14-byte file header and the 40-byte info header directly, with no
    // colour table.
    EXPECT_EQ(54u, U32(b, 10));
    EXPECT_EQ(40u, U32(b, 14));
    EXPECT_EQ(8u, U32(b, 18));
    // A positive height marks the rows as stored bottom to top.
    EXPECT_EQ(8u, U32(b, 22));
    EXPECT_EQ(1, Byte(b, 26) | (Byte(b, 27) << 8));
    // The file holds 24 bits per pixel although the surface has 32.
    EXPECT_EQ(24, Byte(b, 28) | (Byte(b, 29) << 8));
    EXPECT_EQ(0u, U32(b, 30));
    // The image size field may be zero because the data is uncompressed.
    EXPECT_EQ(0u, U32(b, 34));
    EXPECT_EQ(10000u, U32(b, 38));
    EXPECT_EQ(10000u, U32(b, 42));
    EXPECT_EQ(0u, U32(b, 46));
    EXPECT_EQ(0u, U32(b, 50));
    EXPECT_FALSE(Path_Exists(path + ".tmp"));
}

struct Pixel_Case {
    int bpp;
    int report_555;
    uint32_t raw;
    int blue, green, red;
};

class Saved_Pixels : public Bmp_Fixture, public ::testing::WithParamInterface<Pixel_Case> {};

TEST_P(Saved_Pixels, AreWrittenBlueGreenRedBottomRowFirst) {
    const Pixel_Case& c = GetParam();
    DDraw_Report_16_As_555(c.report_555);
    Make(c.bpp, 8, 16);
    Put_Raw(s, 0, 15, c.raw);  // bottom-left
    Put_Raw(s, 7, 0, c.raw);   // top-right
    ASSERT_EQ(1, Save_Bitmap(s, path.c_str())) << Last_Message();
    std::string b = Read_Whole_File(path);
    // Rows of 8 pixels take 24 bytes, already a multiple of 4, so no row padding enters the sum:
    // 54 + 384 = 438.
    ASSERT_EQ(54u + 8 * 16 * 3, b.size());
    EXPECT_EQ(c.blue, Byte(b, 54));
    EXPECT_EQ(c.green, Byte(b, 55));
    EXPECT_EQ(c.red, Byte(b, 56));
    // Blue of the untouched neighbour (1, 15); a value here would mean the pixel had spilled over.
    EXPECT_EQ(0, Byte(b, 57));
    // Row 0 is stored last, after 15 rows of 24 bytes: 54 + 360 + 21 = 435, the final three bytes
    // of the file.
    int top_right = 54 + 15 * 8 * 3 + 7 * 3;
    EXPECT_EQ(c.blue, Byte(b, top_right));
    EXPECT_EQ(c.green, Byte(b, top_right + 1));
    EXPECT_EQ(c.red, Byte(b, top_right + 2));
}

// Short channels are shifted up with zero low bits: five bits of 31 become 248, six bits of 63
// become 252. 0x7FFF tells the layouts apart, since read as 565 its red would be 15, giving 120
// instead of 248. In the 32-bit case the top byte 0xFF is dropped.
INSTANTIATE_TEST_SUITE_P(Table, Saved_Pixels,
                         ::testing::Values(Pixel_Case{16, 0, 0xFFFF, 248, 252, 248},
                                           Pixel_Case{16, 0, 0x8410, 128, 128, 128},
                                           Pixel_Case{16, 1, 0x7FFF, 248, 248, 248},
                                           Pixel_Case{15, 0, 0x7C00, 0, 0, 248},
                                           Pixel_Case{24, 0, 0x123456, 0x56, 0x34, 0x12},
                                           Pixel_Case{32, 0, 0xFF123456u, 0x56, 0x34, 0x12}));

TEST_F(Bmp_Fixture, At8BitsTheFrontSurfacesPaletteGivesTheColours) {
    // Red 10, green 20, blue 30, filled in before Make because opening the display builds the
    // palette from this table. The file must show them reversed.
    Palette_Entries[5] = {10, 20, 30, 0};
    Make(8, 8, 8);
    Put_Raw(s, 0, 7, 5);
    ASSERT_EQ(1, Save_Bitmap(s, path.c_str())) << Last_Message();
    std::string b = Read_Whole_File(path);
    EXPECT_EQ(30, Byte(b, 54));
    EXPECT_EQ(20, Byte(b, 55));
    EXPECT_EQ(10, Byte(b, 56));
}

// Calls SaveBMPToFile directly to reach both palette failures: no front surface at all, then one
// without a palette attached. The position staying at 0 shows that the palette is checked before
// any header is written, and that the stream is left open for its caller to close.
TEST_F(Bmp_Fixture, At8BitsWithoutAFrontPaletteNothingIsWritten) {
    Make(8, 8, 8);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, SaveBMPToFile(s, nullptr, f));
    EXPECT_EQ("SaveBMPToFile():No Front Buffer for 8-bit BMP save\n", Last_Message());
    EXPECT_EQ(0, SaveBMPToFile(s, Hidden_Surface, f));
    EXPECT_EQ("SaveBMPToFile():Surface - Couldn't get palette for 8-bit Bitmap Save\n", Last_Message());
    EXPECT_EQ(0, ftell(f));
    fclose(f);
}

TEST_F(Bmp_Fixture, SizesThatAreNotMultiplesOf8AreRefused) {
    // Only the width breaks the rule; 16 is acceptable, yet the message quotes both.
    Make(32, 30, 16);
    EXPECT_EQ(0, Save_Bitmap(s, path.c_str()));
    EXPECT_EQ("Save_Bitmap():Width (30) and Height (16) Must be a multiple of 8", Last_Message());
    EXPECT_FALSE(Path_Exists(path));
    EXPECT_EQ(0, Save_Bitmap(s, nullptr));
    EXPECT_EQ("Surface - Invalid filename passed to Save_Bitmap\n", Last_Message());
    // Restarts the message count, because a null surface must be refused silently, unlike a null
    // filename.
    Mark();
    EXPECT_EQ(0, Save_Bitmap(nullptr, path.c_str()));
    EXPECT_EQ(0, Messages());
}

TEST_F(Bmp_Fixture, AFailedSaveLeavesTheOldFileAndNoPartialOne) {
    Make(32, 8, 8);
    // Known old content lets each failure below prove that the existing picture survives. The
    // faults fire once each, so the final save succeeds without any reset.
    Write_Whole_File(path, "old picture");
    // The lock fails after the file was opened.
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_SURFACEBUSY);
    EXPECT_EQ(0, Save_Bitmap(s, path.c_str()));
    EXPECT_EQ("Save_Bitmap():An error occurred saving " + path, Last_Message());
    EXPECT_EQ("old picture", Read_Whole_File(path));
    EXPECT_FALSE(Path_Exists(path + ".tmp"));
    // The write fails.
    Sys_Fail_Next_File_Writes(1);
    EXPECT_EQ(0, Save_Bitmap(s, path.c_str()));
    EXPECT_EQ("Save_Bitmap():An error occurred saving " + path, Last_Message());
    EXPECT_EQ("old picture", Read_Whole_File(path));
    EXPECT_FALSE(Path_Exists(path + ".tmp"));
    // The file cannot be created.
    Sys_Fail_Next_File_Opens(1);
    EXPECT_EQ(0, Save_Bitmap(s, path.c_str()));
    EXPECT_EQ("Surface - Could not open output file for Bitmap: " + path + "\n", Last_Message());
    // A good save replaces it.
    ASSERT_EQ(1, Save_Bitmap(s, path.c_str()));
    EXPECT_EQ(246u, Read_Whole_File(path).size());
}

TEST_F(Bmp_Fixture, ALostSurfaceIsNotSaved) {
    Make(32, 8, 8);
    DDraw_Lose_Surface(s);
    // Reading the dimensions fails first, so no output file is created.
    EXPECT_EQ(0, Save_Bitmap(s, path.c_str()));
    EXPECT_EQ("Save_Bitmap():Grab_Surface_Dimensions FAILED", Last_Message());
    EXPECT_FALSE(Path_Exists(path));
}

// Returns the command's standard output and ignores its exit status. If the pipe can't be opened
// the result is empty, which callers can't tell from a command that printed nothing.
static std::string Run_Command(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
    return out;
}

TEST_F(Bmp_Fixture, ImageMagickReadsTheFileAtEveryDepth) {
    if (Run_Command("command -v identify").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    for (int bpp : {8, 15, 16, 24, 32}) {
        // Each pass needs a fresh display, so the previous surface goes before the shutdown. On
        // the first pass s is still null.
        Release_Surface(&s);
        Shutdown_Direct_Draw();
        // A grey ramp with entry 1 replaced by pure red: index 1 is the test pixel, and untouched
        // pixels of index 0 stay black.
        for (int i = 0; i < 256; i++) Palette_Entries[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
        Palette_Entries[1] = {255, 0, 0, 0};
        Make(bpp, 16, 8);
        uint32_t red = bpp == 8 ? 1 : bpp == 15 ? 0x7C00 : bpp == 16 ? 0xF800 : 0xFF0000;
        Put_Raw(s, 0, 0, red);  // top-left
        ASSERT_EQ(1, Save_Bitmap(s, path.c_str()));
        EXPECT_EQ("16 8\n", Run_Command("identify -format '%w %h\\n' '" + path + "'")) << bpp;
        std::string top_left = Run_Command("convert '" + path + "' -format '%[fx:int(255*p{0,0}.r)],%[fx:int(255*p{0,0}.g)],%[fx:int(255*p{0,0}.b)]' info:");
        // Five-bit red tops out at 31 * 8 = 248; the other depths carry a full 255, at 8 bits
        // through the palette.
        std::string expect = bpp == 15 || bpp == 16 ? "248,0,0" : "255,0,0";
        EXPECT_EQ(expect, top_left) << bpp;
        std::string other = Run_Command("convert '" + path + "' -format '%[fx:int(255*p{1,0}.r)]' info:");
        EXPECT_EQ("0", other) << bpp;
    }
}
