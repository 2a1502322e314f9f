// Fuzz target: the frames of the frame converter. The first input byte gives how many copies of
// the frame (1 to 3) lie in the "Frame Converter" folder and whether the strip is saved (bit 7:
// saved as a new object set, which the restart then loads; otherwise the file dialog is
// cancelled); the rest is the frame's file. The converter, a command of the configure window's
// menu, runs in a 64 x 64 configure window at the depth $QUILLORNE_FUZZ_BPP: every input restarts
// the display, and a small one keeps that quick.
// Inputs that would make a frame or a strip of more than STRIP_PIXEL_CAP pixels are left out
// (refused, so they never enter the corpus): a run-length frame of a hundred bytes can be 4096
// pixels wide, which makes a strip of 4096 x 4096 pixels per copy, and a few such inputs took
// nine tenths of the campaign's time on building, clearing and saving surfaces. Pictures of any
// size the loader accepts are fuzzed by fuzz_bitmap; a strip too high for a set is refused before
// it is built, so it is still run here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "display/blit.h"
#include "platform/bmp_file.h"
#include "platform/ddraw.h"
#include "platform/window.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "slides/frame_converter.h"
#include "slides/objects.h"
#include "tests/fuzz/robust_support.h"

static const long long STRIP_PIXEL_CAP = 1 << 18;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = 0;
    std::error_code ignored;
    if (!started && !robust::Start(false)) robust::Fail("the Windows directory");
    const std::string frames = robust::Data("Data/Frame Converter");
    const std::string objects = robust::Data("Data/Bmp/Objects");
    if (!started) {
        // Two small object sets (16 and 24 pixels wide) keep the restart quick.
        std::filesystem::remove_all(objects, ignored);
        std::filesystem::create_directories(objects, ignored);
        if (!robust::Write_Small_Object_Set(objects + "/0.bmp", 16, 200) ||
            !robust::Write_Small_Object_Set(objects + "/1.bmp", 24, 90))
            robust::Fail("writing the object sets");
        Set_Default_Plasma_Settings();
        // A desktop just larger than the window: the windowed primary surface, made again at
        // every restart, is the desktop's size.
        DDraw_Fake_Desktop_Size(96, 96);
        if (!Save_Plasma_Settings_To_File(robust::Data("default.dat").c_str())) robust::Fail("writing the default preset");
        if (!robust::Open_Display(64, 64, robust::Fuzz_Depth())) robust::Fail("the display");
        if (!Load_All_Objects()) robust::Fail("loading the object sets");
        Display_Default_Plasma();
        started = 1;
    }
    if (size < 1) return 0;
    int copies = 1 + (data[0] & 3) % 3;
    int save = data[0] & 0x80;
    data++;
    size--;
    std::filesystem::remove_all(frames, ignored);
    std::filesystem::create_directories(frames, ignored);
    for (int i = 0; i < copies; i++) robust::Write_Input(frames + "/frame" + std::to_string(i) + ".bmp", data, size);
    Bmp_Header_Info info;
    char why[64];
    if (Bmp_Check_File((frames + "/frame0.bmp").c_str(), &info, why, sizeof why)) {
        const long long side = info.width, frame = side * info.height, strip = side * side * copies;
        if (frame > STRIP_PIXEL_CAP || (side * copies <= BMP_MAX_SIDE && strip > STRIP_PIXEL_CAP)) return -1;
    }
    Script_Set(save ? "file:2.bmp" : "cancel");
    Vsync_On = 0;
    Frame_Convert();
    Script_Set("accept");
    Win_Flush_Messages();
    // Back to the two sets for the next input.
    std::filesystem::remove(objects + "/2.bmp", ignored);
    if (!Hidden_Surface) {
        Shutdown();
        if (!robust::Open_Display(64, 64, robust::Fuzz_Depth()) || !Load_All_Objects())
            robust::Fail("setting up again");
        Display_Default_Plasma();
    }
    return 0;
}
