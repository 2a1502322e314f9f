// Colour arithmetic on pixels: RGB and HSV, fades, hue rotation and the integer HLS colours.
#ifndef QUILLORNE_DISPLAY_PIXEL_OPS_H
#define QUILLORNE_DISPLAY_PIXEL_OPS_H

#include <cstdint>
#include "platform/ddraw.h"

void RGB_To_HSV(float r, float g, float b, float* h, float* s, float* v);
void HSV_To_RGB(float* r, float* g, float* b, float h, float s, float v);
int Fade(Surface surface, int x, int y, int width, int height, int light, int hue, int saturation);
int Fade_16(Surface surface, int x, int y, int width, int height, int light, int hue,
            int saturation);
int Fade_32(Surface surface, int x, int y, int width, int height, int light, int hue,
            int saturation);
int Alter_Hue(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
              int step);
short Hue_To_RGB(short low, short high, short hue);
// A GDI colour value 0x00BBGGRR.
uint32_t HLS_To_Colour(short hue, short lightness, short saturation);

#endif
