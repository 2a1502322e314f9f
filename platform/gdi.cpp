// Device contexts on surfaces, on memory bitmaps and on the screen. Colours are GDI values
// (0x00BBGGRR) converted to and from the format of the pixels drawn on; at 8 bits per pixel a
// colour becomes the nearest entry of the display's palette.
#include "platform/gdi.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bmp_file.h"
#include "platform/ddraw_internal.h"
#include "platform/files.h"
#include "platform/sdl_internal.h"

// The kind decides where Get_Target finds the pixels and which function may free the context:
// DDraw_Release_DC for DC_SURFACE, Gdi_Release_Screen_DC for DC_SCREEN, and Gdi_Delete_DC for the
// other two. A DC_SCREEN context has no pixels, so drawing on it fails; it answers the colour
// depth query.
#define DC_SURFACE 1
#define DC_MEMORY 2
#define DC_SCREEN 3
#define DC_PIXELS 4

// Owns its surface: Gdi_Delete_Bitmap frees both together.
struct Gdi_Bitmap_State {
    SDL_Surface* pixels;  // 0x00RRGGBB
};

// A pen with stock set lives in the static table below, and Gdi_Delete_Pen leaves it alone.
// Gdi_Create_Pen value-initialises its pens, so theirs stays 0. Brushes work the same way.
struct Gdi_Pen_State {
    int style, width;
    Gdi_Colour colour;
    int stock;
};

struct Gdi_Brush_State {
    Gdi_Colour colour;
    int null_brush;
    int stock;
};

// Only the field that goes with the kind is set; the others stay null. The context borrows
// everything it points to, and deleting it frees no surface, bitmap, pen or brush, so these must
// outlive their use through it.
struct Gdi_Dc_State {
    int kind;
    Surface surface;
    Gdi_Bitmap bitmap;
    SDL_Surface* pixels;  // DC_PIXELS
    Gdi_Pen pen;
    Gdi_Brush brush;
    Gdi_Colour text_colour;
    int bk_mode;
};

// The order is white, black, null in both tables. New_Dc and the two stock getters pick entries by
// position, so reordering them would change the defaults of every new context.
static Gdi_Pen_State Stock_Pens[3] = {{PS_SOLID, 1, 0xFFFFFF, 1}, {PS_SOLID, 1, 0, 1}, {PS_NULL, 1, 0, 1}};
static Gdi_Brush_State Stock_Brushes[3] = {{0xFFFFFF, 0, 1}, {0, 0, 1}, {0, 1, 1}};

static const char* const System_Font_Path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
static const int System_Font_Size = 12;
// Opened by Font() on first use and then shared by all text output.
static TTF_Font* System_Font = nullptr;

// What a context draws on: pixels, their layout and the palette for 8 bits.
struct Dc_Target {
    SDL_Surface* pixels;
    int bpp;  // storage layout: 8, 15, 16, 24, 32
    int bytes;
    const DD_Palette_Entry* palette;
};

// Every drawing function starts here. It returns 0 for a null context, a screen context, a memory
// context with no bitmap selected, or a surface without pixels. The target is looked up afresh on
// each call, so a bitmap selected in between takes effect at once.
static int Get_Target(Gdi_Dc dc, Dc_Target* target) {
    if (!dc) return 0;
    switch (dc->kind) {
    case DC_SURFACE:
        target->pixels = DDraw_Surface_Pixels(dc->surface);
        target->bpp = DDraw_Surface_Bpp(dc->surface);
        break;
    case DC_MEMORY:
        if (!dc->bitmap) return 0;
        target->pixels = dc->bitmap->pixels;
        // Bitmaps are converted to SDL_PIXELFORMAT_RGB888 when loaded, which in SDL takes four
        // bytes per pixel despite its name.
        target->bpp = 32;
        break;
    case DC_PIXELS:
        target->pixels = dc->pixels;
        target->bpp = 32;
        break;
    default: return 0;
    }
    if (!target->pixels) return 0;
    target->bytes = DD_Bytes_For_Bpp(target->bpp);
    // Only 8-bit pixels need the palette (finding it walks the surfaces, once per pixel drawn).
    target->palette = target->bpp == 8 ? DDraw_Display_Palette() : nullptr;
    return 1;
}

// New contexts start with the usual GDI defaults: black pen, white brush, black text, opaque
// background. The pen and brush are set here and the select functions refuse null, so drawing code
// can follow both pointers without a check.
static Gdi_Dc New_Dc(int kind) {
    Gdi_Dc_State* dc = new (std::nothrow) Gdi_Dc_State();
    if (!dc) return nullptr;
    dc->kind = kind;
    dc->pen = &Stock_Pens[1];
    dc->brush = &Stock_Brushes[0];
    dc->text_colour = 0;
    dc->bk_mode = OPAQUE;
    return dc;
}

// The output is nulled before the surface is looked at, so later failures leave no stale context
// behind. The surface is held only once the context exists; no failing path has to undo the hold.
DD_Result DDraw_Get_DC(Surface surface, Gdi_Dc* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!surface) return DDERR_INVALIDOBJECT;
    if (DDraw_Is_Lost(surface) != DD_OK) return DDERR_SURFACELOST;
    if (DDraw_Surface_Is_Locked(surface)) return DDERR_SURFACEBUSY;
    DD_Result hooked = DDraw_Hook(DD_OP_GET_DC);
    if (hooked != DD_OK) return hooked;
    DD_Surface_Desc desc;
    // A DirectDraw descriptor must carry its own size before the call. The description itself is
    // not used; the query only has to succeed.
    desc.size = sizeof desc;
    if (DDraw_Get_Surface_Desc(surface, &desc) != DD_OK) return DDERR_CANTCREATEDC;
    Gdi_Dc dc = New_Dc(DC_SURFACE);
    if (!dc) return DDERR_OUTOFMEMORY;
    dc->surface = surface;
    DDraw_Surface_Hold(surface, 1);
    *out = dc;
    return DD_OK;
}

DD_Result DDraw_Release_DC(Surface surface, Gdi_Dc dc) {
    // The pair must match, otherwise the hold would be dropped on a surface other than the one
    // this context came from.
    if (!surface || !dc || dc->kind != DC_SURFACE || dc->surface != surface) return DDERR_INVALIDPARAMS;
    DDraw_Surface_Hold(surface, 0);
    delete dc;
    return DD_OK;
}

Gdi_Dc Gdi_Get_Screen_DC() {
    if (!Platform_Init_Video()) return nullptr;
    return New_Dc(DC_SCREEN);
}

int Gdi_Release_Screen_DC(Gdi_Dc dc) {
    if (!dc || dc->kind != DC_SCREEN) return 0;
    delete dc;
    return 1;
}

int Gdi_Get_Device_Caps(Gdi_Dc dc, int index) {
    if (!dc || index != BITSPIXEL) return 0;
    Dc_Target target;
    // The screen has no target, so its depth has to be answered before Get_Target, which would
    // refuse it.
    if (dc->kind == DC_SCREEN) return DDraw_Display_Bpp();
    if (!Get_Target(dc, &target)) return 0;
    // A 15-bit target is reported as 16.
    return target.bpp == 15 ? 16 : target.bpp;
}

// The context passed in is ignored, since memory bitmaps are always 32-bit here. Nothing can be
// drawn on the new context until Gdi_Select_Bitmap gives it a bitmap.
Gdi_Dc Gdi_Create_Compatible_DC(Gdi_Dc) { return New_Dc(DC_MEMORY); }

Gdi_Dc Gdi_Create_DC_On_Pixels(SDL_Surface* pixels) {
    // Get_Target treats these contexts as 32-bit, so any other layout would be read and written
    // with the wrong pixel size. The caller keeps ownership of the surface.
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_RGB888) return nullptr;
    Gdi_Dc dc = New_Dc(DC_PIXELS);
    if (dc) dc->pixels = pixels;
    return dc;
}

int Gdi_Delete_DC(Gdi_Dc dc) {
    // Surface and screen contexts have their own release functions; deleting a surface context
    // here would leave its surface held.
    if (!dc || dc->kind == DC_SURFACE || dc->kind == DC_SCREEN) return 0;
    delete dc;
    return 1;
}

// Unlike pens and brushes, a null bitmap is accepted and deselects the current one. A null result
// can therefore mean that nothing was selected before, not only that the call was refused.
Gdi_Bitmap Gdi_Select_Bitmap(Gdi_Dc dc, Gdi_Bitmap bitmap) {
    if (!dc || dc->kind != DC_MEMORY) return nullptr;
    Gdi_Bitmap old = dc->bitmap;
    dc->bitmap = bitmap;
    return old;
}

Gdi_Pen Gdi_Select_Pen(Gdi_Dc dc, Gdi_Pen pen) {
    if (!dc || !pen) return nullptr;
    Gdi_Pen old = dc->pen;
    dc->pen = pen;
    return old;
}

Gdi_Brush Gdi_Select_Brush(Gdi_Dc dc, Gdi_Brush brush) {
    if (!dc || !brush) return nullptr;
    Gdi_Brush old = dc->brush;
    dc->brush = brush;
    return old;
}

// ---------------------------------------------------------------------------------------------
// Pixels.

static Gdi_Colour Raw_To_Colour(const Dc_Target& t, uint32_t raw) {
    int r, g, b;
    DD_Raw_To_Rgb(t.bpp, raw, t.palette, &r, &g, &b);
    return GDI_RGB(r, g, b);
}

static uint32_t Colour_To_Raw(const Dc_Target& t, Gdi_Colour colour) {
    return DD_Rgb_To_Raw(t.bpp, GDI_RED(colour), GDI_GREEN(colour), GDI_BLUE(colour), t.palette);
}

// DD_Write_Raw and DD_Read_Raw are given plain coordinates, so callers check them here or clip
// them in Fill_Span first.
static int Inside(const Dc_Target& t, int x, int y) {
    return x >= 0 && y >= 0 && x < t.pixels->w && y < t.pixels->h;
}

// Returns the colour as read back from the stored value, which can differ from the one asked for
// when the target has fewer bits or a palette. Outside the target nothing is written and
// CLR_INVALID comes back.
Gdi_Colour Gdi_Set_Pixel(Gdi_Dc dc, int x, int y, Gdi_Colour colour) {
    Dc_Target t;
    if (!Get_Target(dc, &t) || !Inside(t, x, y)) return CLR_INVALID;
    uint32_t raw = Colour_To_Raw(t, colour & 0xFFFFFF);
    DD_Write_Raw(t.pixels, t.bytes, x, y, raw);
    return Raw_To_Colour(t, raw);
}

Gdi_Colour Gdi_Get_Pixel(Gdi_Dc dc, int x, int y) {
    Dc_Target t;
    if (!Get_Target(dc, &t) || !Inside(t, x, y)) return CLR_INVALID;
    return Raw_To_Colour(t, DD_Read_Raw(t.pixels, t.bytes, x, y));
}

// ---------------------------------------------------------------------------------------------
// Pens, brushes and shapes.

Gdi_Pen Gdi_Create_Pen(int style, int width, Gdi_Colour colour) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    Gdi_Pen_State* pen = new (std::nothrow) Gdi_Pen_State();
    if (!pen) return nullptr;
    pen->style = style;
    pen->width = width < 1 ? 1 : width;  // width 0 is one pixel wide
    pen->colour = colour & 0xFFFFFF;
    return pen;
}

Gdi_Brush Gdi_Create_Solid_Brush(Gdi_Colour colour) {
    Gdi_Brush_State* brush = new (std::nothrow) Gdi_Brush_State();
    if (!brush) return nullptr;
    brush->colour = colour & 0xFFFFFF;
    return brush;
}

Gdi_Brush Gdi_Get_Stock_Brush(int which) {
    switch (which) {
    case WHITE_BRUSH: return &Stock_Brushes[0];
    case BLACK_BRUSH: return &Stock_Brushes[1];
    case NULL_BRUSH: return &Stock_Brushes[2];
    default: return nullptr;
    }
}

Gdi_Pen Gdi_Get_Stock_Pen(int which) {
    switch (which) {
    case WHITE_PEN: return &Stock_Pens[0];
    case BLACK_PEN: return &Stock_Pens[1];
    case NULL_PEN: return &Stock_Pens[2];
    default: return nullptr;
    }
}

// Contexts keep a bare pointer to their pen, so a created pen has to be deselected before it is
// deleted if the context will still draw. The same goes for Gdi_Delete_Brush.
int Gdi_Delete_Pen(Gdi_Pen pen) {
    if (!pen) return 0;
    if (!pen->stock) delete pen;
    return 1;
}

int Gdi_Delete_Brush(Gdi_Brush brush) {
    if (!brush) return 0;
    if (!brush->stock) delete brush;
    return 1;
}

// Fills x0 up to but not including x1. Clipping happens here, so the shape functions may pass
// coordinates outside the target, and a span with x0 >= x1 draws nothing.
static void Fill_Span(const Dc_Target& t, int y, int x0, int x1, uint32_t raw) {
    if (y < 0 || y >= t.pixels->h) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, t.pixels->w);
    for (int x = x0; x < x1; x++) DD_Write_Raw(t.pixels, t.bytes, x, y, raw);
}

static void Pen_Dot(const Dc_Target& t, int x, int y, int width, uint32_t raw) {
    // The dot is a square of width by width pixels. Width 3 gives half 1 and covers x-1 to x+1;
    // width 4 also gives half 1 and covers x-1 to x+2, so even widths reach one pixel further
    // right and down.
    int half = (width - 1) / 2;
    for (int j = y - half; j < y - half + width; j++) Fill_Span(t, j, x - half, x - half + width, raw);
}

// A line with both end points.
static void Pen_Line(const Dc_Target& t, int x0, int y0, int x1, int y1, int width, uint32_t raw) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int step_x = x0 < x1 ? 1 : -1, step_y = y0 < y1 ? 1 : -1;
    // Bresenham's algorithm with dy kept negative, so one error term serves all directions. From
    // (0,0) to (3,1), dx is 3, dy is -1 and the error starts at 2; the dots fall on (0,0), (1,0),
    // (2,1) and (3,1).
    int error = dx + dy;
    for (;;) {
        Pen_Dot(t, x0, y0, width, raw);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before either test, so that both judge the same error. When both pass, the
        // step is diagonal.
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += step_x;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += step_y;
        }
    }
}

// The inside is filled first and the outline drawn over it. Two points have no inside and give
// only a line. The result is 1 even when the whole shape lies off the target.
int Gdi_Polygon(Gdi_Dc dc, const Gdi_Point* points, int count) {
    Dc_Target t;
    if (!Get_Target(dc, &t) || !points || count < 2) return 0;
    if (!dc->brush->null_brush && count >= 3) {
        uint32_t raw = Colour_To_Raw(t, dc->brush->colour);
        int top = points[0].y, bottom = points[0].y;
        for (int i = 1; i < count; i++) {
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, t.pixels->h);
        std::vector<double> crossings;
        // A pixel is inside when its centre is (alternate rule; centres on a left edge count,
        // on a right edge do not).
        for (int y = top; y < bottom; y++) {
            // Vertices have whole coordinates and the scan line runs at a half, so it never passes
            // exactly through a vertex. Each edge is clearly crossed or not, and a closed outline
            // gives an even number of crossings, which pair up after sorting.
            double yc = y + 0.5;
            crossings.clear();
            for (int i = 0; i < count; i++) {
                const Gdi_Point& a = points[i];
                const Gdi_Point& b = points[(i + 1) % count];
                if (a.y == b.y) continue;
                if ((yc >= a.y && yc < b.y) || (yc >= b.y && yc < a.y))
                    crossings.push_back(a.x + (yc - a.y) * (double)(b.x - a.x) / (double)(b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // For an edge from (0,0) to (4,4), row 1 has its centre at 1.5 and the crossing at
                // x = 1.5. As a left edge this starts the span at pixel 1, whose centre lies on
                // the edge; as a right edge it ends the span before pixel 1.
                int x0 = (int)std::ceil(crossings[i] - 0.5);
                int x1 = (int)std::ceil(crossings[i + 1] - 0.5);
                Fill_Span(t, y, x0, x1, raw);
            }
        }
    }
    if (dc->pen->style != PS_NULL) {
        uint32_t raw = Colour_To_Raw(t, dc->pen->colour);
        for (int i = 0; i < count; i++) {
            const Gdi_Point& a = points[i];
            // The modulo joins the last point back to the first, so callers need not repeat it.
            const Gdi_Point& b = points[(i + 1) % count];
            Pen_Line(t, a.x, a.y, b.x, b.y, dc->pen->width, raw);
        }
    }
    return 1;
}

// The corners may come in either order. The right and bottom edges are exclusive, and an empty box
// counts as success with nothing drawn. All row spans are worked out before drawing because the
// outline compares each row with its neighbours.
int Gdi_Ellipse(Gdi_Dc dc, int left, int top, int right, int bottom) {
    Dc_Target t;
    if (!Get_Target(dc, &t)) return 0;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return 1;
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    int height = bottom - top;
    // The span of each row: pixel centres inside the ellipse.
    std::vector<int> span_left(height), span_right(height);
    for (int j = 0; j < height; j++) {
        // In a box from 0 to 4 both ways, row 0 has dy = -0.75 and w of about 1.32, so its span is
        // 1 to 3 (pixels 1 and 2). Row 1 has dy = -0.25 and w of about 1.94, and spans all of 0 to
        // 4.
        double dy = (top + j + 0.5 - cy) / ry;
        double half = 1.0 - dy * dy;
        // The square root of a negative number would be NaN, which has no valid conversion to int.
        // Equal ends mark the row as empty.
        if (half < 0) {
            span_left[j] = span_right[j] = 0;
            continue;
        }
        double w = rx * std::sqrt(half);
        int x0 = (int)std::ceil(cx - w - 0.5);
        int x1 = (int)std::floor(cx + w - 0.5) + 1;
        span_left[j] = std::max(x0, left);
        span_right[j] = std::min(x1, right);
    }
    int outline = dc->pen->style != PS_NULL;
    uint32_t pen_raw = outline ? Colour_To_Raw(t, dc->pen->colour) : 0;
    if (!dc->brush->null_brush) {
        uint32_t raw = Colour_To_Raw(t, dc->brush->colour);
        for (int j = 0; j < height; j++) Fill_Span(t, top + j, span_left[j], span_right[j], raw);
    }
    if (outline) {
        // The outline is the set's border: pixels of a row's ends, and those not covered by the
        // rows above or below.
        for (int j = 0; j < height; j++) {
            int x0 = span_left[j], x1 = span_right[j];
            if (x0 >= x1) continue;
            // A missing neighbour counts as the empty span 0 to 0. Each x then fails to be covered
            // by it, so the whole first and last rows belong to the outline.
            int above0 = j > 0 ? span_left[j - 1] : 0, above1 = j > 0 ? span_right[j - 1] : 0;
            int below0 = j + 1 < height ? span_left[j + 1] : 0, below1 = j + 1 < height ? span_right[j + 1] : 0;
            for (int x = x0; x < x1; x++) {
                int edge = x == x0 || x == x1 - 1 || x < above0 || x >= above1 || x < below0 || x >= below1;
                if (edge) Pen_Dot(t, x, top + j, dc->pen->width, pen_raw);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// StretchBlt.

// Typed access to one pixel of a row, in the little-endian byte order of DD_Read_Raw.
template <int Bytes>
static inline uint32_t Load_Pixel(const uint8_t* p) {
    // Loading byte by byte needs no alignment and never reads beyond a 3-byte pixel at the end of
    // a row.
    if (Bytes == 1) return p[0];
    if (Bytes == 2) return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
    if (Bytes == 3) return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

template <int Bytes>
static inline void Store_Pixel(uint8_t* p, uint32_t v) {
    // The inverse of Load_Pixel; bits of the value above the pixel's size are dropped.
    p[0] = (uint8_t)v;
    if (Bytes > 1) p[1] = (uint8_t)(v >> 8);
    if (Bytes > 2) p[2] = (uint8_t)(v >> 16);
    if (Bytes > 3) p[3] = (uint8_t)(v >> 24);
}

// Reads the source pixels of one destination row (columns[k] is the source column of the k-th
// pixel) into raw values.
template <int Bytes>
static void Gather_Row(const uint8_t* row, const int* columns, int count, uint32_t* out) {
    for (int k = 0; k < count; k++) out[k] = Load_Pixel<Bytes>(row + (size_t)columns[k] * Bytes);
}

static void Gather(int bytes, const uint8_t* row, const int* columns, int count, uint32_t* out) {
    // The size is chosen once per row, so the loop over the pixels works with a constant size.
    // Scatter and Convert do the same.
    switch (bytes) {
    case 1: Gather_Row<1>(row, columns, count, out); return;
    case 2: Gather_Row<2>(row, columns, count, out); return;
    case 3: Gather_Row<3>(row, columns, count, out); return;
    default: Gather_Row<4>(row, columns, count, out); return;
    }
}

template <int Bytes>
static void Scatter_Row(uint8_t* row, const uint32_t* raw, int count) {
    for (int k = 0; k < count; k++) Store_Pixel<Bytes>(row + (size_t)k * Bytes, raw[k]);
}

static void Scatter(int bytes, uint8_t* row, const uint32_t* raw, int count) {
    switch (bytes) {
    case 1: Scatter_Row<1>(row, raw, count); return;
    case 2: Scatter_Row<2>(row, raw, count); return;
    case 3: Scatter_Row<3>(row, raw, count); return;
    default: Scatter_Row<4>(row, raw, count); return;
    }
}

// Converts raw values of the source format to the destination format in place. 8-bit
// destinations take the colour from `nearest` (5 bits per channel).
template <int Source_Bpp, int Dest_Bpp>
static void Convert_Row(uint32_t* raw, int count, const DD_Palette_Entry* source_palette,
                        const DD_Palette_Entry* dest_palette, const uint8_t* nearest) {
    for (int k = 0; k < count; k++) {
        int r, g, b;
        DD_Raw_To_Rgb(Source_Bpp, raw[k], source_palette, &r, &g, &b);
        // The table index packs the top five bits of each channel. Red 255, green 128, blue 0
        // gives 31, 16 and 0, so 31 * 1024 + 16 * 32 = entry 32256.
        if (Dest_Bpp == 8)
            raw[k] = nearest[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
        else
            raw[k] = DD_Rgb_To_Raw(Dest_Bpp, r, g, b, dest_palette);
    }
}

template <int Source_Bpp>
static void Convert_From(int dest_bpp, uint32_t* raw, int count, const DD_Palette_Entry* source_palette,
                         const DD_Palette_Entry* dest_palette, const uint8_t* nearest) {
    // A 24-bit destination shares the 32-bit case; the byte count later passed to Scatter limits
    // what is stored.
    switch (dest_bpp) {
    case 8: Convert_Row<Source_Bpp, 8>(raw, count, source_palette, dest_palette, nearest); return;
    case 15: Convert_Row<Source_Bpp, 15>(raw, count, source_palette, dest_palette, nearest); return;
    case 16: Convert_Row<Source_Bpp, 16>(raw, count, source_palette, dest_palette, nearest); return;
    default: Convert_Row<Source_Bpp, 32>(raw, count, source_palette, dest_palette, nearest); return;
    }
}

static void Convert(int source_bpp, int dest_bpp, uint32_t* raw, int count, const DD_Palette_Entry* source_palette,
                    const DD_Palette_Entry* dest_palette, const uint8_t* nearest) {
    switch (source_bpp) {
    case 8: Convert_From<8>(dest_bpp, raw, count, source_palette, dest_palette, nearest); return;
    case 15: Convert_From<15>(dest_bpp, raw, count, source_palette, dest_palette, nearest); return;
    case 16: Convert_From<16>(dest_bpp, raw, count, source_palette, dest_palette, nearest); return;
    default: Convert_From<32>(dest_bpp, raw, count, source_palette, dest_palette, nearest); return;
    }
}

// The nearest-colour table of an 8-bit destination, kept for the palette it was made for:
// pictures loaded one after another onto the same palette share it.
static const uint8_t* Nearest_Table(const DD_Palette_Entry* palette) {
    static std::vector<uint8_t> table;
    static uint8_t made_for[256][3];
    // An empty table must not count as a match: made_for starts zeroed, and would otherwise equal
    // an all-black palette before anything was computed.
    int same = !table.empty();
    for (int i = 0; i < 256 && same; i++)
        same = made_for[i][0] == palette[i].red && made_for[i][1] == palette[i].green &&
               made_for[i][2] == palette[i].blue;
    if (same) return table.data();
    table.assign(32768, 0);
    // There are 32 * 32 * 32 entries. Each 5-bit level is spread back over 0 to 255 before the
    // search, so 31 becomes 255 and 16 becomes 131. The returned storage is reused, and a call
    // with another palette overwrites it.
    for (int i = 0; i < 32768; i++)
        table[i] = (uint8_t)DD_Nearest_Palette_Index(palette, ((i >> 10) & 31) * 255 / 31, ((i >> 5) & 31) * 255 / 31,
                                                     (i & 31) * 255 / 31);
    for (int i = 0; i < 256; i++) {
        made_for[i][0] = palette[i].red;
        made_for[i][1] = palette[i].green;
        made_for[i][2] = palette[i].blue;
    }
    return table.data();
}

// Only SRCCOPY with positive sizes is accepted, so there is no mirroring. Parts falling outside
// either side are skipped and leave the destination as it was; a copy clipped away entirely still
// returns 1.
int Gdi_Stretch_Blt(Gdi_Dc dest, int x, int y, int width, int height, Gdi_Dc source, int sx, int sy,
                    int source_width, int source_height, uint32_t rop) {
    Dc_Target d, s;
    if (rop != SRCCOPY || !Get_Target(dest, &d) || !Get_Target(source, &s)) return 0;
    if (width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0) return 0;
    // Two 8-bit sides both get the display's palette from Get_Target, so their indices can be
    // copied without any colour matching.
    int same = d.bpp == s.bpp;
    const uint8_t* nearest = d.bpp == 8 && !same ? Nearest_Table(d.palette) : nullptr;
    // The destination columns drawn and the source column of each: a column is drawn when it
    // lies on the destination and takes a column of the source. Columns are kept in runs of
    // drawn ones, each with its first destination column.
    int first = std::max(0, -x), last = std::min(width, d.pixels->w - x);
    if (first >= last) return 1;
    std::vector<int> columns, run_start, run_length;
    columns.reserve((size_t)(last - first));
    for (int i = first; i < last; i++) {
        // Counting i from the unclipped left edge keeps the scaling unchanged when part is cut
        // off. Stretching 2 columns to 4 takes source columns 0, 0, 1, 1. The product is formed in
        // 64 bits so that large sizes do not overflow.
        int column = sx + (int)((int64_t)i * source_width / width);
        if (column < 0 || column >= s.pixels->w) continue;
        if (run_start.empty() || run_start.back() + run_length.back() != x + i) {
            run_start.push_back(x + i);
            run_length.push_back(0);
        }
        run_length.back()++;
        columns.push_back(column);
    }
    if (columns.empty()) return 1;
    // Unstretched columns are one contiguous span of the source: same-format rows are copied.
    int contiguous = source_width == width && run_start.size() == 1;
    std::vector<uint32_t> raw(columns.size());
    for (int j = std::max(0, -y); j < height && y + j < d.pixels->h; j++) {
        int row = sy + (int)((int64_t)j * source_height / height);
        if (row < 0 || row >= s.pixels->h) continue;
        const uint8_t* source_row = (const uint8_t*)s.pixels->pixels + (size_t)row * s.pixels->pitch;
        uint8_t* dest_row = (uint8_t*)d.pixels->pixels + (size_t)(y + j) * d.pixels->pitch;
        if (same && contiguous) {
            std::memcpy(dest_row + (size_t)run_start[0] * d.bytes, source_row + (size_t)columns[0] * s.bytes,
                        columns.size() * (size_t)d.bytes);
            continue;
        }
        // The general path for a row: gather the source pixels into raw, convert them there if the
        // formats differ, then scatter them run by run. The buffer is reused for each row.
        Gather(s.bytes, source_row, columns.data(), (int)columns.size(), raw.data());
        if (!same) Convert(s.bpp, d.bpp, raw.data(), (int)raw.size(), s.palette, d.palette, nearest);
        // The pixels of all runs lie packed together in raw, so this counts those already stored,
        // while run_start says where each run goes.
        size_t done = 0;
        for (size_t k = 0; k < run_start.size(); k++) {
            Scatter(d.bytes, dest_row + (size_t)run_start[k] * d.bytes, raw.data() + done, run_length[k]);
            done += (size_t)run_length[k];
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Text.

Gdi_Colour Gdi_Set_Text_Colour(Gdi_Dc dc, Gdi_Colour colour) {
    if (!dc) return CLR_INVALID;
    Gdi_Colour old = dc->text_colour;
    dc->text_colour = colour & 0xFFFFFF;
    return old;
}

int Gdi_Set_Bk_Mode(Gdi_Dc dc, int mode) {
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->bk_mode;
    dc->bk_mode = mode;
    return old;
}

static TTF_Font* Font() {
    if (System_Font) return System_Font;
    // A failure to start SDL_ttf or open the font leaves System_Font null, so the next text call
    // tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    System_Font = TTF_OpenFont(System_Font_Path, System_Font_Size);
    return System_Font;
}

int Gdi_Text_Out(Gdi_Dc dc, int x, int y, const char* text, int length) {
    Dc_Target t;
    if (!Get_Target(dc, &t) || !text) return 0;
    // A negative length means the text ends at its NUL. Empty text succeeds before the font is
    // needed.
    if (length < 0) length = (int)std::strlen(text);
    if (length == 0) return 1;
    TTF_Font* font = Font();
    if (!font) return 0;
    // The caller's text need not be NUL-terminated at the given length; the copy supplies the
    // terminator SDL_ttf expects.
    std::string line(text, (size_t)length);
    SDL_Color white = {255, 255, 255, 255};
    // Latin-1 text, drawn without smoothing so that every pixel is the text colour exactly.
    SDL_Surface* glyphs = TTF_RenderText_Solid(font, line.c_str(), white);
    if (!glyphs) return 0;
    uint32_t ink = Colour_To_Raw(t, dc->text_colour);
    if (dc->bk_mode == OPAQUE) {
        // Contexts carry no background colour, so opaque text gets a white box the size of the
        // rendered text, painted before the glyphs so as not to cover them.
        uint32_t paper = Colour_To_Raw(t, 0xFFFFFF);
        for (int j = 0; j < glyphs->h; j++) Fill_Span(t, y + j, x, x + glyphs->w, paper);
    }
    SDL_LockSurface(glyphs);
    for (int j = 0; j < glyphs->h; j++) {
        // Solid rendering gives an 8-bit surface in which index 0 is the background, so any other
        // value is ink.
        const uint8_t* row = (const uint8_t*)glyphs->pixels + (size_t)j * glyphs->pitch;
        for (int i = 0; i < glyphs->w; i++)
            if (row[i] != 0 && Inside(t, x + i, y + j)) DD_Write_Raw(t.pixels, t.bytes, x + i, y + j, ink);
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps.

Gdi_Bitmap Gdi_Load_Bitmap_File(const char* path) {
    if (!path) return nullptr;
    char resolved[1024];
    // The path is resolved and its header checked before SDL reads the picture, so a file that
    // Bmp_Check_File rejects never reaches SDL_LoadBMP. Any failure along the way returns null.
    if (!Sys_Resolve_Read_Path(path, resolved, sizeof resolved)) return nullptr;
    Bmp_Header_Info info;
    char why[128];
    if (!Bmp_Check_File(resolved, &info, why, sizeof why)) return nullptr;
    SDL_Surface* loaded = SDL_LoadBMP(resolved);
    if (!loaded) return nullptr;
    // Whatever depth the file has, the bitmap ends up in the one layout that Get_Target assumes
    // for memory contexts. The loaded surface is freed whether or not the conversion works.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!pixels) return nullptr;
    Gdi_Bitmap_State* bitmap = new (std::nothrow) Gdi_Bitmap_State();
    if (!bitmap) {
        SDL_FreeSurface(pixels);
        return nullptr;
    }
    bitmap->pixels = pixels;
    return bitmap;
}

int Gdi_Get_Bitmap_Size(Gdi_Bitmap bitmap, int* width, int* height) {
    if (!bitmap) return 0;
    if (width) *width = bitmap->pixels->w;
    if (height) *height = bitmap->pixels->h;
    return 1;
}

// A memory context does not notice that its bitmap is gone, so select another one, or null, before
// deleting it if the context will be used again.
int Gdi_Delete_Bitmap(Gdi_Bitmap bitmap) {
    if (!bitmap) return 0;
    SDL_FreeSurface(bitmap->pixels);
    delete bitmap;
    return 1;
}
