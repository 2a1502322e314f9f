// The journey through the presets: the countdown, the choice of a preset file, loading and
// showing it with or without a display switch, the keys R and K, and the transition around it.
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_setup.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/window_procedure.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/expected_rand.h"
#include "titles/transitions.h"

namespace {

struct Journey_Fixture : Settings_Fixture {
    void SetUp() override {
        Settings_Fixture::SetUp();
        Reset_Random_Presets();
        Reset_Transitions();
        Reset_Frame_Driver();
        Win_Flush_Messages();
        snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", dir.path.c_str());
        Frame_Time = 0.0;
    }
    void TearDown() override {
        Shutdown();
        Win_Flush_Messages();
        Reset_Transitions();
        Reset_Random_Presets();
        Settings_Fixture::TearDown();
    }

    // A preset file in the data folder, written by the program's own record code.
    void Write_Preset(const std::string& name, const char* title, int resolution = 1) {
        static Plasma_Settings_Record kept;
        kept = Plasma_Settings;
        Set_Default_Plasma_Settings();
        snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", title);
        Plasma_Settings.resolution = resolution;
        ASSERT_EQ(Save_Plasma_Settings_To_File(Preset(name).c_str()), 1);
        Plasma_Settings = kept;
    }

    std::string Select() {
        char path[MAX_PATH_LENGTH];
        if (!Select_Random_Setting(path, sizeof path)) return "FAILED";
        return path;
    }

    // The picks the C library generator gives for count files from seed, redrawing repeats.
    static std::vector<int> Expected_Picks(uint32_t seed, int count, int picks) {
        std::vector<int> out;
        Expected_Rand generator(seed);
        auto next = [&generator] { return generator.Next(); };
        int last = 0;
        for (int i = 0; i < picks; i++) {
            int pick = next() % count;
            while (count > 1 && pick == last) pick = next() % count;
            out.push_back(last = pick);
        }
        return out;
    }

    std::vector<unsigned> Pending_Destroys() {
        std::vector<unsigned> out;
        Win_Message m;
        while (Win_Peek_Message(&m))
            if (m.message == WM_DESTROY) out.push_back(m.message);
        return out;
    }
};

}  // namespace

// ---- the countdown ----

TEST_F(Journey_Fixture, CountdownStartsTheClosingWhenTheIntervalHasPassed) {
    Client_Width = 640;
    Client_Height = 480;
    Random_Preset_Seconds = 3;
    Frame_Time = 1.0;
    ASSERT_EQ(Random_Preset_Timer(RANDOM_PRESET_TICK), 1);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 2.0) << "the first use takes the interval in force";
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    EXPECT_EQ(Transition_Mode, NO_TRANSITION);
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    EXPECT_EQ(Transition_Mode, CLOSING_TRANSITION);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 3.0);
    EXPECT_DOUBLE_EQ(Transition_Width, 640.0);
}

TEST_F(Journey_Fixture, RestartSetsTheCountdownToTheIntervalAgain) {
    Random_Preset_Seconds = 10;
    Frame_Time = 4.0;
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 6.0);
    Random_Preset_Seconds = 20;
    Frame_Time = 0.5;
    Random_Preset_Timer(RANDOM_PRESET_RESTART);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 19.5);
    EXPECT_EQ(Transition_Mode, NO_TRANSITION);
}

TEST_F(Journey_Fixture, IntervalZeroNeverStartsATransitionWhateverTheCountdownHeld) {
    Random_Preset_Seconds = 5;
    Frame_Time = 4.5;
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    ASSERT_DOUBLE_EQ(Random_Preset_Countdown, 0.5);
    Random_Preset_Seconds = 0;
    Frame_Time = 1000.0;
    for (int i = 0; i < 5; i++) Random_Preset_Timer(RANDOM_PRESET_TICK);
    EXPECT_EQ(Transition_Mode, NO_TRANSITION);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 0.5);
    Random_Preset_Timer(RANDOM_PRESET_RESTART);
    EXPECT_EQ(Transition_Mode, NO_TRANSITION);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 0.0);
}

TEST_F(Journey_Fixture, AFrameAfterALongPauseStartsTheTransitionAtOnce) {
    Random_Preset_Seconds = 60;
    Frame_Time = 0.02;
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    Frame_Time = 300.0;
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    EXPECT_EQ(Transition_Mode, CLOSING_TRANSITION);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 60.0);
}

// ---- choosing a preset ----

TEST_F(Journey_Fixture, OneFileIsChosenEveryTime) {
    Write_Preset("only.DAT", "only");
    for (int i = 0; i < 4; i++) EXPECT_EQ(Select(), Preset("only.DAT"));
    EXPECT_EQ(Last_Random_Preset, 0);
}

TEST_F(Journey_Fixture, TwoFilesAlternateStartingWithTheSecond) {
    Write_Preset("b.DAT", "b");
    Write_Preset("a.dat", "a");  // the pattern matches either case
    for (uint32_t seed : {1u, 2u, 77u, 12345u}) {
        Reset_Random_Presets();
        Sys_Srand(seed);
        EXPECT_EQ(Select(), Preset("b.DAT")) << "seed " << seed;
        EXPECT_EQ(Select(), Preset("a.dat")) << "seed " << seed;
        EXPECT_EQ(Select(), Preset("b.DAT")) << "seed " << seed;
    }
}

TEST_F(Journey_Fixture, SeveralFilesFollowTheGeneratorInSearchOrderNeverTwiceInARow) {
    const char* names[] = {"Aurora.DAT", "Ember.DAT", "default.dat", "zebra.DAT"};
    for (const char* name : names) Write_Preset(name, name);
    Write_Whole_File(dir.Data("notes.txt"), "not a preset");
    Sys_Srand(4242);
    for (int pick : Expected_Picks(4242, 4, 12)) {
        EXPECT_EQ(Select(), Preset(names[pick]));
        EXPECT_EQ(Last_Random_Preset, pick);
    }
}

TEST_F(Journey_Fixture, NoPresetFails) {
    Write_Whole_File(dir.Data("notes.txt"), "not a preset");
    EXPECT_EQ(Load_Random_Setting(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Select_Random_Setting(): Count_Files_In_Folder FAILED",
                                                    "Load_Random_Setting(): Select_Random_Setting FAILED"}));
}

// A name that would make the path longer than its buffer takes no part: it is never cut into
// the name of another file, and the others are chosen as if it were not there.
TEST_F(Journey_Fixture, APresetWhosePathWouldNotFitIsSkipped) {
    size_t folder = (dir.path + "\\Quillorne\\").size();
    ASSERT_LT(folder + 20, (size_t)MAX_PATH_LENGTH);
    // A name whose full path just fits (259 characters and the terminator)...
    std::string fits = "long" + std::string(MAX_PATH_LENGTH - 1 - folder - 8, 'x') + ".DAT";
    ASSERT_EQ(folder + fits.size(), (size_t)MAX_PATH_LENGTH - 1);
    // ...and one that, cut to the buffer, would read as that name.
    std::string too_long = fits + ".DAT";
    Write_Whole_File(dir.Data(too_long), std::string(10136, '\0'));
    Write_Whole_File(dir.Data(fits), std::string(10136, '\0'));
    Write_Preset("short.DAT", "short");
    Sys_Srand(9);
    std::vector<std::string> chosen;
    for (int i = 0; i < 4; i++) chosen.push_back(Select());
    const std::vector<int> picks = Expected_Picks(9, 2, 4);
    const std::string usable[] = {Preset(fits), Preset("short.DAT")};
    for (int i = 0; i < 4; i++) EXPECT_EQ(chosen[i], usable[picks[i]]) << i;
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 1u) << "reported at the first pick only";
    // The message is cut to the log's line length, the name last.
    EXPECT_EQ(log[0].rfind("Select_Random_Setting(): path longer than 259 characters, skipped " + too_long.substr(0, 64), 0), 0u)
        << log[0];

    // With nothing else there, the journey has no preset at all.
    Sys_Delete_File(dir.Data(fits).c_str());
    Sys_Delete_File(dir.Data("short.DAT").c_str());
    EXPECT_EQ(Select(), "FAILED");
    EXPECT_EQ(Messages().back(), "Select_Random_Setting(): no preset file has a path short enough");
}

TEST_F(Journey_Fixture, AnUnreadablePresetIsReportedAndLeavesTheRecord) {
    Write_Whole_File(dir.Data("short.DAT"), "too short for a record");
    Set_Default_Plasma_Settings();
    std::string before = Record_Bytes();
    EXPECT_EQ(Load_Random_Setting(), 0);
    std::vector<std::string> log = Messages();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Load_Random_Setting():Load_Plasma_Settings FAILED Unable to read file " + Preset("short.DAT"));
    EXPECT_EQ(Record_Bytes(), before);
}

// A file that cannot be used is reported the first time and left out of the journey for the
// rest of the run; the generator still picks among the others as it would.
TEST_F(Journey_Fixture, ABadPresetIsReportedOnceAndLeftOut) {
    size_t folder = (dir.path + "\\Quillorne\\").size();
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        int reports;       // lines logged in all
        int failed_picks;  // a file that cannot be read fails the pick that finds it out
    } cases[] = {
        {"too short", "b-short.DAT", "too short for a record", 3, 1},
        {"empty", "b-empty.DAT", "", 3, 1},
        {"a path too long", "b" + std::string(MAX_PATH_LENGTH - folder, 'x') + ".DAT", std::string(10136, '\0'), 1, 0},
    };
    for (const Case& c : cases) {
        Reset_Random_Presets();
        Sys_Delete_File(dir.Data("default.dat").c_str());  // the journey writes it in a configure window
        Write_Preset("a.DAT", "a");
        Write_Whole_File(dir.Data(c.file), c.bytes);
        Write_Preset("c.DAT", "c");
        Sys_Srand(31);
        const size_t before = Messages().size();
        int shown = 0;
        for (int i = 0; i < 12; i++) shown += Display_A_Random_Setting();
        EXPECT_EQ(Messages().size() - before, (size_t)c.reports) << c.name;
        EXPECT_EQ(shown, 12 - c.failed_picks) << c.name;
        Sys_Delete_File(dir.Data(c.file).c_str());
    }
}

// ---- showing it ----

TEST_F(Journey_Fixture, SameResolutionIsShownWithoutADisplaySwitch) {
    Write_Preset("one.DAT", "first light", 1);
    Set_Default_Plasma_Settings();
    Plasma_Settings.resolution = 1;
    Surface visible = Visible_Surface, hidden = Hidden_Surface;
    ASSERT_EQ(Display_A_Random_Setting(), 1);
    EXPECT_STREQ(Plasma_Settings.title, "first light");
    EXPECT_EQ(Visible_Surface, visible);
    EXPECT_EQ(Hidden_Surface, hidden);
    EXPECT_EQ(Client_Width, 640);
    EXPECT_EQ(Plasma_Settings.plasma_width, 640) << "the record was applied";
    EXPECT_FALSE(Path_Exists(dir.Data("default.dat"))) << "no backup was written";
}

TEST_F(Journey_Fixture, AnotherResolutionSwitchesTheFullScreenDisplay) {
    Write_Preset("wide.DAT", "wide", 2);  // 800 x 600 x 32
    Set_Default_Plasma_Settings();
    Plasma_Settings.resolution = 1;
    ASSERT_EQ(Display_A_Random_Setting(), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Screen_Width, 800);
    EXPECT_EQ(Screen_Height, 600);
    EXPECT_EQ(Client_Width, 800);
    EXPECT_EQ(Plasma_Settings.plasma_width, 800);
    EXPECT_STREQ(Plasma_Settings.title, "wide");
    EXPECT_EQ(Screen_Mode, FULL_SCREEN);
    EXPECT_NE(Hidden_Surface, nullptr);
}

// In the saver the backup writes no default preset, so showing the default after the switch
// would replace the chosen preset; the chosen one is shown.
TEST_F(Journey_Fixture, TheSaverShowsTheChosenPresetAfterASwitch) {
    Saver_Mode = SAVER;
    Write_Preset("default.dat", "the default", 1);
    Write_Preset("other.DAT", "chosen", 2);
    Set_Default_Plasma_Settings();
    Plasma_Settings.resolution = 1;
    ASSERT_EQ(Display_A_Random_Setting(), 1) << ::testing::PrintToString(Messages());
    EXPECT_STREQ(Plasma_Settings.title, "chosen");
    EXPECT_EQ(Plasma_Settings.resolution, 2);
    EXPECT_NE(Hidden_Surface, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(Journey_Fixture, AnInvalidResolutionKeepsThePictureInForce) {
    Write_Preset("broken.DAT", "broken", 99);
    Set_Default_Plasma_Settings();
    Plasma_Settings.resolution = 1;
    std::string before = Record_Bytes();
    Surface hidden = Hidden_Surface;
    EXPECT_EQ(Display_A_Random_Setting(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Decode_Resolution(): Invalid resolution 99",
                                                    "Display_A_Random_Setting(): Decode_Resolution FAILED"}));
    EXPECT_EQ(Record_Bytes(), before);
    EXPECT_EQ(Hidden_Surface, hidden);
}

TEST_F(Journey_Fixture, AFailedSetupAfterTheSwitchEndsTheRunWithoutDrawing) {
    // No default preset, and the backup cannot write one: the set-up finds no resolution.
    Write_Preset("wide.DAT", "wide", 2);
    Set_Default_Plasma_Settings();
    Plasma_Settings.resolution = 1;
    Client_Width = 640;
    Client_Height = 480;
    ASSERT_EQ(Set_Transition_Mode(CLOSING_TRANSITION), 1);
    Transition_Width = Transition_Height = 1.5;
    Frame_Time = 0.02;
    Sys_Fail_Next_File_Opens(1);
    EXPECT_EQ(Display_Transition(384.0), 0);
    EXPECT_EQ(Random_Setting_Display_Lost, 1);
    EXPECT_EQ(Hidden_Surface, nullptr);
    EXPECT_EQ(Scratch_Pad, nullptr) << "nothing is created on a display that is gone";
    std::vector<std::string> log = Messages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Display_A_Random_Setting: Setup FAILED");
    EXPECT_EQ(log.back(), "Display_Transition(): Display_A_Random_Setting FAILED");
    EXPECT_EQ(Pending_Destroys(), std::vector<unsigned>{WM_DESTROY});
}

TEST_F(Journey_Fixture, WithoutPresetsThePictureStillOpensAgain) {
    Set_Default_Plasma_Settings();
    ASSERT_EQ(Refresh_Plasma(), 1);
    ASSERT_EQ(Set_Transition_Mode(CLOSING_TRANSITION), 1);
    Transition_Width = Transition_Height = 1.5;
    Frame_Time = 0.02;
    EXPECT_EQ(Display_Transition(384.0), 1);
    EXPECT_EQ(Transition_Reopen, 1);
    EXPECT_EQ(Display_Transition(384.0), 1);
    EXPECT_EQ(Transition_Mode, OPENING_TRANSITION);
    EXPECT_EQ(Messages().back(), "Display_A_Random_Setting(): Load_Random_Setting FAILED");
}

// A speed below one pixel a frame (a preset's speed of 0) still closes the window when the
// frame rate is ignored.
TEST_F(Journey_Fixture, ASpeedBelowOneStillClosesTheWindow) {
    for (int speed : {0, -7}) {
        Reset_Transitions();
        Set_Default_Plasma_Settings();
        Plasma_Settings.ignore_fps = 1;
        Client_Width = 640;
        Client_Height = 480;
        Transition_Speed = speed;
        ASSERT_EQ(Set_Transition_Mode(CLOSING_TRANSITION), 1);
        Display_Transition(384.0);
        EXPECT_DOUBLE_EQ(Transition_Height, 479.0) << speed;
        int frames = 1;
        while (Transition_Mode == CLOSING_TRANSITION && frames < 1000) {
            Display_Transition(384.0);
            frames++;
        }
        // One pixel a frame until both sides are below 16 (about 469 frames), then two at a
        // time for the last few.
        EXPECT_GE(frames, 470) << speed;
        EXPECT_LE(frames, 476) << speed;
        EXPECT_EQ(Transition_Reopen, 1) << speed;
    }
}

// The whole journey in frames: the countdown runs out, the picture closes, the next preset is
// applied and the picture opens again.
TEST_F(Journey_Fixture, TheJourneyClosesShowsTheNextPresetAndOpens) {
    Write_Preset("a.DAT", "first");
    Write_Preset("b.DAT", "second");
    Set_Default_Plasma_Settings();
    ASSERT_EQ(Refresh_Plasma(), 1);
    Random_Preset_Seconds = 2;
    Frame_Time = 0.5;
    int frames = 0;
    while (Transition_Mode == NO_TRANSITION && frames < 10) {
        Random_Preset_Timer(RANDOM_PRESET_TICK);
        ASSERT_EQ(Display_Transition(384.0), 1);
        frames++;
    }
    EXPECT_EQ(frames, 4);
    Frame_Time = 0.1;
    while (!Transition_Reopen && frames < 100) {
        ASSERT_EQ(Display_Transition(384.0), 1);
        frames++;
    }
    EXPECT_STREQ(Plasma_Settings.title, "second");
    while (Transition_Mode != NO_TRANSITION || Transition_Reopen) ASSERT_EQ(Display_Transition(384.0), 1);
    EXPECT_DOUBLE_EQ(Transition_Width, 640.0);
    EXPECT_EQ(Scratch_Pad, nullptr);
}

// ---- the keys ----

TEST_F(Journey_Fixture, KeyRStartsAMinuteJourneyWithoutTouchingTheRecord) {
    Set_Default_Plasma_Settings();
    Plasma_Settings.random_preset_interval = 7;
    Plasma_Settings.random_preset_transition_speed = 9;
    ASSERT_EQ(Refresh_Plasma(), 1);
    Random_Preset_Seconds = 0;
    Frame_Time = 0.25;
    Random_Preset_Timer(RANDOM_PRESET_TICK);
    Quillorne_Window_Procedure(Main_Window, WM_KEYDOWN, 'R', 0);
    EXPECT_EQ(Random_Preset_Seconds, 60);
    EXPECT_EQ(Transition_Speed, 4);
    EXPECT_DOUBLE_EQ(Random_Preset_Countdown, 59.75);
    EXPECT_EQ(Plasma_Settings.random_preset_interval, 7);
    EXPECT_EQ(Plasma_Settings.random_preset_transition_speed, 9);
}

TEST_F(Journey_Fixture, KeyKShowsARandomPresetAtOnce) {
    Write_Preset("a.DAT", "first");
    Write_Preset("b.DAT", "second");
    Set_Default_Plasma_Settings();
    ASSERT_EQ(Refresh_Plasma(), 1);
    Quillorne_Window_Procedure(Main_Window, WM_KEYDOWN, 'K', 0);
    EXPECT_STREQ(Plasma_Settings.title, "second");
    Quillorne_Window_Procedure(Main_Window, WM_KEYDOWN, 'K', 0);
    EXPECT_STREQ(Plasma_Settings.title, "first");
    EXPECT_EQ(Transition_Mode, NO_TRANSITION);
}
