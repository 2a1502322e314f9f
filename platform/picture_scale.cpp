#include "platform/picture_scale.h"

#include <cstdint>
#include <cstring>

#include "platform/processor.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTURE_SCALE_AVX2 1
#endif

// One output row, stored past the caches: the window's pixels are read by the X server, never
// again by this process, so fetching their lines first (what plain stores do) would only add
// memory traffic.
// Aligned to a cache line: where the loop fell as other code around it changed, the hack at
// 1024 x 768 cost 10 % more (bench/hack_cpu.sh, nine rounds against the build before).
__attribute__((aligned(64), noinline)) void Picture_Stream_Row(uint32_t* to, const uint32_t* from, int count) {
    int x = 0;
#if defined(__SSE2__)
    for (; x < count && ((uintptr_t)(to + x) & 15); x++) to[x] = from[x];
    for (; x + 4 <= count; x += 4) _mm_stream_si128((__m128i*)(to + x), _mm_loadu_si128((const __m128i*)(from + x)));
#endif
    for (; x < count; x++) to[x] = from[x];
}

void Picture_Streams_Done() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// a and b mixed, b weighted w of 256, per byte lane (two lanes at a time).
static inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t v = 256 - w;
    uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return rb | g;
}

// The source position under the centre of output position i, in 1/256 steps, for the linear
// filter: (i + 0.5) * size / out_size - 0.5, at least 0.
static inline int64_t Linear_Position(int i, int size, int out_size) {
    int64_t p = ((int64_t)(2 * i + 1) * size * 256) / (2 * (int64_t)out_size) - 128;
    return p < 0 ? 0 : p;
}

#ifdef PICTURE_SCALE_AVX2
// Enlarging, eight output pixels take at most eight neighbouring source pixels: one load from
// the first one's column and one permutation (Prepare's `lanes`) give all eight. The blocks
// whose load would reach past the row's end go pixel by pixel.
__attribute__((target("avx2"))) static int Widen_Row_Avx2(const Picture_Scaler* s, const uint32_t* in,
                                                          uint32_t* out) {
    const int* columns = s->columns.data();
    const int32_t* lanes = s->lanes.data();
    int x = 0;
    for (; x + 8 <= s->out_width && columns[x] + 8 <= s->width; x += 8) {
        __m256i pixels = _mm256_loadu_si256((const __m256i*)(in + columns[x]));
        __m256i order = _mm256_loadu_si256((const __m256i*)(lanes + x));
        _mm256_storeu_si256((__m256i*)(out + x), _mm256_permutevar8x32_epi32(pixels, order));
    }
    return x;
}
#endif

// The source row widened (or narrowed) to the output's width, nearest pixel.
static void Widen_Row(const Picture_Scaler* s, const uint32_t* in, uint32_t* out) {
    int x = 0;
#ifdef PICTURE_SCALE_AVX2
    if (!s->lanes.empty() && Processor_Has_Avx2()) x = Widen_Row_Avx2(s, in, out);
#endif
    const int* columns = s->columns.data();
    for (; x < s->out_width; x++) out[x] = in[columns[x]];
}

static void Prepare(Picture_Scaler* s, int filter, int width, int height, int out_width, int out_height) {
    if (s->width == width && s->height == height && s->out_width == out_width && s->out_height == out_height &&
        s->filter == filter && (int)s->columns.size() == out_width)
        return;
    s->width = width;
    s->height = height;
    s->out_width = out_width;
    s->out_height = out_height;
    s->filter = filter;
    s->columns.assign((size_t)out_width, 0);
    s->weight.assign(filter == PICTURE_SCALE_LINEAR ? (size_t)out_width : 0, 0);
    for (int x = 0; x < out_width; x++) {
        if (filter == PICTURE_SCALE_LINEAR) {
            int64_t p = Linear_Position(x, width, out_width);
            int left = (int)(p >> 8);
            int w = (int)(p & 255);
            if (left >= width - 1) {
                left = width - 1;
                w = 0;
            }
            s->columns[(size_t)x] = left;
            s->weight[(size_t)x] = (uint8_t)w;
        } else {
            s->columns[(size_t)x] = (int)(((int64_t)(2 * x + 1) * width) / (2 * (int64_t)out_width));
        }
    }
    // Each output pixel's place among the eight source pixels of its block (enlarging only).
    s->lanes.clear();
    if (filter == PICTURE_SCALE_NEAREST && out_width >= width) {
        s->lanes.assign((size_t)out_width, 0);
        for (int x = 0; x < out_width; x++) s->lanes[(size_t)x] = s->columns[(size_t)x] - s->columns[(size_t)(x & ~7)];
    }
    for (int k = 0; k < 2; k++) {
        s->rows[k].assign(filter == PICTURE_SCALE_LINEAR ? (size_t)out_width : 0, 0);
        s->row_of[k] = -1;
    }
}

// Source row `row` filtered across into one of the two kept rows; returns it.
static const uint32_t* Filtered_Row(Picture_Scaler* s, const uint8_t* source, int source_pitch, int row) {
    for (int k = 0; k < 2; k++)
        if (s->row_of[k] == row) return s->rows[k].data();
    // Replace the row that is not the other one asked for next (the lower one goes first).
    int k = (s->row_of[0] < s->row_of[1]) ? 0 : 1;
    const uint32_t* in = (const uint32_t*)(source + (size_t)row * source_pitch);
    uint32_t* out = s->rows[k].data();
    const int* columns = s->columns.data();
    const uint8_t* weight = s->weight.data();
    for (int x = 0; x < s->out_width; x++) {
        int c = columns[x];
        uint32_t w = weight[x];
        out[x] = w ? Mix(in[c], in[c + 1], w) : in[c];
    }
    s->row_of[k] = row;
    return out;
}

void Scale_Picture(Picture_Scaler* s, int filter, const uint8_t* source, int source_pitch, int width, int height,
                   uint8_t* out, int out_pitch, int out_width, int out_height) {
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) return;
    Prepare(s, filter, width, height, out_width, out_height);
    if (filter == PICTURE_SCALE_LINEAR) {
        s->row_of[0] = s->row_of[1] = -1;  // the source is a new frame
        for (int y = 0; y < out_height; y++) {
            int64_t p = Linear_Position(y, height, out_height);
            int top = (int)(p >> 8);
            uint32_t w = (uint32_t)(p & 255);
            if (top >= height - 1) {
                top = height - 1;
                w = 0;
            }
            uint32_t* to = (uint32_t*)(out + (size_t)y * out_pitch);
            const uint32_t* a = Filtered_Row(s, source, source_pitch, top);
            if (!w) {
                Picture_Stream_Row(to, a, out_width);
                continue;
            }
            const uint32_t* b = Filtered_Row(s, source, source_pitch, top + 1);
            a = Filtered_Row(s, source, source_pitch, top);  // still held: the other slot was replaced
            for (int x = 0; x < out_width; x++) to[x] = Mix(a[x], b[x], w);
        }
        Picture_Streams_Done();
        return;
    }
    // Each source row is widened once into a row that stays in the first-level cache and then
    // stored to every output row it covers.
    s->rows[0].resize((size_t)out_width);
    uint32_t* wide = s->rows[0].data();
    int last_row = -1;
    for (int y = 0; y < out_height; y++) {
        int row = (int)(((int64_t)(2 * y + 1) * height) / (2 * (int64_t)out_height));
        if (row != last_row) {
            Widen_Row(s, (const uint32_t*)(source + (size_t)row * source_pitch), wide);
            last_row = row;
        }
        Picture_Stream_Row((uint32_t*)(out + (size_t)y * out_pitch), wide, out_width);
    }
    Picture_Streams_Done();
}

// The source pixel Scale_Picture takes at output position i (the one under its centre).
static inline int64_t Nearest_Source(int64_t i, int size, int out_size) {
    return ((2 * i + 1) * size) / (2 * (int64_t)out_size);
}

int Picture_Server_Band_Steps(int size, int out_size, int first, int count, int32_t* step, int32_t* shift) {
    if (size <= 0 || out_size <= 0 || size > 32767 || out_size > 32767 || first < 0 || count <= 0 ||
        count > out_size - first)
        return 0;
    // The source pixel of the band's position v is want(first + v) exactly when
    //   want * 65536 <= v0 + v * step <= want * 65536 + 65535;
    // for a given step that bounds v0 from both sides, and any v0 between the bounds serves.
    int64_t exact = ((int64_t)size << 16) / out_size;
    for (int64_t distance = 0; distance <= 64; distance++)
        for (int sign = 0; sign < (distance ? 2 : 1); sign++) {
            int64_t t = exact + (sign ? -distance : distance);
            if (t <= 0) continue;
            int64_t low = INT64_MIN, high = INT64_MAX;
            for (int v = 0; v < count && low <= high; v++) {
                int64_t want = Nearest_Source(first + v, size, out_size);
                int64_t at = (int64_t)v * t;
                if (want * 65536 - at > low) low = want * 65536 - at;
                if (want * 65536 + 65535 - at < high) high = want * 65536 + 65535 - at;
            }
            if (low > high) continue;
            // The middle of the allowed range, away from both edges.
            int64_t v0 = low + (high - low) / 2;
            int64_t s = v0 + 1 - ((t * 32768 + 32768) >> 16);
            if (s < INT32_MIN || s > INT32_MAX) continue;
            *step = (int32_t)t;
            *shift = (int32_t)s;
            return 1;
        }
    return 0;
}

int Picture_Server_Steps(int size, int out_size, int32_t* step, int32_t* shift) {
    return Picture_Server_Band_Steps(size, out_size, 0, out_size, step, shift);
}

int Picture_Server_Bands(int size, int out_size, Picture_Server_Band* bands, int capacity) {
    if (size <= 0 || out_size <= 0 || size > 32767 || out_size > 32767) return 0;
    int used = 0;
    for (int first = 0; first < out_size;) {
        if (used == capacity) return 0;
        Picture_Server_Band& band = bands[used];
        // The longest band from `first` that one step serves: a band that serves, shortened,
        // still serves, so the longest is found by halving.
        int served = 0, refused = out_size - first + 1;
        while (refused - served > 1) {
            int count = served + (refused - served) / 2;
            if (Picture_Server_Band_Steps(size, out_size, first, count, &band.step, &band.shift))
                served = count;
            else
                refused = count;
        }
        if (!served || !Picture_Server_Band_Steps(size, out_size, first, served, &band.step, &band.shift)) return 0;
        band.first = first;
        band.count = served;
        first += served;
        used++;
    }
    return used;
}

int Picture_Server_Enlarges(int width, int height, int out_width, int out_height) {
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) return 0;
    return (int64_t)out_width * out_height >= 4 * (int64_t)width * height;
}
