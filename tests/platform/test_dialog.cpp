// The dialog runner and the scripted user: which messages a procedure receives for each action,
// the controls' state, the default answer and the cancel without a display.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/script.h"

namespace {

// One call as the procedure received it. All three fields are compared with the expected ones, so
// a right message with a wrong position or control id still fails.
struct Seen {
    unsigned message;
    uint64_t wparam;
    int64_t lparam;
};

// Test_Procedure is a plain function with no place for test data, so it shares these globals with
// the tests. They are valid for one run at a time: clear Messages before opening another dialog
// whose messages are to be counted.
std::vector<Seen> Messages;
int Ends_On = IDOK;        // the command that ends the test dialog (besides IDCANCEL)
int Cancel_Ends = 1;       // whether IDCANCEL ends it
// The value -1 matches no control of the templates, so no nested dialog opens unless a test sets
// this.
int Nested_On = -1;        // a command that opens a second dialog on top
int Nested_Result = 0;

// The tests rely on these ids and kinds: 102 toggles itself and 103 does not, 104 holds the list,
// 100 the scroll range, and IDOK is the default button that "enter" and "accept" press.
const Dialog_Control Test_Controls[] = {
    {DLG_SCROLLBAR, 100, nullptr, 10, 10, 100, 10},
    {DLG_CTEXT, 101, "0", 10, 0, 100, 8},
    {DLG_AUTOCHECKBOX, 102, "auto", 10, 30, 60, 10},
    {DLG_CHECKBOX, 103, nullptr, 80, 30, 8, 8},
    {DLG_LISTBOX, 104, nullptr, 10, 45, 60, 30},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 120, 80, 30, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 10, 80, 30, 14},
    {DLG_PUSHBUTTON, 5, "&Five", 60, 80, 30, 14},
};
// The last number is the count of entries in Test_Controls and has to change together with that
// table.
const Dialog_Template Test_Template = {"TESTBOX", "Test", 160, 100, 0, Test_Controls, 8};

// A box with a picture and no buttons, so "accept" finds nothing to press and has to click
// instead. It also serves as the nested dialog.
const Dialog_Control Bare_Controls[] = {{DLG_PICTURE, 7, nullptr, 0, 0, 40, 40}};
const Dialog_Template Bare_Template = {"BAREBOX", nullptr, 40, 40, DLG_STYLE_NO_CAPTION, Bare_Controls, 1};

int Nested_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    if (message == WM_COMMAND && (DLG_LOWORD(wparam) == IDOK || DLG_LOWORD(wparam) == IDCANCEL)) {
        // Adding 40 makes the inner result differ from the button id itself, so it cannot be
        // confused with the outer dialog's own result.
        End_Dialog(dialog, 40 + DLG_LOWORD(wparam));
        return 1;
    }
    return 0;
}

int Test_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    // Recording comes before any handling, so the command that ends the dialog or opens a nested
    // one is in the list too. Nested_Procedure records nothing, which keeps the inner dialog's
    // messages out.
    Messages.push_back({message, wparam, lparam});
    if (message == WM_INITDIALOG) {
        // The range 5..50 is what the drag cases are clamped to: 900 becomes 50 and 1 becomes 5,
        // while 42 passes unchanged.
        Dlg_Set_Scroll_Range(dialog, 100, 5, 50);
        Dlg_Set_Scroll_Pos(dialog, 100, 20);
        Dlg_List_Add_String(dialog, 104, "zero");
        Dlg_List_Add_String(dialog, 104, "one");
        Dlg_List_Add_String(dialog, 104, "two");
        return 1;
    }
    // The bar moves only when the procedure moves it, here for a drag, whose new position is in
    // the high word. The other scroll codes are recorded but leave the position alone.
    if (message == WM_HSCROLL && DLG_LOWORD(wparam) == SB_THUMBTRACK) Dlg_Set_Scroll_Pos(dialog, 100, DLG_HIWORD(wparam));
    if (message == WM_COMMAND) {
        int id = DLG_LOWORD(wparam);
        // This call returns only when the inner dialog has ended. The outer dialog is still inside
        // its command until then, so the next script actions go to the inner one.
        if (id == Nested_On) Nested_Result = Dialog_Box(nullptr, &Bare_Template, Nested_Procedure);
        if (id == Ends_On || (id == IDCANCEL && Cancel_Ends)) {
            End_Dialog(dialog, id);
            return 1;
        }
    }
    return 0;
}

struct Dialog_Runner : ::testing::Test {
    void SetUp() override {
        Messages.clear();
        Ends_On = IDOK;
        Cancel_Ends = 1;
        Nested_On = -1;
        Nested_Result = 0;
        // Records outlive the dialogs they describe, so without this the counts and indexes
        // checked below would include earlier tests.
        Dialog_Records_Clear();
    }
    // Dropping the script keeps unused actions, such as the file action one test leaves behind,
    // from reaching the next test.
    void TearDown() override { Script_Set(nullptr); }

    // The messages after WM_INITDIALOG and the first WM_PAINT.
    static std::vector<Seen> After_Opening() {
        // With fewer than three recorded messages the result is empty, so callers check that
        // before they use back().
        std::vector<Seen> rest;
        for (size_t i = 0; i < Messages.size(); i++)
            if (i >= 2) rest.push_back(Messages[i]);
        return rest;
    }
};

TEST_F(Dialog_Runner, OpensWithInitThenPaint) {
    Script_Set("ok");
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, Test_Procedure), IDOK);
    // Three is the least possible here: the two opening messages and the command from "ok". The
    // assertion also guards the indexing below.
    ASSERT_GE(Messages.size(), 3u);
    EXPECT_EQ(Messages[0].message, WM_INITDIALOG);
    EXPECT_EQ(Messages[1].message, WM_PAINT);
    EXPECT_EQ(Dialog_Opened_Count(), 1);
    EXPECT_STREQ(Dialog_Record_Name(-1), "TESTBOX");
    EXPECT_EQ(Dialog_Record_End_Code(-1), IDOK);
    EXPECT_EQ(Dialog_Current(), nullptr);
}

// An empty expected list means the action must send nothing, leaving only the message of the
// closing "ok".
struct Script_Case {
    const char* action;
    std::vector<Seen> expected;  // before the closing "ok"
};

TEST_F(Dialog_Runner, EachScriptedActionSendsWhatTheSystemWould) {
    const Script_Case cases[] = {
        {"press:5", {{WM_COMMAND, DLG_MAKE_WPARAM(5, BN_CLICKED), 0}}},
        {"scroll:100:LINERIGHT",
         {{WM_HSCROLL, DLG_MAKE_WPARAM(SB_LINERIGHT, 0), 100}, {WM_HSCROLL, DLG_MAKE_WPARAM(SB_ENDSCROLL, 0), 100}}},
        {"scroll:100:PAGELEFT",
         {{WM_HSCROLL, DLG_MAKE_WPARAM(SB_PAGELEFT, 0), 100}, {WM_HSCROLL, DLG_MAKE_WPARAM(SB_ENDSCROLL, 0), 100}}},
        {"scroll:100:RIGHT", {{WM_HSCROLL, DLG_MAKE_WPARAM(SB_RIGHT, 0), 100}}},
        {"scroll:100:9", {{WM_HSCROLL, DLG_MAKE_WPARAM(9, 0), 100}}},
        {"scroll:100:POS:42",
         {{WM_HSCROLL, DLG_MAKE_WPARAM(SB_THUMBTRACK, 42), 100},
          {WM_HSCROLL, DLG_MAKE_WPARAM(SB_THUMBPOSITION, 42), 100},
          {WM_HSCROLL, DLG_MAKE_WPARAM(SB_ENDSCROLL, 0), 100}}},
        // A drag cannot leave the bar's range (5..50).
        {"scroll:100:TRACK:900", {{WM_HSCROLL, DLG_MAKE_WPARAM(SB_THUMBTRACK, 50), 100}}},
        {"scroll:100:THUMB:1", {{WM_HSCROLL, DLG_MAKE_WPARAM(SB_THUMBPOSITION, 5), 100}}},
        {"check:102", {{WM_COMMAND, DLG_MAKE_WPARAM(102, BN_CLICKED), 0}}},
        {"list:104:2", {{WM_COMMAND, DLG_MAKE_WPARAM(104, LBN_SELCHANGE), 0}}},
        {"list:104:7", {}},  // no such entry
        {"click:12:34", {{WM_LBUTTONDOWN, 1, (int64_t)(12 | (34 << 16))}}},
        {"mousemove:3:4", {{WM_MOUSEMOVE, 0, (int64_t)(3 | (4 << 16))}}},
        {"move:20:30", {{WM_MOVE, 0, (int64_t)(20 | (30 << 16))}}},
        {"enter", {{WM_COMMAND, DLG_MAKE_WPARAM(IDOK, BN_CLICKED), 0}}},
        {"press:zz", {}},  // malformed: reported and skipped
    };
    for (const Script_Case& c : cases) {
        SCOPED_TRACE(c.action);
        // SetUp runs once for the whole test, not once per case, so the list is emptied here.
        Messages.clear();
        // "enter" presses the default button and so ends the dialog by itself. Other actions get a
        // closing "ok": "press:5" runs as "press:5;ok" and yields two commands, of which the last
        // is removed before comparing.
        int closes_itself = std::string(c.action) == "enter";
        Script_Set(closes_itself ? c.action : (std::string(c.action) + ";ok").c_str());
        Dialog_Box(nullptr, &Test_Template, Test_Procedure);
        std::vector<Seen> seen = After_Opening();
        if (!closes_itself) {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back().message, WM_COMMAND);  // the closing "ok"
            seen.pop_back();
        }
        // This has to stop the test on a mismatch, because the loop indexes both lists with the
        // same counter.
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); i++) {
            EXPECT_EQ(seen[i].message, c.expected[i].message) << i;
            EXPECT_EQ(seen[i].wparam, c.expected[i].wparam) << i;
            EXPECT_EQ(seen[i].lparam, c.expected[i].lparam) << i;
        }
    }
}

TEST_F(Dialog_Runner, CheckBoxesAndListsChangeTheirStateAsTheSystemsDo) {
    // "snap" writes a record while the dialog is open, and closing writes another. Record 0
    // therefore has box 102 checked once and end code -1, and record 1 has it toggled back.
    Script_Set("check:102;check:103;list:104:1;snap;check:102;ok");
    Dialog_Box(nullptr, &Test_Template, Test_Procedure);
    ASSERT_EQ(Dialog_Record_Count(), 2);
    // The automatic box toggles itself; the plain one only tells the procedure.
    EXPECT_EQ(Dialog_Record_Checked(0, 102), BST_CHECKED);
    EXPECT_EQ(Dialog_Record_Checked(0, 103), BST_UNCHECKED);
    EXPECT_EQ(Dialog_Record_List_Selection(0, 104), 1);
    EXPECT_EQ(Dialog_Record_End_Code(0), -1);
    EXPECT_EQ(Dialog_Record_Checked(1, 102), BST_UNCHECKED);
    char text[32];
    ASSERT_TRUE(Dialog_Record_List_Text(1, 104, 2, text, sizeof text));
    EXPECT_STREQ(text, "two");
    EXPECT_EQ(Dialog_Record_List_Count(1, 104), 3);
}

TEST_F(Dialog_Runner, AcceptPressesTheDefaultButton) {
    Script_Set("accept");
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, Test_Procedure), IDOK);
    EXPECT_EQ(Messages.back().wparam, DLG_MAKE_WPARAM(IDOK, BN_CLICKED));
}

TEST_F(Dialog_Runner, WithoutDisplayOrScriptTheDialogIsCancelled) {
    Script_Set(nullptr);
    // Cancelling goes through the procedure as an ordinary IDCANCEL command, so its own clean-up
    // code for that button gets to run.
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, Test_Procedure), IDCANCEL);
    EXPECT_EQ(Messages.back().wparam, DLG_MAKE_WPARAM(IDCANCEL, BN_CLICKED));
    // A dialog that ignores Esc is closed for it, never left hanging.
    Cancel_Ends = 0;
    Messages.clear();
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, Test_Procedure), IDCANCEL);
}

TEST_F(Dialog_Runner, ActionsOfOtherBoxesAreLeftForThem) {
    // No dialog action matches this one. The dialog still has to return, and the action must
    // remain first in the script for whoever handles files.
    Script_Set("file:x.dat");
    Dialog_Box(nullptr, &Test_Template, Test_Procedure);
    char next[64];
    ASSERT_TRUE(Script_Peek_Action(next, sizeof next));
    EXPECT_STREQ(next, "file:x.dat");
}

TEST_F(Dialog_Runner, ADialogOpenedByAProcedureTakesTheNextActions) {
    Nested_On = 5;
    // The first action opens the nested box, the first "ok" ends that box and the second ends the
    // outer one. Records are written on closing, so the inner box comes first.
    Script_Set("press:5;ok;ok");
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, Test_Procedure), IDOK);
    EXPECT_EQ(Nested_Result, 40 + IDOK);
    EXPECT_EQ(Dialog_Opened_Count(), 2);
    EXPECT_STREQ(Dialog_Record_Name(0), "BAREBOX");
    EXPECT_STREQ(Dialog_Record_Name(1), "TESTBOX");
}

TEST_F(Dialog_Runner, UnusableTemplatesAreRefused) {
    // Only the pointer is cleared in this copy; the count stays 8, so a check of the count alone
    // would not catch it.
    Dialog_Template broken = Test_Template;
    broken.controls = nullptr;
    EXPECT_EQ(Dialog_Box(nullptr, &broken, Test_Procedure), -1);
    EXPECT_EQ(Dialog_Box(nullptr, nullptr, Test_Procedure), -1);
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, nullptr), -1);
    // Refusal comes before the procedure is called at all, even for WM_INITDIALOG.
    EXPECT_TRUE(Messages.empty());
}

// Control state seen from inside a procedure.
int State_Checks = 0;
// All checks run during WM_INITDIALOG, while the dialog and its controls exist. Ending it from
// there with 9 also shows that a dialog may close before its first script action.
int State_Procedure(Dialog_Window dialog, unsigned message, uint64_t, int64_t) {
    if (message != WM_INITDIALOG) return 0;
    // Positions stay inside the range; a reversed range is put in order.
    Dlg_Set_Scroll_Range(dialog, 100, 60, 10);
    int minimum = 0, maximum = 0;
    Dlg_Get_Scroll_Range(dialog, 100, &minimum, &maximum);
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 60);
    Dlg_Set_Scroll_Pos(dialog, 100, 500);
    EXPECT_EQ(Dlg_Get_Scroll_Pos(dialog, 100), 60);
    Dlg_Set_Scroll_Pos(dialog, 100, -3);
    EXPECT_EQ(Dlg_Get_Scroll_Pos(dialog, 100), 10);
    // Unsigned numbers show a negative value as its 32-bit pattern.
    char text[32];
    // The last argument chooses signed or unsigned text: -1 written as unsigned is 2^32 - 1.
    Dlg_Set_Item_Int(dialog, 101, -1, 0);
    Dlg_Get_Item_Text(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "4294967295");
    Dlg_Set_Item_Int(dialog, 101, -1, 1);
    Dlg_Get_Item_Text(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "-1");
    int ok = 0;
    EXPECT_EQ(Dlg_Get_Item_Int(dialog, 101, &ok, 1), -1);
    EXPECT_EQ(ok, 1);
    // Wrong kinds and unknown ids are refused.
    EXPECT_EQ(Dlg_Set_Scroll_Range(dialog, 101, 0, 1), 0);
    EXPECT_EQ(Dlg_Check_Button(dialog, 999, 1), 0);
    // Control 100 is a scroll bar, not a list, so there is no index to return.
    EXPECT_EQ(Dlg_List_Add_String(dialog, 100, "x"), -1);
    // Inserting before the selection keeps the same entry selected.
    Dlg_List_Add_String(dialog, 104, "a");
    Dlg_List_Add_String(dialog, 104, "b");
    // Entry 1 is "b". Inserting "first" at 0 pushes it to 2, and the selection has to follow it
    // there.
    Dlg_List_Set_Selection(dialog, 104, 1);
    Dlg_List_Insert_String(dialog, 104, 0, "first");
    EXPECT_EQ(Dlg_List_Get_Selection(dialog, 104), 2);
    // The list has three entries, so 9 is refused, and the refusal also clears the selection
    // instead of keeping the old one.
    EXPECT_EQ(Dlg_List_Set_Selection(dialog, 104, 9), 0);
    EXPECT_EQ(Dlg_List_Get_Selection(dialog, 104), -1);
    // A picture control has a context on its own pixels.
    Gdi_Dc dc = nullptr;
    EXPECT_EQ(Dlg_Get_Item_DC(dialog, 100, &dc), 0);
    // The expectations above would pass unnoticed if the procedure never ran, so the test checks
    // this counter as well.
    State_Checks++;
    End_Dialog(dialog, 9);
    return 1;
}

TEST_F(Dialog_Runner, ControlsKeepTheirValuesWithinTheirKind) {
    State_Checks = 0;
    EXPECT_EQ(Dialog_Box(nullptr, &Test_Template, State_Procedure), 9);
    EXPECT_EQ(State_Checks, 1);
}

int Picture_Procedure(Dialog_Window dialog, unsigned message, uint64_t, int64_t) {
    if (message == WM_PAINT) {
        Gdi_Dc dc = nullptr;
        Win_Rect rect;
        EXPECT_TRUE(Dlg_Get_Item_DC(dialog, 7, &dc));
        EXPECT_TRUE(Dlg_Get_Client_Rect(dialog, 7, &rect));
        // The last column of the top row is drawn, since right is one past the picture's edge. A
        // picture one pixel too narrow would lose it.
        Gdi_Set_Pixel(dc, rect.right - 1, 0, GDI_RGB(10, 20, 30));
        EXPECT_TRUE(Dlg_Release_Item_DC(dialog, 7, dc));
        return 1;
    }
    if (message == WM_LBUTTONDOWN) End_Dialog(dialog, IDOK);
    return message == WM_INITDIALOG;
}

TEST_F(Dialog_Runner, AcceptClicksABoxWithoutButtonsAndPicturesKeepWhatWasDrawn) {
    Script_Set("accept");
    EXPECT_EQ(Dialog_Box(nullptr, &Bare_Template, Picture_Procedure), IDOK);
    int width = 0;
    // The template gives 40 dialog units, so the pixel width depends on the font and is computed,
    // not written as a number. The height is not needed, hence the null pointer.
    Dlg_Map_Units(40, 40, &width, nullptr);
    // Red is the high byte in this value: 10, 20, 30 are 0x0A, 0x14, 0x1E. An undrawn pixel reads
    // 0, and a column at width, just outside, reads -1.
    EXPECT_EQ(Dialog_Record_Picture_Pixel(-1, 7, width - 1, 0), 0x0A141EL);
    EXPECT_EQ(Dialog_Record_Picture_Pixel(-1, 7, 0, 0), 0L);
    EXPECT_EQ(Dialog_Record_Picture_Pixel(-1, 7, width, 0), -1L);
}

TEST(Dialog_Units, FollowTheFontsBaseUnits) {
    int x = 0, y = 0, x4 = 0, y8 = 0;
    // Four horizontal and eight vertical units give the base sizes. Others scale from them in
    // whole numbers: if 4 units were 6 pixels, 192 units would be 288.
    Dlg_Map_Units(4, 8, &x4, &y8);
    Dlg_Map_Units(192, 84, &x, &y);
    EXPECT_GT(x4, 3);
    EXPECT_GT(y8, 7);
    EXPECT_EQ(x, 192 * x4 / 4);
    EXPECT_EQ(y, 84 * y8 / 8);
}

}  // namespace

// Mouse points reach a dialog only when they are real and inside its box: with no mouse on the
// display the position is -FLT_MAX, which was once converted to int as it stood.
TEST(Dialog_Mouse, OnlyARealPointInsideTheBoxCounts) {
    const float none = -std::numeric_limits<float>::max();
    // Every ordered comparison with NaN is false, so a test written as "reject if below or above"
    // would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The box starts at 100, 200 and measures 100 by 50. Left and top edges are inside, right and
    // bottom are not: 199.9 gives column 99, 200 is refused. 99.5 is the case that needs the check
    // before the conversion, as -0.5 truncates to 0.
    struct Case {
        float mx, my;
        int inside, x, y;
    } cases[] = {
        {110.0f, 220.0f, 1, 10, 20},  {100.0f, 200.0f, 1, 0, 0},    {199.9f, 249.9f, 1, 99, 49},
        {200.0f, 220.0f, 0, -1, -1},  {110.0f, 250.0f, 0, -1, -1},  {99.5f, 220.0f, 0, -1, -1},
        {none, none, 0, -1, -1},      {nan, 220.0f, 0, -1, -1},     {std::numeric_limits<float>::infinity(), 220.0f, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // Starting from -1 makes a refused point visible: both outputs must still read -1
        // afterwards.
        int x = -1, y = -1;
        EXPECT_EQ(Dialog_Mouse_In_Box(c.mx, c.my, 100.0f, 200.0f, 100, 50, &x, &y), c.inside) << c.mx << "," << c.my;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}
