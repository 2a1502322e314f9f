// The window and the message queue on SDL2 (and Xlib for children of foreign windows).
#include "platform/window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <SDL_syswm.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/script.h"
#include "platform/sdl_internal.h"
#include "platform/ui_layer.h"
#include "platform/window_sizing.h"

struct Win_Window_State {
    SDL_Window* sdl;
    int kind;
    int with_menu;
    char title[260];
    ::Display* x_display;  // only for a child of a foreign window
    ::Window x_child;
    ::Window x_parent;
    int watching;     // structure events of the parent are selected on x_display
    int parent_gone;  // the parent, and with it our child, was destroyed
    int picture_width, picture_height;  // the picture size the program draws (0: the real size)
};

static Win_Procedure Class_Procedure = nullptr;
static char Class_Name[64];
static std::deque<Win_Message> Queue;
static Win_Window Windows[8];
static int Window_Count = 0;
static Win_Accelerator Accelerators[8];
static int Accelerator_Count = 0;

static char Video_Failure[256] = "";

const char* Win_Video_Failure() { return Video_Failure; }

// A driver that draws on a screen somebody sees.
static int Real_Display_Driver(const char* driver) {
    return driver && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0);
}

int Platform_Init_Video() {
    if (SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) return 1;
    // Once no display could be opened, the answer stays the same for the rest of the run.
    if (Video_Failure[0]) return 0;
    // The daemon of the desktop owns blanking; the saver must not hold it off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    const char* display = getenv("DISPLAY");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        snprintf(Video_Failure, sizeof Video_Failure, "no display could be opened (DISPLAY=\"%.64s\"): %.120s",
                 display ? display : "", SDL_GetError());
        fprintf(stderr, "SDL video: %s\n", Video_Failure);
        return 0;
    }
    // When no display answers, the video library goes on to its drivers that draw into memory,
    // and a saver would run unseen for ever. Those drivers are used only when asked for by name
    // (the tests and headless runs set SDL_VIDEODRIVER=dummy).
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* current = SDL_GetCurrentVideoDriver();
    if ((!asked || !asked[0]) && !Real_Display_Driver(current)) {
        snprintf(Video_Failure, sizeof Video_Failure,
                 "no display could be opened (DISPLAY=\"%.64s\"); the video library offered only its %.32s driver",
                 display ? display : "", current ? current : "unknown");
        fprintf(stderr, "SDL video: %s\n", Video_Failure);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 0;
    }
    // A display of 256 colours (an 8-bit X visual) has no pixel format the video library can
    // render to: every window would stay black. The emulated display modes, 8 bits among them,
    // need a display of 15 bits or more to be shown on.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
        (desktop.format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(desktop.format) ||
         SDL_BITSPERPIXEL(desktop.format) < 15)) {
        snprintf(Video_Failure, sizeof Video_Failure,
                 "the display (DISPLAY=\"%.64s\") shows 256 colours or fewer; Quillorne needs a display of 15 bits "
                 "per pixel or more",
                 display ? display : "");
        fprintf(stderr, "SDL video: %s\n", Video_Failure);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 0;
    }
    return 1;
}

int Win_Has_Display() {
    if (Video_Failure[0]) return 0;
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "dummy") == 0 || strcmp(driver, "offscreen") == 0)) return 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) {
        const char* current = SDL_GetCurrentVideoDriver();
        if (current && (strcmp(current, "dummy") == 0 || strcmp(current, "offscreen") == 0)) return 0;
        return 1;
    }
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (display && display[0]) || (wayland && wayland[0]);
}

SDL_Window* Win_Sdl_Window(Win_Window window) { return window ? window->sdl : nullptr; }

Win_Window Win_From_Sdl_Id(Uint32 id) {
    for (int i = 0; i < Window_Count; i++)
        if (Windows[i]->sdl && SDL_GetWindowID(Windows[i]->sdl) == id) return Windows[i];
    return nullptr;
}

int Win_Register_Class(const char* name, Win_Procedure procedure, int) {
    if (!name || !procedure) return 0;
    snprintf(Class_Name, sizeof Class_Name, "%s", name);
    Class_Procedure = procedure;
    return 1;
}

static int X_Error_Seen = 0;
static int Note_X_Error(::Display*, XErrorEvent*) {
    X_Error_Seen = 1;
    return 0;
}

static long X_Errors_Survived = 0;
static int Survive_X_Error(::Display*, XErrorEvent*) {
    X_Errors_Survived++;
    X_Error_Seen = 1;
    return 0;
}

// The handler is process-wide (Xlib keeps one for every connection, SDL's included).
void Win_Survive_X_Errors() { XSetErrorHandler(Survive_X_Error); }

long Win_X_Error_Count() { return X_Errors_Survived; }

// 1 when OpenGL on this X display would be drawn by the processor: the server offers no direct
// rendering (Xvfb, Xvnc, a display over ssh), or Mesa is told to draw in software. Asked of the
// server alone, so no OpenGL library is loaded and no context (with its thread per core) is made.
static int Software_GL_Expected(SDL_Window* window) {
    const char* forced = getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && forced[0] && strcmp(forced, "0") != 0) return 1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return 0;
    static const char* const direct[] = {"DRI3", "DRI2", "NV-GLX"};
    for (const char* name : direct) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, name, &opcode, &event, &error)) return 0;
    }
    return 1;
}

SDL_Renderer* Win_Create_Renderer(SDL_Window* window) {
    if (!window) return nullptr;
    if (Software_GL_Expected(window)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return SDL_CreateRenderer(window, -1, 0);
}

// A window of ours inside the foreign window: SDL selects no input on a foreign window, and
// selecting button presses on a window we do not own would be refused by the server.
static int Create_Foreign_Child(Win_Window_State* state, unsigned long parent, int width, int height) {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    XErrorHandler old = XSetErrorHandler(Note_X_Error);
    X_Error_Seen = 0;
    XWindowAttributes attributes;
    Status ok = XGetWindowAttributes(display, (::Window)parent, &attributes);
    XSync(display, False);
    if (!ok || X_Error_Seen) {
        XSetErrorHandler(old);
        XCloseDisplay(display);
        return 0;
    }
    ::Window child = XCreateSimpleWindow(display, (::Window)parent, 0, 0, width > 0 ? width : 1,
                                         height > 0 ? height : 1, 0, 0, 0);
    if ((::Window)parent == attributes.root) {
        // A child of the root window is a top-level window: keep the window manager away, as
        // a picture drawn on the root window has no frame.
        XSetWindowAttributes override;
        override.override_redirect = True;
        XChangeWindowAttributes(display, child, CWOverrideRedirect, &override);
    }
    XMapWindow(display, child);
    XSync(display, False);
    XSetErrorHandler(old);
    if (X_Error_Seen) {
        XCloseDisplay(display);
        return 0;
    }
    state->x_display = display;
    state->x_child = child;
    state->x_parent = (::Window)parent;
    state->sdl = SDL_CreateWindowFrom((const void*)(uintptr_t)child);
    if (!state->sdl) {
        XDestroyWindow(display, child);
        XCloseDisplay(display);
        state->x_display = nullptr;
        return 0;
    }
    return 1;
}

static int Window_Manager_Running();

// The display mode is emulated, so the desktop keeps its own size: a pop-up that covers the
// screen covers the desktop, and the display scales its picture into it.
static void Cover_Desktop(int* x, int* y, int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    *x = 0;
    *y = 0;
    *width = mode.w;
    *height = mode.h;
}

Win_Window Win_Create_Window(int kind, const char* title, int x, int y, int width, int height,
                             unsigned long parent, int with_menu) {
    if (!Class_Procedure || Window_Count >= 8 || !Platform_Init_Video()) return nullptr;
    Win_Window_State* state = new Win_Window_State();
    snprintf(state->title, sizeof state->title, "%s", title ? title : "");
    state->kind = kind;
    state->with_menu = with_menu;
    if (kind == WIN_KIND_CHILD) {
        if (!Win_Has_Display() || !Create_Foreign_Child(state, parent, width, height)) {
            delete state;
            return nullptr;
        }
    } else {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (kind == WIN_KIND_OVERLAPPED) flags |= SDL_WINDOW_RESIZABLE;
        else flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
        if (kind == WIN_KIND_POPUP) {
            Cover_Desktop(&x, &y, &width, &height);
            if (Window_Manager_Running()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        state->sdl = SDL_CreateWindow(state->title, x, y, width, height, flags);
        if (!state->sdl) {
            delete state;
            return nullptr;
        }
    }
    Windows[Window_Count++] = state;
    return state;
}

void Win_Destroy_Window(Win_Window window) {
    if (!window) return;
    for (int i = 0; i < Window_Count; i++) {
        if (Windows[i] == window) {
            Windows[i] = Windows[--Window_Count];
            break;
        }
    }
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    if (window->x_display) {
        if (!window->parent_gone) XDestroyWindow(window->x_display, window->x_child);
        XCloseDisplay(window->x_display);
    }
    delete window;
}

// One connection for questions about other programs' windows, kept for the whole run: an X
// server with no other client resets when its last connection closes, and a question asked
// during that reset would fail.
static ::Display* Probe_Display() {
    static ::Display* display = nullptr;
    if (!display) display = XOpenDisplay(nullptr);
    return display;
}

// The window named by a window-valued property; 0 when the window or the property is missing.
static ::Window Window_Property(::Display* display, ::Window window, Atom property) {
    XErrorHandler old = XSetErrorHandler(Note_X_Error);
    X_Error_Seen = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &left, &data);
    XSync(display, False);
    XSetErrorHandler(old);
    ::Window named = 0;
    if (status == Success && !X_Error_Seen && type == XA_WINDOW && format == 32 && count == 1 && data)
        named = (::Window)((unsigned long*)data)[0];
    if (data) XFree(data);
    return named;
}

// A window manager that follows the desktop conventions names a check window on the root, and
// the check window names itself; one left behind by a manager that has ended is gone or no
// longer does. Asked each time, as a manager may start or end while we run.
static int Window_Manager_Running() {
    if (!Win_Has_Display()) return 0;
    ::Display* display = Probe_Display();
    if (!display) return 0;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    ::Window named = Window_Property(display, DefaultRootWindow(display), check);
    return named != 0 && Window_Property(display, named, check) == named;
}

// With a window manager a window covers the screen only when it asks the manager for the
// full-screen state (SDL's full-screen-desktop flag does), and the manager places it, also
// when it maps later; a position of our own is taken as a request and moved about. Without a
// manager that state does nothing, and a borderless window at the desktop's size covers it.
static int Covers_By_Full_Screen_State(Win_Window_State* state) {
    return state->kind == WIN_KIND_POPUP && Window_Manager_Running();
}

unsigned long Win_Root_Window_Id() {
    if (!Win_Has_Display()) return 0;
    ::Display* display = Probe_Display();
    if (!display) return 0;
    return (unsigned long)DefaultRootWindow(display);
}

int Win_Watch_Foreign_Parent(Win_Window window) {
    if (!window || window->kind != WIN_KIND_CHILD || !window->x_display || window->parent_gone) return 0;
    ::Display* display = window->x_display;
    XErrorHandler old = XSetErrorHandler(Note_X_Error);
    X_Error_Seen = 0;
    XSelectInput(display, window->x_parent, StructureNotifyMask);
    XWindowAttributes attributes;
    Status ok = XGetWindowAttributes(display, window->x_parent, &attributes);
    XSync(display, False);
    XSetErrorHandler(old);
    if (!ok || X_Error_Seen) return 0;
    window->watching = 1;
    // The parent may have changed size before its events were selected.
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    if (attributes.width != w || attributes.height != h) SDL_SetWindowSize(window->sdl, attributes.width, attributes.height);
    return 1;
}

int Win_Foreign_Parent_Gone(Win_Window window) { return window && window->parent_gone ? 1 : 0; }

static void Queue_Message(Win_Window window, unsigned message);

// Structure events of watched parents arrive on our own connection, not SDL's.
static void Pump_Parent_Events() {
    for (int i = 0; i < Window_Count; i++) {
        Win_Window_State* state = Windows[i];
        if (!state->watching || state->parent_gone) continue;
        while (!state->parent_gone && XPending(state->x_display) > 0) {
            XEvent event;
            XNextEvent(state->x_display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == state->x_parent) {
                int w = 0, h = 0;
                SDL_GetWindowSize(state->sdl, &w, &h);
                if (event.xconfigure.width != w || event.xconfigure.height != h)
                    SDL_SetWindowSize(state->sdl, event.xconfigure.width, event.xconfigure.height);
            } else if (event.type == DestroyNotify && event.xdestroywindow.window == state->x_parent) {
                state->parent_gone = 1;
                Queue_Message(state, WM_CLOSE);
            }
        }
    }
}

int Win_Set_Window_Text(Win_Window window, const char* text) {
    if (!window || !text) return 0;
    snprintf(window->title, sizeof window->title, "%s", text);
    if (window->sdl) SDL_SetWindowTitle(window->sdl, window->title);
    return 1;
}

const char* Win_Get_Window_Text(Win_Window window) { return window ? window->title : ""; }

int Win_Menu_Height(Win_Window window) { return window && window->with_menu ? Ui_Menu_Bar_Height() : 0; }

int Win_Get_Frame_Metric(Win_Window window, int index) {
    // The window manager draws the frame and the caption outside the area we own.
    if (index == SM_CYMENU) return Ui_Menu_Bar_Height();
    (void)window;
    return 0;
}

int Win_Apply_Size_Limits(Win_Window window) {
    if (!window || !window->sdl) return 0;
    Win_Min_Max_Info info = {1, 1};
    Win_Send_Message(window, WM_GETMINMAXINFO, 0, (int64_t)(intptr_t)&info);
    if (info.min_track_width < 1) info.min_track_width = 1;
    if (info.min_track_height < 1) info.min_track_height = 1;
    SDL_SetWindowMinimumSize(window->sdl, info.min_track_width, info.min_track_height);
    return 1;
}

int Win_Has_Menu(Win_Window window) { return window && window->with_menu && window->sdl ? 1 : 0; }

int Win_Get_Client_Rect(Win_Window window, Win_Rect* rect) {
    if (!window || !window->sdl || !rect) return 0;
    if (window->picture_width > 0) {
        *rect = {0, 0, window->picture_width, window->picture_height};
        return 1;
    }
    return Win_Get_Real_Client_Rect(window, rect);
}

int Win_Get_Real_Client_Rect(Win_Window window, Win_Rect* rect) {
    if (!window || !window->sdl || !rect) return 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    int menu = window->with_menu ? Win_Menu_Height(window) : 0;
    *rect = {0, 0, w, h - menu > 0 ? h - menu : 0};
    return 1;
}

int Win_Get_Foreign_Client_Rect(unsigned long id, Win_Rect* rect) {
    if (!rect || !Win_Has_Display()) return 0;
    ::Display* display = Probe_Display();
    if (!display) return 0;
    XErrorHandler old = XSetErrorHandler(Note_X_Error);
    X_Error_Seen = 0;
    XWindowAttributes attributes;
    Status ok = XGetWindowAttributes(display, (::Window)id, &attributes);
    XSync(display, False);
    XSetErrorHandler(old);
    if (!ok || X_Error_Seen) return 0;
    *rect = {0, 0, attributes.width, attributes.height};
    return 1;
}

void Win_Set_Picture_Size(Win_Window window, int width, int height) {
    if (!window) return;
    int scaled = width > 0 && height > 0;
    window->picture_width = scaled ? width : 0;
    window->picture_height = scaled ? height : 0;
}

int Win_Get_Picture_Size(Win_Window window, int* width, int* height) {
    if (!window || window->picture_width <= 0) return 0;
    *width = window->picture_width;
    *height = window->picture_height;
    return 1;
}

int Win_Client_To_Screen(Win_Window window, int* x, int* y) {
    if (!window || !window->sdl || !x || !y) return 0;
    if (window->picture_width > 0) return 1;  // the picture is a screen of its own
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window->sdl, &wx, &wy);
    *x += wx;
    *y += wy + (window->with_menu ? Win_Menu_Height(window) : 0);
    return 1;
}

int Win_Move_Window(Win_Window window, int x, int y, int width, int height) {
    if (!window || !window->sdl || width <= 0 || height <= 0) return 0;
    if (window->kind == WIN_KIND_POPUP) {
        // In the full-screen state the manager keeps the window over the screen; a size set now
        // would only become the size it returns to.
        if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) return 1;
        Cover_Desktop(&x, &y, &width, &height);
    }
    SDL_SetWindowPosition(window->sdl, x, y);
    SDL_SetWindowSize(window->sdl, width, height);
    return 1;
}

int Win_Get_Window_Rect(Win_Window window, Win_Rect* rect) {
    if (!window || !window->sdl || !rect) return 0;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    *rect = {x, y, x + w, y + h};
    return 1;
}

int Win_Set_Kind(Win_Window window, int kind, int with_menu) {
    if (!window || !window->sdl || kind == WIN_KIND_CHILD || window->kind == WIN_KIND_CHILD) return 0;
    window->kind = kind;
    window->with_menu = with_menu;
    int full_screen_state = Covers_By_Full_Screen_State(window);
    int in_full_screen_state = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    // Out of the state first: the manager gives the window its frame back only then, and takes
    // the place and size set next.
    if (in_full_screen_state && !full_screen_state) SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_SetWindowBordered(window->sdl, kind == WIN_KIND_OVERLAPPED ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window->sdl, kind == WIN_KIND_OVERLAPPED ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window->sdl, kind == WIN_KIND_POPUP ? SDL_TRUE : SDL_FALSE);
    if (full_screen_state && !in_full_screen_state)
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return 1;
}

int Win_Is_Maximised(Win_Window window) {
    if (!window || !window->sdl) return 0;
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
}

int Win_Show_Window(Win_Window window, int show) {
    if (!window || !window->sdl) return 0;
    if (show) SDL_ShowWindow(window->sdl);
    else SDL_HideWindow(window->sdl);
    return 1;
}

int Win_Set_Foreground(Win_Window window) {
    if (!window || !window->sdl) return 0;
    SDL_RaiseWindow(window->sdl);
    return 1;
}

// ---- messages ----

static unsigned Virtual_Key(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return (unsigned)('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return (unsigned)key;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return (unsigned)('1' + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_KP_0: return '0';
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    default: break;
    }
    // Other keys still arrive (a saver ends on any key); they get codes above the named ones.
    return 0x100u + ((unsigned)key & 0xFFu);
}

// Without a window manager nobody else places a pop-up, and one that is made again (creating a
// renderer may do that) comes back where SDL last heard it was, which can be the place it had
// before it was moved over the screen: each time it is shown or moved, it is put back.
static void Keep_Pop_Up_Over_Desktop(Win_Window_State* state) {
    if (state->kind != WIN_KIND_POPUP || !state->sdl) return;
    if (SDL_GetWindowFlags(state->sdl) & SDL_WINDOW_FULLSCREEN) return;  // the manager places it
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(state->sdl, &x, &y);
    SDL_GetWindowSize(state->sdl, &width, &height);
    int cover_x = x, cover_y = y, cover_width = width, cover_height = height;
    Cover_Desktop(&cover_x, &cover_y, &cover_width, &cover_height);
    if (x != cover_x || y != cover_y) SDL_SetWindowPosition(state->sdl, cover_x, cover_y);
    if (width != cover_width || height != cover_height) SDL_SetWindowSize(state->sdl, cover_width, cover_height);
}

static int Control_Down = 0;

static void Queue_Event(const SDL_Event& e) {
    Win_Window window = nullptr;
    switch (e.type) {
    case SDL_QUIT:
        window = Window_Count ? Windows[0] : nullptr;
        if (window) Queue.push_back({window, WM_CLOSE, 0, 0});
        return;
    case SDL_WINDOWEVENT:
        window = Win_From_Sdl_Id(e.window.windowID);
        if (!window) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Queue.push_back({window, WM_CLOSE, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Queue.push_back({window, WM_ACTIVATEAPP, 1, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Queue.push_back({window, WM_ACTIVATEAPP, 0, 0});
            Queue.push_back({window, WM_KILLFOCUS, 0, 0});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // SDL reports a resize once it is done, so the size message carries the restored
            // type and the window procedure runs its end-of-resize rebuild from there.
            Win_Rect r = {0, 0, 0, 0};
            Win_Get_Real_Client_Rect(window, &r);
            int64_t size = ((int64_t)(r.bottom & 0xFFFF) << 16) | (r.right & 0xFFFF);
            Queue.push_back({window, WM_SIZE, SIZE_RESTORED, size});
            break;
        }
        case SDL_WINDOWEVENT_MAXIMIZED: {
            Win_Rect r = {0, 0, 0, 0};
            Win_Get_Real_Client_Rect(window, &r);
            int64_t size = ((int64_t)(r.bottom & 0xFFFF) << 16) | (r.right & 0xFFFF);
            Queue.push_back({window, WM_SIZE, SIZE_MAXIMIZED, size});
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED: Queue.push_back({window, WM_SIZE, SIZE_MINIMIZED, 0}); break;
        case SDL_WINDOWEVENT_SHOWN: Keep_Pop_Up_Over_Desktop(window); break;
        case SDL_WINDOWEVENT_MOVED:
            Keep_Pop_Up_Over_Desktop(window);
            Queue.push_back({window, WM_MOVE, 0, 0});
            break;
        case SDL_WINDOWEVENT_EXPOSED: Queue.push_back({window, WM_PAINT, 0, 0}); break;
        default: break;
        }
        return;
    case SDL_KEYDOWN:
        window = Win_From_Sdl_Id(e.key.windowID);
        if (!window && Window_Count) window = Windows[0];
        if (!window) return;
        if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) {
            Control_Down = 1;
            return;
        }
        if (e.key.keysym.sym == SDLK_LSHIFT || e.key.keysym.sym == SDLK_RSHIFT ||
            e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)
            return;
        Queue.push_back({window, WM_KEYDOWN, Virtual_Key(e.key.keysym.sym),
                         (e.key.keysym.mod & KMOD_CTRL) ? 1 : 0});
        return;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) Control_Down = 0;
        return;
    case SDL_MOUSEBUTTONDOWN: {
        window = Win_From_Sdl_Id(e.button.windowID);
        if (!window && Window_Count) window = Windows[0];
        if (!window) return;
        unsigned message = e.button.button == SDL_BUTTON_LEFT    ? WM_LBUTTONDOWN
                           : e.button.button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN
                                                                 : WM_MBUTTONDOWN;
        int64_t where = ((int64_t)(e.button.y & 0xFFFF) << 16) | (e.button.x & 0xFFFF);
        Queue.push_back({window, message, 0, where});
        return;
    }
    case SDL_MOUSEMOTION: {
        window = Win_From_Sdl_Id(e.motion.windowID);
        if (!window) return;
        int64_t where = ((int64_t)(e.motion.y & 0xFFFF) << 16) | (e.motion.x & 0xFFFF);
        Queue.push_back({window, WM_MOUSEMOVE, 0, where});
        return;
    }
    default: return;
    }
}

static void Queue_Message(Win_Window window, unsigned message) { Queue.push_back({window, message, 0, 0}); }

static void Pump_Events() {
    if (!(SDL_WasInit(SDL_INIT_EVENTS) & SDL_INIT_EVENTS)) return;
    Pump_Parent_Events();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!Ui_Handle_Event(&e)) Queue_Event(e);
}

// A scripted menu command arrives at the main window (the first one) when the queue runs dry,
// the way a command sent by another program would.
static void Take_Script_Command() {
    unsigned command = 0;
    if (Window_Count > 0 && Script_Take_Idle_Command(&command))
        Queue.push_back({Windows[0], WM_COMMAND, command, 0});
}

int Win_Peek_Message(Win_Message* message) {
    if (!message) return 0;
    if (Queue.empty()) Pump_Events();
    if (Queue.empty()) Take_Script_Command();
    if (Queue.empty()) return 0;
    *message = Queue.front();
    Queue.pop_front();
    return 1;
}

int Win_Post_Message(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    Queue.push_back({window, message, wparam, lparam});
    return 1;
}

void Win_Post_Quit_Message(int code) { Queue.push_back({nullptr, WM_QUIT, (uint64_t)code, 0}); }

int64_t Win_Send_Message(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    if (Class_Procedure) return Class_Procedure(window, message, wparam, lparam);
    return Win_Default_Procedure(window, message, wparam, lparam);
}

int64_t Win_Dispatch_Message(const Win_Message* message) {
    if (!message) return 0;
    return Win_Send_Message(message->window, message->message, message->wparam, message->lparam);
}

int64_t Win_Default_Procedure(Win_Window, unsigned, uint64_t, int64_t) { return 0; }

int Win_Wait_Message() {
    if (!Queue.empty()) return 1;
    if (!(SDL_WasInit(SDL_INIT_EVENTS) & SDL_INIT_EVENTS)) return 0;
    while (Queue.empty()) {
        // Watched parents report on a connection of their own: look at it now and then.
        Pump_Parent_Events();
        if (!Queue.empty()) break;
        Take_Script_Command();
        if (!Queue.empty()) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100) && !Ui_Handle_Event(&e)) Queue_Event(e);
    }
    return 1;
}

void Win_Flush_Messages() {
    Pump_Events();
    Queue.clear();
}

int Win_Load_Accelerators(const Win_Accelerator* table, int count) {
    if (!table || count < 0 || count > 8) return 0;
    for (int i = 0; i < count; i++) Accelerators[i] = table[i];
    Accelerator_Count = count;
    return 1;
}

int Win_Translate_Accelerator(const Win_Message* message) {
    if (!message || message->message != WM_KEYDOWN) return 0;
    int control = message->lparam & 1;
    for (int i = 0; i < Accelerator_Count; i++) {
        if (Accelerators[i].key == (int)message->wparam && Accelerators[i].control == control) {
            Win_Send_Message(message->window, WM_COMMAND, Accelerators[i].command, 0);
            return 1;
        }
    }
    return 0;
}

static int Cursor_Shown = 1;

int Win_Show_Cursor(int show) {
    Cursor_Shown = show ? 1 : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return 1;
}

int Win_Cursor_Visible() { return Cursor_Shown; }

int Win_Set_Wait_Cursor(int waiting) {
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) return 0;
    static SDL_Cursor* wait = nullptr;
    static SDL_Cursor* arrow = nullptr;
    if (!wait) wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    if (!arrow) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* cursor = waiting ? wait : arrow;
    if (!cursor) return 0;
    SDL_SetCursor(cursor);
    return 1;
}
