// The fast wave rows against the rows of the three sines: column by column over a table of waves
// and times (with columns placed right on a whole row, where only the recomputation can agree),
// and whole surfaces drawn both ways by every drawing routine at every depth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "tests/display/display_fixture.h"
#include "waves/sine_rows.h"
#include "waves/sine_wave.h"

namespace {

const int WAYS[2] = {WAVE_ROWS_BEST, WAVE_ROWS_PLAIN};

struct Way_Guard {
    ~Way_Guard() { Wave_Rows_Way = WAVE_ROWS_BEST; }
};

// Every column of `wave` both ways; returns the number of columns that differ.
int Differing_Columns(const Wave_State& wave, double t, double divisor, int centre, int w, int way) {
    std::vector<int> rows((size_t)w);
    Wave_Rows_Way = way;
    Wave_Rows(&wave, t, divisor, centre, 0, w, rows.data());
    Wave_Rows_Way = WAVE_ROWS_BEST;
    int differ = 0;
    for (int j = 0; j < w; j++) {
        int row = 0;
        int expected = Wave_Row_Exact(&wave, j, t, divisor, centre, &row) ? row : WAVE_NO_ROW;
        if (rows[(size_t)j] != expected) {
            if (differ == 0)
                ADD_FAILURE() << "column " << j << " of " << w << " at t = " << t << ": " << rows[(size_t)j]
                              << " instead of " << expected;
            differ++;
        }
    }
    return differ;
}

TEST(Sine_Rows, FastRowsEqualTheSinesOverManyWavesAndTimes) {
    Way_Guard guard;
    struct Case {
        double a[3];
        double t0, dt;
        int w, centre;
    };
    // Amplitudes from none to past the row limit (a stored preset's maximum lets the drift carry
    // them that far), times from the start of a run to days into one.
    const Case cases[] = {
        {{0, 0, 0}, 0.0, 0.01, 384, 153},
        {{1, 0, 0}, 0.0, 0.37, 2048, 0},
        {{119.7, 33.1, 57.9}, 0.0, 0.01, 384, 153},
        {{120, 120, 120}, 3.0, 0.002, 1000, 400},
        {{10000, 9999.5, 42}, 0.0, 0.37, 2048, 96},
        {{32767, 32766, 32765}, 1.0e4, 1.0, 2048, 0},
        {{4.0e7, 1.0e7, 3.0e6}, 5.0, 0.1, 512, 0},
        {{-3.5, 12.25, -0.75}, 1.0e6, 17.0, 777, -50},
        {{300, 20, 5}, 5.0e8, 1.0e5, 640, 192},
    };
    for (const Case& c : cases) {
        Wave_State wave = {{c.a[0], c.a[1], c.a[2]}, {0, 0, 0}};
        for (int way : WAYS)
            for (int pass = 0; pass < 40; pass++) {
                double t = c.t0 + pass * c.dt;
                EXPECT_EQ(0, Differing_Columns(wave, t, 2.0, c.centre, c.w, way));
                EXPECT_EQ(0, Differing_Columns(wave, t, 3.0, c.centre, c.w, way));
            }
    }
}

// Amplitudes chosen so that one sine term of a column lands on a whole row, give or take the
// last bit: the fast sum cannot say on which side, so the column must be recomputed, and only
// such columns are.
TEST(Sine_Rows, ColumnsOnAWholeRowAreRecomputedAndRare) {
    Way_Guard guard;
    const float degree = 0.017453292f;
    long long computed = 0, recomputed = 0;
    int placed = 0;
    for (int way : WAYS)
        for (int target = 1; target < 400; target += 7)
            for (int j : {1, 45, 383, 1500, 2047}) {
                const double t = 0.25 * target;
                const double s = std::sin((double)((float)(4 * j) * degree) + t);
                if (std::fabs(s) < 0.01) continue;
                Wave_State wave = {{0, 0, target / s}, {0, 0, 0}};
                long long before = Wave_Rows_Recomputed;
                computed -= Wave_Rows_Computed;
                EXPECT_EQ(0, Differing_Columns(wave, t, 2.0, 0, 2048, way));
                computed += Wave_Rows_Computed;
                recomputed += Wave_Rows_Recomputed - before;
                int row = 0;
                ASSERT_EQ(1, Wave_Row_Exact(&wave, j, t, 2.0, 0, &row));
                EXPECT_LE(std::abs(row - target), 1);
                placed++;
            }
    ASSERT_GT(placed, 100);
    // Every placed column, and hardly another of the 2048 of its run.
    EXPECT_GE(recomputed, placed);
    EXPECT_LT(recomputed, placed * 3);
    EXPECT_GT(computed, 1000 * recomputed);
}

// The column where every sine is 0: the sum is exactly the centre row.
TEST(Sine_Rows, TheFirstColumnAtTimeZeroIsExactlyOnTheCentre) {
    Way_Guard guard;
    Wave_State wave = {{50, 60, 70}, {0, 0, 0}};
    long long before = Wave_Rows_Recomputed;
    int rows[8];
    Wave_Rows(&wave, 0.0, 2.0, 100, 0, 8, rows);
    EXPECT_EQ(100, rows[0]);
    EXPECT_GE(Wave_Rows_Recomputed - before, 1);
    EXPECT_EQ(0, Differing_Columns(wave, 0.0, 2.0, 100, 8, WAVE_ROWS_BEST));
}

struct Sine_Surfaces : Display_Fixture {
    Surface surface = nullptr;
    void SetUp() override {
        Display_Fixture::SetUp();
        Reset_Sine_Waves();
        std::memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
    }
    void TearDown() override {
        Release_Surface(&surface);
        Wave_Rows_Way = WAVE_ROWS_BEST;
        Reset_Sine_Waves();
        Display_Fixture::TearDown();
    }

    std::vector<uint8_t> Bytes(int w, int h) {
        int pitch = 0;
        const unsigned char* p = Lock_Surface(surface, &pitch);
        std::vector<uint8_t> out;
        if (!p) return out;
        int bits = Surface_Description.format.bits_per_pixel;
        size_t row = (size_t)w * (bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4);
        for (int y = 0; y < h; y++) out.insert(out.end(), p + (size_t)y * pitch, p + (size_t)y * pitch + row);
        Unlock_Surface(surface);
        return out;
    }

    // Every byte of the surface set to a pattern, so that a byte the bands must keep (the top
    // byte at 32 bits, the other colours' bytes) shows if it is lost.
    void Fill_Pattern(int w, int h) {
        int pitch = 0;
        unsigned char* p = Lock_Surface(surface, &pitch);
        ASSERT_NE(nullptr, p);
        int bits = Surface_Description.format.bits_per_pixel;
        int row = w * (bits == 8 ? 1 : bits <= 16 ? 2 : bits == 24 ? 3 : 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < row; x++) p[(size_t)y * pitch + x] = (uint8_t)(x * 7 + y * 13 + 0x5A);
        Unlock_Surface(surface);
    }

    // Three calls of Sine_Wave on a fresh surface from one seed, the rows computed `way`. The
    // surface starts black, or with every byte set when `pattern`.
    std::vector<uint8_t> Draw(int bpp, bool as_555, int w, int h, int way, bool pattern = false) {
        Release_Surface(&surface);
        Shutdown_Direct_Draw();
        DDraw_Report_16_As_555(as_555 ? 1 : 0);
        Open(640, 480, bpp);
        EXPECT_EQ(1, Create_SYSTEM_Surface(&surface, w, h));
        if (pattern) Fill_Pattern(w, h);
        Reset_Sine_Waves();
        Sys_Srand(4242);
        Wave_Rows_Way = way;
        for (int call = 0; call < 3; call++) EXPECT_EQ(1, Sine_Wave(surface, w, h));
        Wave_Rows_Way = WAVE_ROWS_BEST;
        return Bytes(w, h);
    }
};

TEST_F(Sine_Surfaces, EveryRoutineDrawsTheSameBytesWithFastAndExactRows) {
    struct Depth {
        int bpp;
        bool as_555;
    };
    const Depth depths[] = {{32, false}, {16, false}, {16, true}, {15, true}, {24, false}, {8, false}};
    struct Waves {
        int passes, amplitude, variance, band;
        double density;
        int w, h;
    };
    const Waves settings[] = {
        {64, 120, 40, 32, 0.002, 384, 288},     // the Sine Waves preset's settings
        {32, 120, 20, 16, 0.01, 383, 200},      // an odd width: columns outside the strips
        {16, 10000, 10000, 1, 0.37, 2048, 96},  // the largest the preset tool writes
        {8, 2147483647, 32767, 256, 1.0, 130, 300},  // the largest a preset can hold
        // A wave that jumps further than its band from pass to pass: bands apart in a column.
        {16, 60, 20, 16, 1.0, 68, 64},
        // Surfaces lower than a band of whole vectors (small slides): no top row lets the band
        // fit inside, so every band must be cut at the bottom, also in the scratch strip.
        {24, 120, 40, 256, 0.01, 131, 61},
        {16, 60, 20, 48, 0.05, 70, 13},
        {16, 30, 20, 16, 0.05, 36, 1},
        {16, 30, 20, 32, 0.05, 36, 32},  // exactly one band high: only a top row of 0 fits
    };
    long long fast_columns = 0, fast_recomputed = 0;
    for (const Depth& d : depths)
        for (const Waves& s : settings)
            for (int multi = 0; multi <= 1; multi++) {
                Plasma_Settings.wave_pixels_per_frame = s.passes;
                Plasma_Settings.wave_amplitude = s.amplitude;
                Plasma_Settings.wave_variance = s.variance;
                Plasma_Settings.wave_band_width = s.band;
                Plasma_Settings.wave_density = s.density;
                Plasma_Settings.multicolour_waves = multi;
                SCOPED_TRACE(testing::Message() << d.bpp << " bpp" << (d.as_555 ? " 5:5:5" : "") << ", " << s.w
                                                << " x " << s.h << ", amplitude " << s.amplitude << ", multi "
                                                << multi);
                std::vector<uint8_t> exact = Draw(d.bpp, d.as_555, s.w, s.h, WAVE_ROWS_EXACT);
                const long long columns_before = Wave_Rows_Computed, recomputed_before = Wave_Rows_Recomputed;
                std::vector<uint8_t> fast = Draw(d.bpp, d.as_555, s.w, s.h, WAVE_ROWS_BEST);
                // The trace of the device-context depths swings by a third of the height: under
                // 3 rows it has no swing, every sum is a whole 0 and every column is recomputed.
                if (s.h >= 3 || d.bpp == 15 || d.bpp == 16 || d.bpp == 32) {
                    fast_columns += Wave_Rows_Computed - columns_before;
                    fast_recomputed += Wave_Rows_Recomputed - recomputed_before;
                }
                std::vector<uint8_t> plain = Draw(d.bpp, d.as_555, s.w, s.h, WAVE_ROWS_PLAIN);
                ASSERT_FALSE(exact.empty());
                EXPECT_TRUE(exact == fast);
                EXPECT_TRUE(exact == plain);
                // Over a surface whose every byte is set (the clear setting off, as here).
                std::vector<uint8_t> exact_over = Draw(d.bpp, d.as_555, s.w, s.h, WAVE_ROWS_EXACT, true);
                EXPECT_TRUE(exact_over == Draw(d.bpp, d.as_555, s.w, s.h, WAVE_ROWS_BEST, true));
                EXPECT_TRUE(exact_over == Draw(d.bpp, d.as_555, s.w, s.h, WAVE_ROWS_PLAIN, true));
                // Something was drawn (larger amplitudes mostly leave these short surfaces, and
                // the palette of a fresh 8-bit display has no red for the trace).
                if (s.amplitude <= 120 && d.bpp != 8) {
                    size_t lit = 0;
                    for (uint8_t b : exact) lit += b != 0;
                    EXPECT_GT(lit, exact.size() / 50);
                }
            }
    // Hardly a column of the fast runs needed the sines.
    EXPECT_GT(fast_columns, 1000000);
    EXPECT_LT(fast_recomputed * 1000, fast_columns) << fast_recomputed << " of " << fast_columns;
}

}  // namespace
