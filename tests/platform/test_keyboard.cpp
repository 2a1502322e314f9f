// The keyboard on the menu bar and in dialogs: Alt+letter, a tap of Alt and F10 open the menus by
// their underlined letters, Esc closes the innermost open thing only, and a list box keeps its
// selection in view. Keys take the road the keyboard's take (the layer's event feed and drawn
// frames, on SDL's dummy driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/sdl_internal.h"
#include "platform/ui_layer.h"
#include "platform/window.h"
#include "resources/menu_commands.h"
#include "resources/menus.h"

namespace {

// Answers 0 to whatever arrives, so a key that gets past the menu has no effect that could disturb
// a test.
int64_t Quiet_Procedure(Win_Window, unsigned, uint64_t, int64_t) { return 0; }

// The entry of the menu resource with this text.
int Entry_Of(const char* text) {
    // Entries may have no text, hence the null check. The text must match in full, ampersand
    // included, and the first match wins. The -1 for no match is also what Open_Title gives when
    // no menu is open, so titles in the cases must be spelled as in the resource.
    for (int i = 0; i < Menu_Entry_Count(); i++)
        if (Menu_Get_Entry(i)->text && std::string(Menu_Get_Entry(i)->text) == text) return i;
    return -1;
}

// Menu state belongs to the layer and not to the window, so it can outlive a test. SetUp therefore
// turns off any script, closes open menus and empties the message queue before the test body runs.
struct Keyboard : ::testing::Test {
    Win_Window window = nullptr;
    void SetUp() override {
        Script_Set(nullptr);
        ASSERT_TRUE(Menu_Load(Menu_Resource_101, Menu_Resource_101_Count));
        // This runs again for each test, so registering the same class once more must also answer
        // 1.
        ASSERT_EQ(1, Win_Register_Class("Quillorne", Quiet_Procedure, 0));
        window = Win_Create_Window(WIN_KIND_OVERLAPPED, " Quillorne", 0, 0, 400, 300, 0, 1);
        ASSERT_NE(window, nullptr);
        Frame();
        Press("Escape");  // whatever an earlier test left open
        Press("Escape");
        Win_Flush_Messages();
    }
    void TearDown() override {
        Script_Set(nullptr);
        Win_Flush_Messages();
        if (window) Win_Destroy_Window(window);
    }
    void Frame() { Ui_Present(window); }
    // One key down and up, each followed by a frame, as a user types it; answers whether the
    // menu took the key (the window did not see it).
    int Press(const char* name, unsigned mod = KMOD_NONE) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        // The event has to carry the id of this window, as a real key event would.
        e.key.windowID = SDL_GetWindowID(Win_Sdl_Window(window));
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_GetScancodeFromName(name);
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        // The modifier travels in the event alone: Press("R", KMOD_LALT) sends no separate Alt
        // key. A tap of Alt is its own Press of "Left Alt".
        e.key.keysym.mod = (Uint16)mod;
        // The answer is taken from the key going down; the one for the release is dropped. The
        // release is still sent, because a tap consists of both.
        int taken = Ui_Handle_Event(&e);
        Frame();
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        Ui_Handle_Event(&e);
        Frame();
        return taken;
    }
    int Open_Title(int* depth = nullptr) { return Ui_Menu_Open_Title(depth); }
};

struct Opening_Case {
    const char* name;
    // Key names as SDL spells them, each with its modifiers, pressed in order.
    std::vector<std::pair<const char*, unsigned>> keys;
    const char* title;  // the open title's text
};

TEST_F(Keyboard, TheUnderlinedLettersOpenTheirMenus) {
    const Opening_Case cases[] = {
        {"Alt+R opens Presets (P&resets)", {{"R", KMOD_LALT}}, "P&resets"},
        {"Alt+P opens Plasma (&Plasma)", {{"P", KMOD_LALT}}, "&Plasma"},
        {"Alt+V over an open menu opens View", {{"R", KMOD_LALT}, {"V", KMOD_LALT}}, "&View"},
        {"a tap of Alt, then the letter", {{"Left Alt", KMOD_NONE}, {"S", KMOD_NONE}}, "&Symmetry"},
        {"F10, then the letter", {{"F10", KMOD_NONE}, {"K", KMOD_NONE}}, "&Kaleidoscope"},
        {"F10, then Enter opens the first title", {{"F10", KMOD_NONE}, {"Return", KMOD_NONE}}, "P&resets"},
        {"F10, Right, Down", {{"F10", KMOD_NONE}, {"Right", KMOD_NONE}, {"Down", KMOD_NONE}}, "&View"},
        {"F10, Left wraps round to Help", {{"F10", KMOD_NONE}, {"Left", KMOD_NONE}, {"Return", KMOD_NONE}}, "&Help"},
    };
    for (const Opening_Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& key : c.keys) EXPECT_EQ(Press(key.first, key.second), 1) << key.first;
        EXPECT_EQ(Open_Title(), Entry_Of(c.title));
        // The first Esc closes the popup and leaves its title armed, the second lets go of the
        // bar. Both are needed for the next case to start from a closed menu.
        Press("Escape");
        Press("Escape");
        EXPECT_EQ(Open_Title(), -1);
        EXPECT_EQ(Ui_Menu_Armed(), 0);
    }
}

TEST_F(Keyboard, EscClosesTheInnermostOpenThingOnly) {
    ASSERT_EQ(Press("P", KMOD_LALT), 1);
    ASSERT_EQ(Press("O"), 1);  // C&olour, a sub-menu of Plasma
    int depth = 0;
    EXPECT_EQ(Open_Title(&depth), Entry_Of("&Plasma"));
    // Depth counts open popups: Plasma's own and the sub-menu make 2.
    EXPECT_EQ(depth, 2);
    struct Step {
        const char* after;
        int title_open;  // Plasma still open
        int depth;
        int armed;
    };
    // The bar counts as armed only when a title is selected with no popup below it, so armed is 0
    // while depth is 1 and turns 1 when depth drops to 0.
    const Step steps[] = {
        {"the first Esc closes the sub-menu", 1, 1, 0},
        {"the second closes Plasma's popup; its title stays armed", 0, 0, 1},
        {"the third lets go of the bar", 0, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        EXPECT_EQ(Press("Escape"), 1) << "the window must not see this Esc (it would end the program)";
        EXPECT_EQ(Open_Title(&depth), s.title_open ? Entry_Of("&Plasma") : -1);
        EXPECT_EQ(depth, s.depth);
        EXPECT_EQ(Ui_Menu_Armed(), s.armed);
    }
    EXPECT_EQ(Press("Escape"), 0) << "with nothing open, Esc is the window's again";
}

TEST_F(Keyboard, ALetterInAnOpenMenuChoosesItsItem) {
    Win_Flush_Messages();
    ASSERT_EQ(Press("R", KMOD_LALT), 1);
    EXPECT_EQ(Press("A"), 1);  // Save &As
    EXPECT_EQ(Open_Title(), -1) << "choosing an item closes the menu";
    Win_Message m;
    int found = 0;
    // The choice arrives as a queued WM_COMMAND, perhaps among other messages, so the whole queue
    // is read. The flush at the start of the test keeps out older commands.
    while (Win_Peek_Message(&m))
        if (m.message == WM_COMMAND && m.wparam == MENU_PRESETS_SAVE_AS) found = 1;
    EXPECT_TRUE(found);
}

TEST_F(Keyboard, PlainKeysStayTheWindowsWhenNoMenuIsInPlay) {
    for (const char* key : {"R", "1", "Escape", "Return", "Down"}) EXPECT_EQ(Press(key), 0) << key;
    EXPECT_EQ(Press("M", KMOD_LCTRL), 0) << "Ctrl+M is the window's accelerator";
}

// ---- dialogs ----

const Dialog_Control List_Controls[] = {
    {DLG_LISTBOX, 104, nullptr, 10, 10, 80, 30},  // about three rows
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 100, 10, 30, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 100, 30, 30, 14},
    {DLG_PUSHBUTTON, 5, "Nested", 100, 50, 30, 14},
};
// The last number is the length of the control array and has to change with it.
const Dialog_Template List_Template = {"LISTBOX", "List", 140, 70, 0, List_Controls, 4};
const Dialog_Control Inner_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 10, 10, 30, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 50, 10, 30, 14},
};
const Dialog_Template Inner_Template = {"INNERBOX", "Inner", 90, 30, 0, Inner_Controls, 2};

// A dialog procedure is handed no owner window, so the tests leave it here for List_Procedure to
// open the nested dialog. Inner_End brings that dialog's end code back to the test.
Win_Window Owner = nullptr;
int Inner_End = 0;

// Ends the dialog with the id of the button, which Dialog_Box then returns. The nested dialog uses
// it directly, and List_Procedure falls back on it.
int Ending_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    if (message == WM_COMMAND && (DLG_LOWORD(wparam) == IDOK || DLG_LOWORD(wparam) == IDCANCEL)) {
        End_Dialog(dialog, DLG_LOWORD(wparam));
        return 1;
    }
    return 0;
}

int List_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < 12; i++) Dlg_List_Add_String(dialog, 104, ("entry " + std::to_string(i)).c_str());
        Dlg_List_Set_Selection(dialog, 104, 0);
        return 1;
    }
    if (message == WM_COMMAND && DLG_LOWORD(wparam) == 5) {
        // Dialog_Box returns when the nested dialog has ended, so this call stays on the stack of
        // the list dialog's procedure while both are open.
        Inner_End = Dialog_Box(Owner, &Inner_Template, Ending_Procedure);
        return 1;
    }
    return Ending_Procedure(dialog, message, wparam, lparam);
}

TEST_F(Keyboard, AListBoxScrollsItsSelectionIntoView) {
    Owner = window;
    struct List_Case {
        const char* keys;
        int selection;
    };
    // Selection starts at 0 of 12 entries with about three rows visible. Six Downs give 6, End
    // gives 11, and two Ups from there give 9, each beyond the first rows; End then Home checks
    // scrolling back up.
    const List_Case cases[] = {
        {"key:Down;key:Down;key:Down;key:Down;key:Down;key:Down", 6},
        {"key:End", 11},
        {"key:End;key:Up;key:Up", 9},
        {"key:End;key:Home", 0},
    };
    for (const List_Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Dialog_Records_Clear();
        // The script must be set before Dialog_Box, which does not return until the dialog ends.
        // "snap" records the dialog while it is still open, and "cancel" then ends it.
        Script_Set((std::string(c.keys) + ";snap;cancel").c_str());
        EXPECT_EQ(Dialog_Box(window, &List_Template, List_Procedure), IDCANCEL);
        ASSERT_STREQ(Dialog_Record_Name(0), "LISTBOX");
        EXPECT_EQ(Dialog_Record_List_Selection(0, 104), c.selection);
        EXPECT_EQ(Dialog_Record_List_Selection_Shown(0, 104), 1);
    }
}

TEST_F(Keyboard, EscInADialogOverADialogClosesOnlyTheTopOne) {
    Owner = window;
    // Reset so that the IDCANCEL expected below can only come from this run.
    Inner_End = 0;
    Dialog_Records_Clear();
    Script_Set("press:5;key:Escape;snap;ok");
    EXPECT_EQ(Dialog_Box(window, &List_Template, List_Procedure), IDOK);
    EXPECT_EQ(Inner_End, IDCANCEL);
    // The three records are the nested dialog closed by Esc, the snap of the list dialog, and the
    // list dialog closed by "ok". An end code of -1 marks a dialog that was still open when
    // recorded.
    ASSERT_EQ(Dialog_Record_Count(), 3);
    EXPECT_STREQ(Dialog_Record_Name(0), "INNERBOX");
    EXPECT_STREQ(Dialog_Record_Name(1), "LISTBOX") << "the snap after the Esc found the lower dialog open";
    EXPECT_EQ(Dialog_Record_End_Code(1), -1);
}

}  // namespace
