// The plasma dialogs of the configure window: speed, contrast, sway, ripples, interference,
// complexity, random colour interval and the colours with their live preview.
#ifndef QUILLORNE_PLASMA_PLASMA_DIALOGS_H
#define QUILLORNE_PLASMA_PLASMA_DIALOGS_H

#include <cstdint>

#include "platform/dialog.h"

// Each answers the dialog's end code (IDOK, IDCANCEL; -1 when it could not open).
int Run_Dialog_SPEEDBOX();
int Run_Dialog_CONTRASTBOX();
int Run_Dialog_SWAYBOX();
int Run_Dialog_ANGLE_ABOX();
int Run_Dialog_ANGLE_BBOX();
int Run_Dialog_CONSTANT_ABOX();
int Run_Dialog_RANDOMCOLOURBOX();
int Run_Dialog_COLOURBOX();

// Working positions the sway and random colour interval dialogs keep while open.
extern int Sway_Working_Value;
extern int Random_Colour_Working_Value;

#endif
