// Presentation and the blit family at 1024 x 768, beside memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/rotation.h"
#include "platform/picture_scale.h"
#include "platform/system.h"
#include "shell/error_log.h"
#include "shell/globals.h"

static const int Width = 1024, Height = 768;

// A full-screen display in memory (no window, so nothing is shown) and a second frame-sized
// surface with a picture on it.
static Surface Open_Display(int bpp) {
    Shutdown_Direct_Draw();
    Error_Logging = 0;
    Sys_Record_Message_Boxes(1);
    Main_Window = nullptr;
    Vsync_On = 0;
    Screen_Width = Width;
    Screen_Height = Height;
    Screen_Bpp = bpp;
    if (!Setup_Direct_Draw(Width, Height, bpp)) return nullptr;
    Surface source = nullptr;
    if (!Create_SYSTEM_Surface(&source, Width, Height)) return nullptr;
    int pitch = 0;
    unsigned char* p = Lock_Surface(source, &pitch);
    if (p)
        for (int y = 0; y < Height; y++)
            for (int x = 0; x < pitch; x++) p[y * pitch + x] = (unsigned char)((x * 7 + y * 3) & 0xFF);
    Unlock_Surface(source);
    return source;
}

static void Close_Display(Surface* source) {
    Release_Surface(source);
    Shutdown_Direct_Draw();
}

static void Frame_Bytes(benchmark::State& state, int bpp) {
    int bytes = bpp == 8 ? 1 : bpp <= 16 ? 2 : bpp == 24 ? 3 : 4;
    state.SetBytesProcessed((int64_t)state.iterations() * Width * Height * bytes);
}

static void BM_Memcpy_Frame(benchmark::State& state) {
    int bpp = (int)state.range(0);
    int bytes = bpp == 8 ? 1 : bpp <= 16 ? 2 : bpp == 24 ? 3 : 4;
    std::vector<unsigned char> a((size_t)Width * Height * bytes, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    Frame_Bytes(state, bpp);
}
BENCHMARK(BM_Memcpy_Frame)->Arg(8)->Arg(16)->Arg(24)->Arg(32);

static void BM_Display_Hidden_Surface(benchmark::State& state) {
    int bpp = (int)state.range(0);
    Surface source = Open_Display(bpp);
    if (!source) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Display_Hidden_Surface());
    Frame_Bytes(state, bpp);
    Close_Display(&source);
}
BENCHMARK(BM_Display_Hidden_Surface)->Arg(8)->Arg(16)->Arg(24)->Arg(32);

#define BLIT_BENCH(NAME, CALL)                                              \
    static void BM_##NAME(benchmark::State& state) {                        \
        int bpp = (int)state.range(0);                                      \
        Surface source = Open_Display(bpp);                                 \
        if (!source) {                                                      \
            state.SkipWithError("no display");                              \
            return;                                                         \
        }                                                                   \
        for (auto _ : state) benchmark::DoNotOptimize(CALL);                \
        Frame_Bytes(state, bpp);                                            \
        Close_Display(&source);                                             \
    }                                                                       \
    BENCHMARK(BM_##NAME)->Arg(16)->Arg(32)

BLIT_BENCH(Blit, Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Clip_Blit, Clip_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Fast_Blit, Fast_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Masked_Clip_Blit, Masked_Clip_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Masked_Clip_Blit_Ex, Masked_Clip_Blit_Ex(source, Hidden_Surface, 0, 0, 0, 0, Width, Height, Width, Height));
BLIT_BENCH(Clip_H_Blit, Clip_H_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Clip_V_Blit, Clip_V_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Masked_H_Blit, Masked_H_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width, Height));
BLIT_BENCH(Stretch_Blit, Stretch_Blit(source, Hidden_Surface, 0, 0, 0, 0, Width / 2, Height / 2, Width, Height));
// The kaleidoscope's turn of a quadrant (its angle, a little short of a quarter) of 384 x 384.
static int Turn_Quadrant(Surface source) {
    int w = 0, h = 0;
    return Rotate_Surface_Ex(source, Hidden_Surface, 384, 384, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0);
}
BLIT_BENCH(Rotate_Surface_Ex, Turn_Quadrant(source));

// A hack's picture scaled into the window by the processor (SDL's software renderer), nearest
// against linear, beside a memset of the window's bytes. Arguments: picture width and height,
// window width and height; the output is a fresh buffer of the window's size, as the window's
// surface is for this process (written, never read back).
static void Scale_Args(benchmark::internal::Benchmark* b) {
    b->Args({1184, 672, 3840, 2160})->Args({736, 416, 3840, 2160})->Args({736, 416, 1920, 1080});
}

static void Scale_Picture_Bench(benchmark::State& state, int filter) {
    int w = (int)state.range(0), h = (int)state.range(1), ow = (int)state.range(2), oh = (int)state.range(3);
    std::vector<uint32_t> picture((size_t)w * h), window((size_t)ow * oh);
    for (size_t i = 0; i < picture.size(); i++) picture[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFFu;
    Picture_Scaler scaler = {};
    for (auto _ : state) {
        Scale_Picture(&scaler, filter, (const uint8_t*)picture.data(), w * 4, w, h, (uint8_t*)window.data(), ow * 4,
                      ow, oh);
        benchmark::ClobberMemory();
    }
}

// The bound: memset of the window's bytes.
static void Scale_Bound(benchmark::State& state) {
    std::vector<uint32_t> window((size_t)state.range(2) * state.range(3));
    for (auto _ : state) {
        std::memset(window.data(), 0, window.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetLabel("memset");
}

BENCHMARK_CAPTURE(Scale_Picture_Bench, nearest, PICTURE_SCALE_NEAREST)->Name("scale/nearest")->Apply(Scale_Args);
BENCHMARK(Scale_Bound)->Name("bound/scale/nearest")->Apply(Scale_Args);
BENCHMARK_CAPTURE(Scale_Picture_Bench, linear, PICTURE_SCALE_LINEAR)->Name("scale/linear")->Apply(Scale_Args);
BENCHMARK(Scale_Bound)->Name("bound/scale/linear")->Apply(Scale_Args);

BENCHMARK_MAIN();
