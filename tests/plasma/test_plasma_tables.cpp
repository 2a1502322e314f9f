// The plasma tables, the starting phases, their failures and the guards against bad presets.
#include <cmath>
#include <limits>

#include "plasma_fixture.h"

namespace {

struct Plasma_Tables : Plasma_Fixture {
    // Cell (i, j) of the whole 2W x 2H picture of a table, as the workers read it.
    static uint8_t T1(const Plasma_State& p, int i, int j) { return Plasma_Table_Row(p.table_1, &p, i)[j]; }
    static uint8_t T2(const Plasma_State& p, int i, int j) { return Plasma_Table_Row(p.table_2, &p, i)[j]; }
    static std::vector<uint8_t> Tables(const Plasma_State& p) {
        size_t n = Plasma_Table_Bytes(p.width, p.height);
        std::vector<uint8_t> all(p.table_1, p.table_1 + n);
        all.insert(all.end(), p.table_2, p.table_2 + n);
        return all;
    }
};

TEST_F(Plasma_Tables, SmallestPlasmaCornerAndCentreCells) {
    Plasma_Settings.plasma_width = 16;
    Plasma_Settings.plasma_height = 16;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    EXPECT_EQ(Primary_Plasma.width, 16);
    EXPECT_EQ(Primary_Plasma.height, 16);
    EXPECT_EQ(Primary_Plasma.contrast, 4);
    // Corner: d = 16^2 + 16^2 + 16 = 528, x = 18.978; 18.978 * 5.4 / 4 = 25.6 and
    // 50 * (sin(18.978 / 9.5) + 1) / 4 = 23.9.
    EXPECT_EQ(T1(Primary_Plasma, 0, 0), 25);
    EXPECT_EQ(T2(Primary_Plasma, 0, 0), 23);
    // The four middle cells are at distance (1, 1): x = sqrt(18) - 4 = 0.243.
    for (int i : {15, 16})
        for (int j : {15, 16}) {
            EXPECT_EQ(T1(Primary_Plasma, i, j), 0) << i << "," << j;
            EXPECT_EQ(T2(Primary_Plasma, i, j), 12) << i << "," << j;
        }
    // All four corners agree: the tables are mirrored right and down.
    for (int i : {0, 31})
        for (int j : {0, 31}) {
            EXPECT_EQ(T1(Primary_Plasma, i, j), 25);
            EXPECT_EQ(T2(Primary_Plasma, i, j), 23);
        }
}

TEST_F(Plasma_Tables, EveryCellFollowsTheDistanceOfAWideRectangle) {
    Plasma_Settings.plasma_width = 64;
    Plasma_Settings.plasma_height = 32;
    Plasma_Settings.contrast = 3;
    Plasma_Settings.ripples = 12.5f;
    Plasma_Settings.interference = 4.0f;
    Plasma_Settings.complexity = 300;
    ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
    const Plasma_State& p = Second_Plasma;
    for (int i = 0; i < 64; i++)
        for (int j = 0; j < 128; j++) {
            int dx = j < 64 ? 64 - j : j - 63;  // 64 .. 1, 1 .. 64
            int dy = i < 32 ? 32 - i : i - 31;
            double x = std::sqrt((double)(dx * dx + dy * dy + 16)) - 4.0;
            int one = (int)(x * (double)12.5f / 3) & 0xFF;
            int two = (int)(300 * (std::sin(x / 4.0) + 1.0) / 3) & 0xFF;
            ASSERT_EQ(T1(p, i, j), one) << i << "," << j;
            ASSERT_EQ(T2(p, i, j), two) << i << "," << j;
        }
}

TEST_F(Plasma_Tables, DefaultTablesStayInTheirRangesAndSteepRampsWrap) {
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    int high_2 = 0;
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < 256; j++) high_2 = std::max<int>(high_2, T2(Primary_Plasma, i, j));
    EXPECT_LE(high_2, 25);
    EXPECT_GE(high_2, 24);

    // contrast 1, ripples 100 at 1024 x 768: the corner ramp is trunc(1276.006 * 100) = 127600,
    // whose low byte is 112.
    Screen_Width = 1024;
    Screen_Height = 768;
    Plasma_Settings.plasma_width = 1024;
    Plasma_Settings.plasma_height = 768;
    Plasma_Settings.contrast = 1;
    Plasma_Settings.ripples = 100.0f;
    ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    EXPECT_EQ(T1(Third_Plasma, 0, 0), 112);
}

TEST_F(Plasma_Tables, StartingPhasesComeFromEightDrawsAlternatingInSign) {
    Sys_Srand(77);
    Expected_Rand expected(77);
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    for (int k = 0; k < 8; k++) {
        float magnitude = (float)((expected.Next() % 65536) * 0.00006103515625);
        EXPECT_EQ(Primary_Plasma.phase[k], (k & 1) ? -magnitude : magnitude) << k;
        EXPECT_LT(std::fabs(Primary_Plasma.phase[k]), 2.0f);
    }
    // No other draw at 32 bits per pixel.
    EXPECT_EQ(Sys_Rand(), expected.Next());
}

TEST_F(Plasma_Tables, FailuresLeaveNoTables) {
    struct Case {
        int bpp;
        int fail_table;
        const char* message;
    } cases[] = {
        {12, 0, "Initialise_Plasma():\n\nUnsupported bpp 12"},
        {32, 1, "Setup_Plasma():\n\nUnable to allocate memory for plasma table 1"},
        {16, 2, "Setup_Plasma():\n\nUnable to allocate memory for plasma table 2"},
    };
    for (const Case& c : cases) {
        Screen_Bpp = c.bpp;
        Plasma_Fail_Table = c.fail_table;
        int boxes = Sys_Recorded_Box_Count();
        EXPECT_EQ(Setup_Plasma(&Primary_Plasma), 0) << c.message;
        EXPECT_EQ(Sys_Recorded_Box_Count(), boxes + 1);
        EXPECT_EQ(Last_Message(), c.message);
        EXPECT_EQ(Primary_Plasma.table_1, nullptr);
        EXPECT_EQ(Primary_Plasma.table_2, nullptr);
        Shutdown_Plasma();  // nothing is released twice
    }
}

TEST_F(Plasma_Tables, ShutdownReleasesEveryTableAndKeepsThePhases) {
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
    ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    float phase = Third_Plasma.phase[3];
    Shutdown_Plasma();
    for (const Plasma_State* p : {&Primary_Plasma, &Second_Plasma, &Third_Plasma}) {
        EXPECT_EQ(p->table_1, nullptr);
        EXPECT_EQ(p->table_2, nullptr);
        EXPECT_EQ(p->width, 128);
    }
    EXPECT_EQ(Third_Plasma.phase[3], phase);
}

// The second and third plasmas read the primary's tables when they would be built from the same
// settings; they never keep tables that the primary has released or that other settings made.
TEST_F(Plasma_Tables, LaterPlasmasShareThePrimaryTablesOnlyWhileTheyAreTheSame) {
    Plasma_Settings.plasma_width = 32;
    Plasma_Settings.plasma_height = 16;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    const std::vector<uint8_t> primary = Tables(Primary_Plasma);
    ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
    ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    EXPECT_EQ(Second_Plasma.table_1, Primary_Plasma.table_1);
    EXPECT_EQ(Third_Plasma.table_2, Primary_Plasma.table_2);

    // Rebuilding the primary takes the shared tables from the others (nothing reads freed ones).
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    EXPECT_EQ(Second_Plasma.table_1, nullptr);
    EXPECT_EQ(Third_Plasma.table_2, nullptr);

    // Built from other settings, a plasma has tables of its own, which the primary's rebuilds
    // leave alone.
    Plasma_Settings.ripples = 9.0f;
    ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
    EXPECT_NE(Second_Plasma.table_1, Primary_Plasma.table_1);
    const std::vector<uint8_t> second = Tables(Second_Plasma);
    EXPECT_NE(second, primary);
    EXPECT_EQ(Tables(Primary_Plasma), primary);
    Plasma_Settings.ripples = 5.4f;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    EXPECT_EQ(Tables(Second_Plasma), second);
    // Other sizes, depths or contrasts do not share either.
    Plasma_Settings.contrast = 5;
    ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    EXPECT_NE(Third_Plasma.table_1, Primary_Plasma.table_1);
    Shutdown_Plasma();  // every table once: the sanitizers see a double release
    for (const Plasma_State* p : {&Primary_Plasma, &Second_Plasma, &Third_Plasma}) EXPECT_EQ(p->table_1, nullptr);
}

// A failed primary leaves no plasma reading its tables.
TEST_F(Plasma_Tables, AFailedPrimaryTakesTheSharedTablesWithIt) {
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
    Plasma_Fail_Table = 2;
    EXPECT_EQ(Setup_Plasma(&Primary_Plasma), 0);
    EXPECT_EQ(Primary_Plasma.table_1, nullptr);
    EXPECT_EQ(Second_Plasma.table_1, nullptr);
    EXPECT_EQ(Second_Plasma.table_2, nullptr);
    // The next plasma builds its own.
    ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    EXPECT_NE(Third_Plasma.table_1, nullptr);
    Shutdown_Plasma();
}

// Preset files are outside input: a broken record still gives valid, bounded tables.
TEST_F(Plasma_Tables, BrokenPresetValuesGiveBoundedTables) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Not-a-number ripples and infinite interference build the default tables.
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    std::vector<uint8_t> defaults = Tables(Primary_Plasma);
    Plasma_Settings.ripples = nan;
    Plasma_Settings.interference = -inf;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    EXPECT_EQ(Tables(Primary_Plasma), defaults);

    // An interference of 0 builds the tables of the smallest interference the dialog offers.
    Plasma_Settings.ripples = 5.4f;
    Plasma_Settings.interference = 1.0f;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    std::vector<uint8_t> smallest = Tables(Primary_Plasma);
    Plasma_Settings.interference = 0.0f;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    EXPECT_EQ(Tables(Primary_Plasma), smallest);

    // A contrast of 0 (or below) divides like a contrast of 1.
    Plasma_Settings.contrast = 1;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    std::vector<uint8_t> contrast_1 = Tables(Primary_Plasma);
    for (int contrast : {0, -7}) {
        Plasma_Settings.contrast = contrast;
        ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
        EXPECT_EQ(Tables(Primary_Plasma), contrast_1);
    }

    // Sizes are made valid: at least 16, multiples of 4, no larger than the screen.
    struct Size_Case {
        int width, height, want_width, want_height;
    } sizes[] = {{-5, 0, 16, 16},
                 {2147483647, -2147483647 - 1, 640, 16},
                 {130, 1000000, 128, 480},
                 {17, 23, 16, 20}};
    for (const Size_Case& c : sizes) {
        Plasma_Settings.plasma_width = c.width;
        Plasma_Settings.plasma_height = c.height;
        ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
        EXPECT_EQ(Primary_Plasma.width, c.want_width);
        EXPECT_EQ(Primary_Plasma.height, c.want_height);
    }

    // Huge ramps and amplitudes keep the low byte of their truncated value.
    Plasma_Settings.plasma_width = 16;
    Plasma_Settings.plasma_height = 16;
    Plasma_Settings.contrast = 1;
    Plasma_Settings.ripples = 1e30f;
    Plasma_Settings.complexity = 2147483647;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    double ramp = std::trunc((std::sqrt(528.0) - 4.0) * (double)1e30f);
    EXPECT_EQ(T1(Primary_Plasma, 0, 0), (uint8_t)std::fmod(ramp, 256.0));
}

}  // namespace
