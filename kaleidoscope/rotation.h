// Rotating a rectangle of one surface into another by inverse mapping (nearest pixel, no
// filtering), and the size of the rotated result.
#ifndef QUILLORNE_KALEIDOSCOPE_ROTATION_H
#define QUILLORNE_KALEIDOSCOPE_ROTATION_H

#include "platform/ddraw.h"

// Size of the axis-aligned box around a width x height rectangle turned by angle radians about
// its centre. Always 1.
int Get_Rotated_Dimensions(int width, int height, int* out_width, int* out_height, float angle);

// Rotates the width x height region of source at (source_x, source_y) by angle and writes the
// whole bounding box (out_width x out_height, stored in the out-parameters) into dest with its
// top-left corner at (dest_x, dest_y). Pixels outside the region become 0. Source and dest may be
// the same surface. At 24 bits per pixel the work goes through device contexts.
int Rotate_Surface_Ex(Surface source, Surface dest, int width, int height, int* out_width, int* out_height,
                      float angle, int source_x, int source_y, int dest_x, int dest_y);
// The same through GetPixel/SetPixel on the surfaces' device contexts.
int Rotate_Generic_Surface_Ex(Surface source, Surface dest, int width, int height, int* out_width, int* out_height,
                              float angle, int source_x, int source_y, int dest_x, int dest_y);

#endif
