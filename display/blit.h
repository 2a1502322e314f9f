// The blit family (source, destination, source x, y, destination x, y, width, height, ...) and
// the presentation of the frame.
#ifndef QUILLORNE_DISPLAY_BLIT_H
#define QUILLORNE_DISPLAY_BLIT_H

#include "platform/ddraw.h"

// 1 when presentation waits for the vertical blank.
extern int Vsync_On;

int Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height);
int Clip_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height);
int Masked_Clip_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width,
                     int height);
// The bounds replace the screen size as the far clipping limits; the near limits stay at 0. Both
// must be above zero, or nothing is drawn and the answer is 0.
int Masked_Clip_Blit_Ex(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width,
                        int height, int bound_width, int bound_height);
int Clip_V_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height);
int Clip_H_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height);
int Masked_H_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width,
                  int height);
// width and height measure the source rectangle, dest_width and dest_height the one it is scaled
// into.
int Stretch_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                 int dest_width, int dest_height);
int Fast_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height);

// Also answers 1 when there is nothing to show, such as a minimised window, so 1 does not prove
// that a copy was made.
int Display_Hidden_Surface();
int Display_Stretched_Hidden_Surface();
int Wait_For_Blitter(Surface surface);

#endif
