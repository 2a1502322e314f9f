// Shared set-up of the colour-slide tests: a 32-bit display in memory, settings with the slide
// fields under the test's control, object sets made in memory (solid squares), a destination
// surface for the frames and helpers to paint and read whole slides.
#ifndef QUILLORNE_TESTS_SLIDES_TEST_COLOUR_SLIDES_FIXTURE_H
#define QUILLORNE_TESTS_SLIDES_TEST_COLOUR_SLIDES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "display/surface.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/frame_clock.h"
#include "slides/colour_slides.h"
#include "slides/object_queue.h"
#include "slides/objects.h"
#include "tests/display/display_fixture.h"
#include "waves/sine_wave.h"
#include "tests/support/expected_rand.h"

struct Colour_Slides_Fixture : Display_Fixture {
    Surface dest = nullptr;

    void SetUp() override {
        Display_Fixture::SetUp();
        Reset_Colour_Slides();
        Reset_Sine_Waves();
        std::memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
        Plasma_Settings.slide_speed = 10.0;
        Plasma_Settings.ignore_fps = 1;
        Plasma_Settings.gradient_brightness = 200;
        Plasma_Settings.zone_frequency = 25;
        Plasma_Settings.zone_duration = 6;
        Plasma_Settings.direction_change_frequency = 1000;
        Frame_Time = 0.1;
        Sys_Srand(1);
        Open(640, 480, 32);
        // The frame is composed in a surface of the screen's size, as the Hidden_Surface is.
        ASSERT_EQ(1, Create_SYSTEM_Surface(&dest, 640, 480));
        Mark();
    }
    void TearDown() override {
        Reset_Colour_Slides();
        Release_All_Objects();
        Objects_Loaded = 0;
        Release_Surface(&dest);
        Display_Fixture::TearDown();
    }

    // Object set `index`: `frames` solid squares of side `side` in `colour`, `count` instances.
    void Add_Object_Set(int index, int side, int frames, uint32_t colour, int count) {
        Object_Set& set = Objects_Data[index];
        Release_Surface(&set.images);
        ASSERT_EQ(1, Create_SYSTEM_Surface(&set.images, side, side * frames));
        Fill(set.images, colour);
        set.width = side;
        set.height = side * frames;
        set.frames = frames;
        if (Objects_Loaded < index + 1) Objects_Loaded = index + 1;
        Plasma_Settings.object_selected[index] = 1;
        Plasma_Settings.object_frequency[index] = count;
    }

    static void Fill(Surface s, uint32_t colour) {
        int pitch = 0;
        unsigned char* p = Lock_Surface(s, &pitch);
        ASSERT_NE(nullptr, p);
        const int w = (int)Surface_Description.width, h = (int)Surface_Description.height;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) ((uint32_t*)(p + (size_t)y * pitch))[x] = colour;
        Unlock_Surface(s);
    }

    // Each slide in its own colour: slide i gets 0x000010 * (i + 1) in every channel.
    static uint32_t Slide_Colour(int i) { return 0x101010u * (uint32_t)(i + 1); }
    void Colour_Each_Slide() {
        for (int i = 0; i < 3; i++) Fill(Colour_Slides[i], Slide_Colour(i));
    }

    // Index of the slide that a colour belongs to, or -1.
    static int Slide_Of(uint32_t colour) {
        for (int i = 0; i < 3; i++)
            if (colour == Slide_Colour(i)) return i;
        return -1;
    }

    int Frames(int n) {
        for (int i = 0; i < n; i++)
            if (!Draw_Slides(dest)) return i;
        return n;
    }
};

#endif
