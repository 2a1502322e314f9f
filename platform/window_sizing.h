// The size limits a window procedure gives its window (the answer to WM_GETMINMAXINFO).
#ifndef QUILLORNE_PLATFORM_WINDOW_SIZING_H
#define QUILLORNE_PLATFORM_WINDOW_SIZING_H

#include "platform/window.h"

// Sizes are of the whole window as the program sees it: the client area plus the menu bar
// (the window manager's frame and caption lie outside and count as 0 here).
struct Win_Min_Max_Info {
    int min_track_width;
    int min_track_height;
};

#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CYCAPTION 4
#define SM_CYMENU 15

// Frame, caption and menu metrics as this platform draws them.
int Win_Get_Frame_Metric(Win_Window window, int index);
// Asks the window procedure for the limits (WM_GETMINMAXINFO) and applies them. 1 on success.
int Win_Apply_Size_Limits(Win_Window window);

#endif
