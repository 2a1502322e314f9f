// quillorne-render: renders frames of a preset headless and writes the last one as a BMP.
//   quillorne-render [--preset FILE] [--width W] [--height H] [--bpp 8|15|16|24|32]
//                    [--seed N] [--frame-time SECONDS] [--frames N] --out FILE.bmp
// Only the picture layers are drawn (no fps or status text). The generator is seeded with N
// where a run would seed it with the tick count, and every frame lasts the given time, so the
// same arguments always give the same picture.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/blit.h"
#include "display/bmp_writer.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/scope.h"
#include "platform/system.h"
#include "plasma/plasma.h"
#include "platform/files.h"
#include "slides/objects.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "titles/titles.h"

static int Usage(const char* problem) {
    if (problem) fprintf(stderr, "quillorne-render: %s\n", problem);
    fprintf(stderr,
            "usage: quillorne-render [--preset FILE] [--width W] [--height H] [--bpp 8|15|16|24|32]\n"
            "                        [--seed N] [--frame-time SECONDS] [--frames N] --out FILE.bmp\n");
    return 2;
}

static int Parse_Int(const char* text, long low, long high, long* out) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno || *end || value < low || value > high) return 0;
    *out = value;
    return 1;
}

int main(int argc, char** argv) {
    const char* preset = nullptr;
    const char* out = nullptr;
    long width = 1024, height = 768, bpp = 32, frames = 1, seed = 1;
    double frame_time = 1.0 / 64.0;
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(option, "--help") == 0) {
            Usage(nullptr);
            return 0;
        }
        if (!value) return Usage("an option is missing its value");
        i++;
        if (strcmp(option, "--preset") == 0) preset = value;
        else if (strcmp(option, "--out") == 0) out = value;
        else if (strcmp(option, "--width") == 0) {
            if (!Parse_Int(value, 16, 8192, &width)) return Usage("--width must be 16..8192");
        } else if (strcmp(option, "--height") == 0) {
            if (!Parse_Int(value, 16, 8192, &height)) return Usage("--height must be 16..8192");
        } else if (strcmp(option, "--bpp") == 0) {
            if (!Parse_Int(value, 8, 32, &bpp) || (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32))
                return Usage("--bpp must be 8, 15, 16, 24 or 32");
        } else if (strcmp(option, "--seed") == 0) {
            if (!Parse_Int(value, 0, 4294967295L, &seed)) return Usage("--seed must be a number");
        } else if (strcmp(option, "--frames") == 0) {
            if (!Parse_Int(value, 1, 100000000L, &frames)) return Usage("--frames must be at least 1");
        } else if (strcmp(option, "--frame-time") == 0) {
            char* end = nullptr;
            frame_time = strtod(value, &end);
            if (*end || !std::isfinite(frame_time) || frame_time < 0 || frame_time > 60)
                return Usage("--frame-time must be 0..60 seconds");
        } else {
            return Usage("unknown option");
        }
    }
    if (!out) return Usage("--out FILE.bmp is required");

    // Messages go to standard error: there is no log and nobody to click a box.
    Sys_Record_Message_Boxes(0);
    setenv("QUILLORNE_SCRIPT", "accept", 0);
    Saver_Mode = SAVER;
    Screen_Mode = FULL_SCREEN;
    Screen_Width = Client_Width = (int)width;
    Screen_Height = Client_Height = (int)height;
    Screen_Bpp = (int)bpp;
    Show_Fps = 0;
    if (!Setup_Direct_Draw((int)width, (int)height, (int)bpp)) {
        fprintf(stderr, "quillorne-render: the display could not be set up at %ldx%ldx%ld\n", width, height, bpp);
        return 1;
    }
    if (Screen_Bpp != bpp) {
        fprintf(stderr, "quillorne-render: the display refused %ld bits per pixel\n", bpp);
        Shutdown_Direct_Draw();
        return 1;
    }
    Sys_Srand((uint32_t)seed);
    // The object sets of the data folder, for presets with slides (a first load expands them
    // on disk, as a first start of the saver does).
    char windows[MAX_PATH_LENGTH];
    if (Sys_Get_Windows_Directory(windows, sizeof windows) &&
        snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", windows) < (int)sizeof Windows_Folder) {
        if (!Load_All_Objects()) fprintf(stderr, "quillorne-render: no object sets loaded; slides stay empty\n");
    }
    Set_Default_Plasma_Settings();
    if (preset) {
        if (!Load_Plamsa_Settings(preset)) {
            fprintf(stderr, "quillorne-render: cannot read the preset %s\n", preset);
            Shutdown_Direct_Draw();
            return 1;
        }
    }
    // The refresh ends with the title, which needs the font picture of the data folder; without
    // it the picture layers are still in place, so the frames are drawn all the same.
    if (!Refresh_Plasma())
        fprintf(stderr, "quillorne-render: the preset was applied with errors (see the messages above)\n");
    int ok = 1;
    for (long frame = 0; frame < frames && ok; frame++) {
        Frame_Time = frame_time;
        Frame_Milliseconds = (int64_t)(frame_time * 1000.0);
        if (Kaleidoscope_Active) ok = Draw_Kaleidoscope(Hidden_Surface, Client_Width, Client_Height);
        else ok = Draw_Plasma(Hidden_Surface, 0, 0);
        if (ok && Scope_Active) ok = Draw_Scope(Hidden_Surface, 0, 0);
        if (ok) ok = Display_Title(Hidden_Surface, 0, 0, Plasma_Settings.title, 9, 0);
    }
    if (!ok) {
        fprintf(stderr, "quillorne-render: drawing a frame failed\n");
        Shutdown();
        return 1;
    }
    // The kaleidoscope's pattern is presented centred or stretched; the picture a user sees is
    // then the one on the visible surface.
    Surface shown = Hidden_Surface;
    if (Kaleidoscope_Active) {
        Vsync_On = 0;
        if (Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface)) shown = Visible_Surface;
    }
    if (!Save_Bitmap(shown, out)) {
        fprintf(stderr, "quillorne-render: cannot write %s\n", out);
        Shutdown();
        return 1;
    }
    Shutdown();
    return 0;
}
