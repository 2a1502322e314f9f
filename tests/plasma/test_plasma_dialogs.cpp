// The plasma dialogs driven through the dialog runner as a user would: bars moved by lines,
// pages and drags, Default, OK and Cancel, and values from presets outside every range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "display/display_setup.h"
#include "platform/ddraw.h"
#include "plasma/plasma.h"
#include "plasma/plasma_dialogs.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/window.h"
#include "resources/dialogs.h"
#include "settings/plasma_settings.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/globals.h"

namespace {

// Gives each test a real window and display, default settings and a matching snapshot, so that a
// dialog can preview into a picture. A script stands in for the user and must be set before the
// dialog runs.
struct Plasma_Dialogs : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        Reset_Plasma_Engine();
        Saver_Mode = CONFIGURE;
        // The display is set up full screen at 320 x 240; the mode changes to windowed only after
        // that.
        Screen_Mode = FULL_SCREEN;
        Screen_Width = Client_Width = 320;
        Screen_Height = Client_Height = 240;
        Screen_Bpp = 32;
        Error_Logging = 0;
        Sys_Record_Message_Boxes(1);
        Sys_Srand(1);
        // The defaults come first because the plasma size set next would otherwise be overwritten.
        Set_Default_Plasma_Settings();
        Plasma_Settings.plasma_width = 320;
        // The order matters: the class must exist before its window, and the window before the
        // display. A failed ASSERT here ends SetUp and skips the test body, but TearDown still
        // runs.
        Plasma_Settings.plasma_height = 240;
        Win_Register_Class("Quillorne", Win_Default_Procedure, 0);
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, 320, 240, 0, 0);
        ASSERT_NE(Main_Window, nullptr);
        ASSERT_EQ(Setup_Direct_Draw(Screen_Width, Screen_Height, Screen_Bpp), 1);
        ASSERT_EQ(Modify_Plasma(MODIFY_PLASMA_HEIGHT, 240, 1), 1);
        // The dialogs of the window; full screen only where a test says so.
        Screen_Mode = WINDOWED;
        // Taken after the last change to the settings, so that the dialogs' copy agrees with them.
        // A test that changes a setting later usually takes it again.
        Snapshot_Plasma_Values();
        Dialog_Records_Clear();
    }
    // The display is shut down while its window still exists, and the script is dropped first so
    // that none carries over into another test.
    void TearDown() override {
        Script_Set(nullptr);
        Shutdown_Direct_Draw();
        Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
        Sys_Record_Message_Boxes(0);
        Reset_Plasma_Engine();
    }

    // Reads a control's text from a record of the dialog. Each snap in a script adds a record and
    // closing the dialog adds one more; a negative index counts from the end, so -1 is the state
    // at closing.
    static std::string Text(int record, int id) {
        char text[128];
        Dialog_Record_Text(record, id, text, sizeof text);
        return text;
    }
};

// The bar counts in tenths. Default turns 20.0 into 5.4, and position 1 gives 0.1 in the setting
// and 1 in the snapshot, so OK updates both.
TEST_F(Plasma_Dialogs, RipplesDefaultIsFivePointFourAndTheFirstPositionOnePointOne) {
    Plasma_Settings.ripples = 20.0f;
    Snapshot_Plasma_Values();
    Script_Set("press:3;ok");
    EXPECT_EQ(Run_Dialog_ANGLE_ABOX(), IDOK);
    EXPECT_FLOAT_EQ(Plasma_Settings.ripples, 5.4f);
    Script_Set("scroll:1010:POS:1;ok");
    Run_Dialog_ANGLE_ABOX();
    EXPECT_FLOAT_EQ(Plasma_Settings.ripples, 0.1f);
    EXPECT_EQ(Plasma_Snapshot.ripples_x10, 1);
}

TEST_F(Plasma_Dialogs, InterferenceDefaultIsNinePointFiveAndTheLastPositionTwelve) {
    // The bar first goes to its left end, so that Default has something to undo; the snapshot then
    // shows it back at 95, which is 9.5.
    Script_Set("scroll:1007:LEFT;press:3;snap;ok");
    Run_Dialog_ANGLE_BBOX();
    EXPECT_EQ(Dialog_Record_Scroll_Pos(0, IDC_PLASMA_INTERFERENCE_BAR), 95);
    EXPECT_FLOAT_EQ(Plasma_Settings.interference, 9.5f);
    Script_Set("scroll:1007:POS:120;ok");
    Run_Dialog_ANGLE_BBOX();
    EXPECT_FLOAT_EQ(Plasma_Settings.interference, 12.0f);
    int minimum = 0, maximum = 0;
    // The last record is the one made at closing. Its range of 10 to 120 tenths means 1.0 to 12.0.
    Dialog_Record_Scroll_Range(-1, IDC_PLASMA_INTERFERENCE_BAR, &minimum, &maximum);
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 120);
}

TEST_F(Plasma_Dialogs, SwayOpensAtTenTimesItsValueAndOkGivesItBack) {
    Plasma_Settings.sway = 1.6f;
    // The dialog must work this out afresh from the setting on opening: 1.6 becomes 16, and the
    // stale 999 must not show.
    Sway_Working_Value = 999;  // left from an earlier open: rebuilt now
    Script_Set("snap;ok");
    Run_Dialog_SWAYBOX();
    EXPECT_EQ(Dialog_Record_Scroll_Pos(0, IDC_PLASMA_SWAY_BAR), 16);
    EXPECT_EQ(Text(0, IDC_PLASMA_SWAY_TEXT), "16");
    // Exact equality is possible here: multiplying 0.1f by 16 changes only its exponent and gives
    // precisely 1.6f, so opening and pressing OK does not shift the value.
    EXPECT_EQ(Plasma_Settings.sway, 1.6f);
    // Cancel after a drag changes nothing.
    Script_Set("scroll:1005:POS:700;cancel");
    EXPECT_EQ(Run_Dialog_SWAYBOX(), IDCANCEL);
    EXPECT_EQ(Plasma_Settings.sway, 1.6f);
}

TEST_F(Plasma_Dialogs, ComplexityPageStepsStopAtBothEnds) {
    // The bar starts two steps above its minimum of 1 and three below its maximum of 999. Six page
    // steps are enough to pass either end even if a page were a single unit.
    std::string left = "scroll:1020:POS:3", right = "scroll:1020:POS:996";
    for (int i = 0; i < 6; i++) {
        left += ";scroll:1020:PAGELEFT";
        right += ";scroll:1020:PAGERIGHT";
    }
    Script_Set((left + ";ok").c_str());
    Run_Dialog_CONSTANT_ABOX();
    EXPECT_EQ(Plasma_Settings.complexity, 1);
    EXPECT_EQ(Text(-1, IDC_PLASMA_COMPLEXITY_TEXT), "1");
    Script_Set((right + ";ok").c_str());
    Run_Dialog_CONSTANT_ABOX();
    EXPECT_EQ(Plasma_Settings.complexity, 999);
    EXPECT_EQ(Dialog_Record_Scroll_Pos(-1, IDC_PLASMA_COMPLEXITY_BAR), 999);
}

TEST_F(Plasma_Dialogs, APresetValueOutsideTheRangeOpensClampedAndIsKeptUntilMoved) {
    Plasma_Settings.complexity = 5000;
    Snapshot_Plasma_Values();
    // The first snap shows the dialog as opened, the second after one step. That step starts from
    // the working value and not from the bar: 5000 - 1 = 4999, which is then limited to 999; from
    // the bar it would have been 998.
    Script_Set("snap;scroll:1020:LINELEFT;snap;cancel");
    Run_Dialog_CONSTANT_ABOX();
    // The bar cannot show 5000; the number shows the working value.
    EXPECT_EQ(Dialog_Record_Scroll_Pos(0, IDC_PLASMA_COMPLEXITY_BAR), 999);
    EXPECT_EQ(Text(0, IDC_PLASMA_COMPLEXITY_TEXT), "5000");
    // A step is kept within the range.
    EXPECT_EQ(Text(1, IDC_PLASMA_COMPLEXITY_TEXT), "999");
    EXPECT_EQ(Plasma_Settings.complexity, 5000);
    EXPECT_EQ(Plasma_Snapshot.complexity, 5000);  // Cancel put the setting back

    // A negative contrast shows as the unsigned number it is.
    Plasma_Settings.contrast = -2;
    Snapshot_Plasma_Values();
    // The earlier records are cleared so that index 0 means the first snap of the next dialog.
    Dialog_Records_Clear();
    Script_Set("snap;cancel");
    Run_Dialog_CONTRASTBOX();
    // The bar is limited as a signed number, so -2 puts it at its minimum of 1, while the text
    // prints the same 32 bits as unsigned: 4294967296 - 2 = 4294967294.
    EXPECT_EQ(Dialog_Record_Scroll_Pos(0, IDC_PLASMA_CONTRAST_BAR), 1);
    EXPECT_EQ(Text(0, IDC_PLASMA_CONTRAST_TEXT), "4294967294");

    // A sway that is not a number opens at the dialog's default.
    Plasma_Settings.sway = NAN;
    Dialog_Records_Clear();
    Script_Set("snap;cancel");
    Run_Dialog_SWAYBOX();
    // NaN has no integer value that ten times the sway could become, so the dialog falls back to
    // 16, which stands for 1.6.
    EXPECT_EQ(Text(0, IDC_PLASMA_SWAY_TEXT), "16");
}

// Cancel leaves the snapshot and the setting in agreement, OK keeps the right end of the bar, 60,
// and Default followed by OK returns to 4.
TEST_F(Plasma_Dialogs, ContrastOkRebuildsWithTheValueAndCancelRestoresTheSnapshot) {
    Script_Set("scroll:1004:POS:30;cancel");
    Run_Dialog_CONTRASTBOX();
    EXPECT_EQ(Plasma_Snapshot.contrast, Plasma_Settings.contrast);
    Script_Set("scroll:1004:RIGHT;ok");
    Run_Dialog_CONTRASTBOX();
    EXPECT_EQ(Plasma_Settings.contrast, 60);
    Script_Set("press:3;ok");
    Run_Dialog_CONTRASTBOX();
    EXPECT_EQ(Plasma_Settings.contrast, 4);
}

TEST_F(Plasma_Dialogs, SpeedIsWrittenWithoutClampingAndCancelLeavesIt) {
    Plasma_Settings.speed = 2000.75;
    Snapshot_Plasma_Values();
    Script_Set("snap;ok");
    Run_Dialog_SPEEDBOX();
    EXPECT_EQ(Text(0, IDC_PLASMA_SPEED_TEXT), "2000");
    EXPECT_EQ(Dialog_Record_Scroll_Pos(0, IDC_PLASMA_SPEED_BAR), 499);
    // OK writes the whole number that the text shows, so the fraction of 2000.75 is lost. The
    // bar's limit of 499 does not reach the setting, because the bar was not moved.
    EXPECT_EQ(Plasma_Settings.speed, 2000.0);

    Script_Set("scroll:1000:POS:12;cancel");
    EXPECT_EQ(Run_Dialog_SPEEDBOX(), IDCANCEL);
    EXPECT_EQ(Plasma_Settings.speed, 2000.0);
    EXPECT_EQ(Plasma_Snapshot.speed, 2000.0);

    // The script only runs once the dialog is open, so the values set after this line are the ones
    // it starts from. Two line steps take 35 to 37.
    Script_Set("scroll:1000:LINERIGHT;scroll:1000:LINERIGHT;ok");
    Plasma_Settings.speed = 35.0;
    Plasma_Snapshot.speed = 35.0;
    Run_Dialog_SPEEDBOX();
    EXPECT_EQ(Plasma_Settings.speed, 37.0);
}

// Clicking the check box leaves it unchecked; button 4 is what flips the setting. The flip takes
// effect at once and Cancel does not undo it, unlike the values on the bars.
TEST_F(Plasma_Dialogs, IgnoreFpsChangesAtOnceAndTheBoxItselfDoesNothing) {
    Plasma_Settings.plasma_ignore_fps = 0;
    Script_Set("check:1056;snap;press:4;snap;cancel");
    Run_Dialog_SPEEDBOX();
    EXPECT_EQ(Dialog_Record_Checked(0, IDC_IGNORE_FPS_CHECK), BST_UNCHECKED);
    EXPECT_EQ(Dialog_Record_Checked(1, IDC_IGNORE_FPS_CHECK), BST_CHECKED);
    EXPECT_EQ(Plasma_Settings.plasma_ignore_fps, 1);
    Script_Set("snap;press:4;ok");
    Run_Dialog_SPEEDBOX();
    // Records pile up across both runs, so this one is found from the end: the last is from
    // closing, the one before it is the snap. It is checked because the first run left the setting
    // at 1.
    EXPECT_EQ(Dialog_Record_Checked(-2 + Dialog_Record_Count(), IDC_IGNORE_FPS_CHECK), BST_CHECKED);
    EXPECT_EQ(Plasma_Settings.plasma_ignore_fps, 0);
}

TEST_F(Plasma_Dialogs, RandomColourWorksInHundredthsOfASecond) {
    Plasma_Settings.random_colour_interval = 2.0;
    Script_Set("snap;scroll:1062:POS:150;snap;scroll:1062:LINERIGHT;snap;scroll:1062:PAGELEFT;snap;ok");
    Run_Dialog_RANDOMCOLOURBOX();
    EXPECT_EQ(Text(0, IDC_RANDOM_COLOUR_TEXT), "200");
    EXPECT_EQ(Text(0, IDC_RANDOM_COLOUR_SECONDS_TEXT), "change every 2.00 seconds");
    EXPECT_EQ(Text(1, IDC_RANDOM_COLOUR_TEXT), "150");
    EXPECT_EQ(Text(1, IDC_RANDOM_COLOUR_SECONDS_TEXT), "change every 1.50 seconds");
    // On this bar a line is the larger step: it adds 100, a whole second, taking 150 to 250. A
    // page moves by 1, a hundredth of a second, giving 249.
    EXPECT_EQ(Text(2, IDC_RANDOM_COLOUR_TEXT), "250");
    EXPECT_EQ(Text(3, IDC_RANDOM_COLOUR_TEXT), "249");
    // Most hundredths have no exact binary form, so the comparison allows for rounding in the last
    // places.
    EXPECT_DOUBLE_EQ(Plasma_Settings.random_colour_interval, 2.49);
    // Default turns the changes off.
    Script_Set("press:3;ok");
    Run_Dialog_RANDOMCOLOURBOX();
    // An interval of 0 means that the colour never changes by itself.
    EXPECT_EQ(Plasma_Settings.random_colour_interval, 0.0);
    // Cancel keeps the interval.
    Plasma_Settings.random_colour_interval = 1.0;
    Script_Set("scroll:1062:RIGHT;cancel");
    Run_Dialog_RANDOMCOLOURBOX();
    EXPECT_EQ(Plasma_Settings.random_colour_interval, 1.0);
}

TEST_F(Plasma_Dialogs, ColourStepsStopAtZeroAndOneHundredTwentySevenOnEveryBar) {
    const int bars[3] = {IDC_COLOUR_BLUE_BAR, IDC_COLOUR_GREEN_BAR, IDC_COLOUR_RED_BAR};
    const int numbers[3] = {IDC_COLOUR_BLUE_TEXT, IDC_COLOUR_GREEN_TEXT, IDC_COLOUR_RED_TEXT};
    for (int b = 0; b < 3; b++) {
        SCOPED_TRACE(bars[b]);
        std::string bar = std::to_string(bars[b]);
        // Each end is reached and then pushed against: from 1 a line step gives 0 and the page
        // step must stay there; from 126 the page step stops at 127 and the line step must not
        // pass it.
        std::string script = "scroll:" + bar + ":POS:1;scroll:" + bar + ":LINELEFT;scroll:" + bar +
                             ":PAGELEFT;snap;scroll:" + bar + ":POS:126;scroll:" + bar + ":PAGERIGHT;scroll:" + bar +
                             ":LINERIGHT;snap;ok";
        Script_Set(script.c_str());
        Run_Dialog_COLOURBOX();
        // Each run adds three records, two snaps and one at closing. Counting back from the total
        // finds this run's snaps at count - 3 and count - 2, whichever bar is being tested.
        int count = Dialog_Record_Count();
        EXPECT_EQ(Dialog_Record_Scroll_Pos(count - 3, bars[b]), 0);
        EXPECT_EQ(Text(count - 3, numbers[b]), "0");
        EXPECT_EQ(Dialog_Record_Scroll_Pos(count - 2, bars[b]), 127);
        EXPECT_EQ(Text(count - 2, numbers[b]), "127");
    }
    // OK was pressed with each bar at its right end, and opening the dialog again for the next bar
    // must not have disturbed the earlier ones.
    EXPECT_EQ(Plasma_Settings.colour_blue, 127);
    EXPECT_EQ(Plasma_Settings.colour_green, 127);
    EXPECT_EQ(Plasma_Settings.colour_red, 127);
}

TEST_F(Plasma_Dialogs, ColourScrollingChangesThePictureLive) {
    Plasma_Settings.colour_red = 100;
    Snapshot_Plasma_Values();
    // The count of frames shown is taken before the dialog opens, so any increase comes from the
    // run itself. One line step takes red from 100 to 99.
    long before = DDraw_Presentations();
    Script_Set("scroll:1013:LINELEFT;snap;cancel");
    Run_Dialog_COLOURBOX();
    // The colour went into the settings while the dialog was open, with a frame presented.
    EXPECT_EQ(Text(0, IDC_COLOUR_RED_TEXT), "99");
    EXPECT_GT(DDraw_Presentations(), before);
}

TEST_F(Plasma_Dialogs, ColourCancelRestoresColoursAndFlagsOfTheOpening) {
    Plasma_Settings.colour_red = 90;
    Plasma_Settings.darken_red = 0;
    Plasma_Settings.darken_blue = 1;
    Plasma_Settings.invert_colour = 1;
    Snapshot_Plasma_Values();
    // Dragging previews at once: the setting follows the bar while the dialog is open.
    Script_Set("check:1021;check:1019;check:1018;scroll:1013:POS:10;cancel");
    // Cancel has to undo the three clicked flags as well as the drag, and the snapshot's red must
    // be 90 again along with the setting.
    EXPECT_EQ(Run_Dialog_COLOURBOX(), IDCANCEL);
    EXPECT_EQ(Plasma_Settings.colour_red, 90);
    EXPECT_EQ(Plasma_Snapshot.red, 90);
    EXPECT_EQ(Plasma_Settings.darken_red, 0);
    EXPECT_EQ(Plasma_Settings.darken_blue, 1);
    EXPECT_EQ(Plasma_Settings.invert_colour, 1);

    // Two of the same clicks and the same drag, now ended with OK, do change the values. This
    // shows that the Cancel case above had something to restore.
    Script_Set("check:1021;check:1018;scroll:1013:POS:10;ok");
    EXPECT_EQ(Run_Dialog_COLOURBOX(), IDOK);
    EXPECT_EQ(Plasma_Settings.colour_red, 10);
    EXPECT_EQ(Plasma_Settings.darken_red, 1);
    EXPECT_EQ(Plasma_Settings.invert_colour, 0);
    EXPECT_EQ(Plasma_Snapshot.invert_colour, 0);
}

}  // namespace

namespace {

// What the owner window saw of the setting while the dialog waited for the user.
double (*Read_Setting)() = nullptr;
// No tested setting takes the value -1, so a dialog that never reports idle shows up as a
// mismatch.
double Seen_While_Open = -1.0;

int64_t Watching_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    // A modal dialog sends WM_ENTERIDLE to its owner when its message queue is empty, so the
    // setting is read while the dialog is still open. Later readings replace earlier ones, which
    // leaves the value after the scroll.
    if (message == WM_ENTERIDLE && Read_Setting) Seen_While_Open = Read_Setting();
    return Win_Default_Procedure(window, message, wparam, lparam);
}

TEST_F(Plasma_Dialogs, TheSettingFollowsTheBarWhileOpenAndCancelPutsItBack) {
    // The class's procedure is the window's (the display stays on the fixture's window).
    Win_Register_Class("Quillorne", Watching_Procedure, 0);
    // Each case scrolls a bar, idles once so that the owner can look, and cancels. The lambdas
    // capture nothing, so they convert to plain function pointers. The live values repeat the
    // float arithmetic, for example 54 + 1 = 55 tenths for ripples, rounded to float before being
    // widened.
    struct Case {
        const char* what;
        int (*run)();
        const char* script;
        double (*read)();
        double live;
    } cases[] = {
        {"speed", Run_Dialog_SPEEDBOX, "scroll:1000:POS:200;idle;cancel", [] { return Plasma_Settings.speed; }, 200.0},
        {"contrast", Run_Dialog_CONTRASTBOX, "scroll:1004:POS:30;idle;cancel",
         [] { return (double)Plasma_Settings.contrast; }, 30.0},
        {"sway", Run_Dialog_SWAYBOX, "scroll:1005:POS:50;idle;cancel", [] { return (double)Plasma_Settings.sway; },
         (double)(50 * 0.1f)},
        {"ripples", Run_Dialog_ANGLE_ABOX, "scroll:1010:LINERIGHT;idle;cancel",
         [] { return (double)Plasma_Settings.ripples; }, (double)(float)(55 / 10.0)},
        {"interference", Run_Dialog_ANGLE_BBOX, "press:3;scroll:1007:LEFT;idle;cancel",
         [] { return (double)Plasma_Settings.interference; }, (double)(float)1.0},
        {"complexity", Run_Dialog_CONSTANT_ABOX, "scroll:1020:POS:300;idle;cancel",
         [] { return (double)Plasma_Settings.complexity; }, 300.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read_Setting = c.read;
        Seen_While_Open = -1.0;
        // Kept before the run, because Cancel must return to this value and not to a default.
        double before = c.read();
        Script_Set(c.script);
        EXPECT_EQ(c.run(), IDCANCEL);
        EXPECT_DOUBLE_EQ(Seen_While_Open, c.live) << "the picture is drawn with the value on the bar";
        EXPECT_DOUBLE_EQ(c.read(), before) << "Cancel puts the setting of the opening back";
    }
    // The pointer is cleared and the default procedure restored, so that the messages of TearDown
    // and later tests are no longer watched.
    Read_Setting = nullptr;
    Win_Register_Class("Quillorne", Win_Default_Procedure, 0);
}

}  // namespace
