// Entry: the run mode from the command line, the start-up steps and the message loop.
#include "shell/entry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/display_setup.h"
#include "installer/xscreensaver_list.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/window_sizing.h"
#include "resources/accelerators.h"
#include "resources/menus.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/random_presets.h"
#include "settings/setting_changes.h"
#include "shell/data_folder.h"
#include "shell/error_log.h"
#include "shell/file_dialog.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "hack/hack_mode.h"
#include "hack/hack_options.h"
#include "shell/introduction.h"
#include "shell/saver_services.h"
#include "shell/window_procedure.h"

static std::string Process_Command_Line;

void Set_Process_Command_Line_Text(const char* line) { Process_Command_Line = line ? line : ""; }

const char* Get_Process_Command_Line() { return Process_Command_Line.c_str(); }

// The system hands a program one command line: the program name, quoted when it holds a blank,
// then the arguments separated by blanks. Arguments that hold a blank are quoted too.
void Set_Process_Command_Line(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; i++) {
        const char* arg = argv[i] ? argv[i] : "";
        int quote = strchr(arg, ' ') != nullptr || strchr(arg, '\t') != nullptr || (i == 0 && !arg[0]);
        if (i > 0) line += ' ';
        if (quote) line += '"';
        line += arg;
        if (quote) line += '"';
    }
    Process_Command_Line = line;
}

// DELIBERATE: a window id is read in hex after "0x" as well as in decimal.
// A window id as the desktop writes it: decimal, or hex after "0x" (xwininfo and the screen-saver
// daemons print ids so). Reading stops at the first character that is no digit.
static unsigned long Read_Window_Id(const char* p) {
    unsigned long value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit((unsigned char)p[2])) {
        for (p += 2; isxdigit((unsigned char)*p); p++)
            value = value * 16 + (unsigned long)(isdigit((unsigned char)*p) ? *p - '0' : tolower((unsigned char)*p) - 'a' + 10);
        return value;
    }
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (unsigned long)(*p - '0');
        p++;
    }
    return value;
}

int Parse_Command_Line() {
    const char* p = Process_Command_Line.c_str();
    if (*p == '"') {
        p++;
        while (*p && *p != '"') p++;
    } else {
        while (*p && *p != ' ') p++;
    }
    if (*p) p++;
    while (*p == ' ') p++;
    if (!*p) return CONFIGURE;
    if (*p == '-' || *p == '/') p++;
    switch (tolower((unsigned char)*p)) {
    case 'p':
    case 'l':
        p++;
        while (*p == ' ' || *p == ':') p++;
        Parent_Window = Read_Window_Id(p);
        return PREVIEW;
    case 's': return SAVER;
    case 'c': return CONFIGURE;
    case 'a':
        p++;
        while (*p == ' ' || *p == ':') p++;
        Parent_Window = Read_Window_Id(p);
        return CHANGE_PASSWORD;
    default: return CONFIGURE;
    }
}

int Determine_Operating_System(int* kind) {
    if (kind) *kind = OS_UNKNOWN;
    Sys_Version_Info info;
    memset(&info, 0, sizeof info);
    info.size = 148;
    if (!Sys_Get_Version(&info)) {
        Log_Message("Determine_Operating_System(): GetVersionEx FAILED");
        return 0;
    }
    int result = OS_UNKNOWN;
    if (info.platform_id == SYS_PLATFORM_WIN32S) result = OS_WIN32S;
    else if (info.platform_id == SYS_PLATFORM_WINDOWS) result = info.minor == 0 ? OS_WINDOWS_95 : OS_WINDOWS_98;
    else if (info.platform_id == SYS_PLATFORM_NT) result = info.major <= 4 ? OS_WINDOWS_NT : OS_WINDOWS_2000;
    if (kind) *kind = result;
    return 1;
}

int IsSaverRunning() {
    int kind = OS_UNKNOWN;
    if (!Determine_Operating_System(&kind)) {
        Log_Message("IsSaverRunning(): Determine Operating System FAILED");
        return 0;
    }
    // There is no foreground window of other programs to inspect here, so every kind reads the
    // shared screen-saver-running flag: clear it, receive the old value and put that back.
    int previous = 0;
    Sys_Set_Screen_Saver_Running(0, &previous);
    Sys_Set_Screen_Saver_Running(previous, nullptr);
    return previous ? 1 : 0;
}

int Folder_Exists(const char* path) {
    unsigned attributes = Sys_Get_File_Attributes(path);
    return attributes != SYS_INVALID_ATTRIBUTES && (attributes & SYS_ATTRIBUTE_DIRECTORY) != 0;
}

int File_Exists(const char* path) {
    FILE* f = Sys_Open_File(path, "rb");
    if (!f) return 0;
    fclose(f);
    return 1;
}

static const char* Operating_System_Text(int kind) {
    switch (kind) {
    case OS_WINDOWS_95: return "Windows 95";
    case OS_WINDOWS_98: return "Windows 98";
    case OS_WINDOWS_NT: return "Windows NT";
    case OS_WINDOWS_2000: return "Windows 2000";
    case OS_WIN32S: return nullptr;
    default: return "OS_UNKNOWN";
    }
}

// DELIBERATE: a saver that does not start beside another copy says so, in the existing log or on standard error.
// A saver that does not start because another copy of the program runs on this display says
// so. That copy may be writing the log, so the log is not made anew: the line is added to it
// when it exists, and goes to standard error otherwise.
static void Report_Other_Copy_Running() {
    static const char text[] = "WinMain(): another Quillorne is running on this display - the saver does not start";
    char windows_dir[MAX_PATH_LENGTH];
    char log_path[MAX_PATH_LENGTH];
    if (Sys_Get_Windows_Directory(windows_dir, sizeof windows_dir) &&
        snprintf(log_path, sizeof log_path, "%s\\Quillorne\\error_log.txt", windows_dir) < (int)sizeof log_path &&
        File_Exists(log_path)) {
        Save_Error_Log_To_File(log_path, text, 0);
        Close_Error_Log();
        return;
    }
    fprintf(stderr, "%s\n", text);
}

static int Create_Mode_Window() {
    if (Saver_Mode == PREVIEW) {
        Win_Rect rect = {0, 0, 0, 0};
        if (!Win_Get_Foreign_Client_Rect(Parent_Window, &rect))
            Log_Message("Win_Main(): GetClientRect for Preview Window FAILED");
        // The child is placed relative to its parent, so the screen offset of the parent's
        // client area changes nothing here; the size is what counts.
        Client_Width = rect.right - rect.left;
        Client_Height = rect.bottom - rect.top;
        Main_Window = Win_Create_Window(WIN_KIND_CHILD, "", 0, 0, Client_Width, Client_Height,
                                        Parent_Window, 0);
        if (!Main_Window) {
            Log_Message("WinMain(): Unable to create preview window");
            return 0;
        }
        return 1;
    }
    if (Saver_Mode == SAVER) {
        Client_Width = Screen_Width;
        Client_Height = Screen_Height;
        Main_Window = Win_Create_Window(WIN_KIND_POPUP, "", 0, 0, Client_Width, Client_Height, 0, 0);
        if (!Main_Window) {
            Log_Message("WinMain():\n\nUnable to create window for app");
            return 0;
        }
        Screen_Mode = FULL_SCREEN;
        Win_Show_Cursor(0);
        return 1;
    }
    int side = (2 * Screen_Height) / 3;
    Client_Width = side;
    Client_Height = side;
    Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, " Quillorne", (Screen_Width - side) / 2,
                                    (Screen_Height - side) / 2, side, side, 0, 1);
    if (!Main_Window) {
        Log_Message("WinMain():\n\nUnable to create window for app");
        return 0;
    }
    Menu_Load(Menu_Resource_101, Menu_Resource_101_Count);
    Win_Apply_Size_Limits(Main_Window);
    Win_Show_Cursor(1);
    return 1;
}

static void Show_Introduction_Once(const char* data_folder) {
    char marker[MAX_PATH_LENGTH];
    if (snprintf(marker, sizeof marker, "%s\\no_intro.txt", data_folder) >= (int)sizeof marker) {
        Log_Message("Win_Main(): the path of no_intro.txt is too long");
        return;
    }
    FILE* f = Sys_Open_File(marker, "rb");
    if (f) {
        fclose(f);
        return;
    }
    Show_Introduction();
    if (!Sys_Create_Empty_File(marker)) Log_Formatted("Win_Main(): CreateFile %s FAILED", marker);
}

static int Message_Loop() {
    for (;;) {
        Win_Message message;
        if (Win_Peek_Message(&message)) {
            if (message.message == WM_QUIT) {
                if (Quit_Confirmed) return (int)message.wparam;
                // A quit that did not come through the destroy handler takes the normal exit.
                Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
                continue;
            }
            if (!Win_Translate_Accelerator(&message)) Win_Dispatch_Message(&message);
        } else if (App_Active) {
            if (!Run_Quillorne()) Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
        } else if (!Win_Wait_Message()) {
            Log_Message("WinMain(): WaitMessage FAILED");
            Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
        }
    }
}

int WinMain(const char* command_line) {
    if (command_line) Set_Process_Command_Line_Text(command_line);
    Saver_Mode = Parse_Command_Line();
    if (Saver_Mode == SAVER && IsSaverRunning()) {
        Report_Other_Copy_Running();
        return 0;
    }

    int kind = OS_UNKNOWN;
    Determine_Operating_System(&kind);
    if (Saver_Mode == PREVIEW && kind == OS_WINDOWS_2000) return 0;

    char windows_dir[MAX_PATH_LENGTH];
    char data_folder[MAX_PATH_LENGTH];
    // The user's folder is made here when the package's installed data can stand in for it.
    int writable = 0;
    char unwritable_why[600] = "";
    if (!Sys_Get_Windows_Directory(windows_dir, sizeof windows_dir) ||
        snprintf(data_folder, sizeof data_folder, "%s\\Quillorne", windows_dir) >= (int)sizeof data_folder ||
        !Prepare_Data_Folder(windows_dir, &writable, unwritable_why, sizeof unwritable_why) ||
        !Folder_Exists(data_folder)) {
        if (Saver_Mode == CONFIGURE || Saver_Mode == CHANGE_PASSWORD)
            Log_Message("WinMain(): quillorne folder doesn't exist - Please RE-INSTALL");
        return 0;
    }

    Show_Fps = 0;
    if (writable) {
        Error_Logging = 1;
        if (snprintf(Error_Log_Path, sizeof Error_Log_Path, "%s\\Quillorne\\error_log.txt", windows_dir) >=
            (int)sizeof Error_Log_Path)
            Error_Log_Path[0] = 0;  // too long to use: the stamp below then fails like a failed create
        if (!Stamp_Date_And_Title_To_Saver_Error_Log_File("Quillorne Error Log File\r\n")) {
            if (Saver_Mode != SAVER && Saver_Mode != PREVIEW)
                Log_Message("Setup(): Stamp_Date_And_Title_To_Saver_Error_Log_File FAILED");
            return 0;
        }
    } else {
        // DELIBERATE: a data folder that cannot be written no longer ends the start.
        // Nothing can be kept: the run goes on from the installed data, and what the log would
        // hold goes to standard error (the configure window says so once it is up).
        Error_Log_To_Stderr = 1;
        fprintf(stderr, "quillorne: %s; presets, settings and the log are not kept\n", unwritable_why);
    }
    const char* os_text = Operating_System_Text(kind);
    if (os_text) Log_Message(os_text);

    if (!Grab_Current_Screen_Dimensions(&Screen_Width, &Screen_Height, &Screen_Bpp)) {
        if (Win_Video_Failure()[0]) Log_Formatted("WinMain(): %s", Win_Video_Failure());
        Log_Message("WinMain(): Grab_Current_Screen_Dimensions FAILED");
        return 0;
    }
    System_Width = Screen_Width;
    System_Height = Screen_Height;
    System_Bpp = Screen_Bpp;
    Log_Formatted("System Width %d System Height %d System_Bpp %d", System_Width, System_Height, System_Bpp);

    Grab_Preferred_Plasma_Screen_Dimensions(&Screen_Width, &Screen_Height, &Screen_Bpp);
    if (Saver_Mode != SAVER) {
        Screen_Bpp = System_Bpp;
        Screen_Width = Sys_Get_System_Metric(SM_CXSCREEN);
        Screen_Height = Sys_Get_System_Metric(SM_CYSCREEN);
    }

    if (Saver_Mode == CHANGE_PASSWORD) {
        Change_Saver_Password(Parent_Window);
        return 0;
    }
    Log_Message(Saver_Mode == CONFIGURE ? "Saver_Mode = CONFIGURE"
                : Saver_Mode == PREVIEW ? "Saver_Mode = PREVIEW"
                                        : "Saver_Mode = SAVER");

    if (!Win_Register_Class("Quillorne", Quillorne_Window_Procedure, Saver_Mode == CONFIGURE)) {
        Log_Message("Win_Main(): RegisterClass FAILED");
        return 0;
    }
    if (!Create_Mode_Window()) return 0;

    if (Saver_Mode == CONFIGURE) {
        if (!Centre_Window(Main_Window)) {
            Log_Message("WinMain: Centre_Window FAILED");
            return 0;
        }
        Show_Introduction_Once(data_folder);
        if (!writable) {
            // The folder's path on a line of its own: the box does not wrap.
            std::string reason(unwritable_why);
            size_t path_start = reason.find(" /");
            if (path_start != std::string::npos) reason[path_start] = '\n';
            char text[BOX_TEXT_SIZE];
            snprintf(text, sizeof text,
                     "Quillorne cannot save anything in this session:\n%s.\n\n"
                     "The installed presets and pictures are shown. Save, Save As,\n"
                     "the settings kept at exit and the error log are not written.",
                     reason.c_str());
            Show_Message(text);
        }
    }

    Win_Load_Accelerators(Accelerator_Table_138, Accelerator_Table_138_Count);

    if (!Setup()) {
        Log_Message("WinMain:Could not setup application");
        Shutdown();
        return 0;
    }
    Log_Memory_Statistics();
    if (Saver_Mode == SAVER) Mouse_Has_Moved(1);
    if (Saver_Mode != PREVIEW) Set_Saver_Running(1);

    Display_Default_Plasma();
    Update_Window_Title(Plasma_Settings.title);
    Apply_Random_Preset_Settings();

    char dialog_folder[MAX_PATH_LENGTH];
    if (snprintf(dialog_folder, sizeof dialog_folder, "%sQuillorne\\", Windows_Folder) < (int)sizeof dialog_folder)
        Prepare_File_Dialog(Main_Window, dialog_folder, 1);

    Win_Show_Window(Main_Window, 1);
    return Message_Loop();
}

int Quillorne_Main(int argc, char** argv) {
    // The screen-saver daemon's options (--root, --window-id ...) start a hack run; the
    // Windows-style switches keep their own grammar.
    if (Is_Hack_Command_Line(argc, argv)) {
        // --add-to-xscreensaver and --remove-from-xscreensaver edit the user's list and end.
        Hack_Options options;
        char error[256];
        if (Parse_Hack_Options(argc, argv, &options, error, sizeof error) && !options.help &&
            (options.add_to_xscreensaver || options.remove_from_xscreensaver))
            return XScreenSaver_List_Command(options.add_to_xscreensaver);
        return Hack_Main(argc, argv);
    }
    Set_Process_Command_Line(argc, argv);
    return WinMain(nullptr);
}
