// Rotation of surface regions: the size of the rotated box, the turned picture at every depth
// (the 24-bit one goes through device contexts), regions that reach past the source, rotating a
// surface onto itself, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kaleidoscope_fixture.h"

namespace {

using Rotation_Test = Kaleidoscope_Fixture;

TEST(Rotated_Dimensions, KaleidoscopeAngleGivesOneMoreForEvenSidesAndTheSideForOddOnes) {
    float angle = KALEIDOSCOPE_ANGLE;
    uint32_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    EXPECT_EQ(0x3FC8F5C3u, bits);
    for (int side = 80; side <= 1024; side++) {
        int w = 0, h = 0;
        ASSERT_EQ(1, Get_Rotated_Dimensions(side, side, &w, &h, KALEIDOSCOPE_ANGLE));
        int expected = side % 2 == 0 ? side + 1 : side;
        ASSERT_EQ(expected, w) << side;
        ASSERT_EQ(expected, h) << side;
    }
    int w = 0, h = 0;
    Get_Rotated_Dimensions(8, 8, &w, &h, KALEIDOSCOPE_ANGLE);
    EXPECT_EQ(9, w);
    EXPECT_EQ(9, h);
    // No turn at all: the box is the rectangle (plus the one of the rounded-down halves).
    Get_Rotated_Dimensions(10, 6, &w, &h, 0.0f);
    EXPECT_EQ(11, w);
    EXPECT_EQ(7, h);
}

// Source pixel values for the 8 x 8 picture: never 0, so black in the result means "outside".
static uint32_t Source_Value(int bpp, int x, int y) {
    uint32_t v = (uint32_t)(1 + x + 8 * y);  // 1..64
    if (bpp == 24 || bpp == 32) return v * 0x010101u;
    return v;
}

// The 9 x 9 result of turning an 8 x 8 picture by the kaleidoscope's angle: row 0 holds column 0
// at rows 7, 6, 5, 4, 4, 3, 2, 1, 0; each later row r starts with black and holds column
// c = 1, 2, 3, 4, 4, 5, 6, 7, 8 - 1 at rows 7, 6, 5, 4, 4, 3, 2, 1.
static std::vector<uint32_t> Expected_8x8(int bpp) {
    const int rows_of_row_0[9] = {7, 6, 5, 4, 4, 3, 2, 1, 0};
    const int column_of_row[9] = {0, 1, 2, 3, 4, 4, 5, 6, 7};
    const int rows_later[8] = {7, 6, 5, 4, 4, 3, 2, 1};
    std::vector<uint32_t> out(81, 0);
    for (int i = 0; i < 9; i++) out[i] = Source_Value(bpp, 0, rows_of_row_0[i]);
    for (int r = 1; r < 9; r++)
        for (int i = 1; i < 9; i++) out[(size_t)r * 9 + i] = Source_Value(bpp, column_of_row[r], rows_later[i - 1]);
    return out;
}

class Rotation_By_Depth : public Kaleidoscope_Fixture, public ::testing::WithParamInterface<int> {};

TEST_P(Rotation_By_Depth, EightByEightTurnsIntoTheNineByNineResult) {
    int bpp = GetParam();
    Open(320, 240, bpp);
    Surface source = nullptr, dest = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&source, 8, 8));
    ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 12, 12));
    std::vector<uint32_t> picture(64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) picture[(size_t)y * 8 + x] = Source_Value(bpp, x, y);
    Write_Pixels(source, 0, 0, 8, 8, picture);
    // A marker around the box shows that nothing outside it is written.
    std::vector<uint32_t> marker(144, 0x5A);
    Write_Pixels(dest, 0, 0, 12, 12, marker);

    int w = 0, h = 0;
    ASSERT_EQ(1, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 2, 1)) << Last_Message();
    EXPECT_EQ(9, w);
    EXPECT_EQ(9, h);
    EXPECT_EQ(Expected_8x8(bpp), Read_Pixels(dest, 2, 1, 9, 9));
    std::vector<uint32_t> all = Read_Pixels(dest, 0, 0, 12, 12);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 12; x++)
            if (x < 2 || x >= 11 || y < 1 || y >= 10) {
                EXPECT_EQ(0x5Au, all[(size_t)y * 12 + x]) << x << "," << y;
            }
    EXPECT_EQ(0, Messages()) << Last_Message();
    Release_Surface(&source);
    Release_Surface(&dest);
}

INSTANTIATE_TEST_SUITE_P(Depths, Rotation_By_Depth, ::testing::Values(8, 15, 16, 24, 32));

TEST_F(Rotation_Test, OnlyTheRegionInsideTheSourceIsReadAndTheRestIsBlack) {
    Open(320, 240, 32);
    Surface source = nullptr, dest = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&source, 12, 10));
    ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 9, 9));
    std::vector<uint32_t> picture(120, 0x777777);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) picture[(size_t)(y + 1) * 12 + (x + 2)] = Source_Value(32, x, y);
    Write_Pixels(source, 0, 0, 12, 10, picture);
    // The 8 x 8 region at (2, 1) is surrounded by grey, which must never show.
    int w = 0, h = 0;
    ASSERT_EQ(1, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 2, 1, 0, 0));
    EXPECT_EQ(Expected_8x8(32), Read_Pixels(dest, 0, 0, 9, 9));

    // A region reaching past the source's right and bottom edges: what lies outside the surface
    // is black, what lies inside is sampled.
    std::vector<uint32_t> out_before(81, 0x123456);
    Write_Pixels(dest, 0, 0, 9, 9, out_before);
    ASSERT_EQ(1, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 6, 4, 0, 0));
    std::vector<uint32_t> got = Read_Pixels(dest, 0, 0, 9, 9);
    // Row 0 samples source column 6 (offset 0) at offset rows 7..0, i.e. surface rows 11..4:
    // rows 10 and 11 do not exist.
    EXPECT_EQ(0u, got[0]);                                 // offset row 7 -> surface row 11
    EXPECT_EQ(0u, got[1]);                                 // offset row 6 -> surface row 10
    EXPECT_EQ(picture[(size_t)9 * 12 + 6], got[2]);        // offset row 5 -> surface row 9
    EXPECT_EQ(picture[(size_t)4 * 12 + 6], got[8]);        // offset row 0 -> surface row 4
    // Row 8 samples offset column 7 -> surface column 13, beyond the 12 columns.
    for (int i = 0; i < 9; i++) EXPECT_EQ(0u, got[(size_t)8 * 9 + i]) << i;
    Release_Surface(&source);
    Release_Surface(&dest);
}

TEST_F(Rotation_Test, ABoxLargerThanTheDestinationWritesOnlyWhatFits) {
    Open(320, 240, 16);
    Surface source = nullptr, dest = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&source, 8, 8));
    ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 6, 5));
    std::vector<uint32_t> picture(64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) picture[(size_t)y * 8 + x] = Source_Value(16, x, y);
    Write_Pixels(source, 0, 0, 8, 8, picture);
    int w = 0, h = 0;
    ASSERT_EQ(1, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, -1, -2));
    EXPECT_EQ(9, w);
    std::vector<uint32_t> expected = Expected_8x8(16), got = Read_Pixels(dest, 0, 0, 6, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) EXPECT_EQ(expected[(size_t)(y + 2) * 9 + (x + 1)], got[(size_t)y * 6 + x]);
    Release_Surface(&source);
    Release_Surface(&dest);
}

TEST_F(Rotation_Test, ASurfaceTurnedOntoItselfIsLockedOnce) {
    Open(320, 240, 32);
    Surface both = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&both, 20, 10));
    std::vector<uint32_t> picture(200, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) picture[(size_t)y * 20 + x] = Source_Value(32, x, y);
    Write_Pixels(both, 0, 0, 20, 10, picture);
    long locks = DDraw_Call_Count(DD_OP_LOCK);
    int w = 0, h = 0;
    ASSERT_EQ(1, Rotate_Surface_Ex(both, both, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 10, 0));
    EXPECT_EQ(1, DDraw_Call_Count(DD_OP_LOCK) - locks);
    EXPECT_EQ(Expected_8x8(32), Read_Pixels(both, 10, 0, 9, 9));
    // The same at 24 bits, through one device context.
    Release_Surface(&both);
    Open(320, 240, 24);
    ASSERT_EQ(1, Create_SYSTEM_Surface(&both, 20, 10));
    Write_Pixels(both, 0, 0, 20, 10, picture);
    long contexts = DDraw_Call_Count(DD_OP_GET_DC);
    ASSERT_EQ(1, Rotate_Surface_Ex(both, both, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 10, 0)) << Last_Message();
    EXPECT_EQ(1, DDraw_Call_Count(DD_OP_GET_DC) - contexts);
    EXPECT_EQ(Expected_8x8(24), Read_Pixels(both, 10, 0, 9, 9));
    Release_Surface(&both);
}

TEST_F(Rotation_Test, LockAndContextFailuresAreReportedAndLeaveNothingHeld) {
    Open(320, 240, 32);
    Surface source = nullptr, dest = nullptr;
    ASSERT_EQ(1, Create_SYSTEM_Surface(&source, 8, 8));
    ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 9, 9));
    int w = 0, h = 0;
    Mark();
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0));
    EXPECT_EQ("Rotate_Surface_Ex():Unable to Lock dest surface", Last_Message());
    Mark();
    DDraw_Fail_Next(DD_OP_LOCK, 1, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0));
    EXPECT_EQ("Rotate_Surface_Ex():Unable to Lock source image surface", Last_Message());
    // The destination was unlocked again: a blit onto it works.
    EXPECT_EQ(1, Blit(source, dest, 0, 0, 0, 0, 8, 8));
    Release_Surface(&source);
    Release_Surface(&dest);

    Open(320, 240, 24);
    ASSERT_EQ(1, Create_SYSTEM_Surface(&source, 8, 8));
    ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 9, 9));
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0));
    ASSERT_EQ(2, Messages());
    EXPECT_EQ("Rotate_Generic_Surface_Ex(): source->GetDC FAILED", Message(0));
    EXPECT_EQ("Rotate_Surface_Ex(): Rotate_Generic_Surface_Ex FAILED", Message(1));
    Mark();
    DDraw_Fail_Next(DD_OP_GET_DC, 1, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Rotate_Surface_Ex(source, dest, 8, 8, &w, &h, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0));
    EXPECT_EQ("Rotate_Generic_Surface_Ex(): dest->GetDC FAILED", Message(0));
    // The source's context was given back.
    EXPECT_EQ(1, Blit(dest, source, 0, 0, 0, 0, 8, 8));
    Release_Surface(&source);
    Release_Surface(&dest);
}

}  // namespace

// The direct path agrees pixel for pixel with the one through the device contexts, which maps
// every pixel on its own, at any angle, with the region reaching past either surface.
TEST_F(Rotation_Test, TheDirectPathTurnsLikeThePixelByPixelOne) {
    struct Case {
        int width, height;
        float angle;
        int source_x, source_y, dest_x, dest_y;
    };
    const Case cases[] = {
        {37, 29, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0}, {16, 16, 0.3f, 5, 3, 2, 1},     {37, 29, -1.1f, 20, 15, 7, -4},
        {30, 33, 2.5f, -3, -2, -6, 9},             {41, 27, 3.9f, 0, 0, 30, 30},  {9, 40, KALEIDOSCOPE_ANGLE, 3, 0, 0, 0},
        // Turns of about a quarter large enough for whole blocks of 8 x 8 that are plain
        // transposes, at the kaleidoscope's size, reaching past the source and the destination,
        // and the other way round.
        {120, 120, KALEIDOSCOPE_ANGLE, 0, 0, 0, 0}, {97, 90, KALEIDOSCOPE_ANGLE, 50, 40, -5, 3},
        {64, 64, 1.5707964f, 7, 9, 70, 70},         {88, 80, -KALEIDOSCOPE_ANGLE, 1, 2, 3, 4},
    };
    for (int bpp : {8, 16, 32}) {
        Open(320, 240, bpp);
        const int sw = 130, sh = 125, dw = 140, dh = 140;
        Surface source = nullptr, direct = nullptr, by_pixel = nullptr;
        ASSERT_EQ(1, Create_SYSTEM_Surface(&source, sw, sh));
        ASSERT_EQ(1, Create_SYSTEM_Surface(&direct, dw, dh));
        ASSERT_EQ(1, Create_SYSTEM_Surface(&by_pixel, dw, dh));
        std::vector<uint32_t> picture((size_t)sw * sh);
        uint32_t seed = 99;
        for (uint32_t& v : picture) {
            seed = seed * 1103515245u + 12345u;
            // Colours each depth keeps through a read and a write of a colour value (greys at 8
            // bits, with the fixture's grey palette); never 0, so that black means "outside".
            uint32_t grey = 1 + (seed >> 16) % 255;
            v = bpp == 8 ? grey : bpp == 16 ? (1 + (seed >> 12) % 0xFFFF) : (1 + (seed >> 8) % 0xFFFFFF);
        }
        Write_Pixels(source, 0, 0, sw, sh, picture);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.angle << " from "
                                            << c.source_x << ", " << c.source_y << " to " << c.dest_x << ", "
                                            << c.dest_y << " at " << bpp << " bits");
            std::vector<uint32_t> marker((size_t)dw * dh, 0x5A);
            Write_Pixels(direct, 0, 0, dw, dh, marker);
            Write_Pixels(by_pixel, 0, 0, dw, dh, marker);
            int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
            ASSERT_EQ(1, Rotate_Surface_Ex(source, direct, c.width, c.height, &w1, &h1, c.angle, c.source_x,
                                           c.source_y, c.dest_x, c.dest_y));
            ASSERT_EQ(1, Rotate_Generic_Surface_Ex(source, by_pixel, c.width, c.height, &w2, &h2, c.angle, c.source_x,
                                                   c.source_y, c.dest_x, c.dest_y));
            EXPECT_EQ(w2, w1);
            EXPECT_EQ(h2, h1);
            std::vector<uint32_t> got = Read_Pixels(direct, 0, 0, dw, dh), want = Read_Pixels(by_pixel, 0, 0, dw, dh);
            int wrong = 0;
            for (size_t i = 0; i < got.size() && wrong < 5; i++)
                if (got[i] != want[i]) {
                    ADD_FAILURE() << "at " << i % dw << ", " << i / dw << ": " << std::hex << got[i] << " not " << want[i];
                    wrong++;
                }
            // Something of the picture landed.
            EXPECT_NE(got.end(), std::find_if(got.begin(), got.end(), [](uint32_t v) { return v != 0 && v != 0x5A; }));
            // Turned onto the same surface, over the region it reads, each pixel written may be
            // read again later: both paths go pixel by pixel in the same order.
            Write_Pixels(direct, 0, 0, sw, sh, picture);
            Write_Pixels(by_pixel, 0, 0, sw, sh, picture);
            ASSERT_EQ(1, Rotate_Surface_Ex(direct, direct, c.width, c.height, &w1, &h1, c.angle, c.source_x,
                                           c.source_y, c.source_x + 2, c.source_y + 1));
            ASSERT_EQ(1, Rotate_Generic_Surface_Ex(by_pixel, by_pixel, c.width, c.height, &w2, &h2, c.angle,
                                                   c.source_x, c.source_y, c.source_x + 2, c.source_y + 1));
            EXPECT_EQ(Read_Pixels(by_pixel, 0, 0, dw, dh), Read_Pixels(direct, 0, 0, dw, dh)) << "onto itself";
        }
        Release_Surface(&source);
        Release_Surface(&direct);
        Release_Surface(&by_pixel);
        EXPECT_EQ(0, Messages()) << Last_Message();
    }
}
