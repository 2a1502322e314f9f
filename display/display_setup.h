// Opening and closing the display, and the surfaces every frame passes through.
#ifndef QUILLORNE_DISPLAY_DISPLAY_SETUP_H
#define QUILLORNE_DISPLAY_DISPLAY_SETUP_H

#include <cstdint>
#include "platform/ddraw.h"
#include "platform/window.h"

extern DD_Display Direct_Draw;            // lives only during a set-up
extern DD_Display Direct_Draw_Interface;  // everything is created through it
extern Surface Visible_Surface;           // the primary surface
extern Surface Hidden_Surface;            // the frame is composed here
extern Surface Scratch_Pad;               // created and released by the shell's transitions
extern DD_Palette Palette;                // 8 bits per pixel only
extern DD_Clipper Clipper;                // windowed mode only
extern DD_Palette_Entry Palette_Entries[256];

int Setup_Direct_Draw(int width, int height, int bpp);
int Setup_Windowed_Direct_Draw(int width, int height, int bpp);
int Shutdown_Direct_Draw();
int Restore_All_Surfaces();
int Get_Available_Video_Memory(uint32_t* total, uint32_t* free_bytes);
int Grab_Current_Screen_Dimensions(int* width, int* height, int* bpp);
int Centre_Window(Win_Window window);

// Megabytes the out-of-memory messages say are needed for a surface at the display depth.
double Display_Memory_Estimate(int width, int height);

#endif
