// The installer's run: the three confirmations, the copy of the medium into the Windows
// directory, the registration in system.ini, the configuration start, and every way it stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "installer/install_dialogs.h"
#include "installer/installer.h"
#include "installer/profile_strings.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/system.h"
#include "tests/installer/installer_fixture.h"

static const char Closing_Message[] = "An error occurred attempting to install Quillorne";

// Where each medium file lands below the Windows directory.
static std::string Destination_Of(const std::string& relative) {
    // Only the saver program changes its name on the way; everything else keeps its relative path.
    return relative == "Quillorne.dat" ? "Quillorne.scr" : relative;
}

// Resolves links and relative parts, the form in which the tests expect the saver's path in
// system.ini and on the opener's command line. A path that does not exist gives an empty string.
static std::string Real_Path(const std::string& path) {
    char real[4096];
    return realpath(path.c_str(), real) ? real : "";
}

TEST_F(Installer_Test, InstallsTheMediumFileByFileRegistersAndOpensTheConfiguration) {
    ASSERT_EQ(Installer_WinMain(), 0);

    std::vector<std::string> files = Medium_Files();
    // Matches the ten files that SetUp puts on the medium. Without this count an empty listing
    // would let the loop pass with nothing compared.
    ASSERT_EQ(files.size(), 10u);
    for (const std::string& file : files) {
        std::string installed = Installed(Destination_Of(file));
        ASSERT_TRUE(Path_Exists(installed)) << installed;
        EXPECT_EQ(Read_Whole_File(installed), Read_Whole_File(medium + "/" + file)) << file;
    }
    struct stat st;
    ASSERT_EQ(stat(Installed("Quillorne.scr").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "the installed saver must stay runnable";
    // The medium has no such folder, so copying alone would not produce it: the installer has to
    // make it.
    EXPECT_TRUE(Path_Exists(Installed("Quillorne/Data/Frame Converter")));

    char value[4096];
    ASSERT_TRUE(Read_Profile_String("boot", "SCRNSAVE.EXE", (windows.path + "/system.ini").c_str(), value,
                                    sizeof value));
    EXPECT_EQ(std::string(value), Real_Path(Installed("Quillorne.scr")));
    // The log gets one line for each call, so equality with a single line also shows that the
    // configuration was started just once.
    EXPECT_EQ(Opener_Calls(), Real_Path(Installed("Quillorne.scr")) + " /c\n");

    std::vector<std::string> boxes = Boxes();
    // Three confirmations and the success message, in the order they were shown.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].rfind("Quillorne V1.5\n", 0), 0u);
    EXPECT_NE(boxes[0].find("Minimum System Requirements"), std::string::npos);
    EXPECT_NE(boxes[0].find("Windows 95/98/2000"), std::string::npos);
    EXPECT_NE(boxes[1].find("This stroboscopic behaviour has the potential to induce seizures.\n"), std::string::npos);
    EXPECT_EQ(boxes[2].rfind("DISCLAIMER\n", 0), 0u);
    EXPECT_EQ(boxes[3], "Quillorne has been successfully installed.");
    EXPECT_STREQ(Sys_Last_Box_Caption(), "Install Successful");
}

// Each confirmation left with its cancel button ends the run before anything is written.
TEST_F(Installer_Test, CancellingAnyDialogLeavesNoFolder) {
    // The number of answers picks the dialog that is cancelled: "ok;ok;cancel" agrees to the first
    // two and leaves the third. The caption shows how far the run came.
    struct Case {
        const char* script;
        const char* last_caption;
    } cases[] = {
        {"cancel", "Install Quillorne Screensaver"},
        {"ok;cancel", "WARNING!"},
        {"ok;ok;cancel", "Disclaimer"},
    };
    // With recording off, the boxes are expected on standard error as caption, colon and text,
    // which is why each run is wrapped in a capture.
    Sys_Record_Message_Boxes(0);
    for (const Case& c : cases) {
        Script_Set(c.script);
        testing::internal::CaptureStderr();
        int code = Installer_WinMain();
        std::string shown = testing::internal::GetCapturedStderr();
        // Cancelling is not an error: the exit code is 0, as after an installation, and
        // Install_Cancelled tells the two apart. Nothing is written, so the next case needs no new
        // SetUp.
        EXPECT_EQ(code, 0) << c.script;
        EXPECT_TRUE(Install_Cancelled);
        EXPECT_FALSE(Path_Exists(Installed("Quillorne"))) << c.script;
        EXPECT_FALSE(Path_Exists(Installed("Quillorne.scr")));
        EXPECT_FALSE(Path_Exists(Installed("system.ini")));
        EXPECT_EQ(Opener_Calls(), "");
        EXPECT_NE(shown.find(std::string(c.last_caption) + ": "), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Install Successful"), std::string::npos) << shown;
    }
}

TEST_F(Installer_Test, SecondInstallationOverwritesKeepsOwnPresetsAndResetsTheSaver) {
    ASSERT_EQ(Installer_WinMain(), 0);
    // Three fates are prepared here: a preset that the medium lacks has to survive, no_intro.txt
    // and default.dat have to go, and the two changed medium files have to return to the medium's
    // contents.
    Write_Whole_File(Installed("Quillorne/Mine.DAT"), "my own preset");
    Write_Whole_File(Installed("Quillorne/no_intro.txt"), "");
    Write_Whole_File(Installed("Quillorne/default.dat"), "last settings");
    Write_Whole_File(Installed("Quillorne/Aurora.DAT"), "edited");
    Write_Whole_File(Installed("Quillorne/Data/Bmp/Objects/0.bmp"), "expanded");
    std::string ini = windows.path + "/system.ini";
    std::string before = Read_Whole_File(ini);
    // Cuts off the first line of the file, [boot], and writes it again with a shell entry below
    // it; a [Desktop] section follows at the end. The saver's entry thus stands between foreign
    // lines, and the comparison below shows that it is replaced in place, neither doubled nor
    // moved.
    Write_Whole_File(ini, "[boot]\r\nshell=Explorer.exe\r\n" + before.substr(before.find("\r\n") + 2) +
                              "[Desktop]\r\nWallpaper=none\r\n");
    // A preset new to the medium, which the loop below expects to find installed beside the old
    // ones.
    Put("Quillorne/Glacier.DAT", std::string(10136, 'g'));

    // Starts the count again, so that the four boxes expected at the end are those of the second
    // run alone.
    Sys_Record_Message_Boxes(1);
    ASSERT_EQ(Installer_WinMain(), 0);
    for (const std::string& file : Medium_Files())
        EXPECT_EQ(Read_Whole_File(Installed(Destination_Of(file))), Read_Whole_File(medium + "/" + file)) << file;
    EXPECT_EQ(Read_Whole_File(Installed("Quillorne/Mine.DAT")), "my own preset");
    EXPECT_FALSE(Path_Exists(Installed("Quillorne/no_intro.txt")));
    EXPECT_FALSE(Path_Exists(Installed("Quillorne/default.dat")));
    EXPECT_EQ(Read_Whole_File(ini), "[boot]\r\nshell=Explorer.exe\r\nSCRNSAVE.EXE=" +
                                        Real_Path(Installed("Quillorne.scr")) +
                                        "\r\n[Desktop]\r\nWallpaper=none\r\n");
    EXPECT_EQ(Sys_Recorded_Box_Count(), 4);
}

// A missing or empty part of the medium, or a folder that cannot be made, stops the run with
// its message and the closing message, and exit code 1.
TEST_F(Installer_Test, FailedStepsReportAndStop) {
    // Each row spoils the medium or the target in one way through remove, make_empty or block; the
    // other two stay null. not_installed names something that comes later in the installer's
    // order, so its absence shows that the run stopped at the failed step.
    struct Case {
        const char* name;
        const char* remove;      // medium path to remove
        const char* make_empty;  // medium folder to leave empty
        const char* block;       // installed path made a file where a folder belongs
        std::string message;     // expected error text (W stands for the Windows directory)
        const char* not_installed;
    } cases[] = {
        {"empty objects folder", nullptr, "Quillorne/Data/Bmp/Objects", nullptr,
         "FindFirstFile Objects.bmp returned INVALID_HANDLE_VALUE", "Quillorne/Data/Bmp/Overlays"},
        {"missing overlays folder", "Quillorne/Data/Bmp/Overlays", nullptr, nullptr,
         "FindFirstFile Overlays.bmp returned INVALID_HANDLE_VALUE", "system.ini"},
        {"no presets", "Quillorne/Aurora.DAT Quillorne/Ember.DAT", nullptr, nullptr,
         "FindFirstFile searching for Quillorne\\*.DAT returned INVALID_HANDLE_VALUE", "Quillorne/Data"},
        {"missing saver program", "Quillorne.dat", nullptr, nullptr, "CopyFile to W\\Quillorne.scr FAILED",
         "Quillorne/Aurora.DAT"},
        {"missing manual", "Quillorne/Data/Help.html", nullptr, nullptr,
         "CopyFile Quillorne\\Data\\Help.html to W\\Quillorne\\Data\\Help.html FAILED", "Quillorne/Data/Bmp"},
        {"missing font", "Quillorne/Data/Bmp/Font.bmp", nullptr, nullptr,
         "CopyFile Quillorne\\Data\\Bmp\\Font.bmp to W\\Quillorne\\Data\\Bmp\\Font.bmp FAILED",
         "Quillorne/Data/Bmp/Objects"},
        {"data folder blocked by a file", nullptr, nullptr, "Quillorne/Data",
         "CreateDirectory W\\Quillorne\\Data FAILED", "Quillorne/Data/Help.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first clears away the previous
        // state and then builds its own. The framework's closing TearDown takes care of the last
        // case.
        TearDown();
        SetUp();
        if (c.remove) {
            std::string list = c.remove;
            // Splits the list at spaces, so a single path here cannot contain one. For the two
            // presets the first ends at 20 and the next starts at 21; that one ends at 40, the
            // size of the list, and start becomes 41, which ends the loop.
            for (size_t start = 0; start < list.size();) {
                size_t end = list.find(' ', start);
                if (end == std::string::npos) end = list.size();
                Remove_Medium(list.substr(start, end - start));
                start = end + 1;
            }
        }
        if (c.make_empty) {
            // Removed with its contents and made again, which leaves a folder that exists but
            // holds nothing, unlike the rows where it is missing.
            Remove_Medium(c.make_empty);
            ASSERT_EQ(mkdir((medium + "/" + c.make_empty).c_str(), 0755), 0);
        }
        if (c.block) {
            // SetUp left the Windows directory empty, so the parent has to be made before the
            // blocking file can be written in it.
            mkdir(Installed("Quillorne").c_str(), 0755);
            Write_Whole_File(Installed(c.block), "not a folder");
        }
        std::string expected = c.message;
        // Searching on after the inserted path: it may itself end in a W (mkdtemp's letters).
        for (size_t at = expected.find("W\\"); at != std::string::npos;
             at = expected.find("W\\", at + windows.path.size()))
            expected.replace(at, 1, windows.path);

        EXPECT_EQ(Installer_WinMain(), 1);
        std::vector<std::string> boxes = Boxes();
        // Three confirmations, the error and the closing message: the steps that can fail here
        // come after all the questions were agreed to.
        ASSERT_EQ(boxes.size(), 5u);
        EXPECT_EQ(boxes[3], expected);
        EXPECT_EQ(boxes[4], Closing_Message);
        EXPECT_FALSE(Path_Exists(Installed(c.not_installed)));
        // The registration follows the copying, so a run that failed to copy must leave neither
        // system.ini nor a call to the opener.
        EXPECT_FALSE(Path_Exists(Installed("system.ini")));
        EXPECT_EQ(Opener_Calls(), "");
    }
}

// A copy that fails in the middle of the run keeps what was copied before it.
TEST_F(Installer_Test, CopyFailingMidwayKeepsWhatWasCopied) {
    // These folders exist before the run, and the error expected is still the one about the font:
    // a folder already in place does not stop the installer.
    mkdir(Installed("Quillorne").c_str(), 0755);
    mkdir(Installed("Quillorne/Data").c_str(), 0755);
    mkdir(Installed("Quillorne/Data/Bmp").c_str(), 0755);
    // A folder under the font's name: the font cannot be put in place.
    mkdir(Installed("Quillorne/Data/Bmp/Font.bmp").c_str(), 0755);
    EXPECT_EQ(Installer_WinMain(), 1);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[3], "CopyFile Quillorne\\Data\\Bmp\\Font.bmp to " + windows.path +
                            "\\Quillorne\\Data\\Bmp\\Font.bmp FAILED");
    EXPECT_EQ(boxes[4], Closing_Message);
    // The saver, the presets and About.bmp come before the font and stay in place, as nothing is
    // rolled back; the objects folder comes after it and is never made.
    EXPECT_EQ(Read_Whole_File(Installed("Quillorne.scr")), Read_Whole_File(medium + "/Quillorne.dat"));
    EXPECT_EQ(Read_Whole_File(Installed("Quillorne/Ember.DAT")), Read_Whole_File(medium + "/Quillorne/Ember.DAT"));
    EXPECT_EQ(Read_Whole_File(Installed("Quillorne/Data/Bmp/About.bmp")), "BMabout");
    EXPECT_FALSE(Path_Exists(Installed("Quillorne/Data/Bmp/Objects")));
}

TEST_F(Installer_Test, UnwritableSaverCopyStopsAfterTheFirstFolder) {
    // Armed directly before the run, so that the failure falls on the saver's copy. The Quillorne
    // folder is made earlier and remains, while the presets would come later and are absent.
    Sys_Fail_Next_File_Opens(1);
    EXPECT_EQ(Installer_WinMain(), 1);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[3], "CopyFile to " + windows.path + "\\Quillorne.scr FAILED");
    EXPECT_TRUE(Path_Exists(Installed("Quillorne")));
    EXPECT_FALSE(Path_Exists(Installed("Quillorne.scr")));
    EXPECT_FALSE(Path_Exists(Installed("Quillorne/Aurora.DAT")));
}

// The rows show where the line is drawn: NT 5.1 installs just as NT 5.0 does, while NT 4.0 is
// turned away even though its major number equals that of Windows 95, so the platform counts as
// well. A failed query refuses even the numbers of Windows 98.
TEST_F(Installer_Test, OnlyWindows95_98And2000MayInstall) {
    struct Case {
        const char* name;
        unsigned platform, major, minor;
        int fail;
        int installs;
    } cases[] = {
        {"Windows 95", SYS_PLATFORM_WINDOWS, 4, 0, 0, 1},
        {"Windows 98", SYS_PLATFORM_WINDOWS, 4, 10, 0, 1},
        {"Windows 2000", SYS_PLATFORM_NT, 5, 0, 0, 1},
        {"Windows XP", SYS_PLATFORM_NT, 5, 1, 0, 1},
        {"Windows NT 4", SYS_PLATFORM_NT, 4, 0, 0, 0},
        {"Win32s", SYS_PLATFORM_WIN32S, 3, 10, 0, 0},
        {"failed version query", SYS_PLATFORM_WINDOWS, 4, 10, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Has to follow SetUp, which itself resets the faked version to zeros.
        Sys_Fake_Version(1, c.platform, c.major, c.minor, c.fail);
        // A refusal also exits with 0, so only the presence of the saver tells whether the
        // installation took place.
        EXPECT_EQ(Installer_WinMain(), 0);
        EXPECT_EQ(Path_Exists(Installed("Quillorne.scr")), c.installs != 0);
        if (c.installs) continue;
        std::vector<std::string> boxes = Boxes();
        // The failed query is reported by the probe itself before the installer's one message.
        ASSERT_EQ(boxes.size(), c.fail ? 2u : 1u);
        if (c.fail) {
            EXPECT_EQ(boxes[0], "Determine_Operating_System(): GetVersionEx FAILED");
        }
        // Taking the last box fits both forms, with and without the probe's own message in front.
        EXPECT_EQ(boxes.back(), "Quillorne only runs on Windows 95, 98 and 2000");
        EXPECT_STREQ(Sys_Last_Box_Caption(), "Error");
        EXPECT_FALSE(Path_Exists(Installed("Quillorne")));
    }
}

// Runs without the fixture and sends the messages straight to the procedure, so the shared
// Install_Cancelled is cleared by hand before and after.
TEST(InstallDialogProc, ClosesOnOkCancelsOnCancelIgnoresTheRest) {
    Install_Cancelled = 0;
    EXPECT_EQ(Install_Dialog_Proc(nullptr, WM_INITDIALOG, 0, 0), 1);
    // Command 3 is neither IDOK (1) nor IDCANCEL (2), so it has to come back unhandled and leave
    // the flag alone.
    EXPECT_EQ(Install_Dialog_Proc(nullptr, WM_COMMAND, 3, 0), 0);
    EXPECT_EQ(Install_Dialog_Proc(nullptr, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(Install_Cancelled, 0);
    // OK must leave the flag at 0: only the cancel button below may set it, and the flag is what
    // stops the installation.
    Install_Dialog_Proc(nullptr, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Install_Cancelled, 0);
    Install_Dialog_Proc(nullptr, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Install_Cancelled, 1);
    Install_Cancelled = 0;
}
