// Scaling a picture of 0x00RRGGBB pixels to the size of the window that shows it, where the
// renderer cannot (SDL's software renderer draws into the window's surface in memory).
#ifndef QUILLORNE_PLATFORM_PICTURE_SCALE_H
#define QUILLORNE_PLATFORM_PICTURE_SCALE_H

#include <cstdint>
#include <vector>

#define PICTURE_SCALE_NEAREST 0
#define PICTURE_SCALE_LINEAR 1

// What one scaling keeps between frames: the source column of each output column (and, for
// the linear filter, the weights and two filtered rows). Rebuilt when the sizes change.
struct Picture_Scaler {
    int width, height, out_width, out_height, filter;
    std::vector<int> columns;    // nearest: source column; linear: left source column
    std::vector<uint8_t> weight;  // linear: weight of the right column, 0..255
    std::vector<int32_t> lanes;   // nearest, enlarging: column minus the column of its block's first
    std::vector<uint32_t> rows[2];
    int row_of[2];               // source row held in rows[k], -1 for none
};

// Scales width x height pixels at `source` (rows `source_pitch` bytes apart) onto out_width x
// out_height pixels at `out`. Nearest: each output pixel takes the source pixel under its
// centre, and an output row that takes the same source row as the one before is a copy of it.
// Linear: the four source pixels around the centre, weighted by distance (in 1/256 steps).
void Scale_Picture(Picture_Scaler* scaler, int filter, const uint8_t* source, int source_pitch, int width,
                   int height, uint8_t* out, int out_pitch, int out_width, int out_height);

// One row of 32-bit pixels stored past the caches: a window's rows are read by the X server,
// never again by this process. Picture_Streams_Done after a frame's rows makes them seen in order.
void Picture_Stream_Row(uint32_t* to, const uint32_t* from, int count);
void Picture_Streams_Done();

// The X server's nearest-pixel sampling (RENDER's nearest filter, as pixman does it) takes, for
// output position i, the source position floor((v0 + i * step) / 65536) where v0 comes from the
// transform's scale `step` and offset `shift` (both 16.16): round(step * 0.5) + shift - 1.
// A 16.16 step is rarely exactly size / out_size, and over a long side its error moves a few
// edges by one pixel; this finds a step and shift with which the server takes, at every one of
// out_size positions, the source pixel Scale_Picture takes (the one under the centre). 0 when
// no pair nearby does.
int Picture_Server_Steps(int size, int out_size, int32_t* step, int32_t* shift);
// The same for the `count` positions from `first` alone, the band's own position 0 being
// output position `first` (a composite of that band drawn from the source's origin).
int Picture_Server_Band_Steps(int size, int out_size, int first, int count, int32_t* step, int32_t* shift);

// Where no one step serves a whole side (at 416 -> 2160 the error of the best 16.16 step grows
// past the room the rows leave), the side is cut into bands that each have one: as few bands as
// this greedy cut finds, in order, covering 0 .. out_size - 1. Returns how many, or 0 when they
// would be more than `capacity`.
struct Picture_Server_Band {
    int first, count;
    int32_t step, shift;
};
int Picture_Server_Bands(int size, int out_size, Picture_Server_Band* bands, int capacity);

// 1 when a picture of width x height shown on out_width x out_height window pixels goes to the X
// server to enlarge: from four times its area. Below that the server's nearest-pixel loop (about
// half the speed of the plain copy it makes of a window the processor has filled) costs more
// than the processor's writing of the window. At 1920 x 1080 (6.8 times) the two ways were
// within a few per cent of each other on a quiet machine, and the processor's clearly dearer
// on a loaded one, so the server keeps that size (docs/PERFORMANCE.md).
int Picture_Server_Enlarges(int width, int height, int out_width, int out_height);

#endif
