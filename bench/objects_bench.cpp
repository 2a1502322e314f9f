// Cost of drawing objects onto a slide beside the memory bound of the same bytes.
//
// blend/<copy|colour|light>/<bpp>/<side>: one object of side x side drawn onto a 640 x 480 slide
// of a memory-only display (the colour-keyed copy, the colour blend, the light blend).
// bound/blend/...: memcpy of the object's bytes (side x side pixels at the depth).
// slide/<mode>/<bpp>/640x480: one walk of the queue drawing 50 objects of 64 x 64 onto the slide;
// its bound is memcpy of the 50 objects' bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "slides/object_blends.h"
#include "slides/object_queue.h"
#include "slides/objects.h"

namespace {

const int Slide_Width = 640, Slide_Height = 480;
Surface Slide = nullptr;

int Bytes_Per_Pixel(int bpp) { return bpp == 32 ? 4 : 2; }

// A pattern with no black in it, so that every pixel pair goes through the blend.
void Fill_Pattern(Surface surface, int seed) {
    int w = 0, h = 0, pitch = 0;
    Grab_Surface_Dimensions(surface, &w, &h);
    unsigned char* p = Lock_Surface(surface, &pitch);
    if (!p) return;
    int bytes = Bytes_Per_Pixel(Screen_Bpp);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t v = ((uint32_t)(x * 7 + y * 3 + seed) * 2654435761u) >> 8;
            v |= bytes == 4 ? 0x010101u : 0x0421u;
            std::memcpy(p + (size_t)y * pitch + (size_t)x * bytes, &v, (size_t)bytes);
        }
    Unlock_Surface(surface);
}

// A display, a patterned slide and one patterned set of `frames` frames of `side`.
int Prepare(int bpp, int side, int frames) {
    Release_All_Objects();
    Release_Surface(&Slide);
    Shutdown_Direct_Draw();
    Reset_Shell_Globals();
    Error_Logging = 0;
    Sys_Record_Message_Boxes(1);
    Screen_Mode = FULL_SCREEN;
    Saver_Mode = SAVER;
    Screen_Width = Client_Width = Slide_Width;
    Screen_Height = Client_Height = Slide_Height;
    Screen_Bpp = bpp;
    Sys_Srand(1);
    Set_Default_Plasma_Settings();
    if (!Setup_Direct_Draw(Slide_Width, Slide_Height, bpp)) return 0;
    if (!Create_SYSTEM_Surface(&Slide, Slide_Width, Slide_Height)) return 0;
    Fill_Pattern(Slide, 1);
    Object_Set& set = Objects_Data[0];
    if (!Create_SYSTEM_Surface(&set.images, side, side * frames)) return 0;
    Fill_Pattern(set.images, 2);
    set.width = side;
    set.height = side * frames;
    set.frames = frames;
    Objects_Loaded = 1;
    return 1;
}

int Draw_Mode(int mode, int x, int y, int side) {
    Surface images = Objects_Data[0].images;
    switch (mode) {
    case 0: return Masked_Clip_Blit_Ex(images, Slide, 0, 0, x, y, side, side, Slide_Width, Slide_Height);
    case 1: return Colour_Blend_Blit(images, Slide, 0, 0, x, y, side, side, Slide_Width, Slide_Height);
    default: return Light_Blend_Blit(images, Slide, 0, 0, x, y, side, side, Slide_Width, Slide_Height);
    }
}

void Blend(benchmark::State& state, int mode, int bpp, int side) {
    if (!Prepare(bpp, side, 1)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    for (auto _ : state) {
        if (!Draw_Mode(mode, 100, 100, side)) {
            state.SkipWithError("the draw failed");
            break;
        }
        benchmark::ClobberMemory();
    }
}

void Bound(benchmark::State& state, int bpp, int side, int count) {
    size_t bytes = (size_t)side * side * Bytes_Per_Pixel(bpp) * count;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("memcpy");
}

void Whole_Slide(benchmark::State& state, int mode, int bpp) {
    if (!Prepare(bpp, 64, 10)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    Plasma_Settings.blend_mode = mode;
    Plasma_Settings.object_animation_speed[0] = 5;
    Plasma_Settings.object_speed[0] = 3;
    Plasma_Settings.slide_speed = 1;
    Objects_Animated = Objects_Moving = 0;
    for (int i = 0; i < 50; i++) Enqueue_Objects(0, Slide);
    Frame_Time = 1.0 / 60;
    for (auto _ : state) {
        if (!Draw_All_Objects_Ex(Slide)) {
            state.SkipWithError("the draw failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    Free_Objects_Queue();
}

const char* Mode_Name(int mode) { return mode == 0 ? "copy" : mode == 1 ? "colour" : "light"; }

int Register() {
    for (int bpp : {16, 32}) {
        for (int side : {64, 128}) {
            for (int mode : {0, 1, 2}) {
                std::string name = std::string("blend/") + Mode_Name(mode) + "/" + std::to_string(bpp) + "/" +
                                   std::to_string(side);
                benchmark::RegisterBenchmark(name.c_str(), Blend, mode, bpp, side)->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("bound/" + name).c_str(), Bound, bpp, side, 1)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
        for (int mode : {0, 1, 2}) {
            std::string name = std::string("slide/") + Mode_Name(mode) + "/" + std::to_string(bpp) + "/640x480";
            benchmark::RegisterBenchmark(name.c_str(), Whole_Slide, mode, bpp)->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("bound/" + name).c_str(), Bound, bpp, 64, 50)->Unit(benchmark::kMicrosecond);
        }
    }
    return 0;
}

const int Registered = Register();

}  // namespace

BENCHMARK_MAIN();
