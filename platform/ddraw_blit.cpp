// Blits and colour fills: our own loops for every depth, with source colour keys, mirroring,
// nearest-pixel stretching and copies within one surface; a blit onto the primary surface
// presents it.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BLIT_AVX2 1
#endif
#include <vector>

#include "platform/ddraw_state.h"
#include "platform/picture_scale.h"
#include "platform/processor.h"
#include "platform/window.h"

static uint32_t Colour_Mask(const DD_Surface_State* s) {
    switch (s->storage_bpp) {
    case 8: return 0xFF;
    case 15: return 0x7FFF;
    case 16: return 0xFFFF;
    default: return 0xFFFFFF;
    }
}

static int Rect_Inside(const DD_Rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
           r.top < r.bottom;
}

// The part of a surface a clipper lets through: the client area of its window, in screen
// coordinates, within the surface. A clipper without a window lets the whole surface through.
static DD_Rect Clip_Region(const DD_Surface_State* s) {
    DD_Rect all = {0, 0, s->width, s->height};
    if (!s->clipper || !s->clipper->window) return all;
    Win_Rect client;
    if (!Win_Get_Client_Rect(s->clipper->window, &client)) return {0, 0, 0, 0};
    int x = 0, y = 0;
    Win_Client_To_Screen(s->clipper->window, &x, &y);
    DD_Rect r = {client.left + x, client.top + y, client.right + x, client.bottom + y};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s->width);
    r.bottom = std::min(r.bottom, s->height);
    return r;
}

// One row of a blit: destination columns x0..x1-1 of a rectangle that starts at dest_left, read
// from a source row whose rectangle starts at source_left and is source_width wide.
struct Row_Copy {
    uint8_t* dest_row;
    const uint8_t* source_row;
    int x0, x1, dest_left, source_left, source_width;
    const int* columns;  // source column per destination column when scaling, else null
    int mirror, keyed;
    uint32_t mask, key;
    // Enlarged 32-bit copies: per block of eight destination columns from x0, the first of the
    // eight neighbouring source columns they all read (-1 when they are further apart), and
    // per destination column its source column's place among those eight.
    const int* block_base;
    const int32_t* lanes;
};

// Every kind of row copy as a loop of its own, with nothing decided inside the loop, so that the
// compiler vectorises each one (a colour key is a select, a mirror a reversed read). Written once
// and compiled twice: for any x86-64 and for processors with AVX2.
template <typename T>
static inline __attribute__((always_inline)) void Row_Loops(const Row_Copy& r, int x) {
    T* out = (T*)r.dest_row;
    const T* in = (const T*)r.source_row;
    const T mask = (T)r.mask, key = (T)r.key;
    const int x1 = r.x1;
    if (r.columns) {
        const int* columns = r.columns - r.dest_left;
        if (!r.keyed) {
            for (; x < x1; x++) out[x] = in[columns[x]];
            return;
        }
        for (; x < x1; x++) {
            T v = in[columns[x]];
            out[x] = (T)(v & mask) != key ? v : out[x];
        }
        return;
    }
    // Unscaled: destination column x reads source column (x - dest_left), or its mirror.
    if (!r.mirror) {
        const T* from = in + r.source_left - r.dest_left;
        if (!r.keyed) {
            std::memcpy(out + x, from + x, sizeof(T) * (size_t)(x1 - x));
            return;
        }
        for (; x < x1; x++) {
            T v = from[x];
            out[x] = (T)(v & mask) != key ? v : out[x];
        }
        return;
    }
    const T* last = in + r.source_left + r.source_width - 1 + r.dest_left;  // last[-x] is the mirror
    if (!r.keyed) {
        for (; x < x1; x++) out[x] = last[-x];
        return;
    }
    for (; x < x1; x++) {
        T v = last[-x];
        out[x] = (T)(v & mask) != key ? v : out[x];
    }
}

template <typename T>
static void Copy_Row_Plain(const Row_Copy& r) {
    Row_Loops<T>(r, r.x0);
}

// Eight 32-bit pixels stored at `out`; keyed, the destination keeps its own pixel where the
// source's is the key, and eight keys in a row (most of a scope's mask, half the stamp) leave it
// alone: neither read nor written.
__attribute__((target("avx2"))) static inline void Store_Eight_Avx2(uint32_t* out, __m256i v, int keyed,
                                                                    __m256i mask, __m256i key) {
    if (keyed) {
        __m256i see_through = _mm256_cmpeq_epi32(_mm256_and_si256(v, mask), key);
        if (_mm256_movemask_epi8(see_through) == -1) return;
        v = _mm256_blendv_epi8(v, _mm256_loadu_si256((const __m256i*)out), see_through);
    }
    _mm256_storeu_si256((__m256i*)out, v);
}

#ifdef BLIT_AVX2
// An enlarged 32-bit row, eight pixels at a time where the eight read neighbouring source
// columns: one load from the first of them and one permutation. Returns the first column not
// written; the rest go through the plain loops.
__attribute__((target("avx2"))) static int Enlarge_Row_Avx2(const Row_Copy& r) {
    uint32_t* out = (uint32_t*)r.dest_row;
    const uint32_t* in = (const uint32_t*)r.source_row;
    const __m256i mask = _mm256_set1_epi32((int)r.mask), key = _mm256_set1_epi32((int)r.key);
    // The row's numbers as locals: the stores could otherwise be taken to change them.
    const int x0 = r.x0, x1 = r.x1, keyed = r.keyed;
    const int* block_base = r.block_base;
    const int32_t* lanes = r.lanes;
    int x = x0;
    for (int block = 0; x + 8 <= x1; block++, x += 8) {
        const int base = block_base[block];
        if (base < 0) break;
        __m256i pixels = _mm256_loadu_si256((const __m256i*)(in + base));
        __m256i order = _mm256_loadu_si256((const __m256i*)(lanes + (x - x0)));
        Store_Eight_Avx2(out + x, _mm256_permutevar8x32_epi32(pixels, order), keyed, mask, key);
    }
    return x;
}

// Unscaled 32-bit rows with a colour key or a mirror (the kaleidoscope's folds), eight pixels at
// a time: a mirrored row is read backwards, eight at a time, and each eight reversed; a keyed
// one keeps the destination's pixel where the source's is the key. Returns the first column not
// written.
__attribute__((target("avx2"))) static int Keyed_Or_Mirrored_Row_Avx2(const Row_Copy& r) {
    uint32_t* out = (uint32_t*)r.dest_row;
    const uint32_t* in = (const uint32_t*)r.source_row;
    const __m256i mask = _mm256_set1_epi32((int)r.mask), key = _mm256_set1_epi32((int)r.key);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const uint32_t* from = in + r.source_left - r.dest_left;
    const uint32_t* last = in + r.source_left + r.source_width - 1 + r.dest_left;  // last[-x] is the mirror
    const int x1 = r.x1, mirror = r.mirror, keyed = r.keyed;  // locals, as above
    int x = r.x0;
    for (; x + 8 <= x1; x += 8) {
        __m256i v;
        if (mirror)
            v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(last - x - 7)), reverse);
        else
            v = _mm256_loadu_si256((const __m256i*)(from + x));
        Store_Eight_Avx2(out + x, v, keyed, mask, key);
    }
    return x;
}

template <typename T>
__attribute__((target("avx2"))) static void Copy_Row_Avx2(const Row_Copy& r) {
    int x = r.x0;
    if (sizeof(T) == 4 && r.block_base) x = Enlarge_Row_Avx2(r);
    else if (sizeof(T) == 4 && !r.columns && (r.keyed || r.mirror)) x = Keyed_Or_Mirrored_Row_Avx2(r);
    Row_Loops<T>(r, x);
}
#endif

template <typename T>
static void Copy_Row(const Row_Copy& r) {
#ifdef BLIT_AVX2
    if (Processor_Has_Avx2()) {
        Copy_Row_Avx2<T>(r);
        return;
    }
#endif
    Copy_Row_Plain<T>(r);
}

static void Copy_Row_24(const Row_Copy& r) {
    for (int x = r.x0; x < r.x1; x++) {
        int i = x - r.dest_left;
        int column = r.columns ? r.columns[i] : r.source_left + (r.mirror ? r.source_width - 1 - i : i);
        const uint8_t* p = r.source_row + (size_t)column * 3;
        uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
        if (r.keyed && (v & r.mask) == r.key) continue;
        std::memcpy(r.dest_row + (size_t)x * 3, p, 3);
    }
}

// One row of 32-bit pixels into two places (the primary surface and the window's surface),
// stored past the caches: neither is read again by this process before the next frame writes
// it, so fetching their lines first (what plain stores do) would double the memory traffic.
static void Copy_To_Both(uint32_t* first, uint32_t* second, const uint32_t* from, int count) {
    int x = 0;
#if defined(__SSE2__)
    for (; x < count && ((uintptr_t)(first + x) & 15); x++) first[x] = second[x] = from[x];
    const int second_aligned = ((uintptr_t)(second + x) & 15) == 0;
    for (; x + 4 <= count; x += 4) {
        __m128i v = _mm_loadu_si128((const __m128i*)(from + x));
        _mm_stream_si128((__m128i*)(first + x), v);
        if (second_aligned) _mm_stream_si128((__m128i*)(second + x), v);
        else _mm_storeu_si128((__m128i*)(second + x), v);
    }
#endif
    for (; x < count; x++) first[x] = second[x] = from[x];
}

// Enlarged 32-bit copies: which blocks of eight destination columns from x0 read eight
// neighbouring source columns (below `limit`, the source rectangle's end, so that the load of
// eight stays inside it), for Enlarge_Row_Avx2. columns[x] is destination column x's source column.
static void Plan_Blocks(const int* columns, int x0, int x1, int limit, std::vector<int>* block_base,
                        std::vector<int32_t>* lanes) {
    if (x0 >= x1) return;
    lanes->resize((size_t)(x1 - x0));
    for (int x = x0; x + 8 <= x1; x += 8) {
        const int* c = &columns[x];
        int low = *std::min_element(c, c + 8), high = *std::max_element(c, c + 8);
        if (high - low > 7 || low + 8 > limit) break;
        block_base->push_back(low);
        for (int k = 0; k < 8; k++) (*lanes)[(size_t)(x - x0 + k)] = c[k] - low;
    }
    if (!block_base->empty() && block_base->size() < (size_t)(x1 - x0) / 8) block_base->push_back(-1);
    if (block_base->empty()) lanes->clear();
}

// A stretched blit of the primary's whole shown picture, while the window shows that picture
// enlarged by the processor: the two nearest-pixel scalings (the blit's onto the primary, the
// window's of the primary) as one, from the blit's source straight into the window. Each window
// pixel takes the source pixel that the primary's pixel under it would have held, so the window
// gets the same pixels, and the primary is left stale behind it as for an unscaled picture
// (DD_Scale_Straight), to be brought back from the window if anything needs it. 0 when the blit
// must take the ordinary road.
static int Stretch_Straight(DD_Surface_State* primary, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s) {
    if (source->bytes != 4) return 0;
    DD_Presentation p;
    SDL_Surface* surface = DD_Processor_Scaled_Window(primary, d, &p);
    if (!surface) return 0;
    DD_Bring_Back_Primary(source);
    const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    const int ow = p.out_width, oh = p.out_height;
    // The window's rule (the primary's pixel under the centre), then the blit's.
    std::vector<int> columns((size_t)ow);
    for (int x = 0; x < ow; x++) {
        int at = (int)(((int64_t)(2 * x + 1) * p.width) / (2 * (int64_t)ow));
        columns[(size_t)x] = s.left + (int)((int64_t)at * sw / dw);
    }
    std::vector<int> block_base;
    std::vector<int32_t> lanes;
    Plan_Blocks(columns.data(), 0, ow, s.left + sw, &block_base, &lanes);
    // Each source row is widened once into a row that stays in the first-level cache, then
    // stored to every window row that shows it.
    std::vector<uint32_t> wide((size_t)ow);
    Row_Copy widen = {(uint8_t*)wide.data(), nullptr, 0, ow, 0, s.left, sw, columns.data(), 0, 0, 0, 0,
                      block_base.empty() ? nullptr : block_base.data(), lanes.data()};
    uint8_t* origin = DD_Direct_Origin(surface, p);
    const uint8_t* pixels = (const uint8_t*)source->pixels->pixels;
    int last_row = -1;
    for (int y = 0; y < oh; y++) {
        int at = (int)(((int64_t)(2 * y + 1) * p.height) / (2 * (int64_t)oh));
        int row = s.top + (int)((int64_t)at * sh / dh);
        if (row != last_row) {
            widen.source_row = pixels + (size_t)row * source->pixels->pitch;
            Copy_Row<uint32_t>(widen);
            last_row = row;
        }
        Picture_Stream_Row((uint32_t*)(origin + (size_t)y * surface->pitch), wide.data(), ow);
    }
    Picture_Streams_Done();
    DD_Leave_Stale_In_Window(primary, surface, p);
    return 1;
}

// Copies (scaling, mirroring, keying) the source rectangle onto the destination rectangle,
// writing only the destination pixels inside `visible`; each row written also goes to `tee`
// when there is one.
static void Copy_Pixels(DD_Surface_State* dest, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s,
                        const DD_Rect& visible, int mirror_lr, int mirror_ud, int keyed,
                        const DD_Window_Rows* tee = nullptr) {
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int sw = s.right - s.left, sh = s.bottom - s.top;
    int bytes = dest->bytes;
    SDL_Surface* src_pixels = source->pixels;
    int src_left = s.left, src_top = s.top;
    // A copy within one surface whose rectangles meet reads from a copy of the source.
    std::vector<uint8_t> copy;
    SDL_Surface temporary;
    if (source == dest && s.left < d.right && d.left < s.right && s.top < d.bottom && d.top < s.bottom) {
        copy.resize((size_t)sw * sh * bytes);
        for (int y = 0; y < sh; y++)
            std::memcpy(&copy[(size_t)y * sw * bytes],
                        (uint8_t*)source->pixels->pixels + (size_t)(s.top + y) * source->pixels->pitch +
                            (size_t)s.left * bytes,
                        (size_t)sw * bytes);
        temporary = *source->pixels;
        temporary.pixels = copy.data();
        temporary.pitch = sw * bytes;
        src_pixels = &temporary;
        src_left = 0;
        src_top = 0;
    }
    uint32_t mask = Colour_Mask(source);
    uint32_t key = source->key & mask;
    int stretched = dw != sw;
    // Source column of each destination column, for scaled copies.
    std::vector<int> columns;
    if (stretched) {
        columns.resize((size_t)dw);
        for (int i = 0; i < dw; i++) {
            int column = (int)((int64_t)i * sw / dw);
            columns[(size_t)i] = src_left + (mirror_lr ? sw - 1 - column : column);
        }
    }
    const int x0 = std::max(d.left, visible.left), x1 = std::min(d.right, visible.right);
    std::vector<int> block_base;
    std::vector<int32_t> lanes;
    if (stretched && bytes == 4) Plan_Blocks(&columns[0] - d.left, x0, x1, src_left + sw, &block_base, &lanes);
    // An enlarged copy without a colour key gives every destination row read from one source
    // row the same pixels: the rows after the first are copies of it.
    const uint8_t* last_dest_row = nullptr;
    int last_row = -1;
    for (int y = std::max(d.top, visible.top); y < std::min(d.bottom, visible.bottom); y++) {
        int row = (int)((int64_t)(y - d.top) * sh / dh);
        if (mirror_ud) row = sh - 1 - row;
        if (x0 >= x1) continue;
        const uint8_t* src_row = (const uint8_t*)src_pixels->pixels + (size_t)(src_top + row) * src_pixels->pitch;
        uint8_t* dest_row = (uint8_t*)dest->pixels->pixels + (size_t)y * dest->pixels->pitch;
        uint8_t* tee_at =
            tee ? tee->origin + (size_t)(y - tee->plan.top) * tee->pitch + (size_t)(x0 - tee->plan.left) * 4 : nullptr;
        if (stretched && !keyed && row == last_row && last_dest_row) {
            std::memcpy(dest_row + (size_t)x0 * bytes, last_dest_row + (size_t)x0 * bytes, (size_t)(x1 - x0) * bytes);
            if (tee_at) std::memcpy(tee_at, dest_row + (size_t)x0 * 4, (size_t)(x1 - x0) * 4);
            continue;
        }
        last_row = row;
        last_dest_row = dest_row;
        Row_Copy copy_row = {dest_row, src_row, x0, x1, d.left, src_left, sw, stretched ? columns.data() : nullptr,
                             mirror_lr, keyed, mask, key, block_base.empty() ? nullptr : block_base.data(),
                             lanes.data()};
        uint8_t* tee_row = tee_at;
        if (tee_row && bytes == 4 && !stretched && !mirror_lr && !keyed) {
            Copy_To_Both((uint32_t*)dest_row + x0, (uint32_t*)tee_row,
                         (const uint32_t*)src_row + (src_left - d.left) + x0, x1 - x0);
            continue;
        }
        switch (bytes) {
        case 1: Copy_Row<uint8_t>(copy_row); break;
        case 2: Copy_Row<uint16_t>(copy_row); break;
        case 4: Copy_Row<uint32_t>(copy_row); break;
        default: Copy_Row_24(copy_row); break;
        }
        // Straight from the row just written, while it is still in the first-level cache.
        if (tee_row) std::memcpy(tee_row, dest_row + (size_t)x0 * 4, (size_t)(x1 - x0) * 4);
    }
    if (tee) Picture_Streams_Done();
}

template <typename Pixel>
static void Fill_Rows(DD_Surface_State* dest, const DD_Rect& r, uint32_t colour) {
    for (int y = r.top; y < r.bottom; y++) {
        Pixel* row = (Pixel*)((uint8_t*)dest->pixels->pixels + (size_t)y * dest->pixels->pitch) + r.left;
        std::fill(row, row + (r.right - r.left), (Pixel)colour);
    }
}

// DELIBERATE: a fill of equal bytes is a memset of each row; a 24-bit fill copies its first row.
static void Fill_Pixels(DD_Surface_State* dest, const DD_Rect& r, uint32_t colour) {
    // A colour of equal bytes (black above all, the clear of every frame of some slides) is a
    // memset of each row at any depth.
    const int bytes = dest->bytes;
    const uint8_t low = (uint8_t)colour;
    int uniform = 1;
    for (int i = 1; i < bytes; i++) uniform &= (uint8_t)(colour >> (8 * i)) == low;
    if (uniform) {
        const size_t row_bytes = (size_t)(r.right - r.left) * bytes;
        uint8_t* first = (uint8_t*)dest->pixels->pixels + (size_t)r.top * dest->pixels->pitch + (size_t)r.left * bytes;
        for (int y = r.top; y < r.bottom; y++) std::memset(first + (size_t)(y - r.top) * dest->pixels->pitch, low, row_bytes);
        return;
    }
    switch (dest->bytes) {
    case 1: Fill_Rows<uint8_t>(dest, r, colour); return;
    case 2: Fill_Rows<uint16_t>(dest, r, colour); return;
    case 4: Fill_Rows<uint32_t>(dest, r, colour); return;
    default: {
        // Three bytes a pixel: the first row pixel by pixel, every other row a copy of it.
        const size_t row_bytes = (size_t)(r.right - r.left) * 3;
        const int pitch = dest->pixels->pitch;
        uint8_t* first = (uint8_t*)dest->pixels->pixels + (size_t)r.top * pitch + (size_t)r.left * 3;
        for (int x = r.left; x < r.right; x++) DD_Write_Raw(dest->pixels, 3, x, r.top, colour);
        for (int y = r.top + 1; y < r.bottom; y++) std::memcpy(first + (size_t)(y - r.top) * pitch, first, row_bytes);
    }
    }
}

DD_Result DDraw_Blt(Surface dest, const DD_Rect* dest_rect, Surface source, const DD_Rect* source_rect,
                    uint32_t flags, const DD_Blt_Fx* fx) {
    if (!dest) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_BLT);
    if (hooked != DD_OK) return hooked;
    if ((flags & (DDBLT_DDFX | DDBLT_COLORFILL)) && (!fx || fx->size != sizeof(DD_Blt_Fx)))
        return DDERR_INVALIDPARAMS;
    if (dest->lost || (source && source->lost)) return DDERR_SURFACELOST;
    if (dest->locked || dest->held || (source && (source->locked || source->held))) return DDERR_LOCKEDSURFACES;
    DD_Rect d = dest_rect ? *dest_rect : DD_Rect{0, 0, dest->width, dest->height};
    if (d.left >= d.right || d.top >= d.bottom) return DDERR_INVALIDRECT;
    // A clipper lets a rectangle reach past its region; without one it must lie on the surface.
    DD_Rect visible = Clip_Region(dest);
    if (!dest->clipper && !Rect_Inside(d, dest->width, dest->height)) return DDERR_INVALIDRECT;
    if (flags & DDBLT_COLORFILL) {
        DD_Bring_Back_Primary(dest);
        DD_Rect r = {std::max(d.left, visible.left), std::max(d.top, visible.top), std::min(d.right, visible.right),
                     std::min(d.bottom, visible.bottom)};
        if (r.left < r.right && r.top < r.bottom) Fill_Pixels(dest, r, fx->fill_colour);
        if (dest->primary) DD_Present_Primary(dest);
        return DD_OK;
    }
    if (!source) return DDERR_INVALIDPARAMS;
    if (source->bpp != dest->bpp || source->storage_bpp != dest->storage_bpp) return DDERR_INVALIDPARAMS;
    DD_Rect s = source_rect ? *source_rect : DD_Rect{0, 0, source->width, source->height};
    if (!Rect_Inside(s, source->width, source->height)) return DDERR_INVALIDRECT;
    int keyed = (flags & DDBLT_KEYSRC) && source->has_key;
    uint32_t effects = (flags & DDBLT_DDFX) ? fx->fx : 0;
    DD_Rect written = {std::max(d.left, visible.left), std::max(d.top, visible.top), std::min(d.right, visible.right),
                       std::min(d.bottom, visible.bottom)};
    if (dest->primary && !keyed && !effects && source != dest && DD_Scale_Straight(dest, written, source, s))
        return DD_OK;
    if (dest->primary && !keyed && !effects && source != dest && written.left == d.left && written.top == d.top &&
        written.right == d.right && written.bottom == d.bottom && Stretch_Straight(dest, d, source, s))
        return DD_OK;
    DD_Bring_Back_Primary(dest);
    DD_Bring_Back_Primary(source);
    DD_Window_Rows tee;
    int teed = dest->primary && DD_Window_Rows_For(dest, written, &tee);
    Copy_Pixels(dest, d, source, s, visible, (effects & DDBLTFX_MIRRORLEFTRIGHT) != 0,
                (effects & DDBLTFX_MIRRORUPDOWN) != 0, keyed, teed ? &tee : nullptr);
    if (dest->primary) DD_Present_Primary(dest, teed ? &tee : nullptr);
    return DD_OK;
}

DD_Result DDraw_Blt_Fast(Surface dest, int x, int y, Surface source, const DD_Rect* source_rect, uint32_t flags) {
    if (!dest || !source) return DDERR_INVALIDOBJECT;
    DD_Result hooked = DD_Hooked(DD_OP_BLT_FAST);
    if (hooked != DD_OK) return hooked;
    if (dest->clipper) return DDERR_UNSUPPORTED;
    if (dest->lost || source->lost) return DDERR_SURFACELOST;
    if (dest->locked || dest->held || source->locked || source->held) return DDERR_LOCKEDSURFACES;
    if (source->bpp != dest->bpp || source->storage_bpp != dest->storage_bpp) return DDERR_INVALIDPARAMS;
    DD_Rect s = source_rect ? *source_rect : DD_Rect{0, 0, source->width, source->height};
    if (!Rect_Inside(s, source->width, source->height)) return DDERR_INVALIDRECT;
    DD_Rect d = {x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
    if (!Rect_Inside(d, dest->width, dest->height)) return DDERR_INVALIDRECT;
    DD_Rect all = {0, 0, dest->width, dest->height};
    int keyed = (flags & DDBLTFAST_SRCCOLORKEY) && source->has_key;
    if (dest->primary && !keyed && source != dest && DD_Scale_Straight(dest, d, source, s)) return DD_OK;
    DD_Bring_Back_Primary(dest);
    DD_Bring_Back_Primary(source);
    DD_Window_Rows tee;
    int teed = dest->primary && DD_Window_Rows_For(dest, d, &tee);
    Copy_Pixels(dest, d, source, s, all, 0, 0, keyed, teed ? &tee : nullptr);
    if (dest->primary) DD_Present_Primary(dest, teed ? &tee : nullptr);
    return DD_OK;
}
