// The hack run's own pieces: which window it draws into, and the data folder made from the
// installed data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "shell/hack_mode.h"
#include "shell/hack_options.h"
#include "tests/support/temp_windows_dir.h"

static Hack_Options Parsed(std::initializer_list<const char*> words) {
    std::vector<std::string> storage = {"quillorne"};
    for (const char* w : words) storage.push_back(w);
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(&s[0]);
    Hack_Options options;
    char error[256];
    EXPECT_EQ(1, Parse_Hack_Options((int)argv.size(), argv.data(), &options, error, sizeof error)) << error;
    return options;
}

TEST(HackTarget, WindowIdThenDaemonWindowThenRootThenAWindowOfItsOwn) {
    struct Case {
        std::initializer_list<const char*> words;
        const char* env;
        unsigned long expected;
        int own;
    };
    const Case cases[] = {
        {{"--root"}, "0x2a00007", 0x2a00007ul, 0},
        {{"-root"}, "44040199", 44040199ul, 0},
        {{"--root"}, nullptr, 0x1e5ul, 0},  // the root window
        {{"--root"}, "", 0x1e5ul, 0},
        {{"--root", "--window-id", "0x400001"}, "0x2a00007", 0x400001ul, 0},  // the settings preview
        {{"--window-id", "123"}, nullptr, 123ul, 0},
        {{"--window"}, "0x2a00007", 0ul, 1},
        {{"--fps"}, nullptr, 0ul, 1},
    };
    for (const Case& c : cases) {
        Hack_Options options = Parsed(c.words);
        unsigned long target = 99;
        int own = -1;
        char error[256] = "";
        ASSERT_EQ(1, Hack_Choose_Target(&options, c.env, 0x1e5ul, &target, &own, error, sizeof error)) << error;
        EXPECT_EQ(c.expected, target);
        EXPECT_EQ(c.own, own);
    }
}

TEST(HackTarget, ADaemonWindowThatIsNotANumberAndNoDisplayAreRefused) {
    Hack_Options options = Parsed({"--root"});
    unsigned long target = 0;
    int own = 0;
    char error[256] = "";
    for (const char* bad : {"12abc", "window", "-5", "0"}) {
        EXPECT_EQ(0, Hack_Choose_Target(&options, bad, 0x1e5ul, &target, &own, error, sizeof error)) << bad;
        EXPECT_NE(nullptr, strstr(error, "XSCREENSAVER_WINDOW")) << error;
    }
    EXPECT_EQ(0, Hack_Choose_Target(&options, nullptr, 0, &target, &own, error, sizeof error));
    EXPECT_NE(nullptr, strstr(error, "display")) << error;
}

struct DataFolder : ::testing::Test {
    Temp_Windows_Dir dir{false, false};
    std::string installed = dir.path + "/share";
    std::string windows = dir.path + "/home/.local/share";
    void SetUp() override {
        mkdir(installed.c_str(), 0755);
        mkdir((installed + "/Data").c_str(), 0755);
        Write_Whole_File(installed + "/Aurora.DAT", std::string(10136, 'a'));
        Write_Whole_File(installed + "/Data/Help.html", "manual");
    }
};

TEST_F(DataFolder, AMissingDataFolderIsMadeFromTheInstalledData) {
    char error[512] = "";
    ASSERT_EQ(1, Hack_Prepare_Data_Folder(installed.c_str(), windows.c_str(), error, sizeof error)) << error;
    EXPECT_EQ(std::string(10136, 'a'), Read_Whole_File(windows + "/Quillorne/Aurora.DAT"));
    EXPECT_EQ("manual", Read_Whole_File(windows + "/Quillorne/Data/Help.html"));
    EXPECT_FALSE(Path_Exists(windows + "/Quillorne.part"));
    EXPECT_EQ(1, Hack_Is_Preset_File((windows + "/Quillorne/Aurora.DAT").c_str()));
    EXPECT_EQ(0, Hack_Is_Preset_File((windows + "/Quillorne/Data/Help.html").c_str()));
    EXPECT_EQ(0, Hack_Is_Preset_File((windows + "/Quillorne/Missing.DAT").c_str()));
}

TEST_F(DataFolder, TheUsersFilesAreNeverReplaced) {
    std::string data = windows + "/Quillorne";
    ASSERT_EQ(0, system(("mkdir -p '" + data + "'").c_str()));
    Write_Whole_File(data + "/Aurora.DAT", "mine");
    char error[512] = "";
    ASSERT_EQ(1, Hack_Prepare_Data_Folder(installed.c_str(), windows.c_str(), error, sizeof error)) << error;
    EXPECT_EQ("mine", Read_Whole_File(data + "/Aurora.DAT"));
    // The tree copy itself leaves existing files too.
    ASSERT_EQ(1, Hack_Copy_Tree(installed.c_str(), data.c_str()));
    EXPECT_EQ("mine", Read_Whole_File(data + "/Aurora.DAT"));
    EXPECT_EQ("manual", Read_Whole_File(data + "/Data/Help.html"));
}

TEST_F(DataFolder, NoInstalledDataAndAnUnwritableHomeAreReported) {
    char error[512] = "";
    EXPECT_EQ(0, Hack_Prepare_Data_Folder("", windows.c_str(), error, sizeof error));
    EXPECT_NE(nullptr, strstr(error, "no installed data")) << error;
    std::string locked = dir.path + "/locked";
    mkdir(locked.c_str(), 0555);
    if (geteuid() != 0) {  // root writes anywhere
        EXPECT_EQ(0, Hack_Prepare_Data_Folder(installed.c_str(), (locked + "/share").c_str(), error, sizeof error));
        EXPECT_NE(nullptr, strstr(error, "cannot create")) << error;
    }
    EXPECT_EQ(0, Hack_Prepare_Data_Folder(installed.c_str(), "/proc/no/such/home", error, sizeof error));
    EXPECT_NE(nullptr, strstr(error, "cannot create")) << error;
}

TEST(HackData, TheInstalledDataFolderCanBeNamed) {
    Temp_Windows_Dir dir(false, false);
    setenv("QUILLORNE_DATA_DIR", dir.path.c_str(), 1);
    char out[4096] = "";
    EXPECT_EQ(1, Hack_Find_Installed_Data(out, sizeof out));
    EXPECT_EQ(dir.path, out);
    setenv("QUILLORNE_DATA_DIR", (dir.path + "/missing").c_str(), 1);
    EXPECT_EQ(0, Hack_Find_Installed_Data(out, sizeof out));
    unsetenv("QUILLORNE_DATA_DIR");
}

// The picture keeps the window's proportions at about the preset's area, each side a multiple
// of 16; --native keeps the window's size.
TEST(HackPictureSize, WindowProportionsAtThePresetsArea) {
    struct Case {
        int window_width, window_height, preset_width, preset_height, native, width, height;
    } cases[] = {
        {1024, 768, 1024, 768, 0, 1024, 768},    // the preset's own shape: its own size
        {1920, 1080, 1024, 768, 0, 1184, 672},   // 16:9
        {3840, 2160, 1024, 768, 0, 1184, 672},   // the same picture on a 4K screen...
        {474, 266, 1024, 768, 0, 1184, 672},     // ...and in the settings' preview pane
        {1920, 1080, 640, 480, 0, 736, 416},     // the default preset's 640 x 480
        {1366, 768, 640, 480, 0, 736, 416},
        {2560, 1080, 1280, 1024, 0, 1760, 736},  // 21:9
        {1080, 1920, 1024, 768, 0, 672, 1184},   // portrait
        {1920, 1200, 320, 240, 0, 352, 224},
        {1, 1, 1024, 768, 0, 880, 880},
        {10000, 10, 1024, 768, 0, 8192, 32},     // a strip: the long side is capped
        {1366, 768, 1024, 768, 1, 1366, 768},    // --native
        {3840, 2160, 640, 480, 1, 3840, 2160},
    };
    for (const Case& c : cases) {
        int width = -1, height = -1;
        Hack_Picture_Size(c.window_width, c.window_height, c.preset_width, c.preset_height, c.native, &width, &height);
        std::string what = std::to_string(c.window_width) + "x" + std::to_string(c.window_height) + " for " +
                           std::to_string(c.preset_width) + "x" + std::to_string(c.preset_height);
        EXPECT_EQ(width, c.width) << what;
        EXPECT_EQ(height, c.height) << what;
        if (c.native || width == HACK_PICTURE_SIDE_LIMIT) continue;
        EXPECT_EQ(width % 16, 0) << what;
        EXPECT_EQ(height % 16, 0) << what;
        double area = (double)c.preset_width * c.preset_height;
        EXPECT_LT(std::fabs(width * (double)height / area - 1.0), 0.06) << what;
        double aspect = (double)c.window_width / c.window_height;
        EXPECT_LT(std::fabs((double)width / height / aspect - 1.0), 0.05) << what;
    }
}
