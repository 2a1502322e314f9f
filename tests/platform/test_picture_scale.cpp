// Scaling a window's picture: nearest-pixel takes the source pixel under each output pixel's
// centre (in the vector steps and the tails alike); linear stays within its neighbours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_scale.h"

namespace {
uint32_t Pattern(int x, int y) { return ((uint32_t)(x * 2654435761u) ^ (uint32_t)(y * 40503u)) & 0xFFFFFFu; }

std::vector<uint32_t> Picture(int w, int h, int pitch) {
    std::vector<uint32_t> p((size_t)pitch * h, 0xFF000000u);  // padding no output may show
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p[(size_t)y * pitch + x] = Pattern(x, y);
    return p;
}
}  // namespace

TEST(PictureScale, NearestTakesThePixelUnderEachCentre) {
    struct Case {
        int w, h, out_w, out_h;
    } cases[] = {
        {64, 40, 160, 100},  {37, 23, 101, 50},  {736, 416, 1920, 1080}, {8, 1, 3840, 1},
        {320, 200, 160, 100}, {5, 5, 5, 5},      {9, 3, 17, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " to " + std::to_string(c.out_w) + "x" +
                     std::to_string(c.out_h));
        const int pitch = c.w + 3, out_pitch = c.out_w + 5;
        std::vector<uint32_t> in = Picture(c.w, c.h, pitch), out((size_t)out_pitch * c.out_h, 0xDEADBEEFu);
        Picture_Scaler scaler = {};
        for (int again = 0; again < 2; again++) {  // the scaler's kept tables serve the next frame
            Scale_Picture(&scaler, PICTURE_SCALE_NEAREST, (const uint8_t*)in.data(), pitch * 4, c.w, c.h,
                          (uint8_t*)out.data(), out_pitch * 4, c.out_w, c.out_h);
            for (int y = 0; y < c.out_h; y++)
                for (int x = 0; x < c.out_w; x++) {
                    int sx = (2 * x + 1) * c.w / (2 * c.out_w), sy = (2 * y + 1) * c.h / (2 * c.out_h);
                    ASSERT_EQ(Pattern(sx, sy), out[(size_t)y * out_pitch + x]) << x << "," << y;
                }
            for (int y = 0; y < c.out_h; y++)
                for (int x = c.out_w; x < out_pitch; x++) ASSERT_EQ(0xDEADBEEFu, out[(size_t)y * out_pitch + x]);
        }
    }
}

TEST(PictureScale, LinearMixesNeighboursAndKeepsTheCorners) {
    // A ramp across and down: every output lies between the ramp's values around it.
    const int w = 16, h = 8, out_w = 61, out_h = 29;
    std::vector<uint32_t> in((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) in[(size_t)y * w + x] = (uint32_t)(x * 16) << 16 | (uint32_t)(y * 32) << 8 | 200u;
    std::vector<uint32_t> out((size_t)out_w * out_h);
    Picture_Scaler scaler = {};
    Scale_Picture(&scaler, PICTURE_SCALE_LINEAR, (const uint8_t*)in.data(), w * 4, w, h, (uint8_t*)out.data(),
                  out_w * 4, out_w, out_h);
    EXPECT_EQ(in[0], out[0]);
    EXPECT_EQ(in[(size_t)w * h - 1], out[(size_t)out_w * out_h - 1]);
    for (int y = 0; y < out_h; y++)
        for (int x = 0; x < out_w; x++) {
            uint32_t v = out[(size_t)y * out_w + x];
            EXPECT_EQ(200u, v & 0xFF) << "a flat channel stays flat";
            double centre_x = (x + 0.5) * w / out_w - 0.5, centre_y = (y + 0.5) * h / out_h - 0.5;
            double red = ((v >> 16) & 0xFF) / 16.0, green = ((v >> 8) & 0xFF) / 32.0;
            EXPECT_NEAR(red, centre_x < 0 ? 0 : centre_x > w - 1 ? w - 1 : centre_x, 0.07) << x << "," << y;
            EXPECT_NEAR(green, centre_y < 0 ? 0 : centre_y > h - 1 ? h - 1 : centre_y, 0.07) << x << "," << y;
            if (x > 0) {
                EXPECT_GE((v >> 16) & 0xFF, (out[(size_t)y * out_w + x - 1] >> 16) & 0xFF);
            }
        }
}

// The X server's nearest filter (pixman's arithmetic) at a 16.16 step and shift: output
// position i takes floor((round(step / 2) + shift - 1 + i * step) / 65536).
namespace {
int64_t Server_Takes(int i, int32_t step, int32_t shift) {
    int64_t v0 = (((int64_t)step * 32768 + 32768) >> 16) + shift - 1;
    return (v0 + (int64_t)i * step) >> 16;
}
}  // namespace

TEST(PictureScale, ServerStepsTakeThePixelsTheProcessorTakes) {
    struct Case {
        int size, out_size;
    } cases[] = {
        {416, 1080}, {736, 1920}, {480, 768}, {640, 1024}, {1280, 3840}, {720, 2160}, {240, 720}, {37, 101}, {5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " to " + std::to_string(c.out_size));
        int32_t step = 0, shift = 0;
        ASSERT_TRUE(Picture_Server_Steps(c.size, c.out_size, &step, &shift));
        for (int i = 0; i < c.out_size; i++)
            ASSERT_EQ((int64_t)(2 * i + 1) * c.size / (2 * (int64_t)c.out_size), Server_Takes(i, step, shift)) << i;
    }
    // The plain 16.16 ratio takes the row above at a few rows of a 1080-row screen from 416 rows:
    // what the steps are for.
    int32_t plain = (int32_t)((416 << 16) / 1080);
    int off = 0;
    for (int i = 0; i < 1080; i++) off += Server_Takes(i, plain, 0) != (int64_t)(2 * i + 1) * 416 / 2160;
    EXPECT_GT(off, 0);
    int32_t step = 0, shift = 0;
    EXPECT_FALSE(Picture_Server_Steps(0, 10, &step, &shift));
    EXPECT_FALSE(Picture_Server_Steps(10, 0, &step, &shift));
}

// Who enlarges the hack's picture, at the sizes it was measured at and at the rule's edge.
TEST(PictureScale, ServerEnlargesFromFourTimesTheArea) {
    struct Case {
        int width, height, out_width, out_height, server;
    } cases[] = {
        {640, 480, 1024, 768, 0},     // 2.56 times the area
        {736, 416, 1920, 1080, 1},    // 6.8 times
        {736, 416, 3840, 2160, 1},    // 27 times
        {1920, 1080, 3840, 2160, 1},  // exactly four times
        {1936, 1088, 3840, 2160, 0},  // just under four times
        {0, 480, 3840, 2160, 0},
        {640, 480, 3840, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.server, Picture_Server_Enlarges(c.width, c.height, c.out_width, c.out_height))
            << c.width << "x" << c.height << " to " << c.out_width << "x" << c.out_height;
}

// Where no one step serves a whole side, bands that each have one cover it in order, and each
// band, drawn from the picture's origin, takes the processor's pixel at every position.
TEST(PictureScale, ServerBandsTakeThePixelsTheProcessorTakes) {
    struct Case {
        int size, out_size, bands;
    } cases[] = {{416, 2160, 2}, {736, 2560, 2}, {416, 1080, 1}, {736, 3840, 1}, {1000, 32000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " to " + std::to_string(c.out_size));
        int32_t step = 0, shift = 0;
        EXPECT_EQ(c.bands == 1, Picture_Server_Steps(c.size, c.out_size, &step, &shift) == 1);
        Picture_Server_Band bands[8];
        ASSERT_EQ(c.bands, Picture_Server_Bands(c.size, c.out_size, bands, 8));
        int next = 0;
        for (int b = 0; b < c.bands; b++) {
            ASSERT_EQ(next, bands[b].first);
            ASSERT_GT(bands[b].count, 0);
            for (int v = 0; v < bands[b].count; v++)
                ASSERT_EQ((int64_t)(2 * (next + v) + 1) * c.size / (2 * (int64_t)c.out_size),
                          Server_Takes(v, bands[b].step, bands[b].shift))
                    << next + v;
            next += bands[b].count;
        }
        EXPECT_EQ(c.out_size, next);
    }
    // More bands than there is room for: none.
    Picture_Server_Band one[1];
    EXPECT_EQ(0, Picture_Server_Bands(416, 2160, one, 1));
    EXPECT_EQ(0, Picture_Server_Bands(0, 2160, one, 1));
}
