// Shared by the display's own files only (platform/ddraw*.cpp): the objects behind the handles,
// the state of the emulated display hardware, and what the object model, the blits, the
// presentation and the scaling into the window ask of one another. Everything here that is not
// a type carries the DD_ prefix, since it is seen by the whole program's link.
//   ddraw_faults.cpp   the test hooks (failures, refused depths, a faked desktop, lost surfaces)
//   ddraw.cpp          the display, the mode, surfaces, palettes, clippers
//   ddraw_blit.cpp     blits and colour fills
//   ddraw_present.cpp  the vertical blank, the renderer and showing the primary in its window
//   ddraw_scale.cpp    a picture scaled into the window, and the primary left stale behind it
#ifndef QUILLORNE_PLATFORM_DDRAW_STATE_H
#define QUILLORNE_PLATFORM_DDRAW_STATE_H

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/ddraw.h"
#include "platform/ddraw_internal.h"
#include "platform/window.h"

struct DD_Display_State {
    int references;
};

struct DD_Palette_State {
    int references;
    DD_Palette_Entry entries[256];
};

struct DD_Clipper_State {
    int references;
    Win_Window window;
};

struct DD_Surface_State {
    SDL_Surface* pixels;
    int width, height;
    int bpp;          // depth as the description reports it (8, 15, 16, 24, 32)
    int storage_bpp;  // layout of the pixels: 16 reported as 5:5:5 is stored as 15
    int bytes;
    uint32_t caps;
    int primary;
    int lost;
    int locked;
    int held;  // device contexts taken on it
    int has_key;
    uint32_t key;
    DD_Palette palette;
    DD_Clipper clipper;
    int stale;  // primary only: the picture went to the window alone (DD_Scale_Straight): STALE_...
};

#define STALE_IN_WINDOW 1  // enlarged nearest-pixel in the window's surface
#define STALE_IN_SERVER_ROWS 2  // unscaled in the rows the X server scales (Xp_Picture_Rows)

// ---- ddraw.cpp: the emulated display hardware ----

extern Win_Window DD_Cooperative_Window;
extern std::vector<DD_Surface_State*> DD_All_Surfaces;
// 1 while a mode is set with exclusive access (full screen).
int DD_Full_Screen();
// The colours shown for an 8-bit surface while no palette is attached.
const DD_Palette_Entry* DD_Grey();

// ---- ddraw_faults.cpp: the test hooks ----

// Counts the call and answers the hooked failure when one is due (DD_OK otherwise).
DD_Result DD_Hooked(int operation);
extern int DD_Refused_Depth[33];
extern int DD_Report_555;
extern int DD_Fake_Desktop_Bpp;
extern int DD_Fake_Desktop_Width, DD_Fake_Desktop_Height;

// ---- ddraw_present.cpp: showing the primary surface ----

// Counted for tests and for the dialogs (a frame drawn by the owner presents them).
extern long DD_Vertical_Blank_Waits;
extern long DD_Presentations;

// Where the primary surface is shown: the rectangle of it (left, top, width, height) and where
// that starts in the window's output.
struct DD_Presentation {
    SDL_Renderer* renderer;
    SDL_Window* window;
    int full, left, top, width, height, offset_x, offset_y;
    int out_width, out_height;  // the size it is shown at in the window (scaled when not width x height)
};

inline int DD_Scaled(const DD_Presentation& p) {
    return !p.full && (p.out_width != p.width || p.out_height != p.height);
}

// Rows of 0x00RRGGBB pixels that also receive what a blit writes to the primary surface: the
// window's own surface, at `origin` for the primary's pixel (plan.left, plan.top), for the
// presentation `plan`.
struct DD_Window_Rows {
    uint8_t* origin;
    int pitch;
    DD_Presentation plan;
    SDL_Surface* surface;
};

// Shows the primary surface in its window. written: a blit has already put the whole picture
// into the window's surface through these rows (DD_Window_Rows_For).
void DD_Present_Primary(DD_Surface_State* primary, const DD_Window_Rows* written = nullptr);
// A blit that writes exactly the primary's shown rectangle, 0x00RRGGBB pixels, can write the
// window's surface in the same pass (see Copy_Pixels in ddraw_blit.cpp).
int DD_Window_Rows_For(const DD_Surface_State* primary, const DD_Rect& written, DD_Window_Rows* rows);
// 0 when there is nothing to show (no renderer, an empty client area).
int DD_Plan_Presentation(const DD_Surface_State* primary, DD_Presentation* p);
// The window's own surface when the picture can go straight into it, else null (the texture).
SDL_Surface* DD_Direct_Surface(const DD_Presentation& p);
uint8_t* DD_Direct_Origin(SDL_Surface* surface, const DD_Presentation& p);
// Converts a rectangle of the primary surface into 0x00RRGGBB rows; parts outside it are black.
void DD_Convert_Area(const DD_Surface_State* primary, int left, int top, int width, int height, uint8_t* out,
                     int out_pitch);
int DD_Is_Software_Renderer(SDL_Renderer* renderer);
void DD_Count_Presentation();

// ---- ddraw_scale.cpp: a picture scaled into the window ----

// A blit of the whole picture to the primary, scaled straight into the window; 0 when it must
// take the ordinary road.
int DD_Scale_Straight(DD_Surface_State* primary, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s);
// The window's surface when a blit of the primary's whole shown rectangle `d` can be scaled
// from its source straight into it by the processor (nearest-pixel, enlarging); null when not.
SDL_Surface* DD_Processor_Scaled_Window(const DD_Surface_State* primary, const DD_Rect& d, DD_Presentation* p);
// After the whole picture was scaled into the window's `surface` for `p`: the primary is marked
// stale behind it and the window presented.
void DD_Leave_Stale_In_Window(DD_Surface_State* primary, SDL_Surface* surface, const DD_Presentation& p);
// Brings a stale primary's picture back from the window before anything reads or partly draws it.
void DD_Bring_Back_Primary(DD_Surface_State* primary);
// The primary's shown rectangle scaled onto the window's rows of 0x00RRGGBB pixels.
void DD_Scale_Area(const DD_Surface_State* primary, const DD_Presentation& p, uint8_t* out, int out_pitch);
// Rows the X server scales into the window, or null (see ddraw_scale.cpp).
uint8_t* DD_Server_Rows(const DD_Presentation& p, int* pitch);
void DD_Show_Server_Rows(const DD_Presentation& p);

#endif
