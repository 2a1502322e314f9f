// The display and its surfaces: display modes emulated in memory at 8, 15, 16, 24 and 32 bits per
// pixel, the primary surface shown in the program's window, system-memory surfaces, locks, colour
// keys, the 8-bit palette, the clipper, blits, lost surfaces and the vertical-blank wait.
// Every call answers a DD_Result: DD_OK (0) or one of the DDERR_ codes below, which keep the
// names the program's messages print.
#ifndef QUILLORNE_PLATFORM_DDRAW_H
#define QUILLORNE_PLATFORM_DDRAW_H

#include <cstdint>
#include "platform/window.h"

struct DD_Display_State;
struct DD_Surface_State;
struct DD_Palette_State;
struct DD_Clipper_State;
typedef DD_Display_State* DD_Display;
typedef DD_Surface_State* Surface;
typedef DD_Palette_State* DD_Palette;
typedef DD_Clipper_State* DD_Clipper;

typedef int32_t DD_Result;

#define DD_OK 0
// Failure codes are negative, so "a non-negative result means success" holds.
#define DDERR_GENERIC (-1)
#define DDERR_OUTOFMEMORY (-2)
#define DDERR_INVALIDPARAMS (-3)
#define DDERR_INVALIDDIRECTDRAWGUID (-4)
#define DDERR_DIRECTDRAWALREADYCREATED (-5)
#define DDERR_NODIRECTDRAWHW (-6)
#define DDERR_INVALIDCAPS (-7)
#define DDERR_NOCOOPERATIVELEVELSET (-8)
#define DDERR_OUTOFVIDEOMEMORY (-9)
#define DDERR_SURFACELOST (-10)
#define DDERR_SURFACEBUSY (-11)
#define DDERR_WASSTILLDRAWING (-12)
#define DDERR_LOCKEDSURFACES (-13)
#define DDERR_INVALIDOBJECT (-14)
#define DDERR_UNSUPPORTED (-15)
#define DDERR_INVALIDRECT (-16)
#define DDERR_INVALIDCLIPLIST (-17)
#define DDERR_NOCLIPLIST (-18)
#define DDERR_NOBLTHW (-19)
#define DDERR_INVALIDMODE (-20)
#define DDERR_NOEXCLUSIVEMODE (-21)
#define DDERR_NOPALETTEATTACHED (-22)
#define DDERR_NOTLOCKED (-23)
#define DDERR_CANTCREATEDC (-24)
#define DDERR_NOTFOUND (-25)
#define E_FAIL (-26)

// The name of a result code ("DDERR_SURFACELOST", "DD_OK", "UNKNOWN").
const char* DDraw_Result_Name(DD_Result result);

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x1u
#define DDSCL_ALLOWREBOOT 0x2u
#define DDSCL_NOWINDOWCHANGES 0x4u
#define DDSCL_NORMAL 0x8u
#define DDSCL_EXCLUSIVE 0x10u

// Surface description: which fields are valid.
#define DDSD_CAPS 0x1u
#define DDSD_HEIGHT 0x2u
#define DDSD_WIDTH 0x4u
#define DDSD_PITCH 0x8u
#define DDSD_PIXELFORMAT 0x1000u
#define DDSD_LPSURFACE 0x800u

// Surface capabilities.
#define DDSCAPS_OFFSCREENPLAIN 0x40u
#define DDSCAPS_PRIMARYSURFACE 0x200u
#define DDSCAPS_SYSTEMMEMORY 0x800u
#define DDSCAPS_VIDEOMEMORY 0x4000u

struct DD_Pixel_Format {
    uint32_t bits_per_pixel;  // 8, 15, 16, 24 or 32 (15 is 16-bit storage with 5:5:5)
    uint32_t red_mask, green_mask, blue_mask;
};

struct DD_Surface_Desc {
    uint32_t size;  // sizeof(DD_Surface_Desc)
    uint32_t flags;
    uint32_t width, height;
    int32_t pitch;
    void* pixels;
    uint32_t caps;
    DD_Pixel_Format format;
};

// Blit flags and effects.
#define DDBLT_COLORFILL 0x400u
#define DDBLT_DDFX 0x800u
#define DDBLT_KEYSRC 0x8000u
#define DDBLT_WAIT 0x1000000u
#define DDBLTFX_MIRRORLEFTRIGHT 0x2u
#define DDBLTFX_MIRRORUPDOWN 0x4u
#define DDBLTFAST_NOCOLORKEY 0x0u
#define DDBLTFAST_SRCCOLORKEY 0x1u

struct DD_Blt_Fx {
    uint32_t size;  // sizeof(DD_Blt_Fx)
    uint32_t fx;    // DDBLTFX_ mirroring flags (with DDBLT_DDFX)
    uint32_t fill_colour;  // raw pixel value (with DDBLT_COLORFILL)
};

struct DD_Rect {
    int left, top, right, bottom;  // right and bottom one past the last pixel
};

#define DDCKEY_SRCBLT 0x8u
struct DD_Colour_Key {
    uint32_t low, high;  // raw pixel values; only low == high is supported
};

#define DDLOCK_WAIT 0x1u
#define DDGBS_ISBLTDONE 0x2u
#define DDWAITVB_BLOCKBEGIN 0x1u

#define DDPCAPS_8BIT 0x4u
#define DDPCAPS_ALLOW256 0x40u
struct DD_Palette_Entry {
    uint8_t red, green, blue, flags;
};

// The display object. DDraw_Create gives the object, DDraw_Query_Interface a second reference to
// it; each reference is released with DDraw_Release.
DD_Result DDraw_Create(DD_Display* out);
DD_Result DDraw_Query_Interface(DD_Display display, DD_Display* out);
DD_Result DDraw_Release(DD_Display display);
// window may be null: the display then works in memory only and nothing is shown.
DD_Result DDraw_Set_Cooperative_Level(DD_Display display, Win_Window window, uint32_t flags);
// Needs the exclusive level. Emulated: the user's real display mode is never changed; full screen
// scales the mode into the desktop, letterboxed.
DD_Result DDraw_Set_Display_Mode(DD_Display display, int width, int height, int bpp);
DD_Result DDraw_Restore_Display_Mode(DD_Display display);
DD_Result DDraw_Create_Surface(DD_Display display, const DD_Surface_Desc* desc, Surface* out);
DD_Result DDraw_Create_Palette(DD_Display display, uint32_t caps, const DD_Palette_Entry* entries,
                               DD_Palette* out);
DD_Result DDraw_Create_Clipper(DD_Display display, uint32_t flags, DD_Clipper* out);
DD_Result DDraw_Get_Available_Vid_Mem(DD_Display display, uint32_t caps, uint32_t* total,
                                      uint32_t* free_bytes);
// Waits for the start of the next vertical blank (or the next tick of the refresh rate when the
// display cannot tell).
DD_Result DDraw_Wait_For_Vertical_Blank(DD_Display display, uint32_t flags);

// Surfaces.
DD_Result DDraw_Release_Surface(Surface surface);
DD_Result DDraw_Lock(Surface surface, DD_Surface_Desc* desc, uint32_t flags);
DD_Result DDraw_Unlock(Surface surface);
DD_Result DDraw_Blt(Surface dest, const DD_Rect* dest_rect, Surface source,
                    const DD_Rect* source_rect, uint32_t flags, const DD_Blt_Fx* fx);
DD_Result DDraw_Blt_Fast(Surface dest, int x, int y, Surface source, const DD_Rect* source_rect,
                         uint32_t flags);
DD_Result DDraw_Set_Colour_Key(Surface surface, uint32_t flags, const DD_Colour_Key* key);
DD_Result DDraw_Get_Colour_Key(Surface surface, uint32_t flags, DD_Colour_Key* key);
DD_Result DDraw_Get_Surface_Desc(Surface surface, DD_Surface_Desc* desc);
// DD_OK, or DDERR_SURFACELOST.
DD_Result DDraw_Is_Lost(Surface surface);
DD_Result DDraw_Restore(Surface surface);
// DD_OK when no blit on the surface is pending.
DD_Result DDraw_Get_Blt_Status(Surface surface, uint32_t flags);
DD_Result DDraw_Set_Palette(Surface surface, DD_Palette palette);
// Gives a new reference to the attached palette (release it with DDraw_Release_Palette).
DD_Result DDraw_Get_Palette(Surface surface, DD_Palette* out);
DD_Result DDraw_Set_Clipper(Surface surface, DD_Clipper clipper);

DD_Result DDraw_Release_Palette(DD_Palette palette);
DD_Result DDraw_Get_Palette_Entries(DD_Palette palette, int start, int count, DD_Palette_Entry* out);
// Entries changed on the display's palette take effect at the next presentation.
DD_Result DDraw_Set_Palette_Entries(DD_Palette palette, int start, int count,
                                    const DD_Palette_Entry* entries);

DD_Result DDraw_Release_Clipper(DD_Clipper clipper);
DD_Result DDraw_Clipper_Set_Window(DD_Clipper clipper, uint32_t flags, Win_Window window);

// The desktop as the display stand-in sees it (size from the video driver; depth 32 unless a
// test asks for another).
int DDraw_Desktop_Width();
int DDraw_Desktop_Height();
int DDraw_Desktop_Bpp();
// The depth of the display mode in force (the desktop's when no mode was set).
int DDraw_Display_Bpp();
// The refresh rate used for the vertical-blank wait, in Hz.
int DDraw_Refresh_Rate();
// 1 when the window is minimised (nothing of the picture can be seen).
int DDraw_Window_Minimised(Win_Window window);
// Number of vertical-blank waits made so far (for tests and statistics).
long DDraw_Vertical_Blank_Waits();
// Number of frames presented into the window so far.
long DDraw_Presentations();

// Test hooks, all off until a test sets them.
#define DD_OP_CREATE 0
#define DD_OP_QUERY_INTERFACE 1
#define DD_OP_SET_COOPERATIVE_LEVEL 2
#define DD_OP_SET_DISPLAY_MODE 3
#define DD_OP_CREATE_SURFACE 4
#define DD_OP_CREATE_PALETTE 5
#define DD_OP_SET_PALETTE 6
#define DD_OP_CREATE_CLIPPER 7
#define DD_OP_CLIPPER_SET_WINDOW 8
#define DD_OP_SET_CLIPPER 9
#define DD_OP_LOCK 10
#define DD_OP_BLT 11
#define DD_OP_BLT_FAST 12
#define DD_OP_RESTORE 13
#define DD_OP_SET_COLOUR_KEY 14
#define DD_OP_GET_SURFACE_DESC 15
#define DD_OP_GET_BLT_STATUS 16
#define DD_OP_GET_DC 17
#define DD_OP_GET_PALETTE 18
#define DD_OP_GET_VID_MEM 19
#define DD_OP_COUNT 20
// After `skip` further calls of the operation have gone through, the next `count` calls answer
// `code` without doing anything.
void DDraw_Fail_Next(int operation, int skip, int count, DD_Result code);
// How many calls of an operation were made since the last reset.
long DDraw_Call_Count(int operation);
// The display refuses (or again accepts) a depth in DDraw_Set_Display_Mode.
void DDraw_Refuse_Depth(int bpp, int refuse);
// 16-bit modes use 5:5:5 (green mask 0x03E0) instead of 5:6:5.
void DDraw_Report_16_As_555(int on);
// The desktop's depth as the display stand-in reports it (0: back to 32).
void DDraw_Fake_Desktop_Bpp(int bpp);
// The desktop's size as the display stand-in reports it, and so the size of a windowed primary
// surface (0 x 0: back to the real desktop's). A small one keeps a restart cheap for a test that
// restarts the display thousands of times.
void DDraw_Fake_Desktop_Size(int width, int height);
// Marks one surface (or, with a null surface, every surface) lost.
void DDraw_Lose_Surface(Surface surface);
// Clears every hook and counter.
void DDraw_Reset_Faults();

#endif
