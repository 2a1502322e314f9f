// Shared set-up of the kaleidoscope and scope tests: a full-screen display emulated in memory at
// a chosen mode, the default settings, reports recorded as boxes so that each can be read back,
// and whole-rectangle pixel access through one lock.
#ifndef QUILLORNE_TESTS_KALEIDOSCOPE_KALEIDOSCOPE_FIXTURE_H
#define QUILLORNE_TESTS_KALEIDOSCOPE_KALEIDOSCOPE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/rotation.h"
#include "kaleidoscope/scope.h"
#include "plasma/plasma.h"
#include "platform/ddraw.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Raw pixels of a rectangle, row after row.
inline std::vector<uint32_t> Read_Pixels(Surface s, int x0, int y0, int w, int h) {
    std::vector<uint32_t> out;
    int pitch = 0;
    unsigned char* p = Lock_Surface(s, &pitch);
    if (!p) return out;
    int bits = (int)Surface_Description.format.bits_per_pixel;
    int bytes = bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4;
    out.resize((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char* q = p + (size_t)(y0 + y) * pitch + (size_t)(x0 + x) * bytes;
            uint32_t v = 0;
            for (int i = 0; i < bytes; i++) v |= (uint32_t)q[i] << (8 * i);
            out[(size_t)y * w + x] = v;
        }
    Unlock_Surface(s);
    return out;
}

inline void Write_Pixels(Surface s, int x0, int y0, int w, int h, const std::vector<uint32_t>& values) {
    int pitch = 0;
    unsigned char* p = Lock_Surface(s, &pitch);
    if (!p) return;
    int bits = (int)Surface_Description.format.bits_per_pixel;
    int bytes = bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned char* q = p + (size_t)(y0 + y) * pitch + (size_t)(x0 + x) * bytes;
            for (int i = 0; i < bytes; i++) q[i] = (unsigned char)(values[(size_t)y * w + x] >> (8 * i));
        }
    Unlock_Surface(s);
}

inline uint32_t Pixel(Surface s, int x, int y) {
    std::vector<uint32_t> one = Read_Pixels(s, x, y, 1, 1);
    return one.empty() ? 0xDEADBEEFu : one[0];
}

// The display's white as a raw pixel value.
inline uint32_t Raw_White(int bpp, int is_565) {
    switch (bpp) {
    case 8: return 255;  // with the grey palette of the fixture
    case 15: return 0x7FFF;
    case 16: return is_565 ? 0xFFFF : 0x7FFF;
    default: return 0xFFFFFF;
    }
}

struct Kaleidoscope_Fixture : ::testing::Test {
    int box_base = 0;

    void SetUp() override {
        Reset_Shell_Globals();
        Reset_Plasma_Engine();
        Shutdown_Scope();
        Shutdown_Kaleidoscope();
        Shutdown_Direct_Draw();
        DDraw_Reset_Faults();
        Error_Logging = 0;
        Main_Window = nullptr;
        Vsync_On = 0;
        Status_Pending = 0;
        Status_Text[0] = '\0';
        Scope_Shape_In_Use = SCOPE_ELLIPSE;
        Sys_Record_Message_Boxes(1);
        Sys_Srand(7);
        Saver_Mode = CONFIGURE;
        // A grey palette for 8 bits: index 0 is black and 255 white.
        for (int i = 0; i < 256; i++) Palette_Entries[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
        Mark();
    }
    void TearDown() override {
        Shutdown_Scope();
        Shutdown_Kaleidoscope();
        Reset_Plasma_Engine();
        DDraw_Reset_Faults();
        DDraw_Report_16_As_555(0);
        Shutdown_Direct_Draw();
        Sys_Record_Message_Boxes(0);
    }

    // A full-screen display in memory, with the default settings for its size.
    void Open(int width, int height, int bpp) {
        Shutdown_Direct_Draw();
        Screen_Width = Client_Width = width;
        Screen_Height = Client_Height = height;
        Screen_Bpp = bpp;
        ASSERT_EQ(1, Setup_Direct_Draw(width, height, bpp)) << Last_Message();
        ASSERT_EQ(bpp, Screen_Bpp);
        Set_Default_Plasma_Settings();
        Plasma_Settings.ignore_fps = 1;
        Plasma_Settings.stretch = 0;
        Mark();
    }

    // Starts a fresh record of boxes (only the first 16 texts of a record are kept).
    void Mark() {
        Sys_Record_Message_Boxes(1);
        box_base = 0;
    }
    int Messages() const { return Sys_Recorded_Box_Count() - box_base; }
    std::string Message(int i) const {
        const char* text = Sys_Recorded_Box_Text(box_base + i);
        return text ? text : "";
    }
    std::vector<std::string> All_Messages() const {
        std::vector<std::string> out;
        for (int i = 0; i < Messages(); i++) out.push_back(Message(i));
        return out;
    }
    std::string Last_Message() const {
        const char* text = Sys_Last_Box_Text();
        return Messages() > 0 && text ? text : "";
    }
};

#endif
