// Placeholder until the overlay scope is built: never becomes active, draws nothing and answers
// success.
#include "kaleidoscope/scope.h"

int Scope_Active = 0;

int Setup_Scope(int, int, int) { return 1; }
int Shutdown_Scope() { return 1; }
int Draw_Scope(Surface, int, int) { return 1; }
