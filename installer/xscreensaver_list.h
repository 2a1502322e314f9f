// The user's XScreenSaver list: adds Quillorne to the "programs:" resource of ~/.xscreensaver,
// keeping every other line of the file as it was, with a backup of the old file.
#ifndef QUILLORNE_INSTALLER_XSCREENSAVER_LIST_H
#define QUILLORNE_INSTALLER_XSCREENSAVER_LIST_H

#include <cstddef>
#include <string>

#define XSS_ADDED 1
#define XSS_ALREADY_LISTED 2
#define XSS_FAILED 0

// The text of a settings file with `entry` (e.g. "\"Quillorne\"  /path/quillorne --root") added
// as the last program of its "programs:" resource. When the text has no such resource, one is
// appended, holding default_programs (the value of the system's default list, may be empty) and
// then the entry. XSS_ALREADY_LISTED (and out unchanged) when a program of the list already runs
// `command`.
int XScreenSaver_Add_Program(const std::string& text, const std::string& entry, const std::string& command,
                             const std::string& default_programs, std::string* out);

// The value of "*programs:" in a resource file (the daemon's app-defaults), continuation lines
// included; empty when there is none.
std::string XScreenSaver_Default_Programs(const std::string& app_defaults);

// 1 when the XScreenSaver daemon is installed.
int XScreenSaver_Installed();

// Adds `command` --root to home/.xscreensaver (made when missing, from the system's default list).
// The old file is kept as home/.xscreensaver.bak. XSS_ADDED, XSS_ALREADY_LISTED, or XSS_FAILED with
// the reason in error.
int XScreenSaver_Add_To_User_List(const char* home, const char* command, char* error, size_t error_size);

// After a successful installation: when the daemon is installed, asks whether to add the installed
// saver to the user's list and says what was done. saver_path is the installed program.
void Offer_XScreenSaver_Entry(const char* saver_path);

#endif
