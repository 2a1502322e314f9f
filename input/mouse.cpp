// Placeholder until the mouse device is read: set-up succeeds, readings report no motion, so
// the saver ends on keys and buttons only.
#include "input/mouse.h"

int Mouse_X = 0, Mouse_Y = 0;

int Setup_Direct_Input() { return 1; }
int Setup_Mouse() { return 1; }
int Read_Mouse() { return 1; }
int Update_Mouse() { return 1; }
void Release_Mouse() {}
void Shutdown_Direct_Input() {}
