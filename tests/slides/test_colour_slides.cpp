// The colour slides: set-up and shutdown, scrolling and the wrap in both directions, the speed
// and its units, the direction modes and their changes, the leading slide's fade, lost slides,
// the per-frame backgrounds and fields from bad presets.
#include <cmath>
#include <vector>
#include <limits>

#include "kaleidoscope/kaleidoscope.h"
#include "plasma/plasma.h"
#include "settings/setting_changes.h"
#include "tests/slides/test_colour_slides_fixture.h"
#include "tests/support/temp_windows_dir.h"

namespace {

const uint32_t WHITE = 0x00FFFFFF;
const uint32_t MARK = 0x00ABCDEF;

struct Slides_Test : Colour_Slides_Fixture {
    // Slides of 80 x 80 with one object set of no instances (nothing drawn over the slides).
    void Start(int w = 80, int h = 80) {
        Add_Object_Set(0, 8, 1, WHITE, 0);
        Plasma_Settings.background = BACKGROUND_GRADUAL_FILL;
        ASSERT_EQ(1, Setup_Colour_Slides(w, h, Plasma_Settings.slide_speed)) << Last_Message();
        Colour_Each_Slide();
        Fill(dest, MARK);
        Mark();
    }
    // Which slide each destination column of row 10 shows (-1 for none).
    std::vector<int> Shown() {
        std::vector<int> v;
        for (int x = 0; x < 160; x++) v.push_back(Slide_Of(Get_Raw(dest, x, 10)));
        return v;
    }
    // Pixels of a slide that are neither `colour` nor an object's white.
    int Others(Surface slide, uint32_t colour) {
        int n = 0;
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 80; x++) {
                uint32_t p = Get_Raw(slide, x, y);
                n += p != colour && p != WHITE;
            }
        return n;
    }
    // Columns first .. end - 1 show slide s.
    void Expect_Columns(int first, int end, int s) {
        std::vector<int> v = Shown();
        for (int x = first; x < end; x++) ASSERT_EQ(s, v[x]) << "column " << x;
    }
};

TEST_F(Slides_Test, SetUpMakesThreeSlidesAndShutdownReleasesThem) {
    Start(80, 64);
    for (int i = 0; i < 3; i++) {
        int w = 0, h = 0;
        ASSERT_NE(nullptr, Colour_Slides[i]);
        ASSERT_EQ(1, Grab_Surface_Dimensions(Colour_Slides[i], &w, &h));
        EXPECT_EQ(80, w);
        EXPECT_EQ(64, h);
        EXPECT_EQ(i, Slide_Order[i]);
    }
    EXPECT_EQ(1, Slides_Active);
    EXPECT_EQ(0.0f, Slide_X);
    EXPECT_EQ(10.0, Slide_Velocity);
    // A second set-up without a shutdown is refused without a message.
    EXPECT_EQ(0, Setup_Colour_Slides(80, 64, 10.0));
    EXPECT_EQ(0, Messages());
    EXPECT_EQ(1, Shutdown_Colour_Slides());
    for (Surface s : Colour_Slides) EXPECT_EQ(nullptr, s);
    EXPECT_EQ(0, Slides_Active);
    EXPECT_EQ(0, Draw_Slides(dest));
    EXPECT_EQ(0, Messages());
    EXPECT_EQ(1, Shutdown_Colour_Slides());  // nothing left to release
}

TEST_F(Slides_Test, SetUpRefusesBadSizesAndMissingObjects) {
    Add_Object_Set(0, 8, 1, WHITE, 0);
    EXPECT_EQ(0, Setup_Colour_Slides(0, 80, 10.0));
    EXPECT_EQ("Setup_Colour_Slides(): INVALID width 0 height 80", Last_Message());
    EXPECT_EQ(0, Setup_Colour_Slides(80, -3, 10.0));
    EXPECT_EQ("Setup_Colour_Slides(): INVALID width 80 height -3", Last_Message());
    EXPECT_EQ(0, Slides_Active);

    Release_All_Objects();
    Objects_Loaded = 0;
    Temp_Windows_Dir windows;  // a data folder without object sets
    EXPECT_EQ(0, Setup_Colour_Slides(80, 80, 10.0));
    EXPECT_EQ("Setup_Colour_Slides(): INVALID Number of Objects Loaded 0", Last_Message());
    for (Surface s : Colour_Slides) EXPECT_EQ(nullptr, s);
}

// Step per frame: a tenth of the speed when frames are not timed, else speed x frame time.
struct Speed_Case {
    int ignore_fps;
    double speed, frame_time, step;
};

TEST_F(Slides_Test, ScrollingLeftMovesByTheStep) {
    const Speed_Case cases[] = {
        {1, 10.0, 0.1, 1.0},  // 1 pixel per frame
        {1, 10.0, 0.5, 1.0},  // whatever the frame time
        {0, 10.0, 0.1, 1.0},  // 10 pixels per second
        {0, 10.0, 0.5, 5.0},
        {1, 25.0, 0.1, 2.5},
    };
    for (const Speed_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ignore_fps " << c.ignore_fps << " speed " << c.speed << " frame time "
                                        << c.frame_time);
        Reset_Colour_Slides();
        Plasma_Settings.ignore_fps = c.ignore_fps;
        Plasma_Settings.slide_speed = c.speed;
        Frame_Time = c.frame_time;
        Start();
        ASSERT_EQ(1, Frames(1));
        Expect_Columns(0, 80, 0);
        Expect_Columns(80, 160, 1);
        ASSERT_EQ(3, Frames(3));
        EXPECT_NEAR(-4 * c.step, Slide_X, 1e-4);
        // The fourth frame was drawn at trunc(-3 step).
        const int x = (int)(float)(-3 * c.step);
        Expect_Columns(0, 80 + x, 0);
        Expect_Columns(80 + x, 160 + x, 1);
    }
}

TEST_F(Slides_Test, LeftWrapRotatesWhenTheLeadingSlideHasLeft) {
    Start();
    ASSERT_EQ(81, Frames(81));  // drawn at 0 .. -80
    EXPECT_EQ(-81.0f, Slide_X);
    EXPECT_EQ(0, Slide_Order[0]);
    ASSERT_EQ(1, Frames(1));  // -81 + 80: the follower leads from -1
    EXPECT_EQ(1, Slide_Order[0]);
    EXPECT_EQ(2, Slide_Order[1]);
    EXPECT_EQ(0, Slide_Order[2]);
    Expect_Columns(0, 79, 1);
    Expect_Columns(79, 159, 2);
    EXPECT_EQ(-2.0f, Slide_X);
}

TEST_F(Slides_Test, SlideOutScrollsRightAndWrapsTheOtherWay) {
    Plasma_Settings.slide_direction = SLIDE_OUT;
    Start();
    ASSERT_EQ(1, Frames(1));
    Expect_Columns(0, 80, 2);  // the right-hand leader at 0; its follower at -80 is not seen
    ASSERT_EQ(10, Frames(10));
    EXPECT_EQ(11.0f, Slide_X);
    Expect_Columns(0, 10, 1);
    Expect_Columns(10, 80, 2);
    ASSERT_EQ(70, Frames(70));  // X = 81 at the next frame's start
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(2, Slide_Order[0]);
    EXPECT_EQ(0, Slide_Order[1]);
    EXPECT_EQ(1, Slide_Order[2]);
    Expect_Columns(0, 1, 0);
    Expect_Columns(1, 80, 1);
}

// Standing slides: one slide, drawn where it is, whatever the direction setting; a speed below 0
// or not a number from a preset stands them still too.
TEST_F(Slides_Test, SpeedZeroDrawsOnlyTheLeadingSlide) {
    for (double speed : {0.0, -5.0, std::nan("")}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        Reset_Colour_Slides();
        Release_All_Objects();
        Plasma_Settings.slide_speed = speed;
        Plasma_Settings.slide_direction = SLIDE_OUT;
        Add_Object_Set(0, 8, 1, WHITE, 9);
        Plasma_Settings.background = BACKGROUND_GRADUAL_FILL;
        ASSERT_EQ(1, Setup_Colour_Slides(80, 80, speed));
        for (Object_Node* n = Objects_Queue_Head; n; n = n->next) EXPECT_EQ(Colour_Slides[0], n->slide);
        EXPECT_EQ(9, Count_Objects_Queue());
        Colour_Each_Slide();
        Fill(dest, MARK);
        ASSERT_EQ(5, Frames(5));
        EXPECT_EQ(0.0f, Slide_X);
        Expect_Columns(0, 80, 0);
        EXPECT_EQ(MARK, Get_Raw(dest, 80, 10));
        EXPECT_EQ(MARK, Get_Raw(dest, 159, 70));
    }
}

// Moving slides share the objects out in turn.
TEST_F(Slides_Test, MovingSlidesShareTheObjects) {
    Add_Object_Set(0, 8, 1, WHITE, 9);
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    int on[3] = {0, 0, 0};
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next)
        for (int i = 0; i < 3; i++)
            if (n->slide == Colour_Slides[i]) on[i]++;
    EXPECT_EQ(3, on[0]);
    EXPECT_EQ(3, on[1]);
    EXPECT_EQ(3, on[2]);
}

// Alternating: the change is due once the timer's whole seconds exceed the frequency, and it
// happens only when the leading slide has just left the quadrant.
TEST_F(Slides_Test, AlternateChangesAfterMoreThanTheFrequency) {
    Plasma_Settings.slide_direction = SLIDE_ALTERNATE;
    Start();
    Direction_Timer = 1000.0;
    Frame_Time = 0.95;
    Slide_X = -81.0f;  // the leading slide has just left
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(0, Current_Slide_Direction);  // 1000.95 s: not yet
    EXPECT_EQ(1, Slide_Order[0]);           // it wrapped to the left instead

    Slide_X = -81.0f;
    Frame_Time = 0.05;  // 1001.0 s
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(1, Current_Slide_Direction);
    EXPECT_EQ(0.0, Direction_Timer);
    EXPECT_EQ(-80.0f, Slide_X);  // drawn to the right from -81

    // Due, but the leading slide (now the right-hand one) is still in view: keep going.
    Direction_Timer = 5000.0;
    Slide_X = 40.0f;
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(1, Current_Slide_Direction);
    EXPECT_DOUBLE_EQ(5000.05, Direction_Timer);
    Slide_X = 80.0f;
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(0, Current_Slide_Direction);
}

TEST_F(Slides_Test, RandomRestartsTheTimerAtRandom) {
    Plasma_Settings.slide_direction = SLIDE_RANDOM;
    Start();
    Direction_Timer = 2000.0;
    Slide_X = -81.0f;
    Sys_Srand(99);
    Expected_Rand r(Sys_Rand_State());
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(1, Current_Slide_Direction);
    EXPECT_EQ((double)(r.Next() % 500), Direction_Timer);

    // Frequencies from a preset that the dialog cannot make.
    for (int frequency : {0, 1, -7}) {
        Plasma_Settings.direction_change_frequency = frequency;
        Direction_Timer = 10.0;
        Slide_X = 80.0f;
        ASSERT_EQ(1, Frames(1));
        EXPECT_EQ(0, Current_Slide_Direction);
        EXPECT_EQ(0.0, Direction_Timer);
        Direction_Timer = 10.0;
        Slide_X = -81.0f;
        ASSERT_EQ(1, Frames(1));
        EXPECT_EQ(1, Current_Slide_Direction);
    }
}

// Unknown direction values alternate; the speed from a preset is limited to a slide per frame.
TEST_F(Slides_Test, BadDirectionAndSpeedStayBounded) {
    Plasma_Settings.slide_direction = 99;
    Plasma_Settings.slide_speed = 1e30;
    Plasma_Settings.direction_change_frequency = 0;
    Start();
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(1, Frames(1));
        ASSERT_TRUE(Slide_X > -161.0f && Slide_X < 161.0f) << Slide_X;
    }
}

TEST_F(Slides_Test, FadeDarkensOnlyTheLeadingSlideEveryFrame) {
    Plasma_Settings.fade_light = 255;
    Start();
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(0u, Get_Raw(Colour_Slides[0], 40, 40));
    EXPECT_EQ(Slide_Colour(1), Get_Raw(Colour_Slides[1], 40, 40));
    EXPECT_EQ(Slide_Colour(2), Get_Raw(Colour_Slides[2], 40, 40));
    EXPECT_EQ(0u, Get_Raw(dest, 40, 10));
    Fill(Colour_Slides[0], WHITE);
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(0u, Get_Raw(Colour_Slides[0], 40, 40));

    // A small fade takes a little off every frame.
    Plasma_Settings.fade_light = 16;
    Fill(Colour_Slides[0], 0x00808080);
    ASSERT_EQ(1, Frames(1));
    uint32_t once = Get_Raw(Colour_Slides[0], 40, 40);
    ASSERT_EQ(1, Frames(1));
    uint32_t twice = Get_Raw(Colour_Slides[0], 40, 40);
    EXPECT_LT(once & 0xFF, 0x80u);
    EXPECT_LT(twice & 0xFF, once & 0xFF);
}

TEST_F(Slides_Test, LostSlideIsRestoredAndRepainted) {
    Plasma_Settings.background = BACKGROUND_NONE;
    Add_Object_Set(0, 8, 1, WHITE, 0);
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    Colour_Each_Slide();
    DDraw_Lose_Surface(Colour_Slides[2]);
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Colour_Slides[2]));
    EXPECT_EQ(0u, Get_Raw(Colour_Slides[2], 3, 3));           // "No Background" repaint clears it
    EXPECT_EQ(Slide_Colour(1), Get_Raw(Colour_Slides[1], 3, 3));  // the others are untouched
}

TEST_F(Slides_Test, UnknownBackgroundPaintsNothing) {
    Add_Object_Set(0, 8, 1, WHITE, 3);
    Plasma_Settings.background = 99;
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    Colour_Each_Slide();
    ASSERT_EQ(100, Frames(100));  // including a wrap and a repaint
    for (int i = 0; i < 3; i++) EXPECT_EQ(0, Others(Colour_Slides[i], Slide_Colour(i))) << "slide " << i;
}

TEST_F(Slides_Test, ObjectCountsFromAPresetAreLimited) {
    Add_Object_Set(0, 8, 1, WHITE, 1000);
    Add_Object_Set(1, 8, 1, WHITE, -5);
    Add_Object_Set(2, 8, 1, WHITE, 4);
    Plasma_Settings.object_selected[2] = 0;  // not selected: no instances
    Plasma_Settings.object_selected[3] = 1;  // selected but not loaded
    Plasma_Settings.object_frequency[3] = 7;
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    EXPECT_EQ(MAX_OBJECT_FREQUENCY, Count_Objects_Queue());
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next) ASSERT_EQ(0, n->objects_type);
    Shutdown_Colour_Slides();
    EXPECT_EQ(0, Count_Objects_Queue());
}

// Objects are drawn on a slide when it is painted; moving objects are drawn again every frame
// over cleared visible slides ("No Background"), while the waiting slide is left alone.
TEST_F(Slides_Test, ObjectsAreDrawnOnTheirSlides) {
    Plasma_Settings.background = BACKGROUND_NONE;
    Add_Object_Set(0, 8, 1, WHITE, 6);
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next) {
        int x = (int)n->x, y = (int)n->y;
        if (x >= 0 && y >= 0 && x + 8 <= 80 && y + 8 <= 80) {
            EXPECT_EQ(WHITE, Get_Raw(n->slide, x, y));
            EXPECT_EQ(WHITE, Get_Raw(n->slide, x + 7, y + 7));
        }
    }
    Shutdown_Colour_Slides();

    Plasma_Settings.object_speed[0] = 10.0;
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    ASSERT_EQ(1, Objects_Moving);
    Colour_Each_Slide();
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(0, Others(Colour_Slides[2], Slide_Colour(2)));
    for (int i = 0; i < 2; i++) {
        int black = 0, white = 0, other = 0;
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 80; x++) {
                uint32_t p = Get_Raw(Colour_Slides[i], x, y);
                (p == 0 ? black : p == WHITE ? white : other)++;
            }
        EXPECT_EQ(0, other) << "slide " << i;
        EXPECT_GT(black, 0);
    }
}

// Sine waves are drawn into the two visible slides every frame, not into the waiting one.
TEST_F(Slides_Test, SineWavesGoIntoTheVisibleSlides) {
    Plasma_Settings.wave_pixels_per_frame = 1;
    Plasma_Settings.wave_amplitude = 0;  // a flat band from row 2h/5 = 32
    Plasma_Settings.wave_variance = 5;
    Plasma_Settings.wave_band_width = 10;
    Plasma_Settings.wave_density = 0.01;
    Start();
    Plasma_Settings.background = BACKGROUND_SINE_WAVES;
    ASSERT_EQ(1, Frames(1));
    EXPECT_EQ(25u << 16, Get_Raw(Colour_Slides[0], 5, 33));
    EXPECT_EQ(25u << 16, Get_Raw(Colour_Slides[1], 5, 33));
    EXPECT_EQ(Slide_Colour(2), Get_Raw(Colour_Slides[2], 5, 33));
    EXPECT_EQ(Slide_Colour(0), Get_Raw(Colour_Slides[0], 5, 10));
    EXPECT_EQ(25u << 16, Get_Raw(dest, 5, 33));

    // A failing wave fails the frame with its own message.
    DDraw_Fail_Next(DD_OP_LOCK, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Draw_Slides(dest));
    EXPECT_EQ("Draw_Slides(): Draw_Slides_Left FAILED", Last_Message());
}

// Still plasma: a repainted slide receives a plasma frame. Moving plasma: the visible slides
// receive one every frame.
TEST_F(Slides_Test, PlasmaBackgrounds) {
    Plasma_Settings.plasma_width = 80;
    Plasma_Settings.plasma_height = 80;
    Plasma_Settings.contrast = 4;
    Plasma_Settings.speed = 35.0;
    Plasma_Settings.ripples = 5.4f;
    Plasma_Settings.interference = 9.5f;
    Plasma_Settings.sway = 1.6f;
    Plasma_Settings.complexity = 50;
    Plasma_Settings.colour_blue = Plasma_Settings.colour_green = Plasma_Settings.colour_red = 127;
    Reset_Plasma_Engine();
    ASSERT_EQ(1, Setup_Plasma(&Primary_Plasma));
    Plasma_Settings.background = BACKGROUND_STILL_PLASMA;
    Add_Object_Set(0, 8, 1, WHITE, 0);
    ASSERT_EQ(1, Setup_Colour_Slides(80, 80, 10.0));
    for (int i = 0; i < 3; i++) {
        int lit = 0;
        for (int x = 0; x < 80; x += 4) lit += Get_Raw(Colour_Slides[i], x, 40) != 0;
        EXPECT_GT(lit, 0) << "slide " << i;
    }
    Plasma_Settings.background = BACKGROUND_MOVING_PLASMA;
    Colour_Each_Slide();
    ASSERT_EQ(1, Frames(1));
    EXPECT_NE(Slide_Colour(0), Get_Raw(Colour_Slides[0], 40, 40));
    EXPECT_NE(Slide_Colour(1), Get_Raw(Colour_Slides[1], 40, 40));
    EXPECT_EQ(Slide_Colour(2), Get_Raw(Colour_Slides[2], 40, 40));
    Shutdown_Plasma();
}

}  // namespace

namespace {

// Switching the slides on through the setting-change command builds them at the quadrant's
// size (the plasma resized by the kaleidoscope); switching them off releases them.
TEST_F(Slides_Test, SlidesCommandBuildsThemAtTheQuadrantSize) {
    Set_Default_Plasma_Settings();
    Add_Object_Set(0, 8, 1, WHITE, 3);
    Plasma_Settings.granularity = 96;
    Plasma_Settings.background = BACKGROUND_COLOUR_GRADIENT;
    ASSERT_EQ(1, Modify_Plasma(MODIFY_SLIDES_ON, 1.0f, 0)) << Last_Message();
    EXPECT_EQ(1, Slides_Active);
    EXPECT_EQ(96, Slide_Width);
    EXPECT_EQ(96, Slide_Height);
    EXPECT_EQ(Plasma_Settings.plasma_width, Slide_Width);
    EXPECT_EQ(3, Count_Objects_Queue());
    ASSERT_EQ(1, Modify_Plasma(MODIFY_SLIDES_ON, 0.0f, 0));
    EXPECT_EQ(0, Slides_Active);
    EXPECT_EQ(nullptr, Colour_Slides[0]);
    Shutdown_Kaleidoscope();
    Shutdown_Plasma();
}

}  // namespace

// Slide and object values from preset files that no dialog offers: speeds and animation rates
// beyond the range of a whole number, infinities and NaNs. They used to be converted to int
// as they stood (undefined for such values, caught by the sanitizers when a preset file held
// them); now they are held to a range that no surface reaches.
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
