// The journey dialog starts from the values in force (which a running journey may have taken
// from another preset than the one shown) and on OK writes them to both places.
#include "settings/journey_dialog.h"

#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialogs_slides.h"
#include "settings/plasma_settings.h"
#include "settings/random_presets.h"
#include "shell/dialog_helpers.h"
#include "shell/globals.h"

static int Journey_Interval, Journey_Speed;

static void Show_Journey_Values(Dialog_Window dialog) {
    Dialog_Show_Value(dialog, IDC_JOURNEY_INTERVAL_BAR, IDC_JOURNEY_INTERVAL_TEXT, Journey_Interval);
    Dialog_Show_Value(dialog, IDC_JOURNEY_SPEED_BAR, IDC_JOURNEY_SPEED_TEXT, Journey_Speed);
}

static int Journey_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Journey_Interval = Random_Preset_Seconds;
        Journey_Speed = Transition_Speed;
        Dialog_Begin_Cursor(0);
        Dlg_Set_Scroll_Range(dialog, IDC_JOURNEY_INTERVAL_BAR, JOURNEY_INTERVAL_MINIMUM, JOURNEY_INTERVAL_MAXIMUM);
        Dlg_Set_Scroll_Range(dialog, IDC_JOURNEY_SPEED_BAR, JOURNEY_SPEED_MINIMUM, JOURNEY_SPEED_MAXIMUM);
        Show_Journey_Values(dialog);
        return 1;
    case WM_HSCROLL: {
        int code = DLG_LOWORD(wparam), position = DLG_HIWORD(wparam);
        // Only the bar that moved is brought into its range: a value from a preset beyond the
        // bar stays as it is until its own bar is used.
        if ((int)lparam == IDC_JOURNEY_INTERVAL_BAR)
            Journey_Interval = Dialog_Scroll_Value(Journey_Interval, code, position, JOURNEY_INTERVAL_MINIMUM,
                                                   JOURNEY_INTERVAL_MAXIMUM, 1, JOURNEY_INTERVAL_PAGE);
        else if ((int)lparam == IDC_JOURNEY_SPEED_BAR)
            Journey_Speed = Dialog_Scroll_Value(Journey_Speed, code, position, JOURNEY_SPEED_MINIMUM,
                                                JOURNEY_SPEED_MAXIMUM, 1, JOURNEY_SPEED_PAGE);
        Show_Journey_Values(dialog);
        return code <= SB_RIGHT;
    }
    case WM_COMMAND:
        switch (DLG_LOWORD(wparam)) {
        case IDOK:
            End_Dialog(dialog, IDOK);
            Dialog_End_Cursor(0);
            Plasma_Settings.random_preset_interval = Random_Preset_Seconds = Journey_Interval;
            Plasma_Settings.random_preset_transition_speed = Transition_Speed = Journey_Speed;
            Random_Preset_Timer(RANDOM_PRESET_RESTART);
            return 1;
        case IDCANCEL:
            End_Dialog(dialog, IDCANCEL);
            Dialog_End_Cursor(0);
            return 1;
        }
        return 0;
    case WM_MOVE: Dialog_Present_Windowed(); return 0;
    }
    return 0;
}

int Run_Dialog_JOURNEYBOX() { return Dialog_Box(Main_Window, &JOURNEYBOX_Template, Journey_Procedure); }
