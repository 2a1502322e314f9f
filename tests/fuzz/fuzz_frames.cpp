// Fuzz target: the frames of the frame converter. The first input byte gives how many copies of
// the frame (1 to 3) lie in the "Frame Converter" folder and whether the strip is saved (bit 7:
// saved as a new object set, which the restart then loads; otherwise the file dialog is
// cancelled); the rest is the frame's file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "display/blit.h"
#include "platform/window.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "slides/frame_converter.h"
#include "slides/objects.h"
#include "tests/fuzz/robust_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = 0;
    std::error_code ignored;
    const std::string frames = robust::Data("Data/Frame Converter");
    const std::string objects = robust::Data("Data/Bmp/Objects");
    if (!started) {
        if (!robust::Start(false)) robust::Fail("the Windows directory");
        // Two small object sets (16 and 24 pixels wide) keep the restart quick; the default preset
        // asks for 320 x 240.
        std::filesystem::remove_all(objects, ignored);
        std::filesystem::create_directories(objects, ignored);
        if (!robust::Write_Small_Object_Set(objects + "/0.bmp", 16, 200) ||
            !robust::Write_Small_Object_Set(objects + "/1.bmp", 24, 90))
            robust::Fail("writing the object sets");
        Set_Default_Plasma_Settings();
        Plasma_Settings.resolution = 0;
        if (!Save_Plasma_Settings_To_File(robust::Data("default.dat").c_str())) robust::Fail("writing the default preset");
        if (!robust::Open_Display(320, 240, 32)) robust::Fail("the display");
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
    Script_Set(save ? "file:2.bmp" : "cancel");
    Vsync_On = 0;
    Frame_Convert();
    Script_Set("accept");
    Win_Flush_Messages();
    // Back to the two sets for the next input.
    std::filesystem::remove(objects + "/2.bmp", ignored);
    if (!Hidden_Surface) {
        Shutdown();
        if (!robust::Open_Display(320, 240, 32) || !Load_All_Objects()) robust::Fail("setting up again");
        Display_Default_Plasma();
    }
    return 0;
}
