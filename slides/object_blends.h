// The two per-pixel ways of drawing an object onto a slide besides the colour-keyed copy: the
// colour blend and the light blend. Black source pixels are transparent in both. They work at 15,
// 16 and 32 bits per pixel and draw nothing (successfully) at 8 and 24.
#ifndef QUILLORNE_SLIDES_OBJECT_BLENDS_H
#define QUILLORNE_SLIDES_OBJECT_BLENDS_H

#include <cstdint>

#include "platform/ddraw.h"

int Colour_Blend_Blit(Surface source, Surface dest, int source_x, int source_y, int dest_x, int dest_y,
                      int width, int height, int dest_width, int dest_height);
int Light_Blend_Blit(Surface source, Surface dest, int source_x, int source_y, int dest_x, int dest_y,
                     int width, int height, int dest_width, int dest_height);
int Colour_Blend_Blit_16(Surface source, Surface dest, int source_x, int source_y, int dest_x, int dest_y,
                         int width, int height, int dest_width, int dest_height);
int Colour_Blend_Blit_32(Surface source, Surface dest, int source_x, int source_y, int dest_x, int dest_y,
                         int width, int height, int dest_width, int dest_height);
int Light_Blend_Blit_16(Surface source, Surface dest, int source_x, int source_y, int dest_x, int dest_y,
                        int width, int height, int dest_width, int dest_height);
int Light_Blend_Blit_32(Surface source, Surface dest, int source_x, int source_y, int dest_x, int dest_y,
                        int width, int height, int dest_width, int dest_height);

// The pixel rules, one pair at a time (raw pixel values of the display format; is_565 chooses
// the 16-bit layout).
uint16_t Colour_Blend_Pixel_16(uint16_t source, uint16_t dest, int is_565);
uint16_t Light_Blend_Pixel_16(uint16_t source, uint16_t dest, int is_565);
uint32_t Colour_Blend_Pixel_32(uint32_t source, uint32_t dest);
uint32_t Light_Blend_Pixel_32(uint32_t source, uint32_t dest);
// One row of count pairs by each blend's rule: dest[x] = ..._Blend_Pixel_32(source[x], dest[x]).
void Colour_Blend_Row_32(uint32_t* dest, const uint32_t* source, int count);
void Light_Blend_Row_32(uint32_t* dest, const uint32_t* source, int count);

#endif
