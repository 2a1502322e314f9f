// The display stand-in. Display modes are emulated in memory: every surface is an SDL_Surface in
// the format of the mode in force, and the primary surface is shown in the program's window
// through an SDL_Renderer and a streaming texture whenever something is blitted to it
// (ddraw_present.cpp). This file holds the objects: the display, the mode, surfaces, palettes
// and clippers.
#include "platform/ddraw.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ddraw_internal.h"
#include "platform/ddraw_state.h"
#include "platform/sdl_internal.h"
#include "platform/window.h"

// The emulated video memory: only the primary surface lives there.
static const uint32_t Video_Memory_Bytes = 64u * 1024u * 1024u;
static const int Max_Surface_Side = 16384;
static const uint64_t Max_Surface_Bytes = 1024ull * 1024ull * 1024ull;

// State of the emulated display hardware.
static int Display_Objects = 0;
Win_Window DD_Cooperative_Window = nullptr;
static uint32_t Cooperative_Flags = 0;
static int Mode_Set = 0;
static int Mode_Width = 0, Mode_Height = 0, Mode_Bpp = 0;
std::vector<DD_Surface_State*> DD_All_Surfaces;

// The colours shown for an 8-bit surface while no palette is attached.
static DD_Palette_Entry Grey_Ramp[256];
const DD_Palette_Entry* DD_Grey() {
    static int built = 0;
    if (!built) {
        for (int i = 0; i < 256; i++) Grey_Ramp[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
        built = 1;
    }
    return Grey_Ramp;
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
    if (DD_Fake_Desktop_Width) return DD_Fake_Desktop_Width;
    SDL_DisplayMode mode;
    if (Platform_Init_Video() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0) return mode.w;
    return 1024;
}

int DDraw_Desktop_Height() {
    if (DD_Fake_Desktop_Height) return DD_Fake_Desktop_Height;
    SDL_DisplayMode mode;
    if (Platform_Init_Video() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) return mode.h;
    return 768;
}

// X desktops store 24-bit colour in 32-bit pixels; that is what the program sees as the depth.
int DDraw_Desktop_Bpp() { return DD_Fake_Desktop_Bpp ? DD_Fake_Desktop_Bpp : 32; }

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

long DDraw_Vertical_Blank_Waits() { return DD_Vertical_Blank_Waits; }
long DDraw_Presentations() { return DD_Presentations; }

static int Mode_Size_Offered(int width, int height) {
    static const int sizes[5][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    for (const auto& s : sizes)
        if (s[0] == width && s[1] == height) return 1;
    return width == DDraw_Desktop_Width() && height == DDraw_Desktop_Height();
}

static int Is_Display_Depth(int bpp) { return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

int DD_Full_Screen() { return Mode_Set && (Cooperative_Flags & DDSCL_EXCLUSIVE); }

DD_Result DDraw_Create(DD_Display* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    DD_Result hooked = DD_Hooked(DD_OP_CREATE);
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
    DD_Result hooked = DD_Hooked(DD_OP_QUERY_INTERFACE);
    if (hooked != DD_OK) return hooked;
    display->references++;
    *out = display;
    return DD_OK;
}

static void Lose_All_Surfaces() {
    for (DD_Surface_State* s : DD_All_Surfaces) s->lost = 1;
}

DD_Result DDraw_Release(DD_Display display) {
    if (!display) return DDERR_INVALIDOBJECT;
    if (--display->references > 0) return DD_OK;
    delete display;
    if (--Display_Objects <= 0) {
        Display_Objects = 0;
        if (Mode_Set) Lose_All_Surfaces();
        Mode_Set = 0;
        DD_Cooperative_Window = nullptr;
        Cooperative_Flags = 0;
    }
    return DD_OK;
}

DD_Result DDraw_Set_Cooperative_Level(DD_Display display, Win_Window window, uint32_t flags) {
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_SET_COOPERATIVE_LEVEL);
    if (hooked != DD_OK) return hooked;
    int exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    int normal = (flags & DDSCL_NORMAL) != 0;
    if (exclusive == normal) return DDERR_INVALIDPARAMS;
    if (exclusive && !(flags & DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
    DD_Cooperative_Window = window;
    Cooperative_Flags = flags;
    return DD_OK;
}

DD_Result DDraw_Set_Display_Mode(DD_Display display, int width, int height, int bpp) {
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_SET_DISPLAY_MODE);
    if (hooked != DD_OK) return hooked;
    if (!(Cooperative_Flags & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (!Is_Display_Depth(bpp) || DD_Refused_Depth[bpp] || !Mode_Size_Offered(width, height))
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
    DD_Result hooked = DD_Hooked(DD_OP_GET_VID_MEM);
    if (hooked != DD_OK) return hooked;
    if (!(caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    uint64_t used = 0;
    for (DD_Surface_State* s : DD_All_Surfaces)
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

static int Find_Surface(DD_Surface_State* surface) {
    return std::find(DD_All_Surfaces.begin(), DD_All_Surfaces.end(), surface) != DD_All_Surfaces.end();
}

DD_Result DDraw_Create_Surface(DD_Display display, const DD_Surface_Desc* desc, Surface* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_CREATE_SURFACE);
    if (hooked != DD_OK) return hooked;
    if (!desc || desc->size != sizeof(DD_Surface_Desc) || !(desc->flags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    if (!Cooperative_Flags) return DDERR_NOCOOPERATIVELEVELSET;
    int primary = (desc->caps & DDSCAPS_PRIMARYSURFACE) != 0;
    int width, height;
    if (primary) {
        if (desc->flags & (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        if (desc->caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN)) return DDERR_INVALIDCAPS;
        for (DD_Surface_State* s : DD_All_Surfaces)
            if (s->primary) return DDERR_GENERIC;  // one primary surface at a time
        width = DD_Full_Screen() ? Mode_Width : DDraw_Desktop_Width();
        height = DD_Full_Screen() ? Mode_Height : DDraw_Desktop_Height();
        // A picture scaled into the window may be larger than the desktop; it starts at the
        // primary's origin (Win_Set_Picture_Size).
        int picture_width = 0, picture_height = 0;
        if (!DD_Full_Screen() && Win_Get_Picture_Size(DD_Cooperative_Window, &picture_width, &picture_height)) {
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
    int storage = (bpp == 16 && DD_Report_555) ? 15 : bpp;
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
    DD_All_Surfaces.push_back(s);
    *out = s;
    return DD_OK;
}

DD_Result DDraw_Release_Surface(Surface surface) {
    if (!surface || !Find_Surface(surface)) return DDERR_INVALIDOBJECT;
    DD_All_Surfaces.erase(std::find(DD_All_Surfaces.begin(), DD_All_Surfaces.end(), surface));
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
    DD_Result hooked = DD_Hooked(DD_OP_LOCK);
    if (hooked != DD_OK) return hooked;
    if (!desc || desc->size != sizeof(DD_Surface_Desc)) return DDERR_INVALIDPARAMS;
    if (surface->lost) return DDERR_SURFACELOST;
    if (surface->locked || surface->held) return DDERR_SURFACEBUSY;
    DD_Bring_Back_Primary(surface);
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
    DD_Result hooked = DD_Hooked(DD_OP_GET_SURFACE_DESC);
    if (hooked != DD_OK) return hooked;
    if (!desc || desc->size != sizeof(DD_Surface_Desc)) return DDERR_INVALIDPARAMS;
    Fill_Desc(surface, desc);
    desc->pixels = nullptr;
    return DD_OK;
}

DD_Result DDraw_Set_Colour_Key(Surface surface, uint32_t flags, const DD_Colour_Key* key) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_SET_COLOUR_KEY);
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
    DD_Result hooked = DD_Hooked(DD_OP_RESTORE);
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
    DD_Result hooked = DD_Hooked(DD_OP_GET_BLT_STATUS);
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
    DD_Result hooked = DD_Hooked(DD_OP_CREATE_PALETTE);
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
    DD_Result hooked = DD_Hooked(DD_OP_SET_PALETTE);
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
    DD_Result hooked = DD_Hooked(DD_OP_GET_PALETTE);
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
    DD_Result hooked = DD_Hooked(DD_OP_CREATE_CLIPPER);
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
    DD_Result hooked = DD_Hooked(DD_OP_CLIPPER_SET_WINDOW);
    if (hooked != DD_OK) return hooked;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    clipper->window = window;
    return DD_OK;
}

DD_Result DDraw_Set_Clipper(Surface surface, DD_Clipper clipper) {
    if (!surface) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_SET_CLIPPER);
    if (hooked != DD_OK) return hooked;
    if (clipper) clipper->references++;
    if (surface->clipper) DDraw_Release_Clipper(surface->clipper);
    surface->clipper = clipper;
    return DD_OK;
}

// ---------------------------------------------------------------------------------------------
// For the device contexts.

SDL_Surface* DDraw_Surface_Pixels(Surface surface) {
    if (!surface) return nullptr;
    DD_Bring_Back_Primary(surface);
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
    for (DD_Surface_State* s : DD_All_Surfaces)
        if (s->primary && s->palette) return s->palette->entries;
    return DD_Grey();
}
