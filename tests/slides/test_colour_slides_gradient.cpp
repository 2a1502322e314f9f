// The hue gradient of the slides (its hue and lightness steps, its spreading over frames, bad
// brightness values) and the homogenous zones.
#include <cstdlib>
#include <set>

#include "display/pixel_ops.h"
#include "tests/slides/test_colour_slides_fixture.h"

namespace {

// The 32-bit pixel of a GDI colour value.
uint32_t Pixel_Of(uint32_t gdi) {
    return ((gdi & 0xFF) << 16) | (gdi & 0xFF00) | ((gdi >> 16) & 0xFF);
}

struct Gradient_Test : Colour_Slides_Fixture {
    Surface strip = nullptr;
    void SetUp() override {
        Colour_Slides_Fixture::SetUp();
        Plasma_Settings.background = BACKGROUND_COLOUR_GRADIENT;
    }
    void TearDown() override {
        Release_Surface(&strip);
        Colour_Slides_Fixture::TearDown();
    }
};

TEST_F(Gradient_Test, SlidesWiderThanHighCannotBePaintedAtSetUp) {
    Add_Object_Set(0, 8, 1, 0xFFFFFF, 0);
    EXPECT_EQ(0, Setup_Colour_Slides(96, 80, 10.0));
    EXPECT_EQ("Setup_Colour_Slides(): Partial_HLS_Gradient FAILED", Last_Message());
    EXPECT_EQ(0, Slides_Active);
    for (Surface s : Colour_Slides) EXPECT_EQ(nullptr, s);
    EXPECT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    EXPECT_EQ(1, Gradient_Complete);
    // Each slide continued the hue where the one before ended: the whole of slide 2's last
    // column has the last gradient's end hue.
    EXPECT_EQ(Pixel_Of(HLS_To_Colour(Gradient_End_Hue, 200, 100)), Get_Raw(Colour_Slides[2], 79, 40));
}

// With width 192 and a hue distance of 64 the hue moves one step after columns 0, 3, 6, ...
TEST_F(Gradient_Test, HueStepsEveryThreeColumnsForDistance64) {
    ASSERT_EQ(1, Create_SYSTEM_Surface(&strip, 192, 4));
    // A seed whose first draw puts the end hue 64 away from the start hue 100.
    uint32_t seed = 1;
    for (;; seed++) {
        int end = Expected_Rand(seed).Next() % 256;
        if (std::abs(end - 100) == 64) break;
    }
    Sys_Srand(seed);
    Last_End_Hue = 100;
    Gradient_Complete = 1;
    ASSERT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 192, 4, 1, 0, 192));
    EXPECT_EQ(3, Gradient_Hue_Interval);
    EXPECT_EQ(100, (int)Gradient_Start_Hue);
    const int direction = Gradient_End_Hue > 100 ? 1 : -1;
    for (int x = 0; x < 192; x++) {
        int hue = 100 + direction * ((x + 2) / 3);
        uint32_t expected = Pixel_Of(HLS_To_Colour((short)hue, 200, 100));
        ASSERT_EQ(expected, Get_Raw(strip, x, 0)) << "column " << x;
        ASSERT_EQ(expected, Get_Raw(strip, x, 3)) << "column " << x;
    }
    EXPECT_EQ((int)Gradient_End_Hue, Last_End_Hue);
    EXPECT_EQ(1, Gradient_Complete);
}

TEST_F(Gradient_Test, NewGradientsSpanAtLeast32HueSteps) {
    ASSERT_EQ(1, Create_SYSTEM_Surface(&strip, 40, 2));
    for (uint32_t seed = 1; seed < 200; seed++) {
        Sys_Srand(seed);
        Gradient_Complete = 1;
        ASSERT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 40, 2, 0, 0, 40));
        ASSERT_GE(std::abs(Gradient_Start_Hue - Gradient_End_Hue), 32) << "seed " << seed;
        ASSERT_EQ(1, Gradient_Hue_Interval);  // 40 columns / 32 or more steps
    }
}

// Variable lightness: the target lies within 0..brightness and more than 32 away from the start.
TEST_F(Gradient_Test, VariableLightnessTargets) {
    ASSERT_EQ(1, Create_SYSTEM_Surface(&strip, 80, 2));
    for (uint32_t seed = 1; seed < 100; seed++) {
        Sys_Srand(seed);
        Last_End_Lightness = (int)(seed * 37 % 201);
        Gradient_Complete = 1;
        ASSERT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 80, 2, 1, 1, 80));
        EXPECT_LE((int)Gradient_Target_Lightness, 200);
        EXPECT_GT(std::abs(Gradient_Start_Lightness - Gradient_Target_Lightness), 32) << "seed " << seed;
        const int distance = std::abs(Gradient_Start_Lightness - Gradient_Target_Lightness);
        // One step per lightness interval of 80 / distance columns: a target up to 80 away is reached.
        if (distance <= 80) {
            EXPECT_EQ((int)Gradient_Target_Lightness, (int)Gradient_Lightness) << "seed " << seed;
        }
        EXPECT_EQ((int)Gradient_Target_Lightness, Last_End_Lightness);
    }
}

// Brightness values only a preset can hold are brought into 64..200; a start lightness that
// leaves no target far enough away still ends the drawing, with the farthest end of the range.
TEST_F(Gradient_Test, BrightnessFromABadPreset) {
    ASSERT_EQ(1, Create_SYSTEM_Surface(&strip, 16, 2));
    for (int brightness : {0, -1, 64}) {
        SCOPED_TRACE(testing::Message() << "brightness " << brightness);
        Plasma_Settings.gradient_brightness = brightness;
        Last_End_Lightness = 32;
        Gradient_Complete = 1;
        ASSERT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 16, 2, 0, 1, 16));
        EXPECT_EQ(0, (int)Gradient_Target_Lightness);
    }
    Plasma_Settings.gradient_brightness = 5000;
    Gradient_Complete = 1;
    ASSERT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 16, 2, 0, 0, 16));
    EXPECT_EQ(200, (int)Gradient_Start_Lightness);
    Plasma_Settings.gradient_brightness = 0;
    Gradient_Complete = 1;
    ASSERT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 16, 2, 0, 0, 16));
    EXPECT_EQ(64, (int)Gradient_Start_Lightness);
}

TEST_F(Gradient_Test, OtherBackgroundsPaintNoGradient) {
    ASSERT_EQ(1, Create_SYSTEM_Surface(&strip, 16, 2));
    Plasma_Settings.background = BACKGROUND_SINE_WAVES;
    EXPECT_EQ(1, Partial_HLS_Gradient(strip, 0, 0, 16, 2, 1, 0, 16));
    EXPECT_EQ(0u, Get_Raw(strip, 3, 1));
    Plasma_Settings.background = BACKGROUND_COLOUR_GRADIENT;
    EXPECT_EQ(0, Partial_HLS_Gradient(nullptr, 0, 0, 16, 2, 1, 0, 16));
    DDraw_Fail_Next(DD_OP_GET_DC, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Partial_HLS_Gradient(strip, 0, 0, 16, 2, 1, 0, 16));
    EXPECT_EQ("Partial_HLS_Gradient() Unable to Acquire device context from surface", Last_Message());
    // Columns beyond the surface cannot be set.
    Gradient_Complete = 1;
    EXPECT_EQ(0, Partial_HLS_Gradient(strip, 0, 0, 20, 2, 1, 0, 20));
    EXPECT_EQ("Partial_HLS_Gradient:set pixel failed at x16 y0\nwidth = 20 height = 2", Last_Message());
}

// After a wrap a new gradient starts on the waiting slide with one column, then goes on with
// trunc(frame time x speed + 2) columns per frame, and a repaint finishes what is left.
TEST_F(Gradient_Test, GradientIsSpreadOverFrames) {
    Add_Object_Set(0, 8, 1, 0xFFFFFF, 0);
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    Frame_Time = 0.1;  // 0.1 x 10 + 2 = 3 columns per frame
    ASSERT_EQ(82, Frames(82));
    EXPECT_EQ(0, Gradient_Complete);
    EXPECT_EQ(1, Gradient_Column);
    ASSERT_EQ(2, Frames(2));
    EXPECT_EQ(7, Gradient_Column);
    const int waiting = Slide_Order[2];
    EXPECT_EQ(1, Paint_On_Slide(waiting));
    EXPECT_EQ(1, Gradient_Complete);
    EXPECT_EQ(Pixel_Of(HLS_To_Colour(Gradient_End_Hue, 200, 100)), Get_Raw(Colour_Slides[waiting], 79, 10));
}

// --- homogenous zones ---------------------------------------------------------------------

struct Zone_Test : Colour_Slides_Fixture {
    void Start() {
        Add_Object_Set(0, 8, 1, 0xFFFFFF, 6);
        Add_Object_Set(1, 8, 4, 0xFF0000, 6);
        Plasma_Settings.background = BACKGROUND_NONE;
        ASSERT_EQ(1, Setup_Colour_Slides(80, 80, Plasma_Settings.slide_speed));
    }
    std::multiset<int> Types_On(int slide) {
        std::multiset<int> types;
        for (Object_Node* n = Objects_Queue_Head; n; n = n->next)
            if (n->slide == Colour_Slides[slide]) types.insert(n->objects_type);
        return types;
    }
};

TEST_F(Zone_Test, ZonesMakeOneSetOfASlide) {
    Plasma_Settings.zone_frequency = 0;  // a zone at every chance
    Plasma_Settings.zone_duration = 50;
    Start();
    for (int round = 0; round < 6; round++) {
        ASSERT_EQ(1, Paint_On_Slide(round % 3));
        std::multiset<int> types = Types_On(round % 3);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.count(Zone_Type), types.size()) << "round " << round;
        EXPECT_GE(Zone_Countdown, 0);
        EXPECT_LT(Zone_Countdown, 50);
    }
    // A one-frame zone (nothing animates, multicolour zones off) shows the zone's frame.
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next)
        if (n->slide == Colour_Slides[2]) {
            EXPECT_EQ(Zone_Frame, n->current_frame);
            EXPECT_EQ(ANIMATION_NONE, n->animation_mode);
        }
}

// Zone duration 0, or standing slides, scatter the objects instead: their sets stay as they are.
TEST_F(Zone_Test, ZonesDisabled) {
    struct Case {
        int duration;
        double speed;
    } cases[] = {{0, 10.0}, {-4, 10.0}, {50, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " speed " << c.speed);
        Reset_Colour_Slides();
        Plasma_Settings.zone_frequency = 0;
        Plasma_Settings.zone_duration = c.duration;
        Plasma_Settings.slide_speed = c.speed;
        Start();
        std::multiset<int> before = Types_On(0);
        for (int i = 0; i < 5; i++) {
            ASSERT_EQ(1, Paint_On_Slide(0));
            EXPECT_EQ(before, Types_On(0));
        }
        EXPECT_EQ(0, Zone_Countdown);
    }
}

// Frequencies from a preset outside 0..50 neither divide by zero nor stop the zones.
TEST_F(Zone_Test, BadZoneFrequencies) {
    for (int frequency : {-1, -2, 1000000}) {
        SCOPED_TRACE(testing::Message() << "frequency " << frequency);
        Reset_Colour_Slides();
        Plasma_Settings.zone_frequency = frequency;
        Plasma_Settings.zone_duration = 6;
        Start();
        for (int i = 0; i < 20; i++) ASSERT_EQ(1, Paint_On_Slide(i % 3));
        ASSERT_EQ(100, Frames(100));
    }
}

}  // namespace
