// The vertical blank and presentation: the renderer of the window, the primary surface converted
// to 0x00RRGGBB and shown (straight in the window's surface when the software renderer allows it,
// else through a streaming texture), then the menus and dialogs drawn over it.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "platform/ddraw_state.h"
#include "platform/sdl_internal.h"
#include "platform/ui_layer.h"
#include "platform/window.h"

// Presentation.
static SDL_Renderer* Renderer = nullptr;
static Uint32 Renderer_Window_Id = 0;
static SDL_Texture* Texture = nullptr;
static int Texture_Width = 0, Texture_Height = 0;
static int Renderer_Has_Vsync = 0;
static int Vsync_Requested = 0;
static int Vsync_Short_Frames = 0;
static uint64_t Last_Vsync_Present = 0;
long DD_Presentations = 0;
long DD_Vertical_Blank_Waits = 0;

static uint64_t Microseconds_Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

DD_Result DDraw_Wait_For_Vertical_Blank(DD_Display display, uint32_t) {
    if (!display) return DDERR_INVALIDOBJECT;
    DD_Vertical_Blank_Waits++;
    if (Renderer && Renderer_Has_Vsync) {
        // The next presentation waits for the blank itself.
        Vsync_Requested = 1;
        return DD_OK;
    }
    // No vertical blank to wait for: sleep to the next tick of the refresh rate, so that a frame
    // loop with vsync on runs at that rate instead of spinning.
    uint64_t period = 1000000u / (uint64_t)DDraw_Refresh_Rate();
    uint64_t now = Microseconds_Now();
    uint64_t next = (now / period + 1) * period;
    timespec pause = {(time_t)((next - now) / 1000000u), (long)((next - now) % 1000000u) * 1000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
    return DD_OK;
}

static void Drop_Renderer_Objects() {
    Texture = nullptr;
    Texture_Width = Texture_Height = 0;
    Renderer = nullptr;
    Renderer_Window_Id = 0;
}

// 1 when the renderer is OpenGL carried out in software (Mesa's llvmpipe, softpipe, swrast).
static int Renderer_Is_Emulated_GL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return 0;
    typedef const unsigned char* (*Get_String)(unsigned int);
    Get_String get_string = (Get_String)SDL_GL_GetProcAddress("glGetString");
    if (!get_string) return 0;
    const char* name = (const char*)get_string(0x1F01);  // GL_RENDERER
    if (!name) return 0;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software") ||
           std::strstr(name, "swrast");
}

SDL_Renderer* DDraw_Get_Renderer() {
    SDL_Window* window = Win_Sdl_Window(DD_Cooperative_Window);
    if (!window) return nullptr;
    Uint32 id = SDL_GetWindowID(window);
    if (Renderer && id == Renderer_Window_Id) return Renderer;
    // Another window: its renderer and texture went with the old window.
    Drop_Renderer_Objects();
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (!renderer) renderer = Win_Create_Renderer(window);
    if (renderer && Renderer_Is_Emulated_GL(renderer)) {
        // OpenGL drawn by the processor (a virtual X server, a machine without a graphics
        // driver) costs many times SDL's own software renderer for the same picture. The
        // server did not tell (it offers direct rendering), so the context was made and is
        // given up here.
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) return nullptr;
    Renderer = renderer;
    Renderer_Window_Id = id;
    SDL_RendererInfo info;
    Renderer_Has_Vsync = 0;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
        std::strcmp(info.name, "software") != 0)
        Renderer_Has_Vsync = 1;
    Vsync_Short_Frames = 0;
    return Renderer;
}

// One 16-bit to 8:8:8 table per 16-bit layout, built on first use.
static const uint32_t* Table_16(int storage_bpp) {
    static uint32_t table_555[65536], table_565[65536];
    static int built_555 = 0, built_565 = 0;
    uint32_t* table = storage_bpp == 15 ? table_555 : table_565;
    int& built = storage_bpp == 15 ? built_555 : built_565;
    if (!built) {
        for (uint32_t v = 0; v < 65536; v++) {
            int r, g, b;
            DD_Raw_To_Rgb(storage_bpp, v, DD_Grey(), &r, &g, &b);
            table[v] = ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
        }
        built = 1;
    }
    return table;
}

// Converts a rectangle of the primary surface into 0x00RRGGBB rows; parts outside it are black.
void DD_Convert_Area(const DD_Surface_State* primary, int left, int top, int width, int height, uint8_t* out,
                     int out_pitch) {
    uint32_t lookup[256];
    const uint32_t* table16 = nullptr;
    if (primary->storage_bpp == 8) {
        const DD_Palette_Entry* p = primary->palette ? primary->palette->entries : DD_Grey();
        for (int i = 0; i < 256; i++) lookup[i] = ((uint32_t)p[i].red << 16) | ((uint32_t)p[i].green << 8) | p[i].blue;
    } else if (primary->bytes == 2) {
        table16 = Table_16(primary->storage_bpp);
    }
    for (int y = 0; y < height; y++) {
        uint32_t* row = (uint32_t*)(out + (size_t)y * out_pitch);
        int sy = top + y;
        int x0 = std::max(0, -left), x1 = std::min(width, primary->width - left);
        if (sy < 0 || sy >= primary->height || x0 >= x1) {
            std::memset(row, 0, sizeof(uint32_t) * (size_t)width);
            continue;
        }
        if (x0 > 0) std::memset(row, 0, sizeof(uint32_t) * (size_t)x0);
        if (x1 < width) std::memset(row + x1, 0, sizeof(uint32_t) * (size_t)(width - x1));
        const uint8_t* src = (const uint8_t*)primary->pixels->pixels + (size_t)sy * primary->pixels->pitch +
                             (size_t)(left + x0) * primary->bytes;
        uint32_t* to = row + x0;
        int n = x1 - x0;
        // One loop per layout: this runs over every pixel of every presented frame.
        switch (primary->bytes) {
        case 1:
            for (int x = 0; x < n; x++) to[x] = lookup[src[x]];
            break;
        case 2: {
            const uint16_t* from = (const uint16_t*)src;
            for (int x = 0; x < n; x++) to[x] = table16[from[x]];
            break;
        }
        case 3:
            for (int x = 0; x < n; x++, src += 3)
                to[x] = (uint32_t)src[0] | ((uint32_t)src[1] << 8) | ((uint32_t)src[2] << 16);
            break;
        default:
            // 0x00RRGGBB already; the texture ignores the top byte.
            std::memcpy(to, src, sizeof(uint32_t) * (size_t)n);
            break;
        }
    }
}

// The picture in a streaming texture, copied (scaled in full screen, and for a window's picture
// of another size) onto the cleared output.
static int Present_Through_Texture(SDL_Renderer* renderer, const DD_Surface_State* primary,
                                   const DD_Presentation& p) {
    int left = p.left, top = p.top, width = p.width, height = p.height;
    if (!Texture || Texture_Width != width || Texture_Height != height) {
        if (Texture) SDL_DestroyTexture(Texture);
        Texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!Texture) {
            Texture_Width = Texture_Height = 0;
            return 0;
        }
        Texture_Width = width;
        Texture_Height = height;
    }
    // A window's picture is filtered when the renderer scales it; full screen keeps its pixels.
    SDL_SetTextureScaleMode(Texture, DD_Scaled(p) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Texture, nullptr, &texels, &pitch) != 0) return 0;
    DD_Convert_Area(primary, left, top, width, height, (uint8_t*)texels, pitch);
    SDL_UnlockTexture(Texture);

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderClear(renderer);
    if (p.full) {
        // Scaled into the whole window, keeping the mode's proportions (black bars around).
        SDL_RenderSetLogicalSize(renderer, width, height);
        SDL_RenderCopy(renderer, Texture, nullptr, nullptr);
    } else {
        SDL_Rect target = {p.offset_x, p.offset_y, p.out_width, p.out_height};
        SDL_RenderCopy(renderer, Texture, nullptr, &target);
    }
    return 1;
}

// 0 when there is nothing to show (no renderer, an empty client area).
int DD_Plan_Presentation(const DD_Surface_State* primary, DD_Presentation* p) {
    p->renderer = DDraw_Get_Renderer();
    if (!p->renderer) return 0;
    p->window = Win_Sdl_Window(DD_Cooperative_Window);
    p->full = DD_Full_Screen();
    p->left = 0;
    p->top = 0;
    p->width = primary->width;
    p->height = primary->height;
    p->offset_x = 0;
    p->offset_y = 0;
    int picture_width = 0, picture_height = 0;
    if (!p->full && Win_Get_Picture_Size(DD_Cooperative_Window, &picture_width, &picture_height)) {
        // The picture at the primary's origin, scaled into the whole client area.
        Win_Rect client;
        if (!Win_Get_Real_Client_Rect(DD_Cooperative_Window, &client)) return 0;
        int window_width = 0, window_height = 0;
        SDL_GetWindowSize(p->window, &window_width, &window_height);
        p->width = std::min(picture_width, primary->width);
        p->height = std::min(picture_height, primary->height);
        p->out_width = client.right - client.left;
        p->out_height = client.bottom - client.top;
        p->offset_y = window_height - p->out_height;  // below a menu bar
        return p->out_width > 0 && p->out_height > 0 && p->width > 0 && p->height > 0;
    }
    if (!p->full) {
        Win_Rect client;
        if (!Win_Get_Client_Rect(DD_Cooperative_Window, &client)) return 0;
        int x = 0, y = 0;
        Win_Client_To_Screen(DD_Cooperative_Window, &x, &y);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(p->window, &wx, &wy);
        p->left = x;
        p->top = y;
        p->offset_x = x - wx;  // where the client area starts inside the SDL window (below a menu bar)
        p->offset_y = y - wy;
        p->width = client.right - client.left;
        p->height = client.bottom - client.top;
        if (p->width <= 0 || p->height <= 0) return 0;
    }
    p->out_width = p->width;
    p->out_height = p->height;
    return 1;
}

// With SDL's software renderer the output is the window's own surface in memory. When the
// picture is shown there unscaled and the surface holds 0x00RRGGBB pixels without locking, the
// picture goes straight into it: two whole-frame copies and a fill fewer than through a
// texture, which is most of what a frame costs a saver drawing into a window of a virtual X
// server. Returns that surface, or null for the texture.
SDL_Surface* DD_Direct_Surface(const DD_Presentation& p) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(p.renderer, &info) != 0 || std::strcmp(info.name, "software") != 0) return nullptr;
    // Full screen is drawn unscaled only when the window has the mode's size.
    int output_width = 0, output_height = 0;
    if (SDL_GetRendererOutputSize(p.renderer, &output_width, &output_height) != 0) return nullptr;
    if (p.full && (output_width != p.width || output_height != p.height)) return nullptr;
    // Whatever the renderer still holds is drawn first, so that nothing lands over the picture.
    SDL_RenderFlush(p.renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface) ||
        surface->w != output_width || surface->h != output_height)
        return nullptr;
    if (p.offset_x < 0 || p.offset_y < 0 || p.offset_x + p.out_width > surface->w ||
        p.offset_y + p.out_height > surface->h)
        return nullptr;
    return surface;
}

uint8_t* DD_Direct_Origin(SDL_Surface* surface, const DD_Presentation& p) {
    return (uint8_t*)surface->pixels + (size_t)p.offset_y * surface->pitch + (size_t)p.offset_x * 4;
}

// A blit that writes exactly the primary's shown rectangle, 0x00RRGGBB pixels, can write the
// window's surface in the same pass (see Copy_Pixels).
int DD_Window_Rows_For(const DD_Surface_State* primary, const DD_Rect& written, DD_Window_Rows* rows) {
    if (primary->storage_bpp != 32 || primary->bytes != 4) return 0;
    DD_Presentation p;
    if (!DD_Plan_Presentation(primary, &p) || DD_Scaled(p)) return 0;
    if (written.left != p.left || written.top != p.top || written.right != p.left + p.width ||
        written.bottom != p.top + p.height)
        return 0;
    SDL_Surface* surface = DD_Direct_Surface(p);
    if (!surface) return 0;
    *rows = {DD_Direct_Origin(surface, p), surface->pitch, p, surface};
    return 1;
}

int DD_Is_Software_Renderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

void DD_Present_Primary(DD_Surface_State* primary, const DD_Window_Rows* written) {
    DD_Presentation p;
    SDL_Surface* surface = nullptr;
    if (written) {
        p = written->plan;
        surface = written->surface;
    } else {
        DD_Bring_Back_Primary(primary);
        if (!DD_Plan_Presentation(primary, &p)) return;
        int pitch = 0;
        uint8_t* rows = DD_Server_Rows(p, &pitch);
        if (rows) {
            DD_Convert_Area(primary, p.left, p.top, p.width, p.height, rows, pitch);
            DD_Show_Server_Rows(p);
            return;
        }
        surface = DD_Direct_Surface(p);
    }
    SDL_Renderer* renderer = p.renderer;
    if (surface) {
        if (written)
            ;  // the blit has put the picture there
        else if (DD_Scaled(p))
            DD_Scale_Area(primary, p, DD_Direct_Origin(surface, p), surface->pitch);
        else
            DD_Convert_Area(primary, p.left, p.top, p.width, p.height, DD_Direct_Origin(surface, p), surface->pitch);
        // Black around the picture (below a menu bar, or a window larger than the client area).
        int w = p.out_width, h = p.out_height;
        const SDL_Rect around[4] = {{0, 0, surface->w, p.offset_y},
                                    {0, p.offset_y + h, surface->w, surface->h - p.offset_y - h},
                                    {0, p.offset_y, p.offset_x, h},
                                    {p.offset_x + w, p.offset_y, surface->w - p.offset_x - w, h}};
        for (const SDL_Rect& r : around)
            if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, 0);
    } else if (!Present_Through_Texture(renderer, primary, p)) {
        return;
    }
    // The menus and dialogs are drawn unscaled over the picture.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    Ui_Draw_Layer(renderer);
    int with_vsync = Vsync_Requested && Renderer_Has_Vsync;
    SDL_RenderSetVSync(renderer, with_vsync ? 1 : 0);
    SDL_RenderPresent(renderer);
    if (with_vsync) {
        // A display that claims vsync but does not block falls back to the timed wait.
        uint64_t now = Microseconds_Now();
        uint64_t period = 1000000u / (uint64_t)DDraw_Refresh_Rate();
        if (Last_Vsync_Present && now - Last_Vsync_Present < period / 2) {
            if (++Vsync_Short_Frames >= 10) Renderer_Has_Vsync = 0;
        } else {
            Vsync_Short_Frames = 0;
        }
        Last_Vsync_Present = now;
    }
    DD_Count_Presentation();
}

void DD_Count_Presentation() {
    DD_Presentations++;
    Vsync_Requested = 0;
}

void DDraw_Present() {
    for (DD_Surface_State* s : DD_All_Surfaces)
        if (s->primary && !s->lost) {
            DD_Present_Primary(s);
            return;
        }
}
