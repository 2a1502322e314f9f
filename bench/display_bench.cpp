// Presentation and the blit family at 1024 x 768, beside memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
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

BENCHMARK_MAIN();
