// The plasma dialogs. Six share one shape (one scroll bar, its number, OK, Cancel, Default);
// the random colour interval adds a line in seconds; the colour dialog has three bars and four
// check boxes and redraws the plasma while it is used. The working values are the fields of
// Plasma_Snapshot, so a value left by OK is where the dialog opens next time.
#include "plasma/plasma_dialogs.h"

#include <climits>
#include <cstdio>

#include "display/blit.h"
#include "display/display_setup.h"
#include "kaleidoscope/kaleidoscope.h"
#include "plasma/plasma.h"
#include "resources/dialogs.h"
#include "settings/plasma_settings.h"
#include "settings/setting_changes.h"
#include "shell/dialog_helpers.h"
#include "shell/globals.h"

// Puts the plasma settings under the control of modal dialogs, each run function handing a
// template and a procedure to Dialog_Box and returning its end code. The six one-bar dialogs meet
// in Family_Procedure, which takes the range from a table and moves a number from the scroll bar
// to a working value and on to the setting. They and the colour dialog change the live setting
// while open, so WM_INITDIALOG must first record what Cancel restores; the random colour interval
// writes its setting only on OK. The record is shared, so one family dialog may be open at a time.
int Sway_Working_Value = 0;
// Hundredths of a second, so 150 stands for 1.50 seconds. It is read again from the setting at
// every open, so a number left behind by Cancel has no effect.
int Random_Colour_Working_Value = 0;

// The colour dialog's flags as found when it opened.
static int32_t Darken_Red_At_Open = 0, Darken_Green_At_Open = 0, Darken_Blue_At_Open = 0;
// These flags are kept here while the three opening colours go into Plasma_Snapshot; Cancel needs
// both sets to undo the preview.
static int32_t Invert_Colour_At_Open = 1;

// ---- the one-bar family ----

#define FAMILY_SPEED 0
#define FAMILY_CONTRAST 1
#define FAMILY_SWAY 2
#define FAMILY_RIPPLES 3
#define FAMILY_INTERFERENCE 4
#define FAMILY_COMPLEXITY 5

// What sets one member of the family apart: the control ids of its bar and number, then the limits
// and default in bar units. Bar units are whole numbers, so sway, ripples and interference count
// in tenths: the interference range 10 to 120 means 1.0 to 12.0.
struct Family_Shape {
    int bar, number, minimum, maximum, default_value;
};

// Indexed by the FAMILY_ numbers, so the rows must stay in that order. The defaults are in bar
// units as well: 16 for sway is a setting of 1.6, and 54 for ripples is 5.4.
static const Family_Shape Family[6] = {
    {IDC_PLASMA_SPEED_BAR, IDC_PLASMA_SPEED_TEXT, 1, 499, 35},
    {IDC_PLASMA_CONTRAST_BAR, IDC_PLASMA_CONTRAST_TEXT, 1, 60, 4},
    {IDC_PLASMA_SWAY_BAR, IDC_PLASMA_SWAY_TEXT, 1, 1000, 16},
    {IDC_PLASMA_RIPPLES_BAR, IDC_PLASMA_RIPPLES_TEXT, 1, 1000, 54},
    {IDC_PLASMA_INTERFERENCE_BAR, IDC_PLASMA_INTERFERENCE_TEXT, 10, 120, 95},
    {IDC_PLASMA_COMPLEXITY_BAR, IDC_PLASMA_COMPLEXITY_TEXT, 1, 999, 50},
};

// The working value of each member.
static int Family_Value(int member) {
    // Speed can carry a fraction from the setting, so it alone is made whole here. The default
    // branch serves complexity, as it does in the other switches over the member.
    switch (member) {
    case FAMILY_SPEED: return Dialog_Truncate(Plasma_Snapshot.speed, Family[FAMILY_SPEED].default_value);
    case FAMILY_CONTRAST: return Plasma_Snapshot.contrast;
    case FAMILY_SWAY: return Sway_Working_Value;
    case FAMILY_RIPPLES: return Plasma_Snapshot.ripples_x10;
    case FAMILY_INTERFERENCE: return Plasma_Snapshot.interference_x10;
    default: return Plasma_Snapshot.complexity;
    }
}

// Stores a bar position without a range check, so callers pass a value already held to the
// member's limits or its default. The setting itself does not change until Family_Apply runs.
static void Set_Family_Value(int member, int value) {
    switch (member) {
    case FAMILY_SPEED: Plasma_Snapshot.speed = value; break;
    case FAMILY_CONTRAST: Plasma_Snapshot.contrast = value; break;
    case FAMILY_SWAY: Sway_Working_Value = value; break;
    case FAMILY_RIPPLES: Plasma_Snapshot.ripples_x10 = value; break;
    case FAMILY_INTERFERENCE: Plasma_Snapshot.interference_x10 = value; break;
    default: Plasma_Snapshot.complexity = value; break;
    }
}

// While a family dialog is open its value is tried out on the picture: the setting follows the
// bar, and Cancel puts back what the setting held when the dialog opened. Applied_Value is the
// value last put into the setting (FAMILY_NOTHING_APPLIED before the first change).
#define FAMILY_NOTHING_APPLIED INT_MIN
// INT_MIN lies far outside every range in the table, so it can't be mistaken for a bar position.
// Family_Try, Family_Restore and the OK branch all decide by this value whether there is work to
// do.
static int Applied_Value = FAMILY_NOTHING_APPLIED;
// The opening values are held as the setting has them, not in bar units, so that Cancel is exact.
// A sway of 1.65 falls between bar positions 16 and 17 and could not be rebuilt from either.
static double Speed_At_Open = 35.0;
static int32_t Contrast_At_Open = 4, Complexity_At_Open = 50;
static float Sway_At_Open = 1.6f, Ripples_At_Open = 5.4f, Interference_At_Open = 9.5f;

// Prepares the shared record and the controls for one member. All six settings are recorded
// whichever dialog opens, which spares a switch here; Family_Restore later uses just the one that
// belongs to its member.
static void Family_Open(Dialog_Window dialog, int member) {
    // Clears the mark of the previous dialog. If it stayed, a first value equal to the old mark
    // would be skipped by Family_Try, even when it belonged to another member.
    Applied_Value = FAMILY_NOTHING_APPLIED;
    Speed_At_Open = Plasma_Settings.speed;
    Contrast_At_Open = Plasma_Settings.contrast;
    Complexity_At_Open = Plasma_Settings.complexity;
    Sway_At_Open = Plasma_Settings.sway;
    Ripples_At_Open = Plasma_Settings.ripples;
    Interference_At_Open = Plasma_Settings.interference;
    const Family_Shape& shape = Family[member];
    // Drops any fraction from the working speed, so the stored number is the one the bar shows.
    if (member == FAMILY_SPEED) Plasma_Snapshot.speed = Family_Value(FAMILY_SPEED);
    // Sway is worked out from the setting at each open, in tenths: 1.6 becomes 16. This is why
    // Family_Cancel has nothing to do for it.
    if (member == FAMILY_SWAY) Sway_Working_Value = Dialog_Truncate(Plasma_Settings.sway * 10.0f, shape.default_value);
    // The range is set before the value, so that the position is placed on a bar that already has
    // this member's limits.
    Dlg_Set_Scroll_Range(dialog, shape.bar, shape.minimum, shape.maximum);
    Dialog_Show_Value(dialog, shape.bar, shape.number, Family_Value(member));
    if (member == FAMILY_SPEED) Dlg_Check_Button(dialog, IDC_IGNORE_FPS_CHECK, Plasma_Settings.plasma_ignore_fps != 0);
}

// Converts bar units back to the setting's own scale and writes it: 16 for sway becomes 1.6, 95
// for interference becomes 9.5. The last argument is 1 for the four members that rebuild the
// plasma tables and 0 for sway. Applied_Value is left alone here; the callers keep it up to date.
static void Family_Apply(int member) {
    int value = Family_Value(member);
    switch (member) {
    case FAMILY_SPEED: Plasma_Settings.speed = value; break;
    case FAMILY_CONTRAST: Modify_Plasma(MODIFY_CONTRAST, (float)value, 1); break;
    case FAMILY_SWAY: Modify_Plasma(MODIFY_SWAY, (float)value * 0.1f, 0); break;
    case FAMILY_RIPPLES: Modify_Plasma(MODIFY_RIPPLES, (float)(value / 10.0), 1); break;
    case FAMILY_INTERFERENCE: Modify_Plasma(MODIFY_INTERFERENCE, (float)(value / 10.0), 1); break;
    default: Modify_Plasma(MODIFY_COMPLEXITY, (float)value, 1); break;
    }
}

// The working value into the setting while the dialog is open, once per new value (the
// contrast, ripples, interference and complexity rebuild the plasma tables).
static void Family_Try(int member) {
    // The comparison is with the value last applied, not with the opening one. Moving ripples from
    // 54 to 55 applies 5.5, a second message at 55 does nothing, and going back to 54 applies 5.4
    // again.
    int value = Family_Value(member);
    if (value == Applied_Value) return;
    Family_Apply(member);
    Applied_Value = value;
}

// What the setting held when the dialog opened, back after values were tried out.
static void Family_Restore(int member) {
    // With nothing tried out the setting still has its opening value, and a needless write would
    // rebuild the tables for four of the members.
    if (Applied_Value == FAMILY_NOTHING_APPLIED) return;
    switch (member) {
    case FAMILY_SPEED: Plasma_Settings.speed = Speed_At_Open; break;
    case FAMILY_CONTRAST: Modify_Plasma(MODIFY_CONTRAST, (float)Contrast_At_Open, 1); break;
    case FAMILY_SWAY: Modify_Plasma(MODIFY_SWAY, Sway_At_Open, 0); break;
    case FAMILY_RIPPLES: Modify_Plasma(MODIFY_RIPPLES, Ripples_At_Open, 1); break;
    case FAMILY_INTERFERENCE: Modify_Plasma(MODIFY_INTERFERENCE, Interference_At_Open, 1); break;
    default: Modify_Plasma(MODIFY_COMPLEXITY, (float)Complexity_At_Open, 1); break;
    }
    // Marks the setting as untouched again, so a second call would do nothing.
    Applied_Value = FAMILY_NOTHING_APPLIED;
}

// Cancel puts the setting's current value back into the working value.
static void Family_Cancel(int member) {
    switch (member) {
    case FAMILY_SPEED: Plasma_Snapshot.speed = Plasma_Settings.speed; break;
    case FAMILY_CONTRAST: Plasma_Snapshot.contrast = Plasma_Settings.contrast; break;
    case FAMILY_SWAY: break;  // rebuilt at the next open
    case FAMILY_RIPPLES:
        // Back to tenths, the unit of the bar: a setting of 5.4 gives 54.
        Plasma_Snapshot.ripples_x10 =
            Dialog_Truncate((double)Plasma_Settings.ripples * 10.0, Family[member].default_value);
        break;
    case FAMILY_INTERFERENCE:
        Plasma_Snapshot.interference_x10 =
            Dialog_Truncate((double)Plasma_Settings.interference * 10.0, Family[member].default_value);
        break;
    default: Plasma_Snapshot.complexity = Plasma_Settings.complexity; break;
    }
}

// The one procedure behind all six dialogs; member picks the table row and the working value. It
// answers 1 for a message it has dealt with and 0 otherwise. The new value passes through the
// working value first, since Family_Try and Family_Apply read it from there.
static int Family_Procedure(int member, Dialog_Window dialog, unsigned message, uint64_t wparam) {
    const Family_Shape& shape = Family[member];
    switch (message) {
    case WM_INITDIALOG:
        Dialog_Begin_Cursor(0);
        Family_Open(dialog, member);
        return 1;
    case WM_HSCROLL: {
        // Codes up to SB_RIGHT move the bar. SB_ENDSCROLL, which Windows sends when the bar is let
        // go, lies above it, so it is answered with 0 and tries nothing out.
        int code = DLG_LOWORD(wparam), handled = code <= SB_RIGHT;
        int value =
            Dialog_Scroll_Value(Family_Value(member), code, DLG_HIWORD(wparam), shape.minimum, shape.maximum, 1, 1);
        Set_Family_Value(member, value);
        Dialog_Show_Value(dialog, shape.bar, shape.number, value);
        if (handled) Family_Try(member);
        return handled;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            // The dialog may be ended before the value is applied because Family_Apply reads the
            // working value and not the controls.
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            // A value already tried out is in the setting; applying it again would only restart
            // the plasma's motion.
            if (Family_Value(member) != Applied_Value) Family_Apply(member);
            // The value now belongs to the setting, so nothing is left that a restore could undo.
            Applied_Value = FAMILY_NOTHING_APPLIED;
            return 1;
        case IDCANCEL:
            // The order matters: Family_Cancel copies from the setting, so the opening value must
            // be back there first. The other way round, the tried value would stay in
            // Plasma_Snapshot and show at the next open.
            Family_Restore(member);
            Family_Cancel(member);
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        case IDC_DEFAULT:
            Set_Family_Value(member, shape.default_value);
            Dialog_Show_Value(dialog, shape.bar, shape.number, shape.default_value);
            // Default is tried out like a move of the bar, so Cancel can still undo it.
            Family_Try(member);
            return 1;
        case IDC_IGNORE_FPS_BUTTON:
            // Only the speed dialog sets up this check box at its opening, so the others ignore
            // the command.
            if (member != FAMILY_SPEED) return 0;
            // "Ignore fps" takes effect at once; Cancel leaves it.
            Plasma_Settings.plasma_ignore_fps = Plasma_Settings.plasma_ignore_fps ? 0 : 1;
            Dlg_Check_Button(dialog, IDC_IGNORE_FPS_CHECK, Plasma_Settings.plasma_ignore_fps);
            return 0;
        default: return 0;
        }
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    default: return 0;
    }
}

// Dialog_Box takes a procedure with no room for a member number, so each dialog has a small
// function that supplies it.
static int Speed_Dialog_Box(Dialog_Window d, unsigned m, uint64_t w, int64_t) { return Family_Procedure(FAMILY_SPEED, d, m, w); }
static int Contrast_Dialog_Box(Dialog_Window d, unsigned m, uint64_t w, int64_t) {
    return Family_Procedure(FAMILY_CONTRAST, d, m, w);
}
static int Sway_Dialog_Box(Dialog_Window d, unsigned m, uint64_t w, int64_t) { return Family_Procedure(FAMILY_SWAY, d, m, w); }
static int Ripples_Dialog_Box(Dialog_Window d, unsigned m, uint64_t w, int64_t) {
    return Family_Procedure(FAMILY_RIPPLES, d, m, w);
}
static int Interference_Dialog_Box(Dialog_Window d, unsigned m, uint64_t w, int64_t) {
    return Family_Procedure(FAMILY_INTERFERENCE, d, m, w);
}
static int Complexity_Dialog_Box(Dialog_Window d, unsigned m, uint64_t w, int64_t) {
    return Family_Procedure(FAMILY_COMPLEXITY, d, m, w);
}

int Run_Dialog_SPEEDBOX() { return Dialog_Box(Main_Window, &SPEEDBOX_Template, Speed_Dialog_Box); }
int Run_Dialog_CONTRASTBOX() { return Dialog_Box(Main_Window, &CONTRASTBOX_Template, Contrast_Dialog_Box); }
int Run_Dialog_SWAYBOX() { return Dialog_Box(Main_Window, &SWAYBOX_Template, Sway_Dialog_Box); }
// The template names differ from the settings they serve: ANGLE_ABOX edits the ripples, ANGLE_BBOX
// the interference and CONSTANT_ABOX the complexity.
int Run_Dialog_ANGLE_ABOX() { return Dialog_Box(Main_Window, &ANGLE_ABOX_Template, Ripples_Dialog_Box); }
int Run_Dialog_ANGLE_BBOX() { return Dialog_Box(Main_Window, &ANGLE_BBOX_Template, Interference_Dialog_Box); }
int Run_Dialog_CONSTANT_ABOX() { return Dialog_Box(Main_Window, &CONSTANT_ABOX_Template, Complexity_Dialog_Box); }

// ---- random colour interval, in hundredths of a second ----

#define RANDOM_COLOUR_MAXIMUM 60000

// Shows the working value twice, as the raw number beside the bar and as seconds in the sentence.
// A value of 250 reads "change every 2.50 seconds".
static void Show_Interval(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_RANDOM_COLOUR_BAR, IDC_RANDOM_COLOUR_TEXT, Random_Colour_Working_Value);
    char text[64];
    snprintf(text, sizeof text, "change every %.2f seconds", (double)((float)Random_Colour_Working_Value * 0.01f));
    Dlg_Set_Item_Text(dialog, IDC_RANDOM_COLOUR_SECONDS_TEXT, text);
}

static int Random_Colour_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    switch (message) {
    case WM_INITDIALOG:
        // Seconds to hundredths, the reverse of the step at OK: 2.5 becomes 250.
        Random_Colour_Working_Value = Dialog_Truncate(Plasma_Settings.random_colour_interval * 100.0, 0);
        Dialog_Begin_Cursor(0);
        // The top of the bar is 60000 hundredths, or 600 seconds. It stays below 65535, the most
        // that a 16-bit scroll position can hold.
        Dlg_Set_Scroll_Range(dialog, IDC_RANDOM_COLOUR_BAR, 0, RANDOM_COLOUR_MAXIMUM);
        Show_Interval(dialog);
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam), handled = code <= SB_RIGHT;
        Random_Colour_Working_Value = Dialog_Scroll_Value(Random_Colour_Working_Value, code, DLG_HIWORD(wparam), 0,
                                                          RANDOM_COLOUR_MAXIMUM, 100, 1);
        Show_Interval(dialog);
        return handled;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            // The only write to the setting in this dialog, which is why Cancel has nothing to put
            // back.
            Plasma_Settings.random_colour_interval = Random_Colour_Working_Value * 0.01;
            return 1;
        case IDCANCEL:
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        case IDC_DEFAULT:
            Random_Colour_Working_Value = 0;
            Show_Interval(dialog);
            return 1;
        default: return 0;
        }
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    default: return 0;
    }
}

int Run_Dialog_RANDOMCOLOURBOX() { return Dialog_Box(Main_Window, &RANDOMCOLOURBOX_Template, Random_Colour_Dialog_Box); }

// ---- the colours, with a live preview ----

static void Show_Colours(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_COLOUR_BLUE_BAR, IDC_COLOUR_BLUE_TEXT, Plasma_Snapshot.blue);
    Dialog_Show_Value(dialog, IDC_COLOUR_GREEN_BAR, IDC_COLOUR_GREEN_TEXT, Plasma_Snapshot.green);
    Dialog_Show_Value(dialog, IDC_COLOUR_RED_BAR, IDC_COLOUR_RED_TEXT, Plasma_Snapshot.red);
}

// Writes all three channels even when one bar moved, so the setting matches the working colours as
// a whole.
static void Apply_Colours(uint8_t blue, uint8_t green, uint8_t red) {
    Modify_Plasma(MODIFY_COLOUR_BLUE, blue, 0);
    Modify_Plasma(MODIFY_COLOUR_GREEN, green, 0);
    Modify_Plasma(MODIFY_COLOUR_RED, red, 0);
}

// Takes the state from the controls themselves, so it has to run while the dialog is open. The
// colour logic is also copied to Plasma_Snapshot, which keeps the two in step.
static void Apply_Check_Boxes(Dialog_Window dialog) {
    int invert = Dlg_Is_Checked(dialog, IDC_INVERT_COLOUR_CHECK) == BST_CHECKED;
    Modify_Plasma(MODIFY_INVERT_COLOUR, invert ? 1.0f : 0.0f, 0);
    Plasma_Snapshot.invert_colour = invert;
    Modify_Plasma(MODIFY_DARKEN_RED, Dlg_Is_Checked(dialog, IDC_DARKEN_RED_CHECK) == BST_CHECKED ? 1.0f : 0.0f, 0);
    Modify_Plasma(MODIFY_DARKEN_GREEN, Dlg_Is_Checked(dialog, IDC_DARKEN_GREEN_CHECK) == BST_CHECKED ? 1.0f : 0.0f, 0);
    Modify_Plasma(MODIFY_DARKEN_BLUE, Dlg_Is_Checked(dialog, IDC_DARKEN_BLUE_CHECK) == BST_CHECKED ? 1.0f : 0.0f, 0);
}

// One frame of the plasma (and its motion) with the current colours, presented at once.
static int Preview_Frame() {
    // An active kaleidoscope has its own way to the screen, so the preview follows the same
    // choice. Either path answers 0 when drawing or presenting fails.
    if (Kaleidoscope_Active) {
        if (!Draw_Kaleidoscope(Hidden_Surface, Client_Width, Client_Height)) return 0;
        return Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface);
    }
    if (!Draw_Plasma(Hidden_Surface, 0, 0)) return 0;
    return Display_Hidden_Surface();
}

// Moves one channel within 0 to 127, which fits the byte it is stored in, and answers whether the
// code was one that moves a bar.
static int Colour_Step(int code, int position, uint8_t* colour) {
    *colour = (uint8_t)Dialog_Scroll_Value(*colour, code, position, 0, 127, 1, 1);
    return code <= SB_RIGHT;
}

static int Colour_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    switch (message) {
    case WM_INITDIALOG:
        // The opening state is taken from the settings before any control can change them; Cancel
        // depends on it.
        Plasma_Snapshot.blue_at_open = Plasma_Settings.colour_blue;
        Plasma_Snapshot.green_at_open = Plasma_Settings.colour_green;
        Plasma_Snapshot.red_at_open = Plasma_Settings.colour_red;
        Darken_Red_At_Open = Plasma_Settings.darken_red;
        Darken_Green_At_Open = Plasma_Settings.darken_green;
        Darken_Blue_At_Open = Plasma_Settings.darken_blue;
        Invert_Colour_At_Open = Plasma_Settings.invert_colour;
        Plasma_Snapshot.invert_colour = Plasma_Settings.invert_colour;
        // The cursor is shown as in the other dialogs, so that closing hides it only once.
        Dialog_Begin_Cursor(0);
        Dlg_Set_Scroll_Range(dialog, IDC_COLOUR_BLUE_BAR, 0, 127);
        Dlg_Set_Scroll_Range(dialog, IDC_COLOUR_GREEN_BAR, 0, 127);
        Dlg_Set_Scroll_Range(dialog, IDC_COLOUR_RED_BAR, 0, 127);
        Show_Colours(dialog);
        Dlg_Check_Button(dialog, IDC_INVERT_COLOUR_CHECK, Plasma_Snapshot.invert_colour == 1);
        Dlg_Check_Button(dialog, IDC_DARKEN_RED_CHECK, Plasma_Settings.darken_red == 1);
        Dlg_Check_Button(dialog, IDC_DARKEN_GREEN_CHECK, Plasma_Settings.darken_green == 1);
        Dlg_Check_Button(dialog, IDC_DARKEN_BLUE_CHECK, Plasma_Settings.darken_blue == 1);
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam), position = DLG_HIWORD(wparam), handled = 0;
        // Three bars send the same message, and lparam tells them apart by control id. An unknown
        // id leaves handled at 0, so nothing is redrawn.
        switch ((int)lparam) {
        case IDC_COLOUR_BLUE_BAR: handled = Colour_Step(code, position, &Plasma_Snapshot.blue); break;
        case IDC_COLOUR_GREEN_BAR: handled = Colour_Step(code, position, &Plasma_Snapshot.green); break;
        case IDC_COLOUR_RED_BAR: handled = Colour_Step(code, position, &Plasma_Snapshot.red); break;
        default: break;
        }
        if (!handled) return 0;
        Show_Colours(dialog);
        // Settings first, then the frame: the preview draws from the settings and would otherwise
        // show the colours before this move.
        Apply_Colours(Plasma_Snapshot.blue, Plasma_Snapshot.green, Plasma_Snapshot.red);
        Apply_Check_Boxes(dialog);
        return Preview_Frame() ? 1 : 0;
    }
    case WM_MOUSEMOVE:
        // Each pointer move over the dialog picks up the boxes and draws another frame, so the
        // plasma keeps moving with the mouse.
        Apply_Check_Boxes(dialog);
        Preview_Frame();
        return 0;
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            // The boxes are read before End_Dialog, unlike the family's OK, because their state
            // exists only in the controls.
            Apply_Colours(Plasma_Snapshot.blue, Plasma_Snapshot.green, Plasma_Snapshot.red);
            Apply_Check_Boxes(dialog);
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            return 1;
        case IDCANCEL:
            // The working colours go back along with the settings, since the bars open on the
            // working colours next time.
            Plasma_Snapshot.blue = Plasma_Snapshot.blue_at_open;
            Plasma_Snapshot.green = Plasma_Snapshot.green_at_open;
            Plasma_Snapshot.red = Plasma_Snapshot.red_at_open;
            Apply_Colours(Plasma_Snapshot.blue_at_open, Plasma_Snapshot.green_at_open, Plasma_Snapshot.red_at_open);
            Modify_Plasma(MODIFY_DARKEN_RED, (float)Darken_Red_At_Open, 0);
            Modify_Plasma(MODIFY_DARKEN_GREEN, (float)Darken_Green_At_Open, 0);
            Modify_Plasma(MODIFY_DARKEN_BLUE, (float)Darken_Blue_At_Open, 0);
            // The live preview may have changed the colour logic too: it goes back as well.
            Modify_Plasma(MODIFY_INVERT_COLOUR, (float)Invert_Colour_At_Open, 0);
            Plasma_Snapshot.invert_colour = Invert_Colour_At_Open;
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        case IDC_INVERT_COLOUR_CHECK:
        case IDC_DARKEN_BLUE_CHECK:
        case IDC_DARKEN_GREEN_CHECK:
        case IDC_DARKEN_RED_CHECK:
            // A box ticked from the keyboard shows on the picture as one ticked with the mouse.
            Apply_Check_Boxes(dialog);
            return 0;
        default: return 0;
        }
    case WM_MOVE: Dialog_Present_Picture(); return 0;
    default: return 0;
    }
}

int Run_Dialog_COLOURBOX() { return Dialog_Box(Main_Window, &COLOURBOX_Template, Colour_Dialog_Box); }
