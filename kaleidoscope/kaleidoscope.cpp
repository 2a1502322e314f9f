// The kaleidoscope. Each frame the plasma (or the slides) is drawn into one W x W quadrant at the
// top-left of the hidden surface; one half of it, cut along the main diagonal, is blacked out,
// the other half is turned by almost a quarter turn, mirrored and laid over the black half, and
// the square is then mirrored right and down into a 2W x 2W pattern of eight triangles.
#include "kaleidoscope/kaleidoscope.h"

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/rotation.h"
#include "plasma/plasma.h"
#include "slides/colour_slides.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/globals.h"

Surface Triangle_Stamp = nullptr;
Surface Scope_Rotated_90 = nullptr;
int Kaleidoscope_Width = 0;
int Kaleidoscope_Height = 0;
int Rotated_Width = 0, Rotated_Height = 0;
int Kaleidoscope_Active = 0;
int Kaleidoscope_Reset_Pending = 0;

// The smallest quadrant side, whatever the display.
static const int MINIMUM_QUADRANT = 80;

uint32_t Display_White_Key() {
    switch (Screen_Bpp) {
    case 8: return 0;
    case 15: return 0x7FFF7FFFu;
    case 16: return Is_565 ? 0x00FFFFFFu : 0x7FFF7FFFu;
    default: return 0x00FFFFFFu;
    }
}

int Setup_Kaleidoscope(int, int) {
    static int traced = 0;
    Trace_Enter("Setup_Kaleidoscope", traced);
    if (Scope_Rotated_90 || Triangle_Stamp) {
        Log_Message("Setup_Kaleidoscope(): Scope_Rotated_90 && Triangle_Stamp should be NULL");
        return 0;
    }
    // The requested side is capped at half the display's height (in steps of 16 lines) and
    // never below the minimum, which wins on very low displays.
    int side = Plasma_Settings.granularity;
    int maximum = (Screen_Height / 32) * 16;
    if (side >= maximum) side = maximum;
    if (side <= MINIMUM_QUADRANT) side = MINIMUM_QUADRANT;
    Kaleidoscope_Width = Kaleidoscope_Height = side;

    Get_Rotated_Dimensions(side, side, &Rotated_Width, &Rotated_Height, KALEIDOSCOPE_ANGLE);
    if (!Create_SYSTEM_Surface(&Scope_Rotated_90, Rotated_Width, Rotated_Height)) {
        Log_Formatted(" Setup_Kaleidoscope():\n\nCreate Surface FAILED\nwidth %d height %d", Rotated_Width,
                      Rotated_Height);
        return 0;
    }
    if (!Create_Triangle_Stamp(side, side)) {
        Log_Formatted(" Setup_Kaleidoscope():\n\nCreate_Triangle_Stamp FAILED\nwidth %d height %d", side, side);
        return 0;
    }
    // The plasma is drawn at the quadrant's size only; the second call rebuilds it and clears
    // the hidden surface.
    Modify_Plasma(MODIFY_PLASMA_WIDTH, (float)side, 0);
    Modify_Plasma(MODIFY_PLASMA_HEIGHT, (float)side, 1);

    Kaleidoscope_Reset_Pending = 1;
    Kaleidoscope_Active = 1;
    Plasma_Settings.kaleidoscope_on = 1;
    Trace_Exit("Setup_Kaleidoscope", &traced);
    return 1;
}

int Shutdown_Kaleidoscope() {
    static int traced = 0;
    Trace_Enter("Shutdown_Kaleidoscope", traced);
    Release_Surface(&Triangle_Stamp);
    Release_Surface(&Scope_Rotated_90);
    Kaleidoscope_Active = 0;
    Trace_Exit("Shutdown_Kaleidoscope", &traced);
    return 1;
}

int Create_Triangle_Stamp(int width, int height) {
    if (!Create_SYSTEM_Surface(&Triangle_Stamp, width, height)) {
        Log_Formatted(" Create_Triangle_Stamp():\n\nCreate Surface FAILED\nwidth %d height %d", width, height);
        return 0;
    }
    Gdi_Dc dc = nullptr;
    if (DDraw_Get_DC(Triangle_Stamp, &dc) != DD_OK) {
        Log_Message("Create_Triangle_Stamp()\n\n Unable to Acquire device context from surface");
        return 0;
    }
    Gdi_Brush brush = Gdi_Create_Solid_Brush(0xFFFFFF);
    // A one-pixel outline in the fill's colour puts the diagonal inside the triangle.
    Gdi_Pen pen = Gdi_Create_Pen(PS_SOLID, 0, 0xFFFFFF);
    if (!brush || !pen) {
        DDraw_Release_DC(Triangle_Stamp, dc);
        Gdi_Delete_Brush(brush);
        Gdi_Delete_Pen(pen);
        Log_Message("Create_Triangle_Stamp(): Unable to create the white pen and brush");
        return 0;
    }
    Gdi_Brush old_brush = Gdi_Select_Brush(dc, brush);
    Gdi_Pen old_pen = Gdi_Select_Pen(dc, pen);
    const Gdi_Point points[3] = {{0, 0}, {width, height}, {0, height}};
    Gdi_Polygon(dc, points, 3);
    Gdi_Select_Brush(dc, old_brush);
    Gdi_Select_Pen(dc, old_pen);
    DDraw_Release_DC(Triangle_Stamp, dc);
    Gdi_Delete_Pen(pen);
    Gdi_Delete_Brush(brush);
    // The lock tells the 16-bit layout that decides the key.
    if (Lock_Surface(Triangle_Stamp, nullptr)) Unlock_Surface(Triangle_Stamp);
    // At 8 bits the key stays 0: the black background is see-through and the white triangle is
    // copied, then painted black by Erase_White_Triangle.
    if (Screen_Bpp != 8) Set_Transparency(Triangle_Stamp, Display_White_Key());
    return 1;
}

int Erase_White_Triangle(Surface dest, int x, int y, int width, int height) {
    Gdi_Dc dc = nullptr;
    if (!dest || DDraw_Get_DC(dest, &dc) != DD_OK) {
        Log_Message("Erase_White_Triangle(): Unable to Acquire device context from surface");
        return 0;
    }
    Gdi_Brush old_brush = Gdi_Select_Brush(dc, Gdi_Get_Stock_Brush(BLACK_BRUSH));
    const Gdi_Point points[3] = {{x, y}, {x + width, y + height}, {x, y + height}};
    Gdi_Polygon(dc, points, 3);
    Gdi_Select_Brush(dc, old_brush);
    DDraw_Release_DC(dest, dc);
    return 1;
}

int Restore_All_Scope_Surfaces() {
    int lost = (Triangle_Stamp && DDraw_Is_Lost(Triangle_Stamp) == DDERR_SURFACELOST) ||
               (Scope_Rotated_90 && DDraw_Is_Lost(Scope_Rotated_90) == DDERR_SURFACELOST);
    if (!lost) return 1;
    Shutdown_Kaleidoscope();
    Kaleidoscope_Active = 1;
    return Setup_Kaleidoscope(Client_Width, Client_Height);
}

int Fold_Kaleidoscope(Surface dest) {
    const int w = Kaleidoscope_Width, h = Kaleidoscope_Height;
    const int palette_mode = Screen_Bpp == 8;
    if (!Masked_Clip_Blit(Triangle_Stamp, dest, 0, 0, 0, 0, w, h)) {
        Log_Message("Draw_Kaleidoscope():\n\nUnable to Stamp out half the plasma");
        return 0;
    }
    // In 256 colours the stamp's white triangle was copied instead of kept see-through: paint
    // it black, so that here the upper-right half keeps the picture.
    if (palette_mode && !Erase_White_Triangle(dest, 0, 0, w, h)) {
        Log_Message("Draw_Kaleidoscope(): Erase_White_Triangle FAILED");
        return 0;
    }
    int rotated_width = 0, rotated_height = 0;
    if (!Rotate_Surface_Ex(dest, Scope_Rotated_90, w, h, &rotated_width, &rotated_height, KALEIDOSCOPE_ANGLE, 0, 0,
                           0, 0)) {
        Log_Message("Draw_Kaleidoscope():\n\nUnable to rotate quadrant 1 90 ");
        return 0;
    }
    // The black half of the turned copy is see-through, so only the kept half lands, on the
    // blacked-out half. The offset makes up for the turn being a little short of a quarter.
    int mirror_x = palette_mode ? 1 : 0, mirror_y = palette_mode ? -1 : 1;
    if (!Masked_H_Blit(Scope_Rotated_90, dest, 0, 0, mirror_x, mirror_y, Rotated_Width, Rotated_Height)) {
        Log_Message("Draw_Kaleidoscope():\n\nUnable to h flip rotated 90 onto quadrant 2");
        return 0;
    }
    if (!Clip_H_Blit(dest, dest, 0, 0, w, 0, w, w)) {
        Log_Message("Draw_Kaleidoscope():\n\nUnable to h flip quadrants 1 & 2 to 3 & 4");
        return 0;
    }
    if (!Clip_V_Blit(dest, dest, 0, 0, 0, h, 2 * w, h)) {
        Log_Message("Draw_Kaleidoscope():\n\nUnable to v flip quads 1,2,3,4 to 5,6,7,8");
        return 0;
    }
    return 1;
}

// The slides when they are on and drew; otherwise the plasma.
static int Draw_Kaleidoscope_Source(Surface dest) {
    if (Draw_Slides(dest)) return 1;
    if (!Draw_Plasma(dest, 0, 0)) {
        Log_Message("Draw_Kaleidoscope():\n\nUnable to draw plasma");
        return 0;
    }
    return 1;
}

int Draw_Kaleidoscope(Surface dest, int, int) {
    static int traced = 0;
    Trace_Enter("Draw_Kaleidoscope", traced);
    if (!Kaleidoscope_Active) return 1;
    if (!dest || (DDraw_Is_Lost(dest) == DDERR_SURFACELOST && !Restore_All_Surfaces())) {
        Log_Message("Draw_Kaleidoscope(): NULL or LOST DEST");
        return 0;
    }
    if (!Restore_All_Scope_Surfaces()) {
        Log_Message("Draw_Kaleidoscope(): Restore_All_Scope_Surfaces FAILED");
        return 0;
    }
    if (Kaleidoscope_Reset_Pending) {
        Shutdown_Kaleidoscope();
        if (!Setup_Kaleidoscope(Client_Width, Client_Height)) {
            Log_Message("Draw_Kaleidoscope(): Setup_Kaleidoscope FAILED");
            return 0;
        }
        Kaleidoscope_Reset_Pending = 0;
    }
    if (!Draw_Kaleidoscope_Source(dest)) return 0;
    if (!Fold_Kaleidoscope(dest)) return 0;
    Trace_Exit("Draw_Kaleidoscope", &traced);
    return 1;
}

// The main window's client rectangle in screen coordinates.
static int Client_Rect_On_Screen(Win_Rect* rect) {
    if (!Win_Get_Client_Rect(Main_Window, rect)) return 0;
    int x = 0, y = 0;
    Win_Client_To_Screen(Main_Window, &x, &y);
    rect->left += x;
    rect->right += x;
    rect->top += y;
    rect->bottom += y;
    return 1;
}

static void Wait_For_Blank() {
    if (Vsync_On && Direct_Draw_Interface) DDraw_Wait_For_Vertical_Blank(Direct_Draw_Interface, DDWAITVB_BLOCKBEGIN);
}

int Stretch_Kaleidoscope(Surface source, Surface dest) {
    if (!source || !dest) {
        Log_Message("Stretch_Kaleidoscope(): NULL source or dest");
        return 0;
    }
    if (DDraw_Is_Lost(source) == DDERR_SURFACELOST ||
        (DDraw_Is_Lost(dest) == DDERR_SURFACELOST && !Restore_All_Surfaces())) {
        Log_Message("Stretch_Kaleidoscope():Either source or dest is lost");
        return 0;
    }
    int pattern_width = 2 * Kaleidoscope_Width, pattern_height = 2 * Kaleidoscope_Height;
    // DELIBERATE: a pattern taller than the surface it was folded on is presented only where it exists.
    // On a display lower than two minimum quadrants the pattern is taller than the surface it
    // was folded on; only the part that exists is shown.
    int source_width = 0, source_height = 0;
    if (Grab_Surface_Dimensions(source, &source_width, &source_height)) {
        if (pattern_width > source_width) pattern_width = source_width;
        if (pattern_height > source_height) pattern_height = source_height;
    }
    if (Screen_Mode == WINDOWED) {
        Win_Rect client;
        if (!Client_Rect_On_Screen(&client)) {
            Log_Message("Stretch Kaleidoscope(): GetClientRect FAILED");
            return 0;
        }
        int target_width = client.right - client.left, target_height = client.bottom - client.top;
        if (target_width > Screen_Width) target_width = Screen_Width;
        if (target_height > Screen_Height) target_height = Screen_Height;
        if (target_width <= 0 || target_height <= 0) return 1;
        Wait_For_Blank();
        return Stretch_Blit(source, dest, 0, 0, client.left, client.top, pattern_width, pattern_height, target_width,
                            target_height)
                   ? 1
                   : 0;
    }
    Wait_For_Blank();
    if (Plasma_Settings.stretch)
        return Stretch_Blit(source, dest, 0, 0, 0, 0, pattern_width, pattern_height, Screen_Width, Screen_Height) ? 1
                                                                                                                   : 0;
    return Clip_Blit(source, dest, 0, 0, (Screen_Width - pattern_width) / 2, (Screen_Height - pattern_height) / 2,
                     pattern_width, pattern_height)
               ? 1
               : 0;
}
