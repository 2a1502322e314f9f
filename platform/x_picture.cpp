#include "platform/x_picture.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/picture_scale.h"

// What one window's scaled picture holds in the server and here.
static struct {
    ::Display* display;
    ::Window window;
    int width, height;            // the picture
    int out_width, out_height;    // the size the rows are shown at
    int32_t steps[4];             // 16.16 step and shift across, then down, for that size
    int transform_set;            // `source` carries the transform of `steps`
    XShmSegmentInfo segment;
    XImage* image;
    Pixmap pixmap;
    GC gc;
    Picture source, target;
    int broken;                   // the server refused something: never again for this window
} Xp = {};

static int Attach_Error = 0;
static int Note_Attach_Error(::Display*, XErrorEvent*) {
    Attach_Error = 1;
    return 0;
}

void Xp_Release() {
    if (Xp.display) {
        if (Xp.target) XRenderFreePicture(Xp.display, Xp.target);
        if (Xp.source) XRenderFreePicture(Xp.display, Xp.source);
        if (Xp.gc) XFreeGC(Xp.display, Xp.gc);
        if (Xp.pixmap) XFreePixmap(Xp.display, Xp.pixmap);
        if (Xp.image) {
            XShmDetach(Xp.display, &Xp.segment);
            XSync(Xp.display, False);
            Xp.image->data = nullptr;
            XDestroyImage(Xp.image);
        }
    }
    if (Xp.segment.shmaddr) shmdt(Xp.segment.shmaddr);
    Xp = {};
}

// Sets up the server's objects for a picture of width x height on `window`. 0 on failure.
static int Prepare(::Display* display, ::Window window, int width, int height) {
    Xp_Release();
    Xp.display = display;
    Xp.window = window;
    int major = 0, minor = 0, event = 0, error = 0;
    Bool pixmaps = False;
    if (!XRenderQueryExtension(display, &event, &error) || !XShmQueryVersion(display, &major, &minor, &pixmaps))
        return 0;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.depth != 24) return 0;
    XRenderPictFormat* window_format = XRenderFindVisualFormat(display, attributes.visual);
    XRenderPictFormat* picture_format = XRenderFindStandardFormat(display, PictStandardRGB24);
    if (!window_format || !picture_format) return 0;
    Xp.image = XShmCreateImage(display, attributes.visual, 24, ZPixmap, nullptr, &Xp.segment, (unsigned)width,
                               (unsigned)height);
    if (!Xp.image || Xp.image->bits_per_pixel != 32) return 0;
    Xp.segment.shmid = shmget(IPC_PRIVATE, (size_t)Xp.image->bytes_per_line * height, IPC_CREAT | 0600);
    if (Xp.segment.shmid < 0) return 0;
    Xp.segment.shmaddr = (char*)shmat(Xp.segment.shmid, nullptr, 0);
    shmctl(Xp.segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    if (Xp.segment.shmaddr == (char*)-1) {
        Xp.segment.shmaddr = nullptr;
        return 0;
    }
    Xp.image->data = Xp.segment.shmaddr;
    Xp.segment.readOnly = True;
    // A server on another machine cannot attach; it answers with an error, not a result.
    XSync(display, False);
    Attach_Error = 0;
    XErrorHandler old = XSetErrorHandler(Note_Attach_Error);
    XShmAttach(display, &Xp.segment);
    XSync(display, False);
    XSetErrorHandler(old);
    if (Attach_Error) {
        Xp.image->data = nullptr;
        XDestroyImage(Xp.image);
        Xp.image = nullptr;
        return 0;
    }
    Xp.pixmap = XCreatePixmap(display, window, (unsigned)width, (unsigned)height, 24);
    Xp.gc = XCreateGC(display, Xp.pixmap, 0, nullptr);
    Xp.source = XRenderCreatePicture(display, Xp.pixmap, picture_format, 0, nullptr);
    Xp.target = XRenderCreatePicture(display, window, window_format, 0, nullptr);
    XRenderSetPictureFilter(display, Xp.source, FilterNearest, nullptr, 0);
    Xp.width = width;
    Xp.height = height;
    Xp.out_width = Xp.out_height = 0;
    Xp.transform_set = 0;
    return 1;
}

uint8_t* Xp_Picture_Rows(SDL_Window* window, int width, int height, int out_width, int out_height, int* pitch) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    ::Display* display = info.info.x11.display;
    ::Window x_window = info.info.x11.window;
    if (Xp.broken && Xp.display == display && Xp.window == x_window) return nullptr;
    if (!Xp.image || Xp.display != display || Xp.window != x_window || Xp.width != width || Xp.height != height) {
        if (!Prepare(display, x_window, width, height)) {
            Xp_Release();
            Xp.display = display;
            Xp.window = x_window;
            Xp.broken = 1;
            return nullptr;
        }
    }
    if (out_width != Xp.out_width || out_height != Xp.out_height) {
        Xp.out_width = out_width;
        Xp.out_height = out_height;
        Xp.transform_set = 0;
        if (!Picture_Server_Steps(width, out_width, &Xp.steps[0], &Xp.steps[1]) ||
            !Picture_Server_Steps(height, out_height, &Xp.steps[2], &Xp.steps[3]))
            Xp.steps[0] = 0;  // the processor scales at this size
    }
    if (!Xp.steps[0]) return nullptr;
    *pitch = Xp.image->bytes_per_line;
    return (uint8_t*)Xp.image->data;
}

int Xp_Show_Picture(int x, int y) {
    if (!Xp.image || !Xp.steps[0] || Xp.out_width <= 0 || Xp.out_height <= 0) return 0;
    if (!Xp.transform_set) {
        // The window's pixel (u, v) shows the picture's pixel under (u + 0.5, v + 0.5) scaled
        // back, as the processor would take it: a plain 16.16 ratio would be off by one pixel
        // at a few rows or columns of most sizes.
        XTransform scale = {{{Xp.steps[0], 0, Xp.steps[1]}, {0, Xp.steps[2], Xp.steps[3]}, {0, 0, XDoubleToFixed(1.0)}}};
        XRenderSetPictureTransform(Xp.display, Xp.source, &scale);
        Xp.transform_set = 1;
    }
    int out_width = Xp.out_width, out_height = Xp.out_height;
    XShmPutImage(Xp.display, Xp.pixmap, Xp.gc, Xp.image, 0, 0, 0, 0, (unsigned)Xp.width, (unsigned)Xp.height, False);
    XRenderComposite(Xp.display, PictOpSrc, Xp.source, None, Xp.target, 0, 0, 0, 0, x, y, (unsigned)out_width,
                     (unsigned)out_height);
    // The rows are written again for the next frame only once the server has read them.
    XSync(Xp.display, False);
    return 1;
}
