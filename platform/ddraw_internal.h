// Shared by the platform's display files only: the SDL objects behind surfaces and the pixel
// conversions between the display formats and red, green, blue.
#ifndef QUILLORNE_PLATFORM_DDRAW_INTERNAL_H
#define QUILLORNE_PLATFORM_DDRAW_INTERNAL_H

#include <SDL.h>
#include <cstdint>
#include "platform/ddraw.h"
#include "platform/gdi.h"

// The renderer of the window the display presents into (created on first use); null when the
// display has no window.
SDL_Renderer* DDraw_Get_Renderer();
// Shows the primary surface again (for example while a modal dialog is drawn over the picture).
void DDraw_Present();

// The pixels of a surface (null for none) and its format.
SDL_Surface* DDraw_Surface_Pixels(Surface surface);
int DDraw_Surface_Bpp(Surface surface);  // 8, 15, 16, 24 or 32; 15 also for 16 reported as 5:5:5
int DDraw_Surface_Is_Locked(Surface surface);
// Device contexts mark their surface busy while they are held.
void DDraw_Surface_Hold(Surface surface, int held);
// The palette of the display (entries of the primary surface's palette), or a fixed grey ramp
// when none is attached.
const DD_Palette_Entry* DDraw_Display_Palette();

// Counts a call of an operation and answers the failure a test hook has set for it (DD_OK when
// none is due).
DD_Result DDraw_Hook(int operation);

// A device context on 0x00RRGGBB pixels owned by the caller (picture controls of dialogs);
// delete it with Gdi_Delete_DC.
Gdi_Dc Gdi_Create_DC_On_Pixels(SDL_Surface* pixels);

// Raw pixel access on a surface of the given storage bytes per pixel.
inline uint32_t DD_Read_Raw(const SDL_Surface* s, int bytes, int x, int y) {
    const uint8_t* p = (const uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * bytes;
    switch (bytes) {
    case 1: return p[0];
    case 2: return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
    case 3: return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
    default: return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }
}
inline void DD_Write_Raw(SDL_Surface* s, int bytes, int x, int y, uint32_t v) {
    uint8_t* p = (uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * bytes;
    p[0] = (uint8_t)v;
    if (bytes > 1) p[1] = (uint8_t)(v >> 8);
    if (bytes > 2) p[2] = (uint8_t)(v >> 16);
    if (bytes > 3) p[3] = (uint8_t)(v >> 24);
}
inline int DD_Bytes_For_Bpp(int bpp) { return bpp == 8 ? 1 : bpp <= 16 ? 2 : bpp == 24 ? 3 : 4; }

// Raw pixel to 8-bit red, green, blue. 5- and 6-bit channels are widened by repeating their top
// bits, so full intensity gives 255 and the conversion back is exact.
inline void DD_Raw_To_Rgb(int bpp, uint32_t raw, const DD_Palette_Entry* palette, int* r, int* g, int* b) {
    switch (bpp) {
    case 8: *r = palette[raw & 0xFF].red; *g = palette[raw & 0xFF].green; *b = palette[raw & 0xFF].blue; return;
    case 15: {
        int R = (raw >> 10) & 31, G = (raw >> 5) & 31, B = raw & 31;
        *r = (R << 3) | (R >> 2); *g = (G << 3) | (G >> 2); *b = (B << 3) | (B >> 2);
        return;
    }
    case 16: {
        int R = (raw >> 11) & 31, G = (raw >> 5) & 63, B = raw & 31;
        *r = (R << 3) | (R >> 2); *g = (G << 2) | (G >> 4); *b = (B << 3) | (B >> 2);
        return;
    }
    default: *r = (raw >> 16) & 0xFF; *g = (raw >> 8) & 0xFF; *b = raw & 0xFF; return;
    }
}
// Index of the palette entry nearest to a colour (the first of equals).
inline int DD_Nearest_Palette_Index(const DD_Palette_Entry* palette, int r, int g, int b) {
    int best = 0, best_distance = 0x7FFFFFFF;
    for (int i = 0; i < 256; i++) {
        int dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}
inline uint32_t DD_Rgb_To_Raw(int bpp, int r, int g, int b, const DD_Palette_Entry* palette) {
    switch (bpp) {
    case 8: return (uint32_t)DD_Nearest_Palette_Index(palette, r, g, b);
    case 15: return ((uint32_t)(r >> 3) << 10) | ((uint32_t)(g >> 3) << 5) | (uint32_t)(b >> 3);
    case 16: return ((uint32_t)(r >> 3) << 11) | ((uint32_t)(g >> 2) << 5) | (uint32_t)(b >> 3);
    default: return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
    }
}

#endif
