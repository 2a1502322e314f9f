// Plasma frame cost beside the memory bound of the same frame.
//
// plasma/<bpp>/<single|multi>/<symmetry>/<W>x<H>: one Draw_Plasma into the hidden surface of a
// memory-only display, the plasma sized for the symmetry as the setting-change commands size it.
// Every iteration also fills the same surface bytes with memset; the counters give the memset
// time of the frame (bound_us) and the ratio plasma / memset, measured side by side.
// plasma_cold/<bpp>/<single|multi>/0/<W>x<H>: the same with the caches emptied before the frame
// and before its memset (a large buffer is written, outside the time), as the saver meets its
// tables and its surface after sleeping between frames.
// memset/<bpp>/<W>x<H>: the bound alone, as its own line.
// plasma_rows/<bpp>/<single|multi>/<level>/1024x768: the 8-, 16- and 32-bit workers alone over
// raw memory, for the plain reference and each vector level.
// frame/default/<W>x<H>: a whole frame of the default settings through the frame driver, in
// saver mode with the mouse set up as the saver's start-up sets it up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/display_setup.h"
#include "display/surface.h"
#include "input/mouse.h"
#include "plasma/plasma.h"
#include "plasma/plasma_workers.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/saver_services.h"

namespace {

int Open_Display(int width, int height, int bpp) {
    Shutdown_Plasma();
    Shutdown_Direct_Draw();
    Reset_Shell_Globals();
    Reset_Plasma_Engine();
    Error_Logging = 0;
    Sys_Record_Message_Boxes(1);
    Screen_Mode = FULL_SCREEN;
    Saver_Mode = SAVER;
    Main_Window = nullptr;
    Screen_Width = width;
    Screen_Height = height;
    Screen_Bpp = bpp;
    Sys_Srand(1);
    return Setup_Direct_Draw(width, height, bpp);
}

void Plasma_Defaults(int width, int height, int multi, int symmetry) {
    static const int across[4] = {1, 2, 2, 4};
    static const int down[4] = {1, 1, 2, 4};
    std::memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
    Plasma_Settings.multi_colour = multi;
    Plasma_Settings.plasma_width = (width / across[symmetry]) & ~3;
    Plasma_Settings.plasma_height = (height / down[symmetry]) & ~3;
    Plasma_Settings.contrast = 4;
    Plasma_Settings.speed = 35.0;
    Plasma_Settings.ripples = 5.4f;
    Plasma_Settings.interference = 9.5f;
    Plasma_Settings.sway = 1.6f;
    Plasma_Settings.complexity = 50;
    Plasma_Settings.symmetry = symmetry;
    Plasma_Settings.colour_blue = Plasma_Settings.colour_green = Plasma_Settings.colour_red = 127;
    Plasma_Settings.invert_colour = 1;
    Plasma_Settings.brighten = 1;
    Plasma_Settings.ignore_fps = 1;
}

using Clock = std::chrono::steady_clock;

// Pushes the plasma's tables and surface out of every cache level by writing more bytes than
// the caches hold.
void Empty_Caches() {
    static std::vector<unsigned char> flood((size_t)96 << 20);
    static unsigned char value = 0;
    std::memset(flood.data(), ++value, flood.size());
    benchmark::ClobberMemory();
}

void Plasma_Frame(benchmark::State& state, int bpp, int multi, int symmetry, int width, int height,
                  int cold) {
    if (!Open_Display(width, height, bpp)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    Plasma_Defaults(width, height, multi, symmetry);
    if (!Setup_Plasma(&Primary_Plasma) || !Setup_Plasma(&Second_Plasma) ||
        !Setup_Plasma(&Third_Plasma)) {
        state.SkipWithError("the plasma could not be built");
        return;
    }
    double plasma_seconds = 0.0, bound_seconds = 0.0;
    for (auto _ : state) {
        if (cold) Empty_Caches();
        Clock::time_point start = Clock::now();
        if (!Draw_Plasma(Hidden_Surface, 0, 0)) {
            state.SkipWithError("Draw_Plasma failed");
            break;
        }
        Clock::time_point drawn = Clock::now();
        int pitch = 0;
        unsigned char* memory = Lock_Surface(Hidden_Surface, &pitch);
        if (cold) Empty_Caches();
        Clock::time_point locked = Clock::now();
        std::memset(memory, (int)(plasma_seconds > 0.0), (size_t)pitch * height);
        benchmark::ClobberMemory();
        Clock::time_point filled = Clock::now();
        Unlock_Surface(Hidden_Surface);
        const double plasma = std::chrono::duration<double>(drawn - start).count();
        plasma_seconds += plasma;
        bound_seconds += std::chrono::duration<double>(filled - locked).count();
        state.SetIterationTime(plasma);
    }
    if (state.iterations() > 0 && bound_seconds > 0.0) {
        state.counters["bound_us"] = bound_seconds / (double)state.iterations() * 1e6;
        state.counters["ratio"] = plasma_seconds / bound_seconds;
    }
    Shutdown_Plasma();
    Shutdown_Direct_Draw();
}

void Memset_Frame(benchmark::State& state, int bpp, int width, int height) {
    if (!Open_Display(width, height, bpp)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    int pitch = 0;
    unsigned char* memory = Lock_Surface(Hidden_Surface, &pitch);
    int value = 0;
    for (auto _ : state) {
        std::memset(memory, value++ & 1, (size_t)pitch * height);
        benchmark::ClobberMemory();
    }
    Unlock_Surface(Hidden_Surface);
    state.SetBytesProcessed((int64_t)state.iterations() * pitch * height);
    Shutdown_Direct_Draw();
}

void Worker_Rows(benchmark::State& state, int bpp, int multi, int level) {
    const int width = 1024, height = 768;
    const int bytes = (bpp + 7) / 8;
    Reset_Plasma_Engine();
    Screen_Width = width;
    Screen_Height = height;
    // The 8-bit tables differ (they are built for the palette), so they are built at that depth.
    Screen_Bpp = bpp;
    Plasma_Defaults(width, height, multi, 0);
    if (!Setup_Plasma(&Primary_Plasma) || !Setup_Plasma(&Second_Plasma) ||
        !Setup_Plasma(&Third_Plasma)) {
        state.SkipWithError("the plasma could not be built");
        return;
    }
    Plasma_Worker_Level = level;
    std::vector<uint8_t> memory((size_t)width * height * bytes);
    std::vector<uint8_t> bound_memory(memory.size());
    Plasma_State* const movers[3] = {&Primary_Plasma, &Second_Plasma, &Third_Plasma};
    const Plasma_State* const states[3] = {&Primary_Plasma, &Second_Plasma, &Third_Plasma};
    Plasma_Mix mix = {127, 127, 127, 1, 0, 0, 0, 1, bpp == 16 ? 1 : 0};
    const int pitch = width * bytes;
    double rows_seconds = 0.0, bound_seconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Plasma_Anchors anchors[3];
        for (int s = 0; s < 3; s++) {
            Advance_Plasma_Phases(movers[s], 35.0, 1.6);
            Plasma_Anchor_Offsets(&Primary_Plasma, states[s], &anchors[s]);
        }
        uint8_t* out = memory.data();
        if (bytes == 1) Plasma_Rows_8(out, pitch, width, height, states[0], &anchors[0]);
        else if (bytes == 2 && multi) Multi_Plasma_Rows_16(out, pitch, width, height, states, anchors, &mix);
        else if (bytes == 2) Plasma_Rows_16(out, pitch, width, height, states[0], &anchors[0], &mix);
        else if (multi) Multi_Plasma_Rows_32(out, pitch, width, height, states, anchors, &mix);
        else Plasma_Rows_32(out, pitch, width, height, states[0], &anchors[0], &mix);
        benchmark::ClobberMemory();
        Clock::time_point drawn = Clock::now();
        std::memset(memory.data(), (int)(rows_seconds > 0.0), memory.size());
        benchmark::ClobberMemory();
        Clock::time_point filled = Clock::now();
        const double rows = std::chrono::duration<double>(drawn - start).count();
        rows_seconds += rows;
        bound_seconds += std::chrono::duration<double>(filled - drawn).count();
        state.SetIterationTime(rows);
    }
    if (state.iterations() > 0 && bound_seconds > 0.0) {
        state.counters["bound_us"] = bound_seconds / (double)state.iterations() * 1e6;
        state.counters["ratio"] = rows_seconds / bound_seconds;
    }
    Plasma_Worker_Level = PLASMA_WORKERS_BEST;
    Shutdown_Plasma();
}

void Default_Frame(benchmark::State& state, int width, int height) {
    // The Windows directory of the frame: the one named, else the medium this build made.
    const char* windows = getenv("QUILLORNE_WINDOWS_DIR");
    if (!windows || !windows[0]) setenv("QUILLORNE_WINDOWS_DIR", QUILLORNE_BUILD_MEDIUM, 1);
    if (!Open_Display(width, height, 32)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    // The saver reads the mouse every frame; without the device each read would fail and report
    // it (an error sound and a box per frame), which the program never does.
    if (!Setup_Direct_Input() || !Setup_Mouse()) {
        state.SkipWithError("the mouse could not be set up");
        return;
    }
    Centre_Mouse();
    Mouse_Has_Moved(1);
    Set_Default_Plasma_Settings();
    // The frame's work, not the wait for the vertical blank.
    Plasma_Settings.vsync = 0;
    if (!Refresh_Plasma()) {
        std::string why = std::string("Refresh_Plasma failed: ") +
                          (Sys_Last_Box_Text() ? Sys_Last_Box_Text() : "");
        state.SkipWithError(why.c_str());
        return;
    }
    Frame_Time = 0.01;
    const int boxes_before = Sys_Recorded_Box_Count();
    double frame_seconds = 0.0, bound_seconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (!Run_Quillorne()) {
            std::string why = std::string("Run_Quillorne failed: ") +
                              (Sys_Last_Box_Text() ? Sys_Last_Box_Text() : "");
            state.SkipWithError(why.c_str());
            break;
        }
        Clock::time_point drawn = Clock::now();
        int pitch = 0;
        unsigned char* memory = Lock_Surface(Hidden_Surface, &pitch);
        Clock::time_point locked = Clock::now();
        std::memset(memory, 0, (size_t)pitch * height);
        benchmark::ClobberMemory();
        Clock::time_point filled = Clock::now();
        Unlock_Surface(Hidden_Surface);
        const double frame = std::chrono::duration<double>(drawn - start).count();
        frame_seconds += frame;
        bound_seconds += std::chrono::duration<double>(filled - locked).count();
        state.SetIterationTime(frame);
    }
    // A frame that reported an error (a box) took a path the figure is not about.
    if (Sys_Recorded_Box_Count() != boxes_before) {
        std::string why = std::string("a frame reported: ") + Sys_Last_Box_Text();
        state.SkipWithError(why.c_str());
    } else if (state.iterations() > 0 && bound_seconds > 0.0) {
        state.counters["bound_us"] = bound_seconds / (double)state.iterations() * 1e6;
        state.counters["ratio"] = frame_seconds / bound_seconds;
    }
    Release_Mouse();
    Shutdown_Direct_Input();
    Shutdown_Plasma();
    Shutdown_Direct_Draw();
}

int Register_All() {
    const int sizes[2][2] = {{640, 480}, {1024, 768}};
    const int depths[5] = {8, 15, 16, 24, 32};
    char name[128];
    for (const auto& size : sizes) {
        for (int bpp : depths) {
            snprintf(name, sizeof name, "memset/%d/%dx%d", bpp, size[0], size[1]);
            benchmark::RegisterBenchmark(name, Memset_Frame, bpp, size[0], size[1])
                ->Unit(benchmark::kMicrosecond);
            for (int multi = 0; multi <= 1; multi++)
                for (int symmetry = 0; symmetry <= 3; symmetry++) {
                    snprintf(name, sizeof name, "plasma/%d/%s/%d/%dx%d", bpp,
                             multi ? "multi" : "single", symmetry, size[0], size[1]);
                    benchmark::RegisterBenchmark(name, Plasma_Frame, bpp, multi, symmetry,
                                                 size[0], size[1], 0)
                        ->UseManualTime()
                        ->Unit(benchmark::kMicrosecond);
                }
            for (int multi = 0; multi <= 1; multi++) {
                if (bpp == 8 && multi) continue;  // 8 bits draws one plasma in either mode
                snprintf(name, sizeof name, "plasma_cold/%d/%s/0/%dx%d", bpp,
                         multi ? "multi" : "single", size[0], size[1]);
                // Emptying the caches costs milliseconds: a fixed, modest count of frames.
                benchmark::RegisterBenchmark(name, Plasma_Frame, bpp, multi, 0, size[0], size[1], 1)
                    ->UseManualTime()
                    ->Iterations(300)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
        snprintf(name, sizeof name, "frame/default/%dx%d", size[0], size[1]);
        benchmark::RegisterBenchmark(name, Default_Frame, size[0], size[1])
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    const int levels[3] = {PLASMA_WORKERS_PLAIN, PLASMA_WORKERS_SSE2, PLASMA_WORKERS_AVX2};
    const char* level_names[3] = {"plain", "sse2", "avx2"};
    const int row_depths[3] = {8, 16, 32};
    for (int bpp : row_depths)
        for (int multi = 0; multi <= (bpp == 8 ? 0 : 1); multi++)
            for (int k = 0; k < 3; k++) {
                if (levels[k] == PLASMA_WORKERS_AVX2 &&
                    Plasma_Best_Worker_Level() != PLASMA_WORKERS_AVX2)
                    continue;
                snprintf(name, sizeof name, "plasma_rows/%d/%s/%s/1024x768", bpp,
                         multi ? "multi" : "single", level_names[k]);
                benchmark::RegisterBenchmark(name, Worker_Rows, bpp, multi, levels[k])
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
    return 1;
}

[[maybe_unused]] const int registered = Register_All();

}  // namespace

BENCHMARK_MAIN();
