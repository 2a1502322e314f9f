// Adding the saver to the "programs:" list of ~/.xscreensaver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "installer/xscreensaver_list.h"
#include "tests/support/temp_windows_dir.h"

static const std::string Entry = "\"Quillorne\"  /opt/q/quillorne --root";
static const std::string Command = "/opt/q/quillorne";

struct List_Case {
    const char* name;
    const char* before;
    const char* after;
};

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
    };
    for (const List_Case& c : cases) {
        std::string out;
        ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program(c.before, Entry, Command, "", &out)) << c.name;
        EXPECT_EQ(c.after, out) << c.name;
    }
}

TEST(XScreenSaverList, AnEntryThatIsThereAlreadyIsNotAddedTwice) {
    std::string out = "unchanged";
    EXPECT_EQ(XSS_ALREADY_LISTED,
              XScreenSaver_Add_Program("programs: \\\n  maze -root \\n\\\n  /opt/q/quillorne --root \\n\n", Entry,
                                       Command, "", &out));
    EXPECT_EQ("unchanged", out);
}

TEST(XScreenSaverList, WithoutAListTheSystemDefaultsComeFirst) {
    std::string app = "*timeout: 0:10:00\n*programs:\t\t\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n\n*lock: True\n";
    std::string defaults = XScreenSaver_Default_Programs(app);
    EXPECT_EQ("\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n", defaults);
    std::string out;
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_Program("mode: one\n", Entry, Command, defaults, &out));
    EXPECT_EQ("mode: one\nprograms:\\\n\t\t  maze -root \\n\\\n\t\t  qix -root \\n\\\n"
              "\t\t  \"Quillorne\"  /opt/q/quillorne --root \\n\n",
              out);
}

TEST(XScreenSaverList, TheUserFileIsEditedWithABackupAndAQuotedPath) {
    Temp_Windows_Dir dir(false, false);
    std::string file = dir.path + "/.xscreensaver";
    std::string before = "mode: random\nprograms: \\\n  maze -root \\n\n";
    Write_Whole_File(file, before);
    char error[256] = "";
    ASSERT_EQ(XSS_ADDED, XScreenSaver_Add_To_User_List(dir.path.c_str(), "/home/a b/Quillorne.scr", error, sizeof error))
        << error;
    EXPECT_EQ(before, Read_Whole_File(file + ".bak"));
    EXPECT_EQ("mode: random\nprograms: \\\n  maze -root \\n \\\n\t\t  \"Quillorne\"  '/home/a b/Quillorne.scr' --root \\n\n",
              Read_Whole_File(file));
    // Again: nothing changes, and the backup still holds the first file.
    EXPECT_EQ(XSS_ALREADY_LISTED,
              XScreenSaver_Add_To_User_List(dir.path.c_str(), "/home/a b/Quillorne.scr", error, sizeof error));
    EXPECT_EQ(before, Read_Whole_File(file + ".bak"));
}

TEST(XScreenSaverList, AnUnwritableHomeIsReported) {
    char error[256] = "";
    EXPECT_EQ(XSS_FAILED, XScreenSaver_Add_To_User_List("/nonexistent/home", "/q/quillorne", error, sizeof error));
    EXPECT_NE(nullptr, strstr(error, "/nonexistent/home/.xscreensaver"));
}
