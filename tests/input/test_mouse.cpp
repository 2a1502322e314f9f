// The saver's own mouse position: doubled relative motion, kept inside the screen.
#include <gtest/gtest.h>

#include "input/mouse.h"
#include "platform/dinput.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/saver_services.h"

namespace {

// Each test begins from reset globals and input hooks with the fake mouse switched on, but with no
// interface or device yet. Set_Up_Mouse is a separate step because some tests queue motion or arm
// a failure before it.
struct Mouse_Fixture : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        DInput_Reset_Hooks();
        DInput_Use_Fake_Mouse(1);
        Screen_Width = 1024;
        Screen_Height = 768;
        Sys_Record_Message_Boxes(1);
    }
    // The device goes before the interface, the reverse of the set-up order. Tests that fail the
    // set-up on purpose call the same two routines, so both have to accept objects that were not
    // made.
    void TearDown() override {
        Release_Mouse();
        Shutdown_Direct_Input();
        DInput_Reset_Hooks();
        Sys_Record_Message_Boxes(0);
    }
    void Set_Up_Mouse() {
        ASSERT_TRUE(Setup_Direct_Input());
        ASSERT_TRUE(Setup_Mouse());
    }
};

}  // namespace

TEST_F(Mouse_Fixture, MotionIsDoubledAndClamped) {
    Set_Up_Mouse();
    struct Case {
        int start_x, start_y, dx, dy, x, y;
    } cases[] = {
        {100, 100, 5, 0, 110, 100},  {5, 100, -10, 0, 0, 100},    {1000, 700, 50, 50, 1023, 767},
        {10, 10, -1000, -1000, 0, 0}, {512, 384, -3, 7, 506, 398},
    };
    // Traced: 5 with a motion of -10 gives 5 - 20 = -15, raised to 0; 1000 and 700 with 50 each
    // give 1100 and 800, lowered to 1023 and 767.
    for (const Case& c : cases) {
        Mouse_X = c.start_x;
        Mouse_Y = c.start_y;
        DInput_Fake_Motion(c.dx, c.dy);
        ASSERT_EQ(Update_Mouse(), 1);
        EXPECT_EQ(Mouse_X, c.x) << c.dx;
        EXPECT_EQ(Mouse_Y, c.y) << c.dy;
    }
}

TEST_F(Mouse_Fixture, FromTheStartAJumpTowardAnyCornerEndsTheSaver) {
    // 40 counts move the position by 80, more than a sixteenth of 1024 x 768 (64 and 48); from
    // a start in a corner the jump toward that corner would be clamped away.
    Saver_Mode = SAVER;
    Set_Up_Mouse();
    const int jumps[][2] = {{40, 40}, {-40, -40}, {40, -40}, {-40, 40}};
    for (const auto& jump : jumps) {
        Centre_Mouse();
        EXPECT_EQ(Mouse_X, 512);
        EXPECT_EQ(Mouse_Y, 384);
        // This call belongs between the centring and the motion: it has to answer 0 here, so that
        // the 1 expected below can only come from the jump. For {40, -40} that jump ends at 592,
        // 304, clear of every edge.
        ASSERT_EQ(Mouse_Has_Moved(1), 0);
        DInput_Fake_Motion(jump[0], jump[1]);
        ASSERT_EQ(Update_Mouse(), 1);
        EXPECT_EQ(Mouse_Has_Moved(0), 1) << jump[0] << "," << jump[1];
    }
}

// Had the early motion counted, Mouse_X would read 100 + 80 = 180. The update still returns 1, as
// no motion is not a failure.
TEST_F(Mouse_Fixture, MotionBeforeAcquiringIsNotReported) {
    DInput_Fake_Motion(40, 40);
    Set_Up_Mouse();
    Mouse_X = Mouse_Y = 100;
    ASSERT_EQ(Update_Mouse(), 1);
    EXPECT_EQ(Mouse_X, 100);
}

TEST_F(Mouse_Fixture, SetUpFailuresAreReported) {
    struct Case {
        int operation;
        const char* text;
    } cases[] = {
        {DI_OP_CREATE, "Setup_Direct_Input():\n\nDirectInputCreate FAILED"},
        {DI_OP_CREATE_DEVICE, "Setup_Mouse():\n\nCreateDevice FAILED\nIs there a mouse plugged in?"},
        {DI_OP_SET_DATA_FORMAT, "Setup_Mouse():\n\nSetDataFormat FAILED"},
        {DI_OP_SET_COOPERATIVE_LEVEL, "Setup_Mouse():\n\nSetCooperativeLevel FAILED\n(NON_EXCLUSIVE BACKGROUND)"},
        {DI_OP_ACQUIRE, "Setup_Mouse():\n\nUnable to Acquire Mouse"},
    };
    for (const Case& c : cases) {
        // Only the named operation fails, and && stops at the first routine that reports it, so
        // the last box is the one that belongs to that step.
        DInput_Fail_Next(c.operation, DIERR_DEVICENOTREG);
        int ok = Setup_Direct_Input() && Setup_Mouse();
        EXPECT_EQ(ok, 0) << c.operation;
        EXPECT_STREQ(Sys_Last_Box_Text(), c.text);
        Release_Mouse();
        Shutdown_Direct_Input();
    }
    EXPECT_EQ(DInput_Live_Objects(), 0) << "the shutdown routines release what a failed set-up made";
}

// The order matters: the first read has no interface, the second an interface without a device,
// and the table needs both.
TEST_F(Mouse_Fixture, ReadFailuresKeepThePosition) {
    EXPECT_EQ(Read_Mouse(), 0) << "no interface: nothing to read";
    ASSERT_TRUE(Setup_Direct_Input());
    EXPECT_EQ(Read_Mouse(), 1) << "no device: nothing to read, and that is fine";
    ASSERT_TRUE(Setup_Mouse());
    struct Case {
        DI_Result code;
        int result;
        const char* text;
    } cases[] = {
        {DIERR_INPUTLOST, 0, "Read_Mouse():\n\nDIERR_INPUTLOST:\n\n Mouse has been lost"},
        {DIERR_NOTINITIALIZED, 0, "Read_Mouse():\n\nDIERR_NOTINITIALIZED\n\nHave you setup the mouse?"},
        {DIERR_NOTACQUIRED, 1, nullptr},
    };
    for (const Case& c : cases) {
        Mouse_X = Mouse_Y = 300;
        // Switching recording on again restarts the box count, so each case counts only its own
        // boxes: two for a reported failure, one from the read and one from the update.
        Sys_Record_Message_Boxes(1);
        DInput_Fake_Motion(20, 20);
        DInput_Fail_Next(DI_OP_GET_DEVICE_STATE, c.code);
        EXPECT_EQ(Update_Mouse(), c.result);
        EXPECT_EQ(Mouse_X, 300) << "a failed read moves nothing";
        if (c.text) {
            EXPECT_STREQ(Sys_Last_Box_Text(), "Update_Mouse():Unable to Read Mouse");
            EXPECT_EQ(Sys_Recorded_Box_Count(), 2) << c.text;
        } else {
            EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
        }
    }
}
