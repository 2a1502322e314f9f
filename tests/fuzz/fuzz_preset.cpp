// Fuzz target: a preset file read and applied, then a few frames drawn at 64 x 64.
// Input: the bytes of the file (the reader takes exactly one record; shorter files are refused).
// The display depth is $QUILLORNE_FUZZ_BPP (8, 15, 16, 24 or 32; default 32): the fuzz script runs
// one worker per depth. Two small object sets stand in for the medium's, so that the slides
// carry objects without a long load (16 and 24 pixels wide, expanded into hue cycles at the
// first load).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "display/blit.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/scope.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "shell/frame_clock.h"
#include "slides/objects.h"
#include "tests/fuzz/robust_support.h"
#include "titles/titles.h"
#include "titles/transitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = 0;
    if (!started) {
        if (!robust::Start(false)) robust::Fail("the Windows directory");
        std::error_code ignored;
        const std::string objects = robust::Data("Data/Bmp/Objects");
        std::filesystem::remove_all(objects, ignored);
        std::filesystem::create_directories(objects, ignored);
        if (!robust::Write_Small_Object_Set(objects + "/0.bmp", 16, 200) ||
            !robust::Write_Small_Object_Set(objects + "/1.bmp", 24, 90))
            robust::Fail("writing the object sets");
        if (!robust::Open_Display(64, 64, robust::Fuzz_Depth())) robust::Fail("the display");
        if (!Load_All_Objects()) robust::Fail("loading the object sets");
        started = 1;
    }
    std::string path = robust::Data("fuzz.dat");
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) abort();
    fwrite(data, 1, size, file);
    fclose(file);

    Random_Preset_Seconds = 0;
    Transition_Speed = 10;
    if (!Read_Plasma_Settings_From_File(path.c_str())) return 0;
    Vsync_On = 0;
    Random_Preset_Seconds = 0;
    for (int frame = 0; frame < 3; frame++) {
        Frame_Time = 1.0 / 64.0;
        Frame_Milliseconds = 15;
        int ok = Kaleidoscope_Active ? Draw_Kaleidoscope(Hidden_Surface, Client_Width, Client_Height)
                                     : Draw_Plasma(Hidden_Surface, 0, 0);
        if (ok && Scope_Active) ok = Draw_Scope(Hidden_Surface, 0, 0);
        if (ok) ok = Display_Title(Hidden_Surface, 0, 0, Plasma_Settings.title, 9, 0);
        if (ok) ok = Display_Transition(384.0);
        if (ok && Kaleidoscope_Active) ok = Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface);
        if (!ok) break;
    }
    return 0;
}
