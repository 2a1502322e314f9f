// Shared set-up of the title tests: a temporary Windows directory holding a font picture made by
// the font tool's own code, a display emulated in memory, boxes recorded instead of shown so that
// every reported message can be read back, and every title and transition state reset.
#ifndef QUILLORNE_TESTS_TITLES_TITLES_FIXTURE_H
#define QUILLORNE_TESTS_TITLES_TITLES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "tests/support/font_picture.h"
#include "tests/support/temp_windows_dir.h"
#include "titles/fonts.h"
#include "titles/titles.h"
#include "titles/transitions.h"


struct Titles_Fixture : ::testing::Test {
    Temp_Windows_Dir dir;
    int box_base = 0;

    void SetUp() override {
        Reset_Shell_Globals();
        Shutdown_Direct_Draw();
        DDraw_Reset_Faults();
        Error_Logging = 0;
        Main_Window = nullptr;
        Release_All_Fonts();
        Reset_Titles();
        Reset_Transitions();
        memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
        Plasma_Settings.titles_on = 1;
        Frame_Time = 0.01;
        Sys_Record_Message_Boxes(1);
        Install_Font_Picture(dir);
        Mark();
    }
    void TearDown() override {
        Reset_Titles();
        Release_All_Fonts();
        Release_Surface(&Scratch_Pad);
        DDraw_Reset_Faults();
        Shutdown_Direct_Draw();
        Sys_Record_Message_Boxes(0);
    }

    // A full-screen display in memory; the client area is the screen.
    void Open(int width, int height, int bpp) {
        Screen_Width = Client_Width = width;
        Screen_Height = Client_Height = height;
        Screen_Bpp = bpp;
        ASSERT_EQ(1, Setup_Direct_Draw(width, height, bpp)) << Last_Message();
        ASSERT_EQ(bpp, Screen_Bpp);
        Mark();
    }

    void Mark() { box_base = Sys_Recorded_Box_Count(); }
    int Message_Count() const { return Sys_Recorded_Box_Count() - box_base; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (int i = box_base; i < Sys_Recorded_Box_Count(); i++) out.push_back(Sys_Recorded_Box_Text(i));
        return out;
    }
    std::string Last_Message() const {
        const char* text = Sys_Last_Box_Text();
        return Message_Count() > 0 && text ? text : "";
    }
    std::string Font_Path() const { return dir.path + "\\Quillorne\\Data\\Bmp\\Font.bmp"; }
};

// Raw pixel values of a whole surface, row by row.
struct Pixel_Grid {
    int width = 0, height = 0;
    std::vector<uint32_t> values;
    uint32_t At(int x, int y) const { return values[(size_t)y * width + x]; }
};

inline Pixel_Grid Read_Pixels(Surface surface) {
    Pixel_Grid grid;
    if (!Grab_Surface_Dimensions(surface, &grid.width, &grid.height)) return grid;
    int pitch = 0;
    unsigned char* p = Lock_Surface(surface, &pitch);
    if (!p) return Pixel_Grid();
    int bits = (int)Surface_Description.format.bits_per_pixel;
    int bytes = bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4;
    grid.values.resize((size_t)grid.width * grid.height);
    for (int y = 0; y < grid.height; y++)
        for (int x = 0; x < grid.width; x++) {
            const unsigned char* q = p + (size_t)y * pitch + (size_t)x * bytes;
            uint32_t v = 0;
            for (int i = 0; i < bytes; i++) v |= (uint32_t)q[i] << (8 * i);
            grid.values[(size_t)y * grid.width + x] = v;
        }
    Unlock_Surface(surface);
    return grid;
}

// Fills a whole surface with one raw pixel value.
inline void Fill(Surface surface, uint32_t raw) {
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    fx.fill_colour = raw;
    ASSERT_EQ(DD_OK, DDraw_Blt(surface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
}

// Number of pixels of glyph `index` (from the font picture `font`) that differ from what the
// destination `dest` shows at (dx, dy): glyph pixels must be copied, black ground must let the
// old value `ground` through. Columns beyond `visible_width` of the destination are not looked at.
inline int Glyph_Mismatches(const Pixel_Grid& font, const Pixel_Grid& dest, int index, int dx, int dy,
                            uint32_t ground) {
    const Glyph_Box& box = Font_Picture_Glyphs[index];
    int wrong = 0;
    for (int j = 0; j < FONT_CELL_HEIGHT; j++)
        for (int i = 0; i < box.width; i++) {
            if (dx + i < 0 || dx + i >= dest.width || dy + j < 0 || dy + j >= dest.height) continue;
            uint32_t glyph = font.At(box.x + i, box.y + j);
            uint32_t expected = glyph ? glyph : ground;
            if (dest.At(dx + i, dy + j) != expected) wrong++;
        }
    return wrong;
}

// Count of glyph pixels (non-black in the font picture) of a glyph box.
inline int Glyph_Ink(const Pixel_Grid& font, int index) {
    const Glyph_Box& box = Font_Picture_Glyphs[index];
    int ink = 0;
    for (int j = 0; j < FONT_CELL_HEIGHT; j++)
        for (int i = 0; i < box.width; i++) ink += font.At(box.x + i, box.y + j) != 0;
    return ink;
}

// Number of pixels of a column range [x0, x1) x [y0, y1) that are not `value`.
inline int Count_Not(const Pixel_Grid& grid, int x0, int y0, int x1, int y1, uint32_t value) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += grid.At(x, y) != value;
    return n;
}

#endif
