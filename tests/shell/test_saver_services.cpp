// The mouse test that ends the saver, and the password answers of this platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "input/mouse.h"
#include "platform/dinput.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/saver_services.h"

namespace {

// Checks when mouse motion ends the saver, what the password check answers, and how the running
// flag is set and cleared. The fixture runs a fake mouse on a 1024 x 768 screen. A test queues
// motion with DInput_Fake_Motion, and Mouse_Has_Moved then reads it and compares the position with
// a stored reference. Argument 1 only records the reference; argument 0 asks the question.
struct Saver_Mouse_Fixture : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        DInput_Reset_Hooks();
        DInput_Use_Fake_Mouse(1);
        Saver_Mode = SAVER;
        Screen_Width = 1024;
        Screen_Height = 768;
        Mouse_Reference_X = Mouse_Reference_Y = 0;
        ASSERT_TRUE(Setup_Direct_Input());
        ASSERT_TRUE(Setup_Mouse());
        Mouse_X = Mouse_Y = 300;
        // Records 300, 300 as the reference; without this the first question would measure from 0,
        // 0 and answer yes.
        Mouse_Has_Moved(1);
    }
    void TearDown() override {
        Release_Mouse();
        Shutdown_Direct_Input();
        DInput_Reset_Hooks();
    }
};

}  // namespace

TEST_F(Saver_Mouse_Fixture, SlowMotionNeverEndsTheSaverOneJumpDoes) {
    // 32 counts double to 64 = 1024 / 16: not more than a sixteenth, so the run goes on.
    for (int frame = 0; frame < 200; frame++) {
        // Vertically 24 counts double to 48 = 768 / 16, again exactly at the limit.
        DInput_Fake_Motion(frame % 2 ? 32 : -32, frame % 3 ? 24 : -24);
        ASSERT_EQ(Mouse_Has_Moved(0), 0) << "frame " << frame;
    }
    // Together these steps go far past the limit of 64, yet pass, because each no moves the
    // reference along.
    for (int frame = 0; frame < 6; frame++) {
        DInput_Fake_Motion(32, 0);  // steadily right, 384 position units in all
        ASSERT_EQ(Mouse_Has_Moved(0), 0) << "frame " << frame;
    }
    // 33 counts double to 66, just over 64.
    DInput_Fake_Motion(33, 0);
    EXPECT_EQ(Mouse_Has_Moved(0), 1);
    DInput_Fake_Motion(0, 25);  // 50 > 768 / 16 = 48
    EXPECT_EQ(Mouse_Has_Moved(0), 1) << "the reference stays where it was after a yes";
}

TEST_F(Saver_Mouse_Fixture, RecordOnlyNeverAnswersYes) {
    DInput_Fake_Motion(-400, 300);
    EXPECT_EQ(Mouse_Has_Moved(1), 0);
    EXPECT_EQ(Mouse_Reference_X, Mouse_X);
    EXPECT_EQ(Mouse_Reference_Y, Mouse_Y);
    EXPECT_EQ(Mouse_Has_Moved(0), 0) << "the jump was recorded, not counted";
}

TEST_F(Saver_Mouse_Fixture, OtherModesDoNotReadTheMouse) {
    for (int mode : {CONFIGURE, PREVIEW, CHANGE_PASSWORD}) {
        Saver_Mode = mode;
        int reads = DInput_Read_Count();
        DInput_Fake_Motion(400, 400);
        EXPECT_EQ(Mouse_Has_Moved(0), 0) << mode;
        // An unchanged read count shows that the device was not even asked, not merely that its
        // motion was ignored.
        EXPECT_EQ(DInput_Read_Count(), reads) << mode;
        DInput_Use_Fake_Mouse(1);
    }
}

TEST_F(Saver_Mouse_Fixture, AFailedReadGoesOnWithTheOldPosition) {
    Sys_Record_Message_Boxes(1);
    // Doubled, this is 600 units and would end the saver if it were read. The read fails, so the
    // old position still equals the reference.
    DInput_Fake_Motion(300, 0);
    DInput_Fail_Next(DI_OP_GET_DEVICE_STATE, DIERR_INPUTLOST);
    EXPECT_EQ(Mouse_Has_Moved(0), 0);
    EXPECT_STREQ(Sys_Last_Box_Text(), " Mouse_Has_Moved(): Update_Mouse FAILED");
    Sys_Record_Message_Boxes(0);
}

TEST(Saver_Password, AnswersYesAndShowsTheCursor) {
    // The cursor is hidden first, so that finding it visible shows the password check did it.
    Win_Show_Cursor(0);
    EXPECT_NE(Verify_Saver_Password(), 0);
    EXPECT_EQ(Win_Cursor_Visible(), 1);
}

TEST(Saver_Running_Flag, SetAndClearedThroughTheSharedFlag) {
    // A flag of our own: other programs of the user may be running savers meanwhile.
    char folder[] = "/tmp/quillorne-flag-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("QUILLORNE_RUNTIME_DIR", folder, 1);
    int previous = -1;
    Set_Saver_Running(1);
    // The call hands back the previous value, so setting the flag to the value it should already
    // have reads it without changing it.
    Sys_Set_Screen_Saver_Running(1, &previous);
    EXPECT_EQ(previous, 1);
    Set_Saver_Running(0);
    Sys_Set_Screen_Saver_Running(0, &previous);
    EXPECT_EQ(previous, 0);
    unsetenv("QUILLORNE_RUNTIME_DIR");
    std::string command = std::string("rm -rf '") + folder + "'";
    EXPECT_EQ(0, system(command.c_str()));
}
