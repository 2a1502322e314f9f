// The pieces the program's dialogs share.
#include "shell/dialog_helpers.h"

#include <climits>
#include <cmath>

#include "display/blit.h"
#include "display/display_setup.h"
#include "kaleidoscope/kaleidoscope.h"
#include "platform/clamp.h"
#include "shell/globals.h"

// value + step without overflowing (working values may come from any preset file).
static int Add_Clamped(int value, int step) {
    long long sum = (long long)value + step;
    return sum < INT_MIN ? INT_MIN : sum > INT_MAX ? INT_MAX : (int)sum;
}

int Dialog_Scroll_Value(int value, int code, int position, int minimum, int maximum, int line_step, int page_step) {
    switch (code) {
    case SB_LINELEFT: return Clamp(Add_Clamped(value, -line_step), minimum, maximum);
    case SB_LINERIGHT: return Clamp(Add_Clamped(value, line_step), minimum, maximum);
    case SB_PAGELEFT: return Clamp(Add_Clamped(value, -page_step), minimum, maximum);
    case SB_PAGERIGHT: return Clamp(Add_Clamped(value, page_step), minimum, maximum);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return Clamp(position, minimum, maximum);
    case SB_LEFT: return minimum;
    case SB_RIGHT: return maximum;
    default: return value;
    }
}

// DELIBERATE: a stored real that is not a finite number reads as the setting's default in every dialog.
int Dialog_Truncate(double value, int fallback) {
    if (!std::isfinite(value)) return fallback;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return (int)value;
}

void Dialog_Show_Value(Dialog_Window dialog, int bar, int text, int value) {
    Dlg_Set_Scroll_Pos(dialog, bar, value);
    Dlg_Set_Item_Int(dialog, text, value, 0);
}

void Dialog_Begin_Cursor(int always) {
    if (!always && Screen_Mode != FULL_SCREEN) return;
    Dialog_Show_Cursor(1);
    Dialog_Flip_To_GDI_Surface();
}

void Dialog_End_Cursor(int always) {
    if (always || Screen_Mode == FULL_SCREEN) Dialog_Show_Cursor(0);
}

int Dialog_Present_Picture() {
    if (!Hidden_Surface) return 1;  // nothing drawn yet
    if (Kaleidoscope_Active) return Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface);
    return Display_Hidden_Surface();
}

int Dialog_Present_Windowed() {
    if (Screen_Mode != WINDOWED || !Hidden_Surface) return 1;
    // DELIBERATE: a dialog moved with the kaleidoscope off shows the frame, not an old pattern.
    // Without a kaleidoscope there is no pattern to stretch: the hidden surface is the frame.
    if (Kaleidoscope_Active && Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface)) return 1;
    return Display_Hidden_Surface();
}
