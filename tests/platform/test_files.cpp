// Paths, case-insensitive components and the directory search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/files.h"
#include "tests/support/temp_windows_dir.h"

// Each variable is unset before the next one is tried, so that the lower-ranked source becomes
// visible: QUILLORNE_WINDOWS_DIR, then XDG_DATA_HOME, then HOME. The first two are taken as the
// folder itself, while HOME gets /.local/share added.
TEST(Files, WindowsDirectoryComesFromTheEnvironmentInOrder) {
    char out[512];
    setenv("QUILLORNE_WINDOWS_DIR", "/srv/win/", 1);
    ASSERT_TRUE(Sys_Get_Windows_Directory(out, sizeof out));
    // The trailing slash is dropped, so callers can append a separator and a name without doubling
    // it.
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
    // The answer needs 21 bytes with its terminator. A buffer of 4 makes the call fail instead of
    // handing back a cut-off path.
    EXPECT_FALSE(Sys_Get_Windows_Directory(tiny, sizeof tiny));
}

TEST(Files, BackslashPathsMatchComponentsIgnoringCase) {
    Temp_Windows_Dir dir;
    mkdir(dir.Data("Data").c_str(), 0755);
    mkdir(dir.Data("Data/Bmp").c_str(), 0755);
    mkdir(dir.Data("Data/Bmp/Objects").c_str(), 0755);
    Write_Whole_File(dir.Data("Data/Bmp/Objects/0.bmp"), "x");
    char out[1024];
    // The request mixes separators: the temporary folder's own path keeps its forward slashes and
    // the rest uses backslashes. Each component is then looked up on disk, so bmp becomes Bmp and
    // 0.BMP becomes 0.bmp.
    std::string asked = dir.path + "\\Quillorne\\data\\bmp\\objects\\0.BMP";
    ASSERT_TRUE(Sys_Resolve_Path(asked.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.Data("Data/Bmp/Objects/0.bmp"));
    // A component that does not exist yet keeps its spelling, so files can be created.
    asked = dir.path + "\\QUILLORNE\\New\\file.dat";
    ASSERT_TRUE(Sys_Resolve_Path(asked.c_str(), out, sizeof out));
    // QUILLORNE is still matched to the existing Quillorne. Resolving succeeds although New and
    // file.dat are not there, so success does not prove that a file exists.
    EXPECT_EQ(std::string(out), dir.path + "/Quillorne/New/file.dat");
    EXPECT_EQ(Sys_Get_File_Attributes((dir.path + "\\quillorne").c_str()) & SYS_ATTRIBUTE_DIRECTORY,
              SYS_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(Sys_Get_File_Attributes((dir.path + "\\nothing").c_str()), SYS_INVALID_ATTRIBUTES);
}

// A pattern has to cover the whole name, so *.dat does not match blue.dat.bak. A question mark
// stands for exactly one character, which is why ?.bmp takes 0.bmp but not 10.bmp.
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
    // The first call already fills in a match, so its name is taken before the loop asks for more.
    Sys_Find_Handle h = Sys_Find_First_File((dir.path + "\\Quillorne\\*.DAT").c_str(), &data);
    ASSERT_NE(h, nullptr);
    std::string seen = data.name;
    while (Sys_Find_Next_File(h, &data)) seen += std::string(",") + data.name;
    Sys_Find_Close(h);
    // The order is by character code, not alphabetical regardless of case: capital M (77) sorts
    // before small a (97). The names come back as spelled on disk, whatever the case of the
    // pattern.
    EXPECT_EQ(seen, "Mid.Dat,alpha.dat,zeta.DAT");
    // With no match there is no handle, and so nothing to close.
    EXPECT_EQ(Sys_Find_First_File((dir.path + "\\Quillorne\\*.none").c_str(), &data), nullptr);
}

TEST(Files, FailedCopyLeavesNoTargetBehind) {
    Temp_Windows_Dir dir;
    Write_Whole_File(dir.Data("a.bin"), std::string(200000, 'a'));
    // This arms a single failure, which the first copy uses up. The same copy further down
    // therefore succeeds without any reset.
    Sys_Fail_Next_File_Writes(1);
    EXPECT_FALSE(Sys_Copy_File(dir.Data("a.bin").c_str(), dir.Data("b.bin").c_str(), 0));
    EXPECT_FALSE(Path_Exists(dir.Data("b.bin")));
    EXPECT_FALSE(Path_Exists(dir.Data("b.bin.part")));
    EXPECT_TRUE(Sys_Copy_File(dir.Data("a.bin").c_str(), dir.Data("b.bin").c_str(), 0));
    EXPECT_EQ(Read_Whole_File(dir.Data("b.bin")).size(), 200000u);
    // The last argument decides about an existing target: 1 refuses it, and b.bin is there from
    // the copy just made.
    EXPECT_FALSE(Sys_Copy_File(dir.Data("a.bin").c_str(), dir.Data("b.bin").c_str(), 1));
}

// The user's data folder read over installed data: a user's copy of one preset (spelled in
// another case), a preset of the user's own, and installed presets and object sets.
struct Installed_Layer : ::testing::Test {
    Temp_Windows_Dir dir{true, false};
    // This must stay declared after dir, because members are initialised in order and it reads
    // dir.path. The folder lies beside the user's Quillorne folder, not in it, so its files can be
    // found only through the installed layer.
    std::string installed = dir.path + "/installed";
    void SetUp() override {
        ASSERT_EQ(0, system(("mkdir -p '" + installed + "/Data/Bmp/Objects'").c_str()));
        Write_Whole_File(installed + "/Aurora.DAT", "installed aurora");
        Write_Whole_File(installed + "/Shared.DAT", "installed shared");
        Write_Whole_File(installed + "/Data/Bmp/Objects/0.bmp", "installed set");
        // This differs from the installed Shared.DAT only in case, so the two count as the same
        // file.
        Write_Whole_File(dir.Data("shared.dat"), "mine");
        Write_Whole_File(dir.Data("Mine.DAT"), "my own");
        ASSERT_TRUE(Sys_Set_Installed_Data_Folder(installed.c_str()));
    }
    // The setting outlives the fixture object, so it is reset here to keep later tests from
    // reading this test's folder.
    void TearDown() override { Sys_Set_Installed_Data_Folder(nullptr); }
    // Gives the backslash form that callers pass to the Sys_ functions, while dir.Data gives the
    // real path used to check what is on disk.
    std::string In_Data(const std::string& rest) const { return dir.path + "\\Quillorne\\" + rest; }
    // Reads through the layered lookup, and "(none)" tells a file that cannot be opened from an
    // empty one. At most 256 bytes are returned, enough for the short contents used here.
    std::string Read(const std::string& path) const {
        FILE* f = Sys_Open_File(path.c_str(), "rb");
        if (!f) return "(none)";
        char buffer[256];
        size_t n = fread(buffer, 1, sizeof buffer, f);
        fclose(f);
        return std::string(buffer, n);
    }
    std::string Search(const std::string& pattern) const {
        Sys_Find_Data data;
        Sys_Find_Handle h = Sys_Find_First_File(pattern.c_str(), &data);
        if (!h) return "";
        std::string seen = data.name;
        while (Sys_Find_Next_File(h, &data)) seen += std::string(",") + data.name;
        Sys_Find_Close(h);
        return seen;
    }
};

TEST_F(Installed_Layer, TheUsersFileWinsAndWhatIsMissingIsReadFromTheInstalledData) {
    struct Case {
        const char* asked;
        const char* content;
    } cases[] = {
        {"aurora.dat", "installed aurora"},  // only installed, asked in another case
        {"SHARED.DAT", "mine"},              // both: the user's
        {"Mine.DAT", "my own"},              // only the user's
        {"data\\bmp\\objects\\0.BMP", "installed set"},
        {"Nowhere.DAT", "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(In_Data(c.asked)), c.content) << c.asked;
    // The size falls back to the installed file as well: "installed aurora" is 16 bytes.
    EXPECT_EQ(Sys_Get_File_Size(In_Data("Aurora.DAT").c_str()), 16);
    EXPECT_NE(Sys_Get_File_Attributes(In_Data("Data\\Bmp").c_str()) & SYS_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(Sys_Get_File_Attributes(In_Data("Data\\Nothing").c_str()), SYS_INVALID_ATTRIBUTES);
    // A missing file resolves to the user's folder, where a write would create it.
    char out[1024];
    ASSERT_TRUE(Sys_Resolve_Read_Path(In_Data("Nowhere.DAT").c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), dir.Data("Nowhere.DAT"));
    // Climbing out of the data folder reads nothing of the installed data.
    EXPECT_EQ(Read(In_Data("..\\Quillorne\\Aurora.DAT")), "(none)");
    // Without the layer only the user's files are there.
    Sys_Set_Installed_Data_Folder("");
    EXPECT_EQ(Read(In_Data("Aurora.DAT")), "(none)");
    EXPECT_EQ(Search(In_Data("*.DAT")), "Mine.DAT,shared.dat");
}

TEST_F(Installed_Layer, SearchesListBothOnceEachInNameOrder) {
    // Four files match in the two folders but three names come back: Shared.DAT and shared.dat
    // merge into one entry, which keeps the user's spelling.
    EXPECT_EQ(Search(In_Data("*.DAT")), "Aurora.DAT,Mine.DAT,shared.dat");
    // A folder the user does not have yet lists the installed entries.
    EXPECT_EQ(Search(In_Data("Data\\Bmp\\Objects\\*.bmp")), "0.bmp");
    EXPECT_EQ(Search(In_Data("*.none")), "");
}

TEST_F(Installed_Layer, WritesGoToTheUsersFolderAndMakeTheFoldersTheyNeed) {
    FILE* f = Sys_Open_File(In_Data("Aurora.DAT").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("changed", f);
    fclose(f);
    EXPECT_EQ(Read_Whole_File(dir.Data("Aurora.DAT")), "changed");
    EXPECT_EQ(Read_Whole_File(installed + "/Aurora.DAT"), "installed aurora");
    // Once written, the user's copy hides the installed file from reads, though that file is
    // unchanged.
    EXPECT_EQ(Read(In_Data("Aurora.DAT")), "changed");
    // Into a folder only the installed data has: made in the user's folder, spelled as the
    // installed one however it was asked for.
    f = Sys_Open_File(In_Data("data\\bmp\\objects\\0.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("expanded", f);
    fclose(f);
    EXPECT_EQ(Read_Whole_File(dir.Data("Data/Bmp/Objects/0.bmp")), "expanded");
    EXPECT_EQ(Read_Whole_File(installed + "/Data/Bmp/Objects/0.bmp"), "installed set");
    EXPECT_EQ(Read(In_Data("DATA\\BMP\\OBJECTS\\0.bmp")), "expanded");
    // A folder of the user's keeps its own spelling; only the missing ones below it follow.
    ASSERT_EQ(0, system(("mkdir -p '" + installed + "/Extra/Inner' '" + dir.Data("extra") + "'").c_str()));
    ASSERT_TRUE(Sys_Create_Empty_File(In_Data("EXTRA\\inner\\mine.bmp").c_str()));
    // Each component is spelled by the first place that has it: extra from the user's folder,
    // Inner from the installed data, and mine.bmp, found in neither, as asked.
    EXPECT_TRUE(Path_Exists(dir.Data("extra/Inner/mine.bmp")));
    // A copy reads the installed file and writes the user's.
    ASSERT_TRUE(Sys_Copy_File(In_Data("Shared.DAT").c_str(), In_Data("Copy.DAT").c_str(), 1));
    // The source follows the same precedence as any read: both folders hold this name, so "mine"
    // is copied and not "installed shared".
    EXPECT_EQ(Read_Whole_File(dir.Data("Copy.DAT")), "mine");
}

TEST(Files, AFirstWriteMakesTheDataFolderAndThePrivateFoldersAboveIt) {
    Temp_Windows_Dir dir(false, false);
    std::string windows = dir.path + "/home/.local/share";
    // The data folder now lies under a path whose parents, home and .local, have not been made, so
    // the write below has to create the whole chain.
    setenv("QUILLORNE_WINDOWS_DIR", windows.c_str(), 1);
    EXPECT_TRUE(Sys_Create_Empty_File((windows + "\\Quillorne\\no_intro.txt").c_str()));
    EXPECT_TRUE(Path_Exists(windows + "/Quillorne/no_intro.txt"));
    struct stat st;
    ASSERT_EQ(0, stat((dir.path + "/home/.local").c_str(), &st));
    // The mask leaves only the permission bits, and 0700 means that a parent made on the way is
    // open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Outside the data folder nothing is made on the way.
    EXPECT_FALSE(Sys_Create_Empty_File((dir.path + "/elsewhere/x.txt").c_str()));
    EXPECT_FALSE(Path_Exists(dir.path + "/elsewhere"));
}

TEST(Files, ASaverInstalledInAWindowsDirectoryFindsItsOwnFolder) {
    Temp_Windows_Dir dir(false, false);
    std::string win = dir.path + "/win", bare = dir.path + "/bare";
    ASSERT_EQ(0, system(("mkdir -p '" + win + "/quillorne' '" + bare + "'").c_str()));
    // A plain file takes the name here, so the lookup must check that the entry is a folder and
    // not merely that it exists.
    Write_Whole_File(bare + "/Quillorne", "a file, not a folder");
    // The program files are never created, so only the path and the folder beside it count. The
    // .scr ending is needed, in either case, and a bare file name fails because it names no
    // directory to look in.
    struct Case {
        std::string program;
        int found;
    } cases[] = {
        {win + "/Quillorne.scr", 1}, {win + "/QUILLORNE.SCR", 1}, {win + "/quillorne", 0},
        {bare + "/Quillorne.scr", 0}, {"Quillorne.scr", 0},
    };
    for (const Case& c : cases) {
        char out[1024] = "";
        EXPECT_EQ(Sys_Program_Folder_Windows_Directory(c.program.c_str(), out, sizeof out), c.found) << c.program;
        if (c.found) {
            // The result is the directory that holds the program, without the quillorne folder
            // appended.
            EXPECT_EQ(std::string(out), win) << c.program;
        }
    }
}
