// The INI writer that registers the saver: it changes one line and keeps every other one.
#include <gtest/gtest.h>

#include <string>

#include "installer/profile_strings.h"
#include "tests/support/temp_windows_dir.h"

// Writes one entry into system.ini files of several shapes and compares the whole file, byte for
// byte, with the text expected. The writer finds section and key without regard to case and
// replaces a found line where it stands; otherwise it puts the new line below the last entry of
// the section, or opens the section at the end of the file. Each case gets a temporary folder of
// its own, so one result cannot reach the next. The other tests cover refused writes and repeated
// ones.
TEST(ProfileStrings, WritesTheKeyAndKeepsEveryOtherLine) {
    struct Case {
        const char* name;
        const char* before;  // null: no file
        const char* after;
    } cases[] = {
        {"no file", nullptr, "[boot]\r\nSCRNSAVE.EXE=/w/q.scr\r\n"},
        {"empty file", "", "[boot]\r\nSCRNSAVE.EXE=/w/q.scr\r\n"},
        {"key replaced in place whatever its case",
         "; system\r\n[Boot]\r\nshell=x\r\nscrnsave.exe = old.scr\r\nmouse=y\r\n[386Enh]\r\na=b\r\n",
         "; system\r\n[Boot]\r\nshell=x\r\nSCRNSAVE.EXE=/w/q.scr\r\nmouse=y\r\n[386Enh]\r\na=b\r\n"},
        {"key added at the end of its section",
         "[boot]\r\nshell=x\r\n\r\n[drivers]\r\nwave=w\r\n",
         "[boot]\r\nshell=x\r\nSCRNSAVE.EXE=/w/q.scr\r\n\r\n[drivers]\r\nwave=w\r\n"},
        {"section added at the end", "[drivers]\r\nwave=w\r\n",
         "[drivers]\r\nwave=w\r\n[boot]\r\nSCRNSAVE.EXE=/w/q.scr\r\n"},
        {"plain line ends kept", "[boot]\nSCRNSAVE.EXE=old\n[x]\ny=z",
         "[boot]\nSCRNSAVE.EXE=/w/q.scr\n[x]\ny=z\n"},
        {"same key in another section untouched", "[other]\nSCRNSAVE.EXE=keep\n",
         "[other]\nSCRNSAVE.EXE=keep\n[boot]\nSCRNSAVE.EXE=/w/q.scr\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Windows_Dir windows(false);
        std::string ini = windows.path + "/system.ini";
        if (c.before) Write_Whole_File(ini, c.before);
        ASSERT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "/w/q.scr", ini.c_str()), 1);
        EXPECT_EQ(Read_Whole_File(ini), c.after);
        EXPECT_FALSE(Path_Exists(ini + ".new"));
        char value[64];
        // Asked for as BOOT and scrnsave.exe though written as boot and SCRNSAVE.EXE: the reader
        // has to ignore case as the writer does.
        EXPECT_EQ(Read_Profile_String("BOOT", "scrnsave.exe", ini.c_str(), value, sizeof value), 1);
        EXPECT_STREQ(value, "/w/q.scr");
    }
}

TEST(ProfileStrings, RefusesLineBreaksAndKeepsTheFileOnFailure) {
    Temp_Windows_Dir windows(false);
    std::string ini = windows.path + "/system.ini";
    Write_Whole_File(ini, "[boot]\r\nshell=x\r\n");
    // Written as it is, this value would end the entry's line and start a section line after it,
    // so the writer returns 0.
    EXPECT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "a\r\n[evil]", ini.c_str()), 0);
    EXPECT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "/w/q.scr", (windows.path + "/no/such/system.ini").c_str()), 0);
    EXPECT_EQ(Read_Whole_File(ini), "[boot]\r\nshell=x\r\n");
}

// Each line keeps its own end: a file with plain line ends whose lines end in a carriage return
// lost one of them at every write, so writing the same entry twice gave two different files.
TEST(ProfileStrings, KeepsEachLinesOwnEndAndWritesTheSameFileTwice) {
    Temp_Windows_Dir windows(false);
    std::string ini = windows.path + "/system.ini";
    Write_Whole_File(ini, "[drivers]\nwave=w\r\r\n[boot]\r\nshell=x\n");
    ASSERT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "/w/q.scr", ini.c_str()), 1);
    const std::string once = Read_Whole_File(ini);
    // The new line ends in a plain \n like shell=x above it, although [boot] ends in \r\n, and
    // wave=w keeps both its carriage returns.
    EXPECT_EQ(once, "[drivers]\nwave=w\r\r\n[boot]\r\nshell=x\nSCRNSAVE.EXE=/w/q.scr\n");
    ASSERT_EQ(Write_Profile_String("boot", "SCRNSAVE.EXE", "/w/q.scr", ini.c_str()), 1);
    EXPECT_EQ(Read_Whole_File(ini), once);
}
