// The frame clock and the fps text.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "shell/frame_clock.h"

// Steps a fake clock by known amounts and checks the frame time, the milliseconds and the fps text
// that come out. A test resets the frame clock, installs the fake clock and starts the frame
// clock, in that order, then advances and measures once a frame.
TEST(FrameClock, FpsTextsAfterSixteenSteadyFrames) {
    struct Case {
        int milliseconds;
        const char* text;
    } cases[] = {{20, "fps  50"}, {125, "fps   8"}, {5, "fps 200"}};
    for (const Case& c : cases) {
        Reset_Frame_Clock();
        Sys_Use_Fake_Clock(1, 1000);
        Start_Frame_Clock();
        ASSERT_EQ(Perf_Counter_Available, 1);
        for (int frame = 1; frame <= 16; frame++) {
            Sys_Advance_Fake_Clock_Microseconds(c.milliseconds * 1000);
            Measure_Frame_Time();
            // The text changes only on the sixteenth frame; steady 20 ms frames then give 1 /
            // 0.020 = 50, padded to three places.
            if (frame < 16) {
                EXPECT_STREQ(Fps_Text, "fps   0");
            }
        }
        EXPECT_DOUBLE_EQ(Frame_Time, c.milliseconds / 1000.0);
        EXPECT_EQ(Frame_Milliseconds, c.milliseconds);
        EXPECT_STREQ(Fps_Text, c.text);
    }
    Sys_Use_Fake_Clock(0, 0);
}

TEST(FrameClock, FallsBackToTheMillisecondTimer) {
    Reset_Frame_Clock();
    // This is 296 below 2^32, so 500 ms later the count reads 204, and the difference must still
    // be 500.
    Sys_Use_Fake_Clock(1, 4294967000u);  // the tick count wraps during the frame
    Sys_Disable_Performance_Counter(1);
    Start_Frame_Clock();
    EXPECT_EQ(Perf_Counter_Available, 0);
    Sys_Advance_Fake_Clock_Microseconds(500000);
    Measure_Frame_Time();
    EXPECT_EQ(Frame_Milliseconds, 500);
    EXPECT_DOUBLE_EQ(Frame_Time, 0.5);
    Sys_Disable_Performance_Counter(0);
    Sys_Use_Fake_Clock(0, 0);
}

TEST(FrameClock, NoFpsWorkWhileHidden) {
    Reset_Frame_Clock();
    Show_Fps = 0;
    Sys_Use_Fake_Clock(1, 0);
    Start_Frame_Clock();
    // Twenty frames go past the sixteenth, where a shown text would change.
    for (int i = 0; i < 20; i++) {
        Sys_Advance_Fake_Clock_Microseconds(10000);
        Measure_Frame_Time();
    }
    EXPECT_STREQ(Fps_Text, "");
    Sys_Use_Fake_Clock(0, 0);
}
