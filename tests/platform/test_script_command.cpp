// Scripted menu commands: the main loop's idle turns post "command:ID" to the main window as
// WM_COMMAND, "wait:MS" holds what follows, and dialogs and boxes leave both alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

struct Received {
    Win_Window window;
    unsigned message;
    uint64_t wparam;
};

std::vector<Received> Procedure_Saw;

int64_t Recording_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t) {
    Procedure_Saw.push_back({window, message, wparam});
    return 0;
}

// What a dialog procedure found when it asked the queue from inside the dialog.
int Peeks_Inside_Dialog = 0;
std::vector<unsigned> Messages_Inside_Dialog;

int Peeking_Dialog_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    if (message == WM_INITDIALOG) {
        Win_Message m;
        while (Win_Peek_Message(&m)) Messages_Inside_Dialog.push_back(m.message);
        Peeks_Inside_Dialog++;
        return 1;
    }
    if (message == WM_COMMAND && (DLG_LOWORD(wparam) == IDOK || DLG_LOWORD(wparam) == IDCANCEL)) {
        End_Dialog(dialog, DLG_LOWORD(wparam));
        return 1;
    }
    return 0;
}

const Dialog_Control Box_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 60, 40, 30, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 10, 40, 30, 14},
};
const Dialog_Template Box_Template = {"SCRIPTBOX", "Script", 100, 60, 0, Box_Controls, 2};

std::string Next_Action() {
    char next[128];
    if (!Script_Peek_Action(next, sizeof next)) return "";
    return next;
}

struct Script_Commands : ::testing::Test {
    Win_Window window = nullptr;
    void SetUp() override {
        Procedure_Saw.clear();
        Peeks_Inside_Dialog = 0;
        Messages_Inside_Dialog.clear();
        Script_Set(nullptr);
        ASSERT_EQ(1, Win_Register_Class("Quillorne", Recording_Procedure, 0));
        window = Win_Create_Window(WIN_KIND_OVERLAPPED, " Quillorne", 0, 0, 64, 64, 0, 0);
        ASSERT_NE(window, nullptr);
        Win_Flush_Messages();
    }
    void TearDown() override {
        Script_Set(nullptr);
        Sys_Use_Fake_Clock(0, 0);
        Win_Flush_Messages();
        if (window) Win_Destroy_Window(window);
    }
    // Runs the main loop's turns: a message is dispatched, an empty queue is an idle turn (where
    // the program draws a frame). Returns the commands the window procedure received.
    std::vector<uint64_t> Run_Until_Idle(int idle_turns = 3) {
        std::vector<uint64_t> commands;
        Win_Message m;
        for (int turn = 0; turn < 100 && idle_turns > 0; turn++) {
            if (!Win_Peek_Message(&m)) {
                idle_turns--;
                continue;
            }
            size_t before = Procedure_Saw.size();
            Win_Dispatch_Message(&m);
            for (size_t i = before; i < Procedure_Saw.size(); i++) {
                if (Procedure_Saw[i].message != WM_COMMAND) continue;
                EXPECT_EQ(Procedure_Saw[i].window, window) << "commands go to the main window";
                commands.push_back(Procedure_Saw[i].wparam);
            }
        }
        return commands;
    }
};

TEST_F(Script_Commands, IdleTurnsPostCommandsToTheMainWindow) {
    struct Case {
        const char* script;
        std::vector<uint64_t> commands;
        const char* left;  // the action still queued afterwards
    } cases[] = {
        {"command:40015", {40015}, ""},
        {"command:40026;command:40015", {40026, 40015}, ""},
        {" command:1 ; command:65535 ", {1, 65535}, ""},
        // Malformed ones are skipped, the good one after them still arrives.
        {"command:abc;command:0;command:70000;command:-1;command:;command:12x;command:40014", {40014}, ""},
        // An action for a dialog or a box stops the loop's commands until its owner takes it.
        {"ok;command:40015", {}, "ok"},
        {"command:40026;file:x.dat;command:40015", {40026}, "file:x.dat"},
        {"accept", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Script_Set(c.script);
        EXPECT_EQ(Run_Until_Idle(), c.commands);
        EXPECT_EQ(Next_Action(), c.left);
    }
}

TEST_F(Script_Commands, MessagesAlreadyQueuedComeFirst) {
    Script_Set("command:40015");
    Win_Post_Message(window, WM_KEYDOWN, 'K', 0);
    Win_Post_Message(window, WM_SIZE, SIZE_RESTORED, 0);
    Win_Message m;
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.message, WM_SIZE);
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(m.wparam, 40015u);
    EXPECT_EQ(m.window, window);
    EXPECT_FALSE(Win_Peek_Message(&m));
}

TEST_F(Script_Commands, WaitHoldsTheNextActionsForItsTimeAndOneMoreTurn) {
    Sys_Use_Fake_Clock(1, 1000);
    Script_Set("command:40026;wait:500;command:40015;wait:0;command:40014");
    Win_Message m;
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.wparam, 40026u);
    // Time before the wait comes first does not count: it starts at the next idle turn.
    Sys_Advance_Fake_Clock_Microseconds(2000000);
    EXPECT_FALSE(Win_Peek_Message(&m));
    Sys_Advance_Fake_Clock_Microseconds(499000);
    EXPECT_FALSE(Win_Peek_Message(&m));
    EXPECT_FALSE(Win_Peek_Message(&m));
    EXPECT_EQ(Next_Action(), "wait:500");
    Sys_Advance_Fake_Clock_Microseconds(1000);
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(m.wparam, 40015u);
    // wait:0 still lets one idle turn (a frame) pass.
    EXPECT_FALSE(Win_Peek_Message(&m));
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.wparam, 40014u);
    EXPECT_FALSE(Win_Peek_Message(&m));
    EXPECT_EQ(Next_Action(), "");
}

TEST_F(Script_Commands, MalformedWaitIsSkipped) {
    Sys_Use_Fake_Clock(1, 1000);
    Script_Set("wait:soon;wait:-5;wait:99999999;command:40015");
    Win_Message m;
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.wparam, 40015u);
}

TEST_F(Script_Commands, AWaitingLoopWakesForTheCommand) {
    // The loop of an inactive window blocks in Win_Wait_Message: the wait must still end and
    // the command arrive.
    Script_Set("wait:30;command:40015");
    ASSERT_EQ(Win_Wait_Message(), 1);
    Win_Message m;
    ASSERT_TRUE(Win_Peek_Message(&m));
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(m.wparam, 40015u);
}

TEST_F(Script_Commands, DialogsAndBoxesLeaveThemForTheLoop) {
    struct Case {
        const char* script;
        int dialog_result;
    } cases[] = {
        {"command:40015", IDCANCEL},         // no display, nobody answers: cancelled
        {"accept;command:40015", IDOK},      // the default button, the command stays
        {"wait:0;command:40015", IDCANCEL},  // a wait is the loop's too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Script_Set(c.script);
        Peeks_Inside_Dialog = 0;
        Messages_Inside_Dialog.clear();
        std::string head = Next_Action();
        EXPECT_EQ(Dialog_Box(window, &Box_Template, Peeking_Dialog_Procedure), c.dialog_result);
        EXPECT_EQ(Peeks_Inside_Dialog, 1);
        EXPECT_TRUE(Messages_Inside_Dialog.empty()) << "a queue read inside a dialog took a scripted action";
        EXPECT_EQ(Next_Action(), head);
        EXPECT_EQ(Sys_Message_Box(window, "text", "caption", MB_OK), IDOK);
        EXPECT_EQ(Sys_Message_Box(window, "text", "caption", MB_YESNO), IDYES);
        EXPECT_EQ(Script_Answer_Box("text", "caption", MB_OKCANCEL), c.dialog_result == IDOK ? IDOK : 0);
        EXPECT_EQ(Next_Action(), head);
        // Back in the main loop the command arrives.
        EXPECT_EQ(Run_Until_Idle(), std::vector<uint64_t>{40015});
    }
}

}  // namespace
