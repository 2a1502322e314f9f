// The sine-wave dialog works on copies: one whole number per bar and the two check states,
// taken when it opens. While it is open every change is tried out on the waves (which start
// again with new random waves); OK keeps the copies, Cancel puts back the settings it found.
#include "waves/wave_dialog.h"

#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialogs_slides.h"
#include "settings/plasma_settings.h"
#include "shell/dialog_helpers.h"
#include "shell/globals.h"
#include "waves/sine_wave.h"

// A density that is not a finite number is at the bar's start, as the preset reader makes it 0.
int Wave_Density_Position(double density) { return Dialog_Truncate(density * 5000.0, 0); }

// Going back loses the part of a step that the truncation dropped: a stored 0.0123 is 61.5 steps,
// becomes position 61, and comes back as 0.0122.
double Wave_Density_From_Position(int position) { return position * 0.0002; }

// Kept outside the procedure because that runs once per message; WM_INITDIALOG refills them, so
// nothing carries over from an earlier opening.
static int Wave_Pixels, Wave_Amplitude, Wave_Variance, Wave_Density, Wave_Band_Width;
static int Wave_Multicolour, Wave_Clear;
// The density's bar position at open: a density the bar was not moved from is written back as
// it was stored, not as the nearest step below it.
static int Wave_Density_At_Open;

// Filled by position, not by name, in Try_Waves and in WM_INITDIALOG: a change to the field order
// must be made in both lists as well.
struct Wave_Settings {
    int32_t pixels, amplitude, variance, band_width, multicolour, clear;
    double density;
};
static Wave_Settings Waves_At_Open;
// 1 once Try_Waves has written to the settings since the dialog opened; it tells Cancel whether
// there is anything to put back.
static int Waves_Tried = 0;

// Shared by trying out, OK and Cancel. It raises the reset flag every time, so putting the old
// settings back also restarts the waves with new random values.
static void Put_Waves(const Wave_Settings& w) {
    Plasma_Settings_Record& s = Plasma_Settings;
    s.wave_variance = w.variance;
    s.wave_pixels_per_frame = w.pixels;
    s.wave_clear_screen = w.clear;
    s.wave_amplitude = w.amplitude;
    Waves_Reset_Pending = 1;
    s.wave_density = w.density;
    s.wave_band_width = w.band_width;
    s.multicolour_waves = w.multicolour;
}

// The copies into the settings, in the order OK writes them.
static void Try_Waves() {
    // With a stored density of 0.0123 the bar opens at 61. Left there, 0.0123 is written
    // unchanged; moved to 62, 0.0124 is written; moved back to 61, the stored 0.0123 returns
    // rather than 0.0122.
    Wave_Settings w = {Wave_Pixels, Wave_Amplitude, Wave_Variance, Wave_Band_Width, Wave_Multicolour, Wave_Clear,
                       Wave_Density != Wave_Density_At_Open ? Wave_Density_From_Position(Wave_Density)
                                                            : Waves_At_Open.density};
    Put_Waves(w);
    Waves_Tried = 1;
}

static void Show_Wave_Values(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_WAVE_PIXELS_BAR, IDC_WAVE_PIXELS_TEXT, Wave_Pixels);
    Dialog_Show_Value(dialog, IDC_WAVE_AMPLITUDE_BAR, IDC_WAVE_AMPLITUDE_TEXT, Wave_Amplitude);
    Dialog_Show_Value(dialog, IDC_WAVE_VARIANCE_BAR, IDC_WAVE_VARIANCE_TEXT, Wave_Variance);
    Dialog_Show_Value(dialog, IDC_WAVE_DENSITY_BAR, IDC_WAVE_DENSITY_TEXT, Wave_Density);
    Dialog_Show_Value(dialog, IDC_WAVE_BAND_BAR, IDC_WAVE_BAND_TEXT, Wave_Band_Width);
}

// Changes the copy that belongs to the bar, within limits that must match the scroll ranges set in
// WM_INITDIALOG.
static int Wave_Scroll(int bar, int code, int position) {
    switch (bar) {
    case IDC_WAVE_PIXELS_BAR: Wave_Pixels = Dialog_Scroll_Value(Wave_Pixels, code, position, 1, 256, 1, 1); break;
    case IDC_WAVE_AMPLITUDE_BAR: Wave_Amplitude = Dialog_Scroll_Value(Wave_Amplitude, code, position, 0, 500, 1, 1); break;
    case IDC_WAVE_VARIANCE_BAR: Wave_Variance = Dialog_Scroll_Value(Wave_Variance, code, position, 1, 100, 1, 1); break;
    case IDC_WAVE_DENSITY_BAR:
        Wave_Density = Dialog_Scroll_Value(Wave_Density, code, position, WAVE_DENSITY_BAR_MINIMUM,
                                           WAVE_DENSITY_BAR_MAXIMUM, 1, 1);
        break;
    case IDC_WAVE_BAND_BAR: Wave_Band_Width = Dialog_Scroll_Value(Wave_Band_Width, code, position, 1, 256, 1, 1); break;
    }
    // SB_ENDSCROLL is the code above SB_RIGHT, so letting go of a bar answers 0 and the caller
    // does not restart the waves once more.
    return code <= SB_RIGHT;
}

static int Sine_Wave_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        const Plasma_Settings_Record& s = Plasma_Settings;
        Wave_Pixels = s.wave_pixels_per_frame;
        Wave_Amplitude = s.wave_amplitude;
        Wave_Variance = s.wave_variance;
        // Both start equal, which is how Try_Waves recognises a bar that has not been moved.
        Wave_Density = Wave_Density_At_Open = Wave_Density_Position(s.wave_density);
        Wave_Band_Width = s.wave_band_width;
        Wave_Multicolour = s.multicolour_waves;
        Wave_Clear = s.wave_clear_screen;
        // Taken from the settings, not from the copies, so that the density keeps its exact value
        // instead of a whole bar step.
        Waves_At_Open = {s.wave_pixels_per_frame, s.wave_amplitude, s.wave_variance, s.wave_band_width,
                         s.multicolour_waves,     s.wave_clear_screen, s.wave_density};
        // Still 1 after an earlier OK, so it has to be cleared at each opening.
        Waves_Tried = 0;
        Dialog_Begin_Cursor(0);
        Dlg_Set_Scroll_Range(dialog, IDC_WAVE_PIXELS_BAR, 1, 256);
        Dlg_Set_Scroll_Range(dialog, IDC_WAVE_AMPLITUDE_BAR, 0, 500);
        Dlg_Set_Scroll_Range(dialog, IDC_WAVE_VARIANCE_BAR, 1, 100);
        Dlg_Set_Scroll_Range(dialog, IDC_WAVE_DENSITY_BAR, WAVE_DENSITY_BAR_MINIMUM, WAVE_DENSITY_BAR_MAXIMUM);
        Dlg_Set_Scroll_Range(dialog, IDC_WAVE_BAND_BAR, 1, 256);
        Show_Wave_Values(dialog);
        Dlg_Check_Button(dialog, IDC_WAVE_CLEAR_CHECK, Wave_Clear ? BST_CHECKED : BST_UNCHECKED);
        Dlg_Check_Button(dialog, IDC_WAVE_MULTICOLOUR_CHECK, Wave_Multicolour ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    case WM_HSCROLL: {
        // Here lparam carries the bar's control id; wparam holds the scroll code in its low word
        // and the position in its high word.
        int handled = Wave_Scroll((int)lparam, DLG_LOWORD(wparam), DLG_HIWORD(wparam));
        Show_Wave_Values(dialog);
        if (handled) Try_Waves();
        return handled;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDC_WAVE_MULTICOLOUR_BUTTON:
            // The copy holds the state and the check mark is set from it, so the two stay in step.
            Wave_Multicolour = Wave_Multicolour ? 0 : 1;
            Dlg_Check_Button(dialog, IDC_WAVE_MULTICOLOUR_CHECK, Wave_Multicolour ? BST_CHECKED : BST_UNCHECKED);
            Try_Waves();
            return 0;
        case IDC_WAVE_CLEAR_BUTTON:
            Wave_Clear = Wave_Clear ? 0 : 1;
            Dlg_Check_Button(dialog, IDC_WAVE_CLEAR_CHECK, Wave_Clear ? BST_CHECKED : BST_UNCHECKED);
            Try_Waves();
            return 0;
        case IDOK:
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            // Runs even when nothing was changed, so OK restarts the waves in every case.
            Try_Waves();
            return 1;
        case IDCANCEL:
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            // Without a tried change the settings are still as found, and skipping the write lets
            // the running waves carry on undisturbed.
            if (Waves_Tried) Put_Waves(Waves_At_Open);
            Waves_Tried = 0;
            return 1;
        }
        return 0;
    case WM_MOVE:
        (void)lparam;
        Dialog_Present_Windowed();
        return 0;
    }
    return 0;
}

int Run_Dialog_SINEWAVEBOX() { return Dialog_Box(Main_Window, &SINEWAVEBOX_Template, Sine_Wave_Procedure); }
