// The XScreenSaver option grammar beside the Windows-style switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/hack_options.h"

namespace {
struct Args {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> w) : words(std::move(w)) {
        for (std::string& s : words) argv.push_back(&s[0]);
        argv.push_back(nullptr);
    }
    int argc() const { return (int)words.size(); }
};
}  // namespace

TEST(HackOptions, WhichGrammarACommandLineUses) {
    struct Case {
        std::vector<std::string> args;
        int hack;
    } cases[] = {
        {{"q"}, 0},           {{"q", "/s"}, 0},          {{"q", "-s"}, 0},       {{"q", "-S"}, 0},
        {{"q", "-P:1234"}, 0}, {{"q", "-p", "5"}, 0},    {{"q", "-sjunk"}, 0},   {{"q", "/root"}, 0},
        {{"q", "--root"}, 1}, {{"q", "-root"}, 1},       {{"q", "-window-id", "5"}, 1},
        {{"q", "-fps"}, 1},   {{"q", "--bogus"}, 1},     {{"q", "-pre", "x"}, 1},
    };
    for (auto& c : cases) {
        Args a(c.args);
        EXPECT_EQ(Is_Hack_Command_Line(a.argc(), a.argv.data()), c.hack) << c.args.back();
    }
}

TEST(HackOptions, ParsesEveryOptionInBothSpellings) {
    Args a({"q", "-root", "--window-id", "0x2a", "-fps", "--no-fps", "-preset", "/tmp/blue.dat", "--journey", "30",
            "-native"});
    Hack_Options o;
    char error[256] = "";
    ASSERT_TRUE(Parse_Hack_Options(a.argc(), a.argv.data(), &o, error, sizeof error)) << error;
    EXPECT_EQ(o.root, 1);
    EXPECT_EQ(o.have_window_id, 1);
    EXPECT_EQ(o.window_id, 42u);
    EXPECT_EQ(o.fps, 0) << "the last of --fps and --no-fps wins";
    EXPECT_STREQ(o.preset, "/tmp/blue.dat");
    EXPECT_EQ(o.journey_seconds, 30);
    EXPECT_EQ(o.native, 1);
    Args b({"q", "--window-id=77", "--help"});
    ASSERT_TRUE(Parse_Hack_Options(b.argc(), b.argv.data(), &o, error, sizeof error)) << error;
    EXPECT_EQ(o.window_id, 77u);
    EXPECT_EQ(o.help, 1);
    EXPECT_EQ(o.fps, -1);
    EXPECT_EQ(o.journey_seconds, -1);
    EXPECT_EQ(o.native, 0);
}

TEST(HackOptions, BadOptionsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"q", "--bogus"}, "unknown option"},
        {{"q", "--window-id", "abc"}, "not a window id"},
        {{"q", "--window-id", "0"}, "not a window id"},
        {{"q", "--window-id", "-5"}, "not a window id"},
        {{"q", "--window-id"}, "needs a value"},
        {{"q", "--journey", "501"}, "0..500"},
        {{"q", "--root", "extra"}, "unexpected argument"},
    };
    for (auto& c : cases) {
        Args a(c.args);
        Hack_Options o;
        char error[256] = "";
        EXPECT_FALSE(Parse_Hack_Options(a.argc(), a.argv.data(), &o, error, sizeof error)) << c.args.back();
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << error;
    }
}

TEST(HackOptions, WindowIdsAreDecimalOrHex) {
    unsigned long id = 0;
    EXPECT_TRUE(Parse_Window_Id("12345", &id));
    EXPECT_EQ(id, 12345u);
    EXPECT_TRUE(Parse_Window_Id("0x1e00007", &id));
    EXPECT_EQ(id, 0x1e00007u);
    for (const char* bad : {"", "x", "12x", "0", "-1", " 5", "99999999999999999999999"})
        EXPECT_FALSE(Parse_Window_Id(bad, &id)) << bad;
}
