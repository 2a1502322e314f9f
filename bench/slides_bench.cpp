// Colour-slide and sine-wave frame cost beside the memory bound measured in the same run.
//
// slides/<background>/<W>/<bpp>/<objects>: one Draw_Slides into the hidden surface of a
// memory-only 1024 x 768 display, slides of W x W (the kaleidoscope quadrant at granularity W)
// scrolling left at 60 pixels per second and 60 frames per second, with 0 or 30 travelling,
// animated objects (32 x 32 squares in 8 frames, colour-keyed copies).
// bound/slides/...: memcpy of the bytes of the two visible slides (2 x W x W pixels), the bytes
// Draw_Slides must at least move to the destination.
// sine/<single|multi>/<W>/<bpp>: one Sine_Wave with the settings of a busy preset (32 passes,
// band 16, amplitude 120, variance 20) into a W x W slide (the counter recomputed_ppm: columns in
// a million whose row was recomputed with the sines), and in every iteration a memcpy of that
// slide's bytes (bound_us, ratio); bound/sine/...: the same memcpy on its own.
// sine/sine_waves_preset/384/32: the same with the wave settings of the curated "Sine Waves"
// preset (three waves, 64 passes, band 32, amplitude 120, variance 40, density 0.002).
// clear/<W>/<bpp>: one Clear of a W x W slide, and in every iteration a memset of the same bytes
// (bound_us, ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/display_setup.h"
#include "display/surface.h"
#include "plasma/plasma.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "slides/colour_slides.h"
#include "slides/object_queue.h"
#include "slides/objects.h"
#include "waves/sine_rows.h"
#include "waves/sine_wave.h"

namespace {

const char* const BACKGROUND_NAMES[6] = {"none", "fill", "gradient", "still_plasma", "moving_plasma", "sine"};

int Open_Display(int bpp) {
    Reset_Colour_Slides();
    Release_All_Objects();
    Objects_Loaded = 0;
    Shutdown_Plasma();
    Shutdown_Direct_Draw();
    Reset_Shell_Globals();
    Reset_Plasma_Engine();
    Reset_Sine_Waves();
    Error_Logging = 0;
    Sys_Record_Message_Boxes(1);
    Screen_Mode = FULL_SCREEN;
    Saver_Mode = SAVER;
    Main_Window = nullptr;
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bpp = bpp;
    Sys_Srand(1);
    return Setup_Direct_Draw(1024, 768, bpp);
}

void Busy_Waves() {
    Plasma_Settings.wave_pixels_per_frame = 32;
    Plasma_Settings.wave_amplitude = 120;
    Plasma_Settings.wave_variance = 20;
    Plasma_Settings.wave_density = 0.01;
    Plasma_Settings.wave_band_width = 16;
}

// The waves of the curated "Sine Waves" preset (data/presets.txt).
void Sine_Waves_Preset_Waves() {
    Plasma_Settings.wave_pixels_per_frame = 64;
    Plasma_Settings.wave_amplitude = 120;
    Plasma_Settings.wave_variance = 40;
    Plasma_Settings.wave_density = 0.002;
    Plasma_Settings.wave_band_width = 32;
}

// Settings of the run: the plasma sized to the quadrant, the slides and, for objects, one set of
// 8-frame squares.
int Prepare(int background, int side, int objects) {
    Plasma_Settings_Record& s = Plasma_Settings;
    std::memset(&s, 0, sizeof s);
    s.plasma_width = s.plasma_height = side;
    s.contrast = 4;
    s.speed = 35.0;
    s.ripples = 5.4f;
    s.interference = 9.5f;
    s.sway = 1.6f;
    s.complexity = 50;
    s.colour_blue = s.colour_green = s.colour_red = 127;
    s.invert_colour = 1;
    s.brighten = 1;
    s.slide_speed = 60.0;
    s.background = background;
    s.gradient_brightness = 200;
    s.zone_frequency = 25;
    s.zone_duration = 6;
    s.direction_change_frequency = 1000;
    Busy_Waves();
    if (!Setup_Plasma(&Primary_Plasma)) return 0;

    Object_Set& set = Objects_Data[0];
    if (!Create_SYSTEM_Surface(&set.images, 32, 32 * 8)) return 0;
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    fx.fill_colour = 0x7BEF7BEF;
    DD_Rect inner = {4, 4, 28, 32 * 8 - 4};
    DDraw_Blt(set.images, &inner, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    set.width = 32;
    set.height = 32 * 8;
    set.frames = 8;
    Objects_Loaded = 1;
    s.object_selected[0] = 1;
    s.object_frequency[0] = objects;
    s.object_speed[0] = 50.0;
    s.object_animation_speed[0] = 250.0;
    Frame_Time = 1.0 / 60.0;
    return Setup_Colour_Slides(side, side, s.slide_speed);
}

void Slides_Frame(benchmark::State& state, int background, int side, int bpp, int objects) {
    if (!Open_Display(bpp) || !Prepare(background, side, objects)) {
        state.SkipWithError(Sys_Last_Box_Text() ? Sys_Last_Box_Text() : "the slides could not be set up");
        return;
    }
    for (auto _ : state) {
        if (!Draw_Slides(Hidden_Surface)) {
            state.SkipWithError(Sys_Last_Box_Text() ? Sys_Last_Box_Text() : "Draw_Slides failed");
            break;
        }
    }
    Reset_Colour_Slides();
    Release_All_Objects();
    Objects_Loaded = 0;
    Shutdown_Plasma();
    Shutdown_Direct_Draw();
}

using Clock = std::chrono::steady_clock;

// Bytes of a side x side slide at the depth.
size_t Slide_Bytes(int side, int bpp) { return (size_t)side * side * (bpp == 15 ? 2 : bpp / 8); }

// Times `frame` (1 on success) each iteration as the iteration's time, and `bound` right after
// it in the same iteration; reports the bound as the counters bound_us and ratio, with `label`.
// A failed frame ends the line with `failure`.
template <typename Frame, typename Bound>
void Time_Against_Bound(benchmark::State& state, Frame frame, Bound bound, const char* failure,
                        const char* label) {
    double frame_seconds = 0.0, bound_seconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (!frame()) {
            state.SkipWithError(failure);
            break;
        }
        Clock::time_point drawn = Clock::now();
        bound();
        benchmark::ClobberMemory();
        Clock::time_point bounded = Clock::now();
        frame_seconds += std::chrono::duration<double>(drawn - start).count();
        bound_seconds += std::chrono::duration<double>(bounded - drawn).count();
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
    }
    if (state.iterations() > 0 && bound_seconds > 0.0) {
        state.counters["bound_us"] = bound_seconds / (double)state.iterations() * 1e6;
        state.counters["ratio"] = frame_seconds / bound_seconds;
    }
    state.SetLabel(label);
}

// multi 2: the three waves with the settings of the "Sine Waves" preset.
void Sine_Frame(benchmark::State& state, int multi, int side, int bpp) {
    Surface slide = nullptr;
    if (!Open_Display(bpp) || !Create_SYSTEM_Surface(&slide, side, side)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    std::memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
    if (multi == 2) Sine_Waves_Preset_Waves();
    else Busy_Waves();
    Plasma_Settings.multicolour_waves = multi != 0;
    const long long columns = Wave_Rows_Computed, recomputed = Wave_Rows_Recomputed;
    const size_t bytes = Slide_Bytes(side, bpp);
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    Time_Against_Bound(
        state, [&] { return Sine_Wave(slide, side, side); },
        [&] { std::memcpy(to.data(), from.data(), bytes); }, "Sine_Wave failed", "memcpy");
    // How many columns in a million had to be recomputed with the sines.
    if (Wave_Rows_Computed > columns)
        state.counters["recomputed_ppm"] =
            1e6 * (double)(Wave_Rows_Recomputed - recomputed) / (double)(Wave_Rows_Computed - columns);
    Release_Surface(&slide);
    Shutdown_Direct_Draw();
}

// The colour fill that clears a slide ("No Background" clears both visible slides every frame
// while objects move).
void Clear_Frame(benchmark::State& state, int side, int bpp) {
    Surface slide = nullptr;
    if (!Open_Display(bpp) || !Create_SYSTEM_Surface(&slide, side, side)) {
        state.SkipWithError("the display could not be opened");
        return;
    }
    const size_t bytes = Slide_Bytes(side, bpp);
    std::vector<unsigned char> to(bytes, 1);
    Time_Against_Bound(
        state, [&] { return Clear(slide); }, [&] { std::memset(to.data(), 0, bytes); }, "Clear failed", "memset");
    Release_Surface(&slide);
    Shutdown_Direct_Draw();
}

// The bound: memcpy of `bytes` between two buffers of that size.
void Memcpy_Bound(benchmark::State& state, size_t bytes) {
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetLabel("memcpy");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

int Register_All() {
    char name[128];
    const int sides[2] = {192, 384};
    const int depths[2] = {16, 32};
    for (int background = 0; background < 6; background++)
        for (int side : sides)
            for (int bpp : depths)
                for (int objects : {0, 30}) {
                    snprintf(name, sizeof name, "slides/%s/%d/%d/%d", BACKGROUND_NAMES[background], side, bpp,
                             objects);
                    benchmark::RegisterBenchmark(name, Slides_Frame, background, side, bpp, objects)
                        ->Unit(benchmark::kMicrosecond);
                    char bound[160];
                    snprintf(bound, sizeof bound, "bound/%s", name);
                    benchmark::RegisterBenchmark(bound, Memcpy_Bound, (size_t)2 * side * side * (bpp / 8))
                        ->Unit(benchmark::kMicrosecond);
                }
    for (int multi = 0; multi <= 1; multi++)
        for (int side : sides)
            for (int bpp : depths) {
                snprintf(name, sizeof name, "sine/%s/%d/%d", multi ? "multi" : "single", side, bpp);
                benchmark::RegisterBenchmark(name, Sine_Frame, multi, side, bpp)->Unit(benchmark::kMicrosecond)->UseManualTime();
                char bound[160];
                snprintf(bound, sizeof bound, "bound/%s", name);
                benchmark::RegisterBenchmark(bound, Memcpy_Bound, Slide_Bytes(side, bpp))
                    ->Unit(benchmark::kMicrosecond);
            }
    benchmark::RegisterBenchmark("sine/sine_waves_preset/384/32", Sine_Frame, 2, 384, 32)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    for (int side : sides)
        for (int bpp : {8, 16, 24, 32}) {
            snprintf(name, sizeof name, "clear/%d/%d", side, bpp);
            benchmark::RegisterBenchmark(name, Clear_Frame, side, bpp)->Unit(benchmark::kMicrosecond)->UseManualTime();
        }
    return 1;
}

[[maybe_unused]] const int registered = Register_All();

}  // namespace

BENCHMARK_MAIN();
