// The kaleidoscope: the picture folded eight ways from one triangle of a quadrant.
#ifndef QUILLORNE_KALEIDOSCOPE_KALEIDOSCOPE_H
#define QUILLORNE_KALEIDOSCOPE_KALEIDOSCOPE_H

#include "platform/ddraw.h"

// 1 while the kaleidoscope's surfaces exist and frames are folded.
extern int Kaleidoscope_Active;

int Setup_Kaleidoscope(int width, int height);
int Shutdown_Kaleidoscope();
int Draw_Kaleidoscope(Surface dest, int width, int height);
int Stretch_Kaleidoscope(Surface source, Surface dest);

#endif
