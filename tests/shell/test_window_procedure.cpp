// Menu commands, keys, check marks, the caption, the display switches and the file dialogs as
// the window procedure drives them.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "display/display_setup.h"
#include "plasma/plasma.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/accelerators.h"
#include "resources/menu_commands.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/random_presets.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/window_procedure.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/font_picture.h"
#include "tests/support/temp_windows_dir.h"

namespace {

// A one-frame object set of 16 x 16 pixels (24-bit BMP), so that the display can be set up,
// unless the directory came with sets.
void Write_Object_Set(const Temp_Windows_Dir& dir) {
    // Sets already in place are left alone; only the first file, 0.bmp, is looked for.
    if (Path_Exists(dir.Data("Data/Bmp/Objects/0.bmp"))) return;
    std::string bmp = Bmp_File_Bytes(16, 16, 24, [](int, int) { return 0xFF0000u; });  // red
    // The folders are made from the outside in, since each one lies inside the one before it and
    // the file needs all three.
    Sys_Create_Directory((dir.path + "/Quillorne/Data").c_str());
    Sys_Create_Directory((dir.path + "/Quillorne/Data/Bmp").c_str());
    Sys_Create_Directory((dir.path + "/Quillorne/Data/Bmp/Objects").c_str());
    Write_Whole_File(dir.Data("Data/Bmp/Objects/0.bmp"), bmp);
}

// Gives each test a real window run by the procedure under test. Command and Key send their
// message, so its effects are there when they return; exit requests that the procedure posts stay
// in the queue until Pending reads them.
struct Procedure_Fixture : ::testing::Test {
    Temp_Windows_Dir dir;
    void SetUp() override {
        // The shell keeps its state in globals that outlive a test, so each of these modules is
        // put back before the window exists and its first messages arrive.
        Reset_Shell_Globals();
        Reset_Frame_Clock();
        Reset_Frame_Driver();
        Reset_Window_Procedure();
        Set_Default_Plasma_Settings();
        Saver_Mode = CONFIGURE;
        // The folder ends with a backslash because paths are made by appending to it, for example
        // "Quillorne\nothing.dat". Pointing it at the temporary directory keeps presets and data
        // files inside the test's own tree.
        snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
        ASSERT_TRUE(Win_Register_Class("Quillorne", Quillorne_Window_Procedure, 1));
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, " Quillorne", 0, 0, 400, 400, 0, 1);
        ASSERT_NE(Main_Window, nullptr);
        // Messages left over from creating the window are dropped, so that Pending reports only
        // what a test causes.
        Win_Flush_Messages();
        // Boxes are kept in a list instead of waiting for a click; the tests count them and read
        // their text by index, oldest first.
        Sys_Record_Message_Boxes(1);
        Script_Set("");
    }
    // The shutdown runs while the window still exists, and what it leaves in the queue is flushed
    // before the window goes. The handle is cleared last so that no later test finds a dead window
    // in it.
    void TearDown() override {
        Script_Set("");
        Shutdown();
        Sys_Record_Message_Boxes(0);
        Win_Flush_Messages();
        Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
    }
    void Command(unsigned id) { Win_Send_Message(Main_Window, WM_COMMAND, id, 0); }
    void Key(unsigned key) { Win_Send_Message(Main_Window, WM_KEYDOWN, key, 0); }
    // The messages waiting in the queue, oldest first.
    std::vector<unsigned> Pending() {
        // Reading empties the queue, so a second call lists only messages that came after the
        // first. Only the exit messages and menu commands are returned; others, such as paints,
        // are taken out and dropped.
        std::vector<unsigned> out;
        Win_Message m;
        while (Win_Peek_Message(&m))
            if (m.message == WM_DESTROY || m.message == WM_QUIT || m.message == WM_COMMAND) out.push_back(m.message);
        return out;
    }
};

}  // namespace

// With no preset chosen, Save behaves as Save As. A cancelled dialog must leave no file, no
// message and no chosen path; a name typed without an extension gets ".dat" in the file but not in
// the caption.
TEST_F(Procedure_Fixture, SaveWithoutAPresetAsksForAName) {
    Script_Set("cancel");
    Command(MENU_PRESETS_SAVE);
    EXPECT_FALSE(Path_Exists(dir.Data("default.dat")));
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
    EXPECT_STREQ(Preset_Path, "");
    Script_Set("file:first");
    Command(MENU_PRESETS_SAVE);
    EXPECT_EQ(Read_Whole_File(dir.Data("first.dat")).size(), 10136u);
    EXPECT_STREQ(Win_Get_Window_Text(Main_Window), " Quillorne:   first");
}

// A Save that fails on its own path must not lose the settings: it reports the failure and then
// opens the Save As dialog, which takes the scripted name. Path and caption then both move to the
// new file.
TEST_F(Procedure_Fixture, FailedSaveOpensSaveAsAndTheCaptionFollows) {
    // The folder in this path does not exist, so opening the file for writing fails with "No such
    // file or directory".
    std::string unwritable = dir.path + "\\missing folder\\old.dat";
    snprintf(Preset_Path, sizeof Preset_Path, "%s", unwritable.c_str());
    // Path and caption are set together, because Save writes straight to a preset only while the
    // caption names it.
    Update_Window_Title(Preset_Path);
    Script_Set("file:rescued");
    Command(MENU_PRESETS_SAVE);
    EXPECT_EQ(Read_Whole_File(dir.Data("rescued.dat")).size(), 10136u) << "Save As took over";
    EXPECT_NE(strstr(Preset_Path, "rescued.dat"), nullptr) << Preset_Path;
    EXPECT_STREQ(Win_Get_Window_Text(Main_Window), " Quillorne:   rescued");
    // The cause first, then the save's own message.
    EXPECT_EQ(std::string(Sys_Recorded_Box_Text(0)),
              "Save_Plasma_Settings_To_File():\n\n " + unwritable + ": No such file or directory");
    EXPECT_EQ(std::string(Sys_Recorded_Box_Text(1)), "Save_Plasma_Settings_To_File():\n\n Error saving " + unwritable);
}

// Save may overwrite a file only while the caption still names it. The test opens mytest.dat,
// saves a change into it, then brings in other settings in two ways and checks that Save asks for
// a name and leaves mytest.dat as it was.
TEST_F(Procedure_Fixture, SaveWritesOnlyThePresetTheCaptionNames) {
    // The user's preset and one that K brings (the second by name, which K shows first).
    auto write_preset = [&](const char* file, const char* title, int contrast) {
        // Starting from the defaults each time makes the files differ only in title and contrast.
        Set_Default_Plasma_Settings();
        snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", title);
        Plasma_Settings.contrast = contrast;
        ASSERT_TRUE(Save_Plasma_Settings_To_File((dir.path + "\\Quillorne\\" + file).c_str()));
    };
    // Each refresh ends with the title, and only then is the caption set.
    Install_Font_Picture(dir);
    ASSERT_EQ(Setup_Direct_Draw(640, 480, 32), 1);
    write_preset("mytest.dat", "mytest", 17);
    // The title inside the file differs from the file's name, so the caption after K shows which
    // of the two is used: it must read "Diamond Mine", not "other". The capital extension must be
    // found as well.
    write_preset("other.DAT", "Diamond Mine", 5);
    // The bytes before the change are the baseline that shows the later Save really wrote
    // something.
    const std::string mine = Read_Whole_File(dir.Data("mytest.dat"));
    Reset_Random_Presets();
    Script_Set("file:mytest.dat");
    Command(MENU_PRESETS_OPEN);
    ASSERT_STREQ(Win_Get_Window_Text(Main_Window), " Quillorne:   mytest");

    // A change to the opened preset is saved into it, with no dialog.
    Command(MENU_KALEIDOSCOPE_STRETCH);
    Script_Set("");
    Command(MENU_PRESETS_SAVE);
    std::string saved = Read_Whole_File(dir.Data("mytest.dat"));
    ASSERT_EQ(saved.size(), 10136u);
    EXPECT_NE(saved, mine) << "Save wrote the change into the preset the caption names";
    const std::string changed = saved;

    // Each row names a way to replace the settings on screen, the caption it must give and the
    // name then typed into the dialog.
    struct Case {
        const char* step;
        const char* caption;
        const char* save_as;
    } cases[] = {{"K", " Quillorne:   Diamond Mine", "from_k"}, {"Plasma > Default", " Quillorne:   default", "from_default"}};
    // The second round starts from the preset saved in the first, with the caption on from_k, so
    // Plasma > Default has to move the caption away from a named preset again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The label also selects the action: a step beginning with K presses the key, the other
        // one sends the menu command.
        if (c.step[0] == 'K') Key('K');
        else Command(MENU_PLASMA_DEFAULT);
        ASSERT_STREQ(Win_Get_Window_Text(Main_Window), c.caption);
        // Cancelling separates the two outcomes: a Save that went straight to the old path would
        // change mytest.dat here, while one that asks writes nothing.
        Script_Set("cancel");
        Command(MENU_PRESETS_SAVE);
        EXPECT_EQ(Read_Whole_File(dir.Data("mytest.dat")), changed) << "Save asked for a name instead";
        Script_Set((std::string("file:") + c.save_as).c_str());
        Command(MENU_PRESETS_SAVE);
        EXPECT_EQ(Read_Whole_File(dir.Data(std::string(c.save_as) + ".dat")).size(), 10136u);
        EXPECT_EQ(Read_Whole_File(dir.Data("mytest.dat")), changed);
        // A name given in the dialog becomes the caption, without its extension, just as an opened
        // preset does.
        EXPECT_EQ(std::string(Win_Get_Window_Text(Main_Window)), std::string(" Quillorne:   ") + c.save_as);
    }
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
}

TEST_F(Procedure_Fixture, SaveAsAsksBeforeReplacingAndNoKeepsTheFile) {
    // Four bytes stand in for an existing preset; a real one has 10136, so the size alone tells
    // whether it was replaced.
    Write_Whole_File(dir.Data("blue.dat"), "keep");
    // Script steps are separated by semicolons and used in order: the first answers the file
    // dialog, the second the question about replacing the file.
    Script_Set("file:blue.dat;no");
    Command(MENU_PRESETS_SAVE_AS);
    EXPECT_EQ(Read_Whole_File(dir.Data("blue.dat")), "keep");
    EXPECT_STREQ(Preset_Path, "") << "a refused replacement chooses nothing";
    Script_Set("file:blue.dat;yes");
    Command(MENU_PRESETS_SAVE_AS);
    EXPECT_EQ(Read_Whole_File(dir.Data("blue.dat")).size(), 10136u);
}

TEST_F(Procedure_Fixture, OpenReadsThePresetAndTheNameBufferKeepsTheChoice) {
    Plasma_Settings.contrast = 17;
    ASSERT_TRUE(Save_Plasma_Settings_To_File((dir.path + "\\Quillorne\\blue.dat").c_str()));
    // The value in memory is moved away from the saved 17, so that 17 can only come back by
    // reading the file. The later steps use the same trick.
    Plasma_Settings.contrast = 3;
    // The name is typed in capitals while the file is blue.dat: it must be found regardless of
    // case, and the caption keeps the spelling as typed.
    Script_Set("file:BLUE.DAT");
    Command(MENU_PRESETS_OPEN);
    EXPECT_EQ(Plasma_Settings.contrast, 17);
    EXPECT_STREQ(Win_Get_Window_Text(Main_Window), " Quillorne:   BLUE");
    // The next dialog starts with the last name: "accept" takes it as it stands.
    Plasma_Settings.contrast = 3;
    Script_Set("accept");
    Command(MENU_PRESETS_OPEN);
    EXPECT_EQ(Plasma_Settings.contrast, 17);
    // Cancelled: nothing is read.
    Plasma_Settings.contrast = 3;
    Script_Set("cancel");
    Command(MENU_PRESETS_OPEN);
    EXPECT_EQ(Plasma_Settings.contrast, 3);
}

TEST_F(Procedure_Fixture, OpenOfAFileThatCannotBeReadIsReported) {
    Script_Set("file:nothing.dat;yes");
    Command(MENU_PRESETS_OPEN);
    // The message gives the full path with backslashes, built from the Windows folder, not just
    // the name that was typed.
    std::string expected = "Unable to read file " + dir.path + "\\Quillorne\\nothing.dat";
    EXPECT_STREQ(Sys_Last_Box_Text(), expected.c_str());
}

// A cancelled choice returns 0 and reports the folder, file name and title buffers. On the first
// cancel the last two are empty, which leaves the double spaces in the expected text.
TEST_F(Procedure_Fixture, CustomOverlayCancelledIsReportedWithTheDialogBuffers) {
    Script_Set("cancel");
    EXPECT_EQ(Choose_Custom_Scope(), 0);
    // The same folder is needed in two spellings: the stored setting keeps backslashes and a
    // closing one, while the message has forward slashes and none at the end.
    std::string folder = dir.path + "\\Quillorne\\Data\\Bmp\\Overlays\\";
    std::string shown = dir.path + "/Quillorne/Data/Bmp/Overlays";
    EXPECT_EQ(std::string(Sys_Last_Box_Text()), "Open File folder " + shown + " filename  title name  FAILED");
    Script_Set("file:ring.bmp");
    EXPECT_EQ(Choose_Custom_Scope(), 1);
    EXPECT_EQ(std::string(Plasma_Settings.custom_scope_path), folder + "ring.bmp");
    // Cancelled after a choice: the buffers still hold it, logged with one kind of slash.
    Script_Set("cancel");
    EXPECT_EQ(Choose_Custom_Scope(), 0);
    EXPECT_EQ(std::string(Sys_Last_Box_Text()),
              "Open File folder " + shown + " filename " + shown + "/ring.bmp title name ring.bmp FAILED");
}

// The end of a resize rebuilds the plasma only if the client size differs from the last one
// handled. Windows also sends WM_EXITSIZEMOVE after a plain move, where nothing needs rebuilding.
TEST_F(Procedure_Fixture, EqualResizeEndsRebuildOnce) {
    Quillorne_Window_Procedure(Main_Window, WM_PAINT, 0, 0);  // the first message takes the size
    Client_Width = 300;
    Client_Height = 200;
    Win_Send_Message(Main_Window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Plasma_Settings.plasma_width, 300);
    EXPECT_EQ(Plasma_Settings.plasma_height, 200);
    // 77 is a marker: a second rebuild would overwrite it with the client width, 300.
    Plasma_Settings.plasma_width = 77;
    Win_Send_Message(Main_Window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Plasma_Settings.plasma_width, 77) << "the same size is not rebuilt again";
    EXPECT_EQ(Last_Client_Width, 300);
}

// The same keys mean different things in each mode: the saver ends on Q or a click but not on 1,
// the preview ignores all four keys tried, and the configuring window ends on Esc but not on Q.
TEST_F(Procedure_Fixture, KeysInSaverAndPreviewModes) {
    Saver_Mode = SAVER;
    Show_Fps = 0;
    Key('1');
    EXPECT_EQ(Show_Fps, 1);
    EXPECT_TRUE(Pending().empty()) << "1 does not end the saver";
    // The procedure queues WM_DESTROY and does not destroy the window on the spot, which is why
    // the same window can serve the rest of the test.
    Key('Q');
    EXPECT_EQ(Pending(), std::vector<unsigned>{WM_DESTROY});
    Win_Send_Message(Main_Window, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(Pending(), std::vector<unsigned>{WM_DESTROY});

    Saver_Mode = PREVIEW;
    Show_Fps = 0;
    // The casts give all four values one type, which a braced list in a range-based for needs.
    for (unsigned key : {(unsigned)'1', (unsigned)'Q', (unsigned)VK_ESCAPE, (unsigned)VK_RETURN}) Key(key);
    EXPECT_EQ(Show_Fps, 0);
    EXPECT_TRUE(Pending().empty());

    Saver_Mode = CONFIGURE;
    Key('Q');
    EXPECT_TRUE(Pending().empty()) << "outside the saver unlisted keys do nothing";
    Key(VK_ESCAPE);
    EXPECT_EQ(Pending(), std::vector<unsigned>{WM_DESTROY});
}

// A name with a folder loses the folder and its ".dat", and the rest becomes both caption and
// title. A name without one, such as "default", goes into the caption only.
TEST_F(Procedure_Fixture, Captions) {
    // In ".hidden.dat" only the last extension is cut, so the leading dot survives. In "\x.dat"
    // the only backslash is the first character and does not count as a folder: the whole name is
    // shown and the title stays.
    struct Case {
        const char* name;
        const char* caption;
        const char* title;  // null: title untouched
    } cases[] = {
        {"C:\\WINDOWS\\Quillorne\\blue.dat", " Quillorne:   blue", "blue"},
        {"default", " Quillorne:   default", nullptr},
        {"C:\\WINDOWS\\Quillorne\\.hidden.dat", " Quillorne:   .hidden", ".hidden"},
        {"\\x.dat", " Quillorne:   \\x.dat", nullptr},
    };
    for (const Case& c : cases) {
        // The marker is written again for each row, so a title set by the row before cannot pass
        // for an untouched one.
        snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", "untouched");
        EXPECT_EQ(Update_Window_Title(c.name), 1);
        EXPECT_STREQ(Win_Get_Window_Text(Main_Window), c.caption) << c.name;
        EXPECT_STREQ(Plasma_Settings.title, c.title ? c.title : "untouched") << c.name;
    }
}

// A missing window is not an error: the call still returns 1 and sets the title, and no box is
// reported.
TEST_F(Procedure_Fixture, WithoutAWindowThereIsNoCaptionToSet) {
    Win_Window window = Main_Window;
    Main_Window = nullptr;
    EXPECT_EQ(Update_Window_Title("C:\\WINDOWS\\Quillorne\\blue.dat"), 1);
    // The handle is put back before the checks because TearDown destroys the window through it.
    Main_Window = window;
    EXPECT_STREQ(Plasma_Settings.title, "blue");
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
}

// Each row sets the depth and the plasma settings directly, then Update_Menu_Checks alone must
// bring the ticks and the greyed items into line. The rows share one menu, so an item greyed by
// one row has to be enabled again by a later one.
TEST_F(Procedure_Fixture, MenuChecksFollowTheSettings) {
    struct Case {
        int bpp, kaleidoscope, slides, symmetry, scope_on, scope_shape, blend;
    } cases[] = {
        {8, 0, 0, 2, 0, 0, 0},
        {16, 1, 0, 0, 1, 3, 1},
        {24, 1, 1, 3, 1, 4, 2},
        {32, 1, 1, 1, 0, 1, 0},
        {32, 1, 0, 0, 0, 0, 0},
        {32, 0, 0, 0, 0, 0, 0},  // Compact Objects greyed just before must come back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        Screen_Bpp = c.bpp;
        Plasma_Settings.kaleidoscope_on = c.kaleidoscope;
        Plasma_Settings.slides_on = c.slides;
        Plasma_Settings.symmetry = c.symmetry;
        Plasma_Settings.scope_on = c.scope_on;
        Plasma_Settings.scope_shape = c.scope_shape;
        Plasma_Settings.blend_mode = c.blend;
        ASSERT_EQ(Update_Menu_Checks(), 1);
        // The loop relies on the overlay commands having consecutive numbers, with Off as the
        // last. At 8 bits per pixel all of them are greyed, though the tick is still kept.
        for (unsigned id = MENU_VIEW_OVERLAY_CIRCLE; id <= MENU_VIEW_OVERLAY_OFF; id++) {
            EXPECT_EQ(Menu_Is_Enabled(id), c.bpp == 8 ? 0 : 1) << "overlay " << id;
            // With the overlay on, the shape counts from Circle: shape 3 ticks the fourth item.
            // With it off, only Off is ticked, whatever shape is stored, as in the row with shape
            // 1.
            unsigned ticked = c.scope_on ? MENU_VIEW_OVERLAY_CIRCLE + (unsigned)c.scope_shape : (unsigned)MENU_VIEW_OVERLAY_OFF;
            EXPECT_EQ(Menu_Is_Checked(id), id == ticked ? 1 : 0) << "overlay " << id;
        }
        // The symmetry commands are consecutive too and start at Asymmetric for 0, so symmetry 3
        // ticks the fourth of them.
        for (unsigned id = MENU_SYMMETRY_ASYMMETRIC; id <= MENU_SYMMETRY_EIGHT_FOLD; id++)
            EXPECT_EQ(Menu_Is_Checked(id), id == MENU_SYMMETRY_ASYMMETRIC + (unsigned)c.symmetry ? 1 : 0) << id;
        EXPECT_EQ(Menu_Is_Checked(MENU_KALEIDOSCOPE_ON), c.kaleidoscope);
        EXPECT_EQ(Menu_Is_Enabled(MENU_SLIDES_ON), c.kaleidoscope);
        // Speed and direction need the kaleidoscope and the slides both on; the slides switch
        // itself needs only the kaleidoscope.
        EXPECT_EQ(Menu_Is_Enabled(MENU_SLIDES_SPEED), c.kaleidoscope && c.slides);
        EXPECT_EQ(Menu_Is_Enabled(MENU_SLIDES_DIRECTION), c.kaleidoscope && c.slides);
        // Compact Objects is greyed in just one combination, the kaleidoscope on with the slides
        // off.
        EXPECT_EQ(Menu_Is_Enabled(MENU_OBJECTS_COMPACT_OBJECTS), !c.kaleidoscope || c.slides) << "Compact Objects";
        EXPECT_EQ(Menu_Is_Checked(MENU_BLEND_MODE_HUE), c.blend == 1);
        EXPECT_EQ(Menu_Is_Checked(MENU_BLEND_MODE_LIGHT), c.blend == 2);
        EXPECT_EQ(Menu_Is_Checked(MENU_BLEND_MODE_OFF), c.blend == 0);
        EXPECT_EQ(Menu_Is_Enabled(MENU_PLASMA_BRIGHTEN), c.bpp > 16);
        // The 24-bit row has the kaleidoscope and the slides on, so it is the depth that keeps the
        // fade greyed here.
        if (c.bpp == 24) {
            EXPECT_EQ(Menu_Is_Enabled(MENU_SLIDES_FADE), 0);
        }
    }
}

TEST_F(Procedure_Fixture, ToggleCommandsFlipTheirSettingAndTick) {
    // The pointers lead into the global settings, so each check reads the very field that the
    // command changed.
    struct Case {
        unsigned command;
        int32_t* field;
    } cases[] = {
        {MENU_VIEW_PREVIEW_ACTIVE, &Plasma_Settings.preview_active},
        {MENU_VIEW_TITLES, &Plasma_Settings.titles_on},
        {MENU_KALEIDOSCOPE_STRETCH, &Plasma_Settings.stretch},
    };
    // Each command is sent twice from a known 0, so the field must go 0, 1, 0 with the tick
    // following; a command that could only switch on would fail the second half.
    for (const Case& c : cases) {
        *c.field = 0;
        Command(c.command);
        EXPECT_EQ(*c.field, 1) << c.command;
        EXPECT_EQ(Menu_Is_Checked(c.command), 1) << c.command;
        Command(c.command);
        EXPECT_EQ(*c.field, 0) << c.command;
        EXPECT_EQ(Menu_Is_Checked(c.command), 0) << c.command;
    }
    Show_Fps = 0;
    Command(MENU_VIEW_FPS);
    EXPECT_EQ(Show_Fps, 1);
    EXPECT_EQ(Menu_Is_Checked(MENU_VIEW_FPS), 1);
    // Blend commands choose a mode instead of flipping one: Light stores 2, the value for which
    // the menu test expects the Light tick.
    Command(MENU_BLEND_MODE_LIGHT);
    EXPECT_EQ(Plasma_Settings.blend_mode, 2);
    EXPECT_EQ(Menu_Is_Checked(MENU_BLEND_MODE_LIGHT), 1);
    Command(MENU_PRESETS_EXIT);
    EXPECT_EQ(Pending(), std::vector<unsigned>{WM_DESTROY});
}

// The test directory has no Help.html. Two boxes follow: first the cause with the place where the
// manual belongs, then the command's own failure.
TEST_F(Procedure_Fixture, HelpOfAMissingDocumentIsReported) {
    Command(MENU_HELP_INSTRUCTIONS);
    std::string place = dir.path + "/Quillorne/Data/Help.html";
    EXPECT_EQ(std::string(Sys_Recorded_Box_Text(0)), "The manual was not found.\n\nIt should be at " + place);
    EXPECT_STREQ(Sys_Last_Box_Text(), "MENU_HELP_INFORMATION: Win Help() FAILED");
}

// The opener as a script: it records the document it was given, then runs the given tail.
struct Help_Opener {
    std::string record, script;
    // The manual is written as well, because without it the help command stops at "not found"
    // before any opener runs. The script must be executable to be started, and the environment
    // variable makes it the opener.
    Help_Opener(const Temp_Windows_Dir& dir, const std::string& tail)
        : record(dir.path + "/opened.txt"), script(dir.path + "/opener.sh") {
        Sys_Create_Directory((dir.path + "/Quillorne/Data").c_str());
        Write_Whole_File(dir.Data("Data/Help.html"), "manual");
        // printf '%s' adds no newline, so the recorded file holds exactly the path that was
        // passed.
        Write_Whole_File(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + "'\n" + tail);
        chmod(script.c_str(), 0755);
        setenv("QUILLORNE_OPENER", script.c_str(), 1);
    }
    // Unsetting the variable in the destructor keeps this opener from reaching other tests, even
    // when a failed ASSERT leaves the test early.
    ~Help_Opener() { unsetenv("QUILLORNE_OPENER"); }
};

TEST_F(Procedure_Fixture, HelpOpensTheDocumentWithTheOpener) {
    // An opener that hands the document over and ends, and one that shows it itself and stays
    // (the desktop's opener without a desktop session).
    std::string closed = dir.path + "/viewer closed";
    // The second opener stays for 20 seconds and only then creates the "viewer closed" file. If
    // the command waited for it to end, that file would exist by the time of the check.
    for (std::string tail : {std::string("exit 0\n"), "exec >/dev/null 2>&1; sleep 20; touch '" + closed + "'\n"}) {
        SCOPED_TRACE(tail);
        Sys_Record_Message_Boxes(1);
        Help_Opener opener(dir, tail);
        Command(MENU_HELP_INSTRUCTIONS);
        EXPECT_EQ(Sys_Recorded_Box_Count(), 0) << Sys_Last_Box_Text();
        EXPECT_EQ(Read_Whole_File(opener.record), dir.path + "/Quillorne/Data/Help.html");
        EXPECT_FALSE(Path_Exists(closed)) << "the window goes on while the viewer is open";
    }
}

// Covers an opener that runs but reports failure with exit code 3, and one that cannot be started.
// Both must lead to the same message, which says where the manual is.
TEST_F(Procedure_Fixture, HelpThatNoProgramOpensSaysWhereTheManualIs) {
    for (const char* tail : {(const char*)"exit 3\n", (const char*)nullptr}) {
        SCOPED_TRACE(tail ? tail : "no opener");
        Sys_Record_Message_Boxes(1);
        Help_Opener opener(dir, tail ? tail : "");
        // This comes after the opener's constructor, which sets the same variable to a working
        // script and would otherwise win.
        if (!tail) setenv("QUILLORNE_OPENER", (dir.path + "/no such opener").c_str(), 1);
        Command(MENU_HELP_INSTRUCTIONS);
        std::string place = dir.path + "/Quillorne/Data/Help.html";
        EXPECT_EQ(std::string(Sys_Recorded_Box_Text(0)), "No program on this system could open the manual.\n\nIt is at " + place);
        EXPECT_STREQ(Sys_Last_Box_Text(), "MENU_HELP_INFORMATION: Win Help() FAILED");
    }
}

// The accelerator runs its command before it returns, so the new size can be checked at once. The
// same key pressed again restores the menu and the cursor.
TEST_F(Procedure_Fixture, CtrlMTogglesMaximiseThroughTheAccelerator) {
    ASSERT_TRUE(Win_Load_Accelerators(Accelerator_Table_138, Accelerator_Table_138_Count));
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Mode = WINDOWED;
    Client_Width = Client_Height = 512;
    // The last field is the Ctrl state: 1 here, and 0 in the plain M below, which must be left
    // untranslated.
    Win_Message m = {Main_Window, WM_KEYDOWN, 'M', 1};
    ASSERT_EQ(Win_Translate_Accelerator(&m), 1);
    EXPECT_EQ(Client_Width, 1024);
    EXPECT_EQ(Client_Height, 768);
    EXPECT_EQ(Win_Menu_Height(Main_Window), 0) << "the maximised window has no menu";
    EXPECT_EQ(Win_Cursor_Visible(), 0);
    ASSERT_EQ(Win_Translate_Accelerator(&m), 1);
    EXPECT_GT(Win_Menu_Height(Main_Window), 0) << "back to the window with its menu";
    EXPECT_EQ(Win_Cursor_Visible(), 1);
    Win_Message plain = {Main_Window, WM_KEYDOWN, 'M', 0};
    EXPECT_EQ(Win_Translate_Accelerator(&plain), 0);
}

TEST_F(Procedure_Fixture, FullScreenAndBack) {
    // The System values describe the desktop and the Screen values the current display; leaving
    // full screen has to bring the latter back to 1024 at 32 bits.
    System_Width = Screen_Width = 1024;
    System_Height = Screen_Height = 768;
    System_Bpp = Screen_Bpp = 32;
    Screen_Mode = WINDOWED;
    Plasma_Settings.resolution = 0;
    Write_Object_Set(dir);
    // The leading colons are needed: googletest's Test class has a member named Setup, meant to
    // catch a misspelt SetUp, and it would hide the global function.
    ASSERT_TRUE(::Setup());
    int width = 0, height = 0, bpp = 0;
    // The expected size is decoded from resolution 0, the one set above, so the test does not
    // depend on which size that number stands for.
    ASSERT_TRUE(Decode_Resolution(0, &width, &height, &bpp));
    Command(MENU_VIEW_FULLSCREEN);
    EXPECT_EQ(Screen_Mode, FULL_SCREEN);
    EXPECT_EQ(Client_Width, width);
    EXPECT_EQ(Client_Height, height);
    EXPECT_EQ(Win_Menu_Height(Main_Window), 0) << "no menu in full screen";
    EXPECT_EQ(Read_Whole_File(dir.Data("default.dat")).size(), 10136u) << "the backup writes the default preset";
    EXPECT_TRUE(Pending().empty()) << "the switch succeeded";
    Key(VK_SPACE);
    EXPECT_EQ(Screen_Mode, WINDOWED);
    EXPECT_EQ(Screen_Width, 1024);
    EXPECT_EQ(Screen_Bpp, 32);
    EXPECT_GT(Win_Menu_Height(Main_Window), 0);
    EXPECT_EQ(App_Active, 1);
    EXPECT_EQ(Win_Cursor_Visible(), 1);
    EXPECT_TRUE(Pending().empty());
    // The window is already back, so a second Space must not switch to full screen again.
    Key(VK_SPACE);
    EXPECT_EQ(Screen_Mode, WINDOWED) << "Space outside full screen does nothing";
}

TEST_F(Procedure_Fixture, UnderADialogThePictureMovesOnButTheRandomColoursWait) {
    System_Width = Screen_Width = Client_Width = 640;
    System_Height = Screen_Height = Client_Height = 480;
    System_Bpp = Screen_Bpp = 32;
    Screen_Mode = WINDOWED;
    Write_Object_Set(dir);
    ASSERT_TRUE(::Setup());
    Plasma_Settings.plasma_width = 640;
    ASSERT_TRUE(Modify_Plasma(MODIFY_PLASMA_HEIGHT, 480, 1)) << Sys_Last_Box_Text();  // the plasma tables
    Plasma_Settings.random_colour_interval = 0.5;
    Random_Colour_Countdown = 0.0;  // a normal frame changes the colours at once
    Plasma_Settings.colour_blue = 50;
    Plasma_Settings.colour_green = 60;
    Plasma_Settings.colour_red = 70;
    long before = DDraw_Presentations();
    // The idle turns of an open dialog: each draws and presents a frame.
    Win_Send_Message(Main_Window, WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    Win_Send_Message(Main_Window, WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    // Exactly one presentation for each idle message shows that the picture is really redrawn
    // under the dialog, and the unchanged colours are not just the result of skipped frames.
    EXPECT_EQ(DDraw_Presentations(), before + 2);
    EXPECT_EQ(Plasma_Settings.colour_blue, 50);
    EXPECT_EQ(Plasma_Settings.colour_green, 60);
    EXPECT_EQ(Plasma_Settings.colour_red, 70);
    EXPECT_EQ(Plasma_Settings.random_colour_interval, 0.5) << "the interval itself is kept";
    // The dialog closed: the next frame of the main loop changes them.
    ASSERT_TRUE(Run_Quillorne());
    // The three colours are folded into one number, 506070 at the start, so a change in a single
    // one of them is enough to pass.
    EXPECT_NE(Plasma_Settings.colour_blue * 10000 + Plasma_Settings.colour_green * 100 + Plasma_Settings.colour_red,
              50 * 10000 + 60 * 100 + 70);
}

// Losing the focus in full screen only goes back to the window; the empty queue shows that it does
// not ask the program to end.
TEST_F(Procedure_Fixture, LossOfFocusInFullScreenReturnsToTheWindow) {
    System_Width = Screen_Width = 1024;
    System_Height = Screen_Height = 768;
    System_Bpp = Screen_Bpp = 32;
    Write_Object_Set(dir);
    ASSERT_TRUE(::Setup());
    Command(MENU_VIEW_FULLSCREEN);
    ASSERT_EQ(Screen_Mode, FULL_SCREEN);
    Win_Send_Message(Main_Window, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Screen_Mode, WINDOWED);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(Procedure_Fixture, EveryWayOutSavesTheOverlay) {
    // Esc brings one exit request; the window manager's close button brings two (a close for
    // the window, a quit for the program), and the second comes after the shutdown.
    struct Case {
        const char* road;
        int requests;
    } cases[] = {{"Esc", 1}, {"close button", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // The reset would lose the handle of the window that serves both rounds, so it is kept
        // here and put back. The Windows folder has to be set again for the same reason.
        Win_Window window = Main_Window;
        Reset_Shell_Globals();
        Main_Window = window;
        snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
        System_Width = Screen_Width = 1024;
        System_Height = Screen_Height = 768;
        System_Bpp = Screen_Bpp = 32;
        Write_Object_Set(dir);
        ASSERT_TRUE(::Setup());
        Command(MENU_VIEW_OVERLAY_DIAMOND);
        ASSERT_EQ(Plasma_Settings.scope_on, 1);
        // The requests are posted, not sent, so both are waiting before the first is handled and
        // the second meets a program that has already shut down.
        for (int i = 0; i < c.requests; i++) Win_Post_Message(Main_Window, WM_CLOSE, 0, 0);
        Win_Message m;
        int quit = 0;
        // A small message loop: it ends at WM_QUIT, or when the queue runs dry, in which case quit
        // stays 0 and the assertion below fails instead of the test hanging.
        while (!quit && Win_Peek_Message(&m)) {
            if (m.message == WM_QUIT) quit = 1;
            else Win_Dispatch_Message(&m);
        }
        ASSERT_EQ(quit, 1);
        std::string saved = Read_Whole_File(dir.Data("default.dat"));
        // The size is checked first because the copies below read at fixed offsets and need the
        // bytes to be there.
        ASSERT_EQ(saved.size(), 10136u);
        int32_t scope_on = 0, scope_shape = 0;
        // The overlay switch is the 32-bit value at byte 68 of the preset file and the shape the
        // one at 72. Diamond is shape 2.
        memcpy(&scope_on, &saved[68], 4);
        memcpy(&scope_shape, &saved[72], 4);
        EXPECT_EQ(scope_on, 1);
        EXPECT_EQ(scope_shape, 2);
        // Anything still queued would otherwise be handled in the next round.
        Win_Flush_Messages();
    }
}
