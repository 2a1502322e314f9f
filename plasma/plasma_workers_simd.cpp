// Vector plasma workers: SSE2 (every x86-64 processor has it) and AVX2, chosen while running.
// They produce exactly the bytes of the plain workers: the same byte sums, folds, colour mix and
// bit positions, only many samples at a time. The columns left over after the wide steps go
// through the plain workers.
#include "plasma/plasma_workers.h"

#include <cstddef>
#include <cstring>
#include "plasma/plasma_rules.h"
#include "platform/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLASMA_X86 1
#else
#define PLASMA_X86 0
#endif

#if PLASMA_X86

int Plasma_Best_Worker_Level() {
    return Processor_Has_Avx2() ? PLASMA_WORKERS_AVX2 : PLASMA_WORKERS_SSE2;
}

// The rest of a row (from sample `sample`, pixel 4 x sample) through the plain rules.
static void Plain_Tail(int bytes, uint8_t* row_pixels, int columns, int row_index, int sample,
                       const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                       int multi, const Plasma_Mix* mix) {
    if (4 * sample >= columns) return;
    int shift = row_index * 2 * states[0]->width + sample;
    Plasma_Anchors moved[3];
    for (int s = 0; s < 3; s++) {
        moved[s].o1 = anchors[s].o1 + shift;
        moved[s].o2 = anchors[s].o2 + shift;
        moved[s].o3 = anchors[s].o3 + shift;
        moved[s].o4 = anchors[s].o4 + shift;
    }
    uint8_t* out = row_pixels + (ptrdiff_t)4 * sample * bytes;
    int left = columns - 4 * sample;
    if (multi) {
        if (bytes == 2) Plain_Multi_Plasma_Rows_16(out, 0, left, 1, states, moved, mix);
        else if (bytes == 3) Plain_Multi_Plasma_Rows_24(out, 0, left, 1, states, moved, mix);
        else Plain_Multi_Plasma_Rows_32(out, 0, left, 1, states, moved, mix);
    } else {
        if (bytes == 2) Plain_Plasma_Rows_16(out, 0, left, 1, states[0], &moved[0], mix);
        else if (bytes == 3) Plain_Plasma_Rows_24(out, 0, left, 1, states[0], &moved[0], mix);
        else Plain_Plasma_Rows_32(out, 0, left, 1, states[0], &moved[0], mix);
    }
}

// Constants of the colour mix in vector form.
struct Vector_Mix {
    __m128i colour8[3];   // blue, green, red in every byte (24/32 bits)
    __m128i colour8_16[3];  // the same modulo 32 (single 16 bits)
    __m128i colour16[3];  // the 16-bit multi-colour colours in every 16-bit lane
    __m128i count[3];     // darken shift counts of blue, green, red
    __m128i keep[3];      // per byte: the bits a right shift by that count leaves
    __m128i brighten;     // left shift count of the whole pixel
    __m128i red_position; // 11 (5:6:5) or 10 (5:5:5) for multi-colour 16 bits
    int invert;
    int is_565;
};

static void Build_Vector_Mix(const Plasma_Mix* mix, Vector_Mix* v) {
    const uint8_t colours[3] = {mix->colour_blue, mix->colour_green, mix->colour_red};
    const int counts[3] = {mix->darken_blue, mix->darken_green, mix->darken_red};
    for (int c = 0; c < 3; c++) {
        v->colour8[c] = _mm_set1_epi8((char)colours[c]);
        v->colour8_16[c] = _mm_set1_epi8((char)(colours[c] & 31));
        v->count[c] = _mm_cvtsi32_si128(counts[c]);
        v->keep[c] = _mm_set1_epi8((char)(counts[c] >= 8 ? 0 : (0xFF >> counts[c])));
    }
    v->colour16[0] = _mm_set1_epi16((short)(mix->colour_blue & 31));
    v->colour16[1] = _mm_set1_epi16((short)(mix->colour_green & (mix->is_565 == 1 ? 63 : 31)));
    v->colour16[2] = _mm_set1_epi16((short)(mix->colour_red & 31));
    v->brighten = _mm_cvtsi32_si128(mix->brighten);
    v->red_position = _mm_cvtsi32_si128(mix->is_565 == 1 ? 11 : 10);
    v->invert = mix->invert;
    v->is_565 = mix->is_565;
}

static inline __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

static inline void Store16(uint8_t* p, __m128i x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}

// The table rows of one picture row are taken once per row into locals, so that the compiler
// need not read the tables' addresses and the anchors again after every store (a byte store may
// alias them).
typedef Plasma_Sample_Rows Sample_Rows;

// Byte sums (modulo 256) of 16 neighbouring samples from sample j.
static inline __m128i Byte_Sums(const Sample_Rows& q, int j) {
    __m128i sum = Load16(q.row[0] + j);
    sum = _mm_add_epi8(sum, Load16(q.row[1] + j));
    sum = _mm_add_epi8(sum, Load16(q.row[2] + j));
    return _mm_add_epi8(sum, Load16(q.row[3] + j));
}

// Whole sums (0..1020) of 16 samples as two vectors of eight 16-bit lanes.
static inline void Word_Sums(const Sample_Rows& q, int j, __m128i* low, __m128i* high) {
    const __m128i zero = _mm_setzero_si128();
    __m128i b0 = Load16(q.row[0] + j);
    __m128i b1 = Load16(q.row[1] + j);
    __m128i b2 = Load16(q.row[2] + j);
    __m128i b3 = Load16(q.row[3] + j);
    *low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero)),
                         _mm_add_epi16(_mm_unpacklo_epi8(b2, zero), _mm_unpacklo_epi8(b3, zero)));
    *high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero)),
                          _mm_add_epi16(_mm_unpackhi_epi8(b2, zero), _mm_unpackhi_epi8(b3, zero)));
}

// The triangle fold per byte: bytes with bit 7 set are complemented.
static inline __m128i Fold_Bytes(__m128i x) {
    return _mm_xor_si128(x, _mm_cmplt_epi8(x, _mm_setzero_si128()));
}

static inline __m128i Colour_Op(__m128i colour, __m128i value, int invert) {
    return invert == 1 ? _mm_and_si128(colour, value) : _mm_or_si128(colour, value);
}

// One colour channel per byte: the colour mix, then the darken shift of that channel.
static inline __m128i Channel_Bytes(__m128i value, __m128i colour, __m128i count, __m128i keep,
                                    int invert) {
    return _mm_and_si128(_mm_srl_epi16(Colour_Op(colour, value, invert), count), keep);
}

// The 24/32-bit channel bytes (blue, green, red) of 16 samples.
static inline void Channels_32(const Sample_Rows q[3], int multi, int j, const Vector_Mix* v,
                               __m128i out[3]) {
    if (multi) {
        for (int c = 0; c < 3; c++) {
            __m128i value = Fold_Bytes(Byte_Sums(q[c], j));
            out[c] = Channel_Bytes(value, v->colour8[c], v->count[c], v->keep[c], v->invert);
        }
    } else {
        __m128i value = Fold_Bytes(Byte_Sums(q[0], j));
        for (int c = 0; c < 3; c++)
            out[c] = Channel_Bytes(value, v->colour8[c], v->count[c], v->keep[c], v->invert);
    }
}

// The 32-bit pixels of 16 samples (four vectors of four) from their channel bytes.
static inline void Pixels_32(const __m128i ch[3], const Vector_Mix* v, __m128i px[4]) {
    const __m128i zero = _mm_setzero_si128();
    __m128i bg_low = _mm_unpacklo_epi8(ch[0], ch[1]);
    __m128i bg_high = _mm_unpackhi_epi8(ch[0], ch[1]);
    __m128i r_low = _mm_unpacklo_epi8(ch[2], zero);
    __m128i r_high = _mm_unpackhi_epi8(ch[2], zero);
    px[0] = _mm_sll_epi32(_mm_unpacklo_epi16(bg_low, r_low), v->brighten);
    px[1] = _mm_sll_epi32(_mm_unpackhi_epi16(bg_low, r_low), v->brighten);
    px[2] = _mm_sll_epi32(_mm_unpacklo_epi16(bg_high, r_high), v->brighten);
    px[3] = _mm_sll_epi32(_mm_unpackhi_epi16(bg_high, r_high), v->brighten);
}

// Twelve bytes: four 3-byte copies of a pixel (its low three bytes).
static inline void Put_24_Copies(uint8_t* out, uint32_t pixel) {
    uint64_t p = pixel & 0xFFFFFFu;
    uint64_t first = p | (p << 24) | (p << 48);
    uint32_t last = (uint32_t)(p >> 16) | (uint32_t)(p & 0xFFFFu) << 8 | (uint32_t)(p >> 16) << 24;
    std::memcpy(out, &first, 8);
    std::memcpy(out + 8, &last, 4);
}

// Four copies of each of eight 16-bit pixels (64 bytes).
static inline void Put_16_Copies(uint8_t* out, __m128i p) {
    __m128i low = _mm_unpacklo_epi16(p, p);
    __m128i high = _mm_unpackhi_epi16(p, p);
    Store16(out, _mm_unpacklo_epi32(low, low));
    Store16(out + 16, _mm_unpackhi_epi32(low, low));
    Store16(out + 32, _mm_unpacklo_epi32(high, high));
    Store16(out + 48, _mm_unpackhi_epi32(high, high));
}

// Single-plasma 16-bit pixels of 16 samples (two vectors of eight).
static inline void Pixels_16_Single(const Sample_Rows& q, int j, const Vector_Mix* v,
                                    __m128i px[2]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bit5 = _mm_set1_epi8(0x20);
    __m128i value = Byte_Sums(q, j);
    value = _mm_xor_si128(value, _mm_cmpeq_epi8(_mm_and_si128(value, bit5), bit5));
    __m128i blue = Channel_Bytes(value, v->colour8_16[0], v->count[0], v->keep[0], v->invert);
    __m128i green = Channel_Bytes(value, v->colour8_16[1], v->count[1], v->keep[1], v->invert);
    __m128i red = Channel_Bytes(value, v->colour8_16[2], v->count[2], v->keep[2], v->invert);
    px[0] = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_unpacklo_epi8(red, zero), 11),
                                      _mm_slli_epi16(_mm_unpacklo_epi8(green, zero), 6)),
                         _mm_unpacklo_epi8(blue, zero));
    px[1] = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_unpackhi_epi8(red, zero), 11),
                                      _mm_slli_epi16(_mm_unpackhi_epi8(green, zero), 6)),
                         _mm_unpackhi_epi8(blue, zero));
}

// Complement the low byte of each 16-bit lane whose `bit` is set.
static inline __m128i Complement_If(__m128i x, __m128i bit) {
    __m128i set = _mm_cmpeq_epi16(_mm_and_si128(x, bit), bit);
    return _mm_xor_si128(x, _mm_and_si128(set, _mm_set1_epi16(0xFF)));
}

// Multi-colour 16-bit pixels of eight samples from their whole sums.
static inline __m128i Pixels_16_Multi(__m128i blue_sum, __m128i green_sum, __m128i red_sum,
                                      const Vector_Mix* v) {
    const __m128i bit5 = _mm_set1_epi16(0x20);
    __m128i a = Complement_If(_mm_srli_epi16(blue_sum, 2), bit5);
    __m128i c = Complement_If(_mm_srli_epi16(red_sum, 2), bit5);
    __m128i b;
    if (v->is_565 == 1)
        b = Complement_If(_mm_and_si128(_mm_srli_epi16(green_sum, 1), _mm_set1_epi16(0xFF)),
                          _mm_set1_epi16(0x40));
    else
        b = Complement_If(_mm_srli_epi16(green_sum, 2), bit5);
    __m128i blue = _mm_srl_epi16(Colour_Op(v->colour16[0], a, v->invert), v->count[0]);
    __m128i green = _mm_srl_epi16(Colour_Op(v->colour16[1], b, v->invert), v->count[1]);
    __m128i red = _mm_srl_epi16(Colour_Op(v->colour16[2], c, v->invert), v->count[2]);
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi16(red, v->red_position), _mm_slli_epi16(green, 5)),
                        blue);
}

static void Sse2_Rows_8(uint8_t* pixels, int pitch, int columns, int rows,
                        const Plasma_State* s, const Plasma_Anchors* a) {
    const int stride = 2 * s->width;
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        const int base = i * stride;
        const Sample_Rows q = Plasma_Rows_At(s, a, i);
        int j = 0;
        for (; j + 16 <= columns; j += 16) {
            __m128i sum = _mm_add_epi32(_mm_add_epi32(Load16(q.row[0] + j), Load16(q.row[1] + j)),
                                        _mm_add_epi32(Load16(q.row[2] + j), Load16(q.row[3] + j)));
            __m128i folded = Fold_Bytes(sum);
            Store16(out + j, _mm_add_epi8(folded, folded));
        }
        if (j < columns) {
            Plasma_Anchors moved = {a->o1 + base + j, a->o2 + base + j, a->o3 + base + j,
                                    a->o4 + base + j};
            Plain_Plasma_Rows_8(out + j, 0, columns - j, 1, s, &moved);
        }
    }
}

static void Sse2_Rows(int bytes, uint8_t* pixels, int pitch, int columns, int rows,
                      const Plasma_State* const states[3], const Plasma_Anchors anchors[3],
                      int multi, const Plasma_Mix* mix) {
    Vector_Mix v;
    Build_Vector_Mix(mix, &v);
    const int blocks = columns / 64;  // 16 samples of four pixels each
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        Sample_Rows q[3];
        for (int c = 0; c < 3; c++) q[c] = Plasma_Rows_At(states[c], &anchors[c], i);
        for (int block = 0; block < blocks; block++) {
            const int sample = 16 * block;
            uint8_t* dst = out + (ptrdiff_t)4 * sample * bytes;
            if (bytes == 2) {
                __m128i px[2];
                if (multi) {
                    __m128i low[3], high[3];
                    for (int c = 0; c < 3; c++)
                        Word_Sums(q[c], sample, &low[c], &high[c]);
                    px[0] = Pixels_16_Multi(low[0], low[1], low[2], &v);
                    px[1] = Pixels_16_Multi(high[0], high[1], high[2], &v);
                } else {
                    Pixels_16_Single(q[0], sample, &v, px);
                }
                Put_16_Copies(dst, px[0]);
                Put_16_Copies(dst + 64, px[1]);
                continue;
            }
            __m128i ch[3], px[4];
            Channels_32(q, multi, sample, &v, ch);
            Pixels_32(ch, &v, px);
            if (bytes == 4) {
                for (int k = 0; k < 4; k++) {
                    uint8_t* d = dst + 64 * k;
                    Store16(d, _mm_shuffle_epi32(px[k], 0x00));
                    Store16(d + 16, _mm_shuffle_epi32(px[k], 0x55));
                    Store16(d + 32, _mm_shuffle_epi32(px[k], 0xAA));
                    Store16(d + 48, _mm_shuffle_epi32(px[k], 0xFF));
                }
            } else {
                alignas(16) uint32_t values[16];
                for (int k = 0; k < 4; k++)
                    _mm_store_si128(reinterpret_cast<__m128i*>(values + 4 * k), px[k]);
                for (int k = 0; k < 16; k++) Put_24_Copies(dst + 12 * k, values[k]);
            }
        }
        Plain_Tail(bytes, out, columns, i, 16 * blocks, states, anchors, multi, mix);
    }
}

// ---- AVX2 ----------------------------------------------------------------------------------

#define PLASMA_AVX2 __attribute__((target("avx2")))

PLASMA_AVX2 static inline __m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

PLASMA_AVX2 static inline void Store32(uint8_t* p, __m256i x) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x);
}

PLASMA_AVX2 static inline __m256i Fold_Bytes_256(__m256i x) {
    return _mm256_xor_si256(x, _mm256_cmpgt_epi8(_mm256_setzero_si256(), x));
}

PLASMA_AVX2 static inline __m256i Byte_Sums_256(const Sample_Rows& q, int j) {
    __m256i sum = Load32(q.row[0] + j);
    sum = _mm256_add_epi8(sum, Load32(q.row[1] + j));
    sum = _mm256_add_epi8(sum, Load32(q.row[2] + j));
    return _mm256_add_epi8(sum, Load32(q.row[3] + j));
}

PLASMA_AVX2 static inline __m256i Channel_Bytes_256(__m256i value, __m256i colour, __m128i count,
                                                    __m256i keep, int invert) {
    __m256i x = invert == 1 ? _mm256_and_si256(colour, value) : _mm256_or_si256(colour, value);
    return _mm256_and_si256(_mm256_srl_epi16(x, count), keep);
}

PLASMA_AVX2 static void Avx2_Rows_8(uint8_t* pixels, int pitch, int columns, int rows,
                                    const Plasma_State* s, const Plasma_Anchors* a) {
    const int stride = 2 * s->width;
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        const int base = i * stride;
        const Sample_Rows q = Plasma_Rows_At(s, a, i);
        int j = 0;
        for (; j + 32 <= columns; j += 32) {
            __m256i sum = _mm256_add_epi32(_mm256_add_epi32(Load32(q.row[0] + j), Load32(q.row[1] + j)),
                                           _mm256_add_epi32(Load32(q.row[2] + j), Load32(q.row[3] + j)));
            __m256i folded = Fold_Bytes_256(sum);
            Store32(out + j, _mm256_add_epi8(folded, folded));
        }
        if (j < columns) {
            Plasma_Anchors moved = {a->o1 + base + j, a->o2 + base + j, a->o3 + base + j,
                                    a->o4 + base + j};
            Plain_Plasma_Rows_8(out + j, 0, columns - j, 1, s, &moved);
        }
    }
}

// 24 and 32 bits, 32 samples (128 pixels) per step.
PLASMA_AVX2 static void Avx2_Rows_32(int bytes, uint8_t* pixels, int pitch, int columns, int rows,
                                     const Plasma_State* const states[3],
                                     const Plasma_Anchors anchors[3], int multi,
                                     const Plasma_Mix* mix) {
    const uint8_t colours[3] = {mix->colour_blue, mix->colour_green, mix->colour_red};
    const int counts[3] = {mix->darken_blue, mix->darken_green, mix->darken_red};
    __m256i colour[3], keep[3];
    __m128i count[3];
    for (int c = 0; c < 3; c++) {
        colour[c] = _mm256_set1_epi8((char)colours[c]);
        count[c] = _mm_cvtsi32_si128(counts[c]);
        keep[c] = _mm256_set1_epi8((char)(counts[c] >= 8 ? 0 : (0xFF >> counts[c])));
    }
    const __m128i brighten = _mm_cvtsi32_si128(mix->brighten);
    const int invert = mix->invert;
    // Four copies of each sample's pixel: lanes 0,0,0,0,1,1,1,1 and so on.
    const __m256i spread[4] = {_mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1),
                               _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                               _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5),
                               _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
    // Four samples of a 128-bit lane as twelve 3-byte pixels (48 bytes).
    const __m128i pack24[3] = {
        _mm_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 4, 5, 6, 4),
        _mm_setr_epi8(5, 6, 4, 5, 6, 4, 5, 6, 8, 9, 10, 8, 9, 10, 8, 9),
        _mm_setr_epi8(10, 8, 9, 10, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14)};
    const int blocks = columns / 128;
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        Sample_Rows q[3];
        for (int c = 0; c < 3; c++) q[c] = Plasma_Rows_At(states[c], &anchors[c], i);
        for (int block = 0; block < blocks; block++) {
            const int sample = 32 * block;
            __m256i ch[3];
            if (multi) {
                for (int c = 0; c < 3; c++)
                    ch[c] = Channel_Bytes_256(Fold_Bytes_256(Byte_Sums_256(q[c], sample)), colour[c],
                                              count[c], keep[c], invert);
            } else {
                __m256i value = Fold_Bytes_256(Byte_Sums_256(q[0], sample));
                for (int c = 0; c < 3; c++)
                    ch[c] = Channel_Bytes_256(value, colour[c], count[c], keep[c], invert);
            }
            for (int eighth = 0; eighth < 4; eighth++) {
                __m128i part[3];
                for (int c = 0; c < 3; c++) {
                    __m128i half = (eighth < 2) ? _mm256_castsi256_si128(ch[c])
                                                : _mm256_extracti128_si256(ch[c], 1);
                    part[c] = (eighth & 1) ? _mm_srli_si128(half, 8) : half;
                }
                __m256i px = _mm256_or_si256(
                    _mm256_or_si256(_mm256_cvtepu8_epi32(part[0]),
                                    _mm256_slli_epi32(_mm256_cvtepu8_epi32(part[1]), 8)),
                    _mm256_slli_epi32(_mm256_cvtepu8_epi32(part[2]), 16));
                px = _mm256_sll_epi32(px, brighten);
                const int first = sample + 8 * eighth;
                if (bytes == 4) {
                    uint8_t* dst = out + (ptrdiff_t)16 * first;
                    for (int k = 0; k < 4; k++)
                        Store32(dst + 32 * k, _mm256_permutevar8x32_epi32(px, spread[k]));
                } else {
                    uint8_t* dst = out + (ptrdiff_t)12 * first;
                    __m128i low = _mm256_castsi256_si128(px);
                    __m128i high = _mm256_extracti128_si256(px, 1);
                    for (int k = 0; k < 3; k++) {
                        Store16(dst + 16 * k, _mm_shuffle_epi8(low, pack24[k]));
                        Store16(dst + 48 + 16 * k, _mm_shuffle_epi8(high, pack24[k]));
                    }
                }
            }
        }
        Plain_Tail(bytes, out, columns, i, 32 * blocks, states, anchors, multi, mix);
    }
}

// 32 bits, 16 samples (64 pixels) per step. Each 128-bit half of a register holds the same 16
// samples (the tables are read with broadcast loads), so that one byte shuffle can give the even
// samples to the low half and the odd ones to the high half, and one more shuffle spreads each
// into its four pixels: a 32-byte store is two samples.
PLASMA_AVX2 static inline __m256i Broadcast_Load(const uint8_t* p) {
    return _mm256_broadcastsi128_si256(Load16(p));
}

PLASMA_AVX2 static inline __m256i Doubled_Sums(const Sample_Rows& q, int j) {
    __m256i sum = Broadcast_Load(q.row[0] + j);
    sum = _mm256_add_epi8(sum, Broadcast_Load(q.row[1] + j));
    sum = _mm256_add_epi8(sum, Broadcast_Load(q.row[2] + j));
    return _mm256_add_epi8(sum, Broadcast_Load(q.row[3] + j));
}

// One colour channel per byte: the colour mix, then (when darkening) the channel's shift.
template <int AND, int DARKEN>
PLASMA_AVX2 static inline __m256i Mixed_Channel(__m256i value, __m256i colour, __m128i count,
                                                __m256i keep) {
    __m256i x = AND ? _mm256_and_si256(colour, value) : _mm256_or_si256(colour, value);
    return DARKEN ? _mm256_and_si256(_mm256_srl_epi16(x, count), keep) : x;
}

template <int MULTI, int AND, int DARKEN>
PLASMA_AVX2 static void Avx2_Rows_32_Pairs_Of(uint8_t* pixels, int pitch, int columns, int rows,
                                              const Plasma_State* const states[3],
                                              const Plasma_Anchors anchors[3],
                                              const Plasma_Mix* mix) {
    const int multi = MULTI;
    const uint8_t colours[3] = {mix->colour_blue, mix->colour_green, mix->colour_red};
    const int counts[3] = {mix->darken_blue, mix->darken_green, mix->darken_red};
    __m256i colour[3], keep[3];
    __m128i count[3];
    for (int c = 0; c < 3; c++) {
        colour[c] = _mm256_set1_epi8((char)colours[c]);
        count[c] = _mm_cvtsi32_si128(counts[c]);
        keep[c] = _mm256_set1_epi8((char)(counts[c] >= 8 ? 0 : (0xFF >> counts[c])));
    }
    const __m128i brighten = _mm_cvtsi32_si128(mix->brighten);
    // place[g][c]: channel c (byte c of each pixel) of samples 8g, 8g+2, 8g+4, 8g+6 in the low
    // half and 8g+1, 8g+3, 8g+5, 8g+7 in the high half; every other byte 0.
    __m256i place[2][3];
    for (int g = 0; g < 2; g++)
        for (int c = 0; c < 3; c++) {
            alignas(32) int8_t control[32];
            for (int b = 0; b < 32; b++) {
                const int half = b / 16, dword = (b % 16) / 4, byte = b % 4;
                control[b] = byte == c ? (int8_t)(8 * g + 2 * dword + half) : (int8_t)-128;
            }
            place[g][c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(control));
        }
    // spread[k]: pixel k of each half, four times.
    __m256i spread[4];
    for (int k = 0; k < 4; k++) {
        alignas(32) int8_t control[32];
        for (int b = 0; b < 32; b++) control[b] = (int8_t)(4 * k + b % 4);
        spread[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(control));
    }
    const int blocks = columns / 64;
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        Sample_Rows q[3];
        for (int c = 0; c < 3; c++) q[c] = Plasma_Rows_At(states[c], &anchors[c], i);
        for (int block = 0; block < blocks; block++) {
            const int sample = 16 * block;
            __m256i ch[3];
            if (multi) {
                for (int c = 0; c < 3; c++)
                    ch[c] = Mixed_Channel<AND, DARKEN>(Fold_Bytes_256(Doubled_Sums(q[c], sample)),
                                                       colour[c], count[c], keep[c]);
            } else {
                __m256i value = Fold_Bytes_256(Doubled_Sums(q[0], sample));
                for (int c = 0; c < 3; c++)
                    ch[c] = Mixed_Channel<AND, DARKEN>(value, colour[c], count[c], keep[c]);
            }
            uint8_t* dst = out + (ptrdiff_t)16 * sample;
            for (int g = 0; g < 2; g++) {
                __m256i px = _mm256_or_si256(
                    _mm256_or_si256(_mm256_shuffle_epi8(ch[0], place[g][0]),
                                    _mm256_shuffle_epi8(ch[1], place[g][1])),
                    _mm256_shuffle_epi8(ch[2], place[g][2]));
                px = _mm256_sll_epi32(px, brighten);
                for (int k = 0; k < 4; k++)
                    Store32(dst + 128 * g + 32 * k, _mm256_shuffle_epi8(px, spread[k]));
            }
        }
        Plain_Tail(4, out, columns, i, 16 * blocks, states, anchors, multi, mix);
    }
}

PLASMA_AVX2 static void Avx2_Rows_32_Pairs(uint8_t* pixels, int pitch, int columns, int rows,
                                           const Plasma_State* const states[3],
                                           const Plasma_Anchors anchors[3], int multi,
                                           const Plasma_Mix* mix) {
    const int darken = mix->darken_blue != 0 || mix->darken_green != 0 || mix->darken_red != 0;
    const int choice = (multi ? 4 : 0) | (mix->invert == 1 ? 2 : 0) | (darken ? 1 : 0);
    switch (choice) {
    case 0: Avx2_Rows_32_Pairs_Of<0, 0, 0>(pixels, pitch, columns, rows, states, anchors, mix); break;
    case 1: Avx2_Rows_32_Pairs_Of<0, 0, 1>(pixels, pitch, columns, rows, states, anchors, mix); break;
    case 2: Avx2_Rows_32_Pairs_Of<0, 1, 0>(pixels, pitch, columns, rows, states, anchors, mix); break;
    case 3: Avx2_Rows_32_Pairs_Of<0, 1, 1>(pixels, pitch, columns, rows, states, anchors, mix); break;
    case 4: Avx2_Rows_32_Pairs_Of<1, 0, 0>(pixels, pitch, columns, rows, states, anchors, mix); break;
    case 5: Avx2_Rows_32_Pairs_Of<1, 0, 1>(pixels, pitch, columns, rows, states, anchors, mix); break;
    case 6: Avx2_Rows_32_Pairs_Of<1, 1, 0>(pixels, pitch, columns, rows, states, anchors, mix); break;
    default: Avx2_Rows_32_Pairs_Of<1, 1, 1>(pixels, pitch, columns, rows, states, anchors, mix); break;
    }
}

// 15 and 16 bits, 32 samples (128 pixels) per step. Every step of the pixel rules is done on
// bytes, 32 samples to a register: the whole sums the multi-colour rules shift down are never
// formed, their shifted bytes come from byte averages (below), and the two bytes of each pixel
// are put together with byte shifts. Then each group of eight pixels is copied into both
// halves of a register, so that one byte shuffle spreads four samples over a 32-byte store.
PLASMA_AVX2 static inline __m256i Bytes_256(int value) { return _mm256_set1_epi8((char)value); }

// floor((a + b) / 2) of each byte, and the bit that floor lost ((a + b) & 1).
PLASMA_AVX2 static inline __m256i Half_Sum(__m256i a, __m256i b, __m256i* lost) {
    *lost = _mm256_and_si256(_mm256_xor_si256(a, b), Bytes_256(1));
    return _mm256_sub_epi8(_mm256_avg_epu8(a, b), *lost);
}

// (b0 + b1 + b2 + b3) >> shift of 32 samples, for shift 1 (cut to its low byte) or 2, where
// the bytes b are the four table bytes. With h = floor((b0 + b1) / 2), l its lost bit, and h',
// l' the same of b2 and b3: the sum is 2 (h + h') + l + l', so its half is h + h' + (l & l')
// and its quarter floor((h + h') / 2) + (1 when h + h' is odd and l and l' are both 1). Both
// were checked against the whole sums for every four bytes.
PLASMA_AVX2 static inline __m256i Shifted_Sums(const Sample_Rows& q, int j, int shift) {
    __m256i low_lost, high_lost;
    __m256i low = Half_Sum(Load32(q.row[0] + j), Load32(q.row[1] + j), &low_lost);
    __m256i high = Half_Sum(Load32(q.row[2] + j), Load32(q.row[3] + j), &high_lost);
    __m256i both_lost = _mm256_and_si256(low_lost, high_lost);
    if (shift == 1) return _mm256_add_epi8(_mm256_add_epi8(low, high), both_lost);
    __m256i odd = _mm256_and_si256(_mm256_xor_si256(low, high), Bytes_256(1));
    return _mm256_sub_epi8(_mm256_avg_epu8(low, high), _mm256_andnot_si256(both_lost, odd));
}

// Bytes with `bit` set are complemented (the 16-bit fold).
PLASMA_AVX2 static inline __m256i Fold_At(__m256i x, __m256i bit) {
    return _mm256_xor_si256(x, _mm256_cmpeq_epi8(_mm256_and_si256(x, bit), bit));
}

// x << count (count 0..7) of each byte, the bits pushed out of the byte dropped.
PLASMA_AVX2 static inline __m256i Bytes_Left(__m256i x, __m128i count, __m256i keep) {
    return _mm256_and_si256(_mm256_sll_epi16(x, count), keep);
}

// MULTI: three plasmas; GREEN_SHIFT: the shift of the green sum (multi-colour only); AND: the
// colour mix is colour AND value (else OR); DARKEN: some channel is darkened (shifted right).
// Fixed per instance, so that the step has no tests and no shifts by 0.
template <int MULTI, int GREEN_SHIFT, int AND, int DARKEN>
PLASMA_AVX2 static void Avx2_Rows_16_Of(uint8_t* pixels, int pitch, int columns, int rows,
                                        const Plasma_State* const states[3],
                                        const Plasma_Anchors anchors[3], const Plasma_Mix* mix) {
    const int multi = MULTI;
    // The channel colours as the 16-bit rules cut them: 5 bits, 6 for multi-colour 5:6:5 green.
    const int green_bits = (multi && mix->is_565 == 1) ? 63 : 31;
    const int colours[3] = {mix->colour_blue & 31, mix->colour_green & green_bits,
                            mix->colour_red & 31};
    const int counts[3] = {mix->darken_blue, mix->darken_green, mix->darken_red};
    __m256i colour[3], keep[3], fold_bit[3];
    __m128i count[3];
    for (int c = 0; c < 3; c++) {
        colour[c] = Bytes_256(colours[c]);
        count[c] = _mm_cvtsi32_si128(counts[c]);
        keep[c] = Bytes_256(counts[c] >= 8 ? 0 : (0xFF >> counts[c]));
        fold_bit[c] = Bytes_256(0x20);
    }
    // Multi-colour 5:6:5 green is the half sum folded at bit 6; every other channel the
    // quarter sum (or, for a single plasma, the byte sum) folded at bit 5.
    if (GREEN_SHIFT == 1) fold_bit[1] = Bytes_256(0x40);
    // Pixel = red << R | green << G | blue, cut to 16 bits: G is 6 for a single plasma, else 5;
    // R is 11, or 10 for multi-colour 5:5:5. As bytes: low = blue | green << G, high =
    // green >> (8 - G) | red << (R - 8).
    const int green_left = multi ? 5 : 6;
    const int red_left = (multi && mix->is_565 != 1) ? 2 : 3;
    const __m128i green_low_count = _mm_cvtsi32_si128(green_left);
    const __m128i green_high_count = _mm_cvtsi32_si128(8 - green_left);
    const __m128i red_count = _mm_cvtsi32_si128(red_left);
    const __m256i green_low_keep = Bytes_256((0xFF << green_left) & 0xFF);
    const __m256i green_high_keep = Bytes_256(0xFF >> (8 - green_left));
    const __m256i red_keep = Bytes_256((0xFF << red_left) & 0xFF);
    // spread[k]: pixels 4k and 4k + 1 of a group of eight in the low half, 4k + 2 and 4k + 3
    // in the high half, each four times.
    __m256i spread[2];
    for (int k = 0; k < 2; k++) {
        alignas(32) int8_t control[32];
        for (int b = 0; b < 32; b++) {
            const int pixel = 4 * k + 2 * (b / 16) + (b % 16) / 8;
            control[b] = (int8_t)(2 * pixel + b % 2);
        }
        spread[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(control));
    }
    const int blocks = columns / 128;
    for (int i = 0; i < rows; i++) {
        uint8_t* out = pixels + (ptrdiff_t)i * pitch;
        Sample_Rows q[3];
        for (int c = 0; c < 3; c++) q[c] = Plasma_Rows_At(states[c], &anchors[c], i);
        for (int block = 0; block < blocks; block++) {
            const int sample = 32 * block;
            __m256i ch[3];
            if (MULTI) {
                for (int c = 0; c < 3; c++) {
                    __m256i value = Fold_At(
                        Shifted_Sums(q[c], sample, c == 1 ? GREEN_SHIFT : 2),
                        fold_bit[c]);
                    ch[c] = Mixed_Channel<AND, DARKEN>(value, colour[c], count[c], keep[c]);
                }
            } else {
                __m256i value = Fold_At(Byte_Sums_256(q[0], sample), fold_bit[0]);
                for (int c = 0; c < 3; c++)
                    ch[c] = Mixed_Channel<AND, DARKEN>(value, colour[c], count[c], keep[c]);
            }
            __m256i low = _mm256_or_si256(ch[0], Bytes_Left(ch[1], green_low_count, green_low_keep));
            __m256i high = _mm256_or_si256(
                _mm256_and_si256(_mm256_srl_epi16(ch[1], green_high_count), green_high_keep),
                Bytes_Left(ch[2], red_count, red_keep));
            // Pixels 0..7 and 16..23 of the step, then 8..15 and 24..31.
            const __m256i words[2] = {_mm256_unpacklo_epi8(low, high),
                                      _mm256_unpackhi_epi8(low, high)};
            uint8_t* dst = out + (ptrdiff_t)8 * sample;
            for (int g = 0; g < 4; g++) {
                // Group g: eight pixels, in both halves of the register.
                const __m256i group = g < 2 ? _mm256_permute4x64_epi64(words[g], 0x44)
                                            : _mm256_permute4x64_epi64(words[g - 2], 0xEE);
                const int first = g < 2 ? 8 * g : 16 + 8 * (g - 2);
                Store32(dst + 8 * first, _mm256_shuffle_epi8(group, spread[0]));
                Store32(dst + 8 * first + 32, _mm256_shuffle_epi8(group, spread[1]));
            }
        }
        Plain_Tail(2, out, columns, i, 32 * blocks, states, anchors, multi, mix);
    }
}

template <int MULTI, int GREEN_SHIFT>
PLASMA_AVX2 static void Avx2_Rows_16_Mix(uint8_t* pixels, int pitch, int columns, int rows,
                                         const Plasma_State* const states[3],
                                         const Plasma_Anchors anchors[3], const Plasma_Mix* mix) {
    const int darken = mix->darken_blue != 0 || mix->darken_green != 0 || mix->darken_red != 0;
    if (mix->invert == 1 && darken)
        Avx2_Rows_16_Of<MULTI, GREEN_SHIFT, 1, 1>(pixels, pitch, columns, rows, states, anchors, mix);
    else if (mix->invert == 1)
        Avx2_Rows_16_Of<MULTI, GREEN_SHIFT, 1, 0>(pixels, pitch, columns, rows, states, anchors, mix);
    else if (darken)
        Avx2_Rows_16_Of<MULTI, GREEN_SHIFT, 0, 1>(pixels, pitch, columns, rows, states, anchors, mix);
    else
        Avx2_Rows_16_Of<MULTI, GREEN_SHIFT, 0, 0>(pixels, pitch, columns, rows, states, anchors, mix);
}

PLASMA_AVX2 static void Avx2_Rows_16(uint8_t* pixels, int pitch, int columns, int rows,
                                     const Plasma_State* const states[3],
                                     const Plasma_Anchors anchors[3], int multi,
                                     const Plasma_Mix* mix) {
    if (!multi) Avx2_Rows_16_Mix<0, 2>(pixels, pitch, columns, rows, states, anchors, mix);
    else if (mix->is_565 == 1) Avx2_Rows_16_Mix<1, 1>(pixels, pitch, columns, rows, states, anchors, mix);
    else Avx2_Rows_16_Mix<1, 2>(pixels, pitch, columns, rows, states, anchors, mix);
}

int Vector_Plasma_Rows_8(int level, uint8_t* pixels, int pitch, int columns, int rows,
                         const Plasma_State* plasma, const Plasma_Anchors* anchors) {
    if (level == PLASMA_WORKERS_AVX2) {
        if (!Processor_Has_Avx2()) return 0;
        Avx2_Rows_8(pixels, pitch, columns, rows, plasma, anchors);
        return 1;
    }
    if (level != PLASMA_WORKERS_SSE2) return 0;
    Sse2_Rows_8(pixels, pitch, columns, rows, plasma, anchors);
    return 1;
}

int Vector_Plasma_Rows(int bytes_per_pixel, int level, uint8_t* pixels, int pitch, int columns,
                       int rows, const Plasma_State* const states[3],
                       const Plasma_Anchors anchors[3], int multi, const Plasma_Mix* mix) {
    if (bytes_per_pixel < 2 || bytes_per_pixel > 4) return 0;
    if (level == PLASMA_WORKERS_AVX2) {
        if (!Processor_Has_Avx2()) return 0;
        if (bytes_per_pixel == 2)
            Avx2_Rows_16(pixels, pitch, columns, rows, states, anchors, multi, mix);
        else if (bytes_per_pixel == 3)
            Avx2_Rows_32(bytes_per_pixel, pixels, pitch, columns, rows, states, anchors, multi, mix);
        else
            Avx2_Rows_32_Pairs(pixels, pitch, columns, rows, states, anchors, multi, mix);
        return 1;
    }
    if (level != PLASMA_WORKERS_SSE2) return 0;
    Sse2_Rows(bytes_per_pixel, pixels, pitch, columns, rows, states, anchors, multi, mix);
    return 1;
}

#else  // not x86: the plain workers are the only ones

int Plasma_Best_Worker_Level() { return PLASMA_WORKERS_PLAIN; }

int Vector_Plasma_Rows_8(int, uint8_t*, int, int, int, const Plasma_State*,
                         const Plasma_Anchors*) {
    return 0;
}

int Vector_Plasma_Rows(int, int, uint8_t*, int, int, int, const Plasma_State* const[3],
                       const Plasma_Anchors[3], int, const Plasma_Mix*) {
    return 0;
}

#endif
