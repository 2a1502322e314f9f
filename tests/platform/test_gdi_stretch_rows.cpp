// Gdi_Stretch_Blt works a row at a time (typed rows, a straight copy for unstretched pictures of
// the same format, a nearest-colour table kept per palette). Each case is checked byte for byte
// against the pixel-by-pixel rule: destination pixel (x + i, y + j) takes source pixel
// (sx + i * sw / w, sy + j * sh / h), converted through red, green, blue when the formats
// differ, and pixels whose source or destination lies outside stay as they were.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw_internal.h"

namespace {

struct Stretch_Geometry {
    int x, y, w, h, sx, sy, sw, sh;
};

// Unstretched, enlarged, reduced, clipped on every side, a source rectangle partly or wholly
// outside the source.
const Stretch_Geometry Geometries[] = {
    {0, 0, 12, 10, 0, 0, 12, 10},   {2, 1, 7, 5, 3, 2, 7, 5},     {0, 0, 12, 10, 1, 1, 3, 4},
    {1, 0, 9, 10, 0, 0, 12, 10},    {-3, -2, 12, 10, 0, 0, 12, 10}, {5, 6, 12, 10, 0, 0, 12, 10},
    {0, 0, 12, 10, -4, -3, 12, 10}, {0, 0, 12, 10, 6, 5, 12, 10},  {-2, 3, 20, 4, -5, 2, 30, 9},
    {0, 0, 12, 10, 20, 0, 5, 5},    {3, 3, 1, 1, 11, 9, 1, 1},     {0, 0, 12, 10, 2, 0, 7, 10},
};

// The rule above, one pixel at a time, on the packed bytes of a w x h destination.
void Reference_Stretch(std::vector<uint8_t>& dest, int dest_w, int dest_h, int dest_bpp, const DD_Palette_Entry* dest_palette, const SDL_Surface* source,
                       int source_bpp, const DD_Palette_Entry* source_palette, const Stretch_Geometry& g) {
    int dest_bytes = DD_Bytes_For_Bpp(dest_bpp), source_bytes = DD_Bytes_For_Bpp(source_bpp);
    for (int j = 0; j < g.h; j++) {
        for (int i = 0; i < g.w; i++) {
            int dx = g.x + i, dy = g.y + j;
            int column = g.sx + (int)((int64_t)i * g.sw / g.w), row = g.sy + (int)((int64_t)j * g.sh / g.h);
            if (dx < 0 || dy < 0 || dx >= dest_w || dy >= dest_h) continue;
            if (column < 0 || row < 0 || column >= source->w || row >= source->h) continue;
            uint32_t raw = DD_Read_Raw(source, source_bytes, column, row);
            if (dest_bpp != source_bpp) {
                // Through red, green, blue.
                int r, g8, b;
                DD_Raw_To_Rgb(source_bpp, raw, source_palette, &r, &g8, &b);
                if (dest_bpp == 8) {
                    // Colours are matched at 5 bits per channel.
                    r >>= 3;
                    g8 >>= 3;
                    b >>= 3;
                    raw = (uint32_t)DD_Nearest_Palette_Index(dest_palette, r * 255 / 31, g8 * 255 / 31, b * 255 / 31);
                } else {
                    raw = DD_Rgb_To_Raw(dest_bpp, r, g8, b, dest_palette);
                }
            }
            uint8_t* p = dest.data() + ((size_t)dy * dest_w + dx) * dest_bytes;
            for (int k = 0; k < dest_bytes; k++) p[k] = (uint8_t)(raw >> (8 * k));
        }
    }
}

void Fill_Noise(SDL_Surface* pixels, uint32_t seed) {
    for (int y = 0; y < pixels->h; y++) {
        uint8_t* row = (uint8_t*)pixels->pixels + (size_t)y * pixels->pitch;
        for (int i = 0; i < pixels->w * pixels->format->BytesPerPixel; i++) {
            seed = seed * 1103515245u + 12345u;
            row[i] = (uint8_t)(seed >> 16);
        }
    }
}

std::vector<uint8_t> Bytes_Of(const SDL_Surface* pixels) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < pixels->h; y++) {
        const uint8_t* row = (const uint8_t*)pixels->pixels + (size_t)y * pixels->pitch;
        bytes.insert(bytes.end(), row, row + pixels->w * pixels->format->BytesPerPixel);
    }
    return bytes;
}

struct Stretch_Fixture : ::testing::Test {
    DD_Display display = nullptr;
    Surface primary = nullptr;
    Surface surfaces[2] = {nullptr, nullptr};
    DD_Palette palettes[2] = {nullptr, nullptr};
    int bpp = 32;

    void SetUp() override { DDraw_Reset_Faults(); }
    void Open(int depth, int report_555) {
        bpp = depth;
        DDraw_Report_16_As_555(report_555);
        ASSERT_EQ(DD_OK, DDraw_Create(&display));
        ASSERT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
        ASSERT_EQ(DD_OK, DDraw_Set_Display_Mode(display, 320, 240, depth == 15 ? 16 : depth));
        DD_Surface_Desc d = {};
        d.size = sizeof d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(DD_OK, DDraw_Create_Surface(display, &d, &primary));
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.width = 12;
        d.height = 10;
        for (Surface& s : surfaces) ASSERT_EQ(DD_OK, DDraw_Create_Surface(display, &d, &s));
        if (depth == 8) {
            // Two unlike palettes with many near colours, so that a nearest-colour table made for
            // one gives wrong indices on the other.
            for (int p = 0; p < 2; p++) {
                DD_Palette_Entry entries[256];
                for (int i = 0; i < 256; i++)
                    entries[i] = {(uint8_t)(i * (37 + 2 * p)), (uint8_t)(i * 91 + 40 * p), (uint8_t)(i * 13 + 7 * p), 0};
                ASSERT_EQ(DD_OK, DDraw_Create_Palette(display, DDPCAPS_8BIT, entries, &palettes[p]));
            }
            ASSERT_EQ(DD_OK, DDraw_Set_Palette(primary, palettes[0]));
        }
        ASSERT_EQ(bpp, DDraw_Surface_Bpp(surfaces[0]));
    }
    void TearDown() override {
        for (Surface s : surfaces)
            if (s) DDraw_Release_Surface(s);
        for (DD_Palette p : palettes)
            if (p) DDraw_Release_Palette(p);
        if (primary) DDraw_Release_Surface(primary);
        if (display) DDraw_Release(display);
        DDraw_Report_16_As_555(0);
        DDraw_Reset_Faults();
    }
};

struct Depth_Case {
    int bpp, report_555;
};

class Stretch_Rows : public Stretch_Fixture, public ::testing::WithParamInterface<Depth_Case> {};

// A 0x00RRGGBB picture (as loaded bitmaps are) onto a surface of the display's format.
TEST_P(Stretch_Rows, PictureOntoSurfaceMatchesThePixelRule) {
    Open(GetParam().bpp, GetParam().report_555);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 12, 10, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(nullptr, picture);
    Gdi_Dc source = Gdi_Create_DC_On_Pixels(picture);
    Gdi_Dc dc = nullptr;
    ASSERT_EQ(DD_OK, DDraw_Get_DC(surfaces[0], &dc));
    SDL_Surface* pixels = DDraw_Surface_Pixels(surfaces[0]);
    for (int palette = 0; palette < (bpp == 8 ? 2 : 1); palette++) {
        if (bpp == 8) {
            ASSERT_EQ(DD_OK, DDraw_Set_Palette(primary, palettes[palette]));
        }
        uint32_t seed = 1;
        for (const Stretch_Geometry& g : Geometries) {
            Fill_Noise(picture, seed++);
            Fill_Noise(pixels, seed++);
            std::vector<uint8_t> expected = Bytes_Of(pixels);
            Reference_Stretch(expected, pixels->w, pixels->h, bpp, DDraw_Display_Palette(), picture, 32, nullptr, g);
            ASSERT_EQ(1, Gdi_Stretch_Blt(dc, g.x, g.y, g.w, g.h, source, g.sx, g.sy, g.sw, g.sh, SRCCOPY));
            EXPECT_EQ(expected, Bytes_Of(pixels))
                << "palette " << palette << " to " << g.x << "," << g.y << " " << g.w << "x" << g.h << " from "
                << g.sx << "," << g.sy << " " << g.sw << "x" << g.sh;
        }
    }
    DDraw_Release_DC(surfaces[0], dc);
    Gdi_Delete_DC(source);
    SDL_FreeSurface(picture);
}

// Surface to surface of the same format (raw copies), and a surface back into a picture.
TEST_P(Stretch_Rows, SurfaceToSurfaceAndBackToPictureMatchThePixelRule) {
    Open(GetParam().bpp, GetParam().report_555);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 12, 10, 32, SDL_PIXELFORMAT_RGB888);
    Gdi_Dc memory = Gdi_Create_DC_On_Pixels(picture);
    Gdi_Dc from = nullptr, to = nullptr;
    ASSERT_EQ(DD_OK, DDraw_Get_DC(surfaces[0], &from));
    ASSERT_EQ(DD_OK, DDraw_Get_DC(surfaces[1], &to));
    SDL_Surface* source = DDraw_Surface_Pixels(surfaces[0]);
    SDL_Surface* dest = DDraw_Surface_Pixels(surfaces[1]);
    uint32_t seed = 100;
    for (const Stretch_Geometry& g : Geometries) {
        Fill_Noise(source, seed++);
        Fill_Noise(dest, seed++);
        std::vector<uint8_t> expected = Bytes_Of(dest);
        Reference_Stretch(expected, dest->w, dest->h, bpp, DDraw_Display_Palette(), source, bpp, DDraw_Display_Palette(), g);
        ASSERT_EQ(1, Gdi_Stretch_Blt(to, g.x, g.y, g.w, g.h, from, g.sx, g.sy, g.sw, g.sh, SRCCOPY));
        EXPECT_EQ(expected, Bytes_Of(dest)) << "same format, source " << g.sx << "," << g.sy;

        Fill_Noise(picture, seed++);
        expected = Bytes_Of(picture);
        Reference_Stretch(expected, picture->w, picture->h, 32, nullptr, source, bpp, DDraw_Display_Palette(), g);
        ASSERT_EQ(1, Gdi_Stretch_Blt(memory, g.x, g.y, g.w, g.h, from, g.sx, g.sy, g.sw, g.sh, SRCCOPY));
        EXPECT_EQ(expected, Bytes_Of(picture)) << "into the picture, source " << g.sx << "," << g.sy;
    }
    DDraw_Release_DC(surfaces[0], from);
    DDraw_Release_DC(surfaces[1], to);
    Gdi_Delete_DC(memory);
    SDL_FreeSurface(picture);
}

INSTANTIATE_TEST_SUITE_P(Depths, Stretch_Rows,
                         ::testing::Values(Depth_Case{8, 0}, Depth_Case{15, 1}, Depth_Case{16, 0}, Depth_Case{24, 0},
                                           Depth_Case{32, 0}),
                         [](const ::testing::TestParamInfo<Depth_Case>& info) {
                             return "Bpp" + std::to_string(info.param.bpp);
                         });

}  // namespace
