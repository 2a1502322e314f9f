// The XScreenSaver option grammar beside the Windows-style switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/hack_options.h"

namespace {
// Checks how a command line is recognised as one in the XScreenSaver grammar, how its options are
// parsed or refused, and how window ids and preset words are read. Args turns a list of words into
// the argc and argv that main would get, owning the strings that argv points into. The tests hand
// these to Is_Hack_Command_Line, which only picks the grammar, or to Parse_Hack_Options, which
// fills a Hack_Options or leaves a reason in the error buffer.
struct Args {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> w) : words(std::move(w)) {
        // The pointers lead into the strings held by words, so words must not change after this
        // loop, and a copied Args would still point into the original.
        for (std::string& s : words) argv.push_back(&s[0]);
        // The closing null matches what main receives; argc counts words and so leaves it out.
        argv.push_back(nullptr);
    }
    int argc() const { return (int)words.size(); }
};
}  // namespace

TEST(HackOptions, WhichGrammarACommandLineUses) {
    // A slash or a single-dash s or p in either case keeps the Windows grammar, even with junk
    // behind it as in -sjunk. The word -pre also begins with p but belongs to the hack grammar, so
    // the first letter alone does not decide. A bare program name is no hack command line.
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
    // One and two dashes are mixed on purpose, and 0x2a must come out as 42.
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
    // The value may also be joined to its option with an equals sign.
    Args b({"q", "--window-id=77", "--help"});
    ASSERT_TRUE(Parse_Hack_Options(b.argc(), b.argv.data(), &o, error, sizeof error)) << error;
    EXPECT_EQ(o.window_id, 77u);
    EXPECT_EQ(o.help, 1);
    // The same struct is parsed into again, so the 0, 30 and 1 from the first command line must
    // not survive. For fps and journey_seconds, -1 means not given, which keeps it apart from a
    // real 0.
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
        // Only a fragment of the reason is compared, so the rest of the wording may change.
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << error;
    }
}

TEST(HackOptions, WindowIdsAreDecimalOrHex) {
    unsigned long id = 0;
    EXPECT_TRUE(Parse_Window_Id("12345", &id));
    EXPECT_EQ(id, 12345u);
    EXPECT_TRUE(Parse_Window_Id("0x1e00007", &id));
    EXPECT_EQ(id, 0x1e00007u);
    // The whole text has to be a nonzero number that fits. A plain strtoul would skip the blank in
    // " 5", wrap -1 to a huge value and stop quietly at the x of 12x.
    for (const char* bad : {"", "x", "12x", "0", "-1", " 5", "99999999999999999999999"})
        EXPECT_FALSE(Parse_Window_Id(bad, &id)) << bad;
}

TEST(HackOptions, APresetWordIsTheFileNameInLowerCaseWithDashes) {
    // Only a final .DAT in any case is dropped, so v1.5.DAT keeps its inner dot. What is left must
    // be a usable name: .DAT leaves nothing, ...DAT leaves two dots, and a slash is refused, so a
    // word cannot lead out of a folder.
    struct Case {
        const char* name;
        const char* word;  // null: not a word
    } cases[] = {
        {"Lava Lamp.DAT", "lava-lamp"},
        {"Lava Lamp", "lava-lamp"},
        {"lava-lamp", "lava-lamp"},
        {"Aurora.dat", "aurora"},
        {"Deep  Sea.DaT", "deep--sea"},  // each blank is one dash
        {"default.dat", "default"},
        {"Sine Waves 2.DAT", "sine-waves-2"},
        {"v1.5.DAT", "v1.5"},
        {"", nullptr},
        {".DAT", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"...DAT", nullptr},
        {"../etc/passwd", nullptr},
        {"a/b", nullptr},
    };
    for (const Case& c : cases) {
        char word[64] = "unchanged";
        EXPECT_EQ(c.word != nullptr, Preset_Word(c.name, word, sizeof word) == 1) << c.name;
        if (c.word) {
            EXPECT_STREQ(c.word, word) << c.name;
        }
    }
    // The word aurora needs seven bytes with its terminator; five must give a refusal and not a
    // shortened word.
    char small[5];
    EXPECT_EQ(0, Preset_Word("Aurora.DAT", small, sizeof small)) << "a word that does not fit is refused";
    // A slash anywhere makes the value a path; a bare file name is still looked up as a word.
    EXPECT_TRUE(Preset_Is_Path("/usr/share/quillorne/Aurora.DAT"));
    EXPECT_TRUE(Preset_Is_Path("./Aurora.DAT"));
    EXPECT_FALSE(Preset_Is_Path("Aurora.DAT"));
    EXPECT_FALSE(Preset_Is_Path("lava-lamp"));
}

TEST(HackOptions, TheXScreenSaverListOptionsExcludeEachOther) {
    Hack_Options o;
    char error[256] = "";
    Args add({"q", "--add-to-xscreensaver"});
    ASSERT_TRUE(Parse_Hack_Options(add.argc(), add.argv.data(), &o, error, sizeof error)) << error;
    EXPECT_EQ(1, o.add_to_xscreensaver);
    EXPECT_EQ(0, o.remove_from_xscreensaver);
    Args remove({"q", "-remove-from-xscreensaver"});
    EXPECT_EQ(1, Is_Hack_Command_Line(remove.argc(), remove.argv.data()));
    ASSERT_TRUE(Parse_Hack_Options(remove.argc(), remove.argv.data(), &o, error, sizeof error)) << error;
    EXPECT_EQ(1, o.remove_from_xscreensaver);
    // Each option was accepted alone above, so the refusal here comes from the pair.
    Args both({"q", "--add-to-xscreensaver", "--remove-from-xscreensaver"});
    EXPECT_FALSE(Parse_Hack_Options(both.argc(), both.argv.data(), &o, error, sizeof error));
    EXPECT_NE(std::string(error).find("exclude"), std::string::npos) << error;
}
