// The display stand-in. Display modes are emulated in memory: every surface is an SDL_Surface in
// the format of the mode in force, and the primary surface is shown in the program's window
// through an SDL_Renderer and a streaming texture whenever something is blitted to it.
#include "platform/ddraw.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "platform/ddraw_internal.h"
#include "platform/picture_scale.h"
#include "platform/sdl_internal.h"
#include "platform/ui_layer.h"
#include "platform/window.h"
#include "platform/x_picture.h"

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
    int stale;  // primary only: the picture went to the window alone (Scale_Straight): STALE_...
};

#define STALE_IN_WINDOW 1  // enlarged nearest-pixel in the window's surface
#define STALE_IN_SERVER_ROWS 2  // unscaled in the rows the X server scales (Xp_Picture_Rows)
static void Bring_Back_Primary(DD_Surface_State* primary);

// The emulated video memory: only the primary surface lives there.
static const uint32_t Video_Memory_Bytes = 64u * 1024u * 1024u;
static const int Max_Surface_Side = 16384;
static const uint64_t Max_Surface_Bytes = 1024ull * 1024ull * 1024ull;

// State of the emulated display hardware.
static int Display_Objects = 0;
static Win_Window Cooperative_Window = nullptr;
static uint32_t Cooperative_Flags = 0;
static int Mode_Set = 0;
static int Mode_Width = 0, Mode_Height = 0, Mode_Bpp = 0;
static std::vector<DD_Surface_State*> All_Surfaces;

// Presentation.
static SDL_Renderer* Renderer = nullptr;
static Uint32 Renderer_Window_Id = 0;
static SDL_Texture* Texture = nullptr;
static int Texture_Width = 0, Texture_Height = 0;
static int Renderer_Has_Vsync = 0;
static int Vsync_Requested = 0;
static int Vsync_Short_Frames = 0;
static uint64_t Last_Vsync_Present = 0;
static long Presentations = 0;
static Picture_Scaler Window_Scaler;
// The window's surface that holds the stale primary's picture, as it was when it was written.
static SDL_Surface* Stale_Window = nullptr;
static int Stale_Window_Width = 0, Stale_Window_Height = 0, Stale_Window_Pitch = 0;
static int Stale_Offset_X = 0, Stale_Offset_Y = 0, Stale_Out_Width = 0, Stale_Out_Height = 0;
static std::vector<uint32_t> Converted_Picture;  // a picture of another depth as 0x00RRGGBB
static long Vertical_Blank_Waits = 0;

// Test hooks.
static long Call_Counts[DD_OP_COUNT];
static int Fail_Skip[DD_OP_COUNT];
static int Fail_Count[DD_OP_COUNT];
static DD_Result Fail_Code[DD_OP_COUNT];
static int Refused_Depth[33];
static int Report_555 = 0;
static int Fake_Desktop_Bpp = 0;
static int Fake_Desktop_Width = 0, Fake_Desktop_Height = 0;

// The colours shown for an 8-bit surface while no palette is attached.
static DD_Palette_Entry Grey_Ramp[256];
static const DD_Palette_Entry* Grey() {
    static int built = 0;
    if (!built) {
        for (int i = 0; i < 256; i++) Grey_Ramp[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
        built = 1;
    }
    return Grey_Ramp;
}

// Counts the call and answers the hooked failure when one is due (DD_OK otherwise).
static DD_Result Hooked(int operation) {
    Call_Counts[operation]++;
    if (Fail_Count[operation] <= 0) return DD_OK;
    if (Fail_Skip[operation] > 0) {
        Fail_Skip[operation]--;
        return DD_OK;
    }
    Fail_Count[operation]--;
    return Fail_Code[operation];
}

DD_Result DDraw_Hook(int operation) {
    return operation >= 0 && operation < DD_OP_COUNT ? Hooked(operation) : DD_OK;
}

void DDraw_Fail_Next(int operation, int skip, int count, DD_Result code) {
    if (operation < 0 || operation >= DD_OP_COUNT) return;
    Fail_Skip[operation] = skip > 0 ? skip : 0;
    Fail_Count[operation] = count > 0 ? count : 0;
    Fail_Code[operation] = code;
}

long DDraw_Call_Count(int operation) {
    return operation >= 0 && operation < DD_OP_COUNT ? Call_Counts[operation] : 0;
}

void DDraw_Refuse_Depth(int bpp, int refuse) {
    if (bpp >= 0 && bpp <= 32) Refused_Depth[bpp] = refuse ? 1 : 0;
}

void DDraw_Report_16_As_555(int on) { Report_555 = on ? 1 : 0; }
void DDraw_Fake_Desktop_Bpp(int bpp) { Fake_Desktop_Bpp = bpp; }
void DDraw_Fake_Desktop_Size(int width, int height) {
    int both = width > 0 && height > 0;
    Fake_Desktop_Width = both ? width : 0;
    Fake_Desktop_Height = both ? height : 0;
}

void DDraw_Lose_Surface(Surface surface) {
    if (surface) {
        surface->lost = 1;
        return;
    }
    for (DD_Surface_State* s : All_Surfaces) s->lost = 1;
}

void DDraw_Reset_Faults() {
    for (int i = 0; i < DD_OP_COUNT; i++) {
        Call_Counts[i] = 0;
        Fail_Skip[i] = 0;
        Fail_Count[i] = 0;
        Fail_Code[i] = DD_OK;
    }
    for (int& r : Refused_Depth) r = 0;
    Report_555 = 0;
    Fake_Desktop_Bpp = 0;
    Fake_Desktop_Width = Fake_Desktop_Height = 0;
    Vertical_Blank_Waits = 0;
    Presentations = 0;
}

const char* DDraw_Result_Name(DD_Result result) {
    switch (result) {
    case DD_OK: return "DD_OK";
    case DDERR_GENERIC: return "DDERR_GENERIC";
    case DDERR_OUTOFMEMORY: return "DDERR_OUTOFMEMORY";
    case DDERR_INVALIDPARAMS: return "DDERR_INVALIDPARAMS";
    case DDERR_INVALIDDIRECTDRAWGUID: return "DDERR_INVALIDDIRECTDRAWGUID";
    case DDERR_DIRECTDRAWALREADYCREATED: return "DDERR_DIRECTDRAWALREADYCREATED";
    case DDERR_NODIRECTDRAWHW: return "DDERR_NODIRECTDRAWHW";
    case DDERR_INVALIDCAPS: return "DDERR_INVALIDCAPS";
    case DDERR_NOCOOPERATIVELEVELSET: return "DDERR_NOCOOPERATIVELEVELSET";
    case DDERR_OUTOFVIDEOMEMORY: return "DDERR_OUTOFVIDEOMEMORY";
    case DDERR_SURFACELOST: return "DDERR_SURFACELOST";
    case DDERR_SURFACEBUSY: return "DDERR_SURFACEBUSY";
    case DDERR_WASSTILLDRAWING: return "DDERR_WASSTILLDRAWING";
    case DDERR_LOCKEDSURFACES: return "DDERR_LOCKEDSURFACES";
    case DDERR_INVALIDOBJECT: return "DDERR_INVALIDOBJECT";
    case DDERR_UNSUPPORTED: return "DDERR_UNSUPPORTED";
    case DDERR_INVALIDRECT: return "DDERR_INVALIDRECT";
    case DDERR_INVALIDCLIPLIST: return "DDERR_INVALIDCLIPLIST";
    case DDERR_NOCLIPLIST: return "DDERR_NOCLIPLIST";
    case DDERR_NOBLTHW: return "DDERR_NOBLTHW";
    case DDERR_INVALIDMODE: return "DDERR_INVALIDMODE";
    case DDERR_NOEXCLUSIVEMODE: return "DDERR_NOEXCLUSIVEMODE";
    case DDERR_NOPALETTEATTACHED: return "DDERR_NOPALETTEATTACHED";
    case DDERR_NOTLOCKED: return "DDERR_NOTLOCKED";
    case DDERR_CANTCREATEDC: return "DDERR_CANTCREATEDC";
    case DDERR_NOTFOUND: return "DDERR_NOTFOUND";
    case E_FAIL: return "E_FAIL";
    default: return "UNKNOWN";
    }
}

// ---------------------------------------------------------------------------------------------
// The desktop and the display mode.

int DDraw_Desktop_Width() {
    if (Fake_Desktop_Width) return Fake_Desktop_Width;
    SDL_DisplayMode mode;
    if (Platform_Init_Video() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0) return mode.w;
    return 1024;
}

int DDraw_Desktop_Height() {
    if (Fake_Desktop_Height) return Fake_Desktop_Height;
    SDL_DisplayMode mode;
    if (Platform_Init_Video() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) return mode.h;
    return 768;
}

// X desktops store 24-bit colour in 32-bit pixels; that is what the program sees as the depth.
int DDraw_Desktop_Bpp() { return Fake_Desktop_Bpp ? Fake_Desktop_Bpp : 32; }

int DDraw_Display_Bpp() { return Mode_Set ? Mode_Bpp : DDraw_Desktop_Bpp(); }

int DDraw_Refresh_Rate() {
    SDL_DisplayMode mode;
    if (Platform_Init_Video() && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

int DDraw_Window_Minimised(Win_Window window) {
    SDL_Window* sdl = Win_Sdl_Window(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
}

long DDraw_Vertical_Blank_Waits() { return Vertical_Blank_Waits; }
long DDraw_Presentations() { return Presentations; }

static int Mode_Size_Offered(int width, int height) {
    static const int sizes[5][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    for (const auto& s : sizes)
        if (s[0] == width && s[1] == height) return 1;
    return width == DDraw_Desktop_Width() && height == DDraw_Desktop_Height();
}

static int Is_Display_Depth(int bpp) { return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

static int Full_Screen() { return Mode_Set && (Cooperative_Flags & DDSCL_EXCLUSIVE); }

DD_Result DDraw_Create(DD_Display* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    DD_Result hooked = Hooked(DD_OP_CREATE);
    if (hooked != DD_OK) return hooked;
    DD_Display_State* display = new (std::nothrow) DD_Display_State();
    if (!display) return DDERR_OUTOFMEMORY;
    display->references = 1;
    Display_Objects++;
    *out = display;
    return DD_OK;
}

DD_Result DDraw_Query_Interface(DD_Display display, DD_Display* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_QUERY_INTERFACE);
    if (hooked != DD_OK) return hooked;
    display->references++;
    *out = display;
    return DD_OK;
}

static void Lose_All_Surfaces() {
    for (DD_Surface_State* s : All_Surfaces) s->lost = 1;
}

DD_Result DDraw_Release(DD_Display display) {
    if (!display) return DDERR_INVALIDOBJECT;
    if (--display->references > 0) return DD_OK;
    delete display;
    if (--Display_Objects <= 0) {
        Display_Objects = 0;
        if (Mode_Set) Lose_All_Surfaces();
        Mode_Set = 0;
        Cooperative_Window = nullptr;
        Cooperative_Flags = 0;
    }
    return DD_OK;
}

DD_Result DDraw_Set_Cooperative_Level(DD_Display display, Win_Window window, uint32_t flags) {
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_SET_COOPERATIVE_LEVEL);
    if (hooked != DD_OK) return hooked;
    int exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    int normal = (flags & DDSCL_NORMAL) != 0;
    if (exclusive == normal) return DDERR_INVALIDPARAMS;
    if (exclusive && !(flags & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
    Cooperative_Window = window;
    Cooperative_Flags = flags;
    return DD_OK;
}

DD_Result DDraw_Set_Display_Mode(DD_Display display, int width, int height, int bpp) {
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_SET_DISPLAY_MODE);
    if (hooked != DD_OK) return hooked;
    if (!(Cooperative_Flags & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (!Is_Display_Depth(bpp) || Refused_Depth[bpp] || !Mode_Size_Offered(width, height))
        return DDERR_INVALIDMODE;
    if (Mode_Set && (width != Mode_Width || height != Mode_Height || bpp != Mode_Bpp)) Lose_All_Surfaces();
    Mode_Set = 1;
    Mode_Width = width;
    Mode_Height = height;
    Mode_Bpp = bpp;
    return DD_OK;
}

DD_Result DDraw_Restore_Display_Mode(DD_Display display) {
    if (!display) return DDERR_INVALIDOBJECT;
    if (Mode_Set) Lose_All_Surfaces();
    Mode_Set = 0;
    return DD_OK;
}

DD_Result DDraw_Get_Available_Vid_Mem(DD_Display display, uint32_t caps, uint32_t* total,
                                      uint32_t* free_bytes) {
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_GET_VID_MEM);
    if (hooked != DD_OK) return hooked;
    if (!(caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    uint64_t used = 0;
    for (DD_Surface_State* s : All_Surfaces)
        if (s->primary) used += (uint64_t)s->pixels->pitch * (uint64_t)s->height;
    if (total) *total = Video_Memory_Bytes;
    if (free_bytes) *free_bytes = used >= Video_Memory_Bytes ? 0 : Video_Memory_Bytes - (uint32_t)used;
    return DD_OK;
}

// ---------------------------------------------------------------------------------------------
// Surfaces.

static Uint32 Sdl_Format(int storage_bpp) {
    switch (storage_bpp) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 15: return SDL_PIXELFORMAT_RGB555;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_BGR24;
    default: return SDL_PIXELFORMAT_RGB888;
    }
}

static void Masks_For(int storage_bpp, DD_Pixel_Format* format) {
    switch (storage_bpp) {
    case 8: format->red_mask = format->green_mask = format->blue_mask = 0; break;
    case 15: format->red_mask = 0x7C00; format->green_mask = 0x03E0; format->blue_mask = 0x001F; break;
    case 16: format->red_mask = 0xF800; format->green_mask = 0x07E0; format->blue_mask = 0x001F; break;
    default: format->red_mask = 0xFF0000; format->green_mask = 0x00FF00; format->blue_mask = 0x0000FF; break;
    }
}

static uint32_t Colour_Mask(const DD_Surface_State* s) {
    switch (s->storage_bpp) {
    case 8: return 0xFF;
    case 15: return 0x7FFF;
    case 16: return 0xFFFF;
    default: return 0xFFFFFF;
    }
}

static int Find_Surface(DD_Surface_State* surface) {
    return std::find(All_Surfaces.begin(), All_Surfaces.end(), surface) != All_Surfaces.end();
}

DD_Result DDraw_Create_Surface(DD_Display display, const DD_Surface_Desc* desc, Surface* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_CREATE_SURFACE);
    if (hooked != DD_OK) return hooked;
    if (!desc || desc->size != sizeof(DD_Surface_Desc) || !(desc->flags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    if (!Cooperative_Flags) return DDERR_NOCOOPERATIVELEVELSET;
    int primary = (desc->caps & DDSCAPS_PRIMARYSURFACE) != 0;
    int width, height;
    if (primary) {
        if (desc->flags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        if (desc->caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN)) return DDERR_INVALIDCAPS;
        for (DD_Surface_State* s : All_Surfaces)
            if (s->primary) return DDERR_GENERIC;  // one primary surface at a time
        width = Full_Screen() ? Mode_Width : DDraw_Desktop_Width();
        height = Full_Screen() ? Mode_Height : DDraw_Desktop_Height();
        // A picture scaled into the window may be larger than the desktop; it starts at the
        // primary's origin (Win_Set_Picture_Size).
        int picture_width = 0, picture_height = 0;
        if (!Full_Screen() && Win_Get_Picture_Size(Cooperative_Window, &picture_width, &picture_height)) {
            width = std::max(width, picture_width);
            height = std::max(height, picture_height);
        }
    } else {
        if ((desc->flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        if ((desc->caps & DDSCAPS_VIDEOMEMORY) && (desc->caps & DDSCAPS_SYSTEMMEMORY)) return DDERR_INVALIDCAPS;
        if (desc->width == 0 || desc->height == 0 || desc->width > (uint32_t)0x7FFFFFFF ||
            desc->height > (uint32_t)0x7FFFFFFF)
            return DDERR_INVALIDPARAMS;
        if (desc->width > (uint32_t)Max_Surface_Side || desc->height > (uint32_t)Max_Surface_Side)
            return DDERR_OUTOFMEMORY;
        width = (int)desc->width;
        height = (int)desc->height;
    }
    int bpp = DDraw_Display_Bpp();
    int storage = (bpp == 16 && Report_555) ? 15 : bpp;
    int bytes = DD_Bytes_For_Bpp(bpp);
    if ((uint64_t)width * (uint64_t)height * (uint64_t)bytes > Max_Surface_Bytes) return DDERR_OUTOFMEMORY;
    if (primary && (uint64_t)width * height * bytes > Video_Memory_Bytes) return DDERR_OUTOFVIDEOMEMORY;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(Sdl_Format(storage)),
                                                         Sdl_Format(storage));
    if (!pixels) return DDERR_OUTOFMEMORY;
    DD_Surface_State* s = new (std::nothrow) DD_Surface_State();
    if (!s) {
        SDL_FreeSurface(pixels);
        return DDERR_OUTOFMEMORY;
    }
    SDL_memset(pixels->pixels, 0, (size_t)pixels->pitch * height);
    s->pixels = pixels;
    s->width = width;
    s->height = height;
    s->bpp = bpp;
    s->storage_bpp = storage;
    s->bytes = bytes;
    s->caps = primary ? (DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY) : (desc->caps | DDSCAPS_SYSTEMMEMORY);
    s->primary = primary;
    All_Surfaces.push_back(s);
    *out = s;
    return DD_OK;
}

DD_Result DDraw_Release_Surface(Surface surface) {
    if (!surface || !Find_Surface(surface)) return DDERR_INVALIDOBJECT;
    All_Surfaces.erase(std::find(All_Surfaces.begin(), All_Surfaces.end(), surface));
    if (surface->palette) DDraw_Release_Palette(surface->palette);
    if (surface->clipper) DDraw_Release_Clipper(surface->clipper);
    SDL_FreeSurface(surface->pixels);
    delete surface;
    return DD_OK;
}

static void Fill_Desc(const DD_Surface_State* s, DD_Surface_Desc* desc) {
    desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->width = (uint32_t)s->width;
    desc->height = (uint32_t)s->height;
    desc->pitch = s->pixels->pitch;
    desc->caps = s->caps;
    desc->format.bits_per_pixel = (uint32_t)s->bpp;
    Masks_For(s->storage_bpp, &desc->format);
}

DD_Result DDraw_Lock(Surface surface, DD_Surface_Desc* desc, uint32_t) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_LOCK);
    if (hooked != DD_OK) return hooked;
    if (!desc || desc->size != sizeof(DD_Surface_Desc)) return DDERR_INVALIDPARAMS;
    if (surface->lost) return DDERR_SURFACELOST;
    if (surface->locked || surface->held) return DDERR_SURFACEBUSY;
    Bring_Back_Primary(surface);
    Fill_Desc(surface, desc);
    desc->flags |= DDSD_LPSURFACE;
    desc->pixels = surface->pixels->pixels;
    surface->locked = 1;
    return DD_OK;
}

DD_Result DDraw_Unlock(Surface surface) {
    if (!surface) return DDERR_INVALIDOBJECT;
    if (!surface->locked) return DDERR_NOTLOCKED;
    surface->locked = 0;
    return DD_OK;
}

DD_Result DDraw_Get_Surface_Desc(Surface surface, DD_Surface_Desc* desc) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_GET_SURFACE_DESC);
    if (hooked != DD_OK) return hooked;
    if (!desc || desc->size != sizeof(DD_Surface_Desc)) return DDERR_INVALIDPARAMS;
    Fill_Desc(surface, desc);
    desc->pixels = nullptr;
    return DD_OK;
}

DD_Result DDraw_Set_Colour_Key(Surface surface, uint32_t flags, const DD_Colour_Key* key) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_SET_COLOUR_KEY);
    if (hooked != DD_OK) return hooked;
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
    if (surface->lost) return DDERR_SURFACELOST;
    if (!key) {
        surface->has_key = 0;
        return DD_OK;
    }
    if (key->low != key->high) return DDERR_UNSUPPORTED;  // colour ranges are not offered
    surface->has_key = 1;
    surface->key = key->low;
    return DD_OK;
}

DD_Result DDraw_Get_Colour_Key(Surface surface, uint32_t flags, DD_Colour_Key* key) {
    if (!surface) return DDERR_INVALIDOBJECT;
    if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
    if (!surface->has_key) return DDERR_NOTFOUND;
    key->low = key->high = surface->key;
    return DD_OK;
}

DD_Result DDraw_Is_Lost(Surface surface) {
    if (!surface) return DDERR_INVALIDOBJECT;
    return surface->lost ? DDERR_SURFACELOST : DD_OK;
}

DD_Result DDraw_Restore(Surface surface) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_RESTORE);
    if (hooked != DD_OK) return hooked;
    if (!surface->lost) return DD_OK;
    // A surface whose depth no longer matches the display cannot come back.
    if (surface->bpp != DDraw_Display_Bpp()) return DDERR_INVALIDMODE;
    // The memory comes back, the picture does not.
    SDL_memset(surface->pixels->pixels, 0, (size_t)surface->pixels->pitch * surface->height);
    surface->lost = 0;
    surface->stale = 0;
    return DD_OK;
}

DD_Result DDraw_Get_Blt_Status(Surface surface, uint32_t) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_GET_BLT_STATUS);
    if (hooked != DD_OK) return hooked;
    return surface->lost ? DDERR_SURFACELOST : DD_OK;
}

// ---------------------------------------------------------------------------------------------
// Palettes and clippers.

DD_Result DDraw_Create_Palette(DD_Display display, uint32_t caps, const DD_Palette_Entry* entries,
                               DD_Palette* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_CREATE_PALETTE);
    if (hooked != DD_OK) return hooked;
    if (!(caps & DDPCAPS_8BIT) || !entries) return DDERR_INVALIDPARAMS;
    DD_Palette_State* palette = new (std::nothrow) DD_Palette_State();
    if (!palette) return DDERR_OUTOFMEMORY;
    palette->references = 1;
    std::memcpy(palette->entries, entries, sizeof palette->entries);
    *out = palette;
    return DD_OK;
}

DD_Result DDraw_Release_Palette(DD_Palette palette) {
    if (!palette) return DDERR_INVALIDOBJECT;
    if (--palette->references <= 0) delete palette;
    return DD_OK;
}

DD_Result DDraw_Get_Palette_Entries(DD_Palette palette, int start, int count, DD_Palette_Entry* out) {
    if (!palette) return DDERR_INVALIDOBJECT;
    if (!out || start < 0 || count < 0 || start + count > 256) return DDERR_INVALIDPARAMS;
    std::memcpy(out, palette->entries + start, sizeof(DD_Palette_Entry) * (size_t)count);
    return DD_OK;
}

DD_Result DDraw_Set_Palette_Entries(DD_Palette palette, int start, int count,
                                    const DD_Palette_Entry* entries) {
    if (!palette) return DDERR_INVALIDOBJECT;
    if (!entries || start < 0 || count < 0 || start + count > 256) return DDERR_INVALIDPARAMS;
    std::memcpy(palette->entries + start, entries, sizeof(DD_Palette_Entry) * (size_t)count);
    return DD_OK;
}

DD_Result DDraw_Set_Palette(Surface surface, DD_Palette palette) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_SET_PALETTE);
    if (hooked != DD_OK) return hooked;
    if (palette && surface->bpp != 8) return DDERR_UNSUPPORTED;
    if (palette) palette->references++;
    if (surface->palette) DDraw_Release_Palette(surface->palette);
    surface->palette = palette;
    return DD_OK;
}

DD_Result DDraw_Get_Palette(Surface surface, DD_Palette* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_GET_PALETTE);
    if (hooked != DD_OK) return hooked;
    if (!surface->palette) return DDERR_NOPALETTEATTACHED;
    surface->palette->references++;
    *out = surface->palette;
    return DD_OK;
}

DD_Result DDraw_Create_Clipper(DD_Display display, uint32_t flags, DD_Clipper* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_CREATE_CLIPPER);
    if (hooked != DD_OK) return hooked;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    DD_Clipper_State* clipper = new (std::nothrow) DD_Clipper_State();
    if (!clipper) return DDERR_OUTOFMEMORY;
    clipper->references = 1;
    *out = clipper;
    return DD_OK;
}

DD_Result DDraw_Release_Clipper(DD_Clipper clipper) {
    if (!clipper) return DDERR_INVALIDOBJECT;
    if (--clipper->references <= 0) delete clipper;
    return DD_OK;
}

DD_Result DDraw_Clipper_Set_Window(DD_Clipper clipper, uint32_t flags, Win_Window window) {
    if (!clipper) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_CLIPPER_SET_WINDOW);
    if (hooked != DD_OK) return hooked;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    clipper->window = window;
    return DD_OK;
}

DD_Result DDraw_Set_Clipper(Surface surface, DD_Clipper clipper) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_SET_CLIPPER);
    if (hooked != DD_OK) return hooked;
    if (clipper) clipper->references++;
    if (surface->clipper) DDraw_Release_Clipper(surface->clipper);
    surface->clipper = clipper;
    return DD_OK;
}

// ---------------------------------------------------------------------------------------------
// Blits.

static int Rect_Inside(const DD_Rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
           r.top < r.bottom;
}

// The part of a surface a clipper lets through: the client area of its window, in screen
// coordinates, within the surface. A clipper without a window lets the whole surface through.
static DD_Rect Clip_Region(const DD_Surface_State* s) {
    DD_Rect all = {0, 0, s->width, s->height};
    if (!s->clipper || !s->clipper->window) return all;
    Win_Rect client;
    if (!Win_Get_Client_Rect(s->clipper->window, &client)) return {0, 0, 0, 0};
    int x = 0, y = 0;
    Win_Client_To_Screen(s->clipper->window, &x, &y);
    DD_Rect r = {client.left + x, client.top + y, client.right + x, client.bottom + y};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s->width);
    r.bottom = std::min(r.bottom, s->height);
    return r;
}

// Where the primary surface is shown: the rectangle of it (left, top, width, height) and where
// that starts in the window's output.
struct Presentation {
    SDL_Renderer* renderer;
    SDL_Window* window;
    int full, left, top, width, height, offset_x, offset_y;
    int out_width, out_height;  // the size it is shown at in the window (scaled when not width x height)
};

static int Scaled(const Presentation& p) { return !p.full && (p.out_width != p.width || p.out_height != p.height); }

// Rows of 0x00RRGGBB pixels that also receive what a blit writes to the primary surface: the
// window's own surface, at `origin` for the primary's pixel (plan.left, plan.top), for the
// presentation `plan`.
struct Window_Rows {
    uint8_t* origin;
    int pitch;
    Presentation plan;
    SDL_Surface* surface;
};

// Shows the primary surface in its window. written: a blit has already put the whole picture
// into the window's surface through these rows (Window_Rows_For).
static void Present_Primary(DD_Surface_State* primary, const Window_Rows* written = nullptr);
static int Scale_Straight(DD_Surface_State* primary, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s);
static int Window_Rows_For(const DD_Surface_State* primary, const DD_Rect& written, Window_Rows* rows);

// One row of a blit: destination columns x0..x1-1 of a rectangle that starts at dest_left, read
// from a source row whose rectangle starts at source_left and is source_width wide.
struct Row_Copy {
    uint8_t* dest_row;
    const uint8_t* source_row;
    int x0, x1, dest_left, source_left, source_width;
    const int* columns;  // source column per destination column when scaling, else null
    int mirror, keyed;
    uint32_t mask, key;
};

template <typename T>
static void Copy_Row(const Row_Copy& r) {
    T* out = (T*)r.dest_row;
    const T* in = (const T*)r.source_row;
    const T mask = (T)r.mask, key = (T)r.key;
    if (r.columns) {
        for (int x = r.x0; x < r.x1; x++) {
            T v = in[r.columns[x - r.dest_left]];
            out[x] = (!r.keyed || (T)(v & mask) != key) ? v : out[x];
        }
        return;
    }
    // Unscaled: destination column x reads source column (x - dest_left), or its mirror.
    if (!r.mirror) {
        const T* from = in + r.source_left - r.dest_left;
        if (!r.keyed) {
            std::memcpy(out + r.x0, from + r.x0, sizeof(T) * (size_t)(r.x1 - r.x0));
            return;
        }
        // Written as a select rather than a branch, so that the loop vectorises.
        for (int x = r.x0; x < r.x1; x++) {
            T v = from[x];
            out[x] = (T)(v & mask) != key ? v : out[x];
        }
        return;
    }
    const T* last = in + r.source_left + r.source_width - 1 + r.dest_left;  // last[-x] is the mirror
    for (int x = r.x0; x < r.x1; x++) {
        T v = last[-x];
        out[x] = (!r.keyed || (T)(v & mask) != key) ? v : out[x];
    }
}

static void Copy_Row_24(const Row_Copy& r) {
    for (int x = r.x0; x < r.x1; x++) {
        int i = x - r.dest_left;
        int column = r.columns ? r.columns[i] : r.source_left + (r.mirror ? r.source_width - 1 - i : i);
        const uint8_t* p = r.source_row + (size_t)column * 3;
        uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
        if (r.keyed && (v & r.mask) == r.key) continue;
        std::memcpy(r.dest_row + (size_t)x * 3, p, 3);
    }
}

// One row of 32-bit pixels into two places (the primary surface and the window's surface),
// stored past the caches: neither is read again by this process before the next frame writes
// it, so fetching their lines first (what plain stores do) would double the memory traffic.
static void Copy_To_Both(uint32_t* first, uint32_t* second, const uint32_t* from, int count) {
    int x = 0;
#if defined(__SSE2__)
    for (; x < count && ((uintptr_t)(first + x) & 15); x++) first[x] = second[x] = from[x];
    const int second_aligned = ((uintptr_t)(second + x) & 15) == 0;
    for (; x + 4 <= count; x += 4) {
        __m128i v = _mm_loadu_si128((const __m128i*)(from + x));
        _mm_stream_si128((__m128i*)(first + x), v);
        if (second_aligned) _mm_stream_si128((__m128i*)(second + x), v);
        else _mm_storeu_si128((__m128i*)(second + x), v);
    }
#endif
    for (; x < count; x++) first[x] = second[x] = from[x];
}

// Streamed stores are seen by others (the X server) in order once this has run.
static void Stores_Done() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Copies (scaling, mirroring, keying) the source rectangle onto the destination rectangle,
// writing only the destination pixels inside `visible`; each row written also goes to `tee`
// when there is one.
static void Copy_Pixels(DD_Surface_State* dest, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s,
                        const DD_Rect& visible, int mirror_lr, int mirror_ud, int keyed,
                        const Window_Rows* tee = nullptr) {
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int sw = s.right - s.left, sh = s.bottom - s.top;
    int bytes = dest->bytes;
    SDL_Surface* src_pixels = source->pixels;
    int src_left = s.left, src_top = s.top;
    // A copy within one surface whose rectangles meet reads from a copy of the source.
    std::vector<uint8_t> copy;
    SDL_Surface temporary;
    if (source == dest && s.left < d.right && d.left < s.right && s.top < d.bottom && d.top < s.bottom) {
        copy.resize((size_t)sw * sh * bytes);
        for (int y = 0; y < sh; y++)
            std::memcpy(&copy[(size_t)y * sw * bytes],
                        (uint8_t*)source->pixels->pixels + (size_t)(s.top + y) * source->pixels->pitch +
                            (size_t)s.left * bytes,
                        (size_t)sw * bytes);
        temporary = *source->pixels;
        temporary.pixels = copy.data();
        temporary.pitch = sw * bytes;
        src_pixels = &temporary;
        src_left = 0;
        src_top = 0;
    }
    uint32_t mask = Colour_Mask(source);
    uint32_t key = source->key & mask;
    int stretched = dw != sw;
    // Source column of each destination column, for scaled copies.
    std::vector<int> columns;
    if (stretched) {
        columns.resize((size_t)dw);
        for (int i = 0; i < dw; i++) {
            int column = (int)((int64_t)i * sw / dw);
            columns[(size_t)i] = src_left + (mirror_lr ? sw - 1 - column : column);
        }
    }
    for (int y = std::max(d.top, visible.top); y < std::min(d.bottom, visible.bottom); y++) {
        int row = (int)((int64_t)(y - d.top) * sh / dh);
        if (mirror_ud) row = sh - 1 - row;
        int x0 = std::max(d.left, visible.left), x1 = std::min(d.right, visible.right);
        if (x0 >= x1) continue;
        const uint8_t* src_row = (const uint8_t*)src_pixels->pixels + (size_t)(src_top + row) * src_pixels->pitch;
        uint8_t* dest_row = (uint8_t*)dest->pixels->pixels + (size_t)y * dest->pixels->pitch;
        Row_Copy copy_row = {dest_row, src_row, x0, x1, d.left, src_left, sw, stretched ? columns.data() : nullptr,
                             mirror_lr, keyed, mask, key};
        uint8_t* tee_row =
            tee ? tee->origin + (size_t)(y - tee->plan.top) * tee->pitch + (size_t)(x0 - tee->plan.left) * 4 : nullptr;
        if (tee_row && bytes == 4 && !stretched && !mirror_lr && !keyed) {
            Copy_To_Both((uint32_t*)dest_row + x0, (uint32_t*)tee_row,
                         (const uint32_t*)src_row + (src_left - d.left) + x0, x1 - x0);
            continue;
        }
        switch (bytes) {
        case 1: Copy_Row<uint8_t>(copy_row); break;
        case 2: Copy_Row<uint16_t>(copy_row); break;
        case 4: Copy_Row<uint32_t>(copy_row); break;
        default: Copy_Row_24(copy_row); break;
        }
        // Straight from the row just written, while it is still in the first-level cache.
        if (tee_row) std::memcpy(tee_row, dest_row + (size_t)x0 * 4, (size_t)(x1 - x0) * 4);
    }
    if (tee) Stores_Done();
}

template <typename Pixel>
static void Fill_Rows(DD_Surface_State* dest, const DD_Rect& r, uint32_t colour) {
    for (int y = r.top; y < r.bottom; y++) {
        Pixel* row = (Pixel*)((uint8_t*)dest->pixels->pixels + (size_t)y * dest->pixels->pitch) + r.left;
        std::fill(row, row + (r.right - r.left), (Pixel)colour);
    }
}

static void Fill_Pixels(DD_Surface_State* dest, const DD_Rect& r, uint32_t colour) {
    // A colour of equal bytes (black above all, the clear of every frame of some slides) is a
    // memset of each row at any depth.
    const int bytes = dest->bytes;
    const uint8_t low = (uint8_t)colour;
    int uniform = 1;
    for (int i = 1; i < bytes; i++) uniform &= (uint8_t)(colour >> (8 * i)) == low;
    if (uniform) {
        const size_t row_bytes = (size_t)(r.right - r.left) * bytes;
        uint8_t* first = (uint8_t*)dest->pixels->pixels + (size_t)r.top * dest->pixels->pitch + (size_t)r.left * bytes;
        for (int y = r.top; y < r.bottom; y++) std::memset(first + (size_t)(y - r.top) * dest->pixels->pitch, low, row_bytes);
        return;
    }
    switch (dest->bytes) {
    case 1: Fill_Rows<uint8_t>(dest, r, colour); return;
    case 2: Fill_Rows<uint16_t>(dest, r, colour); return;
    case 4: Fill_Rows<uint32_t>(dest, r, colour); return;
    default: {
        // Three bytes a pixel: the first row pixel by pixel, every other row a copy of it.
        const size_t row_bytes = (size_t)(r.right - r.left) * 3;
        const int pitch = dest->pixels->pitch;
        uint8_t* first = (uint8_t*)dest->pixels->pixels + (size_t)r.top * pitch + (size_t)r.left * 3;
        for (int x = r.left; x < r.right; x++) DD_Write_Raw(dest->pixels, 3, x, r.top, colour);
        for (int y = r.top + 1; y < r.bottom; y++) std::memcpy(first + (size_t)(y - r.top) * pitch, first, row_bytes);
    }
    }
}

DD_Result DDraw_Blt(Surface dest, const DD_Rect* dest_rect, Surface source, const DD_Rect* source_rect,
                    uint32_t flags, const DD_Blt_Fx* fx) {
    if (!dest) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_BLT);
    if (hooked != DD_OK) return hooked;
    if ((flags & (DDBLT_DDFX | DDBLT_COLORFILL)) && (!fx || fx->size != sizeof(DD_Blt_Fx)))
        return DDERR_INVALIDPARAMS;
    if (dest->lost || (source && source->lost)) return DDERR_SURFACELOST;
    if (dest->locked || dest->held || (source && (source->locked || source->held))) return DDERR_LOCKEDSURFACES;
    DD_Rect d = dest_rect ? *dest_rect : DD_Rect{0, 0, dest->width, dest->height};
    if (d.left >= d.right || d.top >= d.bottom) return DDERR_INVALIDRECT;
    // A clipper lets a rectangle reach past its region; without one it must lie on the surface.
    DD_Rect visible = Clip_Region(dest);
    if (!dest->clipper && !Rect_Inside(d, dest->width, dest->height)) return DDERR_INVALIDRECT;
    if (flags & DDBLT_COLORFILL) {
        Bring_Back_Primary(dest);
        DD_Rect r = {std::max(d.left, visible.left), std::max(d.top, visible.top), std::min(d.right, visible.right),
                     std::min(d.bottom, visible.bottom)};
        if (r.left < r.right && r.top < r.bottom) Fill_Pixels(dest, r, fx->fill_colour);
        if (dest->primary) Present_Primary(dest);
        return DD_OK;
    }
    if (!source) return DDERR_INVALIDPARAMS;
    if (source->bpp != dest->bpp || source->storage_bpp != dest->storage_bpp) return DDERR_INVALIDPARAMS;
    DD_Rect s = source_rect ? *source_rect : DD_Rect{0, 0, source->width, source->height};
    if (!Rect_Inside(s, source->width, source->height)) return DDERR_INVALIDRECT;
    int keyed = (flags & DDBLT_KEYSRC) && source->has_key;
    uint32_t effects = (flags & DDBLT_DDFX) ? fx->fx : 0;
    DD_Rect written = {std::max(d.left, visible.left), std::max(d.top, visible.top), std::min(d.right, visible.right),
                       std::min(d.bottom, visible.bottom)};
    if (dest->primary && !keyed && !effects && source != dest && Scale_Straight(dest, written, source, s)) return DD_OK;
    Bring_Back_Primary(dest);
    Bring_Back_Primary(source);
    Window_Rows tee;
    int teed = dest->primary && Window_Rows_For(dest, written, &tee);
    Copy_Pixels(dest, d, source, s, visible, (effects & DDBLTFX_MIRRORLEFTRIGHT) != 0,
                (effects & DDBLTFX_MIRRORUPDOWN) != 0, keyed, teed ? &tee : nullptr);
    if (dest->primary) Present_Primary(dest, teed ? &tee : nullptr);
    return DD_OK;
}

DD_Result DDraw_Blt_Fast(Surface dest, int x, int y, Surface source, const DD_Rect* source_rect, uint32_t flags) {
    if (!dest || !source) return DDERR_INVALIDOBJECT;
    DD_Result hooked = Hooked(DD_OP_BLT_FAST);
    if (hooked != DD_OK) return hooked;
    if (dest->clipper) return DDERR_UNSUPPORTED;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    if (dest->locked || dest->held || source->locked || source->held) return DDERR_LOCKEDSURFACES;
    if (source->bpp != dest->bpp || source->storage_bpp != dest->storage_bpp) return DDERR_INVALIDPARAMS;
    DD_Rect s = source_rect ? *source_rect : DD_Rect{0, 0, source->width, source->height};
    if (!Rect_Inside(s, source->width, source->height)) return DDERR_INVALIDRECT;
    DD_Rect d = {x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    if (!Rect_Inside(d, dest->width, dest->height)) return DDERR_INVALIDRECT;
    DD_Rect all = {0, 0, dest->width, dest->height};
    int keyed = (flags & DDBLTFAST_SRCCOLORKEY) && source->has_key;
    if (dest->primary && !keyed && source != dest && Scale_Straight(dest, d, source, s)) return DD_OK;
    Bring_Back_Primary(dest);
    Bring_Back_Primary(source);
    Window_Rows tee;
    int teed = dest->primary && Window_Rows_For(dest, d, &tee);
    Copy_Pixels(dest, d, source, s, all, 0, 0, keyed, teed ? &tee : nullptr);
    if (dest->primary) Present_Primary(dest, teed ? &tee : nullptr);
    return DD_OK;
}

// ---------------------------------------------------------------------------------------------
// The vertical blank and presentation.

static uint64_t Microseconds_Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

DD_Result DDraw_Wait_For_Vertical_Blank(DD_Display display, uint32_t) {
    if (!display) return DDERR_INVALIDOBJECT;
    Vertical_Blank_Waits++;
    if (Renderer && Renderer_Has_Vsync) {
        // The next presentation waits for the blank itself.
        Vsync_Requested = 1;
        return DD_OK;
    }
    // No vertical blank to wait for: sleep to the next tick of the refresh rate, so that a frame
    // loop with vsync on runs at that rate instead of spinning.
    uint64_t period = 1000000u / (uint64_t)DDraw_Refresh_Rate();
    uint64_t now = Microseconds_Now();
    uint64_t next = (now / period + 1) * period;
    timespec pause = {(time_t)((next - now) / 1000000u), (long)((next - now) % 1000000u) * 1000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
    return DD_OK;
}

static void Drop_Renderer_Objects() {
    Texture = nullptr;
    Texture_Width = Texture_Height = 0;
    Renderer = nullptr;
    Renderer_Window_Id = 0;
}

// 1 when the renderer is OpenGL carried out in software (Mesa's llvmpipe, softpipe, swrast).
static int Renderer_Is_Emulated_GL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return 0;
    typedef const unsigned char* (*Get_String)(unsigned int);
    Get_String get_string = (Get_String)SDL_GL_GetProcAddress("glGetString");
    if (!get_string) return 0;
    const char* name = (const char*)get_string(0x1F01);  // GL_RENDERER
    if (!name) return 0;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software") ||
           std::strstr(name, "swrast");
}

SDL_Renderer* DDraw_Get_Renderer() {
    SDL_Window* window = Win_Sdl_Window(Cooperative_Window);
    if (!window) return nullptr;
    Uint32 id = SDL_GetWindowID(window);
    if (Renderer && id == Renderer_Window_Id) return Renderer;
    // Another window: its renderer and texture went with the old window.
    Drop_Renderer_Objects();
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (!renderer) renderer = Win_Create_Renderer(window);
    if (renderer && Renderer_Is_Emulated_GL(renderer)) {
        // OpenGL drawn by the processor (a virtual X server, a machine without a graphics
        // driver) costs many times SDL's own software renderer for the same picture. The
        // server did not tell (it offers direct rendering), so the context was made and is
        // given up here.
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) return nullptr;
    Renderer = renderer;
    Renderer_Window_Id = id;
    SDL_RendererInfo info;
    Renderer_Has_Vsync = 0;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
        std::strcmp(info.name, "software") != 0)
        Renderer_Has_Vsync = 1;
    Vsync_Short_Frames = 0;
    return Renderer;
}

// One 16-bit to 8:8:8 table per 16-bit layout, built on first use.
static const uint32_t* Table_16(int storage_bpp) {
    static uint32_t table_555[65536], table_565[65536];
    static int built_555 = 0, built_565 = 0;
    uint32_t* table = storage_bpp == 15 ? table_555 : table_565;
    int& built = storage_bpp == 15 ? built_555 : built_565;
    if (!built) {
        for (uint32_t v = 0; v < 65536; v++) {
            int r, g, b;
            DD_Raw_To_Rgb(storage_bpp, v, Grey(), &r, &g, &b);
            table[v] = ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
        }
        built = 1;
    }
    return table;
}

// Converts a rectangle of the primary surface into 0x00RRGGBB rows; parts outside it are black.
static void Convert_Area(const DD_Surface_State* primary, int left, int top, int width, int height, uint8_t* out,
                         int out_pitch) {
    uint32_t lookup[256];
    const uint32_t* table16 = nullptr;
    if (primary->storage_bpp == 8) {
        const DD_Palette_Entry* p = primary->palette ? primary->palette->entries : Grey();
        for (int i = 0; i < 256; i++) lookup[i] = ((uint32_t)p[i].red << 16) | ((uint32_t)p[i].green << 8) | p[i].blue;
    } else if (primary->bytes == 2) {
        table16 = Table_16(primary->storage_bpp);
    }
    for (int y = 0; y < height; y++) {
        uint32_t* row = (uint32_t*)(out + (size_t)y * out_pitch);
        int sy = top + y;
        int x0 = std::max(0, -left), x1 = std::min(width, primary->width - left);
        if (sy < 0 || sy >= primary->height || x0 >= x1) {
            std::memset(row, 0, sizeof(uint32_t) * (size_t)width);
            continue;
        }
        if (x0 > 0) std::memset(row, 0, sizeof(uint32_t) * (size_t)x0);
        if (x1 < width) std::memset(row + x1, 0, sizeof(uint32_t) * (size_t)(width - x1));
        const uint8_t* src = (const uint8_t*)primary->pixels->pixels + (size_t)sy * primary->pixels->pitch +
                             (size_t)(left + x0) * primary->bytes;
        uint32_t* to = row + x0;
        int n = x1 - x0;
        // One loop per layout: this runs over every pixel of every presented frame.
        switch (primary->bytes) {
        case 1:
            for (int x = 0; x < n; x++) to[x] = lookup[src[x]];
            break;
        case 2: {
            const uint16_t* from = (const uint16_t*)src;
            for (int x = 0; x < n; x++) to[x] = table16[from[x]];
            break;
        }
        case 3:
            for (int x = 0; x < n; x++, src += 3)
                to[x] = (uint32_t)src[0] | ((uint32_t)src[1] << 8) | ((uint32_t)src[2] << 16);
            break;
        default:
            // 0x00RRGGBB already; the texture ignores the top byte.
            std::memcpy(to, src, sizeof(uint32_t) * (size_t)n);
            break;
        }
    }
}

// The picture in a streaming texture, copied (scaled in full screen, and for a window's picture
// of another size) onto the cleared output.
static int Present_Through_Texture(SDL_Renderer* renderer, const DD_Surface_State* primary, const Presentation& p) {
    int left = p.left, top = p.top, width = p.width, height = p.height;
    if (!Texture || Texture_Width != width || Texture_Height != height) {
        if (Texture) SDL_DestroyTexture(Texture);
        Texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!Texture) {
            Texture_Width = Texture_Height = 0;
            return 0;
        }
        Texture_Width = width;
        Texture_Height = height;
    }
    // A window's picture is filtered when the renderer scales it; full screen keeps its pixels.
    SDL_SetTextureScaleMode(Texture, Scaled(p) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Texture, nullptr, &texels, &pitch) != 0) return 0;
    Convert_Area(primary, left, top, width, height, (uint8_t*)texels, pitch);
    SDL_UnlockTexture(Texture);

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderClear(renderer);
    if (p.full) {
        // Scaled into the whole window, keeping the mode's proportions (black bars around).
        SDL_RenderSetLogicalSize(renderer, width, height);
        SDL_RenderCopy(renderer, Texture, nullptr, nullptr);
    } else {
        SDL_Rect target = {p.offset_x, p.offset_y, p.out_width, p.out_height};
        SDL_RenderCopy(renderer, Texture, nullptr, &target);
    }
    return 1;
}

// How SDL's software renderer's window shows a picture of another size; see docs/PERFORMANCE.md
// for the figures behind the choice.
static const int Window_Filter = PICTURE_SCALE_NEAREST;

// The primary's shown rectangle scaled onto the window's rows of 0x00RRGGBB pixels.
static void Scale_Area(const DD_Surface_State* primary, const Presentation& p, uint8_t* out, int out_pitch) {
    const uint8_t* picture = (const uint8_t*)primary->pixels->pixels + (size_t)p.top * primary->pixels->pitch +
                             (size_t)p.left * 4;
    int pitch = primary->pixels->pitch;
    if (primary->bytes != 4) {
        Converted_Picture.resize((size_t)p.width * p.height);
        Convert_Area(primary, p.left, p.top, p.width, p.height, (uint8_t*)Converted_Picture.data(), p.width * 4);
        picture = (const uint8_t*)Converted_Picture.data();
        pitch = p.width * 4;
    }
    Scale_Picture(&Window_Scaler, Window_Filter, picture, pitch, p.width, p.height, out, out_pitch, p.out_width,
                  p.out_height);
}

// 0 when there is nothing to show (no renderer, an empty client area).
static int Plan_Presentation(const DD_Surface_State* primary, Presentation* p) {
    p->renderer = DDraw_Get_Renderer();
    if (!p->renderer) return 0;
    p->window = Win_Sdl_Window(Cooperative_Window);
    p->full = Full_Screen();
    p->left = 0;
    p->top = 0;
    p->width = primary->width;
    p->height = primary->height;
    p->offset_x = 0;
    p->offset_y = 0;
    int picture_width = 0, picture_height = 0;
    if (!p->full && Win_Get_Picture_Size(Cooperative_Window, &picture_width, &picture_height)) {
        // The picture at the primary's origin, scaled into the whole client area.
        Win_Rect client;
        if (!Win_Get_Real_Client_Rect(Cooperative_Window, &client)) return 0;
        int window_width = 0, window_height = 0;
        SDL_GetWindowSize(p->window, &window_width, &window_height);
        p->width = std::min(picture_width, primary->width);
        p->height = std::min(picture_height, primary->height);
        p->out_width = client.right - client.left;
        p->out_height = client.bottom - client.top;
        p->offset_y = window_height - p->out_height;  // below a menu bar
        return p->out_width > 0 && p->out_height > 0 && p->width > 0 && p->height > 0;
    }
    if (!p->full) {
        Win_Rect client;
        if (!Win_Get_Client_Rect(Cooperative_Window, &client)) return 0;
        int x = 0, y = 0;
        Win_Client_To_Screen(Cooperative_Window, &x, &y);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(p->window, &wx, &wy);
        p->left = x;
        p->top = y;
        p->offset_x = x - wx;  // where the client area starts inside the SDL window (below a menu bar)
        p->offset_y = y - wy;
        p->width = client.right - client.left;
        p->height = client.bottom - client.top;
        if (p->width <= 0 || p->height <= 0) return 0;
    }
    p->out_width = p->width;
    p->out_height = p->height;
    return 1;
}

// With SDL's software renderer the output is the window's own surface in memory. When the
// picture is shown there unscaled and the surface holds 0x00RRGGBB pixels without locking, the
// picture goes straight into it: two whole-frame copies and a fill fewer than through a
// texture, which is most of what a frame costs a saver drawing into a window of a virtual X
// server. Returns that surface, or null for the texture.
static SDL_Surface* Direct_Surface(const Presentation& p) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(p.renderer, &info) != 0 || std::strcmp(info.name, "software") != 0) return nullptr;
    // Full screen is drawn unscaled only when the window has the mode's size.
    int output_width = 0, output_height = 0;
    if (SDL_GetRendererOutputSize(p.renderer, &output_width, &output_height) != 0) return nullptr;
    if (p.full && (output_width != p.width || output_height != p.height)) return nullptr;
    // Whatever the renderer still holds is drawn first, so that nothing lands over the picture.
    SDL_RenderFlush(p.renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface) ||
        surface->w != output_width || surface->h != output_height)
        return nullptr;
    if (p.offset_x < 0 || p.offset_y < 0 || p.offset_x + p.out_width > surface->w ||
        p.offset_y + p.out_height > surface->h)
        return nullptr;
    return surface;
}

static uint8_t* Direct_Origin(SDL_Surface* surface, const Presentation& p) {
    return (uint8_t*)surface->pixels + (size_t)p.offset_y * surface->pitch + (size_t)p.offset_x * 4;
}

// A blit that writes exactly the primary's shown rectangle, 0x00RRGGBB pixels, can write the
// window's surface in the same pass (see Copy_Pixels).
static int Window_Rows_For(const DD_Surface_State* primary, const DD_Rect& written, Window_Rows* rows) {
    if (primary->storage_bpp != 32 || primary->bytes != 4) return 0;
    Presentation p;
    if (!Plan_Presentation(primary, &p) || Scaled(p)) return 0;
    if (written.left != p.left || written.top != p.top || written.right != p.left + p.width ||
        written.bottom != p.top + p.height)
        return 0;
    SDL_Surface* surface = Direct_Surface(p);
    if (!surface) return 0;
    *rows = {Direct_Origin(surface, p), surface->pitch, p, surface};
    return 1;
}

static int Is_Software_Renderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

// Rows of the picture that the X server scales into the window (x_picture.h), nearest-pixel,
// where SDL's software renderer would have had to send the window's every pixel; null when the
// server cannot, or the picture is shown at its own size.
// Only a picture enlarged to at least four times its area goes that way: below that, sending the
// window's pixels costs the server less than scaling them (docs/PERFORMANCE.md).
static uint8_t* Server_Rows(const Presentation& p, int* pitch) {
    if (!Scaled(p) || (int64_t)p.out_width * p.out_height < 4 * (int64_t)p.width * p.height ||
        !Is_Software_Renderer(p.renderer))
        return nullptr;
    return Xp_Picture_Rows(p.window, p.width, p.height, pitch);
}

static void Count_Presentation();

static void Show_Server_Rows(const Presentation& p) {
    // The renderer's own output stays untouched: it is not presented over the picture.
    if (Xp_Show_Picture(p.offset_x, p.offset_y, p.out_width, p.out_height)) Count_Presentation();
}

// A blit of the whole picture to the primary, while the window shows the picture enlarged by the
// processor, is scaled from the blit's source straight into the window: the primary is not
// written, and is marked stale. The window then holds every pixel of the picture (enlarged by
// nearest-pixel scaling, each source pixel lands on at least one window pixel), so whatever
// later reads the primary or draws only part of it (a lock, a device context, a blit from it, a
// partial blit or fill, a presentation of its own) first brings the picture back from there
// (Bring_Back_Primary). Nothing else draws into the window while a picture size is set.
static int Scale_Straight(DD_Surface_State* primary, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s) {
    if (primary->storage_bpp != 32 || primary->bytes != 4 || Window_Filter != PICTURE_SCALE_NEAREST) return 0;
    if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top) return 0;
    Presentation p;
    if (!Plan_Presentation(primary, &p) || !Scaled(p) || p.out_width < p.width || p.out_height < p.height) return 0;
    if (d.left != p.left || d.top != p.top || d.right != p.left + p.width || d.bottom != p.top + p.height) return 0;
    int rows_pitch = 0;
    uint8_t* server_rows = Server_Rows(p, &rows_pitch);
    if (server_rows) {
        for (int y = 0; y < p.height; y++)
            std::memcpy(server_rows + (size_t)y * rows_pitch,
                        (const uint8_t*)source->pixels->pixels + (size_t)(s.top + y) * source->pixels->pitch +
                            (size_t)s.left * 4,
                        (size_t)p.width * 4);
        primary->stale = STALE_IN_SERVER_ROWS;
        Show_Server_Rows(p);
        return 1;
    }
    SDL_Surface* surface = Direct_Surface(p);
    if (!surface) return 0;
    const uint8_t* picture = (const uint8_t*)source->pixels->pixels + (size_t)s.top * source->pixels->pitch +
                             (size_t)s.left * 4;
    Scale_Picture(&Window_Scaler, PICTURE_SCALE_NEAREST, picture, source->pixels->pitch, p.width, p.height,
                  Direct_Origin(surface, p), surface->pitch, p.out_width, p.out_height);
    primary->stale = STALE_IN_WINDOW;
    Stale_Window = surface;
    Stale_Window_Width = surface->w;
    Stale_Window_Height = surface->h;
    Stale_Window_Pitch = surface->pitch;
    Stale_Offset_X = p.offset_x;
    Stale_Offset_Y = p.offset_y;
    Stale_Out_Width = p.out_width;
    Stale_Out_Height = p.out_height;
    Window_Rows rows = {Direct_Origin(surface, p), surface->pitch, p, surface};
    Present_Primary(primary, &rows);
    return 1;
}

static void Bring_Back_Primary(DD_Surface_State* primary) {
    if (!primary || !primary->stale) return;
    int stale = primary->stale;
    primary->stale = 0;
    Presentation p;
    if (!Plan_Presentation(primary, &p)) return;
    if (stale == STALE_IN_SERVER_ROWS) {
        int pitch = 0;
        const uint8_t* rows = Server_Rows(p, &pitch);
        if (!rows) return;
        for (int y = 0; y < p.height; y++)
            std::memcpy((uint8_t*)primary->pixels->pixels + (size_t)(p.top + y) * primary->pixels->pitch +
                            (size_t)p.left * 4,
                        rows + (size_t)y * pitch, (size_t)p.width * 4);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    // A window that changed since keeps nothing to bring back: the primary keeps what it had.
    if (surface != Stale_Window || !surface || surface->w != Stale_Window_Width || surface->h != Stale_Window_Height ||
        surface->pitch != Stale_Window_Pitch || p.offset_x != Stale_Offset_X || p.offset_y != Stale_Offset_Y ||
        p.out_width != Stale_Out_Width || p.out_height != Stale_Out_Height)
        return;
    // The first window row and column that nearest-pixel scaling took from each picture row and
    // column (Scale_Picture's rule).
    std::vector<int> first_row((size_t)p.height, -1), first_column((size_t)p.width, -1);
    for (int y = p.out_height - 1; y >= 0; y--)
        first_row[(size_t)(((int64_t)(2 * y + 1) * p.height) / (2 * (int64_t)p.out_height))] = y;
    for (int x = p.out_width - 1; x >= 0; x--)
        first_column[(size_t)(((int64_t)(2 * x + 1) * p.width) / (2 * (int64_t)p.out_width))] = x;
    const uint8_t* origin = Direct_Origin(surface, p);
    for (int y = 0; y < p.height; y++) {
        if (first_row[(size_t)y] < 0) continue;
        const uint32_t* from = (const uint32_t*)(origin + (size_t)first_row[(size_t)y] * surface->pitch);
        uint32_t* to = (uint32_t*)((uint8_t*)primary->pixels->pixels + (size_t)(p.top + y) * primary->pixels->pitch) +
                       p.left;
        for (int x = 0; x < p.width; x++)
            if (first_column[(size_t)x] >= 0) to[x] = from[first_column[(size_t)x]];
    }
}

static void Present_Primary(DD_Surface_State* primary, const Window_Rows* written) {
    Presentation p;
    SDL_Surface* surface = nullptr;
    if (written) {
        p = written->plan;
        surface = written->surface;
    } else {
        Bring_Back_Primary(primary);
        if (!Plan_Presentation(primary, &p)) return;
        int pitch = 0;
        uint8_t* rows = Server_Rows(p, &pitch);
        if (rows) {
            Convert_Area(primary, p.left, p.top, p.width, p.height, rows, pitch);
            Show_Server_Rows(p);
            return;
        }
        surface = Direct_Surface(p);
    }
    SDL_Renderer* renderer = p.renderer;
    if (surface) {
        if (written)
            ;  // the blit has put the picture there
        else if (Scaled(p))
            Scale_Area(primary, p, Direct_Origin(surface, p), surface->pitch);
        else
            Convert_Area(primary, p.left, p.top, p.width, p.height, Direct_Origin(surface, p), surface->pitch);
        // Black around the picture (below a menu bar, or a window larger than the client area).
        int w = p.out_width, h = p.out_height;
        const SDL_Rect around[4] = {{0, 0, surface->w, p.offset_y},
                                    {0, p.offset_y + h, surface->w, surface->h - p.offset_y - h},
                                    {0, p.offset_y, p.offset_x, h},
                                    {p.offset_x + w, p.offset_y, surface->w - p.offset_x - w, h}};
        for (const SDL_Rect& r : around)
            if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, 0);
    } else if (!Present_Through_Texture(renderer, primary, p)) {
        return;
    }
    // The menus and dialogs are drawn unscaled over the picture.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    Ui_Draw_Layer(renderer);
    int with_vsync = Vsync_Requested && Renderer_Has_Vsync;
    SDL_RenderSetVSync(renderer, with_vsync ? 1 : 0);
    SDL_RenderPresent(renderer);
    if (with_vsync) {
        // A display that claims vsync but does not block falls back to the timed wait.
        uint64_t now = Microseconds_Now();
        uint64_t period = 1000000u / (uint64_t)DDraw_Refresh_Rate();
        if (Last_Vsync_Present && now - Last_Vsync_Present < period / 2) {
            if (++Vsync_Short_Frames >= 10) Renderer_Has_Vsync = 0;
        } else {
            Vsync_Short_Frames = 0;
        }
        Last_Vsync_Present = now;
    }
    Count_Presentation();
}

static void Count_Presentation() {
    Presentations++;
    Vsync_Requested = 0;
}

void DDraw_Present() {
    for (DD_Surface_State* s : All_Surfaces)
        if (s->primary && !s->lost) {
            Present_Primary(s);
            return;
        }
}

// ---------------------------------------------------------------------------------------------
// For the device contexts.

SDL_Surface* DDraw_Surface_Pixels(Surface surface) {
    if (!surface) return nullptr;
    Bring_Back_Primary(surface);
    return surface->pixels;
}
int DDraw_Surface_Bpp(Surface surface) { return surface ? surface->storage_bpp : 0; }
int DDraw_Surface_Is_Locked(Surface surface) { return surface ? surface->locked : 0; }

void DDraw_Surface_Hold(Surface surface, int held) {
    if (!surface) return;
    surface->held += held ? 1 : -1;
    if (surface->held < 0) surface->held = 0;
}

const DD_Palette_Entry* DDraw_Display_Palette() {
    for (DD_Surface_State* s : All_Surfaces)
        if (s->primary && s->palette) return s->palette->entries;
    return Grey();
}
