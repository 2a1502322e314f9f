/*
 * Checks how objects are queued, animated, moved, shuffled, reassigned and drawn onto a slide, and
 * what the pixel blends used for drawing compute. Most tests write sets to disk, load them, create
 * a slide and only then enqueue, because a node takes its frame data from a loaded set and its
 * start position from the slide. State passes through globals: the settings, the object table, the
 * queue's head and tail and the frame time. Tests often overwrite node fields after enqueueing, so
 * that the expected numbers do not depend on the start values. The blend tests compare results
 * with fixed pixels, with the single-pixel functions or with an HSV calculation done in the test.
 */
#include "slides/object_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/pixel_ops.h"
#include "slides/object_blends.h"
#include "slides_fixture.h"

namespace {

// Shared setup: normal speed, blend mode 0 (the colour-keyed copy) and movement measured by frame
// time. A test that needs something else changes the setting after this.
struct Object_Queue : Slides_Fixture {
    Surface slide = nullptr;
    void SetUp() override {
        // The base goes first, so that the three values below hold whatever it sets.
        Slides_Fixture::SetUp();
        Plasma_Settings.slide_speed = 1.0;
        Plasma_Settings.blend_mode = 0;
        Plasma_Settings.ignore_fps = 0;
    }
    void TearDown() override {
        // The queue and the slide go while the base fixture is still set up.
        Free_Objects_Queue();
        Release_Surface(&slide);
        Slides_Fixture::TearDown();
    }
    void Make_Slide(int w, int h) {
        // Lets a test call this again, as the loops over bit depths do, without leaking the
        // previous slide.
        Release_Surface(&slide);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(1, Create_SYSTEM_Surface(&slide, w, h));
    }
    // Loads sets of the given sizes (multi-frame, so nothing is expanded).
    void Load(const std::vector<std::pair<int, int>>& sizes, const Picture& picture = Solid_Red) {
        // The index becomes the set's number, so numbers run from 0 without a gap, which the
        // loader needs. Frames are squares stacked vertically: {8, 16} holds 2 frames and {16, 48}
        // holds 3.
        for (size_t i = 0; i < sizes.size(); i++) Write_Set((int)i, sizes[i].first, sizes[i].second, picture);
        ASSERT_EQ(1, Load_All_Objects()) << Messages();
    }
};

// A 64-pixel object has no room to vary across a 40-pixel slide, so x has to be exactly 0 and not
// come from a negative range. Vertically it may start above the slide by up to 128, the strip's
// full height. Twenty nodes give the bounds several samples.
TEST_F(Object_Queue, ObjectsWiderThanANarrowSlideStartAtTheLeftEdge) {
    Load({{64, 128}});
    Make_Slide(40, 100);
    for (int i = 0; i < 20; i++) ASSERT_EQ(1, Enqueue_Objects(0, slide));
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next) {
        EXPECT_EQ(0.0f, n->x);
        EXPECT_GE(n->y, -128.0f);
        EXPECT_LT(n->y, 100.0f);
        EXPECT_GE(n->dx, -6);
        EXPECT_LE(n->dx, 5);
    }
    EXPECT_EQ(20, Count_Objects_Queue());
}

TEST_F(Object_Queue, InvalidSetNumberIsRefused) {
    Load({{8, 16}});
    Make_Slide(64, 64);
    EXPECT_EQ(0, Enqueue_Objects(250, slide));
    EXPECT_TRUE(Said("Enqueue_Objects():Invalid objects_type 250")) << Messages();
    // A refused number must leave no half-made node behind.
    EXPECT_EQ(nullptr, Objects_Queue_Head);
}

TEST_F(Object_Queue, ASetWithoutFramesNeverDividesByZero) {
    Load({{8, 16}});
    Make_Slide(64, 64);
    // Unlike 250, number 7 is accepted by the queue although nothing is loaded there, so the code
    // that uses the node has to cope with a frame count of 0.
    Plasma_Settings.object_animation_speed[7] = 50;
    ASSERT_EQ(1, Enqueue_Objects(7, slide));  // set 7 is not loaded: no frames, no surface
    Frame_Time = 1.0;
    EXPECT_EQ(0, Draw_Objects(slide, Objects_Queue_Head));
    int t = -1, f = -1;
    Plasma_Settings.object_selected[0] = 1;
    Plasma_Settings.object_frequency[0] = 1;
    EXPECT_EQ(1, Pick_Random_Object(&t, &f));
    // The queued node's set has 0 frames, so there is no range to draw a random frame from, and
    // the answer has to be frame 0.
    EXPECT_EQ(0, f);
    EXPECT_EQ(0, Scatter_Objects(slide, 64, 64)) << "nothing to draw it with";
}

TEST_F(Object_Queue, HueCyclesPingPongAndOtherStripsLoop) {
    Load({{8, 256}, {8, 80}});  // 32 frames and 10 frames
    Make_Slide(64, 64);
    Plasma_Settings.object_animation_speed[0] = 10;  // a frame change every 0.1 s
    Plasma_Settings.object_animation_speed[1] = 10;
    ASSERT_EQ(1, Enqueue_Objects(0, slide));
    ASSERT_EQ(1, Enqueue_Objects(1, slide));
    Object_Node* cycle = Objects_Queue_Head;
    Object_Node* strip = cycle->next;
    EXPECT_EQ(ANIMATION_PING_PONG, cycle->animation_mode);
    EXPECT_EQ(ANIMATION_LOOP, strip->animation_mode);
    // Two animated nodes are queued and the value is still 1: it is a flag, not a count.
    EXPECT_EQ(1, Objects_Animated);
    cycle->current_frame = 0;
    strip->current_frame = 0;
    // With nothing left to wait for, the first update already changes the frame.
    cycle->animation_countdown = strip->animation_countdown = 0;
    // Half a second spans five periods of 0.1 s, yet an update moves one frame only; the time left
    // over is not caught up.
    Frame_Time = 0.5;  // every update changes the frame
    std::vector<int> looped, bounced;
    for (int i = 0; i < 200; i++) {
        Animate_Object(cycle);
        Animate_Object(strip);
        looped.push_back(strip->current_frame);
        bounced.push_back(cycle->current_frame);
    }
    // The strip starts at frame 0, so the first update gives 1 and the tenth wraps from 9 to 0.
    for (int i = 0; i < 20; i++) EXPECT_EQ((i + 1) % 10, looped[i]) << i;
    int turned_at_top = 0, back_at_zero = 0;
    for (size_t i = 1; i < bounced.size(); i++) {
        int step = bounced[i] - bounced[i - 1];
        // A step of 0 is accepted only at frames 0 and 31, which leaves open whether an end frame
        // is held for one more update at the turn.
        EXPECT_TRUE(step == 1 || step == -1 || (step == 0 && (bounced[i] == 31 || bounced[i] == 0))) << i;
        if (bounced[i - 1] == 31 && step == -1) turned_at_top = 1;
        // Frame 0 counts only after the turn at 31, since the cycle also started there. A round
        // trip takes about 62 steps, so 200 updates are ample.
        if (turned_at_top && bounced[i] == 0) back_at_zero = 1;
    }
    EXPECT_TRUE(turned_at_top);
    EXPECT_TRUE(back_at_zero);
}

TEST_F(Object_Queue, AnimationSpeedZeroFreezesTheRandomFrame) {
    Load({{8, 256}});
    Make_Slide(64, 64);
    Plasma_Settings.object_speed[0] = 5;  // moving, so updates run
    ASSERT_EQ(1, Enqueue_Objects(0, slide));
    Object_Node* n = Objects_Queue_Head;
    EXPECT_EQ(ANIMATION_NONE, n->animation_mode);
    int frame = n->current_frame;
    Frame_Time = 0.3;
    // This node does not animate, so the flag is set by hand; with it off, the updates could skip
    // animation altogether and the check would prove little.
    Objects_Animated = 1;  // another node animates
    for (int i = 0; i < 50; i++) Update_Object(n, 64, 64);
    EXPECT_EQ(frame, n->current_frame);
}

TEST_F(Object_Queue, SpeedTenWithDirectionThreeTravelsThirtyPixelsASecond) {
    Load({{8, 16}});
    Make_Slide(640, 480);
    Plasma_Settings.object_speed[0] = 10;
    ASSERT_EQ(1, Enqueue_Objects(0, slide));
    Object_Node* n = Objects_Queue_Head;
    EXPECT_EQ(1, Objects_Moving);
    n->x = 100;
    n->y = 100;
    n->dx = 3;
    n->dy = 0;
    Frame_Time = 0.1;
    // One call moves direction 3 * speed 10 * 0.1 s = 3 pixels, so ten calls go from 100 to 130.
    // The comparison allows a small error because 0.1 has no exact binary form.
    for (int i = 0; i < 10; i++) Move_Object(n, 640, 480);
    EXPECT_NEAR(130.0f, n->x, 1e-3);
    Plasma_Settings.ignore_fps = 1;  // a step of `speed` per frame whatever the frame time
    Move_Object(n, 640, 480);
    EXPECT_NEAR(133.0f, n->x, 1e-3);
}

TEST_F(Object_Queue, AnObjectThatLeavesTheSlideTurns) {
    Load({{8, 16}});
    Make_Slide(64, 64);
    Plasma_Settings.object_speed[0] = 10;
    ASSERT_EQ(1, Enqueue_Objects(0, slide));
    Object_Node* n = Objects_Queue_Head;
    // The step is 5 * 10 * 0.1 = 5 pixels, so the object goes from 63 to 68, past the edge at 64.
    n->x = 63;
    n->dx = 5;
    n->dy = 0;
    Frame_Time = 0.1;
    Move_Object(n, 64, 64);
    // The new direction is not fixed, but it may not be (0, 0): the object would then stay outside
    // for good. It is also not pulled back onto the slide, as the next check shows.
    EXPECT_FALSE(n->dx == 0 && n->dy == 0);
    EXPECT_GE(n->x, 64.0f);
}

TEST_F(Object_Queue, ShufflingKeepsLengthAndCounts) {
    Load({{8, 16}, {8, 24}});
    Make_Slide(64, 64);
    for (int i = 0; i < 6; i++) ASSERT_EQ(1, Enqueue_Objects(i % 2, slide));
    ASSERT_EQ(1, Shuffle_Objects_Queue(25));
    int counts[2] = {0, 0};
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next) counts[n->objects_type]++;
    EXPECT_EQ(3, counts[0]);
    EXPECT_EQ(3, counts[1]);
    EXPECT_EQ(nullptr, Objects_Queue_Head->prev);
    EXPECT_EQ(nullptr, Objects_Queue_Tail->next);
    // Walking forwards does not use the back links, so a swap that repaired only `next` would pass
    // the counts above and fail here.
    for (Object_Node* n = Objects_Queue_Head; n->next; n = n->next) EXPECT_EQ(n, n->next->prev);
}

TEST_F(Object_Queue, ReassignAndZonesFollowTheConfiguredSlots) {
    Load({{8, 16}, {16, 48}});
    Make_Slide(64, 64);
    Plasma_Settings.object_selected[0] = 1;
    Plasma_Settings.object_frequency[0] = 2;
    Plasma_Settings.object_selected[1] = 1;
    Plasma_Settings.object_frequency[1] = 1;
    // Slot frequencies 2 and 1 add up to the three nodes, so reassigning gives sets 0, 0, 1 from
    // head to tail.
    for (int i = 0; i < 3; i++) ASSERT_EQ(1, Enqueue_Objects(0, slide));
    ASSERT_EQ(1, Reassign_Slide_Objects(slide, 64, 64));
    EXPECT_EQ(0, Objects_Queue_Head->objects_type);
    EXPECT_EQ(1, Objects_Queue_Tail->objects_type);
    // The size and frame count must change along with the type, or drawing would cut frames of the
    // old set's size from the new strip.
    EXPECT_EQ(16, Objects_Queue_Tail->width);
    EXPECT_EQ(3, Objects_Queue_Tail->frames);
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next) {
        // Reassigned objects get a narrower range of directions than the -6 to 5 of newly enqueued
        // ones.
        EXPECT_GE(n->dx, -2);
        EXPECT_LE(n->dx, 1);
    }
    Plasma_Settings.multicolour_zones = 0;
    // With zones off, one set and one frame go to the whole queue. Animation is switched off too,
    // as it would otherwise move the nodes away from frame 2.
    ASSERT_EQ(1, Set_Zone_Objects(slide, 64, 64, 1, 2));
    for (Object_Node* n = Objects_Queue_Head; n; n = n->next) {
        EXPECT_EQ(1, n->objects_type);
        EXPECT_EQ(2, n->current_frame);
        EXPECT_EQ(ANIMATION_NONE, n->animation_mode);
    }
}

TEST_F(Object_Queue, ColourKeyedCopyAndUnknownBlendMode) {
    Load({{8, 16}});
    Make_Slide(32, 32);
    ASSERT_EQ(1, Enqueue_Objects(0, slide));
    Object_Node* n = Objects_Queue_Head;
    // An 8 x 8 frame at (4, 4) covers 4 to 11 both ways, so (5, 5) lies inside and (12, 5) is the
    // first column beyond it.
    n->x = 4;
    n->y = 4;
    n->current_frame = 1;
    Plasma_Settings.blend_mode = 3;
    EXPECT_EQ(1, Draw_All_Objects_Ex(slide));
    EXPECT_EQ(0u, Get_Raw(slide, 5, 5)) << "mode 3 draws nothing";
    Plasma_Settings.blend_mode = 0;
    EXPECT_EQ(1, Draw_All_Objects_Ex(slide));
    EXPECT_EQ(0xFF0000u, Get_Raw(slide, 5, 5));
    EXPECT_EQ(0u, Get_Raw(slide, 12, 5));
}

TEST_F(Object_Queue, BlendsDrawNothingAt8And24BitsAndStillSucceed) {
    for (int bpp : {8, 24}) {
        // Surfaces belong to the display's bit depth, so the set and the slide are made anew after
        // the display is opened.
        Open(320, 240, bpp);
        Load({{8, 16}});
        Make_Slide(32, 32);
        ASSERT_EQ(1, Enqueue_Objects(0, slide));
        Objects_Queue_Head->x = Objects_Queue_Head->y = 0;
        for (int mode : {1, 2}) {
            Plasma_Settings.blend_mode = mode;
            EXPECT_EQ(1, Draw_All_Objects_Ex(slide)) << bpp;
            EXPECT_EQ(0u, Get_Raw(slide, 2, 2)) << bpp << " mode " << mode;
        }
        Free_Objects_Queue();
        // The loader refuses a table that still holds surfaces, so the next round's Load would
        // fail without this.
        Release_All_Objects();
    }
}

TEST_F(Object_Queue, LightBlendOverBlackIsInvisibleAt32BitsAndCopiedAt16) {
    for (int bpp : {32, 16}) {
        Open(320, 240, bpp);
        Load({{8, 16}});
        Make_Slide(32, 32);
        ASSERT_EQ(1, Light_Blend_Blit(Objects_Data[0].images, slide, 0, 0, 0, 0, 8, 8, 32, 32)) << Messages();
        // Pure red in the 5-6-5 layout: the upper five bits set.
        uint32_t red = bpp == 32 ? 0xFF0000u : 0xF800u;
        EXPECT_EQ(bpp == 32 ? 0u : red, Get_Raw(slide, 3, 3)) << bpp;
        EXPECT_EQ(0u, Get_Raw(slide, 9, 3)) << bpp;
        Release_All_Objects();
    }
}

TEST_F(Object_Queue, ColourBlendOfRedOverBlueAt32Bits) {
    // Red gets a fifth of 255 and blue four fifths. The 16-bit blend follows another rule: its
    // mean of hues 0 and 240 would be 120, a green.
    EXPECT_EQ(0x330000u | 0xCCu, Colour_Blend_Pixel_32(0xFF0000u, 0x0000FFu));  // (51, 0, 204)
    // The destination has its top byte set and still counts as black, so the test for black looks
    // at the colour bits only.
    EXPECT_EQ(0xAB0000FFu, Colour_Blend_Pixel_32(0xAB0000FFu, 0xFF000000u)) << "over black: all 32 bits copied";
    EXPECT_EQ(0x123456u, Colour_Blend_Pixel_32(0xFF000000u, 0x123456u)) << "a black source changes nothing";
    EXPECT_EQ(0xFF000000u, Light_Blend_Pixel_32(0x00FF00u, 0xFF000000u));
    // The light blend keeps the slide's hue and saturation and adds the object's brightness.
    EXPECT_EQ(0xFF0000u, Light_Blend_Pixel_32(0x808080u, 0x800000u));
}

// A row of blends (eight pairs at a time where the processor can) gives every pixel the pair
// rule gives, for both 32-bit blends: every pair of channel bytes, bytes
// at the edges of the float steps (greys, equal largest channels, hues that wrap below 0, values
// that reach 1), black on either side, top bytes set, many random pairs, and rows whose lengths
// leave tails.
TEST(Blend_Rows, EveryPixelIsThePairRules) {
    std::vector<uint32_t> source, dest;
    for (uint32_t d = 0; d < 256; d++)
        for (uint32_t s = 0; s < 256; s++) {
            // Red mixes d with s, green s with d, blue their complements.
            dest.push_back((d << 16) | (s << 8) | (255 - d) | (d == 9 ? 0x0F000000u : 0));
            // The two loops make 65536 pairs, and each colour channel meets every combination of
            // two bytes once.
            source.push_back((s << 16) | (d << 8) | (255 - s));
        }
    const uint32_t edges[] = {0, 1, 2, 127, 128, 200, 254, 255};
    for (uint32_t r : edges)
        for (uint32_t g : edges)
            for (uint32_t b : edges) {
                uint32_t d = (r << 16) | (g << 8) | b;
                for (uint32_t s : {0x000000u, 0x010000u, 0x000080u, 0x7F7F7Fu, 0xFF0000u, 0x00FFFFu, 0xFFFFFFu,
                                   0x01000000u, 0xA5123456u}) {
                    // A changing top byte shows whether it leaks into the colour result or is
                    // handled differently by row and pixel functions.
                    dest.push_back(d | ((r ^ b) << 24));
                    source.push_back(s);
                }
            }
    uint32_t seed = 99;
    for (int k = 0; k < 300000; k++) {
        // Unsigned arithmetic wraps by definition and the seed is fixed, so a failing pair turns
        // up again on the next run.
        seed = seed * 1103515245u + 12345u;
        uint32_t d = seed;
        seed = seed * 1103515245u + 12345u;
        // Smaller bytes now and then, where the light blend's value stays below 1.
        uint32_t s = (k & 3) ? seed : seed & 0x3F1F7Fu;
        dest.push_back(d);
        source.push_back(s);
    }
    struct Blend {
        const char* name;
        uint32_t (*pixel)(uint32_t, uint32_t);
        void (*row)(uint32_t*, const uint32_t*, int);
    } blends[] = {{"colour", Colour_Blend_Pixel_32, Colour_Blend_Row_32},
                  {"light", Light_Blend_Pixel_32, Light_Blend_Row_32}};
    for (const Blend& blend : blends) {
        SCOPED_TRACE(blend.name);
        // Rows are blended in place, so they work on a copy; the untouched `dest` is needed below
        // for the expected values.
        std::vector<uint32_t> got = dest;
        // Around a group of eight: shorter, exact, one over, 31 = 3 * 8 + 7 and 1021 = 127 * 8 +
        // 5. One round adds up to 1077, an odd number, so the groups start at shifting offsets.
        const int lengths[] = {1, 7, 8, 9, 31, 1021};
        size_t at = 0;
        for (int n = 0; at < got.size(); n++) {
            int count = (int)std::min<size_t>((size_t)lengths[n % 6], got.size() - at);
            blend.row(&got[at], &source[at], count);
            at += (size_t)count;
        }
        int wrong = 0;
        // Stops after five mismatches per blend, as a broken rule could otherwise report hundreds
        // of thousands.
        for (size_t i = 0; i < got.size() && wrong < 5; i++) {
            uint32_t expected = blend.pixel(source[i], dest[i]);
            if (got[i] != expected) {
                ADD_FAILURE() << std::hex << "source " << source[i] << " over " << dest[i] << ": " << got[i]
                              << " not " << expected;
                wrong++;
            }
        }
    }
}

// The 16-bit colour blend is the plain mean of the two HSV triples, computed by the display's
// own conversions; greys take hue 0.
TEST_F(Object_Queue, ColourBlend16IsTheMeanOfTheHsvValues) {
    for (int is_565 : {1, 0}) {
        auto unpack = [&](uint32_t p, float* r, float* g, float* b) {
            *r = (float)(is_565 ? p >> 11 : (p >> 10) & 0x1F) / 31.0f;
            *g = is_565 ? (float)((p >> 5) & 0x3F) / 63.0f : (float)((p >> 5) & 0x1F) / 31.0f;
            *b = (float)(p & 0x1F) / 31.0f;
        };
        uint32_t state = 99;
        for (int i = 0; i < 2000; i++) {
            state = state * 1103515245u + 12345u;
            // Takes the two pixels from the higher bits, because the lowest bits of such a
            // generator repeat after very few steps.
            uint16_t s = (uint16_t)(state >> 8), d = (uint16_t)(state >> 15);
            if (!is_565) {
                s &= 0x7FFF;
                d &= 0x7FFF;
            }
            if (i == 0) s = is_565 ? 0x8410 : 0x4210;  // a grey
            // Black on either side skips the HSV calculation and is checked after the loop.
            if (s == 0 || d == 0) continue;
            float r1, g1, b1, r2, g2, b2, h1, s1, v1, h2, s2, v2;
            unpack(s, &r1, &g1, &b1);
            unpack(d, &r2, &g2, &b2);
            RGB_To_HSV(r1, g1, b1, &h1, &s1, &v1);
            RGB_To_HSV(r2, g2, b2, &h2, &s2, &v2);
            // A grey has no hue of its own; without this, whatever the conversion leaves there
            // would enter the mean.
            if (s1 == 0.0f && v1 > 0) h1 = 0.0f;
            if (s2 == 0.0f && v2 > 0) h2 = 0.0f;
            float r, g, b;
            HSV_To_RGB(&r, &g, &b, (h1 + h2) / 2.0f, (s1 + s2) / 2.0f, (v1 + v2) / 2.0f);
            // Channels are cut down to whole numbers, not rounded, and the blend must match bit
            // for bit. The masks keep a value that slightly exceeds its field out of the
            // neighbouring one.
            uint16_t want = is_565 ? (uint16_t)(((int)(r * 31.0f) << 11) | (((int)(g * 63.0f) * 32) & 0x7FF) |
                                                ((int)(b * 31.0f) & 0x1F))
                                   : (uint16_t)((((int)(r * 31.0f) << 10) & 0x7FFF) | (((int)(g * 31.0f) << 5) & 0x3FF) |
                                                ((int)(b * 31.0f) & 0x1F));
            ASSERT_EQ(want, Colour_Blend_Pixel_16(s, d, is_565)) << std::hex << s << " over " << d;
        }
        EXPECT_EQ(0x1234, Colour_Blend_Pixel_16(0, 0x1234, is_565));
        EXPECT_EQ(0x1234, Colour_Blend_Pixel_16(0x1234, 0, is_565));
        EXPECT_EQ(0x1234, Light_Blend_Pixel_16(0x1234, 0, is_565));
    }
}

TEST_F(Object_Queue, BlendsClipToTheSlide) {
    Load({{8, 16}});
    Make_Slide(16, 16);
    Fill_Raw(slide, 0x0000FF);
    // At (-4, 12) only the frame's right half and upper half are on the 16 x 16 slide: columns 0
    // to 3, rows 12 to 15. The four pixels read are two corners of that area and two neighbours
    // just outside.
    ASSERT_EQ(1, Colour_Blend_Blit(Objects_Data[0].images, slide, 0, 0, -4, 12, 8, 8, 16, 16));
    EXPECT_EQ(0x3300CCu, Get_Raw(slide, 0, 12));
    EXPECT_EQ(0x3300CCu, Get_Raw(slide, 3, 15));
    EXPECT_EQ(0x0000FFu, Get_Raw(slide, 4, 12));
    EXPECT_EQ(0x0000FFu, Get_Raw(slide, 0, 11));
    EXPECT_EQ(1, Colour_Blend_Blit(Objects_Data[0].images, slide, 0, 0, 20, 0, 8, 8, 16, 16)) << "all outside";
    // Being wholly outside counts as success with nothing to draw, while a width of 0 is refused
    // as an argument.
    EXPECT_EQ(0, Colour_Blend_Blit(Objects_Data[0].images, slide, 0, 0, 0, 0, 0, 8, 16, 16));
}

TEST_F(Object_Queue, ALostSetDuringTheWalkReloadsAndStopsThatFrame) {
    Load({{8, 16}});
    Make_Slide(32, 32);
    for (int i = 0; i < 4; i++) ASSERT_EQ(1, Enqueue_Objects(0, slide));
    // Drawing notices the loss and reloads the sets, which frees the nodes being walked. The walk
    // therefore has to stop at once instead of following a `next` from a freed node.
    DDraw_Lose_Surface(Objects_Data[0].images);
    EXPECT_EQ(1, Draw_All_Objects_Ex(slide)) << Messages();
    EXPECT_EQ(nullptr, Objects_Queue_Head) << "the reload emptied the queue; the slides fill it again";
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Objects_Data[0].images));
}

TEST_F(Object_Queue, PickRandomObjectIsWeightedBySlots) {
    Load({{8, 16}, {8, 24}});
    Make_Slide(32, 32);
    Plasma_Settings.object_selected[0] = 1;
    Plasma_Settings.object_frequency[0] = 3;
    // Set 1 is loaded but its slot is not selected, so it must not be picked.
    Plasma_Settings.object_selected[1] = 0;
    int t = -1, f = -1;
    // A configured slot is not enough: without queued nodes the pick fails.
    EXPECT_EQ(0, Pick_Random_Object(&t, &f)) << "empty queue";
    for (int i = 0; i < 3; i++) ASSERT_EQ(1, Enqueue_Objects(0, slide));
    for (int i = 0; i < 20; i++) {
        ASSERT_EQ(1, Pick_Random_Object(&t, &f));
        EXPECT_EQ(0, t);
        EXPECT_GE(f, 0);
        // Set 0 has 16 / 8 = 2 frames, so the frame is 0 or 1.
        EXPECT_LT(f, 2);
    }
}

}  // namespace
