// A picture scaled into the window (Win_Set_Picture_Size): the primary's picture enlarged by the
// processor into the window's surface or handed to the X server to enlarge, and a whole-picture
// blit that goes straight there, leaving the primary stale until something needs it back.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/ddraw_state.h"
#include "platform/picture_scale.h"
#include "platform/x_picture.h"

static Picture_Scaler Window_Scaler;
// The window's surface that holds the stale primary's picture, as it was when it was written.
static SDL_Surface* Stale_Window = nullptr;
static int Stale_Window_Width = 0, Stale_Window_Height = 0, Stale_Window_Pitch = 0;
static int Stale_Offset_X = 0, Stale_Offset_Y = 0, Stale_Out_Width = 0, Stale_Out_Height = 0;
static std::vector<uint32_t> Converted_Picture;  // a picture of another depth as 0x00RRGGBB

// How SDL's software renderer's window shows a picture of another size; see docs/PERFORMANCE.md
// for the figures behind the choice.
static const int Window_Filter = PICTURE_SCALE_NEAREST;

// The primary's shown rectangle scaled onto the window's rows of 0x00RRGGBB pixels.
void DD_Scale_Area(const DD_Surface_State* primary, const DD_Presentation& p, uint8_t* out, int out_pitch) {
    const uint8_t* picture = (const uint8_t*)primary->pixels->pixels + (size_t)p.top * primary->pixels->pitch +
                             (size_t)p.left * 4;
    int pitch = primary->pixels->pitch;
    if (primary->bytes != 4) {
        Converted_Picture.resize((size_t)p.width * p.height);
        DD_Convert_Area(primary, p.left, p.top, p.width, p.height, (uint8_t*)Converted_Picture.data(), p.width * 4);
        picture = (const uint8_t*)Converted_Picture.data();
        pitch = p.width * 4;
    }
    Scale_Picture(&Window_Scaler, Window_Filter, picture, pitch, p.width, p.height, out, out_pitch, p.out_width,
                  p.out_height);
}

// Rows of the picture that the X server scales into the window (x_picture.h), nearest-pixel,
// where SDL's software renderer would have had to send the window's every pixel; null when the
// server cannot, or the picture is shown at its own size.
// Only where that is the cheaper way (Picture_Server_Enlarges).
uint8_t* DD_Server_Rows(const DD_Presentation& p, int* pitch) {
    if (!DD_Scaled(p) || !Picture_Server_Enlarges(p.width, p.height, p.out_width, p.out_height) ||
        !DD_Is_Software_Renderer(p.renderer))
        return nullptr;
    return Xp_Picture_Rows(p.window, p.width, p.height, p.out_width, p.out_height, pitch);
}


// DELIBERATE: a picture enlarged four times or more is scaled by the X server.
void DD_Show_Server_Rows(const DD_Presentation& p) {
    // The renderer's own output stays untouched: it is not presented over the picture.
    if (Xp_Show_Picture(p.offset_x, p.offset_y)) DD_Count_Presentation();
}

// DELIBERATE: the window's picture goes straight from the blit's source into the window.
// A blit of the whole picture to the primary, while the window shows the picture enlarged by the
// processor, is scaled from the blit's source straight into the window: the primary is not
// written, and is marked stale. The window then holds every pixel of the picture (enlarged by
// nearest-pixel scaling, each source pixel lands on at least one window pixel), so whatever
// later reads the primary or draws only part of it (a lock, a device context, a blit from it, a
// partial blit or fill, a presentation of its own) first brings the picture back from there
// (DD_Bring_Back_Primary). Nothing else draws into the window while a picture size is set.
int DD_Scale_Straight(DD_Surface_State* primary, const DD_Rect& d, DD_Surface_State* source, const DD_Rect& s) {
    if (primary->storage_bpp != 32 || primary->bytes != 4 || Window_Filter != PICTURE_SCALE_NEAREST) return 0;
    if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top) return 0;
    DD_Presentation p;
    if (!DD_Plan_Presentation(primary, &p) || !DD_Scaled(p) || p.out_width < p.width || p.out_height < p.height)
        return 0;
    if (d.left != p.left || d.top != p.top || d.right != p.left + p.width || d.bottom != p.top + p.height) return 0;
    int rows_pitch = 0;
    uint8_t* server_rows = DD_Server_Rows(p, &rows_pitch);
    if (server_rows) {
        for (int y = 0; y < p.height; y++)
            std::memcpy(server_rows + (size_t)y * rows_pitch,
                        (const uint8_t*)source->pixels->pixels + (size_t)(s.top + y) * source->pixels->pitch +
                            (size_t)s.left * 4,
                        (size_t)p.width * 4);
        primary->stale = STALE_IN_SERVER_ROWS;
        DD_Show_Server_Rows(p);
        return 1;
    }
    SDL_Surface* surface = DD_Direct_Surface(p);
    if (!surface) return 0;
    const uint8_t* picture = (const uint8_t*)source->pixels->pixels + (size_t)s.top * source->pixels->pitch +
                             (size_t)s.left * 4;
    Scale_Picture(&Window_Scaler, PICTURE_SCALE_NEAREST, picture, source->pixels->pitch, p.width, p.height,
                  DD_Direct_Origin(surface, p), surface->pitch, p.out_width, p.out_height);
    DD_Leave_Stale_In_Window(primary, surface, p);
    return 1;
}

SDL_Surface* DD_Processor_Scaled_Window(const DD_Surface_State* primary, const DD_Rect& d, DD_Presentation* p) {
    if (primary->storage_bpp != 32 || primary->bytes != 4 || Window_Filter != PICTURE_SCALE_NEAREST) return nullptr;
    if (!DD_Plan_Presentation(primary, p) || !DD_Scaled(*p) || p->out_width < p->width || p->out_height < p->height)
        return nullptr;
    if (d.left != p->left || d.top != p->top || d.right != p->left + p->width || d.bottom != p->top + p->height)
        return nullptr;
    int rows_pitch = 0;
    if (DD_Server_Rows(*p, &rows_pitch)) return nullptr;
    return DD_Direct_Surface(*p);
}

void DD_Leave_Stale_In_Window(DD_Surface_State* primary, SDL_Surface* surface, const DD_Presentation& p) {
    primary->stale = STALE_IN_WINDOW;
    Stale_Window = surface;
    Stale_Window_Width = surface->w;
    Stale_Window_Height = surface->h;
    Stale_Window_Pitch = surface->pitch;
    Stale_Offset_X = p.offset_x;
    Stale_Offset_Y = p.offset_y;
    Stale_Out_Width = p.out_width;
    Stale_Out_Height = p.out_height;
    DD_Window_Rows rows = {DD_Direct_Origin(surface, p), surface->pitch, p, surface};
    DD_Present_Primary(primary, &rows);
}

void DD_Bring_Back_Primary(DD_Surface_State* primary) {
    if (!primary || !primary->stale) return;
    int stale = primary->stale;
    primary->stale = 0;
    DD_Presentation p;
    if (!DD_Plan_Presentation(primary, &p)) return;
    if (stale == STALE_IN_SERVER_ROWS) {
        int pitch = 0;
        const uint8_t* rows = DD_Server_Rows(p, &pitch);
        if (!rows) return;
        for (int y = 0; y < p.height; y++)
            std::memcpy((uint8_t*)primary->pixels->pixels + (size_t)(p.top + y) * primary->pixels->pitch +
                            (size_t)p.left * 4,
                        rows + (size_t)y * pitch, (size_t)p.width * 4);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    // A window that changed since keeps nothing to bring back: the primary keeps what it had.
    if (surface != Stale_Window || !surface || surface->w != Stale_Window_Width || surface->h != Stale_Window_Height ||
        surface->pitch != Stale_Window_Pitch || p.offset_x != Stale_Offset_X || p.offset_y != Stale_Offset_Y ||
        p.out_width != Stale_Out_Width || p.out_height != Stale_Out_Height)
        return;
    // The first window row and column that nearest-pixel scaling took from each picture row and
    // column (Scale_Picture's rule).
    std::vector<int> first_row((size_t)p.height, -1), first_column((size_t)p.width, -1);
    for (int y = p.out_height - 1; y >= 0; y--)
        first_row[(size_t)(((int64_t)(2 * y + 1) * p.height) / (2 * (int64_t)p.out_height))] = y;
    for (int x = p.out_width - 1; x >= 0; x--)
        first_column[(size_t)(((int64_t)(2 * x + 1) * p.width) / (2 * (int64_t)p.out_width))] = x;
    const uint8_t* origin = DD_Direct_Origin(surface, p);
    for (int y = 0; y < p.height; y++) {
        if (first_row[(size_t)y] < 0) continue;
        const uint32_t* from = (const uint32_t*)(origin + (size_t)first_row[(size_t)y] * surface->pitch);
        uint32_t* to = (uint32_t*)((uint8_t*)primary->pixels->pixels + (size_t)(p.top + y) * primary->pixels->pitch) +
                       p.left;
        for (int x = 0; x < p.width; x++)
            if (first_column[(size_t)x] >= 0) to[x] = from[first_column[(size_t)x]];
    }
}
