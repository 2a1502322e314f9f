// The per-pixel workers over raw memory: values from the pixel rules at every depth, the phase
// motion and anchors, and the fast workers against the plain ones.
#include <cmath>
#include <limits>
#include <random>

#include "plasma/plasma_rules.h"
#include "plasma_fixture.h"

namespace {

struct Plasma_Workers : Plasma_Fixture {};

// Settings whose tables are built with full-range bytes (contrast 1) for a plasma of w x h.
void Full_Range_Table_Settings(int w, int h) {
    Plasma_Settings.plasma_width = w;
    Plasma_Settings.plasma_height = h;
    Plasma_Settings.contrast = 1;
    Plasma_Settings.ripples = 60.0f;
    Plasma_Settings.complexity = 400;
    Plasma_Settings.interference = 3.0f;
}

Plasma_Mix Mix(int blue, int green, int red, int invert, int darken_red, int darken_green,
               int darken_blue, int brighten, int is_565 = 1) {
    Plasma_Mix m;
    m.colour_blue = (uint8_t)blue;
    m.colour_green = (uint8_t)green;
    m.colour_red = (uint8_t)red;
    m.invert = invert;
    m.darken_red = darken_red;
    m.darken_green = darken_green;
    m.darken_blue = darken_blue;
    m.brighten = brighten;
    m.is_565 = is_565;
    return m;
}

const Plasma_Anchors ORIGIN = {0, 0, 0, 0};

uint32_t Read_Pixel(const std::vector<uint8_t>& memory, int pitch, int bytes, int x, int y) {
    uint32_t value = 0;
    for (int k = 0; k < bytes; k++) value |= (uint32_t)memory[(size_t)y * pitch + x * bytes + k] << (8 * k);
    return value;
}

// One single-plasma frame of 16 x 16 pixels at `bytes` per pixel from constant tables.
uint32_t Single_Pixel(int bytes, int one, int two, const Plasma_Mix& mix) {
    Crafted_Plasma p(16, 16, [&](int, int) { return one; }, [&](int, int) { return two; });
    std::vector<uint8_t> memory(16 * 16 * 4, 0xEE);
    const int pitch = 16 * bytes;
    if (bytes == 2) Plasma_Rows_16(memory.data(), pitch, 16, 16, &p.state, &ORIGIN, &mix);
    else if (bytes == 3) Plasma_Rows_24(memory.data(), pitch, 16, 16, &p.state, &ORIGIN, &mix);
    else Plasma_Rows_32(memory.data(), pitch, 16, 16, &p.state, &ORIGIN, &mix);
    uint32_t first = Read_Pixel(memory, pitch, bytes, 0, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) EXPECT_EQ(Read_Pixel(memory, pitch, bytes, x, y), first);
    return first;
}

// Multi-colour: the sums of blue, green and red are 4 x one of the constants.
uint32_t Multi_Pixel(int bytes, int blue, int green, int red, const Plasma_Mix& mix) {
    Crafted_Plasma b(16, 16, [&](int, int) { return blue; }, [&](int, int) { return blue; });
    Crafted_Plasma g(16, 16, [&](int, int) { return green; }, [&](int, int) { return green; });
    Crafted_Plasma r(16, 16, [&](int, int) { return red; }, [&](int, int) { return red; });
    const Plasma_State* const states[3] = {&b.state, &g.state, &r.state};
    const Plasma_Anchors anchors[3] = {ORIGIN, ORIGIN, ORIGIN};
    std::vector<uint8_t> memory(16 * 16 * 4, 0xEE);
    const int pitch = 16 * bytes;
    if (bytes == 2) Multi_Plasma_Rows_16(memory.data(), pitch, 16, 16, states, anchors, &mix);
    else if (bytes == 3) Multi_Plasma_Rows_24(memory.data(), pitch, 16, 16, states, anchors, &mix);
    else Multi_Plasma_Rows_32(memory.data(), pitch, 16, 16, states, anchors, &mix);
    return Read_Pixel(memory, pitch, bytes, 5, 9);
}

TEST_F(Plasma_Workers, TrueColourPixelsFollowTheFoldAndTheMix) {
    struct Case {
        const char* what;
        int one, two;  // sum = one + 3 x two
        Plasma_Mix mix;
        uint32_t want;
    } cases[] = {
        {"grey ramp: AND 127, brighten doubles", 10, 20, Mix(127, 127, 127, 1, 0, 0, 0, 1), 0x8C8C8C},
        {"fold: 200 gives 55", 200, 0, Mix(127, 127, 127, 1, 0, 0, 0, 0), 0x373737},
        {"sum modulo 256, OR, red halved then doubled", 250, 100, Mix(1, 64, 128, 0, 1, 0, 0, 1),
         0xA6CC4E},
        {"red above 127 reaches bit 24", 0, 0, Mix(0, 0, 200, 0, 0, 0, 0, 1), 0x01900000},
        {"darkened green is halved before brighten", 100, 0, Mix(127, 127, 127, 1, 0, 1, 0, 1),
         0xC864C8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Single_Pixel(4, c.one, c.two, c.mix), c.want) << c.what;
        EXPECT_EQ(Single_Pixel(3, c.one, c.two, c.mix), c.want & 0xFFFFFF) << c.what;
    }
}

TEST_F(Plasma_Workers, TwentyFourBitPixelsAreBlueGreenRedBytes) {
    Crafted_Plasma p(16, 16, [](int, int) { return 0; }, [](int, int) { return 0; });
    Plasma_Mix mix = Mix(0x11, 0x22, 0x33, 0, 0, 0, 0, 0);
    std::vector<uint8_t> memory(16 * 3 * 2 + 5, 0xEE);
    Plasma_Rows_24(memory.data(), 16 * 3 + 5, 16, 1, &p.state, &ORIGIN, &mix);
    for (int x = 0; x < 16; x++) {
        EXPECT_EQ(memory[3 * x], 0x11);
        EXPECT_EQ(memory[3 * x + 1], 0x22);
        EXPECT_EQ(memory[3 * x + 2], 0x33);
    }
    EXPECT_EQ(memory[48], 0xEE);  // nothing past the row
}

TEST_F(Plasma_Workers, SixteenBitSinglePlasmaUsesItsOwnBitPositions) {
    struct Case {
        const char* what;
        int one, two;
        Plasma_Mix mix;
        uint32_t want;
    } cases[] = {
        {"colour 64 acts as 0, 127 as 31", 31, 0, Mix(64, 127, 127, 1, 0, 0, 0, 0), 0xFFC0},
        {"OR: bits 6 and 7 reach the neighbouring fields", 0xC0, 0, Mix(0, 0, 0, 0, 0, 0, 0, 0),
         0x30C0},
        {"bit 5 set: complemented, not masked", 0x25, 0, Mix(127, 127, 127, 1, 0, 0, 0, 0), 0xD69A},
        {"darkened red, brighten ignored", 0x10, 0, Mix(0, 0, 0, 0, 1, 0, 0, 1), 0x4410},
    };
    for (const Case& c : cases) {
        for (int is_565 : {1, 0}) {
            Plasma_Mix mix = c.mix;
            mix.is_565 = is_565;
            EXPECT_EQ(Single_Pixel(2, c.one, c.two, mix), c.want) << c.what << " 565=" << is_565;
        }
    }
}

TEST_F(Plasma_Workers, MultiColourPixelsMixEachChannelFromItsOwnPlasma) {
    // Blue sum 40 -> 40, green sum 200 -> fold 55, red sum 400 -> 144 -> fold 111.
    Plasma_Mix grey = Mix(127, 127, 127, 1, 0, 0, 0, 0);
    EXPECT_EQ(Multi_Pixel(4, 10, 50, 100, grey), 0x6F3728u);
    EXPECT_EQ(Multi_Pixel(3, 10, 50, 100, grey), 0x6F3728u);

    struct Case {
        const char* what;
        int blue, green, red;  // each sum is 4 x the value
        Plasma_Mix mix;
        uint32_t want;
    } cases[] = {
        {"5:6:5, AND", 20, 50, 40, Mix(127, 127, 127, 1, 0, 0, 0, 0, 1), 0xBB74},
        {"5:5:5, AND", 20, 50, 40, Mix(127, 127, 127, 1, 0, 0, 0, 0, 0), 0x5DB4},
        {"5:6:5, sums above 255, OR reaches bit 14", 250, 250, 200, Mix(0, 0, 0, 0, 0, 0, 0, 0, 1), 0x4165},
        {"5:5:5, sums above 255, OR reaches bit 13", 250, 250, 200, Mix(0, 0, 0, 0, 0, 0, 0, 0, 0),
         0x20A5},
        {"5:5:5, green modulo 32, darkened blue", 8, 8, 8, Mix(3, 100, 0, 0, 0, 0, 1, 1, 0),
         (8u << 10) | (12u << 5) | 5u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Multi_Pixel(2, c.blue, c.green, c.red, c.mix), c.want) << c.what;
}

TEST_F(Plasma_Workers, EightBitAddsFourPixelsAtOnceWithCarries) {
    Crafted_Plasma p(
        16, 16,
        [](int, int j) { return j == 0 ? 0xFF : j == 5 ? 0x80 : j == 6 ? 0x7F : j == 11 ? 0xFF : 0; },
        [](int, int j) { return (j == 0 || j == 11) ? 1 : 0; });
    std::vector<uint8_t> memory(16 * 16, 0xEE);
    Plasma_Rows_8(memory.data(), 16, 16, 16, &p.state, &ORIGIN);
    // Column 0: 0xFF + 3 = 0x102, its carry lands in column 1. Column 11 is the top byte of
    // its word, so its carry is lost. Every value is 2 x fold.
    const uint8_t want[16] = {4, 2, 0, 0, 0, 254, 254, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(memory[y * 16 + x], want[x]) << x << "," << y;
}

TEST_F(Plasma_Workers, SamplesComeFromTheFourAnchorsAndFillFourPixels) {
    const int w = 32, h = 16;
    auto one = [](int i, int j) { return (i * 3 + j) & 0xFF; };
    auto two = [](int i, int j) { return (i * 5 + 2 * j + 7) & 0xFF; };
    Crafted_Plasma p(w, h, one, two);
    // o = x + y * 2W for anchors a1..a4.
    const Plasma_Anchors a = {3 + 2 * 2 * w, 9 + 5 * 2 * w, 0 + 16 * 2 * w, 32 + 1 * 2 * w};
    Plasma_Mix mix = Mix(255, 255, 255, 1, 0, 0, 0, 0);
    std::vector<uint8_t> memory((size_t)w * h * 4);
    Plasma_Rows_32(memory.data(), w * 4, w, h, &p.state, &a, &mix);
    // Rows H..2H-1 of the whole tables mirror rows H-1..0.
    auto cell = [&](auto table, int offset, int i, int j) {
        int index = offset + i * 2 * w + j;
        int row = index / (2 * w);
        return table(row < h ? row : 2 * h - 1 - row, index % (2 * w));
    };
    for (int i = 0; i < h; i++)
        for (int x = 0; x < w; x++) {
            int j = x / 4;  // only the first W / 4 table columns, each four pixels wide
            int sum = cell(one, a.o2, i, j) + cell(two, a.o1, i, j) + cell(two, a.o3, i, j) +
                      cell(two, a.o4, i, j);
            int v = sum & 0xFF;
            if (v & 0x80) v = 255 - v;
            ASSERT_EQ(Read_Pixel(memory, w * 4, 4, x, i), (uint32_t)(v << 16 | v << 8 | v))
                << x << "," << i;
        }
}

TEST_F(Plasma_Workers, EightBitIndicesAreAlwaysEven) {
    Screen_Bpp = 8;
    Plasma_Settings.ripples = 37.0f;
    Plasma_Settings.contrast = 1;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    std::vector<uint8_t> memory(128 * 128);
    for (int frame = 0; frame < 20; frame++) {
        Advance_Plasma_Phases(&Primary_Plasma, 1.0, 3.0);
        Plasma_Anchors a;
        Plasma_Anchor_Offsets(&Primary_Plasma, &Primary_Plasma, &a);
        Plasma_Rows_8(memory.data(), 128, 128, 128, &Primary_Plasma, &a);
        for (uint8_t index : memory) ASSERT_EQ(index % 2, 0);
    }
}

TEST_F(Plasma_Workers, PhasesStepBySwayOverTheDivisor) {
    const double steps[8] = {0.0425, -0.05, 0.15, -0.1, 0.2, -0.075, 0.175, -0.025};
    Plasma_State p{};
    for (int k = 0; k < 8; k++) p.phase[k] = 0.25f * k;
    Plasma_State before = p;
    Advance_Plasma_Phases(&p, 35.0, (double)1.6f);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(p.phase[k], (float)(before.phase[k] + (double)1.6f * steps[k] / 35.0)) << k;
    // ph4 moves by 1.6 x 0.2 / 35, about 0.00914, per frame.
    EXPECT_NEAR(p.phase[4] - before.phase[4], 0.00914, 0.00001);

    // An infinite divisor (no frame time yet) keeps them still.
    before = p;
    Advance_Plasma_Phases(&p, std::numeric_limits<double>::infinity(), 1.6);
    for (int k = 0; k < 8; k++) EXPECT_EQ(p.phase[k], before.phase[k]);

    // A step that is not a number, or one that leaves the float range, restarts that phase at 0.
    Advance_Plasma_Phases(&p, 0.0, 0.0);
    for (int k = 0; k < 8; k++) EXPECT_EQ(p.phase[k], 0.0f);
    Advance_Plasma_Phases(&p, 1e-300, 1.0);
    for (int k = 0; k < 8; k++) EXPECT_EQ(p.phase[k], 0.0f);
}

TEST_F(Plasma_Workers, AnchorsFollowSineAndCosineOfThePhases) {
    Plasma_State p{};
    p.width = 160;
    p.height = 120;
    const float phases[8] = {0.5f, -1.25f, 1.75f, -0.3f, 3.0f, -2.0f, 0.1f, -0.9f};
    std::memcpy(p.phase, phases, sizeof phases);
    Plasma_Anchors a;
    Plasma_Anchor_Offsets(&p, &p, &a);
    auto x = [](double wave) { return 80 + (int)(80 * wave); };
    auto y = [](double wave) { return 60 + (int)(60 * wave); };
    EXPECT_EQ(a.o1, x(std::sin(0.5)) + y(std::cos(-1.25)) * 320);
    EXPECT_EQ(a.o2, x(std::cos(1.75)) + y(std::sin(-0.3)) * 320);
    EXPECT_EQ(a.o3, x(std::cos(3.0)) + y(std::sin(-2.0)) * 320);
    EXPECT_EQ(a.o4, x(std::cos(0.1)) + y(std::sin(-0.9)) * 320);

    // A phase that is not a finite number puts its anchor in the middle, inside the tables.
    p.phase[0] = std::numeric_limits<float>::quiet_NaN();
    p.phase[1] = std::numeric_limits<float>::infinity();
    Plasma_Anchor_Offsets(&p, &p, &a);
    EXPECT_EQ(a.o1, 80 + 60 * 320);
}

// The tables keep only the upper half of their picture of distances; every worker at every
// level must still read the whole 2W x 2H picture the distances define. Pixels are checked
// against that picture computed here from the distance rule, with anchors at the corners and
// edges of their range, where reads reach the last row and column of the picture.
TEST_F(Plasma_Workers, EveryLevelReadsTheWholeMirroredPictureOfDistances) {
    const int w = 72, h = 20;  // 72 pixels: two 32-pixel steps and a tail at 8 bits
    Full_Range_Table_Settings(w, h);
    Plasma_State* const built[3] = {&Primary_Plasma, &Second_Plasma, &Third_Plasma};
    for (Plasma_State* s : built) ASSERT_EQ(Setup_Plasma(s), 1);
    auto picture = [&](int table, int offset, int i, int j) {
        const int index = offset + i * 2 * w + j;
        const int row = index / (2 * w), column = index % (2 * w);
        const int dx = column < w ? w - column : column - w + 1;
        const int dy = row < h ? h - row : row - h + 1;
        const double x = std::sqrt((double)(dx * dx + dy * dy + 16)) - 4.0;
        if (table == 1) return (uint32_t)((int)(x * (double)60.0f) & 0xFF);
        return (uint32_t)((int)(400 * (std::sin(x / (double)3.0f) + 1.0)) & 0xFF);
    };
    auto sum = [&](const Plasma_Anchors& a, int i, int j) {
        return picture(1, a.o2, i, j) + picture(2, a.o1, i, j) + picture(2, a.o3, i, j) +
               picture(2, a.o4, i, j);
    };
    auto at = [&](int x, int y) { return x + y * 2 * w; };
    const Plasma_Anchors cases[][3] = {
        {{at(0, 0), at(0, 0), at(0, 0), at(0, 0)}, {at(w, h), at(w, h), at(w, h), at(w, h)},
         {at(w, 0), at(0, h), at(w, 0), at(0, h)}},
        {{at(w, h), at(w, 0), at(0, h), at(w / 2, h / 2)},
         {at(w - 1, h - 1), at(1, 1), at(w / 2 + 3, h / 2 - 1), at(w, h - 1)},
         {at(3, h), at(w - 5, 2), at(w, h / 2), at(0, 1)}},
    };
    std::vector<int> levels = {PLASMA_WORKERS_PLAIN};
#if defined(__x86_64__) || defined(__i386__)
    levels.push_back(PLASMA_WORKERS_SSE2);
    if (Plasma_Best_Worker_Level() == PLASMA_WORKERS_AVX2) levels.push_back(PLASMA_WORKERS_AVX2);
#endif
    const Plasma_State* const states[3] = {built[0], built[1], built[2]};
    const Plasma_Mix mix = Mix(255, 255, 255, 1, 0, 0, 0, 0, 1);
    for (int level : levels) {
        Plasma_Worker_Level = level;
        for (const auto& anchors : cases) {
            std::vector<uint8_t> eight((size_t)w * h), single((size_t)w * h * 4),
                multi((size_t)w * h * 2);
            Plasma_Rows_8(eight.data(), w, w, h, built[0], &anchors[0]);
            Plasma_Rows_32(single.data(), w * 4, w, h, built[0], &anchors[0], &mix);
            Multi_Plasma_Rows_16(multi.data(), w * 2, w, h, states, anchors, &mix);
            for (int i = 0; i < h; i++) {
                for (int j = 0; j < w; j += 4) {
                    uint32_t word = 0;  // four 8-bit pixels are one 32-bit sum
                    for (int k = 0; k < 4; k++) word += sum(anchors[0], i, j + k) << (8 * k);
                    for (int k = 0; k < 4; k++)
                        ASSERT_EQ(eight[(size_t)i * w + j + k],
                                  (uint8_t)(2 * Plasma_Fold((word >> (8 * k)) & 0xFF)))
                            << "level " << level << ", 8 bits at " << j + k << "," << i;
                }
                for (int x = 0; x < w; x++) {
                    const uint32_t v = Plasma_Fold(sum(anchors[0], i, x / 4) & 0xFF);
                    ASSERT_EQ(Read_Pixel(single, w * 4, 4, x, i), Plasma_Pixel_32(v, v, v, &mix))
                        << "level " << level << ", 32 bits at " << x << "," << i;
                    const uint32_t want = Plasma_Multi_Pixel_16(
                        sum(anchors[0], i, x / 4), sum(anchors[1], i, x / 4), sum(anchors[2], i, x / 4), &mix);
                    ASSERT_EQ(Read_Pixel(multi, w * 2, 2, x, i), want)
                        << "level " << level << ", 16 bits multi at " << x << "," << i;
                }
            }
        }
    }
    Plasma_Worker_Level = PLASMA_WORKERS_BEST;
}

// The fast workers must give the plain workers' bytes at every level: every depth and layout,
// widths that are whole wide steps and widths that leave a tail (or are narrower than one
// step), rows that start anywhere in a cache line, colours and shift counts over their whole
// range, on the tables the program builds and on tables of edge bytes (0..3, 126..129,
// 252..255), where the byte sums carry, the folds flip and the shifted sums of the 16-bit
// rules lose their low bits.
TEST_F(Plasma_Workers, FastWorkersMatchThePlainOnesByteForByte) {
#if !(defined(__x86_64__) || defined(__i386__))
    GTEST_SKIP() << "no vector workers on this processor";
#endif
    std::vector<int> levels = {PLASMA_WORKERS_SSE2};
    if (Plasma_Best_Worker_Level() == PLASMA_WORKERS_AVX2) levels.push_back(PLASMA_WORKERS_AVX2);
    const int w = 264, h = 40, guard = 24;

    // The program's tables (full-range bytes at contrast 1), 8-bit ones built at that depth.
    Full_Range_Table_Settings(w, h);
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    ASSERT_EQ(Setup_Plasma(&Second_Plasma), 1);
    ASSERT_EQ(Setup_Plasma(&Third_Plasma), 1);
    Screen_Bpp = 8;
    Plasma_State eight{};
    ASSERT_EQ(Setup_Plasma(&eight), 1);
    // Edge bytes, a different pattern for each plasma and table.
    auto edge = [](int salt) {
        return [salt](int i, int j) {
            static const int values[12] = {0, 1, 2, 3, 126, 127, 128, 129, 252, 253, 254, 255};
            uint32_t x = (uint32_t)(i * 7919 + j * 104729 + salt * 1299709);
            x ^= x >> 13;
            x *= 0x5BD1E995u;
            x ^= x >> 15;
            return values[x % 12];
        };
    };
    Crafted_Plasma edges[3] = {Crafted_Plasma(w, h, edge(1), edge(2)),
                               Crafted_Plasma(w, h, edge(3), edge(4)),
                               Crafted_Plasma(w, h, edge(5), edge(6))};

    struct Depth {
        const char* what;
        int bytes, multi, is_565;
    } depths[] = {
        {"8 bits", 1, 0, 1},          {"16 bits single", 2, 0, 1}, {"15 bits single", 2, 0, 0},
        {"16 bits multi 5:6:5", 2, 1, 1}, {"15 bits multi 5:5:5", 2, 1, 0},
        {"24 bits single", 3, 0, 1},  {"24 bits multi", 3, 1, 1},  {"32 bits single", 4, 0, 1},
        {"32 bits multi", 4, 1, 1},
    };
    // 264 = two 128-pixel steps and 8 over; 256 and 128 whole steps; 263, 255, 129 odd tails;
    // 127, 64, 33 and 1 narrower than one wide step.
    const int widths[] = {264, 263, 256, 255, 129, 128, 127, 64, 33, 1};
    std::mt19937 random(12345);
    for (int tables = 0; tables < 2; tables++) {
        Plasma_State* const built[3] = {&Primary_Plasma, &Second_Plasma, &Third_Plasma};
        Plasma_State* moving[4];
        for (int s = 0; s < 3; s++) moving[s] = tables == 0 ? built[s] : &edges[s].state;
        moving[3] = tables == 0 ? &eight : &edges[0].state;
        const Plasma_State* const states[3] = {moving[0], moving[1], moving[2]};
        for (const Depth& depth : depths) {
            for (int columns : widths) {
                for (int frame = 0; frame < 6; frame++) {
                    for (Plasma_State* s : moving) Advance_Plasma_Phases(s, 1.0, 1.0 + frame * 0.37);
                    Plasma_Anchors anchors[3], a8;
                    for (int s = 0; s < 3; s++) Plasma_Anchor_Offsets(states[0], states[s], &anchors[s]);
                    Plasma_Anchor_Offsets(moving[3], moving[3], &a8);
                    Plasma_Mix mix = Mix((int)(random() % 256), (int)(random() % 256),
                                         (int)(random() % 256), (int)(random() % 3),
                                         (int)(random() % 32), (int)(random() % 32),
                                         (int)(random() % 32), (int)(random() % 2), depth.is_565);
                    if (frame % 2 == 0) mix.darken_red = mix.darken_green = mix.darken_blue = 0;
                    const int rows = frame % 3 == 0 ? h : 1 + (int)(random() % h);
                    const int start = (int)(random() % 32);  // first byte of the rectangle
                    const int bytes = depth.bytes;
                    const int pitch = w * bytes + guard;
                    auto run = [&](uint8_t* memory) {
                        if (bytes == 1) Plasma_Rows_8(memory, pitch, columns, rows, moving[3], &a8);
                        else if (!depth.multi && bytes == 2) Plasma_Rows_16(memory, pitch, columns, rows, states[0], &anchors[0], &mix);
                        else if (!depth.multi && bytes == 3) Plasma_Rows_24(memory, pitch, columns, rows, states[0], &anchors[0], &mix);
                        else if (!depth.multi) Plasma_Rows_32(memory, pitch, columns, rows, states[0], &anchors[0], &mix);
                        else if (bytes == 2) Multi_Plasma_Rows_16(memory, pitch, columns, rows, states, anchors, &mix);
                        else if (bytes == 3) Multi_Plasma_Rows_24(memory, pitch, columns, rows, states, anchors, &mix);
                        else Multi_Plasma_Rows_32(memory, pitch, columns, rows, states, anchors, &mix);
                    };
                    std::vector<uint8_t> plain((size_t)pitch * h + start, 0xA5);
                    Plasma_Worker_Level = PLASMA_WORKERS_PLAIN;
                    run(plain.data() + start);
                    // Only the asked-for rectangle is written.
                    for (size_t k = 0; k < plain.size(); k++) {
                        const long at = (long)k - start;
                        const bool inside = at >= 0 && at / pitch < rows && at % pitch < columns * bytes;
                        if (!inside) {
                            ASSERT_EQ(plain[k], 0xA5) << depth.what << " byte " << at;
                        }
                    }
                    for (int level : levels) {
                        std::vector<uint8_t> fast(plain.size(), 0xA5);
                        Plasma_Worker_Level = level;
                        run(fast.data() + start);
                        ASSERT_EQ(fast, plain) << depth.what << ", level " << level << ", "
                                               << (tables ? "edge" : "built") << " tables, columns "
                                               << columns << ", rows " << rows << ", frame " << frame;
                    }
                }
            }
        }
    }
    Plasma_Worker_Level = PLASMA_WORKERS_BEST;
    std::free(eight.table_1);
    std::free(eight.table_2);
}

}  // namespace
