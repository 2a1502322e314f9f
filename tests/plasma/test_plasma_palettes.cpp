// The 8-bit palettes: the ten fixed ramps, the shift rows and the choice between them.
#include "display/display_setup.h"
#include "plasma_fixture.h"
#include "platform/ddraw.h"

namespace {

// Creates a real 8-bit palette, lets the plasma code fill it, and checks both the Palette_Entries
// array and what the display then holds. The random generator steers the choice: a seed is
// searched for whose first draw modulo 11 gives the wanted number, where 0 to 9 are ramps and 10
// is a shift row. Palette, Palette_Entries and Last_Shift_Palette are globals shared with the code
// under test, so the fixture creates the palette before each test and releases it afterwards.
struct Plasma_Palettes : Plasma_Fixture {
    DD_Display display = nullptr;

    void SetUp() override {
        Plasma_Fixture::SetUp();
        Screen_Bpp = 8;
        ASSERT_EQ(DDraw_Create(&display), DD_OK);
        // All entries start black, so nothing left by an earlier test can pass for a freshly
        // written ramp.
        std::memset(Palette_Entries, 0, sizeof Palette_Entries);
        ASSERT_EQ(DDraw_Create_Palette(display, DDPCAPS_8BIT | DDPCAPS_ALLOW256, Palette_Entries,
                                       &Palette),
                  DD_OK);
    }
    void TearDown() override {
        // A test may have released the palette itself and set it to null, hence the check. The
        // palette goes before the display that made it.
        if (Palette) DDraw_Release_Palette(Palette);
        Palette = nullptr;
        if (display) DDraw_Release(display);
        Plasma_Fixture::TearDown();
    }

    // The palette as the display holds it.
    std::vector<DD_Palette_Entry> Loaded() const {
        std::vector<DD_Palette_Entry> entries(256);
        DDraw_Get_Palette_Entries(Palette, 0, 256, entries.data());
        return entries;
    }

    // A seed whose first draw modulo `modulus` is `wanted`.
    static uint32_t Seed_For(int modulus, int wanted) {
        // Tries seeds from 1 upwards and stops at the first match; wanted must lie in 0 to modulus
        // - 1, or the loop never ends.
        for (uint32_t seed = 1;; seed++) {
            Expected_Rand r(seed);
            if (r.Next() % modulus == wanted) return seed;
        }
    }
};

struct Rgb {
    int r, g, b;
};

TEST_F(Plasma_Palettes, FixedPalettesFollowTheirRamps) {
    // Spot values of each palette: the first and last entry of each segment and one inside.
    struct Case {
        // Most ramps run in 64-entry segments. Palette 0 at entry 100 is 36 into the second one:
        // red 63 - 36 = 27, green 36. Palette 3 at 140 is 12 into the third, in steps of 2: green
        // 126 - 24 = 102, blue 24.
        int palette, entry;
        Rgb want;
    } cases[] = {
        {0, 0, {0, 0, 0}},       {0, 63, {63, 0, 0}},     {0, 64, {63, 0, 0}},
        {0, 100, {27, 36, 0}},   {0, 160, {0, 31, 32}},   {0, 255, {0, 0, 0}},
        {1, 63, {0, 15, 0}},     {1, 70, {0, 6, 70}},     {1, 192, {0, 0, 63}},
        {2, 10, {0, 0, 10}},     {2, 127, {0, 63, 0}},    {2, 130, {2, 61, 2}},
        {2, 200, {55, 0, 55}},   {3, 30, {60, 0, 0}},     {3, 64, {126, 0, 0}},
        {3, 140, {0, 102, 24}},  {3, 255, {0, 0, 0}},     {4, 65, {124, 0, 124}},
        {4, 150, {22, 0, 22}},   {4, 192, {63, 0, 63}},   {5, 9, {9, 0, 4}},
        {5, 64, {31, 0, 63}},    {5, 129, {62, 0, 31}},   {5, 254, {0, 0, 1}},
        {6, 70, {114, 0, 6}},    {6, 128, {31, 31, 31}},  {6, 191, {0, 0, 0}},
        {6, 193, {0, 0, 62}},    {7, 63, {126, 126, 0}},  {7, 64, {128, 128, 0}},
        {7, 127, {254, 254, 0}}, {7, 128, {252, 252, 0}}, {7, 191, {0, 0, 0}},
        {7, 192, {0, 0, 126}},   {8, 100, {0, 200, 200}}, {8, 130, {0, 244, 244}},
        {8, 200, {110, 0, 0}},   {9, 5, {0, 0, 10}},      {9, 80, {0, 32, 94}},
        {9, 129, {2, 124, 2}},   {9, 255, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Sys_Srand(Seed_For(11, c.palette));
        Choose_Plasma_Palette();
        std::vector<DD_Palette_Entry> loaded = Loaded();
        const DD_Palette_Entry& e = Palette_Entries[c.entry];
        EXPECT_EQ(e.red, c.want.r) << "palette " << c.palette << " entry " << c.entry;
        EXPECT_EQ(e.green, c.want.g) << "palette " << c.palette << " entry " << c.entry;
        EXPECT_EQ(e.blue, c.want.b) << "palette " << c.palette << " entry " << c.entry;
        EXPECT_EQ(e.flags, 0);
        // The display must hold the same 256 entries as the array, flags included, so filling the
        // array without loading it would fail.
        EXPECT_EQ(std::memcmp(loaded.data(), Palette_Entries, sizeof Palette_Entries), 0);
    }
}

TEST_F(Plasma_Palettes, ShiftRowsShiftEachChannelAndMarkNoCollapse) {
    Set_Shift_Palette(6);  // 2 0 2 | 2 5 0
    EXPECT_EQ(Last_Shift_Palette, 6);
    std::vector<DD_Palette_Entry> loaded = Loaded();
    // The first three shifts serve entries 0 to 127, the other three 128 to 255. A shift of 0
    // means no colour, not an unshifted one: 127 >> 2 = 31 with green 0, and 255 >> 5 = 7 with
    // blue 0.
    struct Case {
        int entry;
        Rgb want;
    } cases[] = {{0, {0, 0, 0}}, {127, {31, 0, 31}}, {128, {32, 4, 0}}, {255, {63, 7, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(loaded[c.entry].red, c.want.r) << c.entry;
        EXPECT_EQ(loaded[c.entry].green, c.want.g) << c.entry;
        EXPECT_EQ(loaded[c.entry].blue, c.want.b) << c.entry;
        EXPECT_EQ(loaded[c.entry].flags, 4);
    }
    // A row outside the table is row 0: 2 0 0 | 2 1 0.
    Set_Shift_Palette(25);
    EXPECT_EQ(Last_Shift_Palette, 0);
    // 200 lies in the upper half: 200 >> 2 = 50 and 200 >> 1 = 100. Entry 100 is in the lower
    // half, where green has shift 0.
    EXPECT_EQ(Loaded()[200].red, 50);
    EXPECT_EQ(Loaded()[200].green, 100);
    EXPECT_EQ(Loaded()[100].green, 0);
}

TEST_F(Plasma_Palettes, RandomShiftRowsNeverRepeatTheLastOne) {
    // With 20 rows, plain random draws would repeat the previous row about once in 20, so 200
    // rounds would almost surely show a missing check.
    for (int k = 0; k < 200; k++) {
        int last = Last_Shift_Palette;
        Set_Shift_Palette(-1);
        ASSERT_NE(Last_Shift_Palette, last);
        ASSERT_GE(Last_Shift_Palette, 0);
        ASSERT_LT(Last_Shift_Palette, 20);
    }
}

TEST_F(Plasma_Palettes, ChoiceTenIsAShiftPalette) {
    uint32_t seed = Seed_For(11, 10);
    Expected_Rand expected(seed);
    // The first draw is the choice of 10 itself; the row comes from the second.
    expected.Next();
    int row = expected.Next() % 20;  // Last_Shift_Palette is -1, so the first row drawn stands
    Sys_Srand(seed);
    Choose_Plasma_Palette();
    EXPECT_EQ(Last_Shift_Palette, row);
    EXPECT_EQ(Loaded()[255].flags, 4);
}

TEST_F(Plasma_Palettes, SetupAt8BitsChoosesAPaletteAfterThePhases) {
    Expected_Rand expected(5);
    Sys_Srand(5);
    // The eight starting phases use up the first eight draws, so the palette choice is the ninth.
    for (int k = 0; k < 8; k++) expected.Next();
    int choice = expected.Next() % 11;
    ASSERT_EQ(Setup_Plasma(&Primary_Plasma), 1);
    // The tables are built at 8 bits per pixel too: the last stored byte is its row's mirror.
    EXPECT_EQ(Primary_Plasma.table_1[Plasma_Table_Bytes(128, 128) - 1],
              Primary_Plasma.table_1[Plasma_Table_Bytes(128, 127)]);
    // The flags tell the two kinds apart: ramps leave them 0, shift rows set 4.
    if (choice < 10) EXPECT_EQ(Loaded()[0].flags, 0);
    else EXPECT_EQ(Loaded()[0].flags, 4);
}

TEST_F(Plasma_Palettes, NoPaletteMeansNoChangeAndNoDraw) {
    DDraw_Release_Palette(Palette);
    Palette = nullptr;
    // A marker value that any palette fill would overwrite.
    Palette_Entries[7].red = 99;
    uint32_t state = Sys_Rand_State();
    Choose_Plasma_Palette();
    Set_Shift_Palette(-1);
    Set_Shift_Palette(3);
    EXPECT_EQ(Palette_Entries[7].red, 99);
    // The generator must not have moved, so later random choices stay the same with or without a
    // palette. Even the explicit row 3 is not remembered as the last one.
    EXPECT_EQ(Sys_Rand_State(), state);
    EXPECT_EQ(Last_Shift_Palette, -1);
}

}  // namespace
