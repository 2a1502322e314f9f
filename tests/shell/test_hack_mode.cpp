// The hack run's own pieces: which window it draws into; and the data folder of a run, read
// over the installed data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/files.h"
#include "shell/data_folder.h"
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

// A user who installed only the package: installed data, and a home with nothing in it yet.
struct DataFolder : ::testing::Test {
    Temp_Windows_Dir dir{false, false};
    std::string installed = dir.path + "/share";
    std::string windows = dir.path + "/home/.local/share";
    void SetUp() override {
        mkdir(installed.c_str(), 0755);
        mkdir((installed + "/Data").c_str(), 0755);
        Write_Whole_File(installed + "/Aurora.DAT", std::string(10136, 'a'));
        Write_Whole_File(installed + "/Data/Help.html", "manual");
        setenv("QUILLORNE_WINDOWS_DIR", windows.c_str(), 1);
        setenv("QUILLORNE_DATA_DIR", installed.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUILLORNE_DATA_DIR");
        Sys_Set_Installed_Data_Folder(nullptr);
    }
    int Prepare(int* writable, std::string* why) {
        char text[1024] = "";
        int ok = Prepare_Data_Folder(windows.c_str(), writable, text, sizeof text);
        *why = text;
        return ok;
    }
};

TEST_F(DataFolder, AMissingDataFolderIsMadeEmptyAndReadsTheInstalledData) {
    int writable = 0;
    std::string why;
    ASSERT_EQ(1, Prepare(&writable, &why)) << why;
    EXPECT_EQ(1, writable) << why;
    EXPECT_TRUE(Path_Exists(windows + "/Quillorne"));
    // Nothing is copied: the presets are read through the installed layer.
    EXPECT_FALSE(Path_Exists(windows + "/Quillorne/Aurora.DAT"));
    std::string preset = windows + "\\Quillorne\\aurora.dat";
    EXPECT_EQ(1, Hack_Is_Preset_File(preset.c_str()));
    EXPECT_EQ(0, Hack_Is_Preset_File((windows + "/Quillorne/Data/Help.html").c_str()));
    EXPECT_EQ(0, Hack_Is_Preset_File((windows + "/Quillorne/Missing.DAT").c_str()));
}

TEST_F(DataFolder, AWindowsDirectoryOfItsOwnIsNotReadOverTheInstalledData) {
    // Named by $QUILLORNE_WINDOWS_DIR, the folder is an installation by itself; only a named
    // installed folder is read under it.
    unsetenv("QUILLORNE_DATA_DIR");
    ASSERT_EQ(0, system(("mkdir -p '" + windows + "/Quillorne'").c_str()));
    int writable = 0;
    std::string why;
    ASSERT_EQ(1, Prepare(&writable, &why)) << why;
    EXPECT_EQ(0, Hack_Is_Preset_File((windows + "/Quillorne/Aurora.DAT").c_str()));
}

TEST_F(DataFolder, NoInstalledDataAndAnUnwritableHomeAreReported) {
    int writable = 1;
    std::string why;
    setenv("QUILLORNE_DATA_DIR", (dir.path + "/none").c_str(), 1);
    EXPECT_EQ(0, Prepare(&writable, &why));
    EXPECT_NE(std::string::npos, why.find("no installed data")) << why;
    EXPECT_FALSE(Path_Exists(dir.path + "/home")) << "nothing is made for no data";
    // A home that cannot be written still runs, from the installed data.
    setenv("QUILLORNE_DATA_DIR", installed.c_str(), 1);
    windows = "/proc/no/such/home";
    setenv("QUILLORNE_WINDOWS_DIR", windows.c_str(), 1);
    EXPECT_EQ(1, Prepare(&writable, &why));
    EXPECT_EQ(0, writable);
    EXPECT_NE(std::string::npos, why.find("cannot create the folder /proc/no/such/home")) << why;
    EXPECT_EQ(1, Hack_Is_Preset_File("/proc/no/such/home\\Quillorne\\Aurora.DAT"));
    if (geteuid() != 0) {  // root writes anywhere
        std::string locked = dir.path + "/locked";
        ASSERT_EQ(0, system(("mkdir -p '" + locked + "/Quillorne' && chmod 555 '" + locked + "/Quillorne'").c_str()));
        windows = locked;
        setenv("QUILLORNE_WINDOWS_DIR", windows.c_str(), 1);
        EXPECT_EQ(1, Prepare(&writable, &why));
        EXPECT_EQ(0, writable);
        EXPECT_NE(std::string::npos, why.find("cannot be written")) << why;
        chmod((locked + "/Quillorne").c_str(), 0755);
    }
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
    // Unnamed, and not beside the program (a test program has no share/quillorne next to it):
    // the first folder of $XDG_DATA_DIRS that has one.
    ASSERT_EQ(0, system(("mkdir -p '" + dir.path + "/b/quillorne' '" + dir.path + "/c/quillorne'").c_str()));
    std::string dirs = dir.path + "/a:relative:" + dir.path + "/b/:" + dir.path + "/c";
    setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
    EXPECT_EQ(1, Hack_Find_Installed_Data(out, sizeof out));
    EXPECT_EQ(dir.path + "/b/quillorne", out);
    unsetenv("XDG_DATA_DIRS");
}

// --preset names a file by its word: the user's data folder first, then the installed data.
TEST_F(DataFolder, APresetWordIsLookedUpInTheUsersFolderThenTheInstalledData) {
    std::string user = windows + "/Quillorne";
    ASSERT_EQ(0, system(("mkdir -p '" + user + "'").c_str()));
    Write_Whole_File(installed + "/Lava Lamp.DAT", std::string(10136, 'i'));
    Write_Whole_File(user + "/lava lamp.dat", std::string(10136, 'u'));
    Write_Whole_File(user + "/Mine.DAT", std::string(10136, 'm'));
    struct Case {
        const char* value;
        std::string file;  // empty: nothing found
    } cases[] = {
        {"lava-lamp", user + "/lava lamp.dat"},
        {"Lava Lamp.DAT", user + "/lava lamp.dat"},
        {"aurora", installed + "/Aurora.DAT"},
        {"mine", user + "/Mine.DAT"},
        {"/somewhere/else/Blue.DAT", "/somewhere/else/Blue.DAT"},
        {"no-such-preset", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[4096] = "";
        int found = Hack_Find_Preset(c.value, user.c_str(), installed.c_str(), out, sizeof out);
        EXPECT_EQ(!c.file.empty(), found == 1) << c.value;
        if (!c.file.empty()) {
            EXPECT_EQ(c.file, out) << c.value;
        }
    }
    // Without a folder of the user's the installed presets are still found.
    char out[4096] = "";
    ASSERT_EQ(1, Hack_Find_Preset("lava-lamp", nullptr, installed.c_str(), out, sizeof out));
    EXPECT_EQ(installed + "/Lava Lamp.DAT", out);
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
