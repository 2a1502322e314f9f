// A window's picture scaled by the X server (the RENDER extension): the picture crosses to the
// server at its own size through shared memory, and the server fills the window with it. Used
// for the enlarged picture of a window that SDL's software renderer would otherwise have to
// send to the server pixel for pixel.
#ifndef QUILLORNE_PLATFORM_X_PICTURE_H
#define QUILLORNE_PLATFORM_X_PICTURE_H

#include <SDL.h>
#include <cstdint>

// Rows of width x height 0x00RRGGBB pixels for the next picture of `window`, to be shown on
// out_width x out_height of its pixels; null when the window's server cannot scale (no X11
// window, no RENDER or MIT-SHM extension, a failure) or cannot take exactly the pixels the
// processor's nearest-pixel scaling takes at these sizes (Picture_Server_Bands).
uint8_t* Xp_Picture_Rows(SDL_Window* window, int width, int height, int out_width, int out_height, int* pitch);
// Shows the rows last given out, scaled onto the window's pixels at (x, y) at the size they were
// asked for; waits until the server has read them. 0 on failure.
int Xp_Show_Picture(int x, int y);
// Releases the server's objects and the shared memory (at a window's end, and before another).
void Xp_Release();

#endif
