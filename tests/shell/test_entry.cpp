// The command line, the early exits of start-up, the introduction marker and the exit path.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/entry.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/window_procedure.h"
#include "tests/support/temp_windows_dir.h"

// Runs the program's entry code from the command line to the exit, with the system's answers faked
// and its message boxes recorded. A line of text is parsed into a mode and a Parent_Window number,
// and WinMain then acts on the mode. The later tests each give WinMain a temporary Windows folder
// and judge the run by its boxes, its error log, the files it leaves and whether Main_Window was
// made. Globals, the message queue and the faked answers outlive a run, so Start_Fixture resets
// them around each test.
TEST(CommandLine, Grammar) {
    // After the program name comes at most one slash or dash and then a letter in either case; p
    // and l both mean preview, and anything unknown means configure. Spaces and colons before the
    // number are skipped, and reading stops at the first character that is no digit, so ":
    // :77junk" gives 77. An opening quote that never closes swallows the switch as part of the
    // name.
    struct Case {
        const char* line;
        int mode;
        unsigned long parent;
    } cases[] = {
        {"quillorne.scr", CONFIGURE, 0},
        {"quillorne.scr ", CONFIGURE, 0},
        {"quillorne.scr /c", CONFIGURE, 0},
        {"quillorne.scr /C:123", CONFIGURE, 0},
        {"quillorne.scr /x", CONFIGURE, 0},
        {"quillorne.scr /s", SAVER, 0},
        {"quillorne.scr -S junk after", SAVER, 0},
        {"quillorne.scr s", SAVER, 0},
        {"quillorne.scr /p 1234", PREVIEW, 1234},
        {"quillorne.scr -P:1234", PREVIEW, 1234},
        {"quillorne.scr /l1234", PREVIEW, 1234},
        {"quillorne.scr p 1234", PREVIEW, 1234},
        {"quillorne.scr /p : :77junk", PREVIEW, 77},
        {"quillorne.scr /p", PREVIEW, 0},
        {"quillorne.scr /p abc", PREVIEW, 0},
        {"quillorne.scr /a 55", CHANGE_PASSWORD, 55},
        {"quillorne.scr /p 0x1e00004", PREVIEW, 0x1e00004},
        {"quillorne.scr /p 0X1E00004", PREVIEW, 0x1e00004},
        {"quillorne.scr /l:0xffjunk", PREVIEW, 0xff},
        {"quillorne.scr /a 0x2a", CHANGE_PASSWORD, 42},
        {"quillorne.scr /p 0x", PREVIEW, 0},
        {"quillorne.scr /p 0123", PREVIEW, 123},  // a leading zero is no octal
        {"quillorne.scr //s", CONFIGURE, 0},
        {"\"C:\\Program Files\\quillorne.scr\" /s", SAVER, 0},
        {"\"C:\\Program Files\\quillorne.scr\"", CONFIGURE, 0},
        {"\"unterminated /s", CONFIGURE, 0},
        {"quillorne.scr     /s", SAVER, 0},
        {"", CONFIGURE, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each line, so a number left by an earlier case cannot pass for the result of
        // this one.
        Parent_Window = 0;
        Set_Process_Command_Line_Text(c.line);
        EXPECT_EQ(Parse_Command_Line(), c.mode) << c.line;
        EXPECT_EQ(Parent_Window, c.parent) << c.line;
    }
}

// Only the argument that contains spaces is quoted. Without those quotes the name would end at
// "/opt/my" and the rest of the path would be read as the switch.
TEST(CommandLine, RebuiltFromArgvAsTheSystemQuotesIt) {
    char a0[] = "/opt/my saver/quillorne", a1[] = "/p", a2[] = "4711";
    char* argv[] = {a0, a1, a2};
    Set_Process_Command_Line(3, argv);
    EXPECT_STREQ(Get_Process_Command_Line(), "\"/opt/my saver/quillorne\" /p 4711");
    Parent_Window = 0;
    EXPECT_EQ(Parse_Command_Line(), PREVIEW);
    EXPECT_EQ(Parent_Window, 4711u);
}

TEST(OperatingSystem, KindsFromTheVersionInformation) {
    struct Case {
        // An unknown platform such as 7 is a successful answer with the kind OS_UNKNOWN; only a
        // failed system call returns 0 and shows a box. On platform 1 the minor number separates
        // 95 from 98, on platform 2 the major number separates NT from 2000.
        unsigned platform, major, minor;
        int fail, kind, ok;
    } cases[] = {
        {0, 3, 10, 0, OS_WIN32S, 1},        {1, 4, 0, 0, OS_WINDOWS_95, 1}, {1, 4, 10, 0, OS_WINDOWS_98, 1},
        {2, 4, 0, 0, OS_WINDOWS_NT, 1},     {2, 5, 0, 0, OS_WINDOWS_2000, 1}, {7, 1, 1, 0, OS_UNKNOWN, 1},
        {1, 4, 10, 1, OS_UNKNOWN, 0},
    };
    Sys_Record_Message_Boxes(1);
    for (const Case& c : cases) {
        Sys_Fake_Version(1, c.platform, c.major, c.minor, c.fail);
        int kind = -1;
        EXPECT_EQ(Determine_Operating_System(&kind), c.ok);
        EXPECT_EQ(kind, c.kind);
    }
    // Relies on the failing row being the last in the table.
    EXPECT_STREQ(Sys_Last_Box_Text(), "Determine_Operating_System(): GetVersionEx FAILED");
    Sys_Fake_Version(0, 0, 0, 0, 0);
    int kind = -1;
    ASSERT_TRUE(Determine_Operating_System(&kind));
    EXPECT_EQ(kind, OS_WINDOWS_98) << "this platform answers as the 9x kind";
    Sys_Record_Message_Boxes(0);
}

namespace {

struct Start_Fixture : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        Reset_Frame_Clock();
        Reset_Frame_Driver();
        Reset_Window_Procedure();
        // A quit message left in the queue by an earlier test would end the next run early, so the
        // queue is emptied on both sides of a test.
        Win_Flush_Messages();
        Sys_Record_Message_Boxes(1);
    }
    void TearDown() override {
        Close_Error_Log();
        Error_Logging = 0;
        Sys_Record_Message_Boxes(0);
        Sys_Fake_Version(0, 0, 0, 0, 0);
        // Clears the system-wide flag that one of the tests sets; left on, it would make every
        // later saver start exit at once.
        Sys_Set_Screen_Saver_Running(0, nullptr);
        Win_Flush_Messages();
    }
};

}  // namespace

// Configure and password modes have a user in front of them and explain the missing folder in one
// box. Saver and preview modes end silently.
TEST_F(Start_Fixture, MissingDataFolderByMode) {
    struct Case {
        const char* line;
        int boxes;
    } cases[] = {{"q /c", 1}, {"q /a 5", 1}, {"q /s", 0}, {"q /p 5", 0}};
    for (const Case& c : cases) {
        Temp_Windows_Dir dir(false);
        // Starting the recording again sets the count back to 0, so each case counts its own
        // boxes.
        Sys_Record_Message_Boxes(1);
        EXPECT_EQ(WinMain(c.line), 0) << c.line;
        EXPECT_EQ(Sys_Recorded_Box_Count(), c.boxes) << c.line;
        if (c.boxes) {
            EXPECT_STREQ(Sys_Last_Box_Text(), "WinMain(): quillorne folder doesn't exist - Please RE-INSTALL");
        }
        EXPECT_FALSE(Path_Exists(dir.Data("error_log.txt")));
    }
}

// In configure mode the caller adds a box of its own after the one from the log routine, so the
// last text differs from the other two modes.
TEST_F(Start_Fixture, LogThatCannotBeCreatedEndsStartUp) {
    struct Case {
        const char* line;
        const char* last_box;
    } cases[] = {
        {"q /c", "Setup(): Stamp_Date_And_Title_To_Saver_Error_Log_File FAILED"},
        {"q /s", "Save_Error_Log_To_File() CreateFile FILE FAILED"},
        {"q /p 5", "Save_Error_Log_To_File() CreateFile FILE FAILED"},
    };
    for (const Case& c : cases) {
        Temp_Windows_Dir dir;
        mkdir(dir.Data("error_log.txt").c_str(), 0755);  // a folder where the log should go
        Sys_Record_Message_Boxes(1);
        EXPECT_EQ(WinMain(c.line), 0) << c.line;
        EXPECT_STREQ(Sys_Last_Box_Text(), c.last_box) << c.line;
        EXPECT_EQ(Main_Window, nullptr) << "no window is made after the log failed";
        EXPECT_EQ(Error_Logging, 0);
    }
}

// The second start must not create a log, but if one exists it appends its reason there. Starting
// a fresh log instead would wipe the record of the copy that is still running.
TEST_F(Start_Fixture, SaverExitsAtOnceWhileAnotherRuns) {
    Temp_Windows_Dir dir;
    ASSERT_TRUE(Sys_Set_Screen_Saver_Running(1, nullptr));
    EXPECT_EQ(WinMain("q /s"), 0);
    EXPECT_FALSE(Path_Exists(dir.Data("error_log.txt"))) << "no log is made";
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);

    // The log of the copy that runs gains a line saying why this start ended, and keeps the rest.
    const std::string running = "\r\n\r\n10:0:0, Monday December 21, 2026\r\nQuillorne Error Log File\r\n";
    Write_Whole_File(dir.Data("error_log.txt"), running);
    EXPECT_EQ(WinMain("q /s"), 0);
    EXPECT_EQ(Read_Whole_File(dir.Data("error_log.txt")),
              running + "\r\nWinMain(): another Quillorne is running on this display - the saver does not start");
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
    EXPECT_EQ(Main_Window, nullptr);
}

TEST_F(Start_Fixture, PreviewOnWindows2000ExitsSilently) {
    Temp_Windows_Dir dir;
    // Platform 2 with major 5 is the Windows 2000 answer. The run ends before the log is created,
    // whereas a preview on the default platform gets far enough to write one.
    Sys_Fake_Version(1, 2, 5, 0, 0);
    EXPECT_EQ(WinMain("q /p 1234"), 0);
    EXPECT_FALSE(Path_Exists(dir.Data("error_log.txt")));
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
}

TEST_F(Start_Fixture, ChangePasswordLogsAndEndsWithoutAWindow) {
    Temp_Windows_Dir dir;
    EXPECT_EQ(WinMain("q /a 99"), 0);
    EXPECT_EQ(Main_Window, nullptr);
    Close_Error_Log();
    std::string log = Read_Whole_File(dir.Data("error_log.txt"));
    EXPECT_NE(log.find("Quillorne Error Log File\r\n\r\nWindows 98\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nSystem Width 1024 System Height 768 System_Bpp 32"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nMPR.DLL not found: cannot change password."), std::string::npos) << log;
}

// The number parses correctly but belongs to no window, so the failure appears only when its
// client area is asked for. Both the inner and the outer message go to the log, and no box
// disturbs the preview.
TEST_F(Start_Fixture, PreviewWithAWindowIdThatNamesNoWindowEnds) {
    Temp_Windows_Dir dir;
    EXPECT_EQ(WinMain("q /p 123456789"), 0);
    Close_Error_Log();
    std::string log = Read_Whole_File(dir.Data("error_log.txt"));
    EXPECT_NE(log.find("\r\nWin_Main(): GetClientRect for Preview Window FAILED"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nWinMain(): Unable to create preview window"), std::string::npos) << log;
    EXPECT_EQ(Sys_Recorded_Box_Count(), 0);
}

TEST_F(Start_Fixture, ConfigureRunShowsTheIntroductionOnceAndQuitGoesThroughDestroy) {
    Temp_Windows_Dir dir;
    for (int run = 0; run < 2; run++) {
        // The framework calls SetUp once for each test, so the second pass calls it by hand. The
        // temporary folder is kept between the passes, which is how the second finds the marker
        // left by the first.
        SetUp();
        Dialog_Records_Clear();
        // A quit that arrives before the destroy handler ran must become a destroy message: the
        // run then ends through the handler, which writes the default preset.
        Win_Post_Quit_Message(7);
        EXPECT_EQ(WinMain("q /c"), 0);
        EXPECT_EQ(Quit_Confirmed, 1);
        EXPECT_TRUE(Path_Exists(dir.Data("no_intro.txt")));
        // The first run opens the introduction and leaves no_intro.txt; the second sees that file
        // and opens no dialog.
        EXPECT_EQ(Dialog_Opened_Count(), run == 0 ? 1 : 0) << "run " << run;
        if (run == 0) {
            EXPECT_STREQ(Dialog_Record_Name(-1), "INTRODUCTIONBOX");
        }
        // A full-sized preset proves that the destroy handler ran to the point of writing the
        // settings.
        EXPECT_EQ(Read_Whole_File(dir.Data("default.dat")).size(), 10136u);
        std::string log = Read_Whole_File(dir.Data("error_log.txt"));
        EXPECT_NE(log.find("\r\nSaver_Mode = CONFIGURE"), std::string::npos) << log;
        // Removed and forgotten here so that the next pass starts without a window, as a new
        // process would.
        Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
    }
}
