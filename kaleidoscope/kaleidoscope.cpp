// Placeholder until the kaleidoscope is built: never becomes active, draws nothing and answers
// success.
#include "kaleidoscope/kaleidoscope.h"

int Kaleidoscope_Active = 0;

int Setup_Kaleidoscope(int, int) { return 1; }
int Shutdown_Kaleidoscope() { return 1; }
int Draw_Kaleidoscope(Surface, int, int) { return 1; }
int Stretch_Kaleidoscope(Surface, Surface) { return 1; }
