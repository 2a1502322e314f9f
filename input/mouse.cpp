#include "input/mouse.h"

#include <cstring>

#include "shell/error_log.h"
#include "shell/globals.h"

DI_Input Direct_Input = nullptr;
DI_Device Mouse_Device = nullptr;
DI_Mouse_State Mouse_State;
int Mouse_X = 0, Mouse_Y = 0;

int Setup_Direct_Input() {
    static int traced = 0;
    Trace_Enter("Setup_Direct_Input", traced);
    if (DInput_Create(DIRECTINPUT_VERSION_7, &Direct_Input) != DI_OK) {
        Log_Message("Setup_Direct_Input():\n\nDirectInputCreate FAILED");
        return 0;
    }
    Trace_Exit("Setup_Direct_Input", &traced);
    return 1;
}

int Setup_Mouse() {
    static int traced = 0;
    Trace_Enter("setup_mouse", traced);
    if (DInput_Create_Mouse_Device(Direct_Input, &Mouse_Device) != DI_OK) {
        Log_Message("Setup_Mouse():\n\nCreateDevice FAILED\nIs there a mouse plugged in?");
        return 0;
    }
    if (DInput_Set_Mouse_Data_Format(Mouse_Device) != DI_OK) {
        Log_Message("Setup_Mouse():\n\nSetDataFormat FAILED");
        return 0;
    }
    // Read whether or not the window has the focus.
    if (DInput_Set_Cooperative_Level(Mouse_Device, Main_Window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) != DI_OK) {
        Log_Message("Setup_Mouse():\n\nSetCooperativeLevel FAILED\n(NON_EXCLUSIVE BACKGROUND)");
        return 0;
    }
    if (DInput_Acquire(Mouse_Device) != DI_OK) {
        Log_Message("Setup_Mouse():\n\nUnable to Acquire Mouse");
        return 0;
    }
    Trace_Exit("setup_mouse", &traced);
    return 1;
}

int Read_Mouse() {
    if (!Direct_Input) return 0;
    if (!Mouse_Device) return 1;
    // The device may have been taken by another program meanwhile; the read tells.
    DInput_Acquire(Mouse_Device);
    DI_Result result = DInput_Get_Device_State(Mouse_Device, sizeof Mouse_State, &Mouse_State);
    if (result == DIERR_NOTINITIALIZED) {
        Log_Message("Read_Mouse():\n\nDIERR_NOTINITIALIZED\n\nHave you setup the mouse?");
        return 0;
    }
    if (result == DIERR_INPUTLOST) {
        Log_Message("Read_Mouse():\n\nDIERR_INPUTLOST:\n\n Mouse has been lost");
        return 0;
    }
    // DELIBERATE: another failed read clears the state, so old motion is not counted twice.
    if (result != DI_OK) memset(&Mouse_State, 0, sizeof Mouse_State);
    return 1;
}

int Update_Mouse() {
    if (!Read_Mouse()) {
        Log_Message("Update_Mouse():Unable to Read Mouse");
        return 0;
    }
    Mouse_X += 2 * Mouse_State.x;
    Mouse_Y += 2 * Mouse_State.y;
    if (Mouse_X < 0) Mouse_X = 0;
    if (Mouse_X >= Screen_Width) Mouse_X = Screen_Width - 1;
    if (Mouse_Y < 0) Mouse_Y = 0;
    if (Mouse_Y >= Screen_Height) Mouse_Y = Screen_Height - 1;
    return 1;
}

// DELIBERATE: the saver's position starts in the middle of the screen, not at (Screen_Width, Screen_Width).
// The saver's run starts in the middle of the screen, so that a motion in any direction moves
// the position: from a corner, every motion toward that corner would be clamped away.
void Centre_Mouse() {
    Mouse_X = Screen_Width / 2;
    Mouse_Y = Screen_Height / 2;
}

void Release_Mouse() {
    if (!Mouse_Device) return;
    DInput_Unacquire(Mouse_Device);
    DInput_Release_Device(Mouse_Device);
    Mouse_Device = nullptr;
}

void Shutdown_Direct_Input() {
    if (!Direct_Input) return;
    DInput_Release(Direct_Input);
    Direct_Input = nullptr;
}
