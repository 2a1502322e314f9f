// Adding the saver to the "programs:" list of ~/.xscreensaver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>

#include "installer/xscreensaver_list.h"
#include "tests/support/temp_windows_dir.h"

// Checks edits to the programs list both as plain text and on files in a temporary home. In that
// text a program ends in a written-out \n, a backslash followed by the letter n, while a backslash
// at the very end of a line carries the list on to the next line; the expected strings turn on
// that difference. The Add_Program and Remove_Program calls turn one text into another, and the
// user list calls do the same to ~/.xscreensaver and keep a backup. Results are often fed back
// into the same call to show that a second run finds nothing to do.
static const std::string Entry = "\"Quillorne\"  /opt/q/quillorne --root";
// Entries are matched by the file name at the end of this path, not by the folder:
// /usr/bin/quillorne counts as the saver too, quillorne-other does not.
static const std::string Command = "/opt/q/quillorne";

struct List_Case {
    const char* name;
    const char* before;
    const char* after;
};

// The old last program is closed with \n if it lacks one, then a space and a continuation join our
// line to it. So "maze -root" becomes "maze -root \n" plus the joint, and a list that already ends
// in \n gains the joint alone.
TEST(XScreenSaverList, AddsTheEntryAsTheLastProgramKeepingEveryOtherLine) {
    const List_Case cases[] = {
        {"entries with line breaks",
         "# saved\ntimeout: 0:10:00\nprograms:\t\\\n\t\t  maze -root \\n\\\n\t\t- qix -root \\n\nlock: False\n",
         "# saved\ntimeout: 0:10:00\nprograms:\t\\\n\t\t  maze -root \\n\\\n\t\t- qix -root \\n \\\n"
         "\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\nlock: False\n"},
        {"a last entry without its line break",
         "programs: maze -root\nmode: one\n",
         "programs: maze -root \\n \\\n\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\nmode: one\n"},
        {"a list at the end of a file without a final line break",
         "mode: one\nprograms: maze -root \\n",
         "mode: one\nprograms: maze -root \\n \\\n\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\n"},
        {"an empty list", "programs:\nmode: one\n",
         "programs: \\\n\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\nmode: one\n"},
        // Only the list's own first line is its name: a continued line that reads "programs:" is
        // the end of a program.
        {"a last line that reads like the list's name", "programs: maze -root \\\nprograms:\nmode: one\n",
         "programs: maze -root \\\nprograms: \\n \\\n\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\nmode: one\n"},
    };
    for (const List_Case& c : cases) {
        std::string out, again = "unchanged";
        ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program(c.before, Entry, Command, "", &out)) << c.name;
        EXPECT_EQ(c.after, out) << c.name;
        // The output must be readable by the same parser: if our own entry were not recognised
        // here, each run of the installer would add another.
        EXPECT_EQ(XSS_ALREADY_LISTED, XScreenSaver_Add_Program(out, Entry, Command, "", &again)) << c.name;
    }
}

// The first text has no quoted name before the command, so the match cannot rest on the whole
// entry string.
TEST(XScreenSaverList, AnEntryThatIsThereAlreadyIsNotAddedTwice) {
    const char* texts[] = {
        "programs: \\\n  maze -root \\n\\\n  /opt/q/quillorne --root \\n\n",
        // The daemon skips every kind of white space before a program, a carriage return too: a
        // line of nothing else only leads on to the next one.
        "programs: \\\n  maze -root \\n\\\n\t\r\t\\\n\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\n",
        "programs: \\\n\r\f /opt/q/quillorne --root \\n\n",
    };
    for (const char* text : texts) {
        // A marker value: when nothing is added, the output string must be left as the caller had
        // it, not cleared or filled with a copy of the input.
        std::string out = "unchanged";
        EXPECT_EQ(XSS_ALREADY_LISTED, XScreenSaver_Add_Program(text, Entry, Command, "", &out)) << text;
        EXPECT_EQ("unchanged", out);
    }
}

TEST(XScreenSaverList, WithoutAListTheSystemDefaultsComeFirst) {
    std::string app = "*timeout: 0:10:00\n*programs:\t\t\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n\n*lock: True\n";
    // The value starts at its first character that is not white space, here the continuation, and
    // stops before the line break that ends the list, so *lock stays out of it.
    std::string defaults = XScreenSaver_Default_Programs(app);
    EXPECT_EQ("\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n", defaults);
    const std::string ours = "\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\n";
    struct Case {
        const char* name;
        std::string defaults;
        std::string list;  // what comes after the user's text
    } cases[] = {
        {"the daemon's list", defaults, "programs:\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n\\\n" + ours},
        // A last program that goes on over a continuation without its "\n" is ended before ours, or
        // ours would become more of its arguments.
        {"a last program left continued", "\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\",
         "programs:\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n\\\n" + ours},
        {"continued into a blank line", "maze -root \\\n   \\", "programs: maze -root \\n\\\n   \\\n" + ours},
        {"a quote on its first line", "'  x '  y \\\n  attraction -root \\n\\z \\\n  attraction -root \\",
         "programs: '  x '  y \\\n  attraction -root \\n\\z \\\n  attraction -root \\n\\\n" + ours},
        {"a list with no program", "\\", "programs:\\\n" + ours},
        {"no list at all", "", "programs: \\\n" + ours},
    };
    for (const Case& c : cases) {
        std::string out, again = "unchanged";
        // The user's text has no list, so one is appended after it, made of the defaults and our
        // entry. In the blank line case the missing \n goes behind "maze -root", where the
        // program's words end, and not on the blank line after it; the blank line stays as a
        // continuation that leads to our entry.
        ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program("mode: one\n", Entry, Command, c.defaults, &out)) << c.name;
        EXPECT_EQ("mode: one\n" + c.list, out) << c.name;
        EXPECT_EQ(XSS_ALREADY_LISTED, XScreenSaver_Add_Program(out, Entry, Command, c.defaults, &again)) << c.name;
        EXPECT_EQ("unchanged", again) << c.name;
    }
}

// A default list as a fuzzer wrote it: "*programs:" twice on one line, a quote, bytes that are no
// text, and a last program left on a dangling continuation.
TEST(XScreenSaverList, ADefaultListEndingInAContinuationGetsTheEntryAsAProgramOfItsOwn) {
    const std::string user = "timeout: 0:05:00\n";
    // The literal is split after \x92 because a hex escape takes in every hex digit that follows,
    // and the letters a would be read as part of it.
    const std::string app =
        "*mode: aaaaaaaaa,aaaaaaaaaaaaaaaaaarandom\x92" "aaaaaaa,aaaaaaaaaaaaaaaaaarandom\n"
        "*programs:\t\t\t\t\t\t\t '  *programs:\t\t\t\t\t\t\t '    \xb6\xb6\xb6\xb6\xb6 \\\n"
        "  attraction -root \\n\\\xb6\xb6\xb6\xb6\xb6 \\\n"
        "  attraction -root \\";
    std::string defaults = XScreenSaver_Default_Programs(app);
    std::string out, again = "unchanged";
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program(user, Entry, Command, defaults, &out));
    // The last character of the defaults is the dangling backslash. It is cut off and \n with a
    // fresh continuation takes its place, so "attraction -root" ends there and our entry starts on
    // a line of its own; the odd bytes before it pass through unchanged.
    EXPECT_EQ(user + "programs: " + defaults.substr(0, defaults.size() - 1) + "\\n\\\n\t\t  " + Entry + " \\n\n", out);
    EXPECT_EQ(XSS_ALREADY_LISTED, XScreenSaver_Add_Program(out, Entry, Command, defaults, &again));
    EXPECT_EQ("unchanged", again);
}

// The steps build on each other: add, add again, remove, remove again. The backup is replaced only
// by a call that changes the list, so it holds the text from just before the last real change.
TEST(XScreenSaverList, TheUserFileIsEditedWithABackupAndAQuotedPath) {
    Temp_Windows_Dir dir(false, false);
    std::string file = dir.path + "/.xscreensaver";
    std::string before = "mode: random\nprograms: \\\n  maze -root \\n\n";
    Write_Whole_File(file, before);
    char error[256] = "";
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_To_User_List(dir.path.c_str(), "/home/a b/Quillorne.scr", error, sizeof error))
        << error;
    EXPECT_EQ(before, Read_Whole_File(file + ".bak"));
    // The path has a space, so it is written in single quotes; without them the command would be
    // split at "/home/a".
    EXPECT_EQ("mode: random\nprograms: \\\n  maze -root \\n \\\n\t\t  \"Quillorne\"  '/home/a b/Quillorne.scr' --root \\n\n",
              Read_Whole_File(file));
    // Again: nothing changes, and the backup still holds the first file.
    EXPECT_EQ(XSS_ALREADY_LISTED,
              XScreenSaver_Add_To_User_List(dir.path.c_str(), "/home/a b/Quillorne.scr", error, sizeof error));
    EXPECT_EQ(before, Read_Whole_File(file + ".bak"));
    EXPECT_NE(nullptr, strstr(error, "already")) << error;
    // Taken out, the list is as it was; the backup holds the list with the saver.
    std::string added = Read_Whole_File(file);
    ASSERT_EQ(XSS_REMOVED,
              XScreenSaver_Remove_From_User_List(dir.path.c_str(), "/home/a b/Quillorne.scr", error, sizeof error))
        << error;
    EXPECT_EQ(before, Read_Whole_File(file));
    EXPECT_EQ(added, Read_Whole_File(file + ".bak"));
    EXPECT_EQ(XSS_NOT_LISTED,
              XScreenSaver_Remove_From_User_List(dir.path.c_str(), "/home/a b/Quillorne.scr", error, sizeof error));
    EXPECT_EQ(before, Read_Whole_File(file));
}

TEST(XScreenSaverList, WithNoUserFileTheSystemListIsTheStart) {
    Temp_Windows_Dir dir(false, false);
    ASSERT_EQ(0, system(("mkdir -p '" + dir.path + "/home' '" + dir.path + "/app-defaults'").c_str()));
    Write_Whole_File(dir.path + "/app-defaults/XScreenSaver",
                     "*timeout: 0:10:00\n*programs:\t\\\n\t\t  maze -root \\n\\\n\t\t- qix -root \\n\n");
    // %T stands for app-defaults and %N for XScreenSaver, so the search leads to the file written
    // above and not to one installed on the machine.
    setenv("XFILESEARCHPATH", (dir.path + "/%T/%N").c_str(), 1);
    std::string home = dir.path + "/home";
    char report[512] = "";
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_To_User_List(home.c_str(), "/opt/q/quillorne", report, sizeof report))
        << report;
    EXPECT_NE(nullptr, strstr(report, "app-defaults/XScreenSaver")) << report;
    // Only the programs list is taken over from the system file: its timeout does not appear in
    // the new user file. The turned-off qix keeps its leading dash.
    EXPECT_EQ("programs:\\\n\t\t  maze -root \\n\\\n\t\t- qix -root \\n\\\n"
              "\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\n",
              Read_Whole_File(home + "/.xscreensaver"));
    EXPECT_FALSE(Path_Exists(home + "/.xscreensaver.bak")) << "there was no file to keep";
    // No list anywhere: the saver alone, and the report says so.
    setenv("XFILESEARCHPATH", (dir.path + "/none/%N").c_str(), 1);
    // The file from the first half already lists the saver; left in place, it would make the next
    // call return XSS_ALREADY_LISTED.
    unlink((home + "/.xscreensaver").c_str());
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_To_User_List(home.c_str(), "/opt/q/quillorne", report, sizeof report));
    EXPECT_NE(nullptr, strstr(report, "no system list")) << report;
    // The variable belongs to the whole process, and later tests in the same run would search
    // along it too.
    unsetenv("XFILESEARCHPATH");
}

// Removal has to take out the space and continuation that adding put behind the previous program
// as well as the entry's own line, or the text would not match the start byte for byte. The third
// list shows the empty case: it goes back to a bare "programs:".
TEST(XScreenSaverList, RemovingTheEntryGivesBackTheListItWasAddedTo) {
    const char* lists[] = {
        "# saved\ntimeout: 0:10:00\nprograms:\t\\\n\t\t  maze -root \\n\\\n\t\t- qix -root \\n\nlock: False\n",
        "mode: one\nprograms: maze -root \\n\n",
        "programs:\nmode: one\n",
        "programs: \\\n  maze -root \\n\\\n  GL: gears -root \\n\n",
    };
    for (const char* before : lists) {
        std::string added, removed = "unchanged";
        ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program(before, Entry, Command, "", &added)) << before;
        ASSERT_EQ(XSS_REMOVED, XScreenSaver_Remove_Program(added, Command, &removed)) << added;
        EXPECT_EQ(before, removed);
        // The same string is passed as input and output, which holds the call to leaving it intact
        // when there is nothing to remove.
        EXPECT_EQ(XSS_NOT_LISTED, XScreenSaver_Remove_Program(removed, Command, &removed)) << removed;
    }
}

// A leading dash, a visual such as "GL:", a quoted name and quotes around the path are all stepped
// over before the command is compared. In the first case two entries go in one call, one from the
// name's own line and one from the middle, and the continuations left over still join maze to qix.
TEST(XScreenSaverList, EveryEntryOfTheSaverGoesWhereverItStands) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"first, turned off, on a visual, quoted",
         "programs: \"Quillorne\" quillorne --root \\n\\\n  maze -root \\n\\\n"
         "- GL: \"Q\" '/opt/a b/quillorne' --root \\n\\\n  qix -root \\n\n",
         "programs: \\\n  maze -root \\n\\\n  qix -root \\n\n"},
        {"the only one", "programs: /usr/bin/quillorne --root \\n\nlock: False\n", "programs:\nlock: False\n"},
        {"a name that only starts the same stays",
         "programs: \\\n  quillorne-other -root \\n\\\n  /opt/q/quillorne --root \\n\n",
         "programs: \\\n  quillorne-other -root \\n\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(XSS_REMOVED, XScreenSaver_Remove_Program(c.before, Command, &out)) << c.name;
        EXPECT_EQ(c.after, out) << c.name;
    }
    std::string out = "unchanged";
    // A text with no list at all gives the same answer as a list without the saver, and no empty
    // list is created.
    EXPECT_EQ(XSS_NOT_LISTED, XScreenSaver_Remove_Program("mode: one\n", Command, &out));
    EXPECT_EQ("unchanged", out);
    EXPECT_EQ(XSS_NOT_LISTED, XScreenSaver_Remove_Program("programs: quillorne-other -root\n", Command, &out));
    EXPECT_EQ("unchanged", out);
}

// The settings app writes a long command over two lines and ends the list with a continuation
// into an empty line.
TEST(XScreenSaverList, AnEntryTheSettingsAppWroteOverTwoLinesIsOneProgram) {
    const std::string head = "programs:\t\t\\\n\t\t\t\tmaze --root\t\t\\n\\\n";
    // The first line ends in a continuation with no \n before it, so the second line holds more
    // arguments of the same program. Removing just the line with the path would leave "--root
    // --preset lava-lamp" behind as a program.
    const std::string ours = "\t\t\t\t/usr/libexec/xscreensaver/quillorne\t\\\n\t\t\t\t  --root --preset lava-lamp\t\\n\\\n";
    const std::string qix = "\t\t\t\tqix --root\t\\n\\\n";
    const std::string tail = "\n\npointerHysteresis: 10\n";
    // The saver stands once between two programs and once last, directly before the empty line
    // that ends the list. Both must leave the same text.
    for (const std::string& text : {head + ours + qix + tail, head + qix + ours + tail}) {
        std::string out = "unchanged";
        EXPECT_EQ(XSS_ALREADY_LISTED, XScreenSaver_Add_Program(text, Entry, Command, "", &out));
        ASSERT_EQ(XSS_REMOVED, XScreenSaver_Remove_Program(text, Command, &out)) << text;
        EXPECT_EQ(head + qix + tail, out);
    }
    // Added to such a list, the entry comes after its last program, before the empty line.
    std::string added;
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program(head + qix + tail, Entry, Command, "", &added));
    // Our line ends in \n and a plain line break, without a continuation, so the list now stops
    // there; both blank lines of the tail are kept below it.
    EXPECT_EQ(head + "\t\t\t\tqix --root\t\\n \\\n\t\t  " + Entry + " \\n\n" + tail, added);
}

TEST(XScreenSaverList, TheAppDefaultsFileIsFoundAlongTheToolkitSearchPath) {
    Temp_Windows_Dir dir(false, false);
    std::string base = dir.path;
    ASSERT_EQ(0, system(("mkdir -p '" + base + "/de/app-defaults' '" + base + "/app-defaults' '" + base +
                         "/XScreenSaver'")
                            .c_str()));
    Write_Whole_File(base + "/app-defaults/XScreenSaver", "*programs: maze -root\n");
    Write_Whole_File(base + "/de/app-defaults/XScreenSaver", "*programs: qix -root\n");
    // With de_DE.UTF-8 the first entry looks in a de_DE.UTF-8 folder that does not exist, and the
    // second, with the language part alone, finds the one under de. With C neither folder exists
    // and the third entry matches. An empty language leaves two slashes in a row in the first
    // entry, yet the path expected back has one.
    std::string list = base + "/%L/%T/%N%S:" + base + "/%l/%T/%N%C%S:" + base + "/%T/%N";
    struct Case {
        std::string path_list;
        const char* language;
        std::string found;  // empty: none
    } cases[] = {
        {list, "de_DE.UTF-8", base + "/de/app-defaults/XScreenSaver"},
        {list, "C", base + "/app-defaults/XScreenSaver"},
        {list, "", base + "/app-defaults/XScreenSaver"},
        // A folder of the class's name is no file; a %: is a colon inside an entry.
        {base + "/%N:" + base + "/no%:such/%N", "C", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        // The result must be exactly 1 for a file found; the path is compared just in those cases,
        // so nothing is asked of the output after a failed search.
        EXPECT_EQ(!c.found.empty(), XScreenSaver_Find_App_Defaults(c.path_list.c_str(), c.language, &out) == 1)
            << c.path_list;
        if (!c.found.empty()) {
            EXPECT_EQ(c.found, out) << c.language;
        }
    }
}

// The folder does not exist, so the file cannot be created there. The report has to name the full
// path of the file, not just the home folder passed in.
TEST(XScreenSaverList, AnUnwritableHomeIsReported) {
    char error[256] = "";
    EXPECT_EQ(XSS_FAILED, XScreenSaver_Add_To_User_List("/nonexistent/home", "/q/quillorne", error, sizeof error));
    EXPECT_NE(nullptr, strstr(error, "/nonexistent/home/.xscreensaver"));
}
