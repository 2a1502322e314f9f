// Slide and object values from preset files that no dialog offers: speeds and animation rates
// beyond the range of a whole number, infinities and NaNs. They used to be converted to int
// as they stood (undefined for such values, caught by the sanitizers when a preset file held
// them); now they are held to a range that no surface reaches.
#include <cmath>
#include <limits>

#include "tests/slides/test_colour_slides_fixture.h"

TEST(SlideWhole, TruncatesTowardZeroAndHoldsAbsurdValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int whole;
    } cases[] = {
        {0.0, 0},           {0.99, 0},          {-0.99, 0},          {7.9, 7},
        {-7.9, -7},         {1e6, 1000000},     {7.92282e29, 1 << 30}, {-1.23145e14, -(1 << 30)},
        {inf, 1 << 30},     {-inf, -(1 << 30)}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.whole, Slide_Whole(c.value)) << c.value;
}

namespace {
struct Slide_Values_Test : Colour_Slides_Fixture {};
}  // namespace

TEST_F(Slide_Values_Test, AbsurdSpeedsAndRatesStillGiveFrames) {
    const double inf = std::numeric_limits<double>::infinity();
    const double speeds[] = {7.92282e29, -1.23145e14, inf, 1e9};
    for (double speed : speeds) {
        SCOPED_TRACE(speed);
        Reset_Colour_Slides();
        Plasma_Settings.slide_speed = speed;
        Plasma_Settings.background = BACKGROUND_GRADUAL_FILL;
        Add_Object_Set(0, 8, 4, 0x00FFFFFF, 6);
        Plasma_Settings.object_speed[0] = speed;
        Plasma_Settings.object_animation_speed[0] = -speed;
        ASSERT_EQ(1, Setup_Colour_Slides(80, 80, speed)) << Last_Message();
        EXPECT_EQ(20, Frames(20)) << Last_Message();
        EXPECT_EQ(1, Shutdown_Colour_Slides());
    }
}
