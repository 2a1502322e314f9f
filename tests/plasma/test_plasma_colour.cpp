// The timed random colour and the dialogs' snapshot of the plasma values.
#include <limits>

#include "display/display_setup.h"
#include "plasma_fixture.h"
#include "platform/ddraw.h"

namespace {

struct Plasma_Colour : Plasma_Fixture {
    // Runs `frames` frames of Random_Plasma_Colour; gives the frames (from 1) that changed colour.
    std::vector<int> Changing_Frames(int frames) {
        std::vector<int> changed;
        for (int frame = 1; frame <= frames; frame++) {
            uint32_t state = Sys_Rand_State();
            EXPECT_EQ(Random_Plasma_Colour(), 1);
            if (Sys_Rand_State() != state) changed.push_back(frame);
        }
        return changed;
    }
};

TEST_F(Plasma_Colour, NoIntervalNoChangeAndNoDraw) {
    Frame_Time = 0.5;
    for (double interval : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        Plasma_Settings.random_colour_interval = interval;
        EXPECT_TRUE(Changing_Frames(10).empty());
        EXPECT_EQ(Plasma_Settings.colour_red, 127);
    }
}

TEST_F(Plasma_Colour, ChangesOnTheFirstFrameThenEvery65thAt64FramesPerSecond) {
    Plasma_Settings.random_colour_interval = 1.0;
    Frame_Time = 0.015625;
    // After a change the countdown is 1.0; it reaches exactly 0.0 after 64 frames, which is
    // not yet below zero, so the next change comes on the 65th frame.
    EXPECT_EQ(Changing_Frames(200), (std::vector<int>{1, 66, 131, 196}));
}

TEST_F(Plasma_Colour, OnePassDrawsSevenValuesInOrder) {
    Plasma_Settings.random_colour_interval = 2.0;
    Frame_Time = 0.1;
    for (uint32_t seed = 1; seed < 40; seed++) {
        Random_Colour_Countdown = 0.0;
        Sys_Srand(seed);
        Expected_Rand expected(seed);
        int draws[7];
        for (int& d : draws) d = expected.Next() & 1;
        if (!draws[0] && !draws[1] && !draws[2]) continue;  // that pass is drawn again
        Random_Plasma_Colour();
        EXPECT_EQ(Plasma_Settings.colour_blue, 127 * draws[0]);
        EXPECT_EQ(Plasma_Settings.colour_green, 127 * draws[1]);
        EXPECT_EQ(Plasma_Settings.colour_red, 127 * draws[2]);
        EXPECT_EQ(Plasma_Settings.darken_red, draws[3]);
        EXPECT_EQ(Plasma_Settings.darken_green, draws[4]);
        EXPECT_EQ(Plasma_Settings.darken_blue, draws[5]);
        EXPECT_EQ(Plasma_Settings.brighten, draws[6]);
        EXPECT_EQ(Random_Colour_Countdown, 2.0);
        EXPECT_EQ(Sys_Rand_State(), expected.state);
        // The dialogs' copy follows.
        EXPECT_EQ(Plasma_Snapshot.blue, Plasma_Settings.colour_blue);
        EXPECT_EQ(Plasma_Snapshot.red, Plasma_Settings.colour_red);
    }
}

TEST_F(Plasma_Colour, ChannelsTakeTheFullStrengthOfTheDepthAndNeverAllBlack) {
    struct Case {
        int bpp, strength;
    } cases[] = {{32, 127}, {24, 127}, {16, 31}, {15, 31}};
    for (const Case& c : cases) {
        Reset_Plasma_Engine();
        Screen_Bpp = c.bpp;
        Plasma_Settings.random_colour_interval = 0.01;
        Frame_Time = 1.0;
        for (int change = 0; change < 300; change++) {
            Random_Plasma_Colour();
            const uint8_t bytes[3] = {Plasma_Settings.colour_blue, Plasma_Settings.colour_green,
                                      Plasma_Settings.colour_red};
            for (uint8_t b : bytes) ASSERT_TRUE(b == 0 || b == c.strength) << c.bpp;
            ASSERT_TRUE(bytes[0] || bytes[1] || bytes[2]) << c.bpp;
        }
    }
    // The strength is fixed at first use: the display changing to 32 bits keeps 31.
    Screen_Bpp = 32;
    for (int change = 0; change < 20; change++) {
        Random_Plasma_Colour();
        ASSERT_TRUE(Plasma_Settings.colour_blue == 0 || Plasma_Settings.colour_blue == 31);
    }
}

// At 8 bits the channels have no strength: one pass is made, a new palette is the change, and
// the loop does not wait for a colour that can never come.
TEST_F(Plasma_Colour, EightBitsMakesOnePassWithANewPalette) {
    Screen_Bpp = 8;
    DD_Display display = nullptr;
    ASSERT_EQ(DDraw_Create(&display), DD_OK);
    ASSERT_EQ(DDraw_Create_Palette(display, DDPCAPS_8BIT | DDPCAPS_ALLOW256, Palette_Entries, &Palette), DD_OK);
    Plasma_Settings.random_colour_interval = 0.5;
    Frame_Time = 1.0;
    for (uint32_t seed = 1; seed < 30; seed++) {
        Sys_Srand(seed);
        Expected_Rand expected(seed);
        int palette = expected.Next() % 11;
        if (palette == 10) continue;  // a shift palette draws its row too
        for (int k = 0; k < 7; k++) expected.Next();
        Random_Colour_Countdown = 0.0;
        EXPECT_EQ(Random_Plasma_Colour(), 1);
        EXPECT_EQ(Sys_Rand_State(), expected.state) << "one palette and one pass of seven draws";
        EXPECT_EQ(Plasma_Settings.colour_blue, 0);
        EXPECT_EQ(Plasma_Settings.colour_green, 0);
        EXPECT_EQ(Plasma_Settings.colour_red, 0);
        EXPECT_EQ(Random_Colour_Maximum, 0);
        EXPECT_EQ(Random_Colour_Countdown, 0.5);
    }
    DDraw_Release_Palette(Palette);
    Palette = nullptr;
    DDraw_Release(display);
}

TEST_F(Plasma_Colour, SnapshotCopiesTheSettings) {
    struct Case {
        float ripples, interference;
        int want_ripples, want_interference;
    } cases[] = {
        {5.4f, 9.5f, 54, 95},
        {0.7f, 1.2f, 6, 12},  // 0.7 as a float is just below 0.7
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 54, 95},
        {1e30f, -1e30f, 2147483647, -2147483647 - 1},
    };
    Plasma_Settings.speed = 120.0;
    Plasma_Settings.contrast = 17;
    Plasma_Settings.complexity = 900;
    Plasma_Settings.colour_blue = 1;
    Plasma_Settings.colour_green = 2;
    Plasma_Settings.colour_red = 3;
    Plasma_Settings.invert_colour = 0;
    Plasma_Snapshot.blue_at_open = 9;
    for (const Case& c : cases) {
        Plasma_Settings.ripples = c.ripples;
        Plasma_Settings.interference = c.interference;
        EXPECT_EQ(Snapshot_Plasma_Values(), 1);
        EXPECT_EQ(Plasma_Snapshot.ripples_x10, c.want_ripples);
        EXPECT_EQ(Plasma_Snapshot.interference_x10, c.want_interference);
    }
    EXPECT_EQ(Plasma_Snapshot.speed, 120.0);
    EXPECT_EQ(Plasma_Snapshot.contrast, 17);
    EXPECT_EQ(Plasma_Snapshot.complexity, 900);
    EXPECT_EQ(Plasma_Snapshot.blue, 1);
    EXPECT_EQ(Plasma_Snapshot.green, 2);
    EXPECT_EQ(Plasma_Snapshot.red, 3);
    EXPECT_EQ(Plasma_Snapshot.invert_colour, 0);
    EXPECT_EQ(Plasma_Snapshot.blue_at_open, 9);

    Reset_Plasma_Snapshot();
    EXPECT_EQ(Plasma_Snapshot.speed, 35.0);
    EXPECT_EQ(Plasma_Snapshot.contrast, 4);
    EXPECT_EQ(Plasma_Snapshot.interference_x10, 95);
    EXPECT_EQ(Plasma_Snapshot.ripples_x10, 54);
    EXPECT_EQ(Plasma_Snapshot.complexity, 50);
    EXPECT_EQ(Plasma_Snapshot.blue, 127);
    EXPECT_EQ(Plasma_Snapshot.green, 127);
    EXPECT_EQ(Plasma_Snapshot.red, 127);
    EXPECT_EQ(Plasma_Snapshot.invert_colour, 1);
    EXPECT_EQ(Plasma_Snapshot.blue_at_open, 9);  // kept by the colour dialog, not reset
}

}  // namespace
