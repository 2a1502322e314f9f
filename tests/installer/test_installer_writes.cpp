// What planted links and private files do to the installer's writes: the copies of the medium,
// "system.ini" and ~/.xscreensaver.
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/installer.h"
#include "installer/profile_strings.h"
#include "installer/xscreensaver_list.h"
#include "tests/installer/installer_fixture.h"
#include "tests/support/file_checks.h"

// Links planted at the fixed temporary names the installer once used, and at the targets
// themselves: the whole installation writes none of the outside files, and every installed
// file is a file of its own.
TEST_F(Installer_Test, PlantedLinksAreNeverWrittenThrough) {
    const std::string outside = windows.path + "/../" + windows.path.substr(windows.path.rfind('/') + 1) + "-outside";
    Write_Whole_File(outside, "outside file");
    ASSERT_EQ(mkdir(Installed("Quillorne").c_str(), 0755), 0);
    const char* planted[] = {"Quillorne.scr.part", "system.ini.new", "system.ini", "Quillorne/Aurora.DAT.part",
                             "Quillorne/Aurora.DAT"};
    for (const char* name : planted) ASSERT_EQ(symlink(outside.c_str(), Installed(name).c_str()), 0) << name;
    Put("Quillorne/Aurora.DAT", "aurora preset");

    ASSERT_EQ(Installer_WinMain(), 0);
    EXPECT_TRUE(Read_Whole_File(outside) == "outside file") << "the outside file was written";
    EXPECT_FALSE(Is_Link(Installed("system.ini")));
    EXPECT_FALSE(Is_Link(Installed("Quillorne/Aurora.DAT")));
    EXPECT_EQ(Read_Whole_File(Installed("Quillorne/Aurora.DAT")), "aurora preset");
    char value[4096];
    EXPECT_TRUE(Read_Profile_String("boot", "SCRNSAVE.EXE", Installed("system.ini").c_str(), value, sizeof value));
    unlink(outside.c_str());
}

// A private system.ini stays private, and a read-only one is refused and kept.
TEST(InstallerWrites, SystemIniKeepsItsModeAndAReadOnlyOneIsRefused) {
    Temp_Windows_Dir dir(false, false);
    const std::string ini = dir.path + "/system.ini";
    Write_Whole_File(ini, "[boot]\nshell=Explorer.exe\n");
    chmod(ini.c_str(), 0600);
    ASSERT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "/w/Quillorne.scr", ini.c_str()), 1);
    EXPECT_EQ(Mode_Of(ini), 0600u);
    chmod(ini.c_str(), 0444);
    std::string before = Read_Whole_File(ini);
    EXPECT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "/v/Quillorne.scr", ini.c_str()), 0);
    EXPECT_EQ(Read_Whole_File(ini), before);
}

struct Dotfile_Case {
    const char* name;
    bool linked;  // ~/.xscreensaver is a link to a file kept elsewhere
    unsigned mode;
};

// ~/.xscreensaver is edited where it really is, keeps its mode, and its backup gets that mode
// too (it holds the same settings).
TEST(InstallerWrites, TheUsersListIsEditedAtItsLinksTargetAndKeepsItsMode) {
    const Dotfile_Case cases[] = {
        {"private file", false, 0600}, {"ordinary file", false, 0644}, {"linked private file", true, 0600}};
    for (const Dotfile_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Windows_Dir home(false, false);
        const std::string file = home.path + "/.xscreensaver";
        const std::string kept = home.path + "/dotfiles/xscreensaver";
        const std::string real = c.linked ? kept : file;
        if (c.linked) {
            ASSERT_EQ(mkdir((home.path + "/dotfiles").c_str(), 0700), 0);
            ASSERT_EQ(symlink(kept.c_str(), file.c_str()), 0);
        }
        Write_Whole_File(real, "mode: random\nprograms: \\\n  maze -root \\n\n");
        chmod(real.c_str(), c.mode);
        char error[256] = "";
        ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_To_User_List(home.path.c_str(), "/q/quillorne", error, sizeof error))
            << error;
        EXPECT_NE(Read_Whole_File(real).find("\"Quillorne\"  /q/quillorne --root"), std::string::npos);
        EXPECT_EQ(Mode_Of(real), c.mode);
        EXPECT_EQ(Is_Link(file), c.linked);
        EXPECT_EQ(Mode_Of(file + ".bak"), c.mode);
        EXPECT_FALSE(Is_Link(file + ".bak"));
    }
}
