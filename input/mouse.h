// The mouse read directly in saver mode: relative motion added to a position of our own.
#ifndef QUILLORNE_INPUT_MOUSE_H
#define QUILLORNE_INPUT_MOUSE_H

#include "platform/dinput.h"

extern DI_Input Direct_Input;
extern DI_Device Mouse_Device;
extern DI_Mouse_State Mouse_State;
extern int Mouse_X, Mouse_Y;

int Setup_Direct_Input();
int Setup_Mouse();
int Read_Mouse();
int Update_Mouse();
// Puts the position in the middle of the screen (the start of every saver run).
void Centre_Mouse();
void Release_Mouse();
void Shutdown_Direct_Input();

#endif
