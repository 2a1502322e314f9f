#include <gtest/gtest.h>

#include "kaleidoscope/kaleidoscope.h"
#include "settings/random_presets.h"
#include "titles_fixture.h"

static const uint32_t Picture = 0x2080C0;

struct Transition_Test : Titles_Fixture {
    int saved_speed = 0, saved_kw = 0, saved_kh = 0;
    void SetUp() override {
        Titles_Fixture::SetUp();
        saved_speed = Transition_Speed;
        saved_kw = Kaleidoscope_Width;
        saved_kh = Kaleidoscope_Height;
    }
    void TearDown() override {
        Transition_Speed = saved_speed;
        Kaleidoscope_Width = saved_kw;
        Kaleidoscope_Height = saved_kh;
        Titles_Fixture::TearDown();
    }
    // One frame: the layers leave a picture on Hidden_Surface, then the transition runs.
    int Frame(double frame_time = 0.02) {
        Frame_Time = frame_time;
        Fill(Hidden_Surface, Picture);
        return Display_Transition(384.0);
    }
};

TEST_F(Transition_Test, InvalidModeIsReportedAndStopsTheTransition) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    EXPECT_EQ(0, Set_Transition_Mode(5));
    EXPECT_EQ("Set_Transition_Mode(): INVALID mode 5", Last_Message());
    EXPECT_EQ(NO_TRANSITION, Transition_Mode);
}

TEST_F(Transition_Test, NothingHappensWithoutATransition) {
    Open(320, 240, 32);
    EXPECT_EQ(1, Frame());
    EXPECT_EQ(nullptr, Scratch_Pad);
    EXPECT_EQ(0, Count_Not(Read_Pixels(Hidden_Surface), 0, 0, 320, 240, Picture));
}

// With ignore_fps the step is Transition_Speed pixels a frame, the width moving by 4/3 of it,
// until both sides are below 16; from then on the last pixels close by 2 (and 2.67) a frame.
TEST_F(Transition_Test, IgnoringTheFrameRateClosesByTheSpeedThenSlowly) {
    Open(1024, 768, 32);
    Plasma_Settings.ignore_fps = 1;
    Transition_Speed = 10;
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    EXPECT_EQ(1024.0, Transition_Width);
    EXPECT_EQ(768.0, Transition_Height);
    ASSERT_EQ(1, Frame(1.0));
    EXPECT_NEAR(1024.0 - 40.0 / 3.0, Transition_Width, 1e-9);
    EXPECT_NEAR(758.0, Transition_Height, 1e-9);
    for (int frame = 2; frame <= 75; frame++) ASSERT_EQ(1, Frame(1.0));
    EXPECT_NEAR(24.0, Transition_Width, 1e-9);
    EXPECT_NEAR(18.0, Transition_Height, 1e-9);
    // Only the height is below 16 here, so the full step is taken once more.
    ASSERT_EQ(1, Frame(1.0));
    EXPECT_NEAR(32.0 / 3.0, Transition_Width, 1e-9);
    EXPECT_NEAR(8.0, Transition_Height, 1e-9);
    ASSERT_EQ(1, Frame(1.0));
    EXPECT_NEAR(8.0, Transition_Width, 1e-9);
    EXPECT_NEAR(6.0, Transition_Height, 1e-9);
    ASSERT_EQ(1, Frame(1.0));
    ASSERT_EQ(1, Frame(1.0));
    EXPECT_EQ(CLOSING_TRANSITION, Transition_Mode);
    EXPECT_NE(nullptr, Scratch_Pad);
    ASSERT_EQ(1, Frame(1.0));
    EXPECT_EQ(NO_TRANSITION, Transition_Mode);
    EXPECT_EQ(1, Transition_Reopen);
    EXPECT_EQ(1.0, Transition_Width);
    EXPECT_EQ(1.0, Transition_Height);
    EXPECT_EQ(nullptr, Scratch_Pad);
    // The data folder holds no preset, so the journey's load in the middle reports why.
    EXPECT_EQ(3, Message_Count());
    EXPECT_EQ("Display_A_Random_Setting(): Load_Random_Setting FAILED", Last_Message());
}

// 1024 x 768 at 50 frames a second: 7.68 pixels a frame, so the closing takes 100 frames.
TEST_F(Transition_Test, ClosingFollowsTheFrameTime) {
    Open(1024, 768, 32);
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    int frames = 0;
    while (Transition_Mode == CLOSING_TRANSITION && frames < 1000) {
        ASSERT_EQ(1, Frame(0.02));
        frames++;
        if (frames == 99) {
            EXPECT_NEAR(10.24, Transition_Width, 1e-6);
            EXPECT_NEAR(7.68, Transition_Height, 1e-6);
        }
    }
    EXPECT_EQ(100, frames);
    EXPECT_EQ(1, Transition_Reopen);
}

TEST_F(Transition_Test, ClosingLeavesTheCentredWindowOnBlack) {
    Open(640, 480, 32);
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    // s = 0.5 x 384 = 192, the width moving by 256: a window of 384 x 288 at (128, 96).
    ASSERT_EQ(1, Frame(0.5));
    EXPECT_EQ(384.0, Transition_Width);
    EXPECT_EQ(288.0, Transition_Height);
    Pixel_Grid hidden = Read_Pixels(Hidden_Surface);
    EXPECT_EQ(0, Count_Not(hidden, 128, 96, 512, 384, Picture));
    EXPECT_EQ(0, Count_Not(hidden, 0, 0, 640, 96, 0));
    EXPECT_EQ(0, Count_Not(hidden, 0, 384, 640, 480, 0));
    EXPECT_EQ(0, Count_Not(hidden, 0, 96, 128, 384, 0));
    EXPECT_EQ(0, Count_Not(hidden, 512, 96, 640, 384, 0));
}

TEST_F(Transition_Test, ClosingDuringAnOpeningGoesOnFromItsSize) {
    Open(640, 480, 32);
    ASSERT_EQ(1, Set_Transition_Mode(OPENING_TRANSITION));
    for (int i = 0; i < 3; i++) ASSERT_EQ(1, Frame(0.1));
    EXPECT_NEAR(1.0 + 3 * 51.2, Transition_Width, 1e-9);
    EXPECT_NEAR(1.0 + 3 * 38.4, Transition_Height, 1e-9);
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    EXPECT_EQ(CLOSING_TRANSITION, Transition_Mode);
    EXPECT_NEAR(1.0 + 3 * 51.2, Transition_Width, 1e-9);
    ASSERT_EQ(1, Frame(0.1));
    EXPECT_NEAR(1.0 + 2 * 51.2, Transition_Width, 1e-9);
    EXPECT_NEAR(1.0 + 2 * 38.4, Transition_Height, 1e-9);
    // And back again: the opening continues from the closing's size too.
    ASSERT_EQ(1, Set_Transition_Mode(OPENING_TRANSITION));
    EXPECT_NEAR(1.0 + 2 * 38.4, Transition_Height, 1e-9);
}

struct Black_Frame_Case {
    int kaleidoscope_on, stretch;
    bool visible_cleared;
};

class Black_Frame : public Transition_Test, public ::testing::WithParamInterface<Black_Frame_Case> {};

TEST_P(Black_Frame, FrameAfterTheClosingIsBlackAndTheOpeningStarts) {
    const Black_Frame_Case& c = GetParam();
    Open(320, 240, 32);
    Plasma_Settings.kaleidoscope_on = c.kaleidoscope_on;
    Plasma_Settings.stretch = c.stretch;
    Kaleidoscope_Width = Kaleidoscope_Height = 80;
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    int frames = 0;
    while (!Transition_Reopen && frames < 1000) {
        ASSERT_EQ(1, Frame(0.1));
        frames++;
    }
    ASSERT_EQ(1, Transition_Reopen);
    Fill(Visible_Surface, Picture);
    ASSERT_EQ(1, Frame(0.1));
    EXPECT_EQ(OPENING_TRANSITION, Transition_Mode);
    EXPECT_EQ(0, Transition_Reopen);
    EXPECT_EQ(1.0, Transition_Width);
    EXPECT_EQ(0, Count_Not(Read_Pixels(Hidden_Surface), 0, 0, 320, 240, 0));
    EXPECT_EQ(0, Count_Not(Read_Pixels(Visible_Surface), 0, 0, 320, 240, c.visible_cleared ? 0 : Picture));
    // The next frame opens.
    ASSERT_EQ(1, Frame(0.1));
    EXPECT_GT(Transition_Height, 1.0);
    // The data folder holds no preset, so the journey's load in the middle reports why.
    EXPECT_EQ(3, Message_Count());
    EXPECT_EQ("Display_A_Random_Setting(): Load_Random_Setting FAILED", Last_Message());
}

INSTANTIATE_TEST_SUITE_P(Layers, Black_Frame,
                         ::testing::Values(Black_Frame_Case{0, 0, false}, Black_Frame_Case{1, 0, true},
                                           Black_Frame_Case{1, 1, false}));

// With the kaleidoscope on, the full size is its square of 2 x Kaleidoscope_Width; the window
// is centred in it and the rest of the screen is left as it was.
TEST_F(Transition_Test, KaleidoscopeSquareIsOpenedCentredInTheSquare) {
    Open(640, 480, 32);
    Plasma_Settings.kaleidoscope_on = 1;
    Kaleidoscope_Width = Kaleidoscope_Height = 200;
    ASSERT_EQ(1, Set_Transition_Mode(OPENING_TRANSITION));
    // s = 0.25 x 384 = 96 both ways (a square): 97 x 97 at (151, 151).
    ASSERT_EQ(1, Frame(0.25));
    EXPECT_EQ(97.0, Transition_Width);
    EXPECT_EQ(97.0, Transition_Height);
    Pixel_Grid hidden = Read_Pixels(Hidden_Surface);
    EXPECT_EQ(0, Count_Not(hidden, 151, 151, 248, 248, Picture));
    EXPECT_EQ(0, Count_Not(hidden, 0, 0, 400, 151, 0));
    EXPECT_EQ(0, Count_Not(hidden, 0, 248, 400, 400, 0));
    EXPECT_EQ(0, Count_Not(hidden, 0, 151, 151, 248, 0));
    EXPECT_EQ(0, Count_Not(hidden, 248, 151, 400, 248, 0));
    EXPECT_EQ(0, Count_Not(hidden, 400, 0, 640, 480, Picture));
    EXPECT_EQ(0, Count_Not(hidden, 0, 400, 400, 480, Picture));
    // Opened beyond the square: the whole square shows and the transition ends.
    for (int i = 0; i < 3; i++) ASSERT_EQ(1, Frame(0.25));
    EXPECT_EQ(OPENING_TRANSITION, Transition_Mode);
    EXPECT_EQ(385.0, Transition_Width);
    ASSERT_EQ(1, Frame(0.25));
    EXPECT_EQ(NO_TRANSITION, Transition_Mode);
    EXPECT_EQ(400.0, Transition_Width);
    EXPECT_EQ(400.0, Transition_Height);
    EXPECT_EQ(nullptr, Scratch_Pad);
    EXPECT_EQ(0, Count_Not(Read_Pixels(Hidden_Surface), 0, 0, 640, 480, Picture));
}

TEST_F(Transition_Test, KaleidoscopeSquareIsClosedCentredInTheSquare) {
    Open(640, 480, 32);
    Plasma_Settings.kaleidoscope_on = 1;
    Kaleidoscope_Width = Kaleidoscope_Height = 200;
    Transition_Mode = OPENING_TRANSITION;
    Transition_Width = Transition_Height = 300.0;
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    // 300 - 96 = 204: a window of 204 x 204 at (98, 98).
    ASSERT_EQ(1, Frame(0.25));
    Pixel_Grid hidden = Read_Pixels(Hidden_Surface);
    EXPECT_EQ(0, Count_Not(hidden, 98, 98, 302, 302, Picture));
    EXPECT_EQ(0, Count_Not(hidden, 0, 0, 400, 98, 0));
    EXPECT_EQ(0, Count_Not(hidden, 302, 98, 400, 302, 0));
}

TEST_F(Transition_Test, OpeningEndsAtTheClientSizeAndReleasesTheScratchPad) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Set_Transition_Mode(OPENING_TRANSITION));
    ASSERT_EQ(1, Frame(0.5));
    EXPECT_EQ(OPENING_TRANSITION, Transition_Mode);
    EXPECT_NE(nullptr, Scratch_Pad);
    ASSERT_EQ(1, Frame(0.5));
    EXPECT_EQ(NO_TRANSITION, Transition_Mode);
    EXPECT_EQ(320.0, Transition_Width);
    EXPECT_EQ(240.0, Transition_Height);
    EXPECT_EQ(nullptr, Scratch_Pad);
    EXPECT_EQ(0, Count_Not(Read_Pixels(Hidden_Surface), 0, 0, 320, 240, Picture));
}

// A window made smaller during a closing leaves the transition larger than the picture.
TEST_F(Transition_Test, ClientAreaShrunkDuringAClosingIsHandled) {
    Open(640, 480, 32);
    ASSERT_EQ(1, Set_Transition_Mode(CLOSING_TRANSITION));
    Client_Width = 320;
    Client_Height = 240;
    ASSERT_EQ(1, Frame(0.01)) << Last_Message();
    Pixel_Grid hidden = Read_Pixels(Hidden_Surface);
    EXPECT_EQ(0, Count_Not(hidden, 0, 0, 320, 240, Picture));
}

TEST_F(Transition_Test, MissingScratchPadIsReported) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Set_Transition_Mode(OPENING_TRANSITION));
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, DDERR_OUTOFMEMORY);
    EXPECT_EQ(0, Frame(0.1));
    EXPECT_EQ("Display_Transition(): Setup_Scratch_Pad() FAILED", Last_Message());
}
