// Rotation of a surface region by inverse mapping: every pixel of the rotated bounding box is
// traced back to the source region and takes the nearest source pixel, or 0 when it falls
// outside. The direct path works on locked memory (8, 15, 16 and 32 bits per pixel); 24 bits per
// pixel goes through the device contexts' GetPixel and SetPixel.
#include "kaleidoscope/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ROTATION_AVX2 1
#endif

#include "display/surface.h"
#include "platform/gdi.h"
#include "platform/processor.h"
#include "shell/error_log.h"

// The bounding box of the turned rectangle and the values the inverse mapping needs.
struct Rotation_Box {
    int half_width, half_height;
    float c, s;
    float min_x, max_x, min_y, max_y;
    int out_width, out_height;
};

static void Compute_Rotation_Box(int width, int height, float angle, Rotation_Box* box) {
    box->half_width = width >> 1;
    box->half_height = height >> 1;
    box->c = (float)std::cos((double)angle);
    box->s = (float)std::sin((double)angle);
    const float hw = (float)box->half_width, hh = (float)box->half_height;
    const float corner_x[4] = {-hw, hw, hw, -hw};
    const float corner_y[4] = {-hh, -hh, hh, hh};
    for (int k = 0; k < 4; k++) {
        float x = (float)((double)corner_x[k] * box->c - (double)corner_y[k] * box->s);
        float y = (float)((double)corner_x[k] * box->s + (double)corner_y[k] * box->c);
        if (k == 0 || x < box->min_x) box->min_x = x;
        if (k == 0 || x > box->max_x) box->max_x = x;
        if (k == 0 || y < box->min_y) box->min_y = y;
        if (k == 0 || y > box->max_y) box->max_y = y;
    }
    box->out_width = (int)((double)box->max_x - (double)box->min_x + 1.0);
    box->out_height = (int)((double)box->max_y - (double)box->min_y + 1.0);
}

int Get_Rotated_Dimensions(int width, int height, int* out_width, int* out_height, float angle) {
    Rotation_Box box;
    Compute_Rotation_Box(width, height, angle, &box);
    if (out_width) *out_width = box.out_width;
    if (out_height) *out_height = box.out_height;
    return 1;
}

// DELIBERATE: rotation reads only inside its source and writes only inside its destination.
// Which pixels of the source may be read and which of the destination written: the region
// asked for, cut to the surfaces' own rectangles, so that a caller's bad numbers can never reach
// outside either surface's memory.
struct Rotation_Limits {
    int width, height;                  // the source region
    int source_x, source_y;
    int source_width, source_height;    // the source surface
    int dest_x, dest_y;
    int dest_width, dest_height;        // the destination surface
};

static int Source_Inside(const Rotation_Limits& l, int u, int v) {
    if (u < 0 || v < 0 || u >= l.width || v >= l.height) return 0;
    int x = l.source_x + u, y = l.source_y + v;
    return x >= 0 && y >= 0 && x < l.source_width && y < l.source_height;
}

static int Dest_Inside(const Rotation_Limits& l, int i, int j) {
    int x = l.dest_x + i, y = l.dest_y + j;
    return x >= 0 && y >= 0 && x < l.dest_width && y < l.dest_height;
}

// The inverse mapping of one box position (x, y) to a source offset (u, v). Products and sums are
// in double precision and truncated toward zero, so every coordinate between -1 and 1 lands on the
// centre.
static inline void Map_Back(const Rotation_Box& box, float x, float y, int* u, int* v) {
    *u = (int)((double)x * box.c + (double)y * box.s) + box.half_width;
    *v = (int)((double)y * box.c - (double)x * box.s) + box.half_height;
}

#ifdef ROTATION_AVX2
// What one row of the turn needs: each column's products, the row's, and the source's limits.
struct Row_Sums {
    const double *x_cos, *x_sin;
    double y_sin, y_cos;
    int half_width, half_height;
    int u_low, v_low;
    unsigned u_span, v_span;
    int source_x, source_y;
};

// One row of 32-bit pixels, four at a time: the same sums, truncated the same way (toward zero),
// and the source pixels fetched by one gather, which leaves the pixels outside the source 0.
// Returns the first column not written.
__attribute__((target("avx2"))) static int Rotate_Row_Avx2(const Row_Sums& r, const unsigned char* source,
                                                          int source_pitch, uint32_t* out, int count) {
    const __m256d y_sin = _mm256_set1_pd(r.y_sin), y_cos = _mm256_set1_pd(r.y_cos);
    const __m128i half_width = _mm_set1_epi32(r.half_width), half_height = _mm_set1_epi32(r.half_height);
    // Unsigned "below the span" as a signed compare, both sides moved by the sign bit.
    const __m128i sign = _mm_set1_epi32((int)0x80000000u);
    const __m128i u_low = _mm_set1_epi32(r.u_low), v_low = _mm_set1_epi32(r.v_low);
    const __m128i u_span = _mm_xor_si128(_mm_set1_epi32((int)r.u_span), sign);
    const __m128i v_span = _mm_xor_si128(_mm_set1_epi32((int)r.v_span), sign);
    const __m128i pitch = _mm_set1_epi32(source_pitch);
    const __m128i source_x = _mm_set1_epi32(r.source_x), source_y = _mm_set1_epi32(r.source_y);
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        __m128i u = _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(_mm256_loadu_pd(r.x_cos + k), y_sin)), half_width);
        __m128i v = _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_sub_pd(y_cos, _mm256_loadu_pd(r.x_sin + k))), half_height);
        __m128i u_in = _mm_cmpgt_epi32(u_span, _mm_xor_si128(_mm_sub_epi32(u, u_low), sign));
        __m128i v_in = _mm_cmpgt_epi32(v_span, _mm_xor_si128(_mm_sub_epi32(v, v_low), sign));
        __m128i inside = _mm_and_si128(u_in, v_in);
        // Byte offsets into the source; only the lanes inside are read.
        __m128i offset = _mm_add_epi32(_mm_mullo_epi32(_mm_add_epi32(v, source_y), pitch),
                                       _mm_slli_epi32(_mm_add_epi32(u, source_x), 2));
        __m128i pixels = _mm_mask_i32gather_epi32(_mm_setzero_si128(), (const int*)source, offset, inside, 1);
        _mm_storeu_si128((__m128i*)(out + k), pixels);
    }
    return k;
}

// Eight destination rows of eight 32-bit pixels that are source columns u0 .. u0 + 7 read up
// from source row v0 (row r of the block is source column u0 + r; its column k, source row
// v0 - k): the transpose of eight source rows, by unpacking and swapping halves.
__attribute__((target("avx2"))) static void Transpose_Block_Avx2(const unsigned char* first_pixel, int source_pitch,
                                                               uint32_t* const* out) {
    __m256i s[8];
    for (int a = 0; a < 8; a++) s[a] = _mm256_loadu_si256((const __m256i*)(first_pixel - (ptrdiff_t)a * source_pitch));
    __m256i t[8], q[8];
    for (int a = 0; a < 8; a += 2) {
        t[a] = _mm256_unpacklo_epi32(s[a], s[a + 1]);
        t[a + 1] = _mm256_unpackhi_epi32(s[a], s[a + 1]);
    }
    for (int a = 0; a < 8; a += 4) {
        q[a] = _mm256_unpacklo_epi64(t[a], t[a + 2]);
        q[a + 1] = _mm256_unpackhi_epi64(t[a], t[a + 2]);
        q[a + 2] = _mm256_unpacklo_epi64(t[a + 1], t[a + 3]);
        q[a + 3] = _mm256_unpackhi_epi64(t[a + 1], t[a + 3]);
    }
    for (int b = 0; b < 4; b++) {
        _mm256_storeu_si256((__m256i*)out[b], _mm256_permute2x128_si256(q[b], q[b + 4], 0x20));
        _mm256_storeu_si256((__m256i*)out[b + 4], _mm256_permute2x128_si256(q[b], q[b + 4], 0x31));
    }
}
#endif

// The blocks of 8 x 8 destination pixels of a turn that are a plain transpose of source pixels
// inside the source (see Transpose_Block_Avx2): the first source column and row of each, or -1.
// The turn of the kaleidoscope is the same every frame, so this is worked out once for its
// numbers and kept.
struct Block_Plan {
    int half_width, half_height, first, count, rows, u_low, v_low;
    unsigned u_span, v_span;
    std::vector<double> x_cos, x_sin, y_sin, y_cos;
    std::vector<int> u0, v0;  // per block, row of blocks by row of blocks; u0 = -1: not plain
};
static Block_Plan Kept_Plan;

static const Block_Plan& Plan_For(int half_width, int half_height, int first, int u_low, int v_low, unsigned u_span,
                                  unsigned v_span, const std::vector<double>& x_cos, const std::vector<double>& x_sin,
                                  const std::vector<double>& y_sin, const std::vector<double>& y_cos) {
    Block_Plan& p = Kept_Plan;
    const int count = (int)x_cos.size(), rows = (int)y_sin.size();
    if (p.half_width == half_width && p.half_height == half_height && p.first == first && p.count == count &&
        p.rows == rows && p.u_low == u_low && p.v_low == v_low && p.u_span == u_span && p.v_span == v_span &&
        p.x_cos == x_cos && p.x_sin == x_sin && p.y_sin == y_sin && p.y_cos == y_cos)
        return p;
    p.half_width = half_width;
    p.half_height = half_height;
    p.first = first;
    p.count = count;
    p.rows = rows;
    p.u_low = u_low;
    p.v_low = v_low;
    p.u_span = u_span;
    p.v_span = v_span;
    p.x_cos = x_cos;
    p.x_sin = x_sin;
    p.y_sin = y_sin;
    p.y_cos = y_cos;
    const int block_rows = rows / 8, block_columns = count / 8;
    p.u0.assign((size_t)block_rows * block_columns, -1);
    p.v0.assign((size_t)block_rows * block_columns, -1);
    for (int br = 0; br < block_rows; br++)
        for (int bk = 0; bk < block_columns; bk++) {
            const int r0 = br * 8, k0 = bk * 8;
            const int u0 = (int)(x_cos[(size_t)k0] + y_sin[(size_t)r0]) + half_width;
            const int v0 = (int)(y_cos[(size_t)r0] - x_sin[(size_t)k0]) + half_height;
            int plain = 1;
            for (int dr = 0; dr < 8 && plain; dr++)
                for (int dk = 0; dk < 8 && plain; dk++) {
                    int u = (int)(x_cos[(size_t)(k0 + dk)] + y_sin[(size_t)(r0 + dr)]) + half_width;
                    int v = (int)(y_cos[(size_t)(r0 + dr)] - x_sin[(size_t)(k0 + dk)]) + half_height;
                    plain = u == u0 + dr && v == v0 - dk && (unsigned)(u - u_low) < u_span &&
                            (unsigned)(v - v_low) < v_span;
                }
            if (!plain) continue;
            p.u0[(size_t)br * block_columns + bk] = u0;
            p.v0[(size_t)br * block_columns + bk] = v0;
        }
    return p;
}

// The products of the inverse mapping are exact in double precision (two floats), so each
// column's x * c and x * s and each row's y * c and y * s are worked out once, and a pixel only
// adds them: the same sums, so the same pixels, as Map_Back gives.
template <typename Pixel>
static void Rotate_Pixels(const Rotation_Box& box, const Rotation_Limits& limits, const unsigned char* source,
                          int source_pitch, unsigned char* dest, int dest_pitch) {
    // The box's columns, as the loop over x would step through them, cut to the destination.
    std::vector<double> x_cos, x_sin;
    int first = -1, count = 0;
    {
        int i = 0;
        for (float x = box.min_x; x <= box.max_x && i < box.out_width; x += 1.0f, i++) {
            int column = limits.dest_x + i;
            if (column < 0 || column >= limits.dest_width) continue;
            if (first < 0) first = i;
            x_cos.push_back((double)x * box.c);
            x_sin.push_back((double)x * box.s);
            count = i - first + 1;
        }
    }
    if (first < 0) return;
    // Source_Inside as two ranges, one of u and one of v, each tested by one unsigned compare.
    const int u_low = std::max(0, -limits.source_x), u_high = std::min(limits.width, limits.source_width - limits.source_x);
    const int v_low = std::max(0, -limits.source_y),
              v_high = std::min(limits.height, limits.source_height - limits.source_y);
    const unsigned u_span = u_high > u_low ? (unsigned)(u_high - u_low) : 0u;
    const unsigned v_span = v_high > v_low ? (unsigned)(v_high - v_low) : 0u;
    // The box's rows, as the loop over y steps through them (the counter keeps the writes inside
    // the box whatever the rounding of the steps), cut to the destination.
    struct Box_Row {
        int row;
        double y_sin, y_cos;
    };
    std::vector<Box_Row> rows;
    {
        int j = 0;
        for (float y = box.min_y; y <= box.max_y && j < box.out_height; y += 1.0f, j++) {
            int row = limits.dest_y + j;
            if (row < 0 || row >= limits.dest_height) continue;
            rows.push_back({row, (double)y * box.s, (double)y * box.c});
        }
    }
    // A turn of about a quarter reads the source down its columns: row by row, every pixel of a
    // destination row would read another source row, and with pitches of a power of two those
    // lines fall into the same few cache sets and push each other out. So the box goes in tiles
    // of 16 rows by 8 columns, whose reads stay within a few lines of the source. Turned onto the
    // same memory, where a pixel written might be read again, the box goes pixel by pixel in the
    // order of its rows, as it always has.
    // With AVX2, 32-bit tiles are 8 x 8, and the tiles that are a plain transpose of source
    // pixels (most of a turn of about a quarter: all but those on the centre lines, where the
    // truncation doubles a row or column, and those reaching outside the source) are moved as
    // one.
    const int separate = source != dest;
    size_t tile_rows = separate ? 16 : 1;
    const int tile_columns = separate ? 8 : count;
#ifdef ROTATION_AVX2
    const int wide = separate && sizeof(Pixel) == 4 && Processor_Has_Avx2();
    const Block_Plan* plan = nullptr;
    if (wide) {
        tile_rows = 8;
        std::vector<double> y_sin(rows.size()), y_cos(rows.size());
        for (size_t r = 0; r < rows.size(); r++) {
            y_sin[r] = rows[r].y_sin;
            y_cos[r] = rows[r].y_cos;
        }
        plan = &Plan_For(box.half_width, box.half_height, first, u_low, v_low, u_span, v_span, x_cos, x_sin, y_sin,
                         y_cos);
    }
#endif
    for (size_t r0 = 0; r0 < rows.size(); r0 += tile_rows) {
        const size_t r1 = std::min(rows.size(), r0 + tile_rows);
        for (int k0 = 0; k0 < count; k0 += tile_columns) {
            const int k1 = std::min(count, k0 + tile_columns);
#ifdef ROTATION_AVX2
            if (plan && r1 - r0 == 8 && k1 - k0 == 8) {
                const size_t block = (r0 / 8) * (size_t)(count / 8) + (size_t)(k0 / 8);
                const int u0 = plan->u0[block], v0 = plan->v0[block];
                if (u0 >= 0) {
                    uint32_t* out[8];
                    for (int dr = 0; dr < 8; dr++)
                        out[dr] = (uint32_t*)(dest + (size_t)rows[r0 + dr].row * dest_pitch) + limits.dest_x + first + k0;
                    Transpose_Block_Avx2(source + (size_t)(limits.source_y + v0) * source_pitch +
                                             (size_t)(limits.source_x + u0) * 4,
                                         source_pitch, out);
                    continue;
                }
            }
#endif
            for (size_t r = r0; r < r1; r++) {
                const Box_Row& b = rows[r];
                Pixel* out = (Pixel*)(dest + (size_t)b.row * dest_pitch) + limits.dest_x + first;
                int k = k0;
#ifdef ROTATION_AVX2
                if (wide) {
                    const Row_Sums sums = {x_cos.data() + k0, x_sin.data() + k0, b.y_sin,  b.y_cos,
                                           box.half_width,    box.half_height,   u_low,    v_low,
                                           u_span,            v_span,            limits.source_x, limits.source_y};
                    k += Rotate_Row_Avx2(sums, source, source_pitch, (uint32_t*)out + k0, k1 - k0);
                }
#endif
                for (; k < k1; k++) {
                    int u = (int)(x_cos[(size_t)k] + b.y_sin) + box.half_width;
                    int v = (int)(b.y_cos - x_sin[(size_t)k]) + box.half_height;
                    Pixel value = 0;
                    if ((unsigned)(u - u_low) < u_span && (unsigned)(v - v_low) < v_span)
                        value =
                            ((const Pixel*)(source + (size_t)(limits.source_y + v) * source_pitch))[limits.source_x + u];
                    out[k] = value;
                }
            }
        }
    }
}

static int Bytes_Per_Pixel(const DD_Surface_Desc& desc) {
    switch (desc.format.bits_per_pixel) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    default: return 4;
    }
}

static int Surface_Bits(Surface surface) {
    if (!surface) return 0;
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    if (DDraw_Get_Surface_Desc(surface, &desc) != DD_OK) return 0;
    return (int)desc.format.bits_per_pixel;
}

int Rotate_Surface_Ex(Surface source, Surface dest, int width, int height, int* out_width, int* out_height,
                      float angle, int source_x, int source_y, int dest_x, int dest_y) {
    if (Surface_Bits(dest) == 24) {
        if (!Rotate_Generic_Surface_Ex(source, dest, width, height, out_width, out_height, angle, source_x, source_y,
                                       dest_x, dest_y)) {
            Log_Message("Rotate_Surface_Ex(): Rotate_Generic_Surface_Ex FAILED");
            return 0;
        }
        return 1;
    }
    Rotation_Box box;
    Compute_Rotation_Box(width, height, angle, &box);
    if (out_width) *out_width = box.out_width;
    if (out_height) *out_height = box.out_height;

    int dest_pitch = 0;
    unsigned char* dest_pixels = Lock_Surface(dest, &dest_pitch);
    if (!dest_pixels) {
        Log_Message("Rotate_Surface_Ex():Unable to Lock dest surface");
        return 0;
    }
    DD_Surface_Desc dest_desc = Surface_Description;
    unsigned char* source_pixels = dest_pixels;
    int source_pitch = dest_pitch;
    DD_Surface_Desc source_desc = dest_desc;
    if (source != dest) {
        source_pixels = Lock_Surface(source, &source_pitch);
        if (!source_pixels) {
            Log_Message("Rotate_Surface_Ex():Unable to Lock source image surface");
            Unlock_Surface(dest);
            return 0;
        }
        source_desc = Surface_Description;
    }

    int bytes = Bytes_Per_Pixel(dest_desc);
    int ok = 1;
    if (Bytes_Per_Pixel(source_desc) != bytes) {
        Log_Message("Rotate_Surface_Ex(): source and dest pixel formats differ");
        ok = 0;
    } else {
        Rotation_Limits limits = {width,
                                  height,
                                  source_x,
                                  source_y,
                                  (int)source_desc.width,
                                  (int)source_desc.height,
                                  dest_x,
                                  dest_y,
                                  (int)dest_desc.width,
                                  (int)dest_desc.height};
        if (bytes == 1)
            Rotate_Pixels<uint8_t>(box, limits, source_pixels, source_pitch, dest_pixels, dest_pitch);
        else if (bytes == 2)
            Rotate_Pixels<uint16_t>(box, limits, source_pixels, source_pitch, dest_pixels, dest_pitch);
        else if (bytes == 4)
            Rotate_Pixels<uint32_t>(box, limits, source_pixels, source_pitch, dest_pixels, dest_pitch);
        else {
            Log_Message("Rotate_Surface_Ex(): source and dest pixel formats differ");
            ok = 0;
        }
    }
    if (source != dest) Unlock_Surface(source);
    Unlock_Surface(dest);
    return ok;
}

static void Surface_Size(Surface surface, int* width, int* height) {
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    *width = *height = 0;
    if (surface && DDraw_Get_Surface_Desc(surface, &desc) == DD_OK) {
        *width = (int)desc.width;
        *height = (int)desc.height;
    }
}

int Rotate_Generic_Surface_Ex(Surface source, Surface dest, int width, int height, int* out_width, int* out_height,
                              float angle, int source_x, int source_y, int dest_x, int dest_y) {
    Rotation_Box box;
    Compute_Rotation_Box(width, height, angle, &box);
    if (out_width) *out_width = box.out_width;
    if (out_height) *out_height = box.out_height;

    Gdi_Dc source_dc = nullptr, dest_dc = nullptr;
    if (!source || DDraw_Get_DC(source, &source_dc) != DD_OK) {
        Log_Message("Rotate_Generic_Surface_Ex(): source->GetDC FAILED");
        return 0;
    }
    // One surface has one context, used for reading and for writing.
    if (dest == source) {
        dest_dc = source_dc;
    } else if (!dest || DDraw_Get_DC(dest, &dest_dc) != DD_OK) {
        Log_Message("Rotate_Generic_Surface_Ex(): dest->GetDC FAILED");
        DDraw_Release_DC(source, source_dc);
        return 0;
    }

    Rotation_Limits limits = {width, height, source_x, source_y, 0, 0, dest_x, dest_y, 0, 0};
    Surface_Size(source, &limits.source_width, &limits.source_height);
    Surface_Size(dest, &limits.dest_width, &limits.dest_height);

    int ok = 1;
    int j = 0;
    for (float y = box.min_y; ok && y <= box.max_y && j < box.out_height; y += 1.0f, j++) {
        int i = 0;
        for (float x = box.min_x; x <= box.max_x && i < box.out_width; x += 1.0f, i++) {
            if (!Dest_Inside(limits, i, j)) continue;
            int u, v;
            Map_Back(box, x, y, &u, &v);
            if (Source_Inside(limits, u, v)) {
                Gdi_Colour colour = Gdi_Get_Pixel(source_dc, source_x + u, source_y + v);
                if (colour == CLR_INVALID) {
                    Log_Formatted("Rotate_Generic_Surface_Ex(): GetPixel @ (%d,%d) on a (%dx%d) surface FAILED",
                                  source_x + u, source_y + v, limits.source_width, limits.source_height);
                    ok = 0;
                    break;
                }
                if (Gdi_Set_Pixel(dest_dc, dest_x + i, dest_y + j, colour) == CLR_INVALID) {
                    Log_Formatted("Rotate_Generic_Surface_Ex(): SetPixel 0x%06X @ (%d,%d) on a (%dx%d) surface FAILED",
                                  (unsigned)colour, dest_x + i, dest_y + j, box.out_width, box.out_height);
                    ok = 0;
                    break;
                }
            } else if (Gdi_Set_Pixel(dest_dc, dest_x + i, dest_y + j, 0) == CLR_INVALID) {
                Log_Formatted("Rotate_Generic_Surface_Ex(): SetPixel 0 @ (%d,%d) on a (%dx%d) surface FAILED",
                              dest_x + i, dest_y + j, box.out_width, box.out_height);
                ok = 0;
                break;
            }
        }
    }
    if (dest_dc != source_dc) DDraw_Release_DC(dest, dest_dc);
    DDraw_Release_DC(source, source_dc);
    return ok;
}
