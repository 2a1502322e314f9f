// Device contexts on surfaces: pixels with GDI colour values (0x00BBGGRR), solid pens and brushes,
// polygons and ellipses, StretchBlt, text in the system font and bitmaps loaded from files.
#ifndef QUILLORNE_PLATFORM_GDI_H
#define QUILLORNE_PLATFORM_GDI_H

#include <cstdint>
#include "platform/ddraw.h"

struct Gdi_Dc_State;
struct Gdi_Bitmap_State;
struct Gdi_Pen_State;
struct Gdi_Brush_State;
typedef Gdi_Dc_State* Gdi_Dc;
typedef Gdi_Bitmap_State* Gdi_Bitmap;
typedef Gdi_Pen_State* Gdi_Pen;
typedef Gdi_Brush_State* Gdi_Brush;

typedef uint32_t Gdi_Colour;  // 0x00BBGGRR
#define GDI_RGB(r, g, b) ((Gdi_Colour)(((r) & 0xFF) | (((g) & 0xFF) << 8) | (((b) & 0xFF) << 16)))
#define GDI_RED(c) ((int)((c) & 0xFF))
#define GDI_GREEN(c) ((int)(((c) >> 8) & 0xFF))
#define GDI_BLUE(c) ((int)(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFFu

// A surface's device context; the surface counts as locked until it is released.
DD_Result DDraw_Get_DC(Surface surface, Gdi_Dc* out);
DD_Result DDraw_Release_DC(Surface surface, Gdi_Dc dc);

// The whole screen's context (for its depth); null when there is no display.
Gdi_Dc Gdi_Get_Screen_DC();
int Gdi_Release_Screen_DC(Gdi_Dc dc);
#define BITSPIXEL 12
int Gdi_Get_Device_Caps(Gdi_Dc dc, int index);

// A memory context that draws into the bitmap selected into it.
Gdi_Dc Gdi_Create_Compatible_DC(Gdi_Dc like);
int Gdi_Delete_DC(Gdi_Dc dc);
// Each returns the object it replaces (null for none).
Gdi_Bitmap Gdi_Select_Bitmap(Gdi_Dc dc, Gdi_Bitmap bitmap);
Gdi_Pen Gdi_Select_Pen(Gdi_Dc dc, Gdi_Pen pen);
Gdi_Brush Gdi_Select_Brush(Gdi_Dc dc, Gdi_Brush brush);

// Pixels. Set answers the colour set, or CLR_INVALID outside the context; Get answers
// CLR_INVALID outside it. At 8 bits Set uses the nearest entry of the display's palette.
Gdi_Colour Gdi_Set_Pixel(Gdi_Dc dc, int x, int y, Gdi_Colour colour);
Gdi_Colour Gdi_Get_Pixel(Gdi_Dc dc, int x, int y);

#define PS_SOLID 0
#define PS_NULL 5
Gdi_Pen Gdi_Create_Pen(int style, int width, Gdi_Colour colour);
Gdi_Brush Gdi_Create_Solid_Brush(Gdi_Colour colour);
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// Stock objects are never deleted (deleting one does nothing).
Gdi_Brush Gdi_Get_Stock_Brush(int which);
Gdi_Pen Gdi_Get_Stock_Pen(int which);
int Gdi_Delete_Pen(Gdi_Pen pen);
int Gdi_Delete_Brush(Gdi_Brush brush);

struct Gdi_Point {
    int x, y;
};
// Filled with the brush (pixel centres inside, alternate rule), outlined with the pen.
int Gdi_Polygon(Gdi_Dc dc, const Gdi_Point* points, int count);
// The ellipse inside the rectangle left..right-1, top..bottom-1.
int Gdi_Ellipse(Gdi_Dc dc, int left, int top, int right, int bottom);

#define SRCCOPY 0x00CC0020u
int Gdi_Stretch_Blt(Gdi_Dc dest, int x, int y, int width, int height, Gdi_Dc source, int sx, int sy,
                    int source_width, int source_height, uint32_t rop);

#define TRANSPARENT 1
#define OPAQUE 2
Gdi_Colour Gdi_Set_Text_Colour(Gdi_Dc dc, Gdi_Colour colour);
int Gdi_Set_Bk_Mode(Gdi_Dc dc, int mode);
// Text in the system font (DejaVu Sans), top-left corner at (x, y).
int Gdi_Text_Out(Gdi_Dc dc, int x, int y, const char* text, int length);

// Loads a BMP file (a system path) as a device-independent bitmap; null when the file is missing,
// truncated, malformed or too large.
Gdi_Bitmap Gdi_Load_Bitmap_File(const char* path);
int Gdi_Get_Bitmap_Size(Gdi_Bitmap bitmap, int* width, int* height);
int Gdi_Delete_Bitmap(Gdi_Bitmap bitmap);

#endif
