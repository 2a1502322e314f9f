// The per-pixel plasma workers over raw memory, so that they run (and are measured and
// checked) without a display. Draw_Plasma locks a surface and hands its memory to them.
#ifndef QUILLORNE_PLASMA_PLASMA_WORKERS_H
#define QUILLORNE_PLASMA_PLASMA_WORKERS_H

#include <cstddef>
#include <cstdint>
#include "plasma/plasma.h"

// The colour mix of one frame, read from the settings once per frame.
struct Plasma_Mix {
    uint8_t colour_blue, colour_green, colour_red;
    int invert;                 // 1: colour AND value; else colour OR value
    int darken_red, darken_green, darken_blue;  // right-shift counts, 0..31
    int brighten;               // left shift of the whole 24/32-bit pixel, 0 or 1
    int is_565;                 // multi-colour 16-bit layout: 1 5:6:5, 0 5:5:5
};

// Table offsets of the four anchors of one plasma: o1..o4 = x + y * 2W.
struct Plasma_Anchors {
    int o1, o2, o3, o4;
};

// The tables are stored folded: only rows 0..H-1 of the 2W x 2H picture of distances are kept
// (2W x H bytes), because row r >= H is the mirror image of row 2H - 1 - r. An offset
// x + y x 2W into the whole picture keeps its meaning; this gives the stored row that a row of
// the whole picture reads.
static inline const uint8_t* Plasma_Table_Row(const uint8_t* table, const Plasma_State* plasma,
                                              int row) {
    const int folded = row < plasma->height ? row : 2 * plasma->height - 1 - row;
    return table + (ptrdiff_t)folded * 2 * plasma->width;
}

// Bytes of each table of a plasma of W x H: 2W x H.
static inline size_t Plasma_Table_Bytes(int width, int height) {
    return 2 * (size_t)width * (size_t)height;
}

// Moves the eight phases on by one frame; divisor is the step divisor D, sway the sway.
void Advance_Plasma_Phases(Plasma_State* plasma, double divisor, double sway);
// The anchors of the phases of `phases`, placed with the geometry (W, H) of `geometry`.
void Plasma_Anchor_Offsets(const Plasma_State* geometry, const Plasma_State* phases,
                           Plasma_Anchors* anchors);

// Which implementation the workers use: PLASMA_WORKERS_PLAIN is the direct reading of the
// pixel rules, the others produce the same bytes faster. PLASMA_WORKERS_BEST picks the fastest
// one the processor runs. Set by tests and benchmarks; the program leaves it at BEST.
#define PLASMA_WORKERS_BEST (-1)
#define PLASMA_WORKERS_PLAIN 0
#define PLASMA_WORKERS_SSE2 1
#define PLASMA_WORKERS_AVX2 2
extern int Plasma_Worker_Level;
// The level BEST stands for on this processor.
int Plasma_Best_Worker_Level();

// Each worker writes `rows` rows of `columns` pixels starting at `pixels`, one row every `pitch`
// bytes. columns <= W and rows <= H of the plasma; the 15..32-bit workers give each table sample
// four neighbouring pixels (a last, partial group is cut at `columns`). The plasma's tables
// must exist; the multi-colour workers need three plasmas of the same W and H.
void Plasma_Rows_8(uint8_t* pixels, int pitch, int columns, int rows,
                   const Plasma_State* plasma, const Plasma_Anchors* anchors);
void Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                    const Plasma_State* plasma, const Plasma_Anchors* anchors,
                    const Plasma_Mix* mix);
void Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                    const Plasma_State* plasma, const Plasma_Anchors* anchors,
                    const Plasma_Mix* mix);
void Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                    const Plasma_State* plasma, const Plasma_Anchors* anchors,
                    const Plasma_Mix* mix);
// states[0..2] drive blue, green and red.
void Multi_Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                          const Plasma_Mix* mix);
void Multi_Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                          const Plasma_Mix* mix);
void Multi_Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                          const Plasma_Mix* mix);

// The plain implementations (the reference the faster ones are checked against).
void Plain_Plasma_Rows_8(uint8_t* pixels, int pitch, int columns, int rows,
                         const Plasma_State* plasma, const Plasma_Anchors* anchors);
void Plain_Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* plasma, const Plasma_Anchors* anchors,
                          const Plasma_Mix* mix);
void Plain_Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* plasma, const Plasma_Anchors* anchors,
                          const Plasma_Mix* mix);
void Plain_Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* plasma, const Plasma_Anchors* anchors,
                          const Plasma_Mix* mix);
void Plain_Multi_Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                                const Plasma_State* const states[3],
                                const Plasma_Anchors anchors[3], const Plasma_Mix* mix);
void Plain_Multi_Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                                const Plasma_State* const states[3],
                                const Plasma_Anchors anchors[3], const Plasma_Mix* mix);
void Plain_Multi_Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                                const Plasma_State* const states[3],
                                const Plasma_Anchors anchors[3], const Plasma_Mix* mix);

// Vector implementations; each returns 0 (and writes nothing) when the level is not available.
int Vector_Plasma_Rows_8(int level, uint8_t* pixels, int pitch, int columns, int rows,
                         const Plasma_State* plasma, const Plasma_Anchors* anchors);
int Vector_Plasma_Rows(int bytes_per_pixel, int level, uint8_t* pixels, int pitch, int columns,
                       int rows, const Plasma_State* const states[3],
                       const Plasma_Anchors anchors[3], int multi, const Plasma_Mix* mix);

#endif
