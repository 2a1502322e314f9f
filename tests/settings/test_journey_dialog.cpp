// The random-presets dialog driven through the dialog runner: it opens on the values in force,
// its two bars step and clamp, OK puts both values in force and in the record and restarts the
// countdown, Cancel changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/system.h"
#include "resources/dialogs_slides.h"
#include "settings/journey_dialog.h"
#include "settings/plasma_settings.h"
#include "settings/random_presets.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"

namespace {

// The dialog is run without a main window or a display, on nothing but the globals and the
// settings record. A test sets Random_Preset_Seconds and Transition_Speed, queues a script, runs
// the dialog to its end and then compares the globals, the record and the snapshots. Scripts
// address the bars by number: 1066 is the interval and 1067 the speed. Each snap adds a record,
// counted from 0 because SetUp clears the old ones, and Text reads a control's text out of one of
// them.
struct Journey_Dialog_Fixture : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        Reset_Random_Presets();
        Screen_Mode = WINDOWED;
        Main_Window = nullptr;
        Frame_Time = 0.0;
        memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
        Dialog_Records_Clear();
        Script_Set(nullptr);
    }
    void TearDown() override {
        Script_Set(nullptr);
        Reset_Random_Presets();
    }

    static std::string Text(int record, int id) {
        char text[64] = "";
        Dialog_Record_Text(record, id, text, sizeof text);
        return text;
    }
};

TEST_F(Journey_Dialog_Fixture, OpensOnTheValuesInForceNotTheRecord) {
    Random_Preset_Seconds = 60;
    Transition_Speed = 4;
    // The record gets other values than the globals, so the texts show which of the two the dialog
    // read.
    Plasma_Settings.random_preset_interval = 300;
    Plasma_Settings.random_preset_transition_speed = 20;
    Script_Set("snap;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_JOURNEYBOX());
    EXPECT_EQ("60", Text(0, IDC_JOURNEY_INTERVAL_TEXT));
    EXPECT_EQ(60, Dialog_Record_Scroll_Pos(0, IDC_JOURNEY_INTERVAL_BAR));
    EXPECT_EQ("4", Text(0, IDC_JOURNEY_SPEED_TEXT));
    // Starting at -1 makes a range that was never filled in fail both checks.
    int minimum = -1, maximum = -1;
    Dialog_Record_Scroll_Range(0, IDC_JOURNEY_INTERVAL_BAR, &minimum, &maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(500, maximum);
    Dialog_Record_Scroll_Range(0, IDC_JOURNEY_SPEED_BAR, &minimum, &maximum);
    EXPECT_EQ(1, minimum);
    EXPECT_EQ(800, maximum);
    EXPECT_EQ(60, Random_Preset_Seconds);
    EXPECT_EQ(300, Plasma_Settings.random_preset_interval);
}

TEST_F(Journey_Dialog_Fixture, StepsOfEachBar) {
    Random_Preset_Seconds = 100;
    Transition_Speed = 100;
    // A page is 8 on the interval bar and 16 on the speed bar, a line is 1 on both: 100 becomes
    // 108 and then 107, while the speed goes from 100 to 84 and then 85. LEFT and RIGHT jump to
    // the ends. At an end a further step changes nothing, and position 9000 is cut to 800.
    Script_Set(
        "scroll:1066:PAGERIGHT;scroll:1067:PAGELEFT;snap;"
        "scroll:1066:LINELEFT;scroll:1067:LINERIGHT;snap;"
        "scroll:1066:RIGHT;scroll:1067:LEFT;snap;"
        "scroll:1066:LEFT;scroll:1067:RIGHT;snap;"
        "scroll:1066:LINELEFT;scroll:1067:PAGERIGHT;snap;"
        "scroll:1066:POS:250;scroll:1067:POS:9000;snap;cancel");
    Run_Dialog_JOURNEYBOX();
    struct Expect {
        const char *interval, *speed;
    } expected[] = {{"108", "84"}, {"107", "85"}, {"500", "1"}, {"0", "800"}, {"0", "800"}, {"250", "800"}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(expected[i].interval, Text(i, IDC_JOURNEY_INTERVAL_TEXT)) << i;
        EXPECT_EQ(expected[i].speed, Text(i, IDC_JOURNEY_SPEED_TEXT)) << i;
    }
    EXPECT_EQ(100, Random_Preset_Seconds);
    EXPECT_EQ(100, Transition_Speed);
}

TEST_F(Journey_Dialog_Fixture, OkPutsBothValuesInForceAndRestartsTheCountdown) {
    Random_Preset_Seconds = 60;
    Transition_Speed = 4;
    // The tick at frame time 0 takes nothing off the 60 seconds; the one at 25.0 leaves 35. The
    // countdown is thus visibly under way before the dialog opens.
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    Frame_Time = 25.0;
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    ASSERT_EQ(35.0, Random_Preset_Countdown);
    // With the clock back at 0 no time passes during the dialog, so the restarted countdown is
    // exactly 90.
    Frame_Time = 0.0;
    Script_Set("scroll:1066:POS:90;scroll:1067:LINERIGHT;ok");
    EXPECT_EQ(IDOK, Run_Dialog_JOURNEYBOX());
    EXPECT_EQ(90, Random_Preset_Seconds);
    EXPECT_EQ(90, Plasma_Settings.random_preset_interval);
    EXPECT_EQ(5, Transition_Speed);
    EXPECT_EQ(5, Plasma_Settings.random_preset_transition_speed);
    EXPECT_EQ(90.0, Random_Preset_Countdown);
}

TEST_F(Journey_Dialog_Fixture, ValuesBeyondTheBarsStayUnlessTheirBarIsUsed) {
    // The record's speed starts at 0, below the bar; an interval may come from any preset.
    Random_Preset_Seconds = 1000;
    Transition_Speed = 0;
    // ENDSCROLL only reports that scrolling has ended, so it must not count as a use of the bar.
    // The thumbs rest at the nearest end, 500 and 1, while the texts and the stored values stay
    // 1000 and 0.
    Script_Set("snap;scroll:1067:ENDSCROLL;snap;ok");
    Run_Dialog_JOURNEYBOX();
    EXPECT_EQ("1000", Text(0, IDC_JOURNEY_INTERVAL_TEXT));
    EXPECT_EQ(500, Dialog_Record_Scroll_Pos(0, IDC_JOURNEY_INTERVAL_BAR));
    EXPECT_EQ("0", Text(0, IDC_JOURNEY_SPEED_TEXT));
    EXPECT_EQ(1, Dialog_Record_Scroll_Pos(0, IDC_JOURNEY_SPEED_BAR));
    EXPECT_EQ(1000, Plasma_Settings.random_preset_interval);
    EXPECT_EQ(0, Plasma_Settings.random_preset_transition_speed);

    // The second dialog opens on 1000 and 0. One step left gives 999 and -1, which are clamped to
    // 500 and 1; a step taken from the thumb would have given 499.
    Script_Set("scroll:1066:LINELEFT;scroll:1067:LINELEFT;ok");
    Run_Dialog_JOURNEYBOX();
    EXPECT_EQ(500, Random_Preset_Seconds);
    EXPECT_EQ(1, Transition_Speed);
}

}  // namespace
