// Fuzz target: every bitmap the saver loads while it runs. The first input byte picks the role,
// the rest is the file:
//   0  an object set (loaded with every set of the folder, a single frame expanded and written
//      back, then drawn through the object loader's surfaces)
//   1  the font picture (loaded and a text drawn with it)
//   2  a custom overlay (stretched into the scope mask, which is then laid over a frame)
//   3  the about picture (the still preview of the preview mode)
// The frames of the frame converter have a target of their own (fuzz_frames).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "display/blit.h"
#include "kaleidoscope/scope.h"
#include "settings/setting_changes.h"
#include "shell/frame_clock.h"
#include "slides/objects.h"
#include "tests/fuzz/robust_support.h"
#include "titles/fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = 0;
    if (!started) {
        if (!robust::Start(false)) robust::Fail("the Windows directory");
        // One object set in the folder: the one under test.
        std::error_code ignored;
        std::filesystem::remove_all(robust::Data("Data/Bmp/Objects"), ignored);
        std::filesystem::create_directories(robust::Data("Data/Bmp/Objects"), ignored);
        if (!robust::Open_Display(64, 64, 32)) robust::Fail("the display");
        Set_Default_Plasma_Settings();
        Vsync_On = 0;
        started = 1;
    }
    if (size < 1) return 0;
    int role = data[0] % 4;
    data++;
    size--;
    switch (role) {
    case 0: {
        robust::Write_Input(robust::Data("Data/Bmp/Objects/0.bmp"), data, size);
        if (Load_All_Objects()) {
            for (int i = 0; i < Objects_Loaded; i++) {
                const Object_Set* set = Get_Object_Set(i);
                if (set && set->images) Fast_Blit(set->images, Hidden_Surface, 0, 0, 0, 0, set->width, set->width);
            }
            // Loading again takes the expanded strip written back a moment ago.
            Release_All_Objects();
            Load_All_Objects();
            Compact_All_Objects();
        }
        Release_All_Objects();
        break;
    }
    case 1:
        robust::Write_Input(robust::Data("Data/Bmp/Font.bmp"), data, size);
        Release_All_Fonts();
        if (Load_Font(9)) Draw_Text(Hidden_Surface, 2, 2, 9, "Quillorne 0123 ~!?");
        Release_All_Fonts();
        break;
    case 2: {
        std::string path = robust::Data("Data/Bmp/Overlays/fuzz.bmp");
        robust::Write_Input(path, data, size);
        snprintf(Plasma_Settings.custom_scope_path, sizeof Plasma_Settings.custom_scope_path, "%s", path.c_str());
        Shutdown_Scope();
        if (Setup_Scope(Client_Width, Client_Height, SCOPE_CUSTOM)) Draw_Scope(Hidden_Surface, 0, 0);
        Shutdown_Scope();
        break;
    }
    case 3:
        robust::Write_Input(robust::Data("Data/Bmp/About.bmp"), data, size);
        Saver_Mode = PREVIEW;
        Plasma_Settings.preview_active = 0;
        About_Drawn = 0;
        Run_Quillorne();
        Saver_Mode = CONFIGURE;
        break;
    }
    return 0;
}
