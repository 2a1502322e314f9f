// The sine-wave bands: band profile at 16 and 32 bits, clipping, the multi-colour channels, the
// random draws (none without passes, re-randomising on request) and settings from bad presets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "tests/display/display_fixture.h"
#include "tests/support/expected_rand.h"
#include "waves/sine_wave.h"

namespace {

// Number of draws that took the generator from one state to another (at most `limit`).
int Draws_Between(uint32_t from, uint32_t to, int limit = 100000) {
    Expected_Rand r(from);
    for (int n = 0; n <= limit; n++) {
        if (r.state == to) return n;
        r.Next();
    }
    return -1;
}

struct Sine_Wave_Fixture : Display_Fixture {
    Surface surface = nullptr;
    int width = 0, height = 0;

    void SetUp() override {
        Display_Fixture::SetUp();
        Reset_Sine_Waves();
        std::memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
    }
    void TearDown() override {
        Release_Surface(&surface);
        Display_Fixture::TearDown();
    }

    // A fresh display at the depth and one cleared surface w x h on it.
    void Make(int bpp, int w, int h, bool as_555 = false) {
        Release_Surface(&surface);
        Shutdown_Direct_Draw();
        DDraw_Report_16_As_555(as_555 ? 1 : 0);
        Open(640, 480, bpp);
        width = w;
        height = h;
        ASSERT_EQ(1, Create_SYSTEM_Surface(&surface, w, h));
        Mark();
    }

    void Waves(int passes, int amplitude, int variance, double density, int band, int multi = 0) {
        Plasma_Settings.wave_pixels_per_frame = passes;
        Plasma_Settings.wave_amplitude = amplitude;
        Plasma_Settings.wave_variance = variance;
        Plasma_Settings.wave_density = density;
        Plasma_Settings.wave_band_width = band;
        Plasma_Settings.multicolour_waves = multi;
    }

    std::vector<uint32_t> Column(int x) {
        std::vector<uint32_t> v;
        for (int y = 0; y < height; y++) v.push_back(Get_Raw(surface, x, y));
        return v;
    }
};

// The rules for one red wave, written out independently: the first pass's random amplitudes and
// speeds, the drift, the range tests and the band, for `passes` passes on a cleared surface.
std::vector<uint32_t> Expected_Single_Wave(uint32_t seed, int w, int h, int passes, int amplitude, int variance,
                                           double density, int m, int bits, int is_565, int* above = nullptr,
                                           int* below = nullptr) {
    Expected_Rand r(seed);
    auto mod = [&](int n) {
        int x = r.Next();
        return n > 0 ? x % n : 0;
    };
    std::vector<uint32_t> pixels((size_t)w * h, 0);
    double a[3], v[3], t = 0;
    const float k = 0.017453292f;
    for (int pass = 0; pass < passes; pass++) {
        if (pass == 0) {
            for (double& x : a) x = mod(amplitude);
            for (double& x : v) x = mod(variance) * 0.1;
        }
        int pick = r.Next() % 4;
        if (pick < 3) a[pick] += v[pick];
        for (int i = 0; i < 3; i++) {
            if (a[i] > amplitude) v[i] = mod(variance) * (i == 0 ? -0.1 : -0.01);
            if (a[i] < 0) v[i] = mod(variance) * 0.01;
        }
        t += density;
        const int c = 2 * h / 5;
        for (int j = 0; j < w; j++) {
            int y0 = (int)(std::sin((double)(8 * j * k) + 4 * t) * a[0] + std::sin((double)(j * k) + t / 2) * a[1] +
                           std::sin((double)(4 * j * k) + t) * a[2]) +
                     c;
            if (above && y0 < 0) ++*above;
            if (below && y0 + m > h) ++*below;
            for (int i = y0; i < y0 + m; i++) {
                if (i >= h) break;
                if (i < 0) continue;
                int d = i < y0 + m / 2 ? i - y0 : y0 + m - i;
                uint32_t value;
                if (bits == 32) {
                    uint8_t s = (uint8_t)(256 / m);
                    value = (uint32_t)((d * s) % 256) << 16;
                } else {
                    int q = (int)(d * (32.0f / m));
                    value = (uint16_t)(q << (is_565 ? 11 : 10));
                }
                pixels[(size_t)i * w + j] = value;
            }
        }
    }
    return pixels;
}

TEST_F(Sine_Wave_Fixture, NoPassesDrawsNothingAndDrawsNoRandomNumber) {
    Make(32, 64, 40);
    Waves(0, 50, 10, 0.01, 10);
    Put_Raw(surface, 5, 5, 0x123456);
    Sys_Srand(77);
    uint32_t before = Sys_Rand_State();
    EXPECT_EQ(1, Sine_Wave(surface, width, height));
    EXPECT_EQ(before, Sys_Rand_State());
    EXPECT_EQ(0x123456u, Get_Raw(surface, 5, 5));
    // Negative counts from a preset are no passes too; the clear still happens.
    Plasma_Settings.wave_pixels_per_frame = -4;
    Plasma_Settings.wave_clear_screen = 1;
    EXPECT_EQ(1, Sine_Wave(surface, width, height));
    EXPECT_EQ(before, Sys_Rand_State());
    EXPECT_EQ(0u, Get_Raw(surface, 5, 5));
}

// A flat wave (amplitude maximum 0) puts the band's top row on the centre line 2h/5.
TEST_F(Sine_Wave_Fixture, BandProfileAt32Bits) {
    Make(32, 16, 100);
    Waves(1, 0, 10, 0.01, 10);
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    const uint32_t expected[10] = {0, 25, 50, 75, 100, 125, 100, 75, 50, 25};
    for (int x : {0, 7, 15}) {
        std::vector<uint32_t> col = Column(x);
        for (int i = 0; i < 10; i++) EXPECT_EQ(expected[i] << 16, col[40 + i]) << "row " << 40 + i;
        EXPECT_EQ(0u, col[39]);
        EXPECT_EQ(0u, col[50]);
    }
}

TEST_F(Sine_Wave_Fixture, BandProfileAt16BitsInBothLayouts) {
    const int expected[10] = {0, 3, 6, 9, 12, 16, 12, 9, 6, 3};
    for (bool as_555 : {false, true}) {
        SCOPED_TRACE(as_555 ? "5:5:5" : "5:6:5");
        Reset_Sine_Waves();
        Make(16, 8, 50, as_555);
        Waves(1, 0, 5, 0.01, 10);
        ASSERT_EQ(1, Sine_Wave(surface, width, height));
        std::vector<uint32_t> col = Column(3);
        for (int i = 0; i < 10; i++) EXPECT_EQ((uint32_t)(expected[i] << (as_555 ? 10 : 11)), col[20 + i]);
    }
}

// With a band of one row the value 32 lies outside the red field: black at 5:6:5, bit 15 at 5:5:5;
// at 32 bits the step 256 becomes 0.
TEST_F(Sine_Wave_Fixture, OneRowBandValues) {
    Make(16, 8, 50);
    Waves(1, 0, 5, 0.01, 1);
    Put_Raw(surface, 2, 20, 0xFFFF);
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    EXPECT_EQ(0u, Get_Raw(surface, 2, 20));
    Reset_Sine_Waves();
    Make(15, 8, 50, true);
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    EXPECT_EQ(0x8000u, Get_Raw(surface, 2, 20));
}

// The band stops at the bottom row.
TEST_F(Sine_Wave_Fixture, BandIsCutAtTheBottom) {
    Make(32, 4, 10);  // centre row 4, band rows 4..13
    Waves(1, 0, 5, 0.01, 10);
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    std::vector<uint32_t> col = Column(1);
    const uint32_t expected[10] = {0, 0, 0, 0, 0, 25, 50, 75, 100, 125};
    for (int i = 0; i < 10; i++) EXPECT_EQ(expected[i] << 16, col[i]) << "row " << i;
}

// Whole surfaces against the rules, for waves that swing across the top and bottom edges, for
// several passes, and for a variance of 0 from a stored preset (the speeds are then 0).
struct Wave_Case {
    int bits, as_555, w, h, passes, amplitude, variance, band;
    double density;
};

TEST_F(Sine_Wave_Fixture, SingleWaveMatchesTheRules) {
    const Wave_Case cases[] = {
        {32, 0, 96, 60, 1, 300, 10, 6, 0.05},  // swings far past both edges
        {32, 0, 64, 80, 5, 40, 30, 10, 0.2},
        {32, 0, 64, 80, 3, 40, 0, 7, 0.1},
        {16, 0, 96, 60, 1, 300, 10, 6, 0.05},
        {16, 1, 64, 80, 4, 40, 30, 9, 0.3},
    };
    for (const Wave_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, amplitude " << c.amplitude << ", variance "
                                        << c.variance << ", passes " << c.passes);
        Reset_Sine_Waves();
        Make(c.bits, c.w, c.h, c.as_555);
        Waves(c.passes, c.amplitude, c.variance, c.density, c.band);
        Sys_Srand(4242);
        ASSERT_EQ(1, Sine_Wave(surface, width, height));
        int top_cut = 0, bottom_cut = 0;
        std::vector<uint32_t> expected =
            Expected_Single_Wave(4242, c.w, c.h, c.passes, c.amplitude, c.variance, c.density, c.band, c.bits,
                                 !c.as_555, &top_cut, &bottom_cut);
        int wrong = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                if (Get_Raw(surface, x, y) != expected[(size_t)y * c.w + x]) wrong++;
        EXPECT_EQ(0, wrong);
        if (c.amplitude == 300) {
            // The case is only worth its name if bands really cross both edges.
            EXPECT_GT(top_cut, 0);
            EXPECT_GT(bottom_cut, 0);
        }
    }
}

// At 32 bits the green band replaces only the green byte of a red pixel, the blue band only the
// blue byte; flat waves put all three bands on the same rows.
TEST_F(Sine_Wave_Fixture, MultiColour32KeepsEarlierChannels) {
    Make(32, 8, 100);
    Waves(1, 0, 5, 0.01, 10, 1);
    Put_Raw(surface, 2, 30, 0xFF000000u);  // the top byte is cleared where bands fall
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    for (int i = 0; i < 10; i++) {
        uint32_t v = (uint32_t)((i < 5 ? i : 10 - i) * 25);
        EXPECT_EQ((v << 16) | (v << 8) | v, Get_Raw(surface, 2, 40 + i)) << "row " << 40 + i;
    }
    EXPECT_EQ(0xFF000000u, Get_Raw(surface, 2, 30));
}

TEST_F(Sine_Wave_Fixture, MultiColour16OrsGreenAndBlue) {
    for (bool as_555 : {false, true}) {
        SCOPED_TRACE(as_555 ? "5:5:5" : "5:6:5");
        Reset_Sine_Waves();
        Make(16, 8, 50, as_555);
        Waves(1, 0, 5, 0.01, 10, 1);
        ASSERT_EQ(1, Sine_Wave(surface, width, height));
        const int red[10] = {0, 3, 6, 9, 12, 16, 12, 9, 6, 3};
        const int green_565[10] = {0, 6, 12, 19, 25, 32, 25, 19, 12, 6};  // trunc(2 d 3.2)
        for (int i = 0; i < 10; i++) {
            uint32_t expected = as_555 ? (uint32_t)((red[i] << 10) | (red[i] << 5) | red[i])
                                       : (uint32_t)(((red[i] << 11) | (green_565[i] << 5) | red[i]) & 0xFFFF);
            EXPECT_EQ(expected, Get_Raw(surface, 4, 20 + i)) << "row " << 20 + i;
        }
    }
}

// First use draws three amplitudes and three speeds per wave; each pass then draws one pick per
// wave (flat, still waves draw nothing in the range tests). A reset request makes only the
// routine that draws next draw its waves again.
TEST_F(Sine_Wave_Fixture, RandomDrawsAndResetRequest) {
    Make(32, 8, 40);
    Waves(1, 0, 0, 0.01, 4);
    Sys_Srand(5);
    uint32_t s0 = Sys_Rand_State();
    ASSERT_EQ(1, Sine_Wave_32(surface, 8, 40));
    uint32_t s1 = Sys_Rand_State();
    EXPECT_EQ(7, Draws_Between(s0, s1));
    ASSERT_EQ(1, Multi_Sine_Wave_32(surface, 8, 40));
    uint32_t s2 = Sys_Rand_State();
    EXPECT_EQ(21, Draws_Between(s1, s2));
    ASSERT_EQ(1, Sine_Wave_32(surface, 8, 40));
    uint32_t s3 = Sys_Rand_State();
    EXPECT_EQ(1, Draws_Between(s2, s3));

    Waves_Reset_Pending = 1;
    ASSERT_EQ(1, Multi_Sine_Wave_32(surface, 8, 40));
    uint32_t s4 = Sys_Rand_State();
    EXPECT_EQ(0, Waves_Reset_Pending);
    EXPECT_EQ(18 + 3, Draws_Between(s3, s4));
    ASSERT_EQ(1, Sine_Wave_32(surface, 8, 40));
    EXPECT_EQ(1, Draws_Between(s4, Sys_Rand_State()));
}

// Settings from bad presets are limited when drawing: passes to 256, band width to 1..256.
TEST_F(Sine_Wave_Fixture, BadPresetFieldsAreLimited) {
    Make(32, 4, 300);
    Waves(100000, 0, 0, 0.01, 1000);
    Sys_Srand(9);
    uint32_t s0 = Sys_Rand_State();
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    EXPECT_EQ(6 + 256, Draws_Between(s0, Sys_Rand_State()));
    // Band of 256 rows from row 120: step 1, so the value is the distance; cut at row 299.
    EXPECT_EQ(5u << 16, Get_Raw(surface, 0, 125));
    EXPECT_EQ(127u << 16, Get_Raw(surface, 0, 247));
    EXPECT_EQ(0u, Get_Raw(surface, 0, 119));

    Reset_Sine_Waves();
    Make(32, 4, 100);
    Waves(1, 0, 0, 0.01, -7);  // treated as one row: step 256 as a byte is 0, the pixel black
    Put_Raw(surface, 1, 40, 0x00FFFFFF);
    ASSERT_EQ(1, Sine_Wave(surface, width, height));
    EXPECT_EQ(0u, Get_Raw(surface, 1, 40));
    EXPECT_EQ(0u, Get_Raw(surface, 1, 41));
}

// A density that is not a number makes the wave's rows unknown: nothing is drawn, nothing fails.
TEST_F(Sine_Wave_Fixture, DensityThatIsNotANumberDrawsNothing) {
    Make(32, 16, 50);
    Waves(3, 20, 5, std::nan(""), 5);
    EXPECT_EQ(1, Sine_Wave(surface, width, height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) ASSERT_EQ(0u, Get_Raw(surface, x, y));
}

TEST_F(Sine_Wave_Fixture, FailuresAreReported) {
    Make(32, 16, 50);
    Waves(1, 10, 5, 0.01, 5);
    EXPECT_EQ(0, Sine_Wave(nullptr, 16, 50));
    EXPECT_EQ("Sine_Wave(): Sine_Wave_32 FAILED", Last_Message());
    EXPECT_EQ(0, Sine_Wave(surface, 0, 50));
    Plasma_Settings.multicolour_waves = 1;
    EXPECT_EQ(0, Sine_Wave(surface, 16, -1));
    EXPECT_EQ("Sine_Wave(): MULTI_Sine_Wave_32 FAILED", Last_Message());

    Mark();
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Sine_Wave(surface, 16, 50));
    ASSERT_GE(Messages(), 2);
    EXPECT_EQ("Multi_Sine_Wave_32(): Lock Surface FAILED", std::string(Sys_Recorded_Box_Text(Sys_Recorded_Box_Count() - 2)));
    EXPECT_EQ("Sine_Wave(): MULTI_Sine_Wave_32 FAILED", Last_Message());

    DDraw_Lose_Surface(surface);
    Plasma_Settings.multicolour_waves = 0;
    EXPECT_EQ(0, Sine_Wave(surface, 16, 50));
    EXPECT_EQ("Sine_Wave(): Sine_Wave_32 FAILED", Last_Message());
}

TEST_F(Sine_Wave_Fixture, SixteenBitFailureTexts) {
    Make(16, 16, 50);
    Waves(1, 10, 5, 0.01, 5);
    EXPECT_EQ(0, Sine_Wave(nullptr, 16, 50));
    EXPECT_EQ("Sine_Wave(): Sine_Wave_16 FAILED", Last_Message());
    Plasma_Settings.multicolour_waves = 1;
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Sine_Wave(surface, 16, 50));
    EXPECT_EQ("Multi_Sine_Wave_16(): Lock Surface FAILED", std::string(Sys_Recorded_Box_Text(Sys_Recorded_Box_Count() - 2)));
    EXPECT_EQ("Sine_Wave(): MULTI_Sine_Wave_16 FAILED", Last_Message());
}

// At 24 bits the device context draws 32 passes of a thin red trace whatever the settings say,
// with the amplitude maximum h / 3 and the time step w x 0.003125 x 0.005 fixed at the first call.
TEST_F(Sine_Wave_Fixture, DeviceContextTraceAt24Bits) {
    Make(24, 80, 60);
    Waves(0, 0, 0, 0.0, 0);
    Sys_Srand(31);
    ASSERT_EQ(1, Sine_Wave(surface, width, height));

    Expected_Rand r(31);
    double a[3], v[3], t = 0;
    const int R = 60 / 3;
    for (double& x : a) x = r.Next() % R;
    for (double& x : v) x = (r.Next() % 4) * 0.1;
    std::vector<int> lit((size_t)80 * 60, 0);
    const float k = 0.017453292f;
    for (int pass = 0; pass < 32; pass++) {
        int pick = r.Next() % 4;
        if (pick < 3) a[pick] += v[pick];
        for (int i = 0; i < 3; i++) {
            if (a[i] > R) v[i] = (r.Next() % 4) * (i == 0 ? -0.1 : -0.01);
            if (a[i] < 0) v[i] = (r.Next() % 4) * 0.01;
        }
        t += 80 * 0.003125 * 0.005;
        for (int j = 0; j < 80; j++) {
            int y = (int)(std::sin((double)(8 * j * k) + 4 * t) * a[0] + std::sin((double)(j * k) + t / 2) * a[1] +
                          std::sin((double)(4 * j * k) + t) * a[2]) +
                    24;
            if (y >= 0 && y < 60) lit[(size_t)y * 80 + j] = 1;
        }
    }
    EXPECT_EQ(r.state, Sys_Rand_State());
    int wrong = 0, red = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 80; x++) {
            uint32_t p = Get_Raw(surface, x, y);
            if (p != (lit[(size_t)y * 80 + x] ? 0xFF0000u : 0u)) wrong++;
            if (p) red++;
        }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(red, 80);
}

TEST_F(Sine_Wave_Fixture, DeviceContextFailures) {
    Make(24, 32, 60);
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Sine_Wave(surface, 32, 60));
    EXPECT_EQ("Sine_Wave() Unable to Acquire dest device context from surface", Last_Message());
    // Columns past the surface's edge cannot be set.
    EXPECT_EQ(0, Sine_Wave(surface, 64, 60));
    EXPECT_EQ(0, Last_Message().rfind("Sine_Wave() Unable to SetPixel at (32,", 0)) << Last_Message();
    EXPECT_NE(std::string::npos, Last_Message().find(")\non surface of w = 64 h = 60"));
}

}  // namespace
