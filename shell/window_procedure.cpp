// The window procedure of the program's one window. It owns the exit path: every way out posts
// a destroy message, and the destroy handler saves the default preset and shuts down.
#include "shell/window_procedure.h"

#include <cstdio>
#include <cstring>

#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/saver_services.h"

char Preset_Path[260] = "";
int Last_Client_Width = 0, Last_Client_Height = 0;
static int Procedure_Started = 0;

void Reset_Window_Procedure() {
    Preset_Path[0] = 0;
    Last_Client_Width = Last_Client_Height = 0;
    Procedure_Started = 0;
}

static void Request_Exit() { Win_Post_Message(Main_Window, WM_DESTROY, 0, 0); }

static int64_t On_Destroy() {
    if (Saver_Mode == SAVER && !Verify_Saver_Password()) return 0;
    if (Saver_Mode != PREVIEW) Set_Saver_Running(0);
    snprintf(Preset_Path, sizeof Preset_Path, "%sQuillorne/default.dat", Windows_Folder);
    if (Saver_Mode == CONFIGURE && !Save_Plasma_Settings_To_File(Preset_Path))
        Log_Formatted("Unable to write file %s", Preset_Path);
    Shutdown();
    Close_Error_Log();
    Win_Post_Quit_Message(0);
    Quit_Confirmed = 1;
    return 0;
}

static void On_Size(uint64_t size_type) {
    if (Saver_Mode == PREVIEW) return;
    if (Screen_Mode == FULL_SCREEN || Saver_Mode == SAVER) {
        Client_Width = Screen_Width;
        Client_Height = Screen_Height;
    } else {
        Win_Rect rect;
        if (!Win_Get_Client_Rect(Main_Window, &rect)) {
            Log_Message("WM_SIZE: GetClientRect FAILED");
            return;
        }
        Client_Width = rect.right - rect.left;
        Client_Height = rect.bottom - rect.top;
    }
    if (size_type == SIZE_RESTORED || size_type == SIZE_MAXIMIZED)
        Win_Send_Message(Main_Window, WM_EXITSIZEMOVE, 0, 0);
}

// Placeholder for the rebuild at the new size: the layers are re-sized by later work; the
// remembered size is kept so that equal sizes rebuild once.
static void On_Resize_End() {
    if (Saver_Mode == PREVIEW) return;
    if (Client_Width == Last_Client_Width && Client_Height == Last_Client_Height) return;
    Last_Client_Width = Client_Width;
    Last_Client_Height = Client_Height;
}

static void On_Key(unsigned key) {
    if (Saver_Mode == PREVIEW) return;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        if (Screen_Mode == FULL_SCREEN && Saver_Mode == SAVER) Request_Exit();
        return;
    case VK_ESCAPE: Request_Exit(); return;
    case '1': Show_Fps = 1; break;
    case '2': Show_Fps = 0; break;
    default:
        if (Saver_Mode == SAVER) Request_Exit();
        return;
    }
    Update_Menu_Checks();
}

static void On_Command(unsigned command) {
    if (command == 40004) Request_Exit();
}

int64_t Quillorne_Window_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    if (!Procedure_Started) {
        Procedure_Started = 1;
        Last_Client_Width = Client_Width;
        Last_Client_Height = Client_Height;
    }
    switch (message) {
    case WM_DESTROY: return On_Destroy();
    case WM_CLOSE: Request_Exit(); return 0;
    case WM_ACTIVATEAPP:
        App_Active = (Saver_Mode == PREVIEW || wparam == 1 || wparam == 2) ? 1 : 0;
        return 0;
    case WM_KILLFOCUS:
        if (Saver_Mode == SAVER) Request_Exit();
        return 0;
    case WM_SIZE: On_Size(wparam); return 0;
    case WM_EXITSIZEMOVE: On_Resize_End(); return 0;
    case WM_KEYDOWN: On_Key((unsigned)wparam); return 0;
    case WM_COMMAND: On_Command((unsigned)(wparam & 0xFFFF)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (Saver_Mode == SAVER) Request_Exit();
        return 0;
    default: return Win_Default_Procedure(window, message, wparam, lparam);
    }
}

// Placeholder until the menu bar exists: there are no check marks to keep in step.
int Update_Menu_Checks() { return 1; }

int Update_Window_Title(const char* name) {
    if (!name) name = "";
    char caption[260];
    int length = snprintf(caption, sizeof caption, " Quillorne:   ");
    const char* slash = strrchr(name, '\\');
    if (slash && slash - name >= 2) {
        const char* base = slash + 1;
        const char* dot = base[0] ? strchr(base + 1, '.') : nullptr;
        size_t base_length = dot ? (size_t)(dot - base) : strlen(base);
        if (base_length < 128) {
            memcpy(Plasma_Settings.title, base, base_length);
            Plasma_Settings.title[base_length] = 0;
        }
        snprintf(caption + length, sizeof caption - (size_t)length, "%.*s", (int)base_length, base);
    } else {
        snprintf(caption + length, sizeof caption - (size_t)length, "%s", name);
    }
    if (!Win_Set_Window_Text(Main_Window, caption)) {
        Log_Formatted("Update Window Title(): SetWindowText %s FAILED", caption);
        Win_Set_Window_Text(Main_Window, "Quillorne");
        return 0;
    }
    return 1;
}

// Placeholder until the file dialogs exist: nothing to prepare.
int Prepare_File_Dialog(Win_Window, const char*, int) { return 1; }
