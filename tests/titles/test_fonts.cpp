/*
 * Checks text drawing and measuring with font 9, from the character table to fonts that are
 * missing, damaged or lost. Most tests open a display, draw on Hidden_Surface and compare the
 * result with the font surface glyph by glyph, then check the logged messages. The font is loaded
 * by the first call that needs it, so its pixels are read only after such a call. Tests that
 * damage the font file do so either before that first load or after an explicit Load_Font,
 * depending on which path they want to reach.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/blit.h"
#include "titles_fixture.h"

using Fonts_Test = Titles_Fixture;

struct Index_Case {
    char character;
    int index;
};

TEST(Glyph_Index_Table, MapsEveryKindOfCharacter) {
    // Index 92 is the fallback shared by characters without a glyph of their own. (char)200 is
    // negative where char is signed, so that row also covers a character that must not be used as
    // a raw table index.
    const Index_Case cases[] = {
        {'0', 0},   {'9', 9},   {'a', 10},  {'z', 35},  {'A', 36},  {'Z', 61},  {'!', 63},  {'@', 64},
        {'#', 65},  {'&', 69},  {'(', 71},  {')', 72},  {'_', 73},  {'|', 77},  {'"', 78},  {':', 79},
        {'?', 80},  {'<', 82},  {',', 83},  {'.', 84},  {'/', 85},  {';', 86},  {'[', 88},  {']', 89},
        {'=', 91},  {'`', 93},  {'-', 92},  {'~', 92},  {'*', 92},  {'\'', 92}, {'\\', 92}, {'\t', 92},
        {(char)200, 92}, {(char)127, 92},
    };
    // The cast through unsigned char prints 200 rather than -56 when that row fails.
    for (const Index_Case& c : cases) EXPECT_EQ(c.index, Glyph_Index(c.character)) << (int)(unsigned char)c.character;
}

class Ab_At_Every_Depth : public Titles_Fixture, public ::testing::WithParamInterface<int> {};

// "Ab" at pen 10: glyph 36 (x 266, y 34, 28 wide) lands at x 10, glyph 11 (x 187, y 0, 8 wide)
// at 39 after one spacing, and the pen then stands at 48.
TEST_P(Ab_At_Every_Depth, CopiesEachGlyphWithTheColourKeyAtThePen) {
    // At 8 bits the picture takes the nearest colours of the palette: a grey ramp here.
    for (int i = 0; i < 256; i++) Palette_Entries[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
    Open(320, 240, GetParam());
    ASSERT_EQ(1, Draw_Text(Hidden_Surface, 10, 5, 9, "Ab1")) << Last_Message();
    EXPECT_EQ(0, Message_Count()) << Last_Message();
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    Pixel_Grid dest = Read_Pixels(Hidden_Surface);
    ASSERT_EQ(320, font.width);
    // A blank glyph would match an untouched black surface, so the comparisons below mean
    // something only if the glyph has ink.
    ASSERT_GT(Glyph_Ink(font, 36), 50);
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 36, 10, 5, 0));
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 11, 39, 5, 0));
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 1, 48, 5, 0));
    // Nothing between the glyphs, above or below the line.
    EXPECT_EQ(0, Count_Not(dest, 38, 0, 39, 240, 0));
    // The b covers columns 39 to 46, which leaves column 47 as its spacing. The right and bottom
    // bounds are exclusive.
    EXPECT_EQ(0, Count_Not(dest, 47, 0, 48, 240, 0));
    EXPECT_EQ(0, Count_Not(dest, 0, 0, 320, 5, 0));
    // The line starts at row 5 and is 34 high, so row 39 is the first one below it.
    EXPECT_EQ(0, Count_Not(dest, 0, 39, 320, 240, 0));
}

INSTANTIATE_TEST_SUITE_P(Depths, Ab_At_Every_Depth, ::testing::Values(8, 15, 16, 24, 32));

TEST_F(Fonts_Test, GlyphGroundLetsThePictureUnderneathThrough) {
    Open(320, 240, 32);
    Fill(Hidden_Surface, 0x123456);
    ASSERT_EQ(1, Draw_Text(Hidden_Surface, 0, 0, 9, "W"));
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    // W is 22 letters after A, so its glyph is 36 + 22 = 58. The last argument is the colour
    // expected where the glyph is black, here the fill.
    EXPECT_EQ(0, Glyph_Mismatches(font, Read_Pixels(Hidden_Surface), 58, 0, 0, 0x123456));
}

// After "a" (12 wide) the blank moves the pen by the last glyph's width and three spacings.
TEST_F(Fonts_Test, BlankAdvancesByTheLastGlyphAndThreeSpacings) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Draw_Text(Hidden_Surface, 10, 0, 9, "a b"));
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    Pixel_Grid dest = Read_Pixels(Hidden_Surface);
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 10, 10, 0, 0));
    // The a moves the pen from 10 to 10 + 12 + 1 = 23, and the blank adds 12 + 3, so the b starts
    // at 38.
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 11, 23 + 12 + 3, 0, 0));
    EXPECT_EQ(0, Count_Not(dest, 22, 0, 38, 34, 0));
}

TEST_F(Fonts_Test, TildeAndMinusBothDrawTheFallbackGlyph) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Draw_Text(Hidden_Surface, 0, 0, 9, "~"));
    // Drawn 100 rows lower so that the two 34-high lines cannot overlap.
    ASSERT_EQ(1, Draw_Text(Hidden_Surface, 0, 100, 9, "-"));
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    Pixel_Grid dest = Read_Pixels(Hidden_Surface);
    ASSERT_GT(Glyph_Ink(font, FALLBACK_GLYPH), 0);
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, FALLBACK_GLYPH, 0, 0, 0));
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, FALLBACK_GLYPH, 0, 100, 0));
}

TEST_F(Fonts_Test, TextOf511CharactersIsDrawnAnd512AreRefused) {
    Open(320, 240, 32);
    std::string text(511, 'a');
    // The line would be 511 * 13 = 6643 pixels long on a surface 320 wide; glyphs past the edge
    // are neither an error nor worth a message.
    EXPECT_EQ(1, Draw_Text(Hidden_Surface, 0, 0, 9, text.c_str()));
    EXPECT_EQ(0, Message_Count()) << Last_Message();
    text += 'a';
    EXPECT_EQ(0, Draw_Text(Hidden_Surface, 0, 0, 9, text.c_str()));
    EXPECT_EQ(1, Message_Count());
    // rfind from position 0 can match only at the start, so a result of 0 means the message begins
    // with this text; the rest of it is not compared.
    EXPECT_EQ(0u, Last_Message().rfind("Draw_Text():Illegal Message Length 512\nfor message aaaaaaaa", 0))
        << Last_Message();
}

struct Refusal_Case {
    const char* what;
    int font;
    const char* text;
    bool null_dest;
    const char* message;
};

TEST_F(Fonts_Test, RefusesBadArgumentsWithTheirMessages) {
    Open(320, 240, 32);
    // Each row has one bad argument and is otherwise valid, so its message can come only from the
    // check it names.
    const Refusal_Case cases[] = {
        {"font 10", 10, "hi", false, "Draw_Text():Illegal Font # 10"},
        {"font -1", -1, "hi", false, "Draw_Text():Illegal Font # -1"},
        {"empty text", 9, "", false, "Draw_Text():Illegal Message"},
        {"null text", 9, nullptr, false, "Draw_Text():Illegal Message"},
        {"no destination", 9, "hi", true, "Draw_Text():Invalid Destination Surface cannot write: hi"},
    };
    for (const Refusal_Case& c : cases) {
        // Starts the message count afresh, so the 1 expected below belongs to this case alone.
        Mark();
        EXPECT_EQ(0, Draw_Text(c.null_dest ? nullptr : Hidden_Surface, 0, 0, c.font, c.text)) << c.what;
        EXPECT_EQ(1, Message_Count()) << c.what;
        EXPECT_EQ(c.message, Last_Message()) << c.what;
    }
    Mark();
    int w = -1, h = -1;
    EXPECT_EQ(0, Calculate_Message_Dimensions(10, "Ab", &w, &h));
    EXPECT_EQ("Calculate_Message_Dimensions():Illegal Font # 10", Last_Message());
    EXPECT_EQ(0, Load_Font(10));
    EXPECT_EQ("Load_Font():Illegal font number 10", Last_Message());
    EXPECT_EQ(0, Restore_Font(0));
    EXPECT_EQ("Restore_Font(): Bad font num 0", Last_Message());
}

struct Measure_Case {
    const char* text;
    int width;
};

TEST_F(Fonts_Test, MeasuresGlyphsWithTwoSpacingsAndBlanksWithTheGlyphBefore) {
    Open(320, 240, 32);
    // Measuring counts two spacings after a glyph, while drawing moves the pen by one: "Ab"
    // measures 40. A blank counts the width of the glyph before it plus three spacings, so "a b"
    // is 14 + 15 + 10 = 39, and the leading blank in " a" counts just 3. Empty text measures 0 and
    // succeeds, although Draw_Text refuses it.
    const Measure_Case cases[] = {
        {"Ab", 28 + 2 + 8 + 2},
        {"a b", (12 + 2) + (1 + 12 + 2) + (8 + 2)},
        {" a", (0 + 3) + (12 + 2)},
        {"", 0},
        {"~-", (6 + 2) * 2},
    };
    for (const Measure_Case& c : cases) {
        // Starting from -1 shows that a width of 0 was really written by the call.
        int w = -1, h = -1;
        ASSERT_EQ(1, Calculate_Message_Dimensions(9, c.text, &w, &h)) << c.text;
        EXPECT_EQ(c.width, w) << c.text;
        EXPECT_EQ(34, h) << c.text;
    }
    EXPECT_EQ(0, Message_Count()) << Last_Message();
}

TEST_F(Fonts_Test, FontIsLoadedOnFirstUseAndReleasedAtShutdown) {
    Open(320, 240, 32);
    EXPECT_EQ(nullptr, Font_Table[9].surface);
    int w = 0, h = 0;
    // Measuring alone is enough to load the font; nothing has to be drawn.
    ASSERT_EQ(1, Calculate_Message_Dimensions(9, "x", &w, &h));
    EXPECT_NE(nullptr, Font_Table[9].surface);
    EXPECT_EQ(1, Font_Table[9].spacing);
    EXPECT_EQ(Font_Path(), Font_Table[9].file);
    EXPECT_EQ(1, Fonts_Loaded);
    Release_All_Fonts();
    EXPECT_EQ(nullptr, Font_Table[9].surface);
    EXPECT_EQ(0, Fonts_Loaded);
}

// The frame driver draws the frame rate every frame: a missing picture is reported once, and
// once the fonts are released (a new set-up) a picture put in place meanwhile is used.
TEST_F(Fonts_Test, MissingFontPictureFailsEveryTimeButIsReportedOnce) {
    Open(320, 240, 32);
    // The font is not loaded yet at this point, so the first draw has to look for the file.
    remove(dir.Data("Data/Bmp/Font.bmp").c_str());
    EXPECT_EQ(0, Draw_Text(Hidden_Surface, 0, 40, 9, "fps  50"));
    std::vector<std::string> expected = {
        "Load_Font():font file " + Font_Path() + " not found",
        "Draw_Text():Invalid Font Surface - surface is NULL & Unable to Load the font_num 9"};
    EXPECT_EQ(expected, Messages());
    // Sets the two messages above aside, so the zero below covers only the repeats: five draws and
    // one measurement.
    Mark();
    for (int frame = 0; frame < 5; frame++) EXPECT_EQ(0, Draw_Text(Hidden_Surface, 0, 40, 9, "fps  50"));
    int w = 0, h = 0;
    EXPECT_EQ(0, Calculate_Message_Dimensions(9, "x", &w, &h));
    EXPECT_EQ(0, Message_Count()) << Last_Message();

    Install_Font_Picture(dir);
    Release_All_Fonts();
    EXPECT_EQ(1, Draw_Text(Hidden_Surface, 0, 40, 9, "fps  50"));
    EXPECT_EQ(0, Message_Count()) << Last_Message();
}

TEST_F(Fonts_Test, UnreadableFontPictureIsReported) {
    Open(320, 240, 32);
    // The file exists and begins with BM, so it passes the check for a missing file and fails when
    // it is read as a bitmap.
    Write_Whole_File(dir.Data("Data/Bmp/Font.bmp"), "BM this is no bitmap");
    EXPECT_EQ(0, Load_Font(9));
    std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    // Only the last message is compared; what is logged before it is left open.
    EXPECT_EQ("Load_Font():Unable to load font file " + Font_Path(), messages.back());
    EXPECT_EQ(nullptr, Font_Table[9].surface);
}

TEST_F(Fonts_Test, WindowsDirectoryTooLongForTheFontPathIsRefused) {
    Open(320, 240, 32);
    // The directory has 5 + 240 = 245 characters, and "/Quillorne/Data/Bmp/Font.bmp" adds 28,
    // which makes a path of 273.
    std::string long_dir = "/tmp/" + std::string(240, 'q');
    setenv("QUILLORNE_WINDOWS_DIR", long_dir.c_str(), 1);
    EXPECT_EQ(0, Draw_Text(Hidden_Surface, 0, 0, 9, "Ab"));
    std::vector<std::string> expected = {
        "Load_Font():font file path is too long for the Windows directory",
        "Draw_Text():Invalid Font Surface - surface is NULL & Unable to Load the font_num 9"};
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ(nullptr, Font_Table[9].surface);
    // Points the variable back at the fixture's own directory. The checks above are EXPECTs, so
    // this line is reached even when one of them fails.
    setenv("QUILLORNE_WINDOWS_DIR", dir.path.c_str(), 1);
}

TEST_F(Fonts_Test, LostFontIsLoadedAgainBeforeDrawing) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Load_Font(9));
    // The font must be loaded first, since otherwise there is no surface to lose and the draw
    // would test an ordinary first load.
    DDraw_Lose_Surface(Font_Table[9].surface);
    ASSERT_EQ(1, Draw_Text(Hidden_Surface, 0, 0, 9, "A"));
    EXPECT_EQ(0, Message_Count()) << Last_Message();
    ASSERT_EQ(DD_OK, DDraw_Is_Lost(Font_Table[9].surface));
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    EXPECT_GT(Glyph_Ink(font, 36), 50);
    EXPECT_EQ(0, Glyph_Mismatches(font, Read_Pixels(Hidden_Surface), 36, 0, 0, 0));
}

TEST_F(Fonts_Test, LostFontThatCannotBeLoadedFailsTheText) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Load_Font(9));
    DDraw_Lose_Surface(Font_Table[9].surface);
    // Removed only after the first load succeeded, so it is the reload that fails.
    remove(dir.Data("Data/Bmp/Font.bmp").c_str());
    EXPECT_EQ(0, Draw_Text(Hidden_Surface, 0, 0, 9, "A"));
    // The failure is logged from the inside out: loading, then restoring, then drawing.
    std::vector<std::string> expected = {"Load_Font():font file " + Font_Path() + " not found",
                                         "Restore_Font():Unable to load font #d",
                                         "Draw_Text():Invalid Font Surface: lost font"};
    EXPECT_EQ(expected, Messages());
}

TEST_F(Fonts_Test, LostDestinationIsRestoredFirst) {
    Open(320, 240, 32);
    DDraw_Lose_Surface(Hidden_Surface);
    // This is also the first use of the font, so one call both restores the destination and loads
    // the picture.
    EXPECT_EQ(1, Draw_Text(Hidden_Surface, 0, 0, 9, "A"));
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Hidden_Surface));
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    EXPECT_EQ(0, Glyph_Mismatches(font, Read_Pixels(Hidden_Surface), 36, 0, 0, 0));
}

// On a surface other than Hidden_Surface the surface's own size bounds the line.
TEST_F(Fonts_Test, GlyphsAreCutAtTheDestinationsOwnSize) {
    Open(320, 240, 32);
    Surface small = nullptr;
    // The A is 28 wide and 34 high; from pen 10 it would reach column 37 and row 33, so this
    // surface cuts it on the right and below. The other three start at 39, 68 and 97, wholly
    // outside, and the call still succeeds.
    ASSERT_EQ(1, Create_SYSTEM_Surface(&small, 30, 20));
    EXPECT_EQ(1, Draw_Text(small, 10, 0, 9, "AAAA"));
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    Pixel_Grid dest = Read_Pixels(small);
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 36, 10, 0, 0));
    // Makes sure that something was drawn in the part that is left.
    EXPECT_GT(Count_Not(dest, 10, 0, 30, 20, 0), 0);
    EXPECT_EQ(0, Message_Count()) << Last_Message();
    // The test created this surface itself, so it releases it too.
    Release_Surface(&small);
}

TEST_F(Fonts_Test, FailedGlyphCopyStopsTheLineWithItsMessage) {
    Open(320, 240, 32);
    // Loaded beforehand so that the copies counted by the next line are those of the glyphs.
    ASSERT_EQ(1, Load_Font(9));
    // Lets one copy through and fails the next: the A is drawn and the b is refused.
    DDraw_Fail_Next(DD_OP_BLT, 1, 1, DDERR_INVALIDPARAMS);
    EXPECT_EQ(0, Draw_Text(Hidden_Surface, 10, 5, 9, "Ab1"));
    EXPECT_EQ("Draw_Text():Unable to draw character b\nsource (187,0)\ndest (39,5)\nw,h -> (8,34)", Last_Message());
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    Pixel_Grid dest = Read_Pixels(Hidden_Surface);
    EXPECT_EQ(0, Glyph_Mismatches(font, dest, 36, 10, 5, 0));
    // The b would start at column 39. Nothing from there on shows that the 1 after it was not
    // drawn either.
    EXPECT_EQ(0, Count_Not(dest, 39, 0, 320, 240, 0));
}
