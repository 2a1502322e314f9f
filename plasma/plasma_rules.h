// The pixel rules of the plasma, one sample at a time. The plain workers are built from these,
// and the vector workers use them for the columns left over after their wide steps.
#ifndef QUILLORNE_PLASMA_PLASMA_RULES_H
#define QUILLORNE_PLASMA_PLASMA_RULES_H

#include <cstdint>
#include <cstring>
#include "plasma/plasma_workers.h"

// The triangle fold of a byte: 0..127 rising, 128..255 falling back to 0.
static inline uint32_t Plasma_Fold(uint32_t v) { return (v & 0x80u) ? (255u - v) : v; }

static inline uint32_t Plasma_Colour_Op(uint32_t colour, uint32_t value, int invert) {
    return invert == 1 ? (colour & value) : (colour | value);
}

// The four stored table rows one picture row of a plasma reads: table 1 at anchor o2, table 2
// at o1, o3 and o4, each already moved to the anchor's column. `row` is the picture row.
struct Plasma_Sample_Rows {
    const uint8_t* row[4];
};

static inline Plasma_Sample_Rows Plasma_Rows_At(const Plasma_State* s, const Plasma_Anchors* a,
                                                int row) {
    const int stride = 2 * s->width;
    const int offsets[4] = {a->o2, a->o1, a->o3, a->o4};
    Plasma_Sample_Rows q;
    for (int t = 0; t < 4; t++) {
        const uint8_t* table = t == 0 ? s->table_1 : s->table_2;
        q.row[t] = Plasma_Table_Row(table, s, offsets[t] / stride + row) + offsets[t] % stride;
    }
    return q;
}

// Sum of the four table bytes of sample j of a row.
static inline uint32_t Plasma_Sample_Sum(const Plasma_Sample_Rows& q, int j) {
    return (uint32_t)q.row[0][j] + q.row[1][j] + q.row[2][j] + q.row[3][j];
}

// 24/32-bit pixel from the three channel values (each already folded).
static inline uint32_t Plasma_Pixel_32(uint32_t blue_value, uint32_t green_value,
                                       uint32_t red_value, const Plasma_Mix* m) {
    uint32_t red = Plasma_Colour_Op(m->colour_red, red_value, m->invert) >> m->darken_red;
    uint32_t green = Plasma_Colour_Op(m->colour_green, green_value, m->invert) >> m->darken_green;
    uint32_t blue = Plasma_Colour_Op(m->colour_blue, blue_value, m->invert) >> m->darken_blue;
    return ((red << 16) | (green << 8) | blue) << m->brighten;
}

// Single-plasma 16-bit value from the sum of the four bytes. The fields are always placed
// 5:6:5-like (green from bit 6), and bits of a term above its field run into the next one.
static inline uint16_t Plasma_Pixel_16(uint32_t sum, const Plasma_Mix* m) {
    uint32_t v = sum & 0xFFu;
    if (v & 0x20u) v ^= 0xFFu;
    uint32_t red = Plasma_Colour_Op(m->colour_red & 31u, v, m->invert) >> m->darken_red;
    uint32_t green = Plasma_Colour_Op(m->colour_green & 31u, v, m->invert) >> m->darken_green;
    uint32_t blue = Plasma_Colour_Op(m->colour_blue & 31u, v, m->invert) >> m->darken_blue;
    return (uint16_t)((red << 11) | (green << 6) | blue);
}

// Multi-colour 16-bit value from the three whole sums (0..1020 each) of blue, green and red.
static inline uint16_t Plasma_Multi_Pixel_16(uint32_t blue_sum, uint32_t green_sum,
                                             uint32_t red_sum, const Plasma_Mix* m) {
    uint32_t a = blue_sum >> 2;
    if (a & 0x20u) a ^= 0xFFu;
    uint32_t c = red_sum >> 2;
    if (c & 0x20u) c ^= 0xFFu;
    uint32_t b;
    uint32_t green_colour;
    if (m->is_565 == 1) {
        b = (green_sum >> 1) & 0xFFu;
        if (b & 0x40u) b ^= 0xFFu;
        green_colour = m->colour_green & 63u;
    } else {
        b = green_sum >> 2;
        if (b & 0x20u) b ^= 0xFFu;
        green_colour = m->colour_green & 31u;
    }
    uint32_t red = Plasma_Colour_Op(m->colour_red & 31u, c, m->invert) >> m->darken_red;
    uint32_t green = Plasma_Colour_Op(green_colour, b, m->invert) >> m->darken_green;
    uint32_t blue = Plasma_Colour_Op(m->colour_blue & 31u, a, m->invert) >> m->darken_blue;
    uint32_t red_position = m->is_565 == 1 ? 11 : 10;
    return (uint16_t)((red << red_position) | (green << 5) | blue);
}

// Writes `count` (1..4) copies of a pixel of `size` bytes (the low bytes of `pixel`).
static inline void Plasma_Put_Copies(uint8_t* out, uint32_t pixel, int size, int count) {
    uint8_t bytes[4] = {(uint8_t)pixel, (uint8_t)(pixel >> 8), (uint8_t)(pixel >> 16),
                        (uint8_t)(pixel >> 24)};
    for (int k = 0; k < count; k++) std::memcpy(out + k * size, bytes, (size_t)size);
}

#endif
