#include "shell/status_text.h"

// Placeholder until the display surfaces exist: the notice is dropped, nothing is drawn.
void Draw_Status_Line(const char*) {}
