// The hack run: start-up, the frame loop and the end, on top of the saver's own machinery.
#include "hack/hack_mode.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "display/display_setup.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/random_presets.h"
#include "settings/setting_changes.h"
#include "shell/data_folder.h"
#include "shell/entry.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/window_procedure.h"

int Hack_Mode = 0;
// Volatile because the signal handler writes it while Hack_Loop reads it on each pass; without it
// the compiler could keep a stale copy in a register.
volatile int Hack_Stop_Requested = 0;
// --native; and the preset resolution (an index of the resolution table) the picture is sized for.
static int Hack_Native = 0;
// Follow_Picture_Size sets this from the record, and Hack_Loop compares the two after each frame
// to notice a preset of another resolution. -1 means that no size has been worked out yet.
static int Picture_Resolution = -1;

// Only sets the flag, since little else may be done inside a signal handler. Hack_Loop turns it
// into a WM_CLOSE on its next pass.
static void On_Stop_Signal(int) { Hack_Stop_Requested = 1; }

// Installed before the video layer starts, which then leaves these handlers in place.
static void Install_Stop_Signals() {
    struct sigaction action;
    // Zeroed flags leave out SA_RESTART, so a blocking system call can return early with EINTR
    // when a stop signal arrives.
    memset(&action, 0, sizeof action);
    action.sa_handler = On_Stop_Signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The order of the tests is the precedence: an explicit window id beats --root, and with neither
// the answer is a window of our own. options->window is not consulted, as that is already the
// default.
int Hack_Choose_Target(const Hack_Options* options, const char* window_env, unsigned long root,
                       unsigned long* target, int* own_window, char* error, size_t error_size) {
    *target = 0;
    *own_window = 0;
    if (options->have_window_id) {
        *target = options->window_id;
        return 1;
    }
    if (options->root) {
        if (window_env && window_env[0]) {
            // A malformed variable is an error and does not fall back to the root window. Only an
            // unset or empty one does.
            if (!Parse_Window_Id(window_env, target)) {
                snprintf(error, error_size, "XSCREENSAVER_WINDOW is not a window id: %s", window_env);
                return 0;
            }
            return 1;
        }
        // Hack_Main passes 0 as root unless --root is in effect, so this test must stay inside the
        // root branch.
        if (!root) {
            snprintf(error, error_size, "no X display to draw on (is DISPLAY set?)");
            return 0;
        }
        *target = root;
        return 1;
    }
    *own_window = 1;
    return 1;
}

void Hack_Picture_Size(int window_width, int window_height, int preset_width, int preset_height, int native,
                       int* width, int* height) {
    // Also keeps zero sizes out of the divisions below. A window without a size gets that size
    // back, which Follow_Picture_Size takes as a reason to leave the picture alone.
    if (native || window_width <= 0 || window_height <= 0 || preset_width <= 0 || preset_height <= 0) {
        *width = window_width;
        *height = window_height;
        return;
    }
    // Solves width * height = area with width / height = aspect. For a 1920 x 1080 window and a
    // 640 x 480 preset the area is 307200 and the aspect 1.778, so the sides are about 739.0 and
    // 415.7, which round to 736 x 416.
    double area = (double)preset_width * preset_height;
    double aspect = (double)window_width / window_height;
    double sides[2] = {std::sqrt(area * aspect), std::sqrt(area / aspect)};
    int* out[2] = {width, height};
    for (int k = 0; k < 2; k++) {
        // Rounds first and clamps second; both limits are multiples of 16, so the clamp cannot
        // spoil the rounding. A 1000 x 1 window at 640 x 480 gives about 17527 and 17.5, which
        // become 8192 and 16.
        long side = std::lround(sides[k] / 16.0) * 16;
        *out[k] = (int)(side < 16 ? 16 : side > HACK_PICTURE_SIDE_LIMIT ? HACK_PICTURE_SIDE_LIMIT : side);
    }
}

// The resolution of the record in force (the preset's), or 640 x 480 for an index outside the
// table.
static void Record_Resolution(int* width, int* height) {
    *width = 640;
    *height = 480;
    int index = Plasma_Settings.resolution;
    if (index >= 0 && index < RESOLUTION_COUNT) Decode_Resolution(index, width, height, nullptr);
}

// stat follows symbolic links, so a link to a folder counts as a folder.
static int Is_Directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Builds one candidate after another in `folder` and moves on only while the current one is not a
// directory. On failure `out` is left untouched.
int Hack_Find_Installed_Data(char* out, size_t size) {
    const char* forced = getenv("QUILLORNE_DATA_DIR");
    std::string folder;
    // A folder forced by the variable is final: when it does not exist the function fails at the
    // last check and tries no other place.
    if (forced && forced[0]) {
        folder = forced;
    } else {
        char exe[4096];
        // readlink adds no terminator, so one byte of the buffer is held back for the zero written
        // below.
        ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length <= 0) return 0;
        exe[length] = 0;
        std::string dir(exe);
        // PREFIX/libexec/xscreensaver/quillorne: two folders up is PREFIX.
        for (int up = 0; up < 3; up++) {
            // Three cuts, because the first only removes the program's own name:
            // /usr/libexec/xscreensaver/quillorne becomes /usr, and the candidate is
            // /usr/share/quillorne.
            size_t slash = dir.rfind('/');
            if (slash == std::string::npos) return 0;
            dir.erase(slash);
        }
        folder = dir + "/share/quillorne";
        // Then the desktop's data folders, in their order.
        const char* dirs = getenv("XDG_DATA_DIRS");
        std::string list = dirs && dirs[0] ? dirs : "/usr/local/share:/usr/share";
        // Stops at the first folder that exists. After the last entry start is list.size() + 1,
        // which ends the loop. Empty and relative entries are passed over, leaving the previous
        // candidate in place.
        for (size_t start = 0; !Is_Directory(folder) && start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string entry = list.substr(start, end - start);
            start = end + 1;
            while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
            if (!entry.empty() && entry[0] == '/') folder = entry + "/quillorne";
        }
#ifdef QUILLORNE_INSTALLED_DATA
        if (!Is_Directory(folder)) folder = QUILLORNE_INSTALLED_DATA;
#endif
    }
    // If nothing matched, `folder` still holds the last candidate tried, so it has to be tested
    // once more. A path that does not fit with its terminator is refused, not cut short.
    if (!Is_Directory(folder) || folder.size() + 1 > size) return 0;
    snprintf(out, size, "%s", folder.c_str());
    return 1;
}

// Opening the file proves that it can be read, and the exact size is the only check on its
// content; the values inside are not looked at.
int Hack_Is_Preset_File(const char* path) {
    if (!path || !path[0]) return 0;
    FILE* f = Sys_Open_File(path, "rb");
    if (!f) return 0;
    fclose(f);
    return Sys_Get_File_Size(path) == PLASMA_SETTINGS_SIZE;
}

// The first file of `folder`, in name order, whose word is `word`.
static int Find_Preset_In_Folder(const char* folder, const char* word, char* out, size_t size) {
    if (!folder || !folder[0]) return 0;
    std::string pattern = std::string(folder) + "/*.DAT";
    Sys_Find_Data data;
    Sys_Find_Handle find = Sys_Find_First_File(pattern.c_str(), &data);
    if (!find) return 0;
    int found = 0;
    do {
        char name_word[SYS_FIND_NAME_SIZE];
        // Preset_Word brings the file name to the same form as the wanted word, so case and blanks
        // do not matter. The `continue` jumps to the loop's condition, which fetches the next
        // file.
        if ((data.attributes & SYS_ATTRIBUTE_DIRECTORY) || !Preset_Word(data.name, name_word, sizeof name_word) ||
            strcmp(name_word, word) != 0)
            continue;
        // A path too long for `out` does not count as found, and the search goes on.
        found = snprintf(out, size, "%s/%s", folder, data.name) < (int)size;
    } while (!found && Sys_Find_Next_File(find, &data));
    Sys_Find_Close(find);
    return found;
}

int Hack_Find_Preset(const char* value, const char* user_folder, const char* installed, char* out, size_t size) {
    if (!value || !value[0] || size == 0) return 0;
    // A path is only copied here. Load_Start_Preset checks that the file exists and has the right
    // size.
    if (Preset_Is_Path(value)) return snprintf(out, size, "%s", value) < (int)size;
    char word[SYS_FIND_NAME_SIZE];
    if (!Preset_Word(value, word, sizeof word)) return 0;
    // The user's folder is searched first, so a preset there hides an installed one with the same
    // word.
    return Find_Preset_In_Folder(user_folder, word, out, size) || Find_Preset_In_Folder(installed, word, out, size);
}

// What the log says went wrong, on standard error too (the daemon shows a hack's stderr).
static void Report_Log_Failures(const char* path) {
    FILE* f = Sys_Open_File(path, "rb");
    if (!f) return;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    fclose(f);
    size_t start = 0;
    int header = 1;
    while (start < text.size()) {
        // Log lines end in CR LF. A last line without that ending is still taken, and start then
        // passes the end of the text, which stops the loop.
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.empty()) continue;
        if (header) {  // the date stamp, the title and the start-up facts come first
            // Relies on the "Saver_Mode = SAVER" line that Hack_Main logs. That line is skipped
            // too, and if it is absent nothing is reported.
            if (line.rfind("Saver_Mode", 0) == 0) header = 0;
            continue;
        }
        // Drops the routine lines: function traces, successes and memory figures. Whatever remains
        // is taken for a failure.
        if (line.rfind("Entering ", 0) == 0 || line.rfind("Exitting ", 0) == 0 || line.rfind("Enter ", 0) == 0 ||
            line.find("SUCCESS") != std::string::npos || line.rfind("VIDEO RAM", 0) == 0 ||
            line.rfind("SYSTEM RAM", 0) == 0)
            continue;
        fprintf(stderr, "quillorne: log: %s\n", line.c_str());
    }
}

// The end of a run whose picture failed: the log's failures, then one line that says where the
// log is (when there is one). 1, the exit status.
static int Report_Picture_Failure(const char* log_path, const char* what) {
    // log_path is empty when the data folder is not writable or the log's path could not be
    // resolved.
    if (log_path[0]) {
        Report_Log_Failures(log_path);
        fprintf(stderr, "quillorne: %s (the log is %s)\n", what, log_path);
    } else {
        fprintf(stderr, "quillorne: %s\n", what);
    }
    return 1;
}

// Returns the exit status, so that Hack_Main can end with `return Fail(...)`. Before logging is
// on, the text goes to standard error only.
static int Fail(const char* text) {
    fprintf(stderr, "quillorne: %s\n", text);
    if (Error_Logging) Log_Message(text);
    return 1;
}

// The picture is drawn at a size that follows the window's (Hack_Picture_Size) and is scaled
// into it. When the window changes shape, or a preset of another resolution comes in, the
// display goes down and comes up again at the new picture size with the record in force (it is
// set up per size); a window that only grows or shrinks keeps its picture, scaled anew.
static int Follow_Picture_Size() {
    Win_Rect rect = {0, 0, 0, 0};
    // Without a client rectangle the current picture stays and Picture_Resolution is not updated,
    // so a pending change of resolution is tried again after the next frame.
    if (!Win_Get_Real_Client_Rect(Main_Window, &rect)) return 1;
    int preset_width = 0, preset_height = 0;
    Record_Resolution(&preset_width, &preset_height);
    Picture_Resolution = Plasma_Settings.resolution;
    int width = 0, height = 0;
    Hack_Picture_Size(rect.right - rect.left, rect.bottom - rect.top, preset_width, preset_height, Hack_Native,
                      &width, &height);
    // A window that goes from 800 x 600 to 1600 x 1200 keeps its proportions and so gets the same
    // picture size, unless --native is on; the costly restart is then skipped.
    if (width <= 0 || height <= 0 || (width == Screen_Width && height == Screen_Height)) return 1;
    static Plasma_Settings_Record kept;
    memcpy(&kept, &Plasma_Settings, sizeof kept);
    // The sizes may change only between Shutdown and Setup, as the display is built for them. The
    // record is saved before and put back after, so the running settings survive whatever the
    // restart does to them.
    Shutdown();
    Screen_Width = Client_Width = width;
    Screen_Height = Client_Height = height;
    Win_Set_Picture_Size(Main_Window, width, height);
    if (!Setup()) {
        Log_Formatted("Hack: Setup at %d x %d FAILED", width, height);
        return 0;
    }
    memcpy(&Plasma_Settings, &kept, sizeof Plasma_Settings);
    Refresh_Plasma();
    return 1;
}

// 0: a clean end; 1: the picture failed.
static int Hack_Loop() {
    int failed = 0;
    int stop_posted = 0;
    for (;;) {
        // Posted once only; the flag stays set, and without stop_posted every pass would queue
        // another WM_CLOSE.
        if (Hack_Stop_Requested && !stop_posted) {
            stop_posted = 1;
            Win_Post_Message(Main_Window, WM_CLOSE, 0, 0);
        }
        Win_Message message;
        // Takes one message per pass, and a frame is drawn only when the queue is empty. A posted
        // WM_DESTROY is therefore handled before the next frame.
        if (Win_Peek_Message(&message)) {
            switch (message.message) {
            case WM_QUIT:
                // The loop's only way out. A quit message that comes before Quit_Confirmed is set
                // is answered by asking for the window's destruction, and the loop goes on.
                if (Quit_Confirmed) return failed;
                Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
                continue;
            // The daemon owns the keyboard and the mouse.
            case WM_KEYDOWN:
            case WM_CHAR:
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_KILLFOCUS:
            case WM_ACTIVATEAPP:
            case WM_COMMAND:
                continue;
            case WM_SIZE:
            case WM_EXITSIZEMOVE:
                // On failure the loop does not return at once: `failed` is remembered, and the
                // normal destruction brings the quit message that ends the run.
                if (!Follow_Picture_Size()) {
                    failed = 1;
                    Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
                }
                continue;
            default: Win_Dispatch_Message(&message); continue;
            }
        }
        if (Quit_Confirmed) continue;  // shut down already: only the quit message is left
        if (!Run_Quillorne()) {
            // A frame that fails because the daemon's window has gone is a clean end, not a failed
            // picture.
            if (!Win_Foreign_Parent_Gone(Main_Window)) failed = 1;
            Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
            continue;
        }
        // A random preset of another resolution is drawn at its own size.
        if (Plasma_Settings.resolution != Picture_Resolution && !Follow_Picture_Size()) {
            failed = 1;
            Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
        }
    }
}

// A preset that cannot be used does not stop the run: the reason is printed and logged, the
// default settings take over, and Hack_Main ignores the 0.
static int Load_Start_Preset(const char* preset, const char* user_folder, const char* installed) {
    if (!preset[0]) {
        Display_Default_Plasma();
        return 1;
    }
    char path[4096];
    if (!Hack_Find_Preset(preset, user_folder, installed, path, sizeof path)) {
        fprintf(stderr, "quillorne: no preset is named %s (in %s or %s); starting from the default settings\n",
                preset, user_folder, installed[0] ? installed : "the installed data");
        Log_Formatted("Hack: no preset is named %s: the default settings", preset);
        Set_Default_Plasma_Settings();
        Refresh_Plasma();
        return 0;
    }
    // The size is checked before reading, so a file of another length never reaches the settings
    // record.
    if (Hack_Is_Preset_File(path) && Read_Plasma_Settings_From_File(path)) return 1;
    fprintf(stderr, "quillorne: %s is missing or not a preset; starting from the default settings\n", path);
    Log_Formatted("Hack: %s is missing or not a preset: the default settings", path);
    Set_Default_Plasma_Settings();
    Refresh_Plasma();
    return 0;
}

int Hack_Main(int argc, char** argv) {
    Hack_Options options;
    char error[1024];
    if (!Parse_Hack_Options(argc, argv, &options, error, sizeof error)) {
        fprintf(stderr, "quillorne: %s\n%s", error, Hack_Usage());
        return 1;
    }
    if (options.help) {
        fputs(Hack_Usage(), stdout);
        return 0;
    }
    Install_Stop_Signals();
    Hack_Mode = 1;
    // No box may wait for a click: each one is written to standard error and answered.
    Script_Set("accept");

    if (!Win_Has_Display()) return Fail("no X display to draw on (is DISPLAY set?)");
    unsigned long target = 0;
    int own_window = 0;
    // The root window is looked up only when it can be used; a window id given as well takes
    // precedence.
    unsigned long root = options.root && !options.have_window_id ? Win_Root_Window_Id() : 0;
    if (!Hack_Choose_Target(&options, getenv("XSCREENSAVER_WINDOW"), root, &target, &own_window, error,
                            sizeof error))
        return Fail(error);
    Win_Rect area = {0, 0, 0, 0};
    if (!own_window && !Win_Get_Foreign_Client_Rect(target, &area)) {
        snprintf(error, sizeof error, "window 0x%lx (%lu) does not exist", target, target);
        return Fail(error);
    }

    char windows_dir[MAX_PATH_LENGTH];
    if (!Sys_Get_Windows_Directory(windows_dir, sizeof windows_dir))
        return Fail("cannot find the data folder (is HOME set?)");
    int writable = 0;
    // Success with writable at 0 is possible. `error` then holds the reason, which is printed
    // further down.
    if (!Prepare_Data_Folder(windows_dir, &writable, error, sizeof error)) return Fail(error);
    if (Hack_Stop_Requested) return 0;

    // Both --no-fps (0) and no option at all (-1) leave the display off.
    Show_Fps = options.fps == 1 ? 1 : 0;
    char log_path[4096] = "";
    if (writable) {
        Error_Logging = 1;
        if (snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", windows_dir) >=
            (int)sizeof Error_Log_Path)
            Error_Log_Path[0] = 0;
        if (!Stamp_Date_And_Title_To_Saver_Error_Log_File("Quillorne Error Log File\r\n")) {
            // Switched off again before Fail, which would otherwise write to the log that has just
            // failed.
            Error_Logging = 0;
            snprintf(error, sizeof error, "cannot write the log in %s/Quillorne (is it writable?)", windows_dir);
            return Fail(error);
        }
        if (!Sys_Resolve_Path(Error_Log_Path, log_path, sizeof log_path)) log_path[0] = 0;
    } else {
        // The picture comes from the installed data all the same; what the log would hold goes
        // to standard error, which the daemon keeps.
        fprintf(stderr, "quillorne: %s; drawing from the installed data, messages on standard error\n", error);
        Error_Log_To_Stderr = 1;
    }

    if (!Grab_Current_Screen_Dimensions(&System_Width, &System_Height, &System_Bpp))
        return Fail("Grab_Current_Screen_Dimensions FAILED");
    if (Error_Logging)
        Log_Formatted("System Width %d System Height %d System_Bpp %d", System_Width, System_Height, System_Bpp);
    // Sets Windows_Folder; the default preset's resolution sizes the first picture (the start
    // preset's follows once it is in force).
    int preset_width = 640, preset_height = 480, unused_bpp = 0;
    Grab_Preferred_Plasma_Screen_Dimensions(&preset_width, &preset_height, &unused_bpp);

    Saver_Mode = SAVER;
    Screen_Mode = WINDOWED;
    Screen_Bpp = System_Bpp;
    // Report_Log_Failures looks for this line's first word as the end of the log's header; keep
    // the two in step.
    if (Error_Logging) Log_Message("Saver_Mode = SAVER");
    // A window of our own takes two thirds of the screen: 1280 x 720 on a 1920 x 1080 screen,
    // centred at 320, 180.
    int window_width = own_window ? System_Width * 2 / 3 : area.right - area.left;
    int window_height = own_window ? System_Height * 2 / 3 : area.bottom - area.top;
    Hack_Native = options.native;
    Hack_Picture_Size(window_width, window_height, preset_width, preset_height, Hack_Native, &Screen_Width,
                      &Screen_Height);
    Client_Width = Screen_Width;
    Client_Height = Screen_Height;

    if (!Win_Register_Class("Quillorne", Quillorne_Window_Procedure, 0)) return Fail("RegisterClass FAILED");
    if (own_window)
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, " Quillorne", (System_Width - window_width) / 2,
                                        (System_Height - window_height) / 2, window_width, window_height, 0, 0);
    else
        Main_Window = Win_Create_Window(WIN_KIND_CHILD, "", 0, 0, window_width, window_height, target, 0);
    if (!Main_Window) {
        snprintf(error, sizeof error, "cannot create a window in 0x%lx", target);
        return Fail(error);
    }
    // The display draws the picture at its own size and scales it into the window.
    Win_Set_Picture_Size(Main_Window, Screen_Width, Screen_Height);
    // The foreign window can vanish between any two calls, and Xlib's default error handler would
    // then end the process.
    Win_Survive_X_Errors();
    if (!own_window && !Win_Watch_Foreign_Parent(Main_Window)) {
        snprintf(error, sizeof error, "window 0x%lx went away", target);
        return Fail(error);
    }

    if (!Setup()) {
        Log_Message("WinMain:Could not setup application");
        Shutdown();
        // Closed before the report, which opens the same file to read it.
        Close_Error_Log();
        return Report_Picture_Failure(log_path, "could not start the picture");
    }
    Log_Memory_Statistics();
    char user_folder[MAX_PATH_LENGTH];
    if (snprintf(user_folder, sizeof user_folder, "%s/Quillorne", windows_dir) >= (int)sizeof user_folder)
        user_folder[0] = 0;
    char installed[4096] = "";
    if (!Hack_Find_Installed_Data(installed, sizeof installed)) installed[0] = 0;
    Load_Start_Preset(options.preset, user_folder, installed);
    // The first size came from the default preset. This call adapts it to the start preset and
    // records its resolution before the loop compares it.
    if (!Follow_Picture_Size()) return Report_Picture_Failure(log_path, "could not start the picture");
    // Must follow the loading of the preset, which brings its own interval, and come before the
    // settings are applied.
    if (options.journey_seconds >= 0) Plasma_Settings.random_preset_interval = options.journey_seconds;
    Apply_Random_Preset_Settings();
    Win_Show_Window(Main_Window, 1);

    int failed = Hack_Loop();
    // A vanished window only earns a message; the exit status stays 0.
    if (failed) return Report_Picture_Failure(log_path, "the picture failed");
    if (Win_Foreign_Parent_Gone(Main_Window)) fprintf(stderr, "quillorne: the window 0x%lx went away\n", target);
    return 0;
}
