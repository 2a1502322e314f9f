// The menu table, its states, and the file dialog's path rules and scripted answers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/window.h"
#include "resources/menu_commands.h"
#include "resources/menus.h"
#include "tests/support/temp_windows_dir.h"

// Drives the menu through one process-wide table: Menu_Load installs it, and later calls read or
// change entries by command ID. No handle is passed, so a test that needs the resource's menu
// loads it first. Menu choices are observed in the message queue, where a chosen item arrives as
// WM_COMMAND. The file dialog is answered by a script, and its result is read from buffers that
// the caller's record points to.
TEST(Menu_Resource, EveryCommandOnceWithItsText) {
    ASSERT_TRUE(Menu_Load(Menu_Resource_101, Menu_Resource_101_Count));
    std::set<unsigned> commands;
    int items = 0;
    for (int i = 0; i < Menu_Entry_Count(); i++) {
        const Menu_Entry* e = Menu_Get_Entry(i);
        if (e->kind != MENU_ITEM) continue;
        items++;
        // insert reports false in second for an ID already in the set, so a command used twice
        // fails here and prints its number.
        EXPECT_TRUE(commands.insert(e->command).second) << e->command;
        EXPECT_GE(e->command, (unsigned)MENU_PRESETS_OPEN);
        EXPECT_LE(e->command, (unsigned)MENU_VIEW_TOGGLE_MAXIMISE_WINDOW);
    }
    // Only entries of kind MENU_ITEM are counted, so adding or removing an item in the resource
    // changes this total.
    EXPECT_EQ(items, 52);
    EXPECT_EQ(Menu_Is_Checked(MENU_VIEW_OVERLAY_OFF), 1) << "Off is ticked in the resource";
    EXPECT_EQ(Menu_Is_Checked(MENU_SYMMETRY_ASYMMETRIC), 1) << "Asymmetric is ticked in the resource";
    EXPECT_EQ(Menu_Is_Checked(MENU_VIEW_OVERLAY_CIRCLE), 0);
    // The nesting: Blend Mode's Hue lies four levels down.
    for (int i = 0; i < Menu_Entry_Count(); i++) {
        const Menu_Entry* e = Menu_Get_Entry(i);
        if (e->kind != MENU_ITEM) continue;
        if (e->command == MENU_BLEND_MODE_HUE) {
            EXPECT_EQ(e->depth, 4);
        }
        if (e->command == MENU_VIEW_TOGGLE_MAXIMISE_WINDOW) {
            // The table keeps the raw text, ampersand and tab included; splitting it is left to
            // Menu_Display_Text and Menu_Shortcut_Text.
            EXPECT_STREQ(e->text, "Toggle &Maximise Window\tCtrl + M");
        }
    }
}

TEST(Menu_Text, MnemonicsAndShortcuts) {
    struct Case {
        const char* text;
        const char* shown;
        // Index into the shown text, not the source, or -1 for none. In "Fish && &Chips" the C is
        // at 9 in the source but at 7 once the double ampersand has become one and the marker is
        // gone.
        int mnemonic;
        const char* shortcut;
    } cases[] = {
        {"P&resets", "Presets", 1, ""},
        {"E&xit", "Exit", 1, ""},
        {"Toggle &Maximise Window\tCtrl + M", "Toggle Maximise Window", 7, "Ctrl + M"},
        {"Fish && &Chips", "Fish & Chips", 7, ""},
        {"Plain", "Plain", -1, ""},
        {"Trailing&", "Trailing", -1, ""},
    };
    for (const Case& c : cases) {
        char shown[64];
        // No case expects 99, so a call that leaves the mnemonic unwritten fails.
        int mnemonic = 99;
        Menu_Display_Text(c.text, shown, sizeof shown, &mnemonic);
        EXPECT_STREQ(shown, c.shown);
        EXPECT_EQ(mnemonic, c.mnemonic) << c.text;
        EXPECT_STREQ(Menu_Shortcut_Text(c.text), c.shortcut);
    }
    // Four bytes hold three characters and the terminator, so the text is cut to "Kal". The
    // mnemonic pointer may be null.
    char tiny[4];
    Menu_Display_Text("Kaleidoscope", tiny, sizeof tiny, nullptr);
    EXPECT_STREQ(tiny, "Kal");
}

TEST(Menu_State, ChecksGreysAndChoosing) {
    ASSERT_TRUE(Menu_Load(Menu_Resource_101, Menu_Resource_101_Count));
    // The call returns the state before the change, which is why the second call reports
    // MF_CHECKED. An unknown command gives -1.
    EXPECT_EQ(Menu_Check_Item(MENU_VIEW_FPS, MF_CHECKED), (int)MF_UNCHECKED);
    EXPECT_EQ(Menu_Check_Item(MENU_VIEW_FPS, MF_UNCHECKED), (int)MF_CHECKED);
    EXPECT_EQ(Menu_Check_Item(12345, MF_CHECKED), -1);
    EXPECT_EQ(Menu_Enable_Item(MENU_PLASMA_BRIGHTEN, MF_GRAYED), (int)MF_ENABLED);
    EXPECT_EQ(Menu_Is_Enabled(MENU_PLASMA_BRIGHTEN), 0);
    // No window is created; the value only travels into the message and is compared at the end.
    Win_Window window = reinterpret_cast<Win_Window>(0x10);
    // A message left from earlier would otherwise be taken for one sent by the greyed item.
    Win_Flush_Messages();
    EXPECT_EQ(Menu_Choose_Item(window, MENU_PLASMA_BRIGHTEN), 0) << "a greyed item sends nothing";
    Win_Message m;
    EXPECT_EQ(Win_Peek_Message(&m), 0);
    Menu_Enable_Item(MENU_PLASMA_BRIGHTEN, MF_ENABLED);
    EXPECT_EQ(Menu_Choose_Item(window, MENU_PLASMA_BRIGHTEN), 1);
    ASSERT_EQ(Win_Peek_Message(&m), 1);
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(m.wparam, (uint64_t)MENU_PLASMA_BRIGHTEN);
    EXPECT_EQ(m.window, window);
}

TEST(Menu_State, MalformedTablesAreRefused) {
    const Menu_Entry orphan[] = {{1, MENU_ITEM, "x", 1, 0}};
    // The first number is the depth. Here it jumps from 0 to 2 with no popup at 1 between them;
    // the orphan above starts at 1 with no parent at all.
    const Menu_Entry skipped[] = {{0, MENU_POPUP, "a", 0, 0}, {2, MENU_ITEM, "x", 1, 0}};
    // Depth 2 needs a popup at depth 1, but the entry before it is an item, which cannot hold
    // children.
    const Menu_Entry under_item[] = {{0, MENU_POPUP, "a", 0, 0}, {1, MENU_ITEM, "x", 1, 0}, {2, MENU_ITEM, "y", 2, 0}};
    const Menu_Entry no_text[] = {{0, MENU_POPUP, nullptr, 0, 0}};
    EXPECT_EQ(Menu_Load(orphan, 1), 0);
    EXPECT_EQ(Menu_Load(skipped, 2), 0);
    EXPECT_EQ(Menu_Load(under_item, 3), 0);
    EXPECT_EQ(Menu_Load(no_text, 1), 0);
    EXPECT_EQ(Menu_Load(Menu_Resource_101, MENU_MAX_ENTRIES + 1), 0);
}

// A separator is added only if the folder lacks one, and the extension only if the name does not
// already end in it, whatever the case. "*" adds none, an absolute name drops the folder, and a
// dot in a folder such as v1.0 is not an extension.
TEST(File_Dialog, FullPathRules) {
    struct Case {
        const char* folder;
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {
        {"C:\\Q\\", "blue", "dat", "C:\\Q\\blue.dat"},
        {"C:\\Q", "blue", "dat", "C:\\Q\\blue.dat"},
        {"C:\\Q\\", "blue.DAT", "dat", "C:\\Q\\blue.DAT"},
        {"C:\\Q\\", "notes", "*", "C:\\Q\\notes"},
        {"C:\\Q\\", "/abs/x", "bmp", "/abs/x.bmp"},
        {"C:\\Q\\", "sub\\v1.0\\x", "dat", "C:\\Q\\sub\\v1.0\\x.dat"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH_LENGTH];
        ASSERT_EQ(File_Dialog_Full_Path(c.folder, c.name, c.ext, out, sizeof out), 1) << c.name;
        EXPECT_STREQ(out, c.path);
    }
    char small[8];
    // The full path has 13 characters and needs 14 bytes, so the call fails instead of returning a
    // cut path.
    EXPECT_EQ(File_Dialog_Full_Path("C:\\Q\\", "blue", "dat", small, sizeof small), 0);
    EXPECT_EQ(File_Dialog_Full_Path("C:\\Q\\", "", "dat", small, sizeof small), 0);
}

TEST(File_Dialog, ScriptedChoicesFillTheRecord) {
    Temp_Windows_Dir dir;
    std::string folder = dir.path + "\\Quillorne\\";
    char file[MAX_PATH_LENGTH] = "", title[MAX_PATH_LENGTH] = "";
    Win_File_Dialog_Record record;
    memset(&record, 0, sizeof record);
    record.struct_size = sizeof record;
    // Label and pattern pairs, each ended by a null; the literal's own terminator supplies the
    // second null that closes the list.
    record.filter = "Data Files (*.DAT)\0*.dat\0All Files (*.*)\0*.*\0";
    record.filter_index = 1;
    record.file = file;
    record.max_file = sizeof file;
    record.file_title = title;
    record.max_file_title = sizeof title;
    record.initial_dir = folder.c_str();
    record.default_ext = "dat";
    record.flags = OFN_OVERWRITEPROMPT;

    Script_Set("");
    EXPECT_EQ(Win_Get_Save_File_Name(&record), 0) << "no display and no script: cancelled";
    Script_Set("file:red");
    ASSERT_EQ(Win_Get_Save_File_Name(&record), 1);
    EXPECT_EQ(std::string(file), folder + "red.dat");
    EXPECT_STREQ(title, "red.dat");
    // The next dialog starts from the name it left; accept takes it, and the replace question
    // only comes when the file exists.
    Write_Whole_File(dir.Data("red.dat"), "x");
    // Two questions are answered in order: accept takes the name, no declines the replacement.
    Script_Set("accept;no");
    EXPECT_EQ(Win_Get_Save_File_Name(&record), 0) << "the replace question was answered no";
    Script_Set("accept");
    EXPECT_EQ(Win_Get_Save_File_Name(&record), 1) << "the default answer replaces";
    EXPECT_EQ(std::string(file), folder + "red.dat");
    // An open dialog that must find its file refuses a missing one.
    record.flags = OFN_FILEMUSTEXIST;
    Script_Set("file:absent");
    EXPECT_EQ(Win_Get_Open_File_Name(&record), 0);
    // The script is process-wide, so it is emptied for the tests that follow.
    Script_Set("");
}
