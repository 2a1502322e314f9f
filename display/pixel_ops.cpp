// Colour arithmetic on pixels. All of it is single precision, and every float becomes an
// integer by truncation toward zero, so results match the program's stored pictures exactly.
#include "display/pixel_ops.h"

#include <cmath>

#include "display/blit.h"
#include "display/surface.h"
#include "platform/gdi.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Changes pixel colours by way of hue, saturation and value, and turns HLS triples into GDI
// colours. Fade picks a routine by screen depth; that routine locks the surface, sends the
// non-black pixels of the rectangle through Fade_Colour, writes them back in place and unlocks.
// Alter_Hue makes a similar round trip through GDI device contexts, from one surface to another or
// within one. Hue_To_RGB and HLS_To_Colour stand apart: they work in integers on a scale of 252
// and touch no surface. The fades do not clip, so the caller must keep the rectangle inside the
// surface.
static const float One_255th = 0.003921569f;
static const float One_31st = 0.032258064f;
static const float One_60th = 0.016666668f;

// Channels come in as 0 to 1 and the hue goes out in degrees. The largest channel picks the base
// angle (red 0, green 120, blue 240), and the difference of the other two over the spread moves it
// up to 60 degrees either way. For (1, 0.5, 0) the spread is 1 and red leads, so the hue is 0.5 *
// 60 = 30.
void RGB_To_HSV(float r, float g, float b, float* h, float* s, float* v) {
    float max = r > g ? r : g;
    if (b > max) max = b;
    float min = r < g ? r : g;
    if (b < min) min = b;
    *v = max;
    // Black would divide by zero below, so it leaves early with saturation 0 and a hue of -1.
    if (max == 0.0f) {
        *s = 0.0f;
        *h = -1.0f;
        return;
    }
    float delta = max - min;
    *s = delta / max;
    float hue;
    if (r == max)
        hue = (g - b) / delta;
    else if (g != max)
        hue = 4.0f + (r - g) / delta;
    else
        hue = 2.0f + (b - r) / delta;
    // For a grey the hue is 0/0; callers clamp it or ignore it.
    hue = hue * 60.0f;
    // When red leads and blue exceeds green the hue is negative and gains one turn: (1, 0, 0.5)
    // gives -30, then 330.
    if (hue < 0.0f || std::isnan(hue)) hue = hue + 360.0f;
    *h = hue;
}

void HSV_To_RGB(float* r, float* g, float* b, float h, float s, float v) {
    // This must return before the hue is used: a grey's hue is NaN, and converting NaN to int is
    // undefined.
    if (s == 0.0f) {
        *r = *g = *b = v;
        return;
    }
    // The circle is cut into six sectors: i is the sector and f the position within it. Across a
    // sector p stays lowest, q falls and t rises. With h = 30 and s = v = 1, i is 0 and f is 0.5,
    // so t is 0.5 and the result is (1, 0.5, 0).
    float sector = h * One_60th;
    int i = (int)std::floor(sector);
    float f = sector - (float)i;
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
    case 0: *r = v; *g = t; *b = p; break;
    case 1: *r = q; *g = v; *b = p; break;
    case 2: *r = p; *g = v; *b = t; break;
    case 3: *r = p; *g = q; *b = v; break;
    case 4: *r = t; *g = p; *b = v; break;
    default: *r = v; *g = p; *b = q; break;
    }
}

// Palette depths and 24 bits return 1 with the pixels untouched, so success does not prove that
// anything was faded.
int Fade(Surface surface, int x, int y, int width, int height, int light, int hue, int saturation) {
    if (Screen_Bpp < 15) return 1;
    if (Screen_Bpp <= 16) {
        if (!Fade_16(surface, x, y, width, height, light, hue, saturation)) {
            Log_Message("Fade(): Fade_16 FAILED");
            return 0;
        }
        return 1;
    }
    if (Screen_Bpp == 32) {
        if (!Fade_32(surface, x, y, width, height, light, hue, saturation)) {
            Log_Message("Fade(): Fade_32 FAILED");
            return 0;
        }
        return 1;
    }
    return 1;
}

// DELIBERATE: negative fade amounts stop at full value and saturation, as positive ones stop at zero.
// Lowers value, saturation and hue by the fade's amounts, each stopping at 0. A negative amount
// (only a preset file holds one) raises value and saturation no further than full: beyond it the
// colour leaves the range every depth can hold.
static void Fade_Colour(float* r, float* g, float* b, float dv, float ds, float dh) {
    float h, s, v;
    RGB_To_HSV(*r, *g, *b, &h, &s, &v);
    v = v - dv;
    if (v < 0.0f || std::isnan(v)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    s = s - ds;
    if (s < 0.0f || std::isnan(s)) s = 0.0f;
    if (s > 1.0f) s = 1.0f;
    h = h - dh;
    // A grey's NaN hue has to become a number here, because a negative saturation amount can lift
    // its saturation above 0, and HSV_To_RGB would then use the hue.
    if (h < 0.0f || std::isnan(h)) h = 0.0f;
    HSV_To_RGB(r, g, b, h, s, v);
}

// Light and saturation count in 255ths, hue in degrees. With light 100 alone, a full red of 31
// drops to a value of 1 - 0.392 = 0.608; times 31 that is 18.8, stored as 18.
int Fade_16(Surface surface, int x, int y, int width, int height, int light, int hue, int saturation) {
    if (!surface || DDraw_Is_Lost(surface) != DD_OK || width <= 0 || height <= 0) return 0;
    int pitch = 0;
    unsigned char* pixels = Lock_Surface(surface, &pitch);
    if (!pixels) {
        Log_Message("Fade_16(): Lock Surface FAILED");
        return 0;
    }
    float dv = light * One_255th, ds = saturation * One_255th, dh = (float)hue;
    // Lock_Surface sets Is_565 from this surface's green mask, so it is read only after the lock.
    int is_565 = Is_565;
    for (int j = y; j < y + height; j++) {
        uint16_t* row = (uint16_t*)(pixels + (size_t)j * pitch);
        for (int i = x; i < x + width; i++) {
            unsigned p = row[i];
            float r, g, b;
            if (is_565) {
                // Black is left alone even when a negative light would raise it. Zero is also the
                // colour key set by Create_SYSTEM_Surface, so keyed areas stay keyed.
                if ((p & 0xFFFF) == 0) continue;
                r = (float)((p >> 11) & 31) * One_31st;
                // Green is divided in double and then narrowed, while red and blue are multiplied
                // by a float reciprocal. Exchanging the forms can alter the last bit, which
                // truncation can turn into a whole step.
                g = (float)(((p >> 5) & 63) / 63.0);
                b = (float)(p & 31) * One_31st;
            } else {
                if ((p & 0x7FFF) == 0) continue;
                r = (float)((p >> 10) & 31) * One_31st;
                g = (float)(((p >> 5) & 31) / 31.0);
                b = (float)(p & 31) * One_31st;
            }
            Fade_Colour(&r, &g, &b, dv, ds, dh);
            // The fields are packed without masks: Fade_Colour keeps channels within 0 to 1, so no
            // product exceeds its field.
            unsigned R = (unsigned)(int)(r * 31.0f), B = (unsigned)(int)(b * 31.0f);
            if (is_565) {
                unsigned G = (unsigned)(int)(g * 63.0f);
                row[i] = (uint16_t)((R << 11) + (G << 5) + B);
            } else {
                unsigned G = (unsigned)(int)(g * 31.0f);
                row[i] = (uint16_t)((R << 10) + (G << 5) + B);
            }
        }
    }
    Unlock_Surface(surface);
    return 1;
}

int Fade_32(Surface surface, int x, int y, int width, int height, int light, int hue, int saturation) {
    if (!surface || DDraw_Is_Lost(surface) != DD_OK || width <= 0 || height <= 0) return 0;
    int pitch = 0;
    unsigned char* pixels = Lock_Surface(surface, &pitch);
    if (!pixels) {
        Log_Message("Fade_32(): Lock Surface FAILED");
        return 0;
    }
    float dv = light * One_255th, ds = saturation * One_255th, dh = (float)hue;
    for (int j = y; j < y + height; j++) {
        uint32_t* row = (uint32_t*)(pixels + (size_t)j * pitch);
        for (int i = x; i < x + width; i++) {
            uint32_t p = row[i];
            // The top byte does not count in this test, and a changed pixel is written back with
            // that byte 0.
            if ((p & 0xFFFFFF) == 0) continue;
            // Blue goes in the place of red and back again, so the hue turns the other way.
            float r = (float)(p & 0xFF) * One_255th;
            float g = (float)((p >> 8) & 0xFF) * One_255th;
            float b = (float)((p >> 16) & 0xFF) * One_255th;
            Fade_Colour(&r, &g, &b, dv, ds, dh);
            uint32_t c2 = (uint32_t)(int)(b * 255.0f) & 0xFF;
            uint32_t c1 = (uint32_t)(int)(g * 255.0f) & 0xFF;
            uint32_t c0 = (uint32_t)(int)(r * 255.0f) & 0xFF;
            row[i] = (c2 << 16) + (c1 << 8) + c0;
        }
    }
    Unlock_Surface(surface);
    return 1;
}

// A pixel that cannot be read or written ends both loops and gives 0. Columns already written stay
// changed, and the device contexts are still released.
int Alter_Hue(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height, int step) {
    if (!dest || !source || DDraw_Is_Lost(dest) != DD_OK || DDraw_Is_Lost(source) != DD_OK || width <= 0 ||
        height <= 0)
        return 0;
    Wait_For_Blitter(source);
    Wait_For_Blitter(dest);
    Gdi_Dc dest_dc = nullptr, source_dc = nullptr;
    if (DDraw_Get_DC(dest, &dest_dc) != DD_OK) {
        Log_Message("Alter Hue() Unable to Acquire dest device context from surface");
        return 0;
    }
    // DirectDraw does not hand out a second device context for a surface that already has one out,
    // so a single surface shares one context and releases it once.
    int same = source == dest;
    if (same) {
        source_dc = dest_dc;
    } else if (DDraw_Get_DC(source, &source_dc) != DD_OK) {
        Log_Message("Alter Hue() Unable to Acquire source device context from surface");
        DDraw_Release_DC(dest, dest_dc);
        return 0;
    }
    int result = 1;
    for (int i = 0; i < width && result; i++) {
        for (int j = 0; j < height; j++) {
            Gdi_Colour colour = Gdi_Get_Pixel(source_dc, sx + i, sy + j);
            if (colour == CLR_INVALID) {
                Log_Formatted("Alter Hue() Unable to GetPixel at (%d,%d)\non surface of w = %d h = %d", i, j, width,
                              height);
                result = 0;
                break;
            }
            float r = GDI_RED(colour) * One_255th, g = GDI_GREEN(colour) * One_255th,
                  b = GDI_BLUE(colour) * One_255th;
            float h, s, v;
            RGB_To_HSV(r, g, b, &h, &s, &v);
            // The step is in 256ths of a turn, and the integer division drops the fraction: 64
            // adds 90 degrees, 1 adds 1.
            h = h + step * 360 / 256;
            if (h > 360.0f) h = h - 360.0f;
            HSV_To_RGB(&r, &g, &b, h, s, v);
            Gdi_Colour out = GDI_RGB((int)(r * 255.0f), (int)(g * 255.0f), (int)(b * 255.0f));
            if (Gdi_Set_Pixel(dest_dc, dx + i, dy + j, out) == CLR_INVALID) {
                Log_Formatted("Alter Hue() Unable to SetPixel at (%d,%d)\non surface of w = %d h = %d", i, j, width,
                              height);
                result = 0;
                break;
            }
        }
    }
    DDraw_Release_DC(dest, dest_dc);
    if (!same) DDraw_Release_DC(source, source_dc);
    return result;
}

// Gives one channel for a hue on a circle of 252: it climbs from low to high up to 42, holds until
// 126, falls back by 168 and then stays low. The added 21 is half the divisor, for rounding. With
// low 0, high 252 and hue 21, the result is (5292 + 21) / 42 = 126.
short Hue_To_RGB(short low, short high, short hue) {
    int h = hue;
    if (h < 0) h += 252;
    if (h > 252) h %= 252;
    if (h < 42) return (short)(low + ((high - low) * h + 21) / 42);
    if (h < 126) return high;
    if (h < 168) return (short)(low + ((high - low) * (168 - h) + 21) / 42);
    return low;
}

uint32_t HLS_To_Colour(short hue, short lightness, short saturation) {
    int r, g, b;
    if (saturation == 0) {
        r = g = b = lightness * 255 / 252;
    } else {
        // m2 is the highest channel and m1 the lowest, placed evenly about the lightness. Hue 0,
        // lightness 126 and saturation 252 give m2 = 252 and m1 = 0; red is sampled at 84 and gets
        // 255, green at 0 and blue at 168 get 0.
        int m2 = lightness <= 126 ? (lightness * (252 + saturation) + 126) / 252
                                  : lightness + saturation - (lightness * saturation + 126) / 252;
        int m1 = 2 * lightness - m2;
        r = (Hue_To_RGB((short)m1, (short)m2, (short)(hue + 84)) * 255 + 126) / 252;
        g = (Hue_To_RGB((short)m1, (short)m2, hue) * 255 + 126) / 252;
        b = (Hue_To_RGB((short)m1, (short)m2, (short)(hue - 84)) * 255 + 126) / 252;
    }
    return (uint32_t)(r & 0xFF) + ((uint32_t)(g & 0xFF) << 8) + ((uint32_t)(b & 0xFF) << 16);
}
