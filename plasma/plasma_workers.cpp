// The plain plasma workers, the phase motion and the choice between plain and vector workers.
#include "plasma/plasma_workers.h"

#include <cfloat>
#include <cstddef>
#include <cmath>
#include "plasma/plasma_rules.h"

// Read on each call through Chosen_Level, so a change takes effect at the next call of a worker.
// The dispatching workers below try the vector code first when the level is above
// PLASMA_WORKERS_PLAIN and fall back to the plain loops; the Plain_ functions ignore it.
int Plasma_Worker_Level = PLASMA_WORKERS_BEST;

// Signed step of each phase per frame, before sway and divisor scale it. With both at 1, phase 0
// needs about 148 frames for a full turn (6.283 / 0.0425). The differing sizes and signs keep the
// anchors from moving in step.
static const double PHASE_STEPS[8] = {0.0425, -0.05, 0.15, -0.1, 0.2, -0.075, 0.175, -0.025};

void Advance_Plasma_Phases(Plasma_State* plasma, double divisor, double sway) {
    for (int k = 0; k < 8; k++) {
        // A divisor of 0 gives an infinity or a NaN here, which the test below turns into phase 0.
        // The sum stays in double so that the range is checked before the narrowing to float.
        double moved = (double)plasma->phase[k] + sway * PHASE_STEPS[k] / divisor;
        // A phase that left the float range (or a step that was not a number) would put the
        // anchors anywhere; such a phase starts again from 0.
        if (!std::isfinite(moved) || std::fabs(moved) > (double)FLT_MAX) moved = 0.0;
        plasma->phase[k] = (float)moved;
    }
}

// Maps a phase to a coordinate in 0..2 * half. With half = 160, a wave of 0.5 gives 240, -1 gives
// 0 and 1 gives 320. The cast truncates toward zero, and a phase that is not finite leaves the
// wave at 0, which is the middle.
static int Anchor_Offset(double phase, int half, int use_sine) {
    double wave = 0.0;
    if (std::isfinite(phase)) wave = use_sine ? std::sin(phase) : std::cos(phase);
    return half + (int)(half * wave);
}

// Phases are taken in pairs, the even one for the column and the odd one for the row. Columns end
// up in 0..W and rows in 0..H, so adding a sample column below W and a picture row below H stays
// inside the 2W x 2H picture.
void Plasma_Anchor_Offsets(const Plasma_State* geometry, const Plasma_State* phases,
                           Plasma_Anchors* anchors) {
    int hw = geometry->width / 2;
    int hh = geometry->height / 2;
    int stride = 2 * geometry->width;
    const float* ph = phases->phase;
    // The first anchor swaps sine and cosine against the other three. For W = 320, H = 200 and all
    // phases 0, o1 is 160 + 200 * 640 = 128160 and o2 is 320 + 100 * 640 = 64320. Since a column
    // never reaches the stride, Plasma_Rows_At can split the offset again by division and
    // remainder.
    anchors->o1 = Anchor_Offset(ph[0], hw, 1) + Anchor_Offset(ph[1], hh, 0) * stride;
    anchors->o2 = Anchor_Offset(ph[2], hw, 0) + Anchor_Offset(ph[3], hh, 1) * stride;
    anchors->o3 = Anchor_Offset(ph[4], hw, 0) + Anchor_Offset(ph[5], hh, 1) * stride;
    anchors->o4 = Anchor_Offset(ph[6], hw, 0) + Anchor_Offset(ph[7], hh, 1) * stride;
}

void Plain_Plasma_Rows_8(uint8_t* pixels, int pitch, int columns, int rows,
                         const Plasma_State* plasma, const Plasma_Anchors* anchors) {
    for (int i = 0; i < rows; i++) {
        // The widening to ptrdiff_t makes the product pointer-sized, so it cannot overflow int,
        // and a negative pitch also works.
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        const Plasma_Sample_Rows q = Plasma_Rows_At(plasma, anchors, i);
        // Unlike the deeper formats, each pixel has its own table column here. A last, partial
        // group still reads four bytes per table; this stays inside the row because W is a
        // multiple of 4.
        for (int j = 0; j < columns; j += 4) {
            // Four pixels at once: the four little-endian words are added as 32-bit integers,
            // so a carry out of one pixel's byte runs into the next pixel.
            uint32_t sum = 0;
            // Bytes 200 and 100 in the same column add up to 300: that pixel keeps 44 and the next
            // one gains 1. A carry out of the fourth pixel is lost in the 32-bit wrap.
            for (int t = 0; t < 4; t++) {
                const uint8_t* p = q.row[t] + j;
                sum += (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                       (uint32_t)p[3] << 24;
            }
            // The folded value is doubled into an even palette index of 0..254: a sum byte of 200
            // folds to 55 and is written as 110.
            for (int k = 0; k < 4 && j + k < columns; k++)
                out[j + k] = (uint8_t)(2u * Plasma_Fold((sum >> (8 * k)) & 0xFFu));
        }
    }
}

// The single-plasma workers of 16, 24 and 32 bits share their walk over the samples.
static void Plain_Single_Rows(int bytes, uint8_t* pixels, int pitch, int columns, int rows,
                              const Plasma_State* plasma, const Plasma_Anchors* anchors,
                              const Plasma_Mix* mix) {
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        const Plasma_Sample_Rows q = Plasma_Rows_At(plasma, anchors, i);
        // j counts samples, not pixels, so only about the first quarter of the columns is read
        // from the tables. Picture rows are not repeated: each has its own table rows.
        for (int j = 0; 4 * j < columns; j++) {
            uint32_t sum = Plasma_Sample_Sum(q, j);
            uint32_t pixel;
            if (bytes == 2) {
                pixel = Plasma_Pixel_16(sum, mix);
            } else {
                // The sum wraps to a byte before the fold, so 300 becomes 44. Plasma_Pixel_16
                // above takes the whole sum because it does its own masking.
                uint32_t v = Plasma_Fold(sum & 0xFFu);
                pixel = Plasma_Pixel_32(v, v, v, mix);
            }
            // Cuts the last group so that nothing is written past `columns`: 10 columns give
            // groups of 4, 4 and 2.
            int count = columns - 4 * j < 4 ? columns - 4 * j : 4;
            Plasma_Put_Copies(out + 4 * j * bytes, pixel, bytes, count);
        }
    }
}

static void Plain_Multi_Rows(int bytes, uint8_t* pixels, int pitch, int columns, int rows,
                             const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                             const Plasma_Mix* mix) {
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        Plasma_Sample_Rows q[3];
        // Every state brings its own anchors, so the three channels differ even where the states
        // point to the same tables.
        for (int s = 0; s < 3; s++) q[s] = Plasma_Rows_At(states[s], &anchors[s], i);
        for (int j = 0; 4 * j < columns; j++) {
            uint32_t sums[3];
            for (int s = 0; s < 3; s++) sums[s] = Plasma_Sample_Sum(q[s], j);
            uint32_t pixel;
            if (bytes == 2) {
                // The 16-bit rule needs the unmasked sums because it shifts them down: 600 gives
                // 150 for blue, whereas its low byte would be 88.
                pixel = Plasma_Multi_Pixel_16(sums[0], sums[1], sums[2], mix);
            } else {
                pixel = Plasma_Pixel_32(Plasma_Fold(sums[0] & 0xFFu), Plasma_Fold(sums[1] & 0xFFu),
                                        Plasma_Fold(sums[2] & 0xFFu), mix);
            }
            int count = columns - 4 * j < 4 ? columns - 4 * j : 4;
            Plasma_Put_Copies(out + 4 * j * bytes, pixel, bytes, count);
        }
    }
}

void Plain_Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* plasma, const Plasma_Anchors* anchors,
                          const Plasma_Mix* mix) {
    Plain_Single_Rows(2, pixels, pitch, columns, rows, plasma, anchors, mix);
}

// Three bytes per pixel are stored, blue first, so a red bit that brighten shifts past bit 23 is
// dropped; the 32-bit worker stores it in the fourth byte.
void Plain_Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* plasma, const Plasma_Anchors* anchors,
                          const Plasma_Mix* mix) {
    Plain_Single_Rows(3, pixels, pitch, columns, rows, plasma, anchors, mix);
}

void Plain_Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* plasma, const Plasma_Anchors* anchors,
                          const Plasma_Mix* mix) {
    Plain_Single_Rows(4, pixels, pitch, columns, rows, plasma, anchors, mix);
}

void Plain_Multi_Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                                const Plasma_State* const states[3],
                                const Plasma_Anchors anchors[3], const Plasma_Mix* mix) {
    Plain_Multi_Rows(2, pixels, pitch, columns, rows, states, anchors, mix);
}

void Plain_Multi_Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                                const Plasma_State* const states[3],
                                const Plasma_Anchors anchors[3], const Plasma_Mix* mix) {
    Plain_Multi_Rows(3, pixels, pitch, columns, rows, states, anchors, mix);
}

void Plain_Multi_Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                                const Plasma_State* const states[3],
                                const Plasma_Anchors anchors[3], const Plasma_Mix* mix) {
    Plain_Multi_Rows(4, pixels, pitch, columns, rows, states, anchors, mix);
}

// An explicitly set level is passed on unchecked; a vector worker that cannot run it returns 0 and
// the caller uses the plain loop.
static int Chosen_Level() {
    return Plasma_Worker_Level == PLASMA_WORKERS_BEST ? Plasma_Best_Worker_Level()
                                                      : Plasma_Worker_Level;
}

void Plasma_Rows_8(uint8_t* pixels, int pitch, int columns, int rows,
                   const Plasma_State* plasma, const Plasma_Anchors* anchors) {
    int level = Chosen_Level();
    // The fallback depends on a refusing vector worker having written nothing and on a non-zero
    // result meaning that all rows are done.
    if (level > PLASMA_WORKERS_PLAIN &&
        Vector_Plasma_Rows_8(level, pixels, pitch, columns, rows, plasma, anchors))
        return;
    Plain_Plasma_Rows_8(pixels, pitch, columns, rows, plasma, anchors);
}

static void Single_Rows(int bytes, uint8_t* pixels, int pitch, int columns, int rows,
                        const Plasma_State* plasma, const Plasma_Anchors* anchors,
                        const Plasma_Mix* mix) {
    int level = Chosen_Level();
    // The vector entry point takes three plasmas, so the single one is passed three times. The
    // multi argument of 0 is still needed, since the single and multi-colour 16-bit rules differ
    // even for equal sums, for example in where green is placed.
    const Plasma_State* states[3] = {plasma, plasma, plasma};
    Plasma_Anchors three[3] = {*anchors, *anchors, *anchors};
    if (level > PLASMA_WORKERS_PLAIN &&
        Vector_Plasma_Rows(bytes, level, pixels, pitch, columns, rows, states, three, 0, mix))
        return;
    Plain_Single_Rows(bytes, pixels, pitch, columns, rows, plasma, anchors, mix);
}

// states and anchors must be in the same order, blue, green, red, because index s pairs them and
// also selects the channel.
static void Multi_Rows(int bytes, uint8_t* pixels, int pitch, int columns, int rows,
                       const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                       const Plasma_Mix* mix) {
    int level = Chosen_Level();
    if (level > PLASMA_WORKERS_PLAIN &&
        Vector_Plasma_Rows(bytes, level, pixels, pitch, columns, rows, states, anchors, 1, mix))
        return;
    Plain_Multi_Rows(bytes, pixels, pitch, columns, rows, states, anchors, mix);
}

void Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                    const Plasma_State* plasma, const Plasma_Anchors* anchors,
                    const Plasma_Mix* mix) {
    Single_Rows(2, pixels, pitch, columns, rows, plasma, anchors, mix);
}

void Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                    const Plasma_State* plasma, const Plasma_Anchors* anchors,
                    const Plasma_Mix* mix) {
    Single_Rows(3, pixels, pitch, columns, rows, plasma, anchors, mix);
}

void Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                    const Plasma_State* plasma, const Plasma_Anchors* anchors,
                    const Plasma_Mix* mix) {
    Single_Rows(4, pixels, pitch, columns, rows, plasma, anchors, mix);
}

void Multi_Plasma_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                          const Plasma_Mix* mix) {
    Multi_Rows(2, pixels, pitch, columns, rows, states, anchors, mix);
}

void Multi_Plasma_Rows_24(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                          const Plasma_Mix* mix) {
    Multi_Rows(3, pixels, pitch, columns, rows, states, anchors, mix);
}

void Multi_Plasma_Rows_32(uint8_t* pixels, int pitch, int columns, int rows,
                          const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                          const Plasma_Mix* mix) {
    Multi_Rows(4, pixels, pitch, columns, rows, states, anchors, mix);
}
