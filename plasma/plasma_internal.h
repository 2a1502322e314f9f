// Plasma values read from the settings record, made safe to compute with. A preset file is
// outside input: a float that is not a number or infinite is replaced by its default, and an
// interference of 0 (which would divide by zero) by the smallest value its dialog offers.
#ifndef QUILLORNE_PLASMA_PLASMA_INTERNAL_H
#define QUILLORNE_PLASMA_PLASMA_INTERNAL_H

#include "settings/plasma_settings.h"

#define PLASMA_SMALLEST_INTERFERENCE 1.0f
// Largest plasma side when the screen size is not known.
#define PLASMA_SIZE_LIMIT 4096

double Plasma_Speed_Value();
float Plasma_Sway_Value();
float Plasma_Ripples_Value();
float Plasma_Interference_Value();
// A plasma side from the settings made valid: at least 16, a multiple of 4, and no larger than
// the screen side (or PLASMA_SIZE_LIMIT while no screen size is known).
int Plasma_Side(int value, int screen_side);

// Test hook: 1 makes the next allocation of table 1 fail, 2 that of table 2 (then back to 0).
extern int Plasma_Fail_Table;

#endif
