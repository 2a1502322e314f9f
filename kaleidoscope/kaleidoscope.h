// The kaleidoscope: the picture folded eight ways from one triangle of a quadrant.
#ifndef QUILLORNE_KALEIDOSCOPE_KALEIDOSCOPE_H
#define QUILLORNE_KALEIDOSCOPE_KALEIDOSCOPE_H

#include <cstdint>
#include "platform/ddraw.h"

// The turn given to the quadrant: a little less than a quarter turn, as a single-precision value.
// The same constant sizes the rotated surface and rotates into it.
#define KALEIDOSCOPE_ANGLE 1.57f

// W x W: white right triangle (0,0), (W,W), (0,W), diagonal included, on black.
extern Surface Triangle_Stamp;
// Rotated_Width x Rotated_Height: receives the turned quadrant every frame; black is its key.
extern Surface Scope_Rotated_90;
extern int Kaleidoscope_Width;   // W, the side of one quadrant
extern int Kaleidoscope_Height;  // always equal to Kaleidoscope_Width
extern int Rotated_Width, Rotated_Height;
// 1 while the kaleidoscope's surfaces exist and frames are folded.
extern int Kaleidoscope_Active;
// Set by every set-up: the next fold releases and re-creates the surfaces once more.
extern int Kaleidoscope_Reset_Pending;

// The arguments are not used: the quadrant's side comes from the granularity setting and the
// display's height.
int Setup_Kaleidoscope(int width, int height);
// Releases both surfaces (either may be missing) and clears Kaleidoscope_Active. Always 1.
int Shutdown_Kaleidoscope();
// Draws the slides or the plasma into the top-left quadrant of dest and folds it into the
// 2W x 2W pattern. 1 without drawing while the kaleidoscope is inactive. width and height are not
// used.
int Draw_Kaleidoscope(Surface dest, int width, int height);
// Folds the W x W picture already at the top-left of dest into the 2W x 2W pattern.
int Fold_Kaleidoscope(Surface dest);
// Shows the top-left 2W x 2W of source on dest: stretched over the display or centred in full
// screen, squeezed into the client area in a window.
int Stretch_Kaleidoscope(Surface source, Surface dest);
int Create_Triangle_Stamp(int width, int height);
// Re-creates the kaleidoscope when either of its surfaces was lost. 1 when nothing was lost or
// the set-up succeeded.
int Restore_All_Scope_Surfaces();
// Paints the triangle (x, y), (x + width, y + height), (x, y + height) black through the
// surface's device context.
int Erase_White_Triangle(Surface dest, int x, int y, int width, int height);

// The pixel value GDI's white takes on the display (used as a colour key): by depth and, at 16
// bits, by the layout of the latest lock.
uint32_t Display_White_Key();

#endif
