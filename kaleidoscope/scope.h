// The overlay scope: a mask laid over the picture every frame.
#ifndef QUILLORNE_KALEIDOSCOPE_SCOPE_H
#define QUILLORNE_KALEIDOSCOPE_SCOPE_H

#include "platform/ddraw.h"

#define SCOPE_CIRCLE 0
#define SCOPE_ELLIPSE 1
#define SCOPE_DIAMOND 2
#define SCOPE_STAR 3
#define SCOPE_CUSTOM 4

// 1 while the mask exists and is drawn each frame.
extern int Scope_Active;

// shape -1 keeps the shape in use.
int Setup_Scope(int width, int height, int shape);
int Shutdown_Scope();
int Draw_Scope(Surface dest, int x, int y);

#endif
