/*
 * Draws pixels, shapes, pictures and text through a device context on a small off-screen surface
 * and compares what is left in memory with values worked out by hand. A drawing test calls Open
 * for a depth and size, draws through dc, then reads the stored values with Raw, which needs the
 * surface that Open made. TearDown gives back whatever Open managed to create. The bitmap test at
 * the end needs no display: it writes spoiled files to a temporary directory and expects the
 * header check and the loader to agree on each.
 */
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/bmp_file.h"
#include "platform/ddraw_internal.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/temp_windows_dir.h"

struct Gdi_Fixture : ::testing::Test {
    DD_Display display = nullptr;
    Surface surface = nullptr;
    Surface primary = nullptr;
    DD_Palette palette = nullptr;
    Gdi_Dc dc = nullptr;
    void SetUp() override { DDraw_Reset_Faults(); }
    // ASSERT_EQ returns from the function on failure, so Open has to stay void. The 5-5-5 switch
    // is set before the display exists, and setting it on each call replaces a value left by an
    // earlier test.
    void Open(int bpp, int w = 16, int h = 16, int report_555 = 0) {
        DDraw_Report_16_As_555(report_555);
        ASSERT_EQ(DD_OK, DDraw_Create(&display));
        ASSERT_EQ(DD_OK, DDraw_Set_Cooperative_Level(display, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
        ASSERT_EQ(DD_OK, DDraw_Set_Display_Mode(display, 320, 240, bpp));
        DD_Surface_Desc d = {};
        d.size = sizeof d;
        d.flags = DDSD_CAPS;
        d.caps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(DD_OK, DDraw_Create_Surface(display, &d, &primary));
        d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.width = (uint32_t)w;
        d.height = (uint32_t)h;
        ASSERT_EQ(DD_OK, DDraw_Create_Surface(display, &d, &surface));
        // The palette is attached to the primary, yet the 8-bit cases draw on the off-screen
        // surface and still expect these entries: colours are matched against the display's
        // palette. Entries not set here stay black.
        if (bpp == 8) {
            DD_Palette_Entry entries[256] = {};
            entries[1] = {255, 255, 255, 0};
            entries[2] = {200, 10, 10, 0};
            entries[3] = {10, 10, 200, 0};
            ASSERT_EQ(DD_OK, DDraw_Create_Palette(display, DDPCAPS_8BIT, entries, &palette));
            ASSERT_EQ(DD_OK, DDraw_Set_Palette(primary, palette));
        }
        ASSERT_EQ(DD_OK, DDraw_Get_DC(surface, &dc));
    }
    // The context goes first because it keeps the surface busy, and the display goes last because
    // the rest was created from it. The null checks cover an Open that stopped halfway and a test
    // that released dc itself.
    void TearDown() override {
        if (dc) DDraw_Release_DC(surface, dc);
        if (palette) DDraw_Release_Palette(palette);
        if (surface) DDraw_Release_Surface(surface);
        if (primary) DDraw_Release_Surface(primary);
        if (display) DDraw_Release(display);
        DDraw_Reset_Faults();
    }
    // Reads the memory without DDraw_Lock, which answers DDERR_SURFACEBUSY while dc is held. Going
    // round Gdi_Get_Pixel also means that two opposite conversion errors cannot cancel out.
    uint32_t Raw(int x, int y) {
        SDL_Surface* p = DDraw_Surface_Pixels(surface);
        return DD_Read_Raw(p, p->format->BytesPerPixel, x, y);
    }
};

// colour goes in, raw is what the surface must then hold, and back is what both the set and the
// get answer. back differs from colour where the format cannot hold the colour exactly.
struct Pixel_Case {
    int bpp, report_555;
    Gdi_Colour colour;
    uint32_t raw;
    Gdi_Colour back;
};

class Pixels : public Gdi_Fixture, public ::testing::WithParamInterface<Pixel_Case> {};

TEST_P(Pixels, ConvertToTheFormatAndBack) {
    const Pixel_Case& c = GetParam();
    Open(c.bpp, 16, 16, c.report_555);
    EXPECT_EQ(c.back, Gdi_Set_Pixel(dc, 3, 4, c.colour));
    EXPECT_EQ(c.raw, Raw(3, 4));
    EXPECT_EQ(c.back, Gdi_Get_Pixel(dc, 3, 4));
    // Columns run from 0 to 15 here, so 16 is the first one past the edge, and row -1 is just
    // above the top. Both calls must answer CLR_INVALID instead of moving to the nearest valid
    // pixel.
    EXPECT_EQ(CLR_INVALID, Gdi_Get_Pixel(dc, 16, 0));
    EXPECT_EQ(CLR_INVALID, Gdi_Set_Pixel(dc, 0, -1, c.colour));
}

// At 16 bits green has six bits: 130 >> 2 is 32, and 32 << 5 is 0x0400. At 15 bits blue 100 >> 3
// is 12, and 12 of 31 scales back to 98.7, read as 99. At 8 bits the nearest entry wins: (0, 0,
// 120) is at squared distance 6600 from entry 3 but 14400 from black.
INSTANTIATE_TEST_SUITE_P(
    Table, Pixels,
    ::testing::Values(Pixel_Case{32, 0, GDI_RGB(0x11, 0x22, 0x33), 0x112233, GDI_RGB(0x11, 0x22, 0x33)},
                      Pixel_Case{24, 0, GDI_RGB(0x11, 0x22, 0x33), 0x112233, GDI_RGB(0x11, 0x22, 0x33)},
                      Pixel_Case{16, 0, GDI_RGB(255, 255, 255), 0xFFFF, GDI_RGB(255, 255, 255)},
                      Pixel_Case{16, 0, GDI_RGB(255, 0, 0), 0xF800, GDI_RGB(255, 0, 0)},
                      Pixel_Case{16, 0, GDI_RGB(0, 130, 0), 0x0400, GDI_RGB(0, 130, 0)},
                      Pixel_Case{16, 1, GDI_RGB(0, 255, 0), 0x03E0, GDI_RGB(0, 255, 0)},
                      Pixel_Case{15, 0, GDI_RGB(0, 0, 100), 0x000C, GDI_RGB(0, 0, 99)},
                      Pixel_Case{8, 0, GDI_RGB(250, 250, 250), 1, GDI_RGB(255, 255, 255)},
                      Pixel_Case{8, 0, GDI_RGB(255, 0, 0), 2, GDI_RGB(200, 10, 10)},
                      Pixel_Case{8, 0, GDI_RGB(0, 0, 120), 3, GDI_RGB(10, 10, 200)}));

TEST_F(Gdi_Fixture, ATriangleWithASameColourOutlineCoversYAtLeastX) {
    Open(32, 16, 16);
    Gdi_Brush brush = Gdi_Create_Solid_Brush(0xFFFFFF);
    Gdi_Pen pen = Gdi_Create_Pen(PS_SOLID, 0, 0xFFFFFF);
    Gdi_Select_Brush(dc, brush);
    Gdi_Select_Pen(dc, pen);
    // The corners at 16 lie one past the last row and column, so the shape runs off the surface
    // and must be clipped. The fill alone gives y > x; the outline adds the diagonal y == x.
    Gdi_Point points[3] = {{0, 0}, {16, 16}, {0, 16}};
    ASSERT_EQ(1, Gdi_Polygon(dc, points, 3));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(y >= x ? 0xFFFFFFu : 0u, Raw(x, y)) << x << "," << y;
    // dc lives on until TearDown, so stock objects are selected first and the brush and pen are no
    // longer in use when they are deleted.
    Gdi_Select_Brush(dc, Gdi_Get_Stock_Brush(WHITE_BRUSH));
    Gdi_Select_Pen(dc, Gdi_Get_Stock_Pen(BLACK_PEN));
    Gdi_Delete_Brush(brush);
    Gdi_Delete_Pen(pen);
}

TEST_F(Gdi_Fixture, WithoutAnOutlineTheDiagonalStaysOut) {
    Open(32, 16, 16);
    Gdi_Brush brush = Gdi_Create_Solid_Brush(0xFFFFFF);
    Gdi_Select_Brush(dc, brush);
    Gdi_Select_Pen(dc, Gdi_Get_Stock_Pen(NULL_PEN));
    Gdi_Point points[3] = {{0, 0}, {16, 16}, {0, 16}};
    ASSERT_EQ(1, Gdi_Polygon(dc, points, 3));
    // The same triangle with NULL_PEN loses the pixels where y == x, which shows that they come
    // from the pen and not from the fill.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(y > x ? 0xFFFFFFu : 0u, Raw(x, y)) << x << "," << y;
    Gdi_Select_Brush(dc, Gdi_Get_Stock_Brush(WHITE_BRUSH));
    Gdi_Delete_Brush(brush);
}

TEST_F(Gdi_Fixture, EllipseFillsItsRectangleSymmetrically) {
    Open(32, 20, 12);
    Gdi_Brush brush = Gdi_Create_Solid_Brush(0xFFFFFF);
    Gdi_Pen pen = Gdi_Create_Pen(PS_SOLID, 0, 0x0000FF);  // red outline
    Gdi_Select_Brush(dc, brush);
    Gdi_Select_Pen(dc, pen);
    ASSERT_EQ(1, Gdi_Ellipse(dc, 2, 1, 18, 11));
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 20; x++) {
            uint32_t v = Raw(x, y);
            // Right and bottom are exclusive: the box covers columns 2 to 17 and rows 1 to 10.
            if (x < 2 || x >= 18 || y < 1 || y >= 11) {
                ASSERT_EQ(0u, v) << x << "," << y;
            }
            // The mirror sums are first plus last: 2 + 17 = 19 across and 1 + 10 = 11 down.
            ASSERT_EQ(v, Raw(19 - x, y)) << x << "," << y;      // left-right symmetric
            ASSERT_EQ(v, Raw(x, 11 - y)) << x << "," << y;              // and up-down
        }
    EXPECT_EQ(0xFFFFFFu, Raw(10, 6));  // the middle is the brush's
    EXPECT_EQ(0xFF0000u, Raw(2, 6));   // the widest row ends in the outline
    EXPECT_EQ(0xFF0000u, Raw(17, 6));
    EXPECT_EQ(0xFF0000u, Raw(10, 1));
    EXPECT_EQ(0u, Raw(2, 1));  // corners stay out
    Gdi_Select_Brush(dc, Gdi_Get_Stock_Brush(WHITE_BRUSH));
    Gdi_Select_Pen(dc, Gdi_Get_Stock_Pen(BLACK_PEN));
    Gdi_Delete_Brush(brush);
    Gdi_Delete_Pen(pen);
}

TEST_F(Gdi_Fixture, ADeviceContextHoldsItsSurface) {
    Open(32);
    DD_Surface_Desc d = {};
    d.size = sizeof d;
    EXPECT_EQ(DDERR_SURFACEBUSY, DDraw_Lock(surface, &d, 0));
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    EXPECT_EQ(DDERR_LOCKEDSURFACES, DDraw_Blt(surface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    Gdi_Dc second = nullptr;
    DDraw_Release_DC(surface, dc);
    // Cleared so that TearDown does not release the context a second time.
    dc = nullptr;
    EXPECT_EQ(DD_OK, DDraw_Lock(surface, &d, 0));
    // The exclusion works both ways: a held context refuses a lock, and a held lock refuses a
    // context.
    EXPECT_EQ(DDERR_SURFACEBUSY, DDraw_Get_DC(surface, &second));
    DDraw_Unlock(surface);
    DDraw_Lose_Surface(surface);
    EXPECT_EQ(DDERR_SURFACELOST, DDraw_Get_DC(surface, &second));
}

TEST_F(Gdi_Fixture, StretchBltConvertsBetweenFormats) {
    Open(16, 4, 4);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGB888);
    ((uint32_t*)picture->pixels)[0] = 0xFF0000;
    ((uint32_t*)picture->pixels)[1] = 0x0000FF;
    Gdi_Dc source = Gdi_Create_DC_On_Pixels(picture);
    ASSERT_NE(nullptr, source);
    // Column i takes source column i * 2 / 4, so columns 0 and 1 are red and 2 and 3 are blue. The
    // single source row serves all four rows.
    ASSERT_EQ(1, Gdi_Stretch_Blt(dc, 0, 0, 4, 4, source, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(0xF800u, Raw(1, 3));
    EXPECT_EQ(0x001Fu, Raw(2, 0));
    // A raster operation of 0 is refused with 0; the successful calls here pass SRCCOPY.
    EXPECT_EQ(0, Gdi_Stretch_Blt(dc, 0, 0, 4, 4, source, 0, 0, 2, 1, 0));
    // Back the other way, into the picture.
    ASSERT_EQ(1, Gdi_Stretch_Blt(source, 0, 0, 2, 1, dc, 2, 0, 1, 1, SRCCOPY));
    EXPECT_EQ(0x0000FFu, ((uint32_t*)picture->pixels)[0]);
    // The context does not own the picture, so the test frees the surface itself, after the
    // context that draws on it is gone.
    Gdi_Delete_DC(source);
    SDL_FreeSurface(picture);
}

TEST_F(Gdi_Fixture, TextIsDrawnInTheSystemFont) {
    Open(32, 80, 30);
    Gdi_Set_Text_Colour(dc, GDI_RGB(10, 20, 30));
    Gdi_Set_Bk_Mode(dc, OPAQUE);
    // A length of -1 means that the text ends at its terminating zero.
    ASSERT_EQ(1, Gdi_Text_Out(dc, 2, 2, "Wg", -1));
    int ink = 0, paper = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 80; x++) {
            uint32_t v = Raw(x, y);
            // Exact matches are counted: (10, 20, 30) is stored as 0x0A141E, and the opaque
            // background is white although no test code sets it. The thresholds are low so that
            // the glyph shapes may vary.
            ink += v == 0x0A141E;
            paper += v == 0xFFFFFF;
            if (v != 0 && (x < 2 || y < 2)) ADD_FAILURE() << "drawn outside at " << x << "," << y;
        }
    EXPECT_GT(ink, 10);
    EXPECT_GT(paper, 10);
    EXPECT_EQ(1, Gdi_Text_Out(dc, 0, 0, "", 0));
}

TEST_F(Gdi_Fixture, TheScreenReportsTheDisplayDepth) {
    Open(16);
    Gdi_Dc screen = Gdi_Get_Screen_DC();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(16, Gdi_Get_Device_Caps(screen, BITSPIXEL));
    // The screen context answers questions about the display but gives no pixel to read.
    EXPECT_EQ(CLR_INVALID, Gdi_Get_Pixel(screen, 0, 0));
    Gdi_Release_Screen_DC(screen);
}

// A BMP of 2 x 2 at 24 bits, with fields to spoil.
static std::string Good_Bmp() {
    // Two 24-bit pixels take 6 bytes, padded to 8 a row, so the file has 14 + 40 + 16 = 70 bytes.
    // The "good" case writes that 70 back.
    return Bmp_File_Bytes(2, 2, 24, [](int, int) { return 0u; });
}

TEST(Bmp_Check, RefusesBadHeadersBeforeAnythingIsAllocated) {
    Temp_Windows_Dir dir;
    std::string path = dir.path + "/x.bmp";
    struct Case {
        const char* what;
        int at;
        uint32_t value;  // 4 bytes written at `at` (at < 0: the file is cut to -at bytes)
        int accepted;
    };
    // 0xFFFFFFFE is -2 as a signed field: refused as a width, but accepted as a height, where it
    // means top-down rows and is reported as 2.
    const Case cases[] = {
        {"good", 0, 'B' | ('M' << 8) | (70u << 16), 1},
        {"type", 0, 'X' | ('M' << 8), 0},
        {"header size", 14, 41, 0},
        {"65536 wide", 18, 65536, 0},
        {"negative width", 18, 0xFFFFFFFE, 0},
        {"zero height", 22, 0, 0},
        {"top-down", 22, 0xFFFFFFFE, 1},
        {"depth 7", 28, 7, 0},
        {"compression 9", 30, 9, 0},
        {"data offset past the end", 10, 5000, 0},
        {"offset inside the header", 10, 20, 0},
        {"pixels cut short", -60, 0, 0},
        {"header cut short", -30, 0, 0},
    };
    for (const Case& c : cases) {
        std::string b = Good_Bmp();
        // Values are written low byte first, as BMP fields are stored. A cut to 60 bytes keeps the
        // 54 header bytes but loses pixels; a cut to 30 ends inside the header.
        if (c.at < 0)
            b.resize((size_t)-c.at);
        else
            for (int i = 0; i < 4; i++) b[c.at + i] = (char)(c.value >> (8 * i));
        if (c.at == 28) b[29] = 0;
        Write_Whole_File(path, b);
        Bmp_Header_Info info;
        char why[64] = "";
        EXPECT_EQ(c.accepted, Bmp_Check_File(path.c_str(), &info, why, sizeof why)) << c.what;
        if (c.accepted) {
            EXPECT_EQ(2, info.width);
            EXPECT_EQ(2, info.height);
            Gdi_Bitmap bitmap = Gdi_Load_Bitmap_File(path.c_str());
            EXPECT_NE(nullptr, bitmap) << c.what;
            Gdi_Delete_Bitmap(bitmap);
        } else {
            EXPECT_STRNE("", why) << c.what;
            EXPECT_EQ(nullptr, Gdi_Load_Bitmap_File(path.c_str())) << c.what;
        }
    }
    // A missing file is a plain refusal, and a caller may pass null for both outputs.
    EXPECT_EQ(0, Bmp_Check_File((dir.path + "/none.bmp").c_str(), nullptr, nullptr, 0));
}
