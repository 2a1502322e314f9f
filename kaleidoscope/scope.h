// The overlay scope: a mask laid over the picture every frame, black outside a viewing hole and
// white (its colour key) inside it.
#ifndef QUILLORNE_KALEIDOSCOPE_SCOPE_H
#define QUILLORNE_KALEIDOSCOPE_SCOPE_H

#include "platform/ddraw.h"

// Shapes, in the order of the Overlay menu.
#define SCOPE_CIRCLE 0
#define SCOPE_ELLIPSE 1
#define SCOPE_DIAMOND 2
#define SCOPE_STAR 3
#define SCOPE_CUSTOM 4

extern Surface Scope_Surface;
// 1 while the mask exists and is drawn each frame.
extern int Scope_Active;
extern int Scope_Width, Scope_Height;
// The shape of the latest successful set-up (the one shape -1 asks for).
extern int Scope_Shape_In_Use;

// shape -1 keeps the shape in use. With the kaleidoscope on, the mask takes the folded pattern's
// size and the arguments are not used. Refused at 8 bits per pixel, with a status line.
int Setup_Scope(int width, int height, int shape);
// Releases the mask and clears Scope_Active and the scope_on setting. Always 1.
int Shutdown_Scope();
// Lays the mask over dest at its top-left corner. x and y are not used.
int Draw_Scope(Surface dest, int x, int y);
// Paints the circle, ellipse, diamond or star into Scope_Surface.
int Draw_GDI_Scope(int width, int height, int shape);
// Fills the mask by stretching the custom bitmap over it.
int Load_Custom_Scope(Surface surface, int width, int height);

#endif
