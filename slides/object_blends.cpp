// The colour blend and the light blend of objects onto slides. Every pixel pair goes through
// single-precision arithmetic with truncation toward zero. The per-value parts of the work (the
// HSV form of each 16-bit colour, the 80/20 mix of two bytes) are computed once into tables by
// the very same arithmetic, so the results are exactly those of the per-pixel rules.
#include "slides/object_blends.h"

#include <cmath>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only on x86 targets, where the two vector row functions are compiled in. Whether they
// run is decided at run time by Processor_Has_Avx2; on other targets the scalar loops do whole
// rows.
#define BLENDS_AVX2 1
#endif

#include "display/pixel_ops.h"
#include "display/surface.h"
#include "platform/processor.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Draws rectangles of a source surface over a destination in place, mixing colours or adding
// brightness, with black source pixels leaving the destination as it was. A dispatcher picks the
// 16 or 32 bit blit by screen depth; the blit clips and locks through Open_Area, blends row by row
// and unlocks through Close_Area. The 16-bit pair rules read lazily built HSV tables, while the
// 32-bit colour rule reads a table of byte mixes. The 32-bit rows go through AVX2 in groups of
// eight where the processor has it, and the scalar pair rule finishes the row, so both paths must
// keep giving identical pixels.
static const float One_255th = 0.003921569f;
// The step by which HSV_To_RGB turns a hue into its sector (the vector light blend repeats it).
static const float One_60th = 0.016666668f;

// The hexcone conversion. A grey (largest and smallest channel equal, not black) has no hue of
// its own; it is given hue 0, so that averaging with it is defined.
static inline void To_HSV(float r, float g, float b, float* h, float* s, float* v) {
    float max = r > g ? r : g;
    if (b > max) max = b;
    float min = r < g ? r : g;
    if (b < min) min = b;
    *v = max;
    // Black leaves here before the division by max. Its hue of -1 is only a marker, and the pair
    // rules return early for a zero pixel, so the table entry for 0 never enters an average.
    if (max == 0.0f) {
        *s = 0.0f;
        *h = -1.0f;
        return;
    }
    float delta = max - min;
    *s = delta / max;
    // A grey has delta 0, so it must leave before the hue divisions below.
    if (delta == 0.0f) {
        *h = 0.0f;
        return;
    }
    float hue;
    // Red wins a tie, then blue is taken unless green is the largest. The vector light blend keeps
    // the same precedence, so a change of order here has to be made there too. For r 1, g 0.5, b 0
    // the delta is 1 and the hue 0.5, which becomes 30 degrees.
    if (r == max)
        hue = (g - b) / delta;
    else if (g != max)
        hue = 4.0f + (r - g) / delta;
    else
        hue = 2.0f + (b - r) / delta;
    hue = hue * 60.0f;
    // Only the red branch can go negative, when blue exceeds green: magenta gives -1, then -60,
    // then 300.
    if (hue < 0.0f) hue = hue + 360.0f;
    *h = hue;
}

// Light_Row_Avx2 writes these conversion steps out by hand, so a change in HSV_To_RGB has to be
// repeated there to keep the two paths equal.
static inline void To_RGB(float* r, float* g, float* b, float h, float s, float v) { HSV_To_RGB(r, g, b, h, s, v); }

// ---- 16 bits ----

struct Hsv {
    // Hue in degrees (-1 for black), saturation and value from 0 to 1.
    float h, s, v;
};

// The HSV form of every 16-bit value, one table per layout, made on first use.
static Hsv Hsv_565[65536], Hsv_555[65536];
// Index 0 stands for the 555 table and 1 for the 565 table.
static int Hsv_Ready[2] = {0, 0};

// Each channel is divided by its own largest value, so full red is 1.0 both as 0xF800 in 565 and
// as 0x7C00 in 555. In 555 the top bit is ignored.
static inline void Unpack_16(uint16_t p, int is_565, float* r, float* g, float* b) {
    if (is_565) {
        *r = (float)(p >> 11) / 31.0f;
        *g = (float)((p >> 5) & 0x3F) / 63.0f;
    } else {
        *r = (float)((p >> 10) & 0x1F) / 31.0f;
        *g = (float)((p >> 5) & 0x1F) / 31.0f;
    }
    *b = (float)(p & 0x1F) / 31.0f;
}

// Channels are truncated, not rounded, and the masks keep each one out of its neighbour's bits.
// For r 1, g 0.5, b 0 in 565, red gives 31 << 11, green 31.5 cut to 31 and times 32, together
// 0xFBE0.
static inline uint16_t Pack_16(float r, float g, float b, int is_565) {
    if (is_565)
        return (uint16_t)(((int)(r * 31.0f) << 11) | (((int)(g * 63.0f) * 32) & 0x7FF) | ((int)(b * 31.0f) & 0x1F));
    // The 555 form leaves the top bit clear: r 1, g 0.5, b 0 gives 31 << 10 plus 15 << 5, which is
    // 0x7DE0.
    return (uint16_t)((((int)(r * 31.0f) << 10) & 0x7FFF) | (((int)(g * 31.0f) << 5) & 0x3FF) |
                      ((int)(b * 31.0f) & 0x1F));
}

// The first call for a layout converts all 65536 values, and later calls only return the table.
// The layout passed here must be the one given to the pair rule, or pixels are looked up in one
// format and packed in the other.
static const Hsv* Hsv_Table(int is_565) {
    Hsv* table = is_565 ? Hsv_565 : Hsv_555;
    if (!Hsv_Ready[is_565 ? 1 : 0]) {
        // The counter is an int because a 16-bit one would wrap to 0 and never reach the limit.
        for (int p = 0; p < 65536; p++) {
            float r, g, b;
            Unpack_16((uint16_t)p, is_565, &r, &g, &b);
            To_HSV(r, g, b, &table[p].h, &table[p].s, &table[p].v);
        }
        Hsv_Ready[is_565 ? 1 : 0] = 1;
    }
    return table;
}

// Hue, saturation and value are each the plain mean of the two pixels, so the order of the pair
// matters only when one is 0. Red (hue 0) with green (hue 120) meets at hue 60.
static inline uint16_t Colour_Pair_16(const Hsv* table, uint16_t s, uint16_t d, int is_565) {
    // A zero source is see-through. This test comes first, though with both pixels 0 either order
    // gives 0.
    if (s == 0) return d;
    if (d == 0) return s;
    const Hsv& a = table[d];
    const Hsv& b = table[s];
    float r, g, bl;
    To_RGB(&r, &g, &bl, (a.h + b.h) / 2.0f, (a.s + b.s) / 2.0f, (a.v + b.v) / 2.0f);
    return Pack_16(r, g, bl, is_565);
}

// The destination keeps its hue and saturation and gains the source's value, so the source's own
// hue has no effect. A zero destination has no colour to brighten and takes the source pixel
// unchanged; the 32-bit light rule keeps the black destination instead.
static inline uint16_t Light_Pair_16(const Hsv* table, uint16_t s, uint16_t d, int is_565) {
    if (s == 0) return d;
    if (d == 0) return s;
    const Hsv& a = table[d];
    float v = a.v + table[s].v;
    // Values of 0.7 and 0.5 sum to 1.2 and are held at 1. Without the cap a channel could pass 1
    // and overflow its bit field in Pack_16.
    if (v > 1.0f) v = 1.0f;
    float r, g, b;
    To_RGB(&r, &g, &b, a.h, a.s, v);
    return Pack_16(r, g, b, is_565);
}

uint16_t Colour_Blend_Pixel_16(uint16_t source, uint16_t dest, int is_565) {
    return Colour_Pair_16(Hsv_Table(is_565), source, dest, is_565);
}

uint16_t Light_Blend_Pixel_16(uint16_t source, uint16_t dest, int is_565) {
    return Light_Pair_16(Hsv_Table(is_565), source, dest, is_565);
}

// ---- 32 bits ----

// trunc((d / 255 * 0.8 + s / 255 * 0.2) * 255) for every pair of bytes, indexed [d][s].
static unsigned char Mix_80_20[256][256];
static int Mix_Ready = 0;

// Returns a pointer to rows of 256 bytes, so callers index it as [destination][source]. The order
// matters because the destination weighs four times as much as the source.
static const unsigned char (*Mix_Table())[256] {
    if (!Mix_Ready) {
        // For d 201 and s 100 the sum is 160.8 plus 20, and 180.8 is cut to 180. Colour_Row_Avx2
        // repeats this expression product by product, so the two have to change together.
        for (int d = 0; d < 256; d++)
            for (int s = 0; s < 256; s++)
                Mix_80_20[d][s] = (unsigned char)(int)(((float)d * One_255th * 0.8f + (float)s * One_255th * 0.2f) * 255.0f);
        Mix_Ready = 1;
    }
    return Mix_80_20;
}

// Black is judged on the low 24 bits only. The early returns pass a pixel on with its top byte
// intact, while a mixed pixel gets a top byte of 0.
static inline uint32_t Colour_Pair_32(const unsigned char (*mix)[256], uint32_t s, uint32_t d) {
    if ((s & 0xFFFFFF) == 0) return d;
    if ((d & 0xFFFFFF) == 0) return s;
    uint32_t r = mix[(d >> 16) & 0xFF][(s >> 16) & 0xFF];
    uint32_t g = mix[(d >> 8) & 0xFF][(s >> 8) & 0xFF];
    uint32_t b = mix[d & 0xFF][s & 0xFF];
    return (r << 16) | (g << 8) | b;
}

// Scales the destination's brightness while keeping its colour: (100, 50, 0) lit by (0, 0, 60) has
// its value raised from 100 to 160 and comes out near (160, 80, 0). Black on either side leaves
// the destination unchanged.
static inline uint32_t Light_Pair_32(uint32_t s, uint32_t d) {
    if ((s & 0xFFFFFF) == 0 || (d & 0xFFFFFF) == 0) return d;
    float h, sat, v;
    To_HSV((float)((d >> 16) & 0xFF) * One_255th, (float)((d >> 8) & 0xFF) * One_255th,
           (float)(d & 0xFF) * One_255th, &h, &sat, &v);
    // The source's value is its largest channel.
    uint32_t top = (s >> 16) & 0xFF;
    if (((s >> 8) & 0xFF) > top) top = (s >> 8) & 0xFF;
    if ((s & 0xFF) > top) top = s & 0xFF;
    // Only the source's largest byte counts, so pure blue 0x0000FF adds as much light as white.
    v = v + (float)top * One_255th;
    if (v > 1.0f) v = 1.0f;
    float r, g, b;
    To_RGB(&r, &g, &b, h, sat, v);
    // Each channel is truncated and masked to a byte, and the top byte of the result is 0.
    return (((uint32_t)(int)(r * 255.0f) & 0xFF) << 16) | (((uint32_t)(int)(g * 255.0f) & 0xFF) << 8) |
           ((uint32_t)(int)(b * 255.0f) & 0xFF);
}

#ifdef BLENDS_AVX2
// The light blend of eight pairs at a time, by the very same single-precision steps as
// Light_Pair_32 (each product, quotient and sum rounded once, no fused multiply-adds), with
// every branch worked out for all eight and the lane's own result selected; so the pixels are
// exactly those of the pair rule. Returns the first pixel not done.
__attribute__((target("avx2"))) static int Light_Row_Avx2(uint32_t* d, const uint32_t* s, int count) {
    const __m256i low_bytes = _mm256_set1_epi32(0xFFFFFF), byte = _mm256_set1_epi32(0xFF);
    const __m256 one_255th = _mm256_set1_ps(One_255th), one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m256 sixty = _mm256_set1_ps(60.0f), full_turn = _mm256_set1_ps(360.0f);
    const __m256 two = _mm256_set1_ps(2.0f), four = _mm256_set1_ps(4.0f), scale = _mm256_set1_ps(255.0f);
    // A multiplication by this constant, not a division by 60, because the two can round
    // differently and the scalar path multiplies.
    const __m256 one_60th = _mm256_set1_ps(One_60th);
    int x = 0;
    // Only whole groups of eight are done. A count of 20 handles pixels 0 to 15 and returns 16,
    // leaving four to the caller; a count below 8 returns 0.
    for (; x + 8 <= count; x += 8) {
        const __m256i dv = _mm256_loadu_si256((const __m256i*)(d + x));
        const __m256i sv = _mm256_loadu_si256((const __m256i*)(s + x));
        // Marks lanes where source or destination is black in its low 24 bits, the scalar rule's
        // first test. Those lanes are still computed but get the old destination back at the
        // store.
        const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_and_si256(sv, low_bytes), _mm256_setzero_si256()),
                                             _mm256_cmpeq_epi32(_mm256_and_si256(dv, low_bytes), _mm256_setzero_si256()));
        // All 32 mask bits set means that no lane of the group changes, so both arithmetic and
        // store are skipped.
        if (_mm256_movemask_epi8(keep) == -1) continue;
        const __m256 r = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(dv, 16), byte)), one_255th);
        const __m256 g = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(dv, 8), byte)), one_255th);
        const __m256 b = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(dv, byte)), one_255th);
        const __m256 max = _mm256_max_ps(_mm256_max_ps(r, g), b);
        const __m256 min = _mm256_min_ps(_mm256_min_ps(r, g), b);
        const __m256 delta = _mm256_sub_ps(max, min);
        // A black destination divides 0 by 0 here and yields a NaN. That does no harm, as such a
        // lane is in the keep mask and its result is dropped.
        const __m256 sat = _mm256_div_ps(delta, max);
        // The hue from the largest channel: red first, then blue unless green is the largest.
        const __m256 red_hue = _mm256_div_ps(_mm256_sub_ps(g, b), delta);
        const __m256 green_hue = _mm256_add_ps(two, _mm256_div_ps(_mm256_sub_ps(b, r), delta));
        const __m256 blue_hue = _mm256_add_ps(four, _mm256_div_ps(_mm256_sub_ps(r, g), delta));
        // The later selection wins: green replaces blue, then red replaces either. This order
        // reproduces the scalar's red, blue, green choice on ties.
        __m256 hue = _mm256_blendv_ps(blue_hue, green_hue, _mm256_cmp_ps(g, max, _CMP_EQ_OQ));
        hue = _mm256_blendv_ps(hue, red_hue, _mm256_cmp_ps(r, max, _CMP_EQ_OQ));
        hue = _mm256_mul_ps(hue, sixty);
        hue = _mm256_blendv_ps(hue, _mm256_add_ps(hue, full_turn), _mm256_cmp_ps(hue, zero, _CMP_LT_OQ));
        const __m256 grey = _mm256_cmp_ps(delta, zero, _CMP_EQ_OQ);
        // Grey lanes divided by a zero delta above, so their hue is not usable until it is
        // overwritten with 0 here, ahead of the sector arithmetic.
        hue = _mm256_blendv_ps(hue, zero, grey);
        // The object's value (its largest byte) added, at most 1.
        const __m256i top = _mm256_max_epi32(_mm256_max_epi32(_mm256_and_si256(_mm256_srli_epi32(sv, 16), byte),
                                                              _mm256_and_si256(_mm256_srli_epi32(sv, 8), byte)),
                                             _mm256_and_si256(sv, byte));
        __m256 v = _mm256_add_ps(max, _mm256_mul_ps(_mm256_cvtepi32_ps(top), one_255th));
        v = _mm256_blendv_ps(v, one, _mm256_cmp_ps(v, one, _CMP_GT_OQ));
        // Back to RGB.
        const __m256 sector = _mm256_mul_ps(hue, one_60th);
        const __m256 floor = _mm256_floor_ps(sector);
        // The whole part selects the sector and f is the position inside it. A hue of 90 gives
        // 1.5, so sector 1 and f 0.5; with saturation and value 1 this makes p 0 and q 0.5, and
        // sector 1 yields (q, v, p), that is (0.5, 1, 0).
        const __m256i i = _mm256_cvttps_epi32(floor);
        const __m256 f = _mm256_sub_ps(sector, _mm256_cvtepi32_ps(i));
        const __m256 p = _mm256_mul_ps(v, _mm256_sub_ps(one, sat));
        const __m256 q = _mm256_mul_ps(v, _mm256_sub_ps(one, _mm256_mul_ps(sat, f)));
        const __m256 t = _mm256_mul_ps(v, _mm256_sub_ps(one, _mm256_mul_ps(sat, _mm256_sub_ps(one, f))));
        // Sectors 0 to 4, and any other (5) as the last.
        const __m256 in0 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(0)));
        const __m256 in1 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(1)));
        const __m256 in2 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(2)));
        const __m256 in3 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(3)));
        const __m256 in4 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(4)));
        // Starts from the last sector's colours. The masks for 0 to 4 exclude one another, so at
        // most one replaces them and the order of the selections below does not affect the result.
        __m256 red = v, green = p, blue = q;
        red = _mm256_blendv_ps(red, t, in4);
        green = _mm256_blendv_ps(green, p, in4);
        blue = _mm256_blendv_ps(blue, v, in4);
        red = _mm256_blendv_ps(red, p, in3);
        green = _mm256_blendv_ps(green, q, in3);
        blue = _mm256_blendv_ps(blue, v, in3);
        red = _mm256_blendv_ps(red, p, in2);
        green = _mm256_blendv_ps(green, v, in2);
        blue = _mm256_blendv_ps(blue, t, in2);
        red = _mm256_blendv_ps(red, q, in1);
        green = _mm256_blendv_ps(green, v, in1);
        blue = _mm256_blendv_ps(blue, p, in1);
        red = _mm256_blendv_ps(red, v, in0);
        green = _mm256_blendv_ps(green, t, in0);
        blue = _mm256_blendv_ps(blue, p, in0);
        // No saturation: all three are the value.
        const __m256 flat = _mm256_cmp_ps(sat, zero, _CMP_EQ_OQ);
        red = _mm256_blendv_ps(red, v, flat);
        green = _mm256_blendv_ps(green, v, flat);
        blue = _mm256_blendv_ps(blue, v, flat);
        const __m256i out = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_slli_epi32(_mm256_and_si256(_mm256_cvttps_epi32(_mm256_mul_ps(red, scale)), byte), 16),
                _mm256_slli_epi32(_mm256_and_si256(_mm256_cvttps_epi32(_mm256_mul_ps(green, scale)), byte), 8)),
            _mm256_and_si256(_mm256_cvttps_epi32(_mm256_mul_ps(blue, scale)), byte));
        // The mask is all ones or all zeros across a lane, so the bytewise selection takes whole
        // pixels and a kept pixel retains its top byte too.
        _mm256_storeu_si256((__m256i*)(d + x), _mm256_blendv_epi8(out, dv, keep));
    }
    return x;
}

// The colour blend of eight pairs at a time: each channel's 80/20 mix by the same steps the
// table of mixes is made with (so the bytes are the table's), a black source keeping the
// destination and a black destination taking the source. Returns the first pixel not done.
__attribute__((target("avx2"))) static int Colour_Row_Avx2(uint32_t* d, const uint32_t* s, int count) {
    const __m256i low_bytes = _mm256_set1_epi32(0xFFFFFF), byte = _mm256_set1_epi32(0xFF);
    const __m256 one_255th = _mm256_set1_ps(One_255th), eight_tenths = _mm256_set1_ps(0.8f);
    const __m256 two_tenths = _mm256_set1_ps(0.2f), scale = _mm256_set1_ps(255.0f);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i dv = _mm256_loadu_si256((const __m256i*)(d + x));
        const __m256i sv = _mm256_loadu_si256((const __m256i*)(s + x));
        const __m256i no_source = _mm256_cmpeq_epi32(_mm256_and_si256(sv, low_bytes), _mm256_setzero_si256());
        const __m256i no_dest = _mm256_cmpeq_epi32(_mm256_and_si256(dv, low_bytes), _mm256_setzero_si256());
        __m256i out = _mm256_setzero_si256();
        // One pass per channel: blue at shift 0, green at 8, red at 16. The top byte is never
        // filled, so mixed pixels carry 0 there, as in the scalar rule.
        for (int shift = 0; shift <= 16; shift += 8) {
            const __m256 dc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(dv, shift), byte));
            const __m256 sc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(sv, shift), byte));
            // The products are taken in the table's order, first by 1/255 and then by the weight.
            // Folding the two constants into one could change the rounding and so the truncated
            // byte.
            const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(dc, one_255th), eight_tenths),
                                               _mm256_mul_ps(_mm256_mul_ps(sc, one_255th), two_tenths));
            const __m256i channel = _mm256_and_si256(_mm256_cvttps_epi32(_mm256_mul_ps(mixed, scale)), byte);
            out = _mm256_or_si256(out, _mm256_sllv_epi32(channel, _mm256_set1_epi32(shift)));
        }
        // The destination rule goes first and the source rule overrides it. When both are black
        // the destination pixel stays, matching Colour_Pair_32, which tests the source first; this
        // matters for the top byte.
        out = _mm256_blendv_epi8(out, sv, no_dest);
        out = _mm256_blendv_epi8(out, dv, no_source);
        _mm256_storeu_si256((__m256i*)(d + x), out);
    }
    return x;
}
#endif

// Blends in place: dest is both an input and the output. The table is fetched even when AVX2 runs,
// since the pixels left at the end of the row are mixed through it.
void Colour_Blend_Row_32(uint32_t* dest, const uint32_t* source, int count) {
    const unsigned char (*mix)[256] = Mix_Table();
    int x = 0;
#ifdef BLENDS_AVX2
    if (Processor_Has_Avx2()) x = Colour_Row_Avx2(dest, source, count);
#endif
    // Continues from where the vector part stopped. Starting over at 0 would blend the finished
    // pixels a second time.
    for (; x < count; x++) dest[x] = Colour_Pair_32(mix, source[x], dest[x]);
}

// Needs no table, because each destination pixel is converted to HSV on the spot. The source is
// only read, and count is in pixels, not bytes.
void Light_Blend_Row_32(uint32_t* dest, const uint32_t* source, int count) {
    int x = 0;
#ifdef BLENDS_AVX2
    if (Processor_Has_Avx2()) x = Light_Row_Avx2(dest, source, count);
#endif
    for (; x < count; x++) dest[x] = Light_Pair_32(source[x], dest[x]);
}

uint32_t Colour_Blend_Pixel_32(uint32_t source, uint32_t dest) { return Colour_Pair_32(Mix_Table(), source, dest); }

uint32_t Light_Blend_Pixel_32(uint32_t source, uint32_t dest) { return Light_Pair_32(source, dest); }

// ---- the rectangle walk ----

struct Blend_Area {
    // Both pointers address the first pixel of the clipped rectangle inside locked surfaces, so
    // they must not be used after Close_Area. Pitches are in bytes, width and height in pixels.
    unsigned char* dest;
    const unsigned char* source;
    int dest_pitch, source_pitch;
    int width, height;
};

// Clips the rectangle to the destination (and to the source, whose rows end where they end) and
// locks both surfaces. 1 with the area ready; 2 when nothing is left to draw (nothing locked);
// 0 on failure, with the lock messages named by `dest_message` / `source_message`.
static int Open_Area(Surface source, Surface dest, int sx, int sy, int dx, int dy, int w, int h, int dw, int dh,
                     int bytes, const char* dest_message, const char* source_message, Blend_Area* area) {
    // An empty or negative size counts as failure (0), unlike a proper rectangle that merely falls
    // outside the destination (2).
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return 0;
    // Cutting the left side must move the source start by the same amount: dx -10 with w 32
    // becomes w 22, sx 10 further right and dx 0. The top edge below works the same way.
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    // This limit is the caller's, which may be smaller than the surface. The surface's real size
    // is applied separately further down, so a limit that is too large cannot carry the walk past
    // its edge.
    if (dx + w >= dw) w = dw - dx;
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    if (dy + h >= dh) h = dh - dy;
    int source_width = 0, source_height = 0;
    if (!Grab_Surface_Dimensions(source, &source_width, &source_height)) return 0;
    if (sx + w > source_width) w = source_width - sx;
    if (sy + h > source_height) h = source_height - sy;
    int dest_width = 0, dest_height = 0;
    if (!Grab_Surface_Dimensions(dest, &dest_width, &dest_height)) return 0;
    if (dx + w > dest_width) w = dest_width - dx;
    if (dy + h > dest_height) h = dest_height - dy;
    // Decided before any lock is taken, so the caller has nothing to release. A source start that
    // is still negative draws nothing; it is not clipped.
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0) return 2;

    int dest_pitch = 0, source_pitch = 0;
    unsigned char* d = Lock_Surface(dest, &dest_pitch);
    if (!d) {
        Log_Message(dest_message);
        return 0;
    }
    unsigned char* s = Lock_Surface(source, &source_pitch);
    if (!s) {
        // The destination is already locked at this point and has to be released, because callers
        // call Close_Area only after a result of 1.
        Unlock_Surface(dest);
        Log_Message(source_message);
        return 0;
    }
    // Rows are stepped by pitch and columns by pixel size: with 4 bytes per pixel, dx 3 and dy 2
    // start at two pitches plus 12 bytes.
    area->dest = d + (size_t)dy * dest_pitch + (size_t)dx * bytes;
    area->source = s + (size_t)sy * source_pitch + (size_t)sx * bytes;
    area->dest_pitch = dest_pitch;
    area->source_pitch = source_pitch;
    area->width = w;
    area->height = h;
    return 1;
}

// To be called once for each Open_Area that returned 1, and not after 0 or 2, when no lock is
// held.
static void Close_Area(Surface source, Surface dest) {
    Unlock_Surface(source);
    Unlock_Surface(dest);
}

int Colour_Blend_Blit_16(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                         int dest_width, int dest_height) {
    Blend_Area a;
    int opened = Open_Area(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height, 2,
                           "Colour_Blend_Blit():Unable to Lock dest surface",
                           "Colour_Blend_Blit():Unable to Lock source image surface", &a);
    // A rectangle clipped away entirely (2) is reported as success, and only 0 is passed on as
    // failure.
    if (opened != 1) return opened ? 1 : 0;
    // Read once, so that the table and the packing use the same layout for the whole blit.
    int is_565 = Is_565;
    const Hsv* table = Hsv_Table(is_565);
    for (int y = 0; y < a.height; y++) {
        // Each row start is computed from the pitch, since a surface row may be longer than its
        // visible pixels.
        uint16_t* d = (uint16_t*)(a.dest + (size_t)y * a.dest_pitch);
        const uint16_t* s = (const uint16_t*)(a.source + (size_t)y * a.source_pitch);
        for (int x = 0; x < a.width; x++) d[x] = Colour_Pair_16(table, s[x], d[x], is_565);
    }
    Close_Area(source, dest);
    return 1;
}

// Follows the same course as the 16-bit colour blit and differs in the pair rule. It shares the
// HSV table, so whichever blend runs first in a layout pays for building it.
int Light_Blend_Blit_16(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                        int dest_width, int dest_height) {
    Blend_Area a;
    int opened = Open_Area(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height, 2,
                           "Light_Blend_Blit_16():Unable to Lock dest surface",
                           "Light_Blend_Blit_16():Unable to Lock source image surface", &a);
    if (opened != 1) return opened ? 1 : 0;
    int is_565 = Is_565;
    const Hsv* table = Hsv_Table(is_565);
    for (int y = 0; y < a.height; y++) {
        uint16_t* d = (uint16_t*)(a.dest + (size_t)y * a.dest_pitch);
        const uint16_t* s = (const uint16_t*)(a.source + (size_t)y * a.source_pitch);
        for (int x = 0; x < a.width; x++) d[x] = Light_Pair_16(table, s[x], d[x], is_565);
    }
    Close_Area(source, dest);
    return 1;
}

int Colour_Blend_Blit_32(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                         int dest_width, int dest_height) {
    Blend_Area a;
    int opened = Open_Area(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height, 4,
                           "Colour_Blend_Blit():Unable to Lock dest surface",
                           "Colour_Blend_Blit():Unable to Lock source image surface", &a);
    if (opened != 1) return opened ? 1 : 0;
    for (int y = 0; y < a.height; y++) {
        uint32_t* d = (uint32_t*)(a.dest + (size_t)y * a.dest_pitch);
        const uint32_t* s = (const uint32_t*)(a.source + (size_t)y * a.source_pitch);
        // The row function gets the clipped width, so its vector part reads and writes groups of
        // eight only inside the rectangle.
        Colour_Blend_Row_32(d, s, a.width);
    }
    Close_Area(source, dest);
    return 1;
}

// Pixels are taken as 4 bytes, which sets the column offset in Open_Area and the type of the row
// pointers.
int Light_Blend_Blit_32(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                        int dest_width, int dest_height) {
    Blend_Area a;
    int opened = Open_Area(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height, 4,
                           "Light_Blend_Blit():Unable to Lock dest surface",
                           "Light_Blend_Blit():Unable to Lock source image surface", &a);
    if (opened != 1) return opened ? 1 : 0;
    for (int y = 0; y < a.height; y++) {
        uint32_t* d = (uint32_t*)(a.dest + (size_t)y * a.dest_pitch);
        const uint32_t* s = (const uint32_t*)(a.source + (size_t)y * a.source_pitch);
        Light_Blend_Row_32(d, s, a.width);
    }
    Close_Area(source, dest);
    return 1;
}

// Coordinates may lie partly or wholly outside the destination. The result is 0 only when the
// chosen blit failed; at a depth other than 15, 16 or 32 nothing is drawn and the result is 1.
int Colour_Blend_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                      int dest_width, int dest_height) {
    // Depths 15 and 16 share one path, where Is_565 and not the depth picks the channel layout.
    if (Screen_Bpp == 15 || Screen_Bpp == 16) {
        if (!Colour_Blend_Blit_16(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height)) {
            Log_Message("Colour_Blend_Blit(): 16 bit blend FAILED");
            return 0;
        }
    } else if (Screen_Bpp == 32) {
        if (!Colour_Blend_Blit_32(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height)) {
            Log_Message("Colour_Blend_Blit(): 32 bit blend FAILED");
            return 0;
        }
    }
    return 1;
}

// Uses the same depth choice and return values as Colour_Blend_Blit. A failure may be logged
// twice, by Open_Area for the lock and here for the depth that failed.
int Light_Blend_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                     int dest_width, int dest_height) {
    if (Screen_Bpp == 15 || Screen_Bpp == 16) {
        if (!Light_Blend_Blit_16(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height)) {
            Log_Message("Light_Blend_Blit(): 16 bit blend FAILED");
            return 0;
        }
    } else if (Screen_Bpp == 32) {
        if (!Light_Blend_Blit_32(source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height)) {
            Log_Message("Light_Blend_Blit(): 32 bit blend FAILED");
            return 0;
        }
    }
    return 1;
}
