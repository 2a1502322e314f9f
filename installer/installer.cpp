// The installer's steps, top to bottom. Every failure is reported where it happens and ends the
// installation there; nothing already copied is removed.
#include "installer/installer.h"
#include "installer/xscreensaver_list.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "installer/install_dialogs.h"
#include "installer/profile_strings.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/entry.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// A saver freshly built on the developer's machine, copied over the medium's program before
// installing. Empty: the step is skipped.
static const char Development_Saver_Path[] = "";

// Formats a path into a MAX_PATH_LENGTH buffer; 0 when it would not fit.
static int Make_Path(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
static int Make_Path(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out, MAX_PATH_LENGTH, format, args);
    va_end(args);
    if (n >= 0 && n < MAX_PATH_LENGTH) return 1;
    Log_Formatted("The path %s... is too long", out);
    return 0;
}

static int Install_Failed() {
    Show_Message("An error occurred attempting to install Quillorne");
    return 1;
}

// A folder counts as present when it could be created or already is a directory.
static int Create_Folder(const char* path) {
    if (Sys_Create_Directory(path) || Folder_Exists(path)) return 1;
    Log_Formatted("CreateDirectory %s FAILED", path);
    return 0;
}

// Copies every match of folder + pattern into destination (a folder path ending in a
// backslash). find_failure is the report when the search finds nothing or cannot start.
static int Copy_Matches(const char* folder, const char* pattern, const char* destination,
                        const char* find_failure) {
    char search[MAX_PATH_LENGTH];
    if (!Make_Path(search, "%s%s", folder, pattern)) return 0;
    Sys_Find_Data found;
    Sys_Find_Handle handle = Sys_Find_First_File(search, &found);
    if (!handle) {
        Log_Message(find_failure);
        return 0;
    }
    int ok = 1;
    do {
        char source[MAX_PATH_LENGTH], target[MAX_PATH_LENGTH];
        int fits = Make_Path(source, "%s%s", folder, found.name);
        fits = Make_Path(target, "%s%s", destination, found.name) && fits;
        if (!fits || !Sys_Copy_File(source, target, 0)) {
            Log_Formatted("CopyFile %s to %s FAILED", source, target);
            ok = 0;
            break;
        }
    } while (Sys_Find_Next_File(handle, &found));
    Sys_Find_Close(handle);
    return ok;
}

// Copies one file of the medium; failure_format gets the destination.
static int Copy_One(const char* source, const char* target, const char* failure_format) {
    if (Sys_Copy_File(source, target, 0)) return 1;
    Log_Formatted(failure_format, target);
    return 0;
}

int Get_Short_Path_Name(const char* path, char* out, int size) {
    if (!path || !out || size <= 0) return 0;
    if (Sys_Get_File_Attributes(path) == SYS_INVALID_ATTRIBUTES) return 0;
    return Sys_Resolve_Path(path, out, (size_t)size);
}

// Shows one of the three confirmations; 1 when the user went on.
static int Confirm(const Install_Dialog_Template* dialog) {
    Install_Dialog_Box(dialog, Install_Dialog_Proc);
    return !Install_Cancelled;
}

int Installer_WinMain() {
    Install_Cancelled = 0;
    // The installer never opens the error log: every report is an error box.
    Error_Logging = 0;

    int kind = OS_UNKNOWN;
    if (!Determine_Operating_System(&kind) ||
        (kind != OS_WINDOWS_95 && kind != OS_WINDOWS_98 && kind != OS_WINDOWS_2000)) {
        Log_Message("Quillorne only runs on Windows 95, 98 and 2000");
        return 0;
    }

    // Nothing is touched before the user has gone through all three confirmations.
    if (!Confirm(&REQUIREMENTSBOX)) return 0;
    if (!Confirm(&WARNINGBOX)) return 0;
    if (!Confirm(&DISCLAIMERBOX)) return 0;

    char windows[MAX_PATH_LENGTH];
    if (!Sys_Get_Windows_Directory(windows, sizeof windows)) {
        Log_Message("GetWindowsDirectory FAILED");
        return Install_Failed();
    }
    char data[MAX_PATH_LENGTH];
    if (!Make_Path(data, "%s\\Quillorne", windows) || !Create_Folder(data)) return Install_Failed();

    if (Development_Saver_Path[0] && File_Exists(Development_Saver_Path) &&
        !Sys_Copy_File(Development_Saver_Path, "Quillorne.dat", 0)) {
        Log_Message("CopyFile to Quillorne.dat FAILED");
        return Install_Failed();
    }

    char path[MAX_PATH_LENGTH];
    if (!Make_Path(path, "%s\\Quillorne.scr", windows) ||
        !Copy_One("Quillorne.dat", path, "CopyFile to %s FAILED"))
        return Install_Failed();

    // The saver shows its introduction again and rebuilds its default preset.
    if (Make_Path(path, "%s\\no_intro.txt", data) && File_Exists(path)) Sys_Delete_File(path);
    if (Make_Path(path, "%s\\default.dat", data) && File_Exists(path)) Sys_Delete_File(path);

    char destination[MAX_PATH_LENGTH];
    if (!Make_Path(destination, "%s\\", data) ||
        !Copy_Matches("Quillorne\\", "*.DAT", destination,
                      "FindFirstFile searching for Quillorne\\*.DAT returned INVALID_HANDLE_VALUE"))
        return Install_Failed();

    char data_folder[MAX_PATH_LENGTH];
    if (!Make_Path(data_folder, "%s\\Data", data) || !Create_Folder(data_folder)) return Install_Failed();
    if (!Make_Path(path, "%s\\Frame Converter", data_folder) || !Create_Folder(path)) return Install_Failed();

    if (!Make_Path(path, "%s\\Help.html", data_folder) ||
        !Copy_One("Quillorne\\Data\\Help.html", path, "CopyFile Quillorne\\Data\\Help.html to %s FAILED"))
        return Install_Failed();

    char bmp[MAX_PATH_LENGTH];
    if (!Make_Path(bmp, "%s\\Bmp", data_folder) || !Create_Folder(bmp)) return Install_Failed();
    if (!Make_Path(path, "%s\\About.bmp", bmp) ||
        !Copy_One("Quillorne\\Data\\Bmp\\About.bmp", path,
                  "CopyFile Quillorne\\Data\\Bmp\\About.bmp to %s FAILED"))
        return Install_Failed();
    if (!Make_Path(path, "%s\\Font.bmp", bmp) ||
        !Copy_One("Quillorne\\Data\\Bmp\\Font.bmp", path,
                  "CopyFile Quillorne\\Data\\Bmp\\Font.bmp to %s FAILED"))
        return Install_Failed();

    if (!Make_Path(path, "%s\\Objects", bmp) || !Create_Folder(path)) return Install_Failed();
    if (!Make_Path(destination, "%s\\Objects\\", bmp) ||
        !Copy_Matches("Quillorne\\Data\\Bmp\\Objects\\", "*.bmp", destination,
                      "FindFirstFile Objects.bmp returned INVALID_HANDLE_VALUE"))
        return Install_Failed();

    if (!Make_Path(destination, "%s\\Overlays\\", bmp) || !Create_Folder(destination)) return Install_Failed();
    if (!Copy_Matches("Quillorne\\Data\\Bmp\\Overlays\\", "*.bmp", destination,
                      "FindFirstFile Overlays.bmp returned INVALID_HANDLE_VALUE"))
        return Install_Failed();

    // The system's screen saver is the SCRNSAVE.EXE entry of the boot section of system.ini.
    // This platform has no separate switch that turns the screen saver on: the entry is all.
    char saver[MAX_PATH_LENGTH], short_saver[MAX_PATH_LENGTH], ini[MAX_PATH_LENGTH];
    if (!Make_Path(saver, "%s\\Quillorne.scr", windows) ||
        !Get_Short_Path_Name(saver, short_saver, sizeof short_saver)) {
        Log_Formatted("GetShortPathName %s FAILED", saver);
        return Install_Failed();
    }
    if (!Make_Path(ini, "%s\\system.ini", windows) ||
        !Write_Profile_String("boot", "SCRNSAVE.EXE", short_saver, ini)) {
        Log_Formatted("WritePrivateProfileString SCRNSAVE.EXE to %s FAILED", ini);
        return Install_Failed();
    }

    Install_Dialog_Box(&SUCCESSBOX, Install_Dialog_Proc);
    Offer_XScreenSaver_Entry(short_saver);

    // The "config" verb of a screen saver starts it with /c. Its result is not looked at: the
    // installation is complete either way.
    Sys_Open_With_Opener(short_saver, "/c");
    return 0;
}
