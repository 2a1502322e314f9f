// The mouse read directly in saver mode: relative motion added to a position of our own.
#ifndef QUILLORNE_INPUT_MOUSE_H
#define QUILLORNE_INPUT_MOUSE_H

extern int Mouse_X, Mouse_Y;

int Setup_Direct_Input();
int Setup_Mouse();
int Read_Mouse();
int Update_Mouse();
void Release_Mouse();
void Shutdown_Direct_Input();

#endif
