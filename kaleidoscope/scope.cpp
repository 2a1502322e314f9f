// The overlay scope: one system-memory surface, black outside the hole and the display's white
// inside it, with white as its colour key, copied over the finished picture each frame so that
// only the hole shows. With the kaleidoscope on it has the folded pattern's size and is
// stretched with it; otherwise it has the client area's size.
#include "kaleidoscope/scope.h"

#include <cstdint>
#include <cstdio>

#include "display/blit.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "platform/gdi.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/globals.h"

Surface Scope_Surface = nullptr;
int Scope_Active = 0;
int Scope_Width = 0, Scope_Height = 0;
int Scope_Shape_In_Use = SCOPE_ELLIPSE;

// No side of the mask is smaller than this.
static const int MINIMUM_SCOPE_SIDE = 16;

// DELIBERATE: a mask side from the settings record is held to twice the display's side.
// A side taken from the settings record: at most twice the display's side (the largest a mask
// made from applied settings can be), at least the minimum.
static int Bounded_Side(int64_t side, int screen_side) {
    int64_t maximum = 2 * (int64_t)screen_side;
    if (side > maximum) side = maximum;
    if (side <= MINIMUM_SCOPE_SIDE) side = MINIMUM_SCOPE_SIDE;
    return (int)side;
}

int Setup_Scope(int width, int height, int shape) {
    if (Screen_Bpp == 8) {
        snprintf(Status_Text, sizeof Status_Text, "%s", "The scope does not function in 256 colour mode");
        Status_Pending = 1;
        return 0;
    }
    if (Scope_Surface) {
        Log_Message("Setup_Scope(): Scope Surface should be NULL");
        return 0;
    }
    if (shape == -1) shape = Scope_Shape_In_Use;
    int64_t w, h;
    if (Plasma_Settings.kaleidoscope_on) {
        w = 2 * (int64_t)Plasma_Settings.plasma_width;
        h = 2 * (int64_t)Plasma_Settings.plasma_height;
    } else {
        w = width < Screen_Width ? width : Screen_Width;
        h = height < Screen_Height ? height : Screen_Height;
    }
    width = Bounded_Side(w, Screen_Width);
    height = Bounded_Side(h, Screen_Height);

    if (!Create_SYSTEM_Surface(&Scope_Surface, width, height)) {
        Log_Formatted(" Setup_Scope():\n\nCreate Surface FAILED\nwidth %d height %d", width, height);
        return 0;
    }
    if (shape == SCOPE_CUSTOM) {
        if (!Load_Custom_Scope(Scope_Surface, width, height)) {
            Log_Message("Setup_Scope: Load Custom_Scope FAILED");
            return 0;
        }
    } else if (!Draw_GDI_Scope(width, height, shape)) {
        Log_Message("Setup_Scope: Draw_GDI_Scope FAILED");
        return 0;
    }
    // The lock tells the 16-bit layout that decides the key.
    if (Lock_Surface(Scope_Surface, nullptr)) Unlock_Surface(Scope_Surface);
    Set_Transparency(Scope_Surface, Display_White_Key());

    Scope_Width = width;
    Scope_Height = height;
    Scope_Shape_In_Use = shape;
    Plasma_Settings.scope_shape = shape;
    Scope_Active = 1;
    Plasma_Settings.scope_on = 1;
    return 1;
}

int Shutdown_Scope() {
    Release_Surface(&Scope_Surface);
    Scope_Active = 0;
    Plasma_Settings.scope_on = 0;
    return 1;
}

// Draws one shape with the context's brush and pen.
static void Draw_Shape(Gdi_Dc dc, int w, int h, int shape) {
    switch (shape) {
    case SCOPE_CIRCLE: {
        if (Plasma_Settings.kaleidoscope_on && Screen_Width > 0) {
            // The mask is stretched from the square pattern to the display later, so a circle as
            // high as the display is an ellipse narrowed by the display's aspect here.
            int d = (int)((int64_t)w * Screen_Height / Screen_Width);
            Gdi_Ellipse(dc, (w - d) / 2, 0, (w + d) / 2, h);
        } else {
            int d = w < h ? w : h;
            Gdi_Ellipse(dc, (w - d) / 2, (h - d) / 2, (w + d) / 2, (h + d) / 2);
        }
        break;
    }
    case SCOPE_ELLIPSE:
        Gdi_Ellipse(dc, 0, 0, w, h);
        break;
    case SCOPE_DIAMOND: {
        const Gdi_Point points[4] = {{w / 2, 0}, {w - 1, h / 2}, {w / 2, h - 1}, {0, h / 2}};
        Gdi_Polygon(dc, points, 4);
        break;
    }
    case SCOPE_STAR: {
        // Two triangles, one pointing up and one down; the horizontal insets follow the height.
        const Gdi_Point up[3] = {{w / 2, h / 32}, {w - h / 8, h - h / 4}, {h / 8, h - h / 4}};
        const Gdi_Point down[3] = {{w - h / 8, h / 4}, {w / 2, h - h / 32}, {h / 8, h / 4}};
        Gdi_Polygon(dc, up, 3);
        Gdi_Polygon(dc, down, 3);
        break;
    }
    default:
        break;
    }
}

int Draw_GDI_Scope(int width, int height, int shape) {
    Gdi_Dc dc = nullptr;
    if (!Scope_Surface || DDraw_Get_DC(Scope_Surface, &dc) != DD_OK) {
        Log_Message("Draw_GDI_Scope()\n\n Unable to Acquire device context from surface");
        return 0;
    }
    Gdi_Brush brush = Gdi_Create_Solid_Brush(0xFFFFFF);
    // The outline in the fill's colour belongs to the hole.
    Gdi_Pen pen = Gdi_Create_Pen(PS_SOLID, 0, 0xFFFFFF);
    if (!brush || !pen) {
        DDraw_Release_DC(Scope_Surface, dc);
        Gdi_Delete_Brush(brush);
        Gdi_Delete_Pen(pen);
        Log_Message("Draw_GDI_Scope(): Unable to create the white pen and brush");
        return 0;
    }
    Gdi_Brush old_brush = Gdi_Select_Brush(dc, brush);
    Gdi_Pen old_pen = Gdi_Select_Pen(dc, pen);
    Draw_Shape(dc, width, height, shape);
    Gdi_Select_Brush(dc, old_brush);
    Gdi_Select_Pen(dc, old_pen);
    DDraw_Release_DC(Scope_Surface, dc);
    Gdi_Delete_Pen(pen);
    Gdi_Delete_Brush(brush);
    return 1;
}

int Load_Custom_Scope(Surface surface, int width, int height) {
    // The record's field may fill its whole size; the path used is always terminated.
    char path[sizeof Plasma_Settings.custom_scope_path + 1];
    snprintf(path, sizeof path, "%.*s", (int)sizeof Plasma_Settings.custom_scope_path,
             Plasma_Settings.custom_scope_path);
    int bitmap_width = 0, bitmap_height = 0;
    Surface bitmap = Load_SYSTEM_Bitmap(path, &bitmap_width, &bitmap_height);
    if (!bitmap) {
        Log_Formatted("Load_Custom_Scope():Load_SYSTEM_Bitmap %s FAILED", path);
        return 0;
    }
    int ok = Stretch_Blit(bitmap, surface, 0, 0, 0, 0, bitmap_width, bitmap_height, width, height);
    if (!ok) Log_Message("Load_Custom_Scope(): Stretch_Blit FAILED");
    Release_Surface(&bitmap);
    return ok ? 1 : 0;
}

int Draw_Scope(Surface dest, int, int) {
    if (!Scope_Active) return 1;
    if (DDraw_Is_Lost(Scope_Surface) != DD_OK) {
        Shutdown_Scope();
        if (!Setup_Scope(Client_Width, Client_Height, Scope_Shape_In_Use)) {
            Log_Message("Draw_Scope(): Setup_Scope FAILED");
            return 0;
        }
    }
    if (!Masked_Clip_Blit(Scope_Surface, dest, 0, 0, 0, 0, Scope_Width, Scope_Height)) {
        Log_Message("Draw_Scope():\n\nMasked_Clip_Blit FAILED");
        return 0;
    }
    return 1;
}
