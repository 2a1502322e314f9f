// The user's XScreenSaver list: adds Quillorne to the "programs:" resource of ~/.xscreensaver, or
// takes it out, keeping every other line of the file as it was, with a backup of the old file.
#ifndef QUILLORNE_INSTALLER_XSCREENSAVER_LIST_H
#define QUILLORNE_INSTALLER_XSCREENSAVER_LIST_H

#include <cstddef>
#include <string>

#define XSS_ADDED 1
#define XSS_ALREADY_LISTED 2
#define XSS_REMOVED 3
#define XSS_NOT_LISTED 4
#define XSS_FAILED 0

// The text of a settings file with `entry` (e.g. "\"Quillorne\"  /path/quillorne --root") added
// as the last program of its "programs:" resource. When the text has no such resource, one is
// appended, holding default_programs (the value of the system's default list, may be empty) and
// then the entry. XSS_ALREADY_LISTED (and out unchanged) when a program of the list already runs
// `command` (a program of the same name, in any folder, turned on or off).
int XScreenSaver_Add_Program(const std::string& text, const std::string& entry, const std::string& command,
                             const std::string& default_programs, std::string* out);

// The text with every program of the list that runs `command` taken out; the line before a removed
// last line loses its continuation, so adding and then removing gives back the text. XSS_REMOVED,
// or XSS_NOT_LISTED (and out unchanged).
int XScreenSaver_Remove_Program(const std::string& text, const std::string& command, std::string* out);

// The value of "*programs:" in a resource file (the daemon's app-defaults), continuation lines
// included; empty when there is none.
std::string XScreenSaver_Default_Programs(const std::string& app_defaults);

// 1 when the XScreenSaver daemon is installed.
int XScreenSaver_Installed();

// The daemon's app-defaults file, found as its toolkit finds it: search_path is $XFILESEARCHPATH
// (null or empty: the toolkit's built-in list, /etc/X11/app-defaults/XScreenSaver on Debian),
// language the locale name ($LANG). 1 with the file's path.
int XScreenSaver_Find_App_Defaults(const char* search_path, const char* language, std::string* out);

// Adds `command` --root to home/.xscreensaver; a missing file is made from the system's default
// list. The old file is kept as home/.xscreensaver.bak. XSS_ADDED or XSS_ALREADY_LISTED with a
// sentence saying what was done in report, or XSS_FAILED with the reason.
int XScreenSaver_Add_To_User_List(const char* home, const char* command, char* report, size_t report_size);
// Takes every program that runs `command` out of home/.xscreensaver, keeping the old file as
// .xscreensaver.bak. XSS_REMOVED or XSS_NOT_LISTED with what was done in report, or XSS_FAILED.
int XScreenSaver_Remove_From_User_List(const char* home, const char* command, char* report, size_t report_size);

// quillorne --add-to-xscreensaver (add = 1) and --remove-from-xscreensaver (add = 0) for this
// program in $HOME/.xscreensaver: says what was done on standard output, or why not on standard
// error. Returns the exit status.
int XScreenSaver_List_Command(int add);

// After a successful installation: when the daemon is installed, asks whether to add the installed
// saver to the user's list and says what was done. saver_path is the installed program.
void Offer_XScreenSaver_Entry(const char* saver_path);

#endif
