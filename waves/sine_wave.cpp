// Moving sine-wave bands drawn into a surface. Each pass traces one wave (or three, red, green
// and blue) across the surface as a vertical band with a soft brightness profile and then moves
// the waves on: their time advances and one of the three amplitudes drifts by its speed.
#include "waves/sine_wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "display/surface.h"
#include "platform/gdi.h"
#include "platform/processor.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "waves/sine_rows.h"

int Waves_Reset_Pending = 0;

// The waves, time and first-use flag of one drawing routine; each routine keeps its own.
struct Wave_Routine {
    Wave_State wave[3];  // one wave, or red, green and blue
    double time;
    int seeded;
};

static Wave_Routine Single_16_Waves, Single_32_Waves, Multi_16_Waves, Multi_32_Waves, Dc_Waves;
// The device-context drawing fixes its amplitude maximum and time step at its first call.
static int Dc_Amplitude_Maximum = 0;
static double Dc_Time_Step = 0.0;

// Drawing passes per call of the device-context drawing.
static const int DC_PASSES = 32;

void Reset_Sine_Waves() {
    Wave_Routine empty = {};
    Single_16_Waves = Single_32_Waves = Multi_16_Waves = Multi_32_Waves = Dc_Waves = empty;
    Dc_Amplitude_Maximum = 0;
    Dc_Time_Step = 0.0;
    Waves_Reset_Pending = 0;
}

// rand() mod n; a modulus of 0 or less (an amplitude maximum of 0, or a variance of 0 from a
// stored preset) gives 0. The random number is drawn either way, so the order of the draws does
// not depend on the settings.
static int Rand_Mod(int n) {
    int r = Sys_Rand();
    return n > 0 ? r % n : 0;
}

static void Randomise_Wave(Wave_State* wave, int amplitude_maximum, int variance) {
    for (int i = 0; i < 3; i++) wave->amplitude[i] = (double)Rand_Mod(amplitude_maximum);
    for (int i = 0; i < 3; i++) wave->speed[i] = Rand_Mod(variance) * 0.1;
}

// One of the three amplitudes (or none) drifts by its speed.
static void Drift_Wave(Wave_State* wave) {
    int r = Sys_Rand() % 4;
    if (r < 3) wave->amplitude[r] += wave->speed[r];
}

// Turns amplitudes that left 0..maximum back. The first amplitude turns back from the top with
// speeds on the scale of its first speeds, the others and every rebound from 0 ten times slower.
static void Keep_Wave_In_Range(Wave_State* wave, int amplitude_maximum, int variance) {
    for (int i = 0; i < 3; i++) {
        if (wave->amplitude[i] > amplitude_maximum)
            wave->speed[i] = Rand_Mod(variance) * (i == 0 ? -0.1 : -0.01);
        if (wave->amplitude[i] < 0) wave->speed[i] = Rand_Mod(variance) * 0.01;
    }
    // A maximum of 0 (or less) means no swing at all: a flat band along the centre line.
    if (amplitude_maximum <= 0) {
        for (int i = 0; i < 3; i++) wave->amplitude[i] = 0.0;
    }
}

// The band's distance value of row i: rising from 0 at the top row to the middle, then counting
// down towards 1 at the bottom row.
static inline int Band_Distance(int i, int y0, int m, int half) {
    return i < y0 + half ? i - y0 : y0 + m - i;
}

// The settings as one pass reads them, limited to what can be drawn.
struct Wave_Pass_Settings {
    int amplitude_maximum;
    int variance;
    double density;
    int band_width;  // m, 1..256
};

static Wave_Pass_Settings Read_Pass_Settings() {
    const Plasma_Settings_Record& s = Plasma_Settings;
    Wave_Pass_Settings p;
    p.amplitude_maximum = s.wave_amplitude;
    p.variance = s.wave_variance;
    p.density = s.wave_density;
    int m = s.wave_band_width;
    p.band_width = m < 1 ? 1 : m > WAVE_MAX_BAND_WIDTH ? WAVE_MAX_BAND_WIDTH : m;
    return p;
}

static int Passes_Per_Call() {
    int n = Plasma_Settings.wave_pixels_per_frame;
    return n < 0 ? 0 : n > WAVE_MAX_PASSES ? WAVE_MAX_PASSES : n;
}

// Gives the routine's waves their first values, or new ones when the dialog asked for them.
static void Seed_Waves(Wave_Routine* routine, int waves, const Wave_Pass_Settings& p) {
    if (!routine->seeded) {
        for (int k = 0; k < waves; k++) Randomise_Wave(&routine->wave[k], p.amplitude_maximum, p.variance);
        routine->seeded = 1;
    }
    if (Waves_Reset_Pending) {
        Waves_Reset_Pending = 0;
        for (int k = 0; k < waves; k++) Randomise_Wave(&routine->wave[k], p.amplitude_maximum, p.variance);
    }
}

// The waves move on: one pick per wave, then the range tests of every wave, then the time.
static void Advance_Waves(Wave_Routine* routine, int waves, const Wave_Pass_Settings& p) {
    for (int k = 0; k < waves; k++) Drift_Wave(&routine->wave[k]);
    for (int k = 0; k < waves; k++) Keep_Wave_In_Range(&routine->wave[k], p.amplitude_maximum, p.variance);
    routine->time += p.density;
}

// The checks and the lock shared by the four surface routines. On success the surface is locked
// and w, h are cut to the surface.
static unsigned char* Begin_Surface_Waves(Surface surface, int* w, int* h, int* pitch, const char* lock_text) {
    if (!surface || DDraw_Is_Lost(surface) != DD_OK || *w <= 0 || *h <= 0) return nullptr;
    if (Plasma_Settings.wave_clear_screen) Clear(surface);
    unsigned char* memory = Lock_Surface(surface, pitch);
    if (!memory) {
        Log_Message(lock_text);
        return nullptr;
    }
    if ((int)Surface_Description.width < *w) *w = (int)Surface_Description.width;
    if ((int)Surface_Description.height < *h) *h = (int)Surface_Description.height;
    return memory;
}

// The band's pixel value at each row offset from its top, for red, green and blue, and the bits
// of the pixel that each colour keeps. At 16 bits red replaces the pixel and green and blue are
// OR-ed into it; at 32 bits red sets the whole pixel and green and blue replace their byte,
// keeping the other colour bytes and clearing the top byte.
struct Band_Profile {
    uint32_t value[3][WAVE_MAX_BAND_WIDTH];
    uint32_t keep[3];
};

static void Make_Band_Profile(Band_Profile* band, int bits, int m) {
    const int half = m / 2;
    const float scale = 32.0f / (float)m;
    const uint8_t step = (uint8_t)(256 / m);
    for (int offset = 0; offset < m; offset++) {
        int d = Band_Distance(offset, 0, m, half);
        if (bits == 16) {
            int red = (int)(d * scale);
            int green = Is_565 ? (int)(2 * d * scale) : (int)(d * scale);
            band->value[0][offset] = (uint16_t)(Is_565 ? red << 11 : red << 10);
            band->value[1][offset] = (uint16_t)(green << 5);
            band->value[2][offset] = (uint16_t)(int)(d * scale);
        } else {
            uint32_t v = (uint32_t)((d * step) % 256);
            band->value[0][offset] = v << 16;
            band->value[1][offset] = v << 8;
            band->value[2][offset] = v;
        }
    }
    if (bits == 16) {
        band->keep[0] = 0;
        band->keep[1] = band->keep[2] = 0xFFFF;
    } else {
        band->keep[0] = 0;
        band->keep[1] = 0x00FF00FFu;
        band->keep[2] = 0x00FFFF00u;
    }
}

// One colour's band in column j from row y0, cut to the rows 0 .. h - 1.
template <typename Pixel>
static inline void Draw_Band(unsigned char* memory, int pitch, int j, int y0, int h, int m, const uint32_t* value,
                             uint32_t keep) {
    const int first = y0 < 0 ? 0 : y0;
    const int end = y0 + m > h ? h : y0 + m;
    unsigned char* at = memory + (size_t)j * sizeof(Pixel);
    for (int i = first; i < end; i++) {
        Pixel* pixel = (Pixel*)(at + (size_t)i * pitch);
        *pixel = (Pixel)((*pixel & keep) | value[i - y0]);
    }
}

// The bands of a call are drawn column by column rather than pass by pass: a pixel is only ever
// written by the bands of its own column, so each column sees its bands in the same order either
// way. Four columns at a time, the rows that any band of the call reaches there are copied into
// a scratch strip where each column's rows lie next to each other (a 4 x 4 transpose), every
// band is applied there, a few pixels per vector operation, and the rows are copied back. One
// wave's bands replace whole pixels and are plain copies there; three waves at 32 bits keep the
// strip as byte planes, where their bands are plain stores too (Plane_Group_Bands). The columns left
// over at the right edge are drawn straight into the surface.

// Columns whose rows are computed together before their bands are drawn.
static const int ROW_BLOCK = 64;
static const int STRIP = 4;

static Wave_Terms Pass_Terms[WAVE_MAX_PASSES][3];
static int Block_Rows[WAVE_MAX_PASSES][3][ROW_BLOCK];
// The rows that the bands of the call reach in each column of the block: low .. high - 1.
static int Column_Low[ROW_BLOCK], Column_High[ROW_BLOCK];
// Non-zero where, taking the bands of the column from the last pass back, one of them neither
// overlaps nor touches the rows the later ones covered: without a gap the bands cover every row
// of low .. high - 1.
static int Column_Gap[ROW_BLOCK];

// Column_Low, Column_High and Column_Gap of the block's count columns from the bands of the waves
// first .. end - 1, the passes taken from the last back.
static void Band_Reach(int count, int passes, int first_wave, int end_wave, int h, int m) {
    for (int c = 0; c < count; c++) {
        Column_Low[c] = h;
        Column_High[c] = 0;
        Column_Gap[c] = 0;
    }
    for (int pass = passes - 1; pass >= 0; pass--)
        for (int k = first_wave; k < end_wave; k++) {
            const int* rows = Block_Rows[pass][k];
            int* low = Column_Low;
            int* high = Column_High;
            for (int c = 0; c < count; c++) {
                // A column without a row has y0 + m far below 0: its band reaches nothing.
                int y0 = rows[c];
                int first = std::max(y0, 0);
                int end = std::min(y0 + m, h);
                int reached = first < end;
                Column_Gap[c] |= reached && low[c] < high[c] && (end < low[c] || first > high[c]);
                low[c] = std::min(low[c], reached ? first : h);
                high[c] = std::max(high[c], reached ? end : 0);
            }
        }
}

// Column_Low, Column_High and Column_Gap through the processor's widest way.
static void Reach(int wide, int count, int passes, int first_wave, int end_wave, int h, int m);
// The same of each wave alone (red, green, blue), for the three waves at 32 bits.
static int Wave_Low[3][ROW_BLOCK], Wave_High[3][ROW_BLOCK], Wave_Gap[3][ROW_BLOCK];

// The scratch strip: STRIP columns of Strip_Stride pixels of up to 4 bytes (the height rounded
// up to a multiple of 16), 32-byte aligned, grown as taller surfaces come. Without it every
// column is drawn straight into the surface.
static unsigned char* Strip_Allocation = nullptr;
static unsigned char* Strip_Memory = nullptr;
static int Strip_Stride = 0;

static unsigned char* Strip_For_Height(int h) {
    const int stride = (h + 15) & ~15;
    if (stride > Strip_Stride) {
        unsigned char* memory = (unsigned char*)std::malloc((size_t)STRIP * 4 * (size_t)stride + 32);
        if (!memory) return nullptr;
        std::free(Strip_Allocation);
        Strip_Allocation = memory;
        Strip_Memory = memory + (32 - (uintptr_t)memory % 32) % 32;
        Strip_Stride = stride;
    }
    return Strip_Memory;
}

#if defined(__SSE2__)
// Rows first .. end - 1 of four columns between the surface and the strip, either way (the
// transpose is its own inverse).
static void Transpose_Strip_32(unsigned char* memory, int pitch, int j, uint32_t* strip, int stride, int first,
                               int end, int to_strip) {
    int i = first;
    for (; i + 4 <= end; i += 4) {
        float* row[4];
        float* column[4];
        for (int r = 0; r < 4; r++) {
            row[r] = (float*)(memory + (size_t)(i + r) * pitch) + j;
            column[r] = (float*)(strip + (size_t)r * stride + i);
        }
        float* const* from = to_strip ? row : column;
        float* const* to = to_strip ? column : row;
        __m128 a = _mm_loadu_ps(from[0]), b = _mm_loadu_ps(from[1]), c = _mm_loadu_ps(from[2]), d = _mm_loadu_ps(from[3]);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        _mm_storeu_ps(to[0], a);
        _mm_storeu_ps(to[1], b);
        _mm_storeu_ps(to[2], c);
        _mm_storeu_ps(to[3], d);
    }
    for (; i < end; i++) {
        uint32_t* pixel = (uint32_t*)(memory + (size_t)i * pitch) + j;
        for (int c = 0; c < 4; c++) {
            if (to_strip) strip[(size_t)c * stride + i] = pixel[c];
            else pixel[c] = strip[(size_t)c * stride + i];
        }
    }
}

static void Transpose_Strip_16(unsigned char* memory, int pitch, int j, uint16_t* strip, int stride, int first,
                               int end, int to_strip) {
    int i = first;
    for (; i + 4 <= end; i += 4) {
        unsigned char* row[4];
        unsigned char* column[4];
        for (int r = 0; r < 4; r++) {
            row[r] = memory + (size_t)(i + r) * pitch + (size_t)j * 2;
            column[r] = (unsigned char*)(strip + (size_t)r * stride + i);
        }
        unsigned char* const* from = to_strip ? row : column;
        unsigned char* const* to = to_strip ? column : row;
        __m128i a = _mm_loadl_epi64((const __m128i*)from[0]), b = _mm_loadl_epi64((const __m128i*)from[1]);
        __m128i c = _mm_loadl_epi64((const __m128i*)from[2]), d = _mm_loadl_epi64((const __m128i*)from[3]);
        __m128i ab = _mm_unpacklo_epi16(a, b), cd = _mm_unpacklo_epi16(c, d);
        __m128i low = _mm_unpacklo_epi32(ab, cd), high = _mm_unpackhi_epi32(ab, cd);
        _mm_storel_epi64((__m128i*)to[0], low);
        _mm_storel_epi64((__m128i*)to[1], _mm_srli_si128(low, 8));
        _mm_storel_epi64((__m128i*)to[2], high);
        _mm_storel_epi64((__m128i*)to[3], _mm_srli_si128(high, 8));
    }
    for (; i < end; i++) {
        uint16_t* pixel = (uint16_t*)(memory + (size_t)i * pitch) + j;
        for (int c = 0; c < 4; c++) {
            if (to_strip) strip[(size_t)c * stride + i] = pixel[c];
            else pixel[c] = strip[(size_t)c * stride + i];
        }
    }
}

// One band on a column of the strip: pixel = (pixel & keep) | value, `count` pixels.
static inline void Band_On_Column(uint32_t* pixel, const uint32_t* value, int count, uint32_t keep) {
    int i = 0;
    if (keep == 0) {
        for (; i + 4 <= count; i += 4) _mm_storeu_si128((__m128i*)(pixel + i), _mm_loadu_si128((const __m128i*)(value + i)));
    } else {
        const __m128i kept = _mm_set1_epi32((int)keep);
        for (; i + 4 <= count; i += 4) {
            __m128i x = _mm_loadu_si128((const __m128i*)(pixel + i));
            __m128i v = _mm_loadu_si128((const __m128i*)(value + i));
            _mm_storeu_si128((__m128i*)(pixel + i), _mm_or_si128(_mm_and_si128(x, kept), v));
        }
    }
    for (; i < count; i++) pixel[i] = (pixel[i] & keep) | value[i];
}

static inline void Band_On_Column(uint16_t* pixel, const uint16_t* value, int count, uint32_t keep) {
    int i = 0;
    const __m128i kept = _mm_set1_epi16((short)keep);
    for (; i + 8 <= count; i += 8) {
        __m128i x = _mm_loadu_si128((const __m128i*)(pixel + i));
        __m128i v = _mm_loadu_si128((const __m128i*)(value + i));
        _mm_storeu_si128((__m128i*)(pixel + i), _mm_or_si128(_mm_and_si128(x, kept), v));
    }
    for (; i < count; i++) pixel[i] = (uint16_t)((pixel[i] & keep) | value[i]);
}

static void Transpose_Strip(unsigned char* memory, int pitch, int j, uint32_t* strip, int stride, int first, int end,
                            int to_strip) {
    Transpose_Strip_32(memory, pitch, j, strip, stride, first, end, to_strip);
}
static void Transpose_Strip(unsigned char* memory, int pitch, int j, uint16_t* strip, int stride, int first, int end,
                            int to_strip) {
    Transpose_Strip_16(memory, pitch, j, strip, stride, first, end, to_strip);
}
#define WAVES_STRIPS 1
#else
#define WAVES_STRIPS 0
#endif

#if WAVES_STRIPS && (defined(__x86_64__) || defined(__i386__))
#define WAVES_AVX2 1

// Band_Reach, eight columns at a time.
__attribute__((target("avx2"))) static void Band_Reach_Avx2(int count, int passes, int first_wave, int end_wave, int h,
                                                            int m) {
    const int wide_count = count & ~7;
    for (int c = 0; c < count; c++) {
        Column_Low[c] = h;
        Column_High[c] = 0;
        Column_Gap[c] = 0;
    }
    const __m256i zero = _mm256_setzero_si256(), height = _mm256_set1_epi32(h), band = _mm256_set1_epi32(m);
    for (int pass = passes - 1; pass >= 0; pass--)
        for (int k = first_wave; k < end_wave; k++) {
            const int* rows = Block_Rows[pass][k];
            int c = 0;
            for (; c < wide_count; c += 8) {
                __m256i y0 = _mm256_loadu_si256((const __m256i*)(rows + c));
                __m256i first = _mm256_max_epi32(y0, zero);
                __m256i end = _mm256_min_epi32(_mm256_add_epi32(y0, band), height);
                __m256i reached = _mm256_cmpgt_epi32(end, first);
                __m256i low = _mm256_loadu_si256((const __m256i*)(Column_Low + c));
                __m256i high = _mm256_loadu_si256((const __m256i*)(Column_High + c));
                __m256i apart = _mm256_or_si256(_mm256_cmpgt_epi32(low, end), _mm256_cmpgt_epi32(first, high));
                __m256i gap = _mm256_and_si256(_mm256_and_si256(reached, _mm256_cmpgt_epi32(high, low)), apart);
                __m256i gaps = _mm256_loadu_si256((const __m256i*)(Column_Gap + c));
                _mm256_storeu_si256((__m256i*)(Column_Gap + c), _mm256_or_si256(gaps, gap));
                low = _mm256_min_epi32(low, _mm256_blendv_epi8(height, first, reached));
                high = _mm256_max_epi32(high, _mm256_and_si256(end, reached));
                _mm256_storeu_si256((__m256i*)(Column_Low + c), low);
                _mm256_storeu_si256((__m256i*)(Column_High + c), high);
            }
            for (; c < count; c++) {
                int y0 = rows[c];
                int first = std::max(y0, 0);
                int end = std::min(y0 + m, h);
                if (first < end) {
                    Column_Gap[c] |= Column_Low[c] < Column_High[c] && (end < Column_Low[c] || first > Column_High[c]);
                    Column_Low[c] = std::min(Column_Low[c], first);
                    Column_High[c] = std::max(Column_High[c], end);
                }
            }
        }
}

// Every band of the call on the strip of the columns c .. c + 3 of the block, eight 32-bit or
// sixteen 16-bit pixels per operation (bands cut by the surface's edge, or of other widths, go
// through the SSE2 loop). The four columns take turns, band by band, so that a band that reads
// rows its column's band before it has just written finds other work beside it.
__attribute__((target("avx2"))) static void Column_Bands_Avx2(uint32_t* strip, int stride, int c, int passes,
                                                              int waves, int h, int m,
                                                              const uint32_t (*values)[WAVE_MAX_BAND_WIDTH],
                                                              const uint32_t* keep) {
    // Bands of whole vectors that lie inside the surface take the short way. A surface lower
    // than the band has no such band: h - m would be negative, and as an unsigned bound it
    // would let every top row through, the band then written past the column's rows.
    const int vectors = m % 8 == 0 && m <= h ? m / 8 : 0;
    // 0 <= y0 <= h - m as one unsigned comparison (never true without whole vectors).
    const unsigned inside = vectors ? (unsigned)(h - m) : 0u;
    const int whole = vectors > 0;
    for (int pass = 0; pass < passes; pass++)
        for (int k = 0; k < waves; k++) {
            const __m256i kept = _mm256_set1_epi32((int)keep[k]);
            const int* rows = Block_Rows[pass][k] + c;
            const uint32_t* value = values[k];
            const __m256i* wide_value = (const __m256i*)value;
            const int overwrite = keep[k] == 0;
            for (int s = 0; s < STRIP; s++) {
                const int y0 = rows[s];
                uint32_t* column = strip + (size_t)s * stride;
                if (whole && (unsigned)y0 <= inside) {
                    __m256i* pixel = (__m256i*)(column + y0);
                    if (overwrite) {
                        for (int v = 0; v < vectors; v++) _mm256_storeu_si256(pixel + v, _mm256_loadu_si256(wide_value + v));
                    } else {
                        for (int v = 0; v < vectors; v++) {
                            __m256i x = _mm256_loadu_si256(pixel + v);
                            _mm256_storeu_si256(pixel + v,
                                                _mm256_or_si256(_mm256_and_si256(x, kept), _mm256_loadu_si256(wide_value + v)));
                        }
                    }
                    continue;
                }
                if (y0 == WAVE_NO_ROW) continue;
                const int first = y0 < 0 ? 0 : y0, end = y0 + m > h ? h : y0 + m;
                if (first < end) Band_On_Column(column + first, value + (first - y0), end - first, keep[k]);
            }
        }
}

__attribute__((target("avx2"))) static void Column_Bands_Avx2(uint16_t* strip, int stride, int c, int passes,
                                                              int waves, int h, int m,
                                                              const uint16_t (*values)[WAVE_MAX_BAND_WIDTH],
                                                              const uint32_t* keep) {
    // Bands of whole vectors that lie inside the surface take the short way. A surface lower
    // than the band has no such band: h - m would be negative, and as an unsigned bound it
    // would let every top row through, the band then written past the column's rows.
    const int vectors = m % 16 == 0 && m <= h ? m / 16 : 0;
    // 0 <= y0 <= h - m as one unsigned comparison (never true without whole vectors).
    const unsigned inside = vectors ? (unsigned)(h - m) : 0u;
    const int whole = vectors > 0;
    for (int pass = 0; pass < passes; pass++)
        for (int k = 0; k < waves; k++) {
            const __m256i kept = _mm256_set1_epi16((short)keep[k]);
            const int* rows = Block_Rows[pass][k] + c;
            const uint16_t* value = values[k];
            const __m256i* wide_value = (const __m256i*)value;
            const int overwrite = keep[k] == 0;
            for (int s = 0; s < STRIP; s++) {
                const int y0 = rows[s];
                uint16_t* column = strip + (size_t)s * stride;
                if (whole && (unsigned)y0 <= inside) {
                    __m256i* pixel = (__m256i*)(column + y0);
                    if (overwrite) {
                        for (int v = 0; v < vectors; v++) _mm256_storeu_si256(pixel + v, _mm256_loadu_si256(wide_value + v));
                    } else {
                        for (int v = 0; v < vectors; v++) {
                            __m256i x = _mm256_loadu_si256(pixel + v);
                            _mm256_storeu_si256(pixel + v,
                                                _mm256_or_si256(_mm256_and_si256(x, kept), _mm256_loadu_si256(wide_value + v)));
                        }
                    }
                    continue;
                }
                if (y0 == WAVE_NO_ROW) continue;
                const int first = y0 < 0 ? 0 : y0, end = y0 + m > h ? h : y0 + m;
                if (first < end) Band_On_Column(column + first, value + (first - y0), end - first, keep[k]);
            }
        }
}
#else
#define WAVES_AVX2 0
#endif

static void Reach(int wide, int count, int passes, int first_wave, int end_wave, int h, int m) {
#if WAVES_AVX2
    if (wide) Band_Reach_Avx2(count, passes, first_wave, end_wave, h, m);
    else Band_Reach(count, passes, first_wave, end_wave, h, m);
#else
    (void)wide;
    Band_Reach(count, passes, first_wave, end_wave, h, m);
#endif
}

#if WAVES_STRIPS
// One wave's bands on one column of the strip (c of the block): each replaces the pixels it
// covers, so every band is a plain copy of the profile, in pass order. Bands of VECTORS whole
// 16-byte vectors that lie inside the surface take the short way; with VECTORS 0 every band is
// cut and copied the general way.
template <typename Pixel, int VECTORS>
static void One_Wave_Bands(Pixel* column, int c, int passes, int h, int m, const Pixel* value) {
    const int short_way = VECTORS && m <= h;
    // 0 <= y0 <= h - m as one unsigned comparison (see Column_Bands_Avx2).
    const unsigned inside = short_way ? (unsigned)(h - m) : 0u;
    __m128i profile[VECTORS > 0 ? VECTORS : 1];
    for (int v = 0; v < VECTORS; v++) profile[v] = _mm_loadu_si128((const __m128i*)value + v);
    for (int pass = 0; pass < passes; pass++) {
        const int y0 = Block_Rows[pass][0][c];
        if (short_way && (unsigned)y0 <= inside) {
            __m128i* pixel = (__m128i*)(column + y0);
            for (int v = 0; v < VECTORS; v++) _mm_storeu_si128(pixel + v, profile[v]);
            continue;
        }
        if (y0 == WAVE_NO_ROW) continue;
        const int first = y0 < 0 ? 0 : y0, end = y0 + m > h ? h : y0 + m;
        if (first < end) std::memcpy(column + first, value + (first - y0), (size_t)(end - first) * sizeof(Pixel));
    }
}

#if WAVES_AVX2
// One_Wave_Bands with bands of VECTORS whole 32-byte vectors (VECTORS at least 1).
template <typename Pixel, int VECTORS>
__attribute__((target("avx2"))) static void One_Wave_Bands_Avx2(Pixel* column, int c, int passes, int h, int m,
                                                                const Pixel* value) {
    // 0 <= y0 <= h - m as one unsigned comparison (see Column_Bands_Avx2); m <= h here.
    const unsigned inside = (unsigned)(h - m);
    __m256i profile[VECTORS];
    for (int v = 0; v < VECTORS; v++) profile[v] = _mm256_loadu_si256((const __m256i*)value + v);
    for (int pass = 0; pass < passes; pass++) {
        const int y0 = Block_Rows[pass][0][c];
        if ((unsigned)y0 <= inside) {
            __m256i* pixel = (__m256i*)(column + y0);
            for (int v = 0; v < VECTORS; v++) _mm256_storeu_si256(pixel + v, profile[v]);
            continue;
        }
        if (y0 == WAVE_NO_ROW) continue;
        const int first = y0 < 0 ? 0 : y0, end = y0 + m > h ? h : y0 + m;
        if (first < end) std::memcpy(column + first, value + (first - y0), (size_t)(end - first) * sizeof(Pixel));
    }
}
#endif

template <typename Pixel>
static void One_Wave_Strip(Pixel* strip, int stride, int c, int passes, int h, int m, const Pixel* value, int wide) {
    for (int s = 0; s < STRIP; s++) {
        Pixel* column = strip + (size_t)s * stride;
#if WAVES_AVX2
        // Bands of whole 32-byte vectors, 32 bytes a store.
        if (wide && m <= h) {
            switch (m * (int)sizeof(Pixel)) {
            case 32: One_Wave_Bands_Avx2<Pixel, 1>(column, c + s, passes, h, m, value); continue;
            case 64: One_Wave_Bands_Avx2<Pixel, 2>(column, c + s, passes, h, m, value); continue;
            case 128: One_Wave_Bands_Avx2<Pixel, 4>(column, c + s, passes, h, m, value); continue;
            default: break;
            }
        }
#else
        (void)wide;
#endif
        switch (m * (int)sizeof(Pixel)) {
        case 32: One_Wave_Bands<Pixel, 2>(column, c + s, passes, h, m, value); break;
        case 64: One_Wave_Bands<Pixel, 4>(column, c + s, passes, h, m, value); break;
        case 128: One_Wave_Bands<Pixel, 8>(column, c + s, passes, h, m, value); break;
        default: One_Wave_Bands<Pixel, 0>(column, c + s, passes, h, m, value); break;
        }
    }
}

// Every band of the call in the four columns from block + c (c a multiple of STRIP), through the
// strip. `values` are the band profile in the pixel type.
template <typename Pixel>
static void Draw_Strip(unsigned char* memory, int pitch, int block, int c, int h, int m, int passes, int waves,
                       const Pixel (*values)[WAVE_MAX_BAND_WIDTH], const uint32_t* keep, Pixel* strip, int stride,
                       int wide) {
    int low = h, high = 0;
    for (int s = 0; s < STRIP; s++) {
        if (Column_Low[c + s] < low) low = Column_Low[c + s];
        if (Column_High[c + s] > high) high = Column_High[c + s];
    }
    if (low >= high) return;
    const int j = block + c;
    // One wave overwrites the whole pixel: the rows its bands cover in all four columns (when
    // none leaves a gap) come from the bands alone and are not read first.
    int full_low = low, full_high = low;
    if (waves == 1 && !(Column_Gap[c] | Column_Gap[c + 1] | Column_Gap[c + 2] | Column_Gap[c + 3])) {
        full_low = std::max(std::max(Column_Low[c], Column_Low[c + 1]), std::max(Column_Low[c + 2], Column_Low[c + 3]));
        full_high =
            std::min(std::min(Column_High[c], Column_High[c + 1]), std::min(Column_High[c + 2], Column_High[c + 3]));
        if (full_low >= full_high) full_low = full_high = low;
    }
    Transpose_Strip(memory, pitch, j, strip, stride, low, full_low, 1);
    Transpose_Strip(memory, pitch, j, strip, stride, full_high, high, 1);
    if (waves == 1) One_Wave_Strip(strip, stride, c, passes, h, m, values[0], wide);
    else
#if WAVES_AVX2
    if (wide) Column_Bands_Avx2(strip, stride, c, passes, waves, h, m, values, keep);
    else
#endif
        for (int pass = 0; pass < passes; pass++)
            for (int k = 0; k < waves; k++)
                for (int s = 0; s < STRIP; s++) {
                    int y0 = Block_Rows[pass][k][c + s];
                    if (y0 == WAVE_NO_ROW) continue;
                    int first = y0 < 0 ? 0 : y0, end = y0 + m > h ? h : y0 + m;
                    if (first < end)
                        Band_On_Column(strip + (size_t)s * stride + first, values[k] + (first - y0), end - first, keep[k]);
                }
    Transpose_Strip(memory, pitch, j, strip, stride, low, high, 0);
}

// Three waves at 32 bits. Red sets the whole pixel (its byte, green and blue 0, the top byte 0),
// green and blue replace their own byte and clear the top byte. Every band thus stores whole
// bytes, and kept as byte planes the bands become plain stores: nothing of the strip is read
// while they are drawn. The strip's 16 rows of stride bytes are the four columns' blue, green,
// red and top bytes in turn (row 4 s + byte for column s), the surface's 16 bytes of a row across
// the four columns turned on their side.

// Byte (r, b) of 16 rows of 16 bytes to byte (b, r): four rounds of interleaving the two halves.
static inline void Transpose_16_Bytes(__m128i x[16]) {
    for (int round = 0; round < 4; round++) {
        __m128i y[16];
        for (int k = 0; k < 8; k++) {
            y[2 * k] = _mm_unpacklo_epi8(x[k], x[k + 8]);
            y[2 * k + 1] = _mm_unpackhi_epi8(x[k], x[k + 8]);
        }
        for (int k = 0; k < 16; k++) x[k] = y[k];
    }
}

// Rows g .. g + 15 of the four columns from j between the surface and the planes, either way.
static inline void Move_Plane_Rows(unsigned char* memory, int pitch, int j, uint8_t* planes, int stride, int g,
                                   int to_planes) {
    __m128i x[16];
    if (to_planes) {
        for (int r = 0; r < 16; r++)
            x[r] = _mm_loadu_si128((const __m128i*)(memory + (size_t)(g + r) * pitch + (size_t)j * 4));
        Transpose_16_Bytes(x);
        for (int b = 0; b < 16; b++) _mm_storeu_si128((__m128i*)(planes + (size_t)b * stride + g), x[b]);
    } else {
        for (int b = 0; b < 16; b++) x[b] = _mm_loadu_si128((const __m128i*)(planes + (size_t)b * stride + g));
        Transpose_16_Bytes(x);
        for (int r = 0; r < 16; r++)
            _mm_storeu_si128((__m128i*)(memory + (size_t)(g + r) * pitch + (size_t)j * 4), x[r]);
    }
}

// One band's rows first .. end - 1 of one plane: the profile from offset first - y0, or 0.
static inline void Band_On_Plane(uint8_t* plane, const uint8_t* value, int y0, int first, int end) {
    if (value) std::memcpy(plane + first, value + (first - y0), (size_t)(end - first));
    else std::memset(plane + first, 0, (size_t)(end - first));
}

// One band cut by the surface's edge, or of a width that is not whole vectors: own takes the
// profile, the zero planes 0 (up to three; a null plane is left alone).
static void Cut_Band_On_Planes(uint8_t* own, uint8_t* zero_1, uint8_t* zero_2, uint8_t* zero_3, const uint8_t* value,
                               int y0, int h, int m) {
    if (y0 == WAVE_NO_ROW) return;
    const int first = y0 < 0 ? 0 : y0, end = y0 + m > h ? h : y0 + m;
    if (first >= end) return;
    Band_On_Plane(own, value, y0, first, end);
    if (zero_1) Band_On_Plane(zero_1, nullptr, y0, first, end);
    if (zero_2) Band_On_Plane(zero_2, nullptr, y0, first, end);
    if (zero_3) Band_On_Plane(zero_3, nullptr, y0, first, end);
}

// Every band of the call on the planes of one column (c of the block, its planes from `column`),
// in the order the rule draws them. `value` is the profile's byte at each row offset. Bands of
// VECTORS whole vectors that lie inside the surface take the short way; with VECTORS 0 every band
// goes the general way. With TOP 0 the bands leave the top plane alone: the caller clears it
// over the rows they cover.
template <int VECTORS, int TOP>
static void Plane_Bands(uint8_t* column, int stride, int c, int passes, int h, int m, const uint8_t* value) {
    uint8_t* blue = column;
    uint8_t* green = blue + stride;
    uint8_t* red = green + stride;
    uint8_t* top = TOP ? red + stride : nullptr;
    // 0 <= y0 <= h - m as one unsigned comparison; never true on a surface lower than the band
    // (see Column_Bands_Avx2).
    const unsigned inside = VECTORS && m <= h ? (unsigned)(h - m) : 0u;
    const int short_way = VECTORS && m <= h;
    __m128i profile[VECTORS > 0 ? VECTORS : 1];
    for (int v = 0; v < VECTORS; v++) profile[v] = _mm_loadu_si128((const __m128i*)(value + 16 * v));
    const __m128i zero = _mm_setzero_si128();
    for (int pass = 0; pass < passes; pass++) {
        const int y_red = Block_Rows[pass][0][c], y_green = Block_Rows[pass][1][c], y_blue = Block_Rows[pass][2][c];
        if (short_way && (unsigned)y_red <= inside) {
            for (int v = 0; v < VECTORS; v++) {
                _mm_storeu_si128((__m128i*)(red + y_red + 16 * v), profile[v]);
                _mm_storeu_si128((__m128i*)(green + y_red + 16 * v), zero);
                _mm_storeu_si128((__m128i*)(blue + y_red + 16 * v), zero);
                if (TOP) _mm_storeu_si128((__m128i*)(top + y_red + 16 * v), zero);
            }
        } else {
            Cut_Band_On_Planes(red, green, blue, top, value, y_red, h, m);
        }
        if (short_way && (unsigned)y_green <= inside) {
            for (int v = 0; v < VECTORS; v++) {
                _mm_storeu_si128((__m128i*)(green + y_green + 16 * v), profile[v]);
                if (TOP) _mm_storeu_si128((__m128i*)(top + y_green + 16 * v), zero);
            }
        } else {
            Cut_Band_On_Planes(green, top, nullptr, nullptr, value, y_green, h, m);
        }
        if (short_way && (unsigned)y_blue <= inside) {
            for (int v = 0; v < VECTORS; v++) {
                _mm_storeu_si128((__m128i*)(blue + y_blue + 16 * v), profile[v]);
                if (TOP) _mm_storeu_si128((__m128i*)(top + y_blue + 16 * v), zero);
            }
        } else {
            Cut_Band_On_Planes(blue, top, nullptr, nullptr, value, y_blue, h, m);
        }
    }
}

#if WAVES_AVX2
// Plane_Bands of bands of 32 rows inside the surface, one 32-byte store a plane.
template <int TOP>
__attribute__((target("avx2"))) static void Plane_Bands_32_Avx2(uint8_t* column, int stride, int c, int passes, int h,
                                                                const uint8_t* value) {
    uint8_t* blue = column;
    uint8_t* green = blue + stride;
    uint8_t* red = green + stride;
    uint8_t* top = TOP ? red + stride : nullptr;
    const int m = 32;
    // 0 <= y0 <= h - m as one unsigned comparison; m <= h here.
    const unsigned inside = (unsigned)(h - m);
    const __m256i profile = _mm256_loadu_si256((const __m256i*)value);
    const __m256i zero = _mm256_setzero_si256();
    for (int pass = 0; pass < passes; pass++) {
        const int y_red = Block_Rows[pass][0][c], y_green = Block_Rows[pass][1][c], y_blue = Block_Rows[pass][2][c];
        if ((unsigned)y_red <= inside) {
            _mm256_storeu_si256((__m256i*)(red + y_red), profile);
            _mm256_storeu_si256((__m256i*)(green + y_red), zero);
            _mm256_storeu_si256((__m256i*)(blue + y_red), zero);
            if (TOP) _mm256_storeu_si256((__m256i*)(top + y_red), zero);
        } else {
            Cut_Band_On_Planes(red, green, blue, top, value, y_red, h, m);
        }
        if ((unsigned)y_green <= inside) {
            _mm256_storeu_si256((__m256i*)(green + y_green), profile);
            if (TOP) _mm256_storeu_si256((__m256i*)(top + y_green), zero);
        } else {
            Cut_Band_On_Planes(green, top, nullptr, nullptr, value, y_green, h, m);
        }
        if ((unsigned)y_blue <= inside) {
            _mm256_storeu_si256((__m256i*)(blue + y_blue), profile);
            if (TOP) _mm256_storeu_si256((__m256i*)(top + y_blue), zero);
        } else {
            Cut_Band_On_Planes(blue, top, nullptr, nullptr, value, y_blue, h, m);
        }
    }
}
#endif

template <int TOP>
static void Column_Plane_Bands(uint8_t* column, int stride, int c, int passes, int h, int m, const uint8_t* value,
                               int wide) {
#if WAVES_AVX2
    if (wide && m == 32 && m <= h) {
        Plane_Bands_32_Avx2<TOP>(column, stride, c, passes, h, value);
        return;
    }
#else
    (void)wide;
#endif
    switch (m) {
    case 16: Plane_Bands<1, TOP>(column, stride, c, passes, h, m, value); break;
    case 32: Plane_Bands<2, TOP>(column, stride, c, passes, h, m, value); break;
    default: Plane_Bands<0, TOP>(column, stride, c, passes, h, m, value); break;
    }
}

#if WAVES_AVX2
// Move_Plane_Rows of two groups of rows at once, one in each half of the vectors.
__attribute__((target("avx2"))) static void Move_Plane_Rows_Avx2(unsigned char* memory, int pitch, int j,
                                                                 uint8_t* planes, int stride, int g, int g2,
                                                                 int to_planes) {
    __m256i x[16];
    if (to_planes) {
        for (int r = 0; r < 16; r++) {
            __m128i one = _mm_loadu_si128((const __m128i*)(memory + (size_t)(g + r) * pitch + (size_t)j * 4));
            __m128i two = _mm_loadu_si128((const __m128i*)(memory + (size_t)(g2 + r) * pitch + (size_t)j * 4));
            x[r] = _mm256_inserti128_si256(_mm256_castsi128_si256(one), two, 1);
        }
    } else {
        for (int b = 0; b < 16; b++) {
            __m128i one = _mm_loadu_si128((const __m128i*)(planes + (size_t)b * stride + g));
            __m128i two = _mm_loadu_si128((const __m128i*)(planes + (size_t)b * stride + g2));
            x[b] = _mm256_inserti128_si256(_mm256_castsi128_si256(one), two, 1);
        }
    }
    for (int round = 0; round < 4; round++) {
        __m256i y[16];
        for (int k = 0; k < 8; k++) {
            y[2 * k] = _mm256_unpacklo_epi8(x[k], x[k + 8]);
            y[2 * k + 1] = _mm256_unpackhi_epi8(x[k], x[k + 8]);
        }
        for (int k = 0; k < 16; k++) x[k] = y[k];
    }
    for (int b = 0; b < 16; b++) {
        unsigned char* one = to_planes ? planes + (size_t)b * stride + g : memory + (size_t)(g + b) * pitch + (size_t)j * 4;
        unsigned char* two = to_planes ? planes + (size_t)b * stride + g2 : memory + (size_t)(g2 + b) * pitch + (size_t)j * 4;
        _mm_storeu_si128((__m128i*)one, _mm256_castsi256_si128(x[b]));
        _mm_storeu_si128((__m128i*)two, _mm256_extracti128_si256(x[b], 1));
    }
}
#endif

// The groups of 16 rows from low .. high - 1 between the surface and the planes (the last group
// moved up to end at the bottom of the surface), but for groups inside skip_low .. skip_high - 1;
// two at a time where AVX2 may be used.
static void Move_Plane_Groups(unsigned char* memory, int pitch, int j, uint8_t* planes, int stride, int low, int high,
                              int h, int skip_low, int skip_high, int to_planes, int wide) {
    int pending = -1;
    for (int i = low; i < high; i += 16) {
        const int g = i + 16 > h ? h - 16 : i;
        if (g >= skip_low && g + 16 <= skip_high) continue;
#if WAVES_AVX2
        if (wide) {
            if (pending < 0) {
                pending = g;
            } else {
                Move_Plane_Rows_Avx2(memory, pitch, j, planes, stride, pending, g, to_planes);
                pending = -1;
            }
            continue;
        }
#else
        (void)wide;
#endif
        Move_Plane_Rows(memory, pitch, j, planes, stride, g, to_planes);
    }
    if (pending >= 0) Move_Plane_Rows(memory, pitch, j, planes, stride, pending, to_planes);
}

// Every band of the call in the four columns from block + c at 32 bits with three waves, through
// the planes (the surface at least 16 rows high). Only the rows some wave's bands reach in one of
// the four columns are moved. Rows that a red band covers in all four columns get every byte from
// the bands, so a group inside them is not read first.
static void Plane_Group_Bands(unsigned char* memory, int pitch, int block, int c, int h, int m, int passes,
                              const uint8_t* value, uint8_t* planes, int stride, int wide) {
    // The rows of each wave over the four columns, in order from the top, joined where they
    // overlap or lie closer than a group.
    int low[3], high[3], spans = 0;
    for (int k = 0; k < 3; k++) {
        int l = h, e = 0;
        for (int s = 0; s < STRIP; s++) {
            l = std::min(l, Wave_Low[k][c + s]);
            e = std::max(e, Wave_High[k][c + s]);
        }
        if (l >= e) continue;
        int at = spans++;
        for (; at > 0 && low[at - 1] > l; at--) {
            low[at] = low[at - 1];
            high[at] = high[at - 1];
        }
        low[at] = l;
        high[at] = e;
    }
    if (!spans) return;
    int joined = 0;
    for (int i = 1; i < spans; i++) {
        if (low[i] < high[joined] + 16) {
            high[joined] = std::max(high[joined], high[i]);
        } else {
            joined++;
            low[joined] = low[i];
            high[joined] = high[i];
        }
    }
    spans = joined + 1;
    int red_low = 0, red_high = h, red_gap = 0;
    for (int s = 0; s < STRIP; s++) {
        red_low = std::max(red_low, Wave_Low[0][c + s]);
        red_high = std::min(red_high, Wave_High[0][c + s]);
        red_gap |= Wave_Gap[0][c + s];
    }
    if (red_gap) red_low = red_high = 0;
    const int j = block + c;
    for (int i = 0; i < spans; i++)
        Move_Plane_Groups(memory, pitch, j, planes, stride, low[i], high[i], h, red_low, red_high, 1, wide);
    for (int s = 0; s < STRIP; s++) {
        uint8_t* column = planes + (size_t)(4 * s) * stride;
        // Every band clears the top byte, so where no wave's bands leave a gap in the column the
        // top plane is one clear of the rows each wave reaches, and the bands need not store it.
        if (Wave_Gap[0][c + s] | Wave_Gap[1][c + s] | Wave_Gap[2][c + s]) {
            Column_Plane_Bands<1>(column, stride, c + s, passes, h, m, value, wide);
        } else {
            for (int k = 0; k < 3; k++)
                if (Wave_Low[k][c + s] < Wave_High[k][c + s])
                    std::memset(column + 3 * (size_t)stride + Wave_Low[k][c + s], 0,
                                (size_t)(Wave_High[k][c + s] - Wave_Low[k][c + s]));
            Column_Plane_Bands<0>(column, stride, c + s, passes, h, m, value, wide);
        }
    }
    for (int i = 0; i < spans; i++)
        Move_Plane_Groups(memory, pitch, j, planes, stride, low[i], high[i], h, 0, 0, 0, wide);
}
#endif

// The body of the four surface routines: bits 16 or 32, one wave or three.
static int Surface_Waves(Wave_Routine* routine, Surface surface, int w, int h, int bits, int waves,
                         const char* lock_text) {
    int pitch = 0;
    unsigned char* memory = Begin_Surface_Waves(surface, &w, &h, &pitch, lock_text);
    if (!memory) return 0;
    const int centre = (2 * h) / 5;
    const int passes = Passes_Per_Call();
    // The waves of every pass first: the random draws and time steps of a pass depend on
    // nothing that is drawn, so they come in the same order as when each pass is drawn at once.
    int m = 1;
    for (int pass = 0; pass < passes; pass++) {
        Wave_Pass_Settings p = Read_Pass_Settings();
        Seed_Waves(routine, waves, p);
        Advance_Waves(routine, waves, p);
        m = p.band_width;
        // The blue wave's second sine runs at a third of the time, the others at half.
        for (int k = 0; k < waves; k++)
            Prepare_Wave_Terms(&Pass_Terms[pass][k], &routine->wave[k], routine->time, k == 2 ? 3.0 : 2.0, w);
    }
    static Band_Profile band;
    static uint16_t band_16[3][WAVE_MAX_BAND_WIDTH];
    // The byte each colour's band gives its own byte at 32 bits.
    static uint8_t band_8[WAVE_MAX_BAND_WIDTH];
    if (passes > 0) {
        Make_Band_Profile(&band, bits, m);
        for (int k = 0; k < 3; k++)
            for (int i = 0; i < m; i++) band_16[k][i] = (uint16_t)band.value[k][i];
        for (int i = 0; i < m; i++) band_8[i] = (uint8_t)(band.value[0][i] >> 16);
    }
    if (Wave_Rows_Way == WAVE_ROWS_EXACT) {
        // The drawing as the rule reads, for tests to compare with: each pass in turn, every
        // row from the sines, every band pixel by pixel into the surface.
        for (int pass = 0; pass < passes; pass++)
            for (int j = 0; j < w; j++)
                for (int k = 0; k < waves; k++) {
                    const Wave_Terms& terms = Pass_Terms[pass][k];
                    int y0;
                    if (!Wave_Row_Exact(&terms.wave, j, terms.time, terms.second_divisor, centre, &y0)) continue;
                    if (bits == 16) Draw_Band<uint16_t>(memory, pitch, j, y0, h, m, band.value[k], band.keep[k]);
                    else Draw_Band<uint32_t>(memory, pitch, j, y0, h, m, band.value[k], band.keep[k]);
                }
        Unlock_Surface(surface);
        return 1;
    }
    unsigned char* strip = passes > 0 ? Strip_For_Height(h) : nullptr;
#if WAVES_AVX2
    const int wide = Wave_Rows_Way == WAVE_ROWS_BEST && Processor_Has_Avx2();
#else
    const int wide = 0;
#endif
    for (int block = 0; block < w && passes > 0; block += ROW_BLOCK) {
        const int count = w - block < ROW_BLOCK ? w - block : ROW_BLOCK;
        for (int pass = 0; pass < passes; pass++)
            for (int k = 0; k < waves; k++) Wave_Rows_From_Terms(&Pass_Terms[pass][k], centre, block, count, Block_Rows[pass][k]);
        int c = 0;
#if WAVES_STRIPS
        if (strip) {
            const int planes = bits == 32 && waves == 3 && h >= 16;
            if (planes) {
                // Each wave's reach alone: the red wave's gives the rows whose every byte its
                // bands set, and rows between the waves that no band reaches are not moved.
                for (int k = 0; k < 3; k++) {
                    Reach(wide, count, passes, k, k + 1, h, m);
                    std::copy(Column_Low, Column_Low + count, Wave_Low[k]);
                    std::copy(Column_High, Column_High + count, Wave_High[k]);
                    std::copy(Column_Gap, Column_Gap + count, Wave_Gap[k]);
                }
            } else {
                Reach(wide, count, passes, 0, waves, h, m);
            }
            for (; c + STRIP <= count; c += STRIP) {
                if (planes) {
                    Plane_Group_Bands(memory, pitch, block, c, h, m, passes, band_8, strip, Strip_Stride, wide);
                    continue;
                }
                if (bits == 16)
                    Draw_Strip<uint16_t>(memory, pitch, block, c, h, m, passes, waves, band_16, band.keep,
                                         (uint16_t*)strip, Strip_Stride, wide);
                else
                    Draw_Strip<uint32_t>(memory, pitch, block, c, h, m, passes, waves, band.value, band.keep,
                                         (uint32_t*)strip, Strip_Stride, wide);
            }
        }
#endif
        for (; c < count; c++)
            for (int pass = 0; pass < passes; pass++)
                for (int k = 0; k < waves; k++) {
                    int y0 = Block_Rows[pass][k][c];
                    if (y0 == WAVE_NO_ROW) continue;
                    if (bits == 16) Draw_Band<uint16_t>(memory, pitch, block + c, y0, h, m, band.value[k], band.keep[k]);
                    else Draw_Band<uint32_t>(memory, pitch, block + c, y0, h, m, band.value[k], band.keep[k]);
                }
    }
    Unlock_Surface(surface);
    return 1;
}

int Sine_Wave_16(Surface surface, int w, int h) {
    return Surface_Waves(&Single_16_Waves, surface, w, h, 16, 1, "Sine_Wave_16(): Lock Surface FAILED");
}

int Sine_Wave_32(Surface surface, int w, int h) {
    return Surface_Waves(&Single_32_Waves, surface, w, h, 32, 1, "Sine_Wave_32(): Lock Surface FAILED");
}

int Multi_Sine_Wave_16(Surface surface, int w, int h) {
    return Surface_Waves(&Multi_16_Waves, surface, w, h, 16, 3, "Multi_Sine_Wave_16(): Lock Surface FAILED");
}

int Multi_Sine_Wave_32(Surface surface, int w, int h) {
    return Surface_Waves(&Multi_32_Waves, surface, w, h, 32, 3, "Multi_Sine_Wave_32(): Lock Surface FAILED");
}

// Depths without a pixel routine: a thin red trace through the surface's device context, with
// fixed amplitudes and time step; only the clear setting is read.
static int Device_Context_Waves(Surface surface, int w, int h) {
    if (Plasma_Settings.wave_clear_screen && surface) Clear(surface);
    Gdi_Dc dc = nullptr;
    if (!surface || DDraw_Get_DC(surface, &dc) != DD_OK || !dc) {
        Log_Message("Sine_Wave() Unable to Acquire dest device context from surface");
        return 0;
    }
    Wave_Routine* routine = &Dc_Waves;
    if (!routine->seeded) {
        Dc_Amplitude_Maximum = h / 3;
        Dc_Time_Step = w * 0.003125 * 0.005;
        Randomise_Wave(&routine->wave[0], Dc_Amplitude_Maximum, 4);
        routine->seeded = 1;
    }
    const int centre = (2 * h) / 5;
    const Gdi_Colour red = GDI_RGB(255, 0, 0);
    for (int pass = 0; pass < DC_PASSES; pass++) {
        Drift_Wave(&routine->wave[0]);
        Keep_Wave_In_Range(&routine->wave[0], Dc_Amplitude_Maximum, 4);
        routine->time += Dc_Time_Step;
        for (int block = 0; block < w; block += ROW_BLOCK) {
            const int count = w - block < ROW_BLOCK ? w - block : ROW_BLOCK;
            int rows[ROW_BLOCK];
            Wave_Rows(&routine->wave[0], routine->time, 2.0, centre, block, count, rows);
            for (int c = 0; c < count; c++) {
                const int j = block + c;
                int y = rows[c];
                if (y == WAVE_NO_ROW || y < 0 || y >= h) continue;
                if (Gdi_Set_Pixel(dc, j, y, red) == CLR_INVALID) {
                    Log_Formatted("Sine_Wave() Unable to SetPixel at (%d,%d)\non surface of w = %d h = %d", j, y, w, h);
                    DDraw_Release_DC(surface, dc);
                    return 0;
                }
            }
        }
    }
    DDraw_Release_DC(surface, dc);
    return 1;
}

int Sine_Wave(Surface surface, int w, int h) {
    const int multi = Plasma_Settings.multicolour_waves != 0;
    switch (Screen_Bpp) {
    case 32:
        if (multi ? !Multi_Sine_Wave_32(surface, w, h) : !Sine_Wave_32(surface, w, h)) {
            Log_Message(multi ? "Sine_Wave(): MULTI_Sine_Wave_32 FAILED" : "Sine_Wave(): Sine_Wave_32 FAILED");
            return 0;
        }
        return 1;
    case 15:
    case 16:
        if (multi ? !Multi_Sine_Wave_16(surface, w, h) : !Sine_Wave_16(surface, w, h)) {
            Log_Message(multi ? "Sine_Wave(): MULTI_Sine_Wave_16 FAILED" : "Sine_Wave(): Sine_Wave_16 FAILED");
            return 0;
        }
        return 1;
    default:
        return Device_Context_Waves(surface, w, h);
    }
}
