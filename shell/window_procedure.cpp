// The window procedure of the program's one window. It owns the exit path: every way out posts
// a destroy message, and the destroy handler saves the default preset and shuts down.
#include "shell/window_procedure.h"

#include <cstdio>
#include <cstring>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/scope.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_sizing.h"
#include "plasma/plasma.h"
#include "plasma/plasma_dialogs.h"
#include "resources/menu_commands.h"
#include "resources/menus.h"
#include "settings/information_dialogs.h"
#include "settings/journey_dialog.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/random_presets.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/file_dialog.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/saver_services.h"
#include "slides/colour_slides.h"
#include "slides/frame_converter.h"
#include "slides/objects.h"
#include "slides/slide_dialogs.h"
#include "titles/titles.h"

// Turns window messages, keys and menu commands into changes of the settings, the display and the
// picture layers. Quillorne_Window_Procedure hands each message to a handler; most changes go
// through Modify_Plasma, and Update_Menu_Checks then brings the menu in line with the record. Size
// messages first store the client size and then rebuild the layers for it. A change of display is
// a full Shutdown and Setup, with the settings backed up before and restored after. Preset_Path
// carries the current file name between opening, saving and the exit.
char Preset_Path[MAX_PATH_LENGTH] = "";
int Last_Client_Width = 0, Last_Client_Height = 0;
// Makes the first message record the starting size and load the menu; Reset_Window_Procedure
// clears it so that this happens again.
static int Procedure_Started = 0;
// Save_Preset strips this prefix from the caption to find the shown name, so Update_Window_Title
// must build its captions with the same text.
static const char Caption_Prefix[] = " Quillorne:   ";

void Reset_Window_Procedure() {
    Preset_Path[0] = 0;
    Last_Client_Width = Last_Client_Height = 0;
    Procedure_Started = 0;
    memset(&Preset_File_Dialog, 0, sizeof Preset_File_Dialog);
}

// out = first + second; 0 (and out empty) when it does not fit.
static int Join_Path(char* out, size_t size, const char* first, const char* second) {
    size_t a = strlen(first), b = strlen(second);
    // The extra 1 is for the end mark: in 10 bytes, parts of 4 and 5 characters fit, parts of 4
    // and 6 do not.
    if (a + b + 1 > size) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, first, a);
    memcpy(out + a, second, b + 1);
    return 1;
}

// The message is posted, not sent, so the handler that asks for the exit finishes its work before
// On_Destroy takes down the surfaces and layers it may be using.
static void Request_Exit() { Win_Post_Message(Main_Window, WM_DESTROY, 0, 0); }

// The dialogs the menus open, one for each template.
enum Program_Dialog {
    DIALOG_ABOUTBOX,
    DIALOG_RESOLUTIONBOX,
    DIALOG_INFOBOX,
    DIALOG_SPEEDBOX,
    DIALOG_CONTRASTBOX,
    DIALOG_SWAYBOX,
    DIALOG_ANGLE_ABOX,
    DIALOG_ANGLE_BBOX,
    DIALOG_CONSTANT_ABOX,
    DIALOG_RANDOMCOLOURBOX,
    DIALOG_COLOURBOX,
    DIALOG_JOURNEYBOX,
    DIALOG_GRANULARITYBOX,
    DIALOG_SLIDESPEEDBOX,
    DIALOG_SLIDEOBJECTSBOX,
    DIALOG_BACKGROUNDBOX,
    DIALOG_ZONEBOX,
    DIALOG_DIRECTIONBOX,
    DIALOG_FADEBOX,
};

// Opens one of the program's dialogs; answers its end code (-1 when it could not be shown).
// The switch has no default, so that the compiler names a dialog added without its case.
static int Show_Dialog_Box(Program_Dialog dialog) {
    switch (dialog) {
    case DIALOG_ABOUTBOX: return Show_About_Box();
    case DIALOG_RESOLUTIONBOX: return Run_Dialog_RESOLUTIONBOX();
    case DIALOG_INFOBOX: return Run_Dialog_INFOBOX();
    case DIALOG_SPEEDBOX: return Run_Dialog_SPEEDBOX();
    case DIALOG_CONTRASTBOX: return Run_Dialog_CONTRASTBOX();
    case DIALOG_SWAYBOX: return Run_Dialog_SWAYBOX();
    case DIALOG_ANGLE_ABOX: return Run_Dialog_ANGLE_ABOX();
    case DIALOG_ANGLE_BBOX: return Run_Dialog_ANGLE_BBOX();
    case DIALOG_CONSTANT_ABOX: return Run_Dialog_CONSTANT_ABOX();
    case DIALOG_RANDOMCOLOURBOX: return Run_Dialog_RANDOMCOLOURBOX();
    case DIALOG_COLOURBOX: return Run_Dialog_COLOURBOX();
    case DIALOG_JOURNEYBOX: return Run_Dialog_JOURNEYBOX();
    case DIALOG_GRANULARITYBOX: return Run_Dialog_GRANULARITYBOX();
    case DIALOG_SLIDESPEEDBOX: return Run_Dialog_SLIDESPEEDBOX();
    case DIALOG_SLIDEOBJECTSBOX: return Run_Dialog_SLIDEOBJECTSBOX();
    case DIALOG_BACKGROUNDBOX: return Run_Dialog_BACKGROUNDBOX();
    case DIALOG_ZONEBOX: return Run_Dialog_ZONEBOX();
    case DIALOG_DIRECTIONBOX: return Run_Dialog_DIRECTIONBOX();
    case DIALOG_FADEBOX: return Run_Dialog_FADEBOX();
    }
    // Reached only by a value outside the enumeration, since each listed case returns.
    Log_Formatted("Show_Dialog_Box(): no dialog %d", (int)dialog);
    return -1;
}

// Both the first window message and Update_Menu_Checks come through here, whichever is earlier; a
// menu that already has entries is not loaded twice.
static void Ensure_Menu_Loaded() {
    if (Menu_Entry_Count() == 0) Menu_Load(Menu_Resource_101, Menu_Resource_101_Count);
}

// ---- the destroy handler and the sizes ----

// DELIBERATE: a destroy after the quit was confirmed does nothing (the close button saves as Esc does).
static int64_t On_Destroy() {
    // One close can bring more than one exit request (the window manager's close button sends
    // a close for the window and a quit for the program): the first one has saved and shut
    // down, and a second save would store the record as the shutdown left it (scope_on 0).
    if (Quit_Confirmed) return 0;
    if (Saver_Mode == SAVER && !Verify_Saver_Password()) return 0;
    if (Saver_Mode != PREVIEW) Set_Saver_Running(0);
    Join_Path(Preset_Path, sizeof Preset_Path, Windows_Folder, "Quillorne/default.dat");
    // Only a configure run writes default.dat, so a preview or a running saver leaves the stored
    // preset as it was.
    if (Saver_Mode == CONFIGURE && !Save_Plasma_Settings_To_File(Preset_Path))
        Log_Formatted("Unable to write file %s", Preset_Path);
    // Must follow the save above, because it changes the settings record. The log is closed after
    // it, so that the shutdown can still write to it.
    Shutdown();
    Close_Error_Log();
    Win_Post_Quit_Message(0);
    Quit_Confirmed = 1;
    return 0;
}

static void On_Size(uint64_t size_type) {
    if (Saver_Mode == PREVIEW) return;
    // In these modes the picture has the size of the display mode, not of the window, which covers
    // the whole desktop.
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
    // Restoring and maximising involve no drag that would end with this message, so it is sent
    // from here. On_Resize_End ignores a size it has already handled, so a second one does no
    // harm.
    if (size_type == SIZE_RESTORED || size_type == SIZE_MAXIMIZED)
        Win_Send_Message(Main_Window, WM_EXITSIZEMOVE, 0, 0);
}

// The scope is built for one client size, so a new size needs a new one. A scope that is off stays
// off.
static void Rebuild_Scope() {
    if (!Scope_Active) return;
    Shutdown_Scope();
    if (!Setup_Scope(Client_Width, Client_Height, -1)) Log_Message("WM_SIZE: Setup_Scope FAILED");
}

// The layers are rebuilt at the new client size once per size.
static void On_Resize_End() {
    if (Saver_Mode == PREVIEW) return;
    if (Client_Width == Last_Client_Width && Client_Height == Last_Client_Height) return;
    // Stored before the rebuild starts, so a further message for the same size returns above
    // instead of rebuilding again.
    Last_Client_Width = Client_Width;
    Last_Client_Height = Client_Height;
    // Slides run on top of the kaleidoscope, so both can be active and the slides have to be
    // tested first. Switching them off and on again sets them up at the new size.
    if (Slides_Active) {
        Restore_All_Objects();
        Modify_Plasma(MODIFY_SLIDES_ON, 0, 0);
        Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0);
    } else if (Kaleidoscope_Active) {
        Shutdown_Kaleidoscope();
        if (!Setup_Kaleidoscope(Client_Width, Client_Height)) Log_Message("WM_SIZE: Setup_Kaleidoscope FAILED");
        return;
    } else {
        Modify_Plasma(MODIFY_PLASMA_WIDTH, (float)Client_Width, 0);
        Modify_Plasma(MODIFY_PLASMA_HEIGHT, (float)Client_Height, 1);
    }
    Rebuild_Scope();
}

// Leaves at least 200 by 256 pixels inside the frame. With borders of 4 and a caption and menu of
// 19 each, the limits are 2 * 4 + 200 = 208 across and 19 + 2 * 4 + 19 + 256 = 302 down.
static void On_Min_Max_Info(Win_Window window, Win_Min_Max_Info* info) {
    if (!info) return;
    info->min_track_width = 2 * Win_Get_Frame_Metric(window, SM_CXFRAME) + 200;
    info->min_track_height = Win_Get_Frame_Metric(window, SM_CYCAPTION) + 2 * Win_Get_Frame_Metric(window, SM_CYFRAME) +
                             Win_Get_Frame_Metric(window, SM_CYMENU) + 256;
}

// ---- window styles and the display switches ----

static int Full_Screen_Width() {
    // The display mode is emulated and scaled into the desktop, so the window covers the
    // desktop whatever the mode's size.
    int width = Sys_Get_System_Metric(SM_CXSCREEN);
    // Falls back to the mode's own width when the system reports none.
    return width > 0 ? width : Screen_Width;
}

static int Full_Screen_Height() {
    int height = Sys_Get_System_Metric(SM_CYSCREEN);
    return height > 0 ? height : Screen_Height;
}

// Shared by the real full screen and by Maximise_Window, which keeps the windowed display; it
// changes the window and the cursor but no mode variable.
static void Cover_The_Screen() {
    Win_Set_Kind(Main_Window, WIN_KIND_POPUP, 0);
    Win_Move_Window(Main_Window, 0, 0, Full_Screen_Width(), Full_Screen_Height());
    Win_Show_Cursor(0);
}

int Apply_Window_Style() {
    if (Screen_Mode == WINDOWED) {
        // The window gets its frame back first, so that the size limits and the centring work on
        // its framed size.
        Win_Set_Kind(Main_Window, WIN_KIND_OVERLAPPED, 1);
        Win_Apply_Size_Limits(Main_Window);
        Centre_Window(Main_Window);
        Win_Show_Cursor(1);
    } else {
        Cover_The_Screen();
    }
    return 1;
}

// Screen_Mode stays WINDOWED and no display is set up anew. The toggle command recognises this
// state by a client size equal to the screen size.
int Maximise_Window() {
    Client_Width = Screen_Width;
    Client_Height = Screen_Height;
    Cover_The_Screen();
    return 1;
}

// The caller puts the wanted mode into Screen_Width, Screen_Height and Screen_Bpp first. After a
// result of 1 it must call Restore_Plasma_Settings, as Switch_To_Full_Screen does, because
// Shutdown alters the record that is backed up here. On 0 the failure has been logged and the exit
// requested, so the caller only has to return.
int Enter_Full_Screen_Display(const char* setup_failure) {
    Backup_Plasma_Settings();
    Shutdown();
    Screen_Mode = FULL_SCREEN;
    Client_Width = Screen_Width;
    Client_Height = Screen_Height;
    Apply_Window_Style();
    if (!Setup()) {
        Log_Message(setup_failure);
        Request_Exit();
        return 0;
    }
    // For a mode wider than the desktop, such as 1600 on 1280, the window is placed over the
    // desktop once more after Setup.
    if (Screen_Width > System_Width) {
        if (Win_Is_Maximised(Main_Window)) Centre_Window(Main_Window);
        Cover_The_Screen();
        Win_Show_Window(Main_Window, 1);
    }
    return 1;
}

static void Switch_To_Full_Screen() {
    // Decoded before anything is shut down, so a resolution that cannot be read leaves the
    // windowed display running.
    if (!Decode_Resolution(Plasma_Settings.resolution, &Screen_Width, &Screen_Height, &Screen_Bpp)) {
        Log_Message("MENU_VIEW_FULLSCREEN: Decode_Resolution FAILED");
        return;
    }
    if (!Enter_Full_Screen_Display("MENU_VIEW_FULLSCREEN: Setup FAILED")) return;
    Win_Set_Foreground(Main_Window);
    Restore_Plasma_Settings();
    Refresh_Plasma();
}

// The way back from full screen, reached by a key or by losing the focus. The backup must come
// before Shutdown, and the desktop's size and depth must be in the Screen_ variables before Setup,
// which creates the windowed display from them.
static void Switch_To_Window() {
    Backup_Plasma_Settings();
    Shutdown();
    Screen_Width = System_Width;
    Screen_Height = System_Height;
    Screen_Bpp = System_Bpp;
    Screen_Mode = WINDOWED;
    Apply_Window_Style();
    Win_Set_Foreground(Main_Window);
    // A loss of focus may have cleared this just before, so it is set again here.
    App_Active = 1;
    if (!Setup()) {
        Log_Message("VK_SPACE/VK_RETURN: Setup FAILED");
        Request_Exit();
        return;
    }
    Restore_Plasma_Settings();
    Update_Menu_Checks();
    Win_Show_Cursor(1);
    // Sent once the settings are back, so that On_Size reads the real client rectangle and the
    // layers are rebuilt from the restored record.
    Win_Send_Message(Main_Window, WM_SIZE, SIZE_RESTORED, 0);
    Update_Menu_Checks();
}

// ---- keys ----

static void Scope_Key(int shape, const char* failure) {
    // The old overlay goes in any case. At 8 bits no new one is set up, so there these keys only
    // switch it off.
    Shutdown_Scope();
    if (Screen_Bpp != 8 && !Setup_Scope(Client_Width, Client_Height, shape)) Log_Message(failure);
}

// Cases that break go on to refresh the menu marks; those that return skip it. A key without a
// case ends the saver and does nothing in the other modes, while the listed keys keep working
// during the saver.
static void On_Key(unsigned key) {
    if (Saver_Mode == PREVIEW) return;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        // Return and Space act only in full screen: they end the saver, or bring a configure run
        // back to its window.
        if (Screen_Mode == FULL_SCREEN) {
            if (Saver_Mode == SAVER) Request_Exit();
            else Switch_To_Window();
        }
        return;
    case VK_ESCAPE: Request_Exit(); return;
    case '0':
        if (Kaleidoscope_Active) {
            // With the kaleidoscope gone the plasma fills the client area itself, so both its
            // sizes are set again before the refresh.
            Shutdown_Kaleidoscope();
            Modify_Plasma(MODIFY_PLASMA_WIDTH, (float)Client_Width, 0);
            Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 0, 0);
            Modify_Plasma(MODIFY_PLASMA_HEIGHT, (float)Client_Height, 0);
            Refresh_Plasma();
        }
        break;
    case '1': Show_Fps = 1; break;
    case '2': Show_Fps = 0; break;
    case '3': Scope_Key(SCOPE_CIRCLE, "WM_KEYDOWN: '3' Setup_Scope FAILED"); break;
    case '4': Scope_Key(SCOPE_ELLIPSE, "WM_KEYDOWN: '4' Setup_Scope_FAILED"); break;
    case '5':
        if (Scope_Active) Shutdown_Scope();
        break;
    case '6':
    case '7':
    case '8':
        if (Plasma_Settings.slides_on) Modify_Plasma(MODIFY_SLIDES_ON, 0, 0);
        if (Kaleidoscope_Active) Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 0, 0);
        // Keys 6, 7 and 8 give the symmetries 0, 1 and 2. Slides and kaleidoscope are switched off
        // before, since the symmetry belongs to the plain plasma.
        Modify_Plasma(MODIFY_SYMMETRY, (float)(key - '6'), 0);
        Refresh_Plasma();
        break;
    case '9':
        if (!Kaleidoscope_Active) {
            Clear(Visible_Surface);
            Clear(Hidden_Surface);
            // The symmetry is put back to 0 before the kaleidoscope goes on, as
            // Toggle_Kaleidoscope does too.
            Modify_Plasma(MODIFY_SYMMETRY, 0, 0);
            Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 1.0f, 0);
            Refresh_Plasma();
        }
        break;
    case 'R':
        Random_Preset_Seconds = 60;
        Transition_Speed = 4;
        Random_Preset_Timer(1);
        Refresh_Plasma();
        break;
    case 'T':
        if (!Setup_Title(Plasma_Settings.title, 9)) Log_Formatted("Setup_Title() %s FAILED", Plasma_Settings.title);
        break;
    case 'K':
        Clear(Hidden_Surface);
        Display_A_Random_Setting();
        Clear(Visible_Surface);
        break;
    default:
        if (Saver_Mode == SAVER) Request_Exit();
        return;
    }
    Update_Menu_Checks();
}

// ---- menu commands ----

static void Prepare_Preset_Dialog() {
    // The record keeps a pointer to the folder for as long as it is used.
    static char folder[MAX_PATH_LENGTH];
    Join_Path(folder, sizeof folder, Windows_Folder, "Quillorne\\");
    Prepare_File_Dialog(Main_Window, folder, 1);
}

static void Save_As() {
    static char title[MAX_PATH_LENGTH];
    Prepare_Preset_Dialog();
    // Preset_Path is both the name offered and the name chosen, so a later Save can write to the
    // same file. A cancelled dialog returns before anything is written.
    if (!Choose_Save_File(Main_Window, Preset_Path, title)) return;
    if (!Save_Plasma_Settings_To_File(Preset_Path)) Log_Formatted("Unable to write file %s", Preset_Path);
    Update_Window_Title(Preset_Path);
}

// Save writes only the file whose name the caption shows; settings shown under another name
// (a random preset, the defaults, the start) are saved under a name the user chooses.
static void Save_Preset() {
    const char* caption = Win_Get_Window_Text(Main_Window);
    size_t prefix = sizeof Caption_Prefix - 1;
    // The prefix has 14 characters, and what follows it is the shown name. A caption without it,
    // such as the plain "Quillorne" that Update_Window_Title falls back to, gives null.
    const char* shown = strncmp(caption, Caption_Prefix, prefix) == 0 ? caption + prefix : nullptr;
    if (!Save_Target_Is_Shown(Preset_Path, shown)) {
        Save_As();
        return;
    }
    // When the known file cannot be written, the user is offered another name instead of losing
    // the settings.
    if (!Save_Plasma_Settings_To_File(Preset_Path)) {
        Log_Formatted("Unable to write file %s", Preset_Path);
        Save_As();
    }
}

static void Open_Preset() {
    static char title[MAX_PATH_LENGTH];
    Prepare_Preset_Dialog();
    if (!Choose_Open_File(Main_Window, Preset_Path, title)) return;
    if (!Read_Plasma_Settings_From_File(Preset_Path)) {
        Log_Formatted("Unable to read file %s", Preset_Path);
        return;
    }
    Update_Window_Title(Preset_Path);
    Update_Menu_Checks();
    // The dialogs keep their working values in the snapshot, so it is taken after the file has
    // been read; otherwise they would start from the values of the previous preset.
    Snapshot_Plasma_Values();
}

// Removes the old overlay first in every case. A negative shape stops there, which is how the Off
// command works.
static void Overlay_Shape(int shape) {
    Shutdown_Scope();
    if (shape < 0) return;
    if (!Setup_Scope(Client_Width, Client_Height, shape)) Log_Message("MENU_VIEW_SCOPE_OFF: Setup Scope FAILED");
}

static void Rebuild_Scope_After_Kaleidoscope() {
    if (!Scope_Active) return;
    Shutdown_Scope();
    if (!Setup_Scope(Client_Width, Client_Height, -1)) Log_Message("MENU_SCOPE_GRANULARITY: Setup Scope FAILED");
}

// Turning it on clears the symmetry first. Turning it off takes the slides along, since they
// depend on it, and gives the plasma the client size again. Either way an active scope is rebuilt
// afterwards.
static void Toggle_Kaleidoscope() {
    if (!Kaleidoscope_Active) {
        if (Plasma_Settings.symmetry != 0) Modify_Plasma(MODIFY_SYMMETRY, 0, 0);
        Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 1.0f, 1);
    } else {
        Shutdown_Kaleidoscope();
        if (Slides_Active) Modify_Plasma(MODIFY_SLIDES_ON, 0, 0);
        Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, 0, 0);
        Modify_Plasma(MODIFY_PLASMA_WIDTH, (float)Client_Width, 0);
        Modify_Plasma(MODIFY_PLASMA_HEIGHT, (float)Client_Height, 1);
    }
    Rebuild_Scope_After_Kaleidoscope();
}

static void Open_Help() {
    char path[MAX_PATH_LENGTH];
    if (!Join_Path(path, sizeof path, Windows_Folder, "Quillorne\\Data\\Help.html") ||
        !Win_Help(Main_Window, path, HELP_CONTENTS))
        Log_Message("MENU_HELP_INFORMATION: Win Help() FAILED");
}

// 1 when the command is one of ours, 0 for the default window procedure.
static int On_Command(unsigned command) {
    // Cases that break end in Update_Menu_Checks, because they change something the menu shows.
    // Those that return 1 leave the marks alone or rely on what they called to set them.
    switch (command) {
    case MENU_PRESETS_OPEN: Open_Preset(); return 1;
    case MENU_PRESETS_SAVE: Save_Preset(); return 1;
    case MENU_PRESETS_SAVE_AS: Save_As(); return 1;
    case MENU_PRESETS_RANDOM: Show_Dialog_Box(DIALOG_JOURNEYBOX); return 1;
    case MENU_PRESETS_EXIT: Request_Exit(); return 1;
    case MENU_VIEW_VSYNC:
        // The running value and the stored setting change together, so that a saved preset holds
        // what the picture uses.
        Vsync_On = Vsync_On ? 0 : 1;
        Plasma_Settings.vsync = Vsync_On;
        break;
    case MENU_VIEW_FPS: Show_Fps = Show_Fps == 1 ? 0 : 1; break;
    case MENU_VIEW_FULLSCREEN: Switch_To_Full_Screen(); return 1;
    case MENU_VIEW_OVERLAY_CIRCLE:
    case MENU_VIEW_OVERLAY_ELLIPSE:
    case MENU_VIEW_OVERLAY_DIAMOND:
    // The overlay commands are numbered in the order of the scope shapes, so the distance from the
    // first is the shape: the circle gives 0 and the next command 1. Update_Menu_Checks adds the
    // shape back in the same way.
    case MENU_VIEW_OVERLAY_STAR: Overlay_Shape((int)(command - MENU_VIEW_OVERLAY_CIRCLE)); break;
    case MENU_VIEW_OVERLAY_OFF: Overlay_Shape(-1); break;
    case MENU_VIEW_OVERLAY_CUSTOM:
        // A cancelled choice leaves the present overlay in place.
        if (Choose_Custom_Scope() == 1) Overlay_Shape(SCOPE_CUSTOM);
        break;
    case MENU_VIEW_RESOLUTION: Show_Dialog_Box(DIALOG_RESOLUTIONBOX); return 1;
    case MENU_VIEW_PREVIEW_ACTIVE: Plasma_Settings.preview_active = Plasma_Settings.preview_active ? 0 : 1; break;
    case MENU_VIEW_TITLES: Plasma_Settings.titles_on = Plasma_Settings.titles_on ? 0 : 1; break;
    case MENU_VIEW_TOGGLE_MAXIMISE_WINDOW:
        // Equal sizes in windowed mode mean that Maximise_Window was used, so the framed window is
        // brought back; otherwise the window is made to cover the desktop.
        if (Client_Width == Screen_Width && Client_Height == Screen_Height && Screen_Mode == WINDOWED)
            Apply_Window_Style();
        else
            Maximise_Window();
        return 1;
    case MENU_PLASMA_SPEED: Show_Dialog_Box(DIALOG_SPEEDBOX); return 1;
    case MENU_PLASMA_CONTRAST: Show_Dialog_Box(DIALOG_CONTRASTBOX); return 1;
    case MENU_PLASMA_RIPPLES: Show_Dialog_Box(DIALOG_ANGLE_ABOX); return 1;
    case MENU_PLASMA_INTERFERENCE: Show_Dialog_Box(DIALOG_ANGLE_BBOX); return 1;
    case MENU_PLASMA_SWAY: Show_Dialog_Box(DIALOG_SWAYBOX); return 1;
    case MENU_PLASMA_COLOUR_SELECT: Show_Dialog_Box(DIALOG_COLOURBOX); return 1;
    case MENU_PLASMA_COLOUR_RANDOM: Show_Dialog_Box(DIALOG_RANDOMCOLOURBOX); return 1;
    case MENU_PLASMA_COMPLEXITY: Show_Dialog_Box(DIALOG_CONSTANT_ABOX); return 1;
    case MENU_PLASMA_BRIGHTEN:
        if (Plasma_Settings.brighten) {
            Modify_Plasma(MODIFY_BRIGHTEN, 0, 0);
            Menu_Check_Item(MENU_PLASMA_BRIGHTEN, MF_UNCHECKED);
        } else {
            Modify_Plasma(MODIFY_BRIGHTEN, 1.0f, 0);
            Menu_Check_Item(MENU_PLASMA_BRIGHTEN, MF_CHECKED);
        }
        return 1;
    case MENU_PLASMA_MULTI_COLOUR:
        if (Plasma_Settings.multi_colour == 0) {
            Modify_Plasma(MODIFY_MULTI_COLOUR, 1.0f, 0);
        } else {
            Modify_Plasma(MODIFY_MULTI_COLOUR, 0, 0);
            Snapshot_Plasma_Values();
        }
        break;
    case MENU_PLASMA_DEFAULT:
        Set_Default_Plasma_Settings();
        // The defaults replace the whole record, so the snapshot used by the dialogs has to follow
        // before the picture is refreshed.
        Reset_Plasma_Snapshot();
        Refresh_Plasma();
        break;
    case MENU_SYMMETRY_ASYMMETRIC:
    case MENU_SYMMETRY_BIPOLAR:
    case MENU_SYMMETRY_FOUR_FOLD:
    case MENU_SYMMETRY_EIGHT_FOLD:
        if (Plasma_Settings.slides_on) Modify_Plasma(MODIFY_SLIDES_ON, 0, 0);
        if (Kaleidoscope_Active) Modify_Plasma(MODIFY_KALEIDOSCOPE_FOR_SLIDES, 0, 0);
        Modify_Plasma(MODIFY_SYMMETRY, (float)(command - MENU_SYMMETRY_ASYMMETRIC), 0);
        Refresh_Plasma();
        break;
    case MENU_KALEIDOSCOPE_ON: Toggle_Kaleidoscope(); break;
    case MENU_KALEIDOSCOPE_STRETCH: Plasma_Settings.stretch = Plasma_Settings.stretch ? 0 : 1; break;
    case MENU_KALEIDOSCOPE_GRANULARITY: {
        Show_Dialog_Box(DIALOG_GRANULARITYBOX);
        // DELIBERATE: the granularity rebuilds only a kaleidoscope that is on.
        // The new granularity is applied to a kaleidoscope that is on; one that is off stays off
        // (a rebuild would switch it on behind its unticked menu item).
        int was_active = Kaleidoscope_Active;
        // Whether the kaleidoscope was on had to be noted before this call, which switches it off.
        Shutdown_Kaleidoscope();
        if (was_active) Setup_Kaleidoscope(Client_Width, Client_Height);
        if (Slides_Active) Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0);
        Rebuild_Scope_After_Kaleidoscope();
        return 1;
    }
    case MENU_SLIDES_ON:
        if (Slides_Active) {
            Modify_Plasma(MODIFY_SLIDES_ON, 0, 0);
        } else {
            Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0);
            Reset_Plasma_Snapshot();
            Refresh_Plasma();
        }
        break;
    case MENU_SLIDES_SPEED:
    case MENU_OBJECTS_SELECT:
    case MENU_SLIDES_BACKGROUND:
        // The end code is not looked at: after any of these three dialogs, even a cancelled one,
        // the slides are switched on.
        Show_Dialog_Box(command == MENU_SLIDES_SPEED     ? DIALOG_SLIDESPEEDBOX
                        : command == MENU_OBJECTS_SELECT ? DIALOG_SLIDEOBJECTSBOX
                                                         : DIALOG_BACKGROUNDBOX);
        Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0);
        return 1;
    case MENU_SLIDES_FADE: Show_Dialog_Box(DIALOG_FADEBOX); return 1;
    case MENU_SLIDES_ZONES: Show_Dialog_Box(DIALOG_ZONEBOX); return 1;
    case MENU_SLIDES_DIRECTION: Show_Dialog_Box(DIALOG_DIRECTIONBOX); return 1;
    case MENU_BLEND_MODE_HUE: Plasma_Settings.blend_mode = 1; break;
    case MENU_BLEND_MODE_LIGHT: Plasma_Settings.blend_mode = 2; break;
    case MENU_BLEND_MODE_OFF: Plasma_Settings.blend_mode = 0; break;
    case MENU_OBJECTS_COMPACT_OBJECTS:
        // After a success the program has to end, because the expanded object files are made again
        // only at the next start. After a failure it keeps running.
        if (!Compact_All_Objects()) {
            Log_Message("MENU_SCOPE_SLIDES_COMPACT: Compact_All_Objects() FAILED");
            return 1;
        }
        Show_Message("All objects have been compacted into their single frame equivalents\nQuillorne will now exit. "
                     "The next time Quillorne is run,\nall object files will be (re)expanded.");
        Request_Exit();
        return 1;
    case MENU_OBJECTS_FRAME_CONVERT:
        if (!Frame_Convert()) Log_Message("MENU_SCOPE_SLIDES_OBJECTS_ADVANCED_FRAME_CONVERT: Frame Convert FAILED");
        return 1;
    case MENU_SLIDES_DEFAULT:
        Set_Default_Plasma_Settings();
        Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0);
        Reset_Plasma_Snapshot();
        Refresh_Plasma();
        break;
    case MENU_HELP_INSTRUCTIONS: Open_Help(); return 1;
    case MENU_HELP_SYSTEM_INFO: Show_Dialog_Box(DIALOG_INFOBOX); return 1;
    case MENU_HELP_ABOUT: Show_Dialog_Box(DIALOG_ABOUTBOX); return 1;
    // The 0 makes the window procedure pass the message to the default procedure.
    default: return 0;
    }
    Update_Menu_Checks();
    return 1;
}

// Handlers that deal with a message completely answer 0; unknown messages and commands go to the
// default procedure. Mouse clicks end only a running saver, and a lost focus ends the saver or
// takes a full-screen configure run back to its window.
int64_t Quillorne_Window_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    if (!Procedure_Started) {
        Procedure_Started = 1;
        // Taking the present size as already handled keeps a first size message without a real
        // change from rebuilding the layers.
        Last_Client_Width = Client_Width;
        Last_Client_Height = Client_Height;
        Ensure_Menu_Loaded();
    }
    switch (message) {
    case WM_DESTROY: return On_Destroy();
    case WM_CLOSE: Request_Exit(); return 0;
    case WM_ACTIVATEAPP:
        // A preview counts as active whatever the message says; the other modes follow wparam.
        App_Active = (Saver_Mode == PREVIEW || wparam == 1 || wparam == 2) ? 1 : 0;
        return 0;
    case WM_KILLFOCUS:
        if (Saver_Mode == SAVER) Request_Exit();
        else if (Screen_Mode == FULL_SCREEN) Switch_To_Window();
        return 0;
    case WM_SIZE: On_Size(wparam); return 0;
    case WM_EXITSIZEMOVE: On_Resize_End(); return 0;
    case WM_GETMINMAXINFO: On_Min_Max_Info(window, (Win_Min_Max_Info*)(intptr_t)lparam); return 0;
    case WM_KEYDOWN: On_Key((unsigned)wparam); return 0;
    case WM_ENTERIDLE: Run_Dialog_Frame(); return 0;
    case WM_COMMAND:
        // The command number is in the low 16 bits, the upper ones can carry a notification code:
        // 0x00010065 is command 0x65.
        if (On_Command((unsigned)(wparam & 0xFFFF))) return 0;
        return Win_Default_Procedure(window, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (Saver_Mode == SAVER) Request_Exit();
        return 0;
    default: return Win_Default_Procedure(window, message, wparam, lparam);
    }
}

// ---- check marks and the caption ----

static void Grey_Or_Enable(unsigned command, int grey) { Menu_Enable_Item(command, grey ? MF_GRAYED : MF_ENABLED); }

static void Check(unsigned command, int on) { Menu_Check_Item(command, on ? MF_CHECKED : MF_UNCHECKED); }

// Sets every mark from the current values instead of flipping it, so it can be called at any time
// and as often as needed. In groups where one item holds the mark, all items are cleared first and
// the current one is ticked after that.
int Update_Menu_Checks() {
    Ensure_Menu_Loaded();
    const Plasma_Settings_Record& s = Plasma_Settings;
    Check(MENU_VIEW_FPS, Show_Fps != 0);
    Check(MENU_VIEW_VSYNC, Vsync_On == 1);
    for (unsigned c = MENU_SYMMETRY_ASYMMETRIC; c <= MENU_SYMMETRY_EIGHT_FOLD; c++) {
        Check(c, 0);
        Grey_Or_Enable(c, 0);
    }
    // The commands follow the symmetry numbers: symmetry 2 ticks the third item.
    Check(MENU_SYMMETRY_ASYMMETRIC + (unsigned)s.symmetry, 1);
    for (unsigned c = MENU_VIEW_OVERLAY_CIRCLE; c <= MENU_VIEW_OVERLAY_OFF; c++) {
        Check(c, 0);
        // Overlays are not available at 8 bits per pixel, in line with Scope_Key, which sets none
        // up there.
        Grey_Or_Enable(c, Screen_Bpp == 8);
    }
    Check(s.scope_on ? MENU_VIEW_OVERLAY_CIRCLE + (unsigned)s.scope_shape : (unsigned)MENU_VIEW_OVERLAY_OFF, 1);
    if (s.kaleidoscope_on) {
        Check(MENU_KALEIDOSCOPE_ON, 1);
        Grey_Or_Enable(MENU_SLIDES_ON, 0);
        // With the kaleidoscope on, Slides On itself can be chosen, but the commands that adjust
        // slides stay grey until slides are on.
        int grey = !s.slides_on;
        for (unsigned c = MENU_SLIDES_SPEED; c <= MENU_SLIDES_DEFAULT; c++) Grey_Or_Enable(c, grey);
        Grey_Or_Enable(MENU_OBJECTS_SELECT, grey);
        Grey_Or_Enable(MENU_OBJECTS_COMPACT_OBJECTS, grey);
        Grey_Or_Enable(MENU_SLIDES_DIRECTION, grey);
    } else {
        Check(MENU_KALEIDOSCOPE_ON, 0);
        // This loop starts at Slides On itself, one group wider than the loop above: without the
        // kaleidoscope the slides cannot even be switched on.
        for (unsigned c = MENU_SLIDES_ON; c <= MENU_SLIDES_DEFAULT; c++) Grey_Or_Enable(c, 1);
        Grey_Or_Enable(MENU_OBJECTS_SELECT, 1);
        Grey_Or_Enable(MENU_SLIDES_DIRECTION, 1);
        // DELIBERATE: Compact Objects is enabled again once the kaleidoscope is off.
        // Compacting works on the object files whatever the picture shows; greyed only while
        // the kaleidoscope runs without its slides, it must not stay greyed from then.
        Grey_Or_Enable(MENU_OBJECTS_COMPACT_OBJECTS, 0);
    }
    Check(MENU_PLASMA_BRIGHTEN, s.brighten != 0);
    Grey_Or_Enable(MENU_KALEIDOSCOPE_GRANULARITY, 0);
    Check(MENU_SLIDES_ON, s.slides_on == 1);
    Check(MENU_PLASMA_MULTI_COLOUR, s.multi_colour != 0);
    Check(MENU_VIEW_PREVIEW_ACTIVE, s.preview_active != 0);
    for (unsigned c = MENU_BLEND_MODE_HUE; c <= MENU_BLEND_MODE_OFF; c++) Check(c, 0);
    // The last argument is a range test: a blend mode outside 0..2 picks the Off item but leaves
    // it unticked, so no item of the group is marked.
    Check(s.blend_mode == 1 ? MENU_BLEND_MODE_HUE : s.blend_mode == 2 ? MENU_BLEND_MODE_LIGHT : MENU_BLEND_MODE_OFF, s.blend_mode >= 0 && s.blend_mode <= 2);
    Check(MENU_KALEIDOSCOPE_STRETCH, s.stretch != 0);
    Check(MENU_VIEW_TITLES, s.titles_on != 0);
    // DELIBERATE: Brighten is enabled again above 16 bits.
    // Brightening needs more than 16 bits per pixel; it comes back after a switch to a deeper
    // display.
    Grey_Or_Enable(MENU_PLASMA_BRIGHTEN, Screen_Bpp <= 16);
    // Stands after the slide loops above, so that they cannot enable the fade command again at 24
    // bits.
    if (Screen_Bpp == 24) Grey_Or_Enable(MENU_SLIDES_FADE, 1);
    return 1;
}

// Shows the preset's name in the caption and, when the name came from a path, also stores it as
// the title setting. A null name counts as an empty one. The result is 0 only when the caption
// could not be set.
int Update_Window_Title(const char* name) {
    if (!name) name = "";
    char caption[260];
    int length = snprintf(caption, sizeof caption, "%s", Caption_Prefix);
    const char* base = nullptr;
    int from_path = 0;
    size_t base_length = Preset_Shown_Name(name, &base, &from_path);
    // At most 127 characters and the end mark are stored. A longer name leaves the title as it was
    // but still appears in the caption.
    if (from_path && base_length < 128) {
        memmove(Plasma_Settings.title, base, base_length);  // the name may be the title itself
        Plasma_Settings.title[base_length] = 0;
    }
    // The base name is a part of a longer string, so its length is given rather than relying on an
    // end mark. After the 14 characters of the prefix 245 more fit into the caption; the rest is
    // cut off.
    snprintf(caption + length, sizeof caption - (size_t)length, "%.*s", (int)base_length, base);
    // DELIBERATE: without a window the caption is not set and nothing is reported.
    // A program without a window (the frame tool) applies presets too; it has no caption.
    if (!Main_Window) return 1;
    if (!Win_Set_Window_Text(Main_Window, caption)) {
        Log_Formatted("Update Window Title(): SetWindowText %s FAILED", caption);
        Win_Set_Window_Text(Main_Window, "Quillorne");
        return 0;
    }
    return 1;
}

// ---- the overlay picture ----

int Choose_Custom_Scope() {
    // The folder has to outlive this call because the dialog record keeps its pointer. The file
    // name is static as well, so the next dialog starts with the last one.
    static char folder[MAX_PATH_LENGTH];
    static char file[MAX_PATH_LENGTH];
    static char title[MAX_PATH_LENGTH];
    Join_Path(folder, sizeof folder, Windows_Folder, "Quillorne\\Data\\Bmp\\Overlays\\");
    Prepare_File_Dialog(Main_Window, folder, 3);
    if (Choose_Open_File(Main_Window, file, title)) {
        // Only the path is stored here; the caller builds the overlay after a result of 1.
        snprintf(Plasma_Settings.custom_scope_path, sizeof Plasma_Settings.custom_scope_path, "%s", file);
        return 1;
    }
    // DELIBERATE: a cancelled custom overlay logs its path as the file system spells it.
    // The paths as the file system spells them (the folder is built with backslashes below a
    // POSIX Windows directory); a path that would not fit is logged as it stands.
    char shown_folder[MAX_PATH_LENGTH], shown_file[MAX_PATH_LENGTH];
    if (!Sys_Resolve_Path(folder, shown_folder, sizeof shown_folder))
        snprintf(shown_folder, sizeof shown_folder, "%s", folder);
    // An empty name, as after cancelling the first dialog, is not resolved and is logged empty.
    if (!file[0] || !Sys_Resolve_Path(file, shown_file, sizeof shown_file))
        snprintf(shown_file, sizeof shown_file, "%s", file);
    Log_Formatted("Open File folder %s filename %s title name %s FAILED", shown_folder, shown_file, title);
    return 0;
}
