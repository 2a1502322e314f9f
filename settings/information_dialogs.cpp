// The information dialogs of the configure window: the about box (a picture that closes on a
// click), the full-screen resolution list, the system information with its memory figures and
// the first-run introduction.
#include "settings/information_dialogs.h"

#include <cstdio>

#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "resources/dialogs.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "shell/dialog_helpers.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "slides/objects.h"

// Each Run_Dialog function opens a template over Main_Window with its own message procedure, and
// the code that procedure hands to End_Dialog tells how the box was closed. Show_About_Box is the
// way into the about box, because it loads the picture that the paint code reads and releases it
// once the box has closed. When no usable picture can be had, it shows this credit text instead.
// The resolution list changes a setting only on OK, through Modify_Plasma, while the system
// information and the introduction change none.
const char About_Credit_Text[] = "Quillorne Software: Quillorne V 1.5, the colour-plasma screen saver, written by the "
                                 "Quillorne team, 2024";

// The about picture, kept only while the about box is open.
static Surface About_Picture = nullptr;
static int About_Width = 0, About_Height = 0;

// Resets the pointer and size together with the surface, so a later paint finds no picture and the
// next Show_About_Box loads it afresh.
static void Release_About_Picture() {
    if (About_Picture) DDraw_Release_Surface(About_Picture);
    About_Picture = nullptr;
    About_Width = About_Height = 0;
}

// ---- the about box ----

int About_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_PAINT: {
        // With no picture, or a lost surface, the paint message still counts as handled but
        // nothing is drawn.
        if (!About_Picture || DDraw_Is_Lost(About_Picture) == DDERR_SURFACELOST) return 1;
        Gdi_Dc source = nullptr, dest = nullptr;
        Win_Rect rect;
        if (DDraw_Get_DC(About_Picture, &source) != DD_OK) return 1;
        // The control's DC may be obtained even when its rectangle is not, so it is released by
        // its own test below rather than inside this branch.
        if (Dlg_Get_Item_DC(dialog, IDC_ABOUT_PICTURE, &dest) && Dlg_Get_Client_Rect(dialog, IDC_ABOUT_PICTURE, &rect)) {
            // The whole picture is stretched to the control's size, so its proportions follow the
            // control: 400 by 200 drawn into 200 by 200 is squeezed to half its width.
            if (!Gdi_Stretch_Blt(dest, 0, 0, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, About_Width,
                                 About_Height, SRCCOPY))
                Log_Message("About_Dialog_Box():StrecthBlt failed");
        }
        if (dest) Dlg_Release_Item_DC(dialog, IDC_ABOUT_PICTURE, dest);
        DDraw_Release_DC(About_Picture, source);
        return 1;
    }
    case WM_LBUTTONDOWN: End_Dialog(dialog, IDOK); return 1;
    case WM_COMMAND:
        // The box has no buttons; Esc closes it as a click does.
        if (DLG_LOWORD(wparam) == IDCANCEL) {
            End_Dialog(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    default: return 0;
    }
}

int Run_Dialog_ABOUTBOX() { return Dialog_Box(Main_Window, &ABOUTBOX_Template, About_Dialog_Box); }

int Show_About_Box() {
    char path[MAX_PATH_LENGTH];
    // A path cut short by snprintf counts as a missing picture and is never looked up.
    // Windows_Folder must already end in a backslash, since the format adds none.
    if (snprintf(path, sizeof path, "%sQuillorne\\Data\\Bmp\\About.bmp", Windows_Folder) >= (int)sizeof path ||
        Sys_Get_File_Attributes(path) == SYS_INVALID_ATTRIBUTES) {
        Show_Message(About_Credit_Text);
        return 0;
    }
    if (!About_Picture) About_Picture = Load_SYSTEM_Bitmap(path, &About_Width, &About_Height);
    if (!About_Picture) {
        Show_Message(About_Credit_Text);
        return 0;
    }
    // A picture without width or height gives the stretch nothing to copy, so it is released and
    // the credit text takes its place.
    if (About_Width > 0 && About_Height > 0) {
        Run_Dialog_ABOUTBOX();
        // The release has to wait until the dialog has ended, because every repaint reads the
        // surface.
        Release_About_Picture();
        return 1;
    }
    Release_About_Picture();
    Show_Message(About_Credit_Text);
    return 0;
}

// ---- the full-screen resolution ----

int Resolution_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    switch (message) {
    case WM_INITDIALOG:
        // Paired with Dialog_End_Cursor(1) in both the OK and the cancel branch; another way of
        // closing the box would need the same call with the same argument.
        Dialog_Begin_Cursor(1);
        for (int i = 0; i < RESOLUTION_COUNT; i++) {
            int width = 0, height = 0, bpp = 0;
            char text[64];
            // A row's position in the list doubles as the resolution index, so rows are added in
            // table order. Row 1, for instance, decodes to 640 x 480 x 32.
            Decode_Resolution(i, &width, &height, &bpp);
            snprintf(text, sizeof text, "%-4d x %-4d x %d", width, height, bpp);
            Dlg_List_Add_String(dialog, IDC_RESOLUTION_LIST, text);
        }
        // A stored index outside the table selects nothing.
        Dlg_List_Set_Selection(dialog, IDC_RESOLUTION_LIST, Plasma_Settings.resolution);
        return 1;
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK: {
            int index = Dlg_List_Get_Selection(dialog, IDC_RESOLUTION_LIST);
            // An index outside the table leaves the resolution as it was, yet OK still closes the
            // box.
            if (index >= 0 && index < RESOLUTION_COUNT) Modify_Plasma(MODIFY_RESOLUTION, (float)index, 0);
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(1);
            return 1;
        }
        case IDCANCEL:
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(1);
            return 1;
        // Only moves the selection, to the same index that Set_Default_Plasma_Settings stores; the
        // setting itself waits for OK.
        case IDC_DEFAULT: Dlg_List_Set_Selection(dialog, IDC_RESOLUTION_LIST, 1); return 1;
        default: return 0;
        }
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    default: return 0;
    }
}

int Run_Dialog_RESOLUTIONBOX() { return Dialog_Box(Main_Window, &RESOLUTIONBOX_Template, Resolution_Dialog_Box); }

// ---- system information ----

int Info_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    switch (message) {
    case WM_INITDIALOG: {
        Dialog_Begin_Cursor(1);
        Sys_Memory_Status memory = {0, 0};
        Sys_Global_Memory_Status(&memory);
        uint32_t total_video = 0, free_video = 0;
        Get_Available_Video_Memory(&total_video, &free_video);
        char text[128];
        // Byte counts are divided by 1048576 for display, so 268435456 bytes reads as 256.00 Mb.
        snprintf(text, sizeof text, "Video ram free %.2lf Mb", (double)free_video / 1048576.0);
        Dlg_Set_Item_Text(dialog, IDC_INFO_VIDEO_RAM_TEXT, text);
        snprintf(text, sizeof text, "Total system ram %.2lf Mb", (double)memory.total_physical / 1048576.0);
        Dlg_Set_Item_Text(dialog, IDC_INFO_SYSTEM_RAM_TEXT, text);
        // This figure is already held in megabytes and is therefore not divided.
        snprintf(text, sizeof text, "Objects occupy %.2lf Mb of system ram", (double)Objects_Memory_Mb);
        Dlg_Set_Item_Text(dialog, IDC_INFO_OBJECTS_RAM_TEXT, text);
        return 1;
    }
    case WM_COMMAND:
        // OK, and Esc as the system's dialogs give it.
        if (DLG_LOWORD(wparam) == IDOK || DLG_LOWORD(wparam) == IDCANCEL) {
            // The command code itself becomes the end code, so the caller can tell OK from Esc.
            End_Dialog(dialog, DLG_LOWORD(wparam));
            Dialog_End_Cursor(1);
            return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    default: return 0;
    }
}

int Run_Dialog_INFOBOX() { return Dialog_Box(Main_Window, &INFOBOX_Template, Info_Dialog_Box); }

// ---- the introduction ----

// It opens before the window's first picture and leaves the cursor as it is: hiding it here
// would leave the configure window without a cursor.
int Introduction_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND:
        if (DLG_LOWORD(wparam) == IDOK || DLG_LOWORD(wparam) == IDCANCEL) {
            End_Dialog(dialog, DLG_LOWORD(wparam));
            return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    default: return 0;
    }
}

int Run_Dialog_INTRODUCTIONBOX() { return Dialog_Box(Main_Window, &INTRODUCTIONBOX_Template, Introduction_Dialog_Box); }
