// The X server's enlargement of the hack's picture (platform/x_picture.h), on a real server: every
// window pixel must be the picture's pixel that the processor's nearest-pixel scaling
// (Scale_Picture) takes there, also where a side is cut into bands, and nothing may be drawn
// outside the shown rectangle. Run by x_picture_scale.sh on an Xvfb of its own, large enough for
// a 3840 x 2160 window (the server reads back only windows that lie wholly on the screen).

// GoogleTest before Xlib, whose macros (None, Bool) its headers use as names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/picture_scale.h"
#include "platform/x_picture.h"

namespace {
const int Window_Width = 3840, Window_Height = 2160;
// Left in the window around the shown rectangle; no picture pixel has this value (rows < 1024).
const uint32_t Outside = 0xFFFFFF;

// Each picture pixel names its own place (x in the low 12 bits, y above), so a wrong pixel in the
// window says which one it is; `frame` sets bit 22 on the second frame.
uint32_t Picture_Pixel(int x, int y, int frame) { return ((uint32_t)y << 12 | (uint32_t)x) | (frame ? 1u << 22 : 0); }

std::string Describe(uint32_t v) {
    if (v == Outside) return "nothing drawn";
    return "picture (" + std::to_string(v & 0xFFF) + ", " + std::to_string((v >> 12) & 0x3FF) + ") of frame " +
           std::to_string((v >> 22) & 1);
}

int X_Error = 0;
int Note_X_Error(Display*, XErrorEvent* e) {
    X_Error = e->error_code;
    return 0;
}

struct Shown {
    int width, height;          // the picture
    int out_width, out_height;  // the size it is shown at
    int x, y;                   // where in the window
};

class XPictureScale : public ::testing::Test {
protected:
    static SDL_Window* Sdl_Window;
    static Display* X_Display;
    static ::Window X_Window;
    static std::string Missing;  // an extension the server lacks, or empty
    static int Shown_Window;     // the window is on the screen, wholly

    static void SetUpTestSuite() {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "run by x_picture_scale.sh, which starts the X server";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Sdl_Window = SDL_CreateWindow("x picture scale", 0, 0, Window_Width, Window_Height,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
        ASSERT_NE(Sdl_Window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(Sdl_Window, &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        X_Display = info.info.x11.display;
        X_Window = info.info.x11.window;
        int event = 0, error = 0;
        if (!XRenderQueryExtension(X_Display, &event, &error)) Missing = "RENDER";
        else if (!XShmQueryExtension(X_Display)) Missing = "MIT-SHM";
        // The window can be read back once the server shows it; SDL may return before that.
        XWindowAttributes a = {};
        for (int waited = 0; waited < 60 * 1000; waited += 10) {
            if (XGetWindowAttributes(X_Display, X_Window, &a) && a.map_state == IsViewable) break;
            SDL_PumpEvents();
            usleep(10 * 1000);
        }
        ASSERT_EQ(a.map_state, IsViewable) << "the window was not shown within a minute";
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(X_Display, X_Window, DefaultRootWindow(X_Display), 0, 0, &x, &y, &child);
        ASSERT_TRUE(x == 0 && y == 0 && a.width == Window_Width && a.height == Window_Height)
            << "the window is " << a.width << "x" << a.height << " at " << x << "," << y
            << "; it must lie wholly on a screen of at least " << Window_Width << "x" << Window_Height;
        Shown_Window = 1;
    }

    static void TearDownTestSuite() {
        Xp_Release();
        if (Sdl_Window) SDL_DestroyWindow(Sdl_Window);
        Sdl_Window = nullptr;
        SDL_Quit();
    }

    void SetUp() override {
        if (!Missing.empty()) GTEST_SKIP() << "the X server has no " << Missing << " extension";
        if (!Shown_Window) FAIL() << "no window to show the picture in (above)";
    }

    // Shows frame `frame` of the picture through the hack's calls and compares the whole window
    // with the processor's scaling of the same picture.
    static void Show_And_Compare(const Shown& c, int frame) {
        GC gc = XCreateGC(X_Display, X_Window, 0, nullptr);
        XSetForeground(X_Display, gc, Outside);
        XFillRectangle(X_Display, X_Window, gc, 0, 0, Window_Width, Window_Height);
        XFreeGC(X_Display, gc);

        int pitch = 0;
        uint8_t* rows = Xp_Picture_Rows(Sdl_Window, c.width, c.height, c.out_width, c.out_height, &pitch);
        ASSERT_NE(rows, nullptr) << "the server path refused this size";
        std::vector<uint32_t> picture((size_t)c.width * c.height);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                picture[(size_t)y * c.width + x] = Picture_Pixel(x, y, frame);
                std::memcpy(rows + (size_t)y * pitch + (size_t)x * 4, &picture[(size_t)y * c.width + x], 4);
            }
        ASSERT_EQ(Xp_Show_Picture(c.x, c.y), 1);

        std::vector<uint32_t> want((size_t)c.out_width * c.out_height);
        Picture_Scaler scaler = {};
        Scale_Picture(&scaler, PICTURE_SCALE_NEAREST, (const uint8_t*)picture.data(), c.width * 4, c.width,
                      c.height, (uint8_t*)want.data(), c.out_width * 4, c.out_width, c.out_height);

        // The same connection as the composites: the server answers after drawing them.
        X_Error = 0;
        XErrorHandler old = XSetErrorHandler(Note_X_Error);
        XImage* image = XGetImage(X_Display, X_Window, 0, 0, Window_Width, Window_Height, AllPlanes, ZPixmap);
        XSync(X_Display, False);
        XSetErrorHandler(old);
        ASSERT_TRUE(image && !X_Error) << "XGetImage failed (X error " << X_Error << ")";
        ASSERT_EQ(image->bits_per_pixel, 32);
        long wrong = 0;
        std::string first;
        for (int v = 0; v < Window_Height; v++) {
            const uint32_t* got = (const uint32_t*)(image->data + (size_t)v * image->bytes_per_line);
            for (int u = 0; u < Window_Width; u++) {
                int px = u - c.x, py = v - c.y;
                bool inside = px >= 0 && py >= 0 && px < c.out_width && py < c.out_height;
                uint32_t expected = inside ? want[(size_t)py * c.out_width + px] : Outside;
                uint32_t actual = got[u] & 0xFFFFFF;
                if (actual == expected) continue;
                if (wrong++ < 5)
                    first += "\n  window (" + std::to_string(u) + ", " + std::to_string(v) + ") shows " +
                             Describe(actual) + ", not " + Describe(expected);
            }
        }
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0) << wrong << " window pixels differ from the processor's scaling, the first:" << first;
    }
};

SDL_Window* XPictureScale::Sdl_Window = nullptr;
Display* XPictureScale::X_Display = nullptr;
::Window XPictureScale::X_Window = 0;
std::string XPictureScale::Missing;
int XPictureScale::Shown_Window = 0;

TEST_F(XPictureScale, ServerShowsTheProcessorsPixelsInEveryBand) {
    // One window throughout, as the hack keeps its window: consecutive cases change the shown
    // size alone (the bands are cut again), or the picture too (the server's objects are made
    // again), from one band each way to several and back.
    const Shown cases[] = {
        {640, 480, 2560, 1920, 0, 0},      // 4 x each way
        {640, 480, 2560, 1920, 640, 120},  // moved: the transform kept serves
        {640, 480, 1920, 1440, 0, 0},      // resized: the transform is set again
        {736, 416, 1920, 1080, 0, 0},      // the default preset at 1920 x 1080
        {736, 416, 2560, 1440, 0, 0},      // columns in bands
        {736, 416, 3840, 2160, 0, 0},      // rows in bands
        {736, 416, 1920, 1080, 0, 0},      // one band each way again
        {736, 416, 1920, 1080, 960, 540},  // the same, off the window's origin
        {301, 173, 1283, 731, 1111, 777},  // odd sizes, odd place
        {305, 197, 3001, 1999, 17, 29},    // three bands each way
    };
    int most_across = 0, most_down = 0, single = 0;
    for (const Shown& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " shown at " +
                     std::to_string(c.out_width) + "x" + std::to_string(c.out_height) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        Picture_Server_Band bands[16];
        int across = Picture_Server_Bands(c.width, c.out_width, bands, 16);
        int down = Picture_Server_Bands(c.height, c.out_height, bands, 16);
        most_across = std::max(most_across, across);
        most_down = std::max(most_down, down);
        single += across == 1 && down == 1;
        // The second frame: the transform kept from the first (one band each way) or set again
        // for every band must still take the right pixels, and the new rows.
        for (int frame = 0; frame < 2; frame++) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            Show_And_Compare(c, frame);
            if (HasFatalFailure()) return;
        }
    }
    // The table must keep covering both kinds of side, whatever the band cut becomes.
    EXPECT_GT(single, 0) << "no case with one band each way";
    EXPECT_GT(most_across, 1) << "no case with columns in bands";
    EXPECT_GT(most_down, 1) << "no case with rows in bands";
}
}  // namespace
