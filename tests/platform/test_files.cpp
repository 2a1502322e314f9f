// Paths, case-insensitive components and the directory search.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/files.h"
#include "tests/support/temp_windows_dir.h"

TEST(Files, WindowsDirectoryComesFromTheEnvironmentInOrder) {
    char out[512];
    setenv("QUILLORNE_WINDOWS_DIR", "/srv/win/", 1);
    ASSERT_TRUE(Sys_Get_Windows_Directory(out, sizeof out));
    EXPECT_STREQ(out, "/srv/win");
    unsetenv("QUILLORNE_WINDOWS_DIR");
    setenv("XDG_DATA_HOME", "/home/u/data", 1);
    ASSERT_TRUE(Sys_Get_Windows_Directory(out, sizeof out));
    EXPECT_STREQ(out, "/home/u/data");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    ASSERT_TRUE(Sys_Get_Windows_Directory(out, sizeof out));
    EXPECT_STREQ(out, "/home/u/.local/share");
    char tiny[4];
    EXPECT_FALSE(Sys_Get_Windows_Directory(tiny, sizeof tiny));
}

TEST(Files, BackslashPathsMatchComponentsIgnoringCase) {
    Temp_Windows_Dir dir;
    mkdir(dir.Data("Data").c_str(), 0755);
    mkdir(dir.Data("Data/Bmp").c_str(), 0755);
    mkdir(dir.Data("Data/Bmp/Objects").c_str(), 0755);
    Write_Whole_File(dir.Data("Data/Bmp/Objects/0.bmp"), "x");
    char out[1024];
    std::string asked = dir.path + "\\Quillorne\\data\\bmp\\objects\\0.BMP";
    ASSERT_TRUE(Sys_Resolve_Path(asked.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.Data("Data/Bmp/Objects/0.bmp"));
    // A component that does not exist yet keeps its spelling, so files can be created.
    asked = dir.path + "\\QUILLORNE\\New\\file.dat";
    ASSERT_TRUE(Sys_Resolve_Path(asked.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.path + "/Quillorne/New/file.dat");
    EXPECT_EQ(Sys_Get_File_Attributes((dir.path + "\\quillorne").c_str()) & SYS_ATTRIBUTE_DIRECTORY,
              SYS_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(Sys_Get_File_Attributes((dir.path + "\\nothing").c_str()), SYS_INVALID_ATTRIBUTES);
}

TEST(Files, PatternMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        int match;
    } cases[] = {
        {"*.DAT", "blue.dat", 1}, {"*.dat", "BLUE.DAT", 1}, {"*.dat", "blue.dat.bak", 0},
        {"*", "anything", 1},     {"?.bmp", "0.bmp", 1},    {"?.bmp", "10.bmp", 0},
        {"a*b*c", "axxbyyc", 1},  {"a*b*c", "axxbyy", 0},   {"", "", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Sys_Match_Pattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, SearchReturnsMatchesInNameOrder) {
    Temp_Windows_Dir dir;
    for (const char* name : {"zeta.DAT", "alpha.dat", "Mid.Dat", "skip.txt"})
        Write_Whole_File(dir.Data(name), "1");
    Sys_Find_Data data;
    Sys_Find_Handle h = Sys_Find_First_File((dir.path + "\\Quillorne\\*.DAT").c_str(), &data);
    ASSERT_NE(h, nullptr);
    std::string seen = data.name;
    while (Sys_Find_Next_File(h, &data)) seen += std::string(",") + data.name;
    Sys_Find_Close(h);
    EXPECT_EQ(seen, "Mid.Dat,alpha.dat,zeta.DAT");
    EXPECT_EQ(Sys_Find_First_File((dir.path + "\\Quillorne\\*.none").c_str(), &data), nullptr);
}

TEST(Files, FailedCopyLeavesNoTargetBehind) {
    Temp_Windows_Dir dir;
    Write_Whole_File(dir.Data("a.bin"), std::string(200000, 'a'));
    Sys_Fail_Next_File_Writes(1);
    EXPECT_FALSE(Sys_Copy_File(dir.Data("a.bin").c_str(), dir.Data("b.bin").c_str(), 0));
    EXPECT_FALSE(Path_Exists(dir.Data("b.bin")));
    EXPECT_FALSE(Path_Exists(dir.Data("b.bin.part")));
    EXPECT_TRUE(Sys_Copy_File(dir.Data("a.bin").c_str(), dir.Data("b.bin").c_str(), 0));
    EXPECT_EQ(Read_Whole_File(dir.Data("b.bin")).size(), 200000u);
    EXPECT_FALSE(Sys_Copy_File(dir.Data("a.bin").c_str(), dir.Data("b.bin").c_str(), 1));
}
