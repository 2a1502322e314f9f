// Shared set-up of the plasma tests: a fixed display state, the plasma defaults in the settings,
// a seeded generator, boxes recorded instead of shown, and a generator of our own to predict
// the draws.
#ifndef QUILLORNE_TESTS_PLASMA_PLASMA_FIXTURE_H
#define QUILLORNE_TESTS_PLASMA_PLASMA_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plasma/plasma.h"
#include "plasma/plasma_internal.h"
#include "plasma/plasma_workers.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "tests/support/expected_rand.h"

struct Plasma_Fixture : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        Reset_Plasma_Engine();
        Screen_Width = 640;
        Screen_Height = 480;
        Screen_Bpp = 32;
        Error_Logging = 0;
        Frame_Time = 0.0;
        Sys_Record_Message_Boxes(1);
        Sys_Srand(1);
        std::memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
        Plasma_Settings.multi_colour = 0;
        Plasma_Settings.plasma_width = 128;
        Plasma_Settings.plasma_height = 128;
        Plasma_Settings.contrast = 4;
        Plasma_Settings.speed = 35.0;
        Plasma_Settings.ripples = 5.4f;
        Plasma_Settings.interference = 9.5f;
        Plasma_Settings.sway = 1.6f;
        Plasma_Settings.complexity = 50;
        Plasma_Settings.colour_blue = 127;
        Plasma_Settings.colour_green = 127;
        Plasma_Settings.colour_red = 127;
        Plasma_Settings.invert_colour = 1;
        Plasma_Settings.brighten = 1;
        Plasma_Settings.ignore_fps = 1;
    }
    void TearDown() override {
        Reset_Plasma_Engine();
        Sys_Record_Message_Boxes(0);
    }

    std::string Last_Message() const {
        const char* text = Sys_Last_Box_Text();
        return text ? text : "";
    }
};

// A plasma of W x H whose tables are given cell by cell (i is the row, j the column) over the
// rows the tables store, 0..H-1 of 2W bytes; the rows below are their mirror images. The tables
// belong to the caller's vector storage.
struct Crafted_Plasma {
    std::vector<uint8_t> t1, t2;
    Plasma_State state{};
    template <typename F1, typename F2>
    Crafted_Plasma(int w, int h, F1 one, F2 two)
        : t1(Plasma_Table_Bytes(w, h)), t2(Plasma_Table_Bytes(w, h)) {
        for (int i = 0; i < h; i++)
            for (int j = 0; j < 2 * w; j++) {
                t1[(size_t)i * 2 * w + j] = (uint8_t)one(i, j);
                t2[(size_t)i * 2 * w + j] = (uint8_t)two(i, j);
            }
        state.table_1 = t1.data();
        state.table_2 = t2.data();
        state.width = w;
        state.height = h;
        state.contrast = 4;
    }
};

#endif
