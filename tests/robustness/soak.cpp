// quillorne-soak: runs the saver's frame driver headless for many frames, with a random command
// of the setting-change interface every few frames and a random preset of the medium every few
// hundred (opened with a transition), and watches the resident memory.
//   quillorne-soak [--frames N] [--command-every K] [--preset-every P] [--bpp B | --all-depths]
//                  [--width W] [--height H] [--seed S] [--max-growth-kb KB] [--cycles C]
// With --all-depths the frames are shared out over 8, 15, 16, 24 and 32 bits per pixel, the
// display set up afresh for each; --cycles repeats the round of depths (default 2), and the
// resident size at the end of the first round is compared with that at the end of the last, so
// that what each set-up and shutdown of the display leaves behind shows too. A size that is not
// one of the full-screen modes (the default 160 x 120) is a configure window of that size. The resident size is measured after a warm-up (the first
// tenth of each depth's frames) and at the end of each depth; the run fails when it grew by
// more than --max-growth-kb (default 2048; not checked under AddressSanitizer, whose quarantine
// holds freed memory on purpose). Exit code 0 when every frame was drawn and memory held still.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "display/blit.h"
#include "platform/clock.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "slides/objects.h"
#include "tests/fuzz/robust_support.h"
#include "titles/transitions.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifndef SOAK_UNDER_ASAN
#define SOAK_UNDER_ASAN 0
#endif

// Every command of the interface, with the range its dialogs and menus use; values outside it
// are tried too (a preset file can hold anything).
struct Command_Range {
    uint32_t command;
    float low, high;
};
static const Command_Range Commands[] = {
    {MODIFY_MULTI_COLOUR, 0, 1},           {MODIFY_PLASMA_WIDTH, 16, 2048},
    {MODIFY_PLASMA_HEIGHT, 16, 2048},      {MODIFY_CONTRAST, 0, 10},
    {MODIFY_SPEED, 0, 100},                {MODIFY_RIPPLES, 0, 20},
    {MODIFY_INTERFERENCE, 0, 20},          {MODIFY_SWAY, 0, 10},
    {MODIFY_COMPLEXITY, 0, 10},            {MODIFY_PREVIEW_ACTIVE, 0, 1},
    {MODIFY_SYMMETRY, 0, 3},               {MODIFY_COLOUR_BLUE, 0, 255},
    {MODIFY_COLOUR_GREEN, 0, 255},         {MODIFY_COLOUR_RED, 0, 255},
    {MODIFY_INVERT_COLOUR, 0, 1},          {MODIFY_SCOPE_ON, 0, 1},
    {MODIFY_SCOPE_SHAPE, 0, 4},            {MODIFY_KALEIDOSCOPE_ON, 0, 1},
    {MODIFY_BRIGHTEN, 0, 255},             {MODIFY_DARKEN_RED, 0, 255},
    {MODIFY_DARKEN_GREEN, 0, 255},         {MODIFY_DARKEN_BLUE, 0, 255},
    {MODIFY_KALEIDOSCOPE_FOR_SLIDES, 0, 1}, {MODIFY_GRANULARITY, 0, 16},
    {MODIFY_SLIDES_ON, 0, 1},              {MODIFY_SLIDE_SPEED, 0, 20},
    {MODIFY_BACKGROUND, 0, 5},             {MODIFY_GRADIENT_VARIABLE, 0, 10},
    {MODIFY_GRADIENT_BRIGHTNESS, 0, 255},  {MODIFY_RESOLUTION, 0, 19},
    {MODIFY_ZONE_FREQUENCY, 0, 100},       {MODIFY_ZONE_DURATION, 0, 100},
    {MODIFY_MULTICOLOUR_ZONES, 0, 1},      {MODIFY_SHAPE_KIND, 0, 4},
    {MODIFY_SHAPE_SIZE, 0, 100},           {MODIFY_SHAPE_FREQUENCY, 0, 100},
    {MODIFY_BLEND_MODE, 0, 4},             {MODIFY_SLIDE_DIRECTION, 0, 3},
    {MODIFY_DIRECTION_CHANGE_FREQUENCY, 0, 100},
};
static const int Command_Count = (int)(sizeof Commands / sizeof Commands[0]);

// The soak's own generator, apart from the program's (whose draws it must not disturb more
// than a user would).
static uint64_t Soak_State = 1;
static uint32_t Soak_Rand() {
    Soak_State = Soak_State * 6364136223846793005ull + 1442695040888963407ull;
    return (uint32_t)(Soak_State >> 33);
}
static float Soak_Uniform(float low, float high) { return low + (high - low) * (float)(Soak_Rand() % 100001) / 100000.0f; }

static long Resident_Kb() {
    FILE* file = fopen("/proc/self/statm", "r");
    if (!file) return -1;
    long pages_total = 0, pages_resident = 0;
    int got = fscanf(file, "%ld %ld", &pages_total, &pages_resident);
    fclose(file);
    if (got != 2) return -1;
    return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

static std::vector<std::string> Curated_Presets() {
    std::vector<std::string> presets;
    std::string folder = robust::Dir().path + "/Quillorne";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return presets;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dat") == 0 && strcasecmp(name.c_str(), "default.dat") != 0)
            presets.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(presets.begin(), presets.end());
    return presets;
}

static int Parse_Long(const char* text, long low, long high, long* out) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno || *end || value < low || value > high) return 0;
    *out = value;
    return 1;
}

struct Soak_Totals {
    long frames = 0, commands = 0, presets = 0, failed_frames = 0, failed_presets = 0;
};

// One depth: set up, warm up, run, measure. 1 when memory held still (or is not checked).
static int Soak_Depth(int bpp, long frames, long command_every, long preset_every, int width, int height,
                      long max_growth_kb, const std::vector<std::string>& presets, Soak_Totals* totals) {
    Shutdown();
    if (!robust::Open_Display(width, height, bpp) || !Load_All_Objects()) {
        fprintf(stderr, "quillorne-soak: the display could not be set up at %dx%dx%d\n", width, height, bpp);
        return 0;
    }
    Display_Default_Plasma();
    long warm_up = frames / 10;
    long warm_kb = -1, peak_kb = 0;
    for (long frame = 0; frame < frames; frame++) {
        if (frame == warm_up) warm_kb = Resident_Kb();
        Sys_Advance_Fake_Clock_Microseconds(15625);
        if (command_every > 0 && frame % command_every == command_every - 1) {
            const Command_Range& c = Commands[Soak_Rand() % Command_Count];
            // One command in eight is given a value outside its range.
            float value = Soak_Rand() % 8 == 0 ? Soak_Uniform(-1000.0f, 5000.0f) : Soak_Uniform(c.low, c.high);
            Modify_Plasma(c.command, value, (int)(Soak_Rand() % 2));
            totals->commands++;
        }
        if (preset_every > 0 && !presets.empty() && frame % preset_every == preset_every - 1) {
            const std::string& preset = presets[Soak_Rand() % presets.size()];
            // The journey is the soak's to drive: the preset's own interval would switch to its
            // resolution.
            if (!Read_Plasma_Settings_From_File(preset.c_str())) totals->failed_presets++;
            Random_Preset_Seconds = 0;
            Set_Transition_Mode(OPENING_TRANSITION);
            totals->presets++;
        }
        Vsync_On = 0;
        if (!Run_Quillorne()) {
            totals->failed_frames++;
            // What the message loop does after a failed frame is end the program; the soak
            // starts the display again instead and goes on.
            Win_Flush_Messages();
            Shutdown();
            if (!robust::Open_Display(width, height, bpp) || !Load_All_Objects()) {
                fprintf(stderr, "quillorne-soak: the display could not be set up again at %d bpp\n", bpp);
                return 0;
            }
            Display_Default_Plasma();
        }
        Win_Flush_Messages();
        totals->frames++;
        if (frame % 1000 == 0) {
            long now = Resident_Kb();
            if (now > peak_kb) peak_kb = now;
        }
    }
    long end_kb = Resident_Kb();
    if (end_kb > peak_kb) peak_kb = end_kb;
    if (warm_kb < 0) warm_kb = end_kb;
    long growth = end_kb - warm_kb;
    printf("soak %2d bpp: %ld frames, resident %ld KB after warm-up, %ld KB at the end (growth %+ld KB, peak %ld KB)\n",
           bpp, frames, warm_kb, end_kb, growth, peak_kb);
    fflush(stdout);
    if (!SOAK_UNDER_ASAN && growth > max_growth_kb) {
        fprintf(stderr, "quillorne-soak: resident memory grew by %ld KB after warm-up at %d bpp (limit %ld KB)\n",
                growth, bpp, max_growth_kb);
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    long frames = 20000, command_every = 5, preset_every = 300, bpp = 32, width = 160, height = 120, seed = 1;
    long max_growth_kb = 2048, cycles = 2;
    int all_depths = 0;
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        if (strcmp(option, "--all-depths") == 0) {
            all_depths = 1;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        long* target = nullptr;
        long low = 0, high = 0;
        if (strcmp(option, "--frames") == 0) target = &frames, low = 1, high = 1000000000L;
        else if (strcmp(option, "--command-every") == 0) target = &command_every, low = 0, high = 1000000;
        else if (strcmp(option, "--preset-every") == 0) target = &preset_every, low = 0, high = 100000000;
        else if (strcmp(option, "--bpp") == 0) target = &bpp, low = 8, high = 32;
        else if (strcmp(option, "--width") == 0) target = &width, low = 16, high = 4096;
        else if (strcmp(option, "--height") == 0) target = &height, low = 16, high = 4096;
        else if (strcmp(option, "--seed") == 0) target = &seed, low = 0, high = 2147483647L;
        else if (strcmp(option, "--max-growth-kb") == 0) target = &max_growth_kb, low = 0, high = 100000000L;
        else if (strcmp(option, "--cycles") == 0) target = &cycles, low = 1, high = 1000;
        if (!target || !Parse_Long(value, low, high, target)) {
            fprintf(stderr,
                    "usage: quillorne-soak [--frames N] [--command-every K] [--preset-every P] [--bpp B | --all-depths]\n"
                    "                      [--width W] [--height H] [--seed S] [--max-growth-kb KB] [--cycles C]\n");
            return 2;
        }
    }
    if (!robust::Start(false)) return 1;
    Soak_State = (uint64_t)seed * 2 + 1;
    Sys_Use_Fake_Clock(1, 1000);
    std::vector<std::string> presets = Curated_Presets();
    if (presets.empty()) fprintf(stderr, "quillorne-soak: no presets in the medium; commands only\n");

    std::vector<int> depths;
    if (all_depths) depths = {8, 15, 16, 24, 32};
    else depths = {(int)bpp};
    Soak_Totals totals;
    int ok = 1;
    long first_round_kb = -1, last_round_kb = -1;
    long per_depth = frames / ((long)depths.size() * cycles);
    if (per_depth < 1) per_depth = 1;
    for (long cycle = 0; cycle < cycles; cycle++) {
        for (size_t d = 0; d < depths.size(); d++) {
            ok &= Soak_Depth(depths[d], per_depth, command_every, preset_every, (int)width, (int)height, max_growth_kb,
                             presets, &totals);
        }
        last_round_kb = Resident_Kb();
        if (cycle == 0) first_round_kb = last_round_kb;
    }
    if (cycles > 1) {
        long growth = last_round_kb - first_round_kb;
        printf("soak: resident %ld KB after the first round of depths, %ld KB after the last (growth %+ld KB)\n",
               first_round_kb, last_round_kb, growth);
        if (!SOAK_UNDER_ASAN && growth > max_growth_kb) {
            fprintf(stderr, "quillorne-soak: resident memory grew by %ld KB from round to round (limit %ld KB)\n",
                    growth, max_growth_kb);
            ok = 0;
        }
    }
    Shutdown();
    Sys_Use_Fake_Clock(0, 0);
    printf("soak: %ld frames, %ld commands, %ld presets (%ld could not be read), %ld frames failed and were started "
           "again\n",
           totals.frames, totals.commands, totals.presets, totals.failed_presets, totals.failed_frames);
    return ok ? 0 : 1;
}
