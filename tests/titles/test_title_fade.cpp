#include <gtest/gtest.h>

#include <cstdlib>

#include "titles_fixture.h"

struct Title_Test : Titles_Fixture {
    // Opens the display and starts the title "A" (glyph 36 at the top-left corner).
    void Start(int bpp, int width = 320, int height = 240) {
        Open(width, height, bpp);
        ASSERT_EQ(1, Setup_Title("A", 9)) << Last_Message();
        ASSERT_NE(nullptr, Title_Surface);
        ASSERT_EQ(1, Clear(Hidden_Surface));
        Mark();
    }
    int Frame() {
        Clear(Hidden_Surface);
        return Display_Title(Hidden_Surface, 0, 0, "A", 9, DISPLAY);
    }
    // Pixels of the hidden surface that are not black.
    int Shown() { return Count_Not(Read_Pixels(Hidden_Surface), 0, 0, Screen_Width, Screen_Height, 0); }
};

TEST_F(Title_Test, SetupCreatesASurfaceAcrossTheDrawingAreaOneLineHigh) {
    Open(320, 240, 32);
    Client_Width = 200;
    ASSERT_EQ(1, Setup_Title("Ab", 9));
    EXPECT_EQ(200, Title_Width);
    EXPECT_EQ(34, Title_Height);
    EXPECT_EQ(FADE_TITLE_IN, Title_State);
    EXPECT_EQ(256, Title_Fade_In_Light);
    EXPECT_EQ(0, Title_Fade_Out_Light);
    EXPECT_EQ(0.0, Title_Timer);
    int w = 0, h = 0;
    ASSERT_EQ(1, Grab_Surface_Dimensions(Title_Surface, &w, &h));
    EXPECT_EQ(200, w);
    EXPECT_EQ(34, h);
}

TEST_F(Title_Test, TitleIsNoHigherThanTheScreen) {
    Open(320, 240, 16);
    Screen_Height = 20;
    ASSERT_EQ(1, Setup_Title("Ab", 9));
    EXPECT_EQ(320, Title_Width);
    EXPECT_EQ(20, Title_Height);
    EXPECT_EQ(8, Title_Fade_Out_Light);
}

TEST_F(Title_Test, EmptyTextIsReportedAndLeavesNoTitle) {
    Start(32);
    EXPECT_EQ(0, Setup_Title("", 9));
    EXPECT_EQ("Setup_Title():strlen of title is 0 ", Last_Message());
    EXPECT_EQ(nullptr, Title_Surface);
    EXPECT_EQ(1, Frame());
    EXPECT_EQ(0, Shown());
}

TEST_F(Title_Test, MissingFontFailsTheSetupWithItsSteps) {
    Open(320, 240, 32);
    remove(dir.Data("Data/Bmp/Font.bmp").c_str());
    EXPECT_EQ(0, Setup_Title("Ab", 9));
    std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ("Display_Title(): Calculate_Message_Dimensions FAILED", messages[messages.size() - 2]);
    EXPECT_EQ("Setup_Title(): Display_Title CREATE FAILED", messages.back());
    EXPECT_EQ(nullptr, Title_Surface);
}

// At 24 bits the fade changes nothing, so the title shows at full brightness from the start.
TEST_F(Title_Test, At24BitsTheFirstFrameShowsTheTitleAtFullBrightness) {
    Start(24);
    ASSERT_EQ(1, Frame());
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    ASSERT_GT(Glyph_Ink(font, 36), 50);
    EXPECT_EQ(0, Glyph_Mismatches(font, Read_Pixels(Hidden_Surface), 36, 0, 0, 0));
    EXPECT_EQ(254, Title_Fade_In_Light);
}

// At 32 bits a light of 256 turns every pixel black, which is transparent.
TEST_F(Title_Test, At32BitsTheTitleStartsInvisible) {
    Start(32);
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(0, Shown());
    EXPECT_EQ(254, Title_Fade_In_Light);
}

TEST_F(Title_Test, SwitchedOffTitleIsNotDrawnAndResumesWhereItStood) {
    Start(24);
    for (int i = 0; i < 10; i++) ASSERT_EQ(1, Frame());
    ASSERT_EQ(236, Title_Fade_In_Light);
    Plasma_Settings.titles_on = 0;
    for (int i = 0; i < 10; i++) {
        ASSERT_EQ(1, Frame());
        EXPECT_EQ(0, Shown());
    }
    EXPECT_EQ(FADE_TITLE_IN, Title_State);
    EXPECT_EQ(236, Title_Fade_In_Light);
    EXPECT_EQ(0.0, Title_Timer);
    Plasma_Settings.titles_on = 1;
    ASSERT_EQ(1, Frame());
    EXPECT_GT(Shown(), 50);
    EXPECT_EQ(234, Title_Fade_In_Light);
}

// A fade step needs more than 5 milliseconds gathered since the last one.
TEST_F(Title_Test, ShortFramesGatherTimeBeforeAFadeStep) {
    Start(32);
    Frame_Time = 0.004;
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(256, Title_Fade_In_Light);
    EXPECT_DOUBLE_EQ(0.004, Title_Timer);
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(254, Title_Fade_In_Light);
    EXPECT_EQ(0.0, Title_Timer);
}

struct Fade_In_Case {
    int bpp;
    int frames;  // the frame that ends the fade-in
    int floor;
};

class Fade_In_Length : public Title_Test, public ::testing::WithParamInterface<Fade_In_Case> {};

// The fade-in ends on the frame whose step takes the light below the floor, and that same frame
// goes on to draw the holding step.
TEST_P(Fade_In_Length, EndsOnTheFrameTheLightFallsBelowTheFloor) {
    const Fade_In_Case& c = GetParam();
    Start(c.bpp);
    for (int frame = 1; frame < c.frames; frame++) {
        ASSERT_EQ(1, Frame());
        ASSERT_EQ(FADE_TITLE_IN, Title_State) << frame;
    }
    EXPECT_EQ(256 - 2 * (c.frames - 1), Title_Fade_In_Light);
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(FADE_TITLE_DISPLAY, Title_State);
    EXPECT_EQ(256, Title_Fade_In_Light);
    EXPECT_EQ(c.floor, Title_Fade_Out_Light);
    EXPECT_EQ(0, Message_Count()) << Last_Message();
}

INSTANTIATE_TEST_SUITE_P(Depths, Fade_In_Length,
                         ::testing::Values(Fade_In_Case{32, 129, 0}, Fade_In_Case{24, 129, 0},
                                           Fade_In_Case{16, 125, 8}, Fade_In_Case{15, 125, 8},
                                           Fade_In_Case{8, 125, 8}));

// Frame 129 at 32 bits draws with light 0 twice (the last fade-in step and the holding step):
// the title shows at (nearly, through the colour round trip) full brightness.
TEST_F(Title_Test, At32BitsThe129thFrameShowsTheTitleAtFullLight) {
    Start(32);
    for (int frame = 1; frame < 129; frame++) ASSERT_EQ(1, Frame());
    ASSERT_EQ(1, Frame());
    ASSERT_EQ(FADE_TITLE_DISPLAY, Title_State);
    Pixel_Grid font = Read_Pixels(Font_Table[9].surface);
    Pixel_Grid dest = Read_Pixels(Hidden_Surface);
    const Glyph_Box& box = Font_Picture_Glyphs[36];
    int far = 0, ink = 0;
    for (int j = 0; j < 34; j++)
        for (int i = 0; i < box.width; i++) {
            uint32_t want = font.At(box.x + i, box.y + j), got = dest.At(i, j);
            if (!want) continue;
            ink++;
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs((int)((want >> shift) & 0xFF) - (int)((got >> shift) & 0xFF)) > 2) {
                    far++;
                    break;
                }
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(0, far);
}

TEST_F(Title_Test, FrameOverTwoSecondsWhileHoldingStartsTheFadeOutInThatFrame) {
    Start(32);
    Title_State = FADE_TITLE_DISPLAY;
    Frame_Time = 0.5;
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(FADE_TITLE_DISPLAY, Title_State);
    Frame_Time = 2.5;
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(FADE_TITLE_OUT, Title_State);
    // The fade-out step is drawn in the same frame; its light moves on the next one.
    EXPECT_EQ(0, Title_Fade_Out_Light);
    EXPECT_EQ(0.0, Title_Timer);
    EXPECT_GT(Shown(), 50);
    Frame_Time = 0.01;
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(2, Title_Fade_Out_Light);
}

TEST_F(Title_Test, WholeCycleRunsOnceAndThenDrawsNothing) {
    Start(24);
    Frame_Time = 1.0 / 128;  // exact in binary, so the 2 seconds are reached on a known frame
    int frames = 0;
    while (Title_State != TITLE_DONE && frames < 2000) {
        ASSERT_EQ(1, Frame());
        frames++;
    }
    // 129 frames in; the hold starts in the 129th and ends past 2 seconds, 257 frames later, in a
    // frame that also draws the first fade-out step; 129 more frames take the light above 256.
    EXPECT_EQ(129 + 257 + 129, frames);
    EXPECT_EQ(0, Title_Fade_Out_Light);
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(0, Shown());
    EXPECT_EQ(0, Message_Count()) << Last_Message();
    // A new title starts a new cycle.
    ASSERT_EQ(1, Setup_Title("A", 9));
    EXPECT_EQ(FADE_TITLE_IN, Title_State);
    ASSERT_EQ(1, Frame());
    EXPECT_GT(Shown(), 50);
}

TEST_F(Title_Test, DestroyKeepsTheStateButDrawsNothing) {
    Start(24);
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(1, Destroy_Title());
    EXPECT_EQ(nullptr, Title_Surface);
    EXPECT_EQ(254, Title_Fade_In_Light);
    ASSERT_EQ(1, Frame());
    EXPECT_EQ(0, Shown());
    EXPECT_EQ(254, Title_Fade_In_Light);
}

TEST_F(Title_Test, DisplayWithoutTextIsReported) {
    Start(32);
    EXPECT_EQ(0, Display_Title(Hidden_Surface, 0, 0, nullptr, 9, DISPLAY));
    EXPECT_EQ("Display_Title(): title must be a valid string", Last_Message());
}

TEST_F(Title_Test, FailedStepsReportTheirPhase) {
    Start(32);
    DDraw_Fail_Next(DD_OP_BLT, 1, 1, DDERR_INVALIDPARAMS);
    EXPECT_EQ(0, Display_Title(Hidden_Surface, 0, 0, "A", 9, DISPLAY));
    EXPECT_EQ("Display_Title(): Masked_Clip_Blit (title in) FAILED", Last_Message());
    Title_State = FADE_TITLE_OUT;
    DDraw_Fail_Next(DD_OP_BLT, 0, 1, DDERR_INVALIDPARAMS);
    EXPECT_EQ(0, Display_Title(Hidden_Surface, 0, 0, "A", 9, DISPLAY));
    EXPECT_EQ("Display_Title(); Draw_Text A in FADE TITLE OUT FAILED", Last_Message());
}
