// Shared set-up of the object tests: a Windows directory of the test's own with an empty
// objects folder, a display emulated in memory, boxes recorded instead of shown (so every
// reported message can be read back) and a fixed seed.
#ifndef QUILLORNE_TESTS_SLIDES_SLIDES_FIXTURE_H
#define QUILLORNE_TESTS_SLIDES_SLIDES_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "slides/object_queue.h"
#include "slides/objects.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/temp_windows_dir.h"

struct Rgb {
    int r, g, b;
};
typedef std::function<Rgb(int x, int y)> Picture;

// A 24-bit BMP of the given picture.
inline std::string Bmp_Bytes(int width, int height, const Picture& picture) {
    // Each colour part is cut to 8 bits and packed as 0xRRGGBB: {255, 0, 0} gives 0xFF0000, and a
    // part of 256 wraps to 0.
    return Bmp_File_Bytes(width, height, 24, [&](int x, int y) {
        Rgb c = picture(x, y);
        return (uint32_t)((c.r & 0xFF) << 16 | (c.g & 0xFF) << 8 | (c.b & 0xFF));
    });
}

inline Rgb Solid_Red(int, int) { return {255, 0, 0}; }

// Every test starts with an open 320 x 240 display at 32 bits and no main window. Mark and
// Messages work as a pair: Mark remembers how many boxes there are, and Messages and Said look
// only at later ones.
struct Slides_Fixture : ::testing::Test {
    Temp_Windows_Dir dir{true, false};
    std::string objects;
    int box_base = 0;

    void SetUp() override {
        Reset_Shell_Globals();
        Shutdown_Direct_Draw();
        DDraw_Reset_Faults();
        Error_Logging = 0;
        Main_Window = nullptr;
        Vsync_On = 0;
        Saver_Mode = CONFIGURE;
        Screen_Mode = FULL_SCREEN;
        Sys_Record_Message_Boxes(1);
        Set_Default_Plasma_Settings();
        snprintf(Windows_Folder, sizeof Windows_Folder, "%s/", dir.path.c_str());
        objects = dir.Data("Data/Bmp/Objects");
        // mkdir makes one level at a time, so the parents come first.
        mkdir(dir.Data("Data").c_str(), 0755);
        mkdir(dir.Data("Data/Bmp").c_str(), 0755);
        mkdir(objects.c_str(), 0755);
        Sys_Srand(1234);
        Frame_Time = 0.0;
        Open(320, 240, 32);
    }
    // Objects go before the display they were made on, and pending file and display faults are
    // cleared so that they cannot strike the next test.
    void TearDown() override {
        Release_All_Objects();
        Objects_Loaded = 0;
        Objects_Animated = Objects_Moving = 0;
        Sys_Fail_Next_File_Writes(0);
        Sys_Fail_Next_File_Opens(0);
        DDraw_Reset_Faults();
        Shutdown_Direct_Draw();
        Script_Set(nullptr);
        Sys_Record_Message_Boxes(0);
        Win_Flush_Messages();
    }

    // Can be called again within a test to change size or depth: the old objects and display are
    // released first, and the closing Mark hides messages from the set-up.
    void Open(int width, int height, int bpp) {
        Release_All_Objects();
        Shutdown_Direct_Draw();
        Screen_Width = Client_Width = width;
        Screen_Height = Client_Height = height;
        Screen_Bpp = bpp;
        ASSERT_EQ(1, Setup_Direct_Draw(width, height, bpp)) << Messages();
        Mark();
    }

    std::string Set_File(int n) const { return objects + "/" + std::to_string(n) + ".bmp"; }
    void Write_Set(int n, int width, int height, const Picture& picture = Solid_Red) {
        Write_Whole_File(Set_File(n), Bmp_Bytes(width, height, picture));
    }
    // Width and height a BMP file's header gives.
    static void File_Size(const std::string& path, int* width, int* height) {
        std::string f = Read_Whole_File(path);
        *width = *height = -1;
        // In a BMP file the width is at bytes 18 to 21 and the height at 22 to 25, lowest byte
        // first, so 26 bytes are needed. A shorter or missing file leaves both at -1.
        if (f.size() < 26) return;
        *width = (int)((uint8_t)f[18] | (uint8_t)f[19] << 8 | (uint8_t)f[20] << 16 | (uint32_t)(uint8_t)f[21] << 24);
        *height = (int)((uint8_t)f[22] | (uint8_t)f[23] << 8 | (uint8_t)f[24] << 16 | (uint32_t)(uint8_t)f[25] << 24);
    }

    void Mark() { box_base = Sys_Recorded_Box_Count(); }
    // Every message reported since the last mark, one per line.
    std::string Messages() const {
        std::string all;
        for (int i = box_base; i < Sys_Recorded_Box_Count(); i++) {
            const char* text = Sys_Recorded_Box_Text(i);
            all += text ? text : "";
            all += "\n";
        }
        return all;
    }
    // Finds the text anywhere in the messages, so part of a message is enough.
    bool Said(const std::string& text) const { return Messages().find(text) != std::string::npos; }
};

// Raw pixel access through a lock (the display's own format).
inline uint32_t Get_Raw(Surface s, int x, int y) {
    int pitch = 0;
    unsigned char* p = Lock_Surface(s, &pitch);
    // The marker returned for a failed lock cannot be a pixel of an 8, 16 or 24-bit surface, as it
    // needs all 32 bits.
    if (!p) return 0xDEADBEEF;
    int bits = Surface_Description.format.bits_per_pixel;
    int bytes = bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4;
    // Rows are stepped by the pitch the lock gives, which may be larger than width times bytes.
    const unsigned char* q = p + (size_t)y * pitch + (size_t)x * bytes;
    uint32_t v = 0;
    // The lowest byte comes first: a 16-bit pixel stored as 34 12 reads as 0x1234.
    for (int i = 0; i < bytes; i++) v |= (uint32_t)q[i] << (8 * i);
    Unlock_Surface(s);
    return v;
}

// The counterpart of Get_Raw: it writes the low bytes of v as they are, with no colour conversion,
// so at 16 bits 0x00ABCDEF is stored as 0xCDEF. If the lock fails, the surface stays as it was.
inline void Fill_Raw(Surface s, uint32_t v) {
    int pitch = 0, w = 0, h = 0;
    Grab_Surface_Dimensions(s, &w, &h);
    unsigned char* p = Lock_Surface(s, &pitch);
    if (!p) return;
    int bits = Surface_Description.format.bits_per_pixel;
    int bytes = bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int i = 0; i < bytes; i++) p[(size_t)y * pitch + (size_t)x * bytes + i] = (unsigned char)(v >> (8 * i));
    Unlock_Surface(s);
}

#endif
