// The slide dialogs. Working values live in this module while a dialog is open; most dialogs
// store them only on OK, the object dialog stores every change at once.
#include "slides/slide_dialogs.h"

#include <climits>
#include <cmath>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/scope.h"
#include "platform/clamp.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialogs_slides.h"
#include "settings/plasma_settings.h"
#include "settings/setting_changes.h"
#include "shell/dialog_helpers.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "slides/colour_slides.h"
#include "slides/objects.h"
#include "waves/wave_dialog.h"

// ---- the granularity rule ----

int Granularity_Maximum(int screen_height) {
    // The division comes first, so the result is a multiple of 16 and close to half the screen
    // height: 768 gives 24 * 16 = 384, and 600 gives 18 * 16 = 288, not 300.
    int maximum = (screen_height / 32) * 16;
    // A very low screen would otherwise put the maximum under the minimum and turn the bar's range
    // inside out.
    return maximum < GRANULARITY_MINIMUM ? GRANULARITY_MINIMUM : maximum;
}

int Granularity_Default(int screen_height) {
    // Half the maximum before clamping: 768 gives 24 * 8 = 192 against a maximum of 384. The clamp
    // uses the same maximum as the bar, so Default cannot land outside it.
    return Clamp((screen_height / 32) * 8, GRANULARITY_MINIMUM, Granularity_Maximum(screen_height));
}

// A dragged thumb can stop at any pixel, so its position is first rounded down to a multiple of
// GRANULARITY_STEP. Other codes leave the position as it came, and the value moves by the fixed
// step handed to Dialog_Scroll_Value.
int Granularity_Scroll_Value(int value, int code, int position, int maximum) {
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) position -= position % GRANULARITY_STEP;
    return Dialog_Scroll_Value(value, code, position, GRANULARITY_MINIMUM, maximum, GRANULARITY_STEP,
                               GRANULARITY_STEP);
}

// ---- pieces of these dialogs ----

static void Set_Bar(Dialog_Window dialog, int bar, int text, int minimum, int maximum, int value) {
    // The range is set before the value, so that the value is placed on a bar that already has its
    // limits.
    Dlg_Set_Scroll_Range(dialog, bar, minimum, maximum);
    Dialog_Show_Value(dialog, bar, text, value);
}

// Any non-zero value counts as checked. Callers for whom only 1 means on pass a comparison with 1
// instead of the setting itself.
static int Check_State(int on) { return on ? BST_CHECKED : BST_UNCHECKED; }

// Stores a whole working value into a real setting, keeping a stored fraction the dialog could
// not show when the whole part was left as it is.
static void Store_Whole(double* field, int value) {
    // With 2.5 stored, the dialog works with 2: storing 2 leaves 2.5 alone, while storing 3
    // replaces it with 3.0.
    if (Dialog_Truncate(*field, 0) != value) *field = value;
}

// ---- GRANULARITYBOX ----

static int Granularity_Value, Granularity_Bar_Maximum;
// The granularity when the dialog opened, and the one the kaleidoscope was last rebuilt with
// while it is open (GRANULARITY_NOTHING_TRIED before the first).
#define GRANULARITY_NOTHING_TRIED INT_MIN
static int Granularity_At_Open, Granularity_Tried = GRANULARITY_NOTHING_TRIED;

// Rebuilds the kaleidoscope (with its slides and overlay) at a granularity, as the menu command
// does after the dialog: the pattern then shows the granularity while the dialog is open. Done
// when a step or a drag ends, not at every position of a drag: a rebuild sets up the slides anew.
static void Try_Granularity(int value) {
    // Default, the end of a scroll and Cancel can all ask for the value already in use; the early
    // return spares a full rebuild.
    if (value == Granularity_Tried) return;
    // Recorded even when no kaleidoscope is active, because the setting changes all the same and
    // Cancel uses this to learn that there is something to undo.
    Granularity_Tried = value;
    // Setup_Kaleidoscope is handed only the client size, so the granularity has to be changed
    // before the rebuild starts.
    Modify_Plasma(MODIFY_GRANULARITY, (float)value, 1);
    if (!Kaleidoscope_Active) return;
    Shutdown_Kaleidoscope();
    Setup_Kaleidoscope(Client_Width, Client_Height);
    // The slides and then the overlay follow the kaleidoscope, since both are brought back on top
    // of the one just set up.
    if (Slides_Active) Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0);
    if (Scope_Active) {
        Shutdown_Scope();
        // A failure here is only logged: the dialog stays open and the new granularity stays in
        // force.
        if (!Setup_Scope(Client_Width, Client_Height, -1)) Log_Message("Granularity_Dialog_Box(): Setup Scope FAILED");
    }
}

// Bar movements change only Granularity_Value and the number shown. The setting and the pattern
// follow through Try_Granularity when a scroll ends or Default is pressed, and Cancel uses the
// same function to go back.
static int Granularity_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    (void)lparam;
    switch (message) {
    case WM_INITDIALOG:
        Dialog_Begin_Cursor(0);
        Granularity_Value = Granularity_At_Open = Plasma_Settings.granularity;
        // The statics outlive the dialog. A value left from the last opening would make Cancel
        // undo a change that was not made this time, and would make Try_Granularity skip that
        // value as already in use.
        Granularity_Tried = GRANULARITY_NOTHING_TRIED;
        Granularity_Bar_Maximum = Granularity_Maximum(Screen_Height);
        Set_Bar(dialog, IDC_GRANULARITY_BAR, IDC_GRANULARITY_TEXT, GRANULARITY_MINIMUM, Granularity_Bar_Maximum,
                Granularity_Value);
        return 1;
    case WM_HSCROLL: {
        // The low word of wparam carries the scroll code and the high word the thumb position,
        // which has a meaning only for the two thumb codes.
        int code = DLG_LOWORD(wparam);
        Granularity_Value = Granularity_Scroll_Value(Granularity_Value, code, DLG_HIWORD(wparam),
                                                     Granularity_Bar_Maximum);
        Dialog_Show_Value(dialog, IDC_GRANULARITY_BAR, IDC_GRANULARITY_TEXT, Granularity_Value);
        // A scroll that ends on the opening value before anything was tried needs no rebuild. Once
        // something was tried, coming back to the opening value does need one, hence the first
        // half of the test.
        if (code == SB_ENDSCROLL && (Granularity_Tried != GRANULARITY_NOTHING_TRIED || Granularity_Value != Granularity_At_Open))
            Try_Granularity(Granularity_Value);
        // SB_ENDSCROLL is 8 and SB_RIGHT is 7, so codes that can move the bar return 1 and the end
        // of a scroll returns 0. The other bar handlers here use the same test.
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            // OK stores the value directly instead of through Try_Granularity, so no rebuild is
            // done at this point.
            Modify_Plasma(MODIFY_GRANULARITY, (float)Granularity_Value, 1);
            return 1;
        case IDCANCEL:
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            // With nothing tried the setting was never touched. If the last value tried was the
            // opening one, Try_Granularity returns at once and no rebuild follows.
            if (Granularity_Tried != GRANULARITY_NOTHING_TRIED) Try_Granularity(Granularity_At_Open);
            return 1;
        case IDC_DEFAULT:
            Granularity_Value = Granularity_Default(Screen_Height);
            Dialog_Show_Value(dialog, IDC_GRANULARITY_BAR, IDC_GRANULARITY_TEXT, Granularity_Value);
            // A button press is not followed by SB_ENDSCROLL, so the value has to be tried here
            // for the pattern to show it.
            Try_Granularity(Granularity_Value);
            return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    }
    return 0;
}

int Run_Dialog_GRANULARITYBOX() { return Dialog_Box(Main_Window, &GRANULARITYBOX_Template, Granularity_Procedure); }

// ---- SLIDESPEEDBOX ----

static int Slide_Speed_Value, Slide_Speed_At_Open, Slide_Speed_Maximum;
// The speed the slides ran at when the dialog opened: the slides read the setting every frame,
// so the bar's value is tried out on them while the dialog is open, and Cancel puts this back.
static double Slide_Speed_Setting_At_Open;

// The setting loses its fraction here. OK and Cancel get it back from Slide_Speed_Setting_At_Open,
// not from the bar.
static void Try_Slide_Speed() { Plasma_Settings.slide_speed = Slide_Speed_Value; }

// The speed as a whole number; one that is not a finite number reads as the default, as the
// preset reader and the menu's setting change make it.
static int Whole_Slide_Speed() {
    return Dialog_Truncate(Plasma_Settings.slide_speed, (int)PLASMA_DEFAULT_SLIDE_SPEED);
}

// The speed is tried out and can be taken back, but the ignore_fps switch is not: it goes straight
// into the settings, no opening value is kept for it, and Cancel leaves it as it was last set.
static int Slide_Speed_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    (void)lparam;
    switch (message) {
    case WM_INITDIALOG:
        Dialog_Begin_Cursor(0);
        // Two opening values are kept: the whole number tells OK whether the bar ended where it
        // began, and the full setting below is what gets put back. For 12.7 they are 12 and 12.7.
        Slide_Speed_Value = Slide_Speed_At_Open = Whole_Slide_Speed();
        Slide_Speed_Setting_At_Open = Plasma_Settings.slide_speed;
        // The same arithmetic as Granularity_Maximum without its lower limit: a height of 768
        // gives 384, and a height under 32 gives a bar that runs from 0 to 0.
        Slide_Speed_Maximum = (Screen_Height / 32) * 16;
        Set_Bar(dialog, IDC_SLIDE_SPEED_BAR, IDC_SLIDE_SPEED_TEXT, 0, Slide_Speed_Maximum, Slide_Speed_Value);
        Dlg_Check_Button(dialog, IDC_IGNORE_FPS_CHECK, Check_State(Plasma_Settings.ignore_fps));
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam);
        Slide_Speed_Value = Dialog_Scroll_Value(Slide_Speed_Value, code, DLG_HIWORD(wparam), 0, Slide_Speed_Maximum, 1, 1);
        Dialog_Show_Value(dialog, IDC_SLIDE_SPEED_BAR, IDC_SLIDE_SPEED_TEXT, Slide_Speed_Value);
        // The comparison is with the whole part of the setting, so a scroll message that leaves
        // the bar at 12 does not overwrite a stored 12.7 with 12.
        if (code <= SB_RIGHT && Slide_Speed_Value != Whole_Slide_Speed()) Try_Slide_Speed();
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK: {
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            // A speed the bar left as it was keeps its fraction (the command carries a float).
            double before = Slide_Speed_Setting_At_Open;
            // Only the final position counts: with 12.7 stored, a bar moved to 20 and back to 12
            // is unchanged, and 12.7 returns. A setting that was not finite is never put back; the
            // whole number on the bar replaces it.
            int unchanged = Slide_Speed_Value == Slide_Speed_At_Open && std::isfinite(before);
            Modify_Plasma(MODIFY_SLIDE_SPEED, unchanged ? (float)before : (float)Slide_Speed_Value, 1);
            // The command's float cannot hold 12.7 exactly as a double does, so the saved double
            // is written over it. Without this each OK could shift the setting a little.
            if (unchanged) Plasma_Settings.slide_speed = before;
            return 1;
        }
        case IDCANCEL:
            // The full setting goes back, fraction included, whatever the bar tried in between.
            Plasma_Settings.slide_speed = Slide_Speed_Setting_At_Open;
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        case IDC_DEFAULT:
            Slide_Speed_Value = 10;
            Dialog_Show_Value(dialog, IDC_SLIDE_SPEED_BAR, IDC_SLIDE_SPEED_TEXT, Slide_Speed_Value);
            // Tried at once, as no scroll message follows a button press.
            Try_Slide_Speed();
            // Default also ignores the frame rate, at once: Cancel keeps that.
            Plasma_Settings.ignore_fps = 1;
            Dlg_Check_Button(dialog, IDC_IGNORE_FPS_CHECK, BST_CHECKED);
            return 1;
        case IDC_IGNORE_FPS_BUTTON:
            // The setting is the truth and the check mark only shows it: the switch is flipped
            // first and the mark is then drawn from the result. Any non-zero value turns to 0.
            Plasma_Settings.ignore_fps = Plasma_Settings.ignore_fps ? 0 : 1;
            Dlg_Check_Button(dialog, IDC_IGNORE_FPS_CHECK, Check_State(Plasma_Settings.ignore_fps));
            return 0;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    }
    return 0;
}

int Run_Dialog_SLIDESPEEDBOX() { return Dialog_Box(Main_Window, &SLIDESPEEDBOX_Template, Slide_Speed_Procedure); }

// ---- SLIDEOBJECTSBOX ----

// The set shown, and its frequency, animation speed and speed as whole numbers.
static int Objects_Set, Objects_Frequency, Objects_Animation, Objects_Speed;

// Writes the three working values to one set. The range check protects the settings arrays, which
// are indexed by set number; a number outside them stores nothing. The selected flag is not
// written here.
static void Store_Object_Values(int set) {
    if (set < 0 || set >= MAX_OBJECT_SETS) return;
    Plasma_Settings.object_frequency[set] = Objects_Frequency;
    Store_Whole(&Plasma_Settings.object_animation_speed[set], Objects_Animation);
    Store_Whole(&Plasma_Settings.object_speed[set], Objects_Speed);
}

// The counterpart of Store_Object_Values. The two speeds lose their fractions on the way in, which
// is why they are stored through Store_Whole. A number out of range leaves the previous set's
// values in place.
static void Load_Object_Values(int set) {
    if (set < 0 || set >= MAX_OBJECT_SETS) return;
    Objects_Frequency = Plasma_Settings.object_frequency[set];
    Objects_Animation = Dialog_Truncate(Plasma_Settings.object_animation_speed[set], 0);
    Objects_Speed = Dialog_Truncate(Plasma_Settings.object_speed[set], 0);
}

// Keeps loops and the set bar inside the settings arrays. With no set loaded it gives 0, so
// callers that subtract 1 must handle -1.
static int Loaded_Sets() { return Objects_Loaded < MAX_OBJECT_SETS ? Objects_Loaded : MAX_OBJECT_SETS; }

static void Show_Object_Values(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_OBJECT_FREQUENCY_BAR, IDC_OBJECT_FREQUENCY_TEXT, Objects_Frequency);
    Dialog_Show_Value(dialog, IDC_OBJECT_ANIMATION_BAR, IDC_OBJECT_ANIMATION_TEXT, Objects_Animation);
    Dialog_Show_Value(dialog, IDC_OBJECT_SPEED_BAR, IDC_OBJECT_SPEED_TEXT, Objects_Speed);
}

// The check mark comes from the settings, not from a working value, so object_selected has to be
// up to date before this is called.
static void Show_Object_Set(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_OBJECT_SET_BAR, IDC_OBJECT_SET_TEXT, Objects_Set);
    // The range tests stand first so that the array is not read with a number outside it.
    int selected = Objects_Set >= 0 && Objects_Set < MAX_OBJECT_SETS && Plasma_Settings.object_selected[Objects_Set];
    // Only an exact 1 is shown as selected; any other stored number shows as unchecked.
    Dlg_Check_Button(dialog, IDC_OBJECT_SELECTED_CHECK, Check_State(selected == 1));
}

// Shared by OK, Esc and the failures in Draw_Object_Picture, so that each of them also ends the
// cursor begun in WM_INITDIALOG.
static void End_Objects_Dialog(Dialog_Window dialog, int code) {
    End_Dialog(dialog, code);
    Dialog_End_Cursor(0);
}

// The first frame of the set shown, stretched over the picture control. 0 when the set has no
// picture (the dialog is then ended).
static int Draw_Object_Picture(Dialog_Window dialog) {
    int c = Objects_Set;
    // The entry can be null although the bar allowed the number: Get_Object_Set checks against the
    // sets loaded now, and a reload may leave fewer than when the bar was set up.
    const Object_Set* set = Get_Object_Set(c);
    if (!set || !set->images) {
        Log_Formatted("Slide_Objects_Dialog_Box():Unable to find image for fx object #%d", c);
        End_Objects_Dialog(dialog, IDCANCEL);
        return 0;
    }
    // Restore_All_Objects frees and reloads every set, and sets the colour slides up again if they
    // are on.
    if (DDraw_Is_Lost(set->images) == DDERR_SURFACELOST) {
        Restore_All_Objects();
        // The reload replaces the surfaces and may load fewer sets, so the entry is fetched and
        // tested again. Testing the set itself also covers a failed reload, whose return value is
        // not used.
        set = Get_Object_Set(c);
        if (!set || !set->images || DDraw_Is_Lost(set->images) == DDERR_SURFACELOST) {
            Log_Formatted("Slide_Objects_Dialog_Box():Image lost for fx object #%d", c);
            End_Objects_Dialog(dialog, IDCANCEL);
            return 0;
        }
    }
    int width = 0, height = 0;
    if (!Grab_Surface_Dimensions(set->images, &width, &height)) {
        Log_Formatted("Slide_Objects_Dialog_Box():Grab_Surface_Dimensions FAILED #%d", c);
        End_Objects_Dialog(dialog, IDCANCEL);
        return 0;
    }
    Win_Rect rect;
    Gdi_Dc target = nullptr, source = nullptr;
    // From here on a failure costs only this drawing: it returns 1, the dialog stays open, and the
    // next paint or mouse move tries again. If the rectangle cannot be read, the DC is not
    // requested, so there is nothing to release.
    if (!Dlg_Get_Client_Rect(dialog, IDC_OBJECT_PICTURE, &rect) || !Dlg_Get_Item_DC(dialog, IDC_OBJECT_PICTURE, &target)) {
        Log_Message("Slide_Objects_Dialog_Box():GetDC failed for the picture control");
        return 1;
    }
    // DirectDraw keeps a surface locked between GetDC and ReleaseDC, so no path after this
    // succeeds may leave without the release below. When it fails, only the control's DC is held
    // and has to go back.
    if (DDraw_Get_DC(set->images, &source) != DD_OK) {
        Log_Message("Slide_Objects_Dialog_Box():GetDC failed for the object image");
        Dlg_Release_Item_DC(dialog, IDC_OBJECT_PICTURE, target);
        return 1;
    }
    // The strip is as wide as one square frame and the first frame is at the top, so the shorter
    // side is the frame's: a strip of 64 x 2048 gives 64.
    int side = width < height ? width : height;
    // The frame is stretched to the control's own size, so a control that is not square distorts
    // it. A failure is logged without returning, so that both DCs are still released.
    if (!Gdi_Stretch_Blt(target, 0, 0, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, side, side,
                         SRCCOPY))
        Log_Message("Slide_Objects_Dialog_Box():StretchBlt failed");
    DDraw_Release_DC(set->images, source);
    Dlg_Release_Item_DC(dialog, IDC_OBJECT_PICTURE, target);
    return 1;
}

// Each scroll goes straight into the settings of the set shown; there is no opening copy to go
// back to. The display is refreshed after the stores, because Show_Object_Set reads the selected
// flag from the settings.
static int Slide_Objects_Scroll(Dialog_Window dialog, int bar, int code, int position) {
    int last = Loaded_Sets() - 1;
    switch (bar) {
    case IDC_OBJECT_FREQUENCY_BAR:
        Objects_Frequency = Dialog_Scroll_Value(Objects_Frequency, code, position, 0, MAX_OBJECT_FREQUENCY, 1, 1);
        Plasma_Settings.object_frequency[Objects_Set] = Objects_Frequency;
        break;
    case IDC_OBJECT_ANIMATION_BAR:
        // The limits 0 to 500 here and 0 to 100 for the speed repeat those given to the bars in
        // WM_INITDIALOG; the two places have to agree, or the value and the bar drift apart.
        Objects_Animation = Dialog_Scroll_Value(Objects_Animation, code, position, 0, 500, 1, 1);
        Store_Whole(&Plasma_Settings.object_animation_speed[Objects_Set], Objects_Animation);
        break;
    case IDC_OBJECT_SPEED_BAR:
        Objects_Speed = Dialog_Scroll_Value(Objects_Speed, code, position, 0, 100, 1, 10);
        Store_Whole(&Plasma_Settings.object_speed[Objects_Set], Objects_Speed);
        break;
    default:
        // Any bar not named above is taken as the set bar. With no set loaded, last is -1 and the
        // maximum is held at 0.
        Objects_Set = Dialog_Scroll_Value(Objects_Set, code, position, 0, last < 0 ? 0 : last, 1, 1);
        // Must come before the selected flag is stored below: the flag is derived from
        // Objects_Frequency, and with the previous set's value still in it, choosing a set would
        // switch that set on or off.
        Load_Object_Values(Objects_Set);
        break;
    }
    // A set is on the slides exactly when it has a frequency.
    Plasma_Settings.object_selected[Objects_Set] = Objects_Frequency != 0 ? 1 : 0;
    Show_Object_Values(dialog);
    Show_Object_Set(dialog);
    // Its result is not needed here: when the set has no picture it has already logged that and
    // ended the dialog.
    Draw_Object_Picture(dialog);
    return code <= SB_RIGHT;
}

static int Slide_Objects_Command(Dialog_Window dialog, int id) {
    // Default, All and None reach only the sets loaded now; settings kept for higher set numbers
    // stay as they are.
    int count = Loaded_Sets();
    switch (id) {
    case IDOK:
        End_Objects_Dialog(dialog, IDOK);
        Store_Object_Values(Objects_Set);
        return 1;
    case IDCANCEL:
        // No Cancel button: Esc closes the dialog with every change already stored.
        End_Objects_Dialog(dialog, IDCANCEL);
        return 1;
    case IDC_DEFAULT:
        // The working values and the settings receive the same numbers, so set 0 can be shown
        // below without loading it again. Plain assignment is used, not Store_Whole, so a stored
        // 250.4 becomes exactly 250.
        Objects_Frequency = 1;
        Objects_Animation = 250;
        Objects_Speed = 50;
        for (int i = 0; i < count; i++) {
            Plasma_Settings.object_selected[i] = 1;
            Plasma_Settings.object_frequency[i] = 1;
            Plasma_Settings.object_animation_speed[i] = 250;
            Plasma_Settings.object_speed[i] = 50;
        }
        Objects_Set = 0;
        Show_Object_Values(dialog);
        Show_Object_Set(dialog);
        // The control still holds the picture of the set shown before; invalidating the dialog
        // leads to a WM_PAINT, whose handler draws set 0.
        Dlg_Invalidate(dialog);
        return 1;
    case IDC_OBJECT_SELECT:
        Plasma_Settings.object_selected[Objects_Set] = 1;
        // Keeps selection and frequency in step: a set with frequency 0 is raised to 1, while one
        // with 7 keeps its 7.
        if (Objects_Frequency < 1) {
            Objects_Frequency = 1;
            Plasma_Settings.object_frequency[Objects_Set] = 1;
            Dialog_Show_Value(dialog, IDC_OBJECT_FREQUENCY_BAR, IDC_OBJECT_FREQUENCY_TEXT, Objects_Frequency);
        }
        Dlg_Check_Button(dialog, IDC_OBJECT_SELECTED_CHECK, BST_CHECKED);
        return 1;
    case IDC_OBJECT_DESELECT:
        Plasma_Settings.object_selected[Objects_Set] = 0;
        // The old frequency is not remembered: a set with 7 that is deselected and selected again
        // comes back with 1. Its animation speed and speed are left alone.
        Objects_Frequency = 0;
        Plasma_Settings.object_frequency[Objects_Set] = 0;
        Dialog_Show_Value(dialog, IDC_OBJECT_FREQUENCY_BAR, IDC_OBJECT_FREQUENCY_TEXT, Objects_Frequency);
        Dlg_Check_Button(dialog, IDC_OBJECT_SELECTED_CHECK, BST_UNCHECKED);
        return 1;
    case IDC_OBJECT_ALL:
        for (int i = 0; i < count; i++) {
            Plasma_Settings.object_selected[i] = 1;
            // The set shown serves as the pattern for all loaded sets. Through Store_Whole, a set
            // whose speed is 50.5 keeps it when the value shown is 50.
            Plasma_Settings.object_frequency[i] = Objects_Frequency;
            Store_Whole(&Plasma_Settings.object_animation_speed[i], Objects_Animation);
            Store_Whole(&Plasma_Settings.object_speed[i], Objects_Speed);
        }
        Dlg_Check_Button(dialog, IDC_OBJECT_SELECTED_CHECK, BST_CHECKED);
        Show_Object_Values(dialog);
        return 1;
    case IDC_OBJECT_NONE:
        // Goes further than deselecting one set: animation speed and speed become 0 as well, in
        // the settings of every loaded set, so selecting a set afterwards gives it a frequency but
        // no movement values.
        Objects_Frequency = Objects_Animation = Objects_Speed = 0;
        for (int i = 0; i < count; i++) {
            Plasma_Settings.object_selected[i] = 0;
            Plasma_Settings.object_frequency[i] = 0;
            Plasma_Settings.object_animation_speed[i] = 0;
            Plasma_Settings.object_speed[i] = 0;
        }
        Dlg_Check_Button(dialog, IDC_OBJECT_SELECTED_CHECK, BST_UNCHECKED);
        Show_Object_Values(dialog);
        return 1;
    }
    return 0;
}

static int Slide_Objects_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        Dialog_Begin_Cursor(0);
        Objects_Set = 0;
        // The working values have to be loaded before the bars below are given them.
        Load_Object_Values(0);
        int last = Loaded_Sets() - 1;
        Set_Bar(dialog, IDC_OBJECT_FREQUENCY_BAR, IDC_OBJECT_FREQUENCY_TEXT, 0, MAX_OBJECT_FREQUENCY, Objects_Frequency);
        Set_Bar(dialog, IDC_OBJECT_ANIMATION_BAR, IDC_OBJECT_ANIMATION_TEXT, 0, 500, Objects_Animation);
        Set_Bar(dialog, IDC_OBJECT_SPEED_BAR, IDC_OBJECT_SPEED_TEXT, 0, 100, Objects_Speed);
        Set_Bar(dialog, IDC_OBJECT_SET_BAR, IDC_OBJECT_SET_TEXT, 0, last < 0 ? 0 : last, Objects_Set);
        Show_Object_Set(dialog);
        return 1;
    }
    case WM_HSCROLL:
        // In these dialogs lparam of a scroll message is the control id of the bar, which is how
        // one handler serves all four.
        return Slide_Objects_Scroll(dialog, (int)lparam, DLG_LOWORD(wparam), DLG_HIWORD(wparam));
    case WM_COMMAND: return Slide_Objects_Command(dialog, DLG_LOWORD(wparam));
    // The picture is drawn straight onto the control's DC and nothing keeps it, so it has to be
    // drawn again on each paint; mouse moves refresh it too.
    case WM_PAINT:
    case WM_MOUSEMOVE: Draw_Object_Picture(dialog); return 0;
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    }
    return 0;
}

int Run_Dialog_SLIDEOBJECTSBOX() {
    // Without a loaded set there is no picture to show and Draw_Object_Picture would end the
    // dialog at once, so it is not opened and the caller gets the answer of a cancelled one.
    if (Objects_Loaded <= 0) return IDCANCEL;
    return Dialog_Box(Main_Window, &SLIDEOBJECTSBOX_Template, Slide_Objects_Procedure);
}

// ---- BACKGROUNDBOX ----

static const char* const Background_Names[] = {"No Background", "Gradual Fill", "Colour Gradient",
                                               "Still Plasma",  "Moving Plasma", "Sine Waves"};
// Must equal the number of entries in Background_Names. An entry's position is also the value
// stored in the background setting, so reordering the names would change what stored settings
// mean.
#define BACKGROUND_KINDS 6
#define BRIGHTNESS_MINIMUM 64
#define BRIGHTNESS_MAXIMUM 200

static int Brightness_Value;
// The slides read these settings every frame: the dialog tries its choices out on them while it
// is open, and Cancel puts back what they held when it opened.
static int32_t Background_At_Open, Brightness_At_Open, Variable_At_Open;

// Sends all three choices whichever one changed, reading the list and the check mark from the
// controls. With nothing selected in the list the selection is negative and the background stays
// as it was.
static void Try_Background(Dialog_Window dialog) {
    int selection = Dlg_List_Get_Selection(dialog, IDC_BACKGROUND_LIST);
    if (selection >= 0 && selection < BACKGROUND_KINDS) Modify_Plasma(MODIFY_BACKGROUND, (float)selection, 0);
    Modify_Plasma(MODIFY_GRADIENT_BRIGHTNESS, (float)Brightness_Value, 0);
    Modify_Plasma(MODIFY_GRADIENT_VARIABLE, Dlg_Is_Checked(dialog, IDC_GRADIENT_VARIABLE_CHECK) ? 1.0f : 0.0f, 0);
}

static int Background_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    (void)lparam;
    switch (message) {
    case WM_INITDIALOG:
        // This dialog shows the cursor in a window too.
        Dialog_Begin_Cursor(1);
        // The settings are saved as stored, before the brightness is clamped for the bar, so
        // Cancel returns even a value the bar cannot show.
        Background_At_Open = Plasma_Settings.background;
        Brightness_At_Open = Plasma_Settings.gradient_brightness;
        Variable_At_Open = Plasma_Settings.gradient_variable;
        // Inserted at explicit positions, so that a list position can be used directly as the
        // background number.
        for (int i = 0; i < BACKGROUND_KINDS; i++) Dlg_List_Insert_String(dialog, IDC_BACKGROUND_LIST, i, Background_Names[i]);
        // A stored number outside the list selects nothing instead of a wrong entry, and
        // Try_Background then leaves it alone.
        Dlg_List_Set_Selection(dialog, IDC_BACKGROUND_LIST,
                               Plasma_Settings.background >= 0 && Plasma_Settings.background < BACKGROUND_KINDS
                                   ? Plasma_Settings.background
                                   : -1);
        // A stored 20 becomes 64 and a stored 250 becomes 200. The first try, or OK, sends the
        // clamped value on.
        Brightness_Value = Clamp(Plasma_Settings.gradient_brightness, BRIGHTNESS_MINIMUM, BRIGHTNESS_MAXIMUM);
        Set_Bar(dialog, IDC_BRIGHTNESS_BAR, IDC_BRIGHTNESS_TEXT, BRIGHTNESS_MINIMUM, BRIGHTNESS_MAXIMUM, Brightness_Value);
        Dlg_Check_Button(dialog, IDC_GRADIENT_VARIABLE_CHECK, Check_State(Plasma_Settings.gradient_variable == 1));
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam);
        Brightness_Value = Dialog_Scroll_Value(Brightness_Value, code, DLG_HIWORD(wparam), BRIGHTNESS_MINIMUM,
                                               BRIGHTNESS_MAXIMUM, 1, 1);
        Dialog_Show_Value(dialog, IDC_BRIGHTNESS_BAR, IDC_BRIGHTNESS_TEXT, Brightness_Value);
        // Messages that leave the brightness where it already is, such as repeated ones during a
        // drag, are not sent on.
        if (code <= SB_RIGHT && Brightness_Value != Plasma_Settings.gradient_brightness) Try_Background(dialog);
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            // Runs before the dialog ends because it reads the list and the check mark.
            Try_Background(dialog);
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(1);
            return 1;
        case IDCANCEL:
            Plasma_Settings.background = Background_At_Open;
            Plasma_Settings.gradient_brightness = Brightness_At_Open;
            Plasma_Settings.gradient_variable = Variable_At_Open;
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(1);
            return 1;
        // Both controls lead to the same call, since Try_Background reads their present state and
        // need not know which one changed.
        case IDC_BACKGROUND_LIST:
        case IDC_GRADIENT_VARIABLE_CHECK: Try_Background(dialog); return 0;
        // Opens a second dialog from within this one. Cancel here puts back only the three
        // settings above, nothing that was changed in there.
        case IDC_CONFIGURE_SINE_WAVES: Run_Dialog_SINEWAVEBOX(); return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    }
    return 0;
}

int Run_Dialog_BACKGROUNDBOX() { return Dialog_Box(Main_Window, &BACKGROUNDBOX_Template, Background_Procedure); }

// ---- ZONEBOX ----

// The frequency bar runs the other way round from the setting: its value is 50 - the setting
// (computed with wrap-around, so that any stored value comes back unchanged on OK).
#define ZONE_BAR_MAXIMUM 50

// Zone_Frequency_Value is in the bar's terms and the opening value below in the setting's terms;
// Zone_Flip has to stand between them.
static int Zone_Frequency_Value, Zone_Duration_Value;
// Read by the slides every frame: tried out while the dialog is open, put back by Cancel.
static int32_t Zone_Frequency_At_Open, Zone_Duration_At_Open, Multicolour_Zones_At_Open;


// Its own inverse, so it serves both directions: a setting of 10 shows as 40, and 40 is stored as
// 10. Unsigned subtraction avoids signed overflow for extreme values: the lowest int flips to
// -2147483598, and that flips back to the lowest int.
static int Zone_Flip(int value) { return (int)((unsigned)ZONE_BAR_MAXIMUM - (unsigned)value); }

static void Try_Zones(Dialog_Window dialog) {
    Plasma_Settings.zone_frequency = Zone_Flip(Zone_Frequency_Value);
    Plasma_Settings.zone_duration = Zone_Duration_Value;
    Plasma_Settings.multicolour_zones = Dlg_Is_Checked(dialog, IDC_MULTICOLOUR_ZONES_CHECK) ? 1 : 0;
}

static void Show_Zone_Values(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_ZONE_FREQUENCY_BAR, IDC_ZONE_FREQUENCY_TEXT, Zone_Frequency_Value);
    Dialog_Show_Value(dialog, IDC_ZONE_DURATION_BAR, IDC_ZONE_DURATION_TEXT, Zone_Duration_Value);
}

// Both bars and the check box end in Try_Zones, which writes the settings directly. Cancel writes
// back the three opening values.
static int Zone_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Dialog_Begin_Cursor(0);
        Zone_Frequency_At_Open = Plasma_Settings.zone_frequency;
        Zone_Duration_At_Open = Plasma_Settings.zone_duration;
        Multicolour_Zones_At_Open = Plasma_Settings.multicolour_zones;
        // Neither value is clamped, so a stored number outside 0 to 50 stays in the working value
        // and OK writes it back unchanged unless its bar was moved.
        Zone_Frequency_Value = Zone_Flip(Plasma_Settings.zone_frequency);
        Zone_Duration_Value = Plasma_Settings.zone_duration;
        Dlg_Set_Scroll_Range(dialog, IDC_ZONE_FREQUENCY_BAR, 0, ZONE_BAR_MAXIMUM);
        Dlg_Set_Scroll_Range(dialog, IDC_ZONE_DURATION_BAR, 0, ZONE_BAR_MAXIMUM);
        Show_Zone_Values(dialog);
        Dlg_Check_Button(dialog, IDC_MULTICOLOUR_ZONES_CHECK, Check_State(Plasma_Settings.multicolour_zones));
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam), position = DLG_HIWORD(wparam);
        if ((int)lparam == IDC_ZONE_FREQUENCY_BAR)
            Zone_Frequency_Value = Dialog_Scroll_Value(Zone_Frequency_Value, code, position, 0, ZONE_BAR_MAXIMUM, 1, 1);
        else if ((int)lparam == IDC_ZONE_DURATION_BAR)
            Zone_Duration_Value = Dialog_Scroll_Value(Zone_Duration_Value, code, position, 0, ZONE_BAR_MAXIMUM, 1, 1);
        Show_Zone_Values(dialog);
        // The end of a scroll brings no new position, and the last one was already tried, so it is
        // left out.
        if (code <= SB_RIGHT) Try_Zones(dialog);
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            Try_Zones(dialog);
            return 1;
        case IDCANCEL:
            Plasma_Settings.zone_frequency = Zone_Frequency_At_Open;
            Plasma_Settings.zone_duration = Zone_Duration_At_Open;
            Plasma_Settings.multicolour_zones = Multicolour_Zones_At_Open;
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        case IDC_DEFAULT:
            // 25 is the middle of the bar, so here the number shown and the setting are the same:
            // 50 - 25 = 25.
            Zone_Frequency_Value = 25;
            Zone_Duration_Value = 6;
            Show_Zone_Values(dialog);
            // Checked before Try_Zones, which reads the box; the other way round it would store
            // the old state.
            Dlg_Check_Button(dialog, IDC_MULTICOLOUR_ZONES_CHECK, BST_CHECKED);
            Try_Zones(dialog);
            return 1;
        case IDC_MULTICOLOUR_ZONES_CHECK: Try_Zones(dialog); return 0;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    }
    return 0;
}

int Run_Dialog_ZONEBOX() { return Dialog_Box(Main_Window, &ZONEBOX_Template, Zone_Procedure); }

// ---- DIRECTIONBOX ----

static const char* const Direction_Names[] = {"Slide In", "Slide Out", "Alternate", "Random"};
// Must equal the number of entries in Direction_Names, whose positions are the values stored in
// slide_direction.
#define DIRECTION_KINDS 4

static int Direction_Value;
// Read by the slides every frame: tried out while the dialog is open, put back by Cancel (a
// direction Default stored is kept, as Default stores it at once).
static int32_t Direction_Frequency_At_Open, Direction_At_Open;

// Writes the frequency in every case, but the direction only when the list has a selection, so a
// stored direction the list cannot show is kept.
static void Try_Direction(Dialog_Window dialog) {
    Plasma_Settings.direction_change_frequency = Direction_Value;
    int selection = Dlg_List_Get_Selection(dialog, IDC_DIRECTION_LIST);
    if (selection >= 0 && selection < DIRECTION_KINDS) Plasma_Settings.slide_direction = selection;
}

static int Direction_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    (void)lparam;
    switch (message) {
    case WM_INITDIALOG: {
        Dialog_Begin_Cursor(0);
        Direction_Frequency_At_Open = Plasma_Settings.direction_change_frequency;
        Direction_At_Open = Plasma_Settings.slide_direction;
        // The bar starts at 1, so a stored 0 is shown as 1. The unclamped setting was saved just
        // above for Cancel.
        Direction_Value = Clamp(Plasma_Settings.direction_change_frequency, 1, 1000);
        Set_Bar(dialog, IDC_DIRECTION_BAR, IDC_DIRECTION_TEXT, 1, 1000, Direction_Value);
        // Names are appended, and the position is later used as the direction's number, so the
        // list must keep them in this order and not sort them.
        for (int i = 0; i < DIRECTION_KINDS; i++) Dlg_List_Add_String(dialog, IDC_DIRECTION_LIST, Direction_Names[i]);
        int direction = Plasma_Settings.slide_direction;
        Dlg_List_Set_Selection(dialog, IDC_DIRECTION_LIST, direction >= 0 && direction < DIRECTION_KINDS ? direction : -1);
        return 1;
    }
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam);
        Direction_Value = Dialog_Scroll_Value(Direction_Value, code, DLG_HIWORD(wparam), 1, 1000, 1, 1);
        Dialog_Show_Value(dialog, IDC_DIRECTION_BAR, IDC_DIRECTION_TEXT, Direction_Value);
        // Compared with the setting, not with the last bar value, so a clamped start value is
        // stored by the first scroll message even if the bar did not move.
        if (code <= SB_RIGHT && Direction_Value != Plasma_Settings.direction_change_frequency) Try_Direction(dialog);
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK: {
            // Read before End_Dialog, while the list is still there to ask.
            int selection = Dlg_List_Get_Selection(dialog, IDC_DIRECTION_LIST);
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            Modify_Plasma(MODIFY_DIRECTION_CHANGE_FREQUENCY, (float)Direction_Value, 1);
            if (selection >= 0 && selection < DIRECTION_KINDS) Modify_Plasma(MODIFY_SLIDE_DIRECTION, (float)selection, 1);
            return 1;
        }
        case IDCANCEL:
            Plasma_Settings.direction_change_frequency = Direction_Frequency_At_Open;
            Plasma_Settings.slide_direction = Direction_At_Open;
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        case IDC_DEFAULT:
            Direction_Value = 1000;
            Dialog_Show_Value(dialog, IDC_DIRECTION_BAR, IDC_DIRECTION_TEXT, Direction_Value);
            // The opening value is overwritten together with the setting, so a later Cancel keeps
            // the random direction. The change frequency has no such treatment: Cancel takes it
            // from 1000 back to what it was.
            Plasma_Settings.slide_direction = Direction_At_Open = SLIDE_RANDOM;
            // Must come before Try_Direction, which reads the list and would otherwise store the
            // old selection over the random one.
            Dlg_List_Set_Selection(dialog, IDC_DIRECTION_LIST, SLIDE_RANDOM);
            Try_Direction(dialog);
            return 1;
        case IDC_DIRECTION_LIST: Try_Direction(dialog); return 0;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    }
    return 0;
}

int Run_Dialog_DIRECTIONBOX() { return Dialog_Box(Main_Window, &DIRECTIONBOX_Template, Direction_Procedure); }

// ---- FADEBOX ----

static int Fade_Light_Value, Fade_Hue_Value, Fade_Saturation_Value;
// Read by the slides every frame: tried out while the dialog is open, put back by Cancel.
static int32_t Fade_Light_At_Open, Fade_Hue_At_Open, Fade_Saturation_At_Open;

// Writes all three values although one bar moved; the other two working values still hold what was
// loaded or last tried, so this changes nothing else.
static void Try_Fade() {
    Plasma_Settings.fade_light = Fade_Light_Value;
    Plasma_Settings.fade_hue = Fade_Hue_Value;
    Plasma_Settings.fade_saturation = Fade_Saturation_Value;
}

static void Show_Fade_Values(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_FADE_LIGHT_BAR, IDC_FADE_LIGHT_TEXT, Fade_Light_Value);
    Dialog_Show_Value(dialog, IDC_FADE_HUE_BAR, IDC_FADE_HUE_TEXT, Fade_Hue_Value);
    Dialog_Show_Value(dialog, IDC_FADE_SATURATION_BAR, IDC_FADE_SATURATION_TEXT, Fade_Saturation_Value);
}

// Works like the zone dialog, with three bars told apart by the control id in lparam, but has no
// Default button to handle.
static int Fade_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Dialog_Begin_Cursor(0);
        Fade_Light_At_Open = Plasma_Settings.fade_light;
        Fade_Hue_At_Open = Plasma_Settings.fade_hue;
        Fade_Saturation_At_Open = Plasma_Settings.fade_saturation;
        // Taken without clamping, so OK with untouched bars writes back exactly what was stored,
        // even outside 0 to 255.
        Fade_Light_Value = Plasma_Settings.fade_light;
        Fade_Hue_Value = Plasma_Settings.fade_hue;
        Fade_Saturation_Value = Plasma_Settings.fade_saturation;
        Dlg_Set_Scroll_Range(dialog, IDC_FADE_LIGHT_BAR, 0, 255);
        Dlg_Set_Scroll_Range(dialog, IDC_FADE_HUE_BAR, 0, 255);
        Dlg_Set_Scroll_Range(dialog, IDC_FADE_SATURATION_BAR, 0, 255);
        Show_Fade_Values(dialog);
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam), position = DLG_HIWORD(wparam);
        switch ((int)lparam) {
        case IDC_FADE_LIGHT_BAR: Fade_Light_Value = Dialog_Scroll_Value(Fade_Light_Value, code, position, 0, 255, 1, 1); break;
        case IDC_FADE_HUE_BAR: Fade_Hue_Value = Dialog_Scroll_Value(Fade_Hue_Value, code, position, 0, 255, 1, 1); break;
        case IDC_FADE_SATURATION_BAR:
            Fade_Saturation_Value = Dialog_Scroll_Value(Fade_Saturation_Value, code, position, 0, 255, 1, 1);
            break;
        }
        Show_Fade_Values(dialog);
        if (code <= SB_RIGHT) Try_Fade();
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            // Uses only the working values and no control, so it can run after the dialog has been
            // ended. It is also what stores the values if no bar was moved.
            Try_Fade();
            return 1;
        case IDCANCEL:
            // The bars have been writing to the settings all along, so Cancel has to undo them
            // here; merely closing the dialog would keep the last position tried.
            Plasma_Settings.fade_light = Fade_Light_At_Open;
            Plasma_Settings.fade_hue = Fade_Hue_At_Open;
            Plasma_Settings.fade_saturation = Fade_Saturation_At_Open;
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    }
    return 0;
}

int Run_Dialog_FADEBOX() { return Dialog_Box(Main_Window, &FADEBOX_Template, Fade_Procedure); }
