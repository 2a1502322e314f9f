// Clock, random generator and the shared screen-saver-running flag.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/system.h"
#include "tests/support/temp_windows_dir.h"

TEST(Clock, FakeClockDrivesCounterAndTicks) {
    Sys_Use_Fake_Clock(1, 5000);
    int64_t frequency = 0, a = 0, b = 0;
    ASSERT_TRUE(Sys_Query_Performance_Frequency(&frequency));
    EXPECT_EQ(frequency, 1000000);
    Sys_Query_Performance_Counter(&a);
    EXPECT_EQ(Sys_Get_Tick_Count(), 5000u);
    Sys_Advance_Fake_Clock_Microseconds(20000);
    Sys_Query_Performance_Counter(&b);
    EXPECT_EQ(b - a, 20000);
    EXPECT_EQ(Sys_Get_Tick_Count(), 5020u);
    Sys_Use_Fake_Clock(0, 0);
}

TEST(Random, FollowsTheCLibraryRule) {
    Sys_Srand(1);
    // state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF
    EXPECT_EQ(Sys_Rand(), 41);
    EXPECT_EQ(Sys_Rand(), 18467);
    EXPECT_EQ(Sys_Rand(), 6334);
}

TEST(SaverFlag, IsSharedBetweenProcessesAndClearsWhenTheHolderEnds) {
    Temp_Windows_Dir dir;
    int previous = -1;
    ASSERT_TRUE(Sys_Set_Screen_Saver_Running(0, &previous));
    EXPECT_EQ(previous, 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t child = fork();
    if (child == 0) {
        Sys_Set_Screen_Saver_Running(1, nullptr);
        char c = 1;
        if (write(pipe_fds[1], &c, 1) != 1) _exit(1);
        sleep(2);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(pipe_fds[0], &c, 1), 1);
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 1) << "another process holds the flag";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 0) << "the flag goes with its holder";
    ASSERT_TRUE(Sys_Set_Screen_Saver_Running(1, &previous));
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 1);
}
