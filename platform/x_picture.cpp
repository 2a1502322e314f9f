#include "platform/x_picture.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/picture_scale.h"

// At most this many bands each way; beyond, the processor scales.
#define XP_BAND_LIMIT 8

// What one window's scaled picture holds in the server and here.
static struct {
    ::Display* display;
    ::Window window;
    int width, height;            // the picture
    int out_width, out_height;    // the size the rows are shown at
    // The bands across and down that one 16.16 step and shift each serve, for that size
    // (Picture_Server_Bands); none when the processor scales at that size.
    Picture_Server_Band across[XP_BAND_LIMIT], down[XP_BAND_LIMIT];
    int across_count, down_count;
    int transform_set;            // `source` carries the transform of the only band each way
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
        Xp.across_count = Picture_Server_Bands(width, out_width, Xp.across, XP_BAND_LIMIT);
        Xp.down_count = Picture_Server_Bands(height, out_height, Xp.down, XP_BAND_LIMIT);
        if (!Xp.across_count || !Xp.down_count) Xp.across_count = Xp.down_count = 0;  // the processor scales
    }
    if (!Xp.across_count) return nullptr;
    *pitch = Xp.image->bytes_per_line;
    return (uint8_t*)Xp.image->data;
}

int Xp_Show_Picture(int x, int y) {
    if (!Xp.image || !Xp.across_count || Xp.out_width <= 0 || Xp.out_height <= 0) return 0;
    XShmPutImage(Xp.display, Xp.pixmap, Xp.gc, Xp.image, 0, 0, 0, 0, (unsigned)Xp.width, (unsigned)Xp.height, False);
    // The window's pixel (u, v) shows the picture's pixel under (u + 0.5, v + 0.5) scaled back,
    // as the processor would take it: a plain 16.16 ratio would be off by one pixel at a few
    // rows or columns of most sizes. Each band is drawn from the picture's origin with its own
    // step and shift; with one band each way the transform stays from frame to frame.
    int single = Xp.across_count == 1 && Xp.down_count == 1;
    for (int j = 0; j < Xp.down_count; j++)
        for (int i = 0; i < Xp.across_count; i++) {
            const Picture_Server_Band& a = Xp.across[i];
            const Picture_Server_Band& d = Xp.down[j];
            if (!single || !Xp.transform_set) {
                XTransform scale = {{{a.step, 0, a.shift}, {0, d.step, d.shift}, {0, 0, XDoubleToFixed(1.0)}}};
                XRenderSetPictureTransform(Xp.display, Xp.source, &scale);
                Xp.transform_set = single;
            }
            XRenderComposite(Xp.display, PictOpSrc, Xp.source, None, Xp.target, 0, 0, 0, 0, x + a.first, y + d.first,
                             (unsigned)a.count, (unsigned)d.count);
        }
    // The rows are written again for the next frame only once the server has read them.
    XSync(Xp.display, False);
    return 1;
}
