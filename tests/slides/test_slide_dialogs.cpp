// The slide dialogs driven through the dialog runner by the scripted user: what each bar,
// button and list does to the working values and the settings, OK against Cancel, and dialogs
// opened on values from preset files that lie outside their bars.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/window.h"
#include "plasma/plasma.h"
#include "resources/dialogs_slides.h"
#include "settings/plasma_settings.h"
#include "shell/dialog_helpers.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "slides/objects.h"
#include "slides/slide_dialogs.h"
#include "waves/wave_dialog.h"

namespace {

// A 1024 x 768 display in memory, the default settings, boxes recorded, no script.
struct Slide_Dialog_Fixture : ::testing::Test {
    // Number of boxes recorded by the end of SetUp; Messages() starts from here, so boxes raised
    // while the display was set up do not count against a test.
    int box_base = 0;

    // The globals are reset first and the screen size is set before Setup_Direct_Draw reads it.
    // The box count is taken last. A derived fixture that overrides this must call it before its
    // own changes, since the default settings written here would replace them.
    void SetUp() override {
        Reset_Shell_Globals();
        Shutdown_Direct_Draw();
        Reset_Plasma_Engine();
        Error_Logging = 0;
        Main_Window = nullptr;
        Saver_Mode = CONFIGURE;
        Screen_Mode = WINDOWED;
        Screen_Width = Client_Width = 1024;
        Screen_Height = Client_Height = 768;
        Screen_Bpp = 32;
        Sys_Record_Message_Boxes(1);
        Set_Default_Plasma_Settings();
        // ASSERT leaves SetUp at once, and googletest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(1, Setup_Direct_Draw(Screen_Width, Screen_Height, Screen_Bpp));
        Dialog_Records_Clear();
        Script_Set(nullptr);
        Win_Show_Cursor(1);
        box_base = Sys_Recorded_Box_Count();
    }
    // The script is dropped first, and the recording of boxes stops last, so a box raised while
    // the engine or the display shuts down is still recorded instead of shown.
    void TearDown() override {
        Script_Set(nullptr);
        Reset_Plasma_Engine();
        Shutdown_Direct_Draw();
        Sys_Record_Message_Boxes(0);
    }

    // The text a control showed in a record (-1: the dialog that closed last).
    static std::string Text(int record, int id) {
        // The buffer starts out empty, so if nothing is written to it the result is an empty
        // string. Texts are limited to 63 characters.
        char text[64] = "";
        Dialog_Record_Text(record, id, text, sizeof text);
        return text;
    }
    // Joins the boxes since SetUp, each followed by a line break. A box without text still adds
    // its line break, so an empty result means that no box was raised, not merely that the boxes
    // were blank.
    std::string Messages() const {
        std::string all;
        for (int i = box_base; i < Sys_Recorded_Box_Count(); i++) {
            const char* text = Sys_Recorded_Box_Text(i);
            // Appending a null char pointer to a std::string is undefined, so a missing text is
            // replaced by an empty one.
            all += text ? text : "";
            all += "\n";
        }
        return all;
    }
};

// ---- the granularity rule ----

TEST(Granularity_Rule_Test, RangeDefaultAndStepsOnA768LineDisplay) {
    // For 768 lines the maximum is half the height and the default a quarter of it.
    EXPECT_EQ(384, Granularity_Maximum(768));
    EXPECT_EQ(192, Granularity_Default(768));
    // A line step is 4, as the move from 100 to 104 below shows. From 82 it would lead to 78, so
    // the minimum of 80 holds it.
    EXPECT_EQ(80, Granularity_Scroll_Value(82, SB_LINELEFT, 0, 384));
    // A dragged thumb is rounded down to a multiple of 4: 199 becomes 196. A page step from 382 is
    // likewise held, at the maximum of 384.
    EXPECT_EQ(196, Granularity_Scroll_Value(100, SB_THUMBPOSITION, 199, 384));
    EXPECT_EQ(384, Granularity_Scroll_Value(382, SB_PAGERIGHT, 0, 384));
    EXPECT_EQ(104, Granularity_Scroll_Value(100, SB_LINERIGHT, 0, 384));
    // A display too low for the usual range still offers the minimum.
    EXPECT_EQ(80, Granularity_Maximum(100));
    // Half of 100 is 50 and a quarter is 25; both lie below 80 and are raised to it.
    EXPECT_EQ(80, Granularity_Default(100));
}

// ---- GRANULARITYBOX ----

TEST_F(Slide_Dialog_Fixture, GranularityStepsThumbAndDefaultOnA768LineDisplay) {
    // 82 is inside the range but no multiple of 4. The opening record must still show 82, because
    // rounding belongs to moving the bar, not to opening the dialog.
    Plasma_Settings.granularity = 82;
    // Each snap adds a record and closing the dialog adds one more, so records 0 to 3 are the four
    // snaps and record 4 is the state at OK. Steps name controls by number, and the numbers are
    // per dialog: 1036 is a list in BACKGROUNDBOX but a bar in SLIDEOBJECTSBOX.
    Script_Set("snap;scroll:1026:LINELEFT;snap;scroll:1026:POS:199;snap;press:3;snap;ok");
    EXPECT_EQ(IDOK, Run_Dialog_GRANULARITYBOX());
    // An ASSERT, because the checks below pick records by index and mean nothing if a step left no
    // record.
    ASSERT_EQ(5, Dialog_Record_Count());
    int minimum = 0, maximum = 0;
    ASSERT_EQ(1, Dialog_Record_Scroll_Range(0, IDC_GRANULARITY_BAR, &minimum, &maximum));
    EXPECT_EQ(80, minimum);
    EXPECT_EQ(384, maximum);
    EXPECT_EQ("82", Text(0, IDC_GRANULARITY_TEXT));
    EXPECT_EQ("80", Text(1, IDC_GRANULARITY_TEXT));
    EXPECT_EQ(80, Dialog_Record_Scroll_Pos(1, IDC_GRANULARITY_BAR));
    EXPECT_EQ("196", Text(2, IDC_GRANULARITY_TEXT));
    EXPECT_EQ(196, Dialog_Record_Scroll_Pos(2, IDC_GRANULARITY_BAR));
    EXPECT_EQ("192", Text(3, IDC_GRANULARITY_TEXT));
    EXPECT_EQ(192, Plasma_Settings.granularity);
    EXPECT_EQ("", Messages());
}

// A stored 0 is shown as it is in the text, while the bar can go no lower than its minimum of 80.
// Cancel must bring back the 0 itself, not the 80 the bar stood at nor the 300 it was dragged to.
TEST_F(Slide_Dialog_Fixture, GranularityCancelAndAValueBelowTheBar) {
    Plasma_Settings.granularity = 0;
    Script_Set("snap;scroll:1026:POS:300;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_GRANULARITYBOX());
    EXPECT_EQ("0", Text(0, IDC_GRANULARITY_TEXT));
    EXPECT_EQ(80, Dialog_Record_Scroll_Pos(0, IDC_GRANULARITY_BAR));
    EXPECT_EQ("300", Text(-1, IDC_GRANULARITY_TEXT));
    EXPECT_EQ(0, Plasma_Settings.granularity);
}

// ---- SLIDESPEEDBOX ----

TEST_F(Slide_Dialog_Fixture, SlideSpeedDefaultTurnsIgnoreFpsOnEvenWhenCancelled) {
    // Button 3 moves the speed to 10 and sets ignore_fps in the same press. Cancel takes back the
    // speed, so 33.0 returns, but leaves ignore_fps at 1.
    Plasma_Settings.slide_speed = 33.0;
    Plasma_Settings.ignore_fps = 0;
    Script_Set("press:3;snap;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_SLIDESPEEDBOX());
    EXPECT_EQ("10", Text(0, IDC_SLIDE_SPEED_TEXT));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_IGNORE_FPS_CHECK));
    EXPECT_EQ(1, Plasma_Settings.ignore_fps);
    EXPECT_EQ(33.0, Plasma_Settings.slide_speed);
}

// Button 4 flips the setting and the check box follows it; clicking the box itself (1056) changes
// neither. Traced from 0: press gives 1, the click leaves 1, press gives 0, the last press gives
// 1, and Cancel does not undo that.
TEST_F(Slide_Dialog_Fixture, SlideSpeedIgnoreFpsButtonTogglesAtOnceAndTheBoxDoesNothing) {
    Plasma_Settings.ignore_fps = 0;
    Script_Set("press:4;snap;check:1056;snap;press:4;snap;press:4;cancel");
    Run_Dialog_SLIDESPEEDBOX();
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_IGNORE_FPS_CHECK));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(1, IDC_IGNORE_FPS_CHECK));
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(2, IDC_IGNORE_FPS_CHECK));
    EXPECT_EQ(1, Plasma_Settings.ignore_fps);
}

TEST_F(Slide_Dialog_Fixture, SlideSpeedOkStoresTheBarAndKeepsAnUntouchedFraction) {
    // 768 / 32 is 24, times 16 is 384, the right end expected of the speed bar.
    int maximum = (768 / 32) * 16;
    // The bar holds whole numbers, so 12.75 opens as 12. As long as the bar is not moved, OK must
    // leave the stored fraction alone instead of writing back 12.
    Plasma_Settings.slide_speed = 12.75;
    Script_Set("ok");
    Run_Dialog_SLIDESPEEDBOX();
    EXPECT_EQ("12", Text(-1, IDC_SLIDE_SPEED_TEXT));
    EXPECT_EQ(12.75, Plasma_Settings.slide_speed);

    // This run opens on the 12.75 kept above. The bar starts at 12, two steps lead to 14, and the
    // moved bar replaces the fraction: 14.0, not 14.75.
    Script_Set("scroll:1028:LINERIGHT;scroll:1028:LINERIGHT;ok");
    Run_Dialog_SLIDESPEEDBOX();
    EXPECT_EQ(14.0, Plasma_Settings.slide_speed);

    // The line step after the jump to the right end must not push the value past 384.
    Script_Set("scroll:1028:RIGHT;scroll:1028:LINERIGHT;ok");
    Run_Dialog_SLIDESPEEDBOX();
    int minimum = -1, top = -1;
    Dialog_Record_Scroll_Range(-1, IDC_SLIDE_SPEED_BAR, &minimum, &top);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(maximum, top);
    EXPECT_EQ((double)maximum, Plasma_Settings.slide_speed);
}

// NaN and both infinities have no whole part to put on the bar, so the dialog falls back to 10.
// Here OK stores a new value although the bar was not touched, unlike the finite 12.75 in the test
// above.
TEST_F(Slide_Dialog_Fixture, ASlideSpeedThatIsNotAFiniteNumberOpensAtTheDefaultAndOkStoresIt) {
    for (double stored : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(stored);
        Plasma_Settings.slide_speed = stored;
        // Cleared on each pass so that record 0 is the opening of this pass and not that of the
        // first value.
        Dialog_Records_Clear();
        Script_Set("snap;ok");
        EXPECT_EQ(IDOK, Run_Dialog_SLIDESPEEDBOX());
        EXPECT_EQ("10", Text(0, IDC_SLIDE_SPEED_TEXT));
        EXPECT_EQ(10, Dialog_Record_Scroll_Pos(0, IDC_SLIDE_SPEED_BAR));
        EXPECT_EQ(10.0, Plasma_Settings.slide_speed);
    }
}

// ---- DIRECTIONBOX ----

TEST_F(Slide_Dialog_Fixture, DirectionDefaultStoresRandomAtOnceEvenWhenCancelled) {
    // Button 3 selects list entry 3 and shows a frequency of 1000, but the two are kept
    // differently: the direction is stored at the press and survives Cancel, while the frequency
    // goes back to 40.
    Plasma_Settings.slide_direction = 1;
    Plasma_Settings.direction_change_frequency = 40;
    Script_Set("snap;press:3;snap;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_DIRECTIONBOX());
    EXPECT_EQ(4, Dialog_Record_List_Count(0, IDC_DIRECTION_LIST));
    EXPECT_EQ(1, Dialog_Record_List_Selection(0, IDC_DIRECTION_LIST));
    EXPECT_EQ("40", Text(0, IDC_DIRECTION_TEXT));
    EXPECT_EQ(3, Dialog_Record_List_Selection(1, IDC_DIRECTION_LIST));
    EXPECT_EQ("1000", Text(1, IDC_DIRECTION_TEXT));
    EXPECT_EQ(3, Plasma_Settings.slide_direction);
    EXPECT_EQ(40, Plasma_Settings.direction_change_frequency);
}

TEST_F(Slide_Dialog_Fixture, DirectionOkSendsFrequencyAndTheChosenDirection) {
    Plasma_Settings.slide_direction = 0;
    Plasma_Settings.direction_change_frequency = 500;
    // The index of the list entry is the stored direction, so entry 2 gives 2. A page step on this
    // bar is 1, which takes 500 to 499.
    Script_Set("list:1058:2;scroll:1054:PAGELEFT;ok");
    EXPECT_EQ(IDOK, Run_Dialog_DIRECTIONBOX());
    EXPECT_EQ(2, Plasma_Settings.slide_direction);
    EXPECT_EQ(499, Plasma_Settings.direction_change_frequency);
}

TEST_F(Slide_Dialog_Fixture, DirectionFromAPresetOutsideTheRanges) {
    // The frequency opens clamped; a direction no list entry stands for stays as it is.
    Plasma_Settings.slide_direction = 9;
    Plasma_Settings.direction_change_frequency = 0;
    Script_Set("snap;ok");
    Run_Dialog_DIRECTIONBOX();
    EXPECT_EQ("1", Text(0, IDC_DIRECTION_TEXT));
    // -1 stands for no selection; direction 9 has no entry among the four.
    EXPECT_EQ(-1, Dialog_Record_List_Selection(0, IDC_DIRECTION_LIST));
    EXPECT_EQ(9, Plasma_Settings.slide_direction);
    // OK writes the clamped frequency even though the bar was not moved, so the 0 from the preset
    // becomes 1. The zone dialog behaves differently and keeps untouched values outside its bars.
    EXPECT_EQ(1, Plasma_Settings.direction_change_frequency);
}

// ---- ZONEBOX ----

TEST_F(Slide_Dialog_Fixture, ZoneFrequencyBarRunsAgainstTheSetting) {
    // The bar shows 50 minus the setting: 10 opens as 40, and the right end, 50, stores 0. The
    // duration bar is not mirrored, so one step left takes 7 to 6.
    Plasma_Settings.zone_frequency = 10;
    Plasma_Settings.zone_duration = 7;
    Plasma_Settings.multicolour_zones = 0;
    Script_Set("snap;scroll:1041:RIGHT;scroll:1043:LINELEFT;ok");
    EXPECT_EQ(IDOK, Run_Dialog_ZONEBOX());
    EXPECT_EQ("40", Text(0, IDC_ZONE_FREQUENCY_TEXT));
    EXPECT_EQ("7", Text(0, IDC_ZONE_DURATION_TEXT));
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(0, IDC_MULTICOLOUR_ZONES_CHECK));
    // The bar at its right end: a zone at every chance.
    EXPECT_EQ(0, Plasma_Settings.zone_frequency);
    EXPECT_EQ(6, Plasma_Settings.zone_duration);
    EXPECT_EQ(0, Plasma_Settings.multicolour_zones);
}

// The same Default button is run twice, first with Cancel and then with OK. The three old values
// must survive the first run, and 25, 6 and 1 must be stored by the second. The last run opens on
// that 1, and a click on the box turns it to 0.
TEST_F(Slide_Dialog_Fixture, ZoneDefaultThenOkAndCancelStoresNothing) {
    Plasma_Settings.zone_frequency = 3;
    Plasma_Settings.zone_duration = 40;
    Plasma_Settings.multicolour_zones = 0;
    Script_Set("press:3;check:1046;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_ZONEBOX());
    EXPECT_EQ(3, Plasma_Settings.zone_frequency);
    EXPECT_EQ(40, Plasma_Settings.zone_duration);
    EXPECT_EQ(0, Plasma_Settings.multicolour_zones);

    Script_Set("press:3;ok");
    Run_Dialog_ZONEBOX();
    EXPECT_EQ(25, Plasma_Settings.zone_frequency);
    EXPECT_EQ(6, Plasma_Settings.zone_duration);
    EXPECT_EQ(1, Plasma_Settings.multicolour_zones);

    Script_Set("check:1046;ok");
    Run_Dialog_ZONEBOX();
    EXPECT_EQ(0, Plasma_Settings.multicolour_zones);
}

// Mirrored, -100 gives 50 - (-100) = 150, which the text shows while the bar stops at 50. OK with
// untouched bars must return the stored numbers and not the clamped positions.
TEST_F(Slide_Dialog_Fixture, ZoneValuesFromAPresetComeBackUnchanged) {
    Plasma_Settings.zone_frequency = -100;
    Plasma_Settings.zone_duration = INT_MIN;
    Script_Set("snap;ok");
    Run_Dialog_ZONEBOX();
    EXPECT_EQ("150", Text(0, IDC_ZONE_FREQUENCY_TEXT));
    EXPECT_EQ(50, Dialog_Record_Scroll_Pos(0, IDC_ZONE_FREQUENCY_BAR));
    EXPECT_EQ(0, Dialog_Record_Scroll_Pos(0, IDC_ZONE_DURATION_BAR));
    EXPECT_EQ(-100, Plasma_Settings.zone_frequency);
    EXPECT_EQ(INT_MIN, Plasma_Settings.zone_duration);

    // 50 - INT_MIN does not fit in an int, so this value checks that the mirroring gets through
    // the largest possible distance and still hands back the exact number.
    Plasma_Settings.zone_frequency = INT_MIN;
    Script_Set("ok");
    Run_Dialog_ZONEBOX();
    EXPECT_EQ(INT_MIN, Plasma_Settings.zone_frequency);
}

// ---- FADEBOX ----

TEST_F(Slide_Dialog_Fixture, FadeBarsStoreOnOkOnly) {
    // Hue starts beyond the bar's end of 255: the text shows 300 and the bar stands at 255.
    // Saturation shows that a page step is 1 here, from 200 to 201.
    Plasma_Settings.fade_light = 10;
    Plasma_Settings.fade_hue = 300;
    Plasma_Settings.fade_saturation = 200;
    Script_Set("snap;scroll:1064:LINERIGHT;scroll:1066:LINELEFT;scroll:1068:PAGERIGHT;snap;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_FADEBOX());
    EXPECT_EQ("300", Text(0, IDC_FADE_HUE_TEXT));
    EXPECT_EQ(255, Dialog_Record_Scroll_Pos(0, IDC_FADE_HUE_BAR));
    EXPECT_EQ("11", Text(1, IDC_FADE_LIGHT_TEXT));
    // A step from beyond the bar lands on its end.
    EXPECT_EQ("255", Text(1, IDC_FADE_HUE_TEXT));
    EXPECT_EQ("201", Text(1, IDC_FADE_SATURATION_TEXT));
    EXPECT_EQ(10, Plasma_Settings.fade_light);
    EXPECT_EQ(300, Plasma_Settings.fade_hue);
    EXPECT_EQ(200, Plasma_Settings.fade_saturation);

    // Cancel left light at 10, so one step gives 11 again. Hue goes from outside the range to 0 by
    // a jump to the left end, and saturation takes the thumb position as it is.
    Script_Set("scroll:1064:LINERIGHT;scroll:1066:LEFT;scroll:1068:POS:128;ok");
    EXPECT_EQ(IDOK, Run_Dialog_FADEBOX());
    EXPECT_EQ(11, Plasma_Settings.fade_light);
    EXPECT_EQ(0, Plasma_Settings.fade_hue);
    EXPECT_EQ(128, Plasma_Settings.fade_saturation);
}

// ---- BACKGROUNDBOX ----

TEST_F(Slide_Dialog_Fixture, BackgroundListBrightnessAndVariableOnOk) {
    // A stored brightness of 30 is below the bar and opens as 64. The step right counts from the
    // 64 shown, so OK stores 65 and not 31. The click on box 1039 turns the 1 into 0.
    Plasma_Settings.background = 2;
    Plasma_Settings.gradient_brightness = 30;
    Plasma_Settings.gradient_variable = 1;
    Script_Set("snap;list:1036:5;scroll:1037:LINERIGHT;check:1039;ok");
    EXPECT_EQ(IDOK, Run_Dialog_BACKGROUNDBOX());
    EXPECT_EQ(6, Dialog_Record_List_Count(0, IDC_BACKGROUND_LIST));
    EXPECT_EQ(2, Dialog_Record_List_Selection(0, IDC_BACKGROUND_LIST));
    EXPECT_EQ("64", Text(0, IDC_BRIGHTNESS_TEXT));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_GRADIENT_VARIABLE_CHECK));
    EXPECT_EQ(5, Plasma_Settings.background);
    EXPECT_EQ(65, Plasma_Settings.gradient_brightness);
    EXPECT_EQ(0, Plasma_Settings.gradient_variable);
}

// Background 9 has no entry among the six, and brightness 500 lies above the bar's end of 200.
// Cancel must leave both odd values in place, even after a list entry was picked and the bar
// moved.
TEST_F(Slide_Dialog_Fixture, BackgroundCancelAndAnUnknownBackground) {
    Plasma_Settings.background = 9;
    Plasma_Settings.gradient_brightness = 500;
    Plasma_Settings.gradient_variable = 0;
    Script_Set("snap;list:1036:1;scroll:1037:LEFT;check:1039;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_BACKGROUNDBOX());
    EXPECT_EQ(-1, Dialog_Record_List_Selection(0, IDC_BACKGROUND_LIST));
    EXPECT_EQ("200", Text(0, IDC_BRIGHTNESS_TEXT));
    EXPECT_EQ(9, Plasma_Settings.background);
    EXPECT_EQ(500, Plasma_Settings.gradient_brightness);
    EXPECT_EQ(0, Plasma_Settings.gradient_variable);

    // OK without a selection keeps the background; the brightness is the one shown.
    Script_Set("ok");
    Run_Dialog_BACKGROUNDBOX();
    EXPECT_EQ(9, Plasma_Settings.background);
    EXPECT_EQ(200, Plasma_Settings.gradient_brightness);
}

// Button 1079 opens the wave dialog inside the background dialog, and the script steps go to
// whichever is on top: the scroll and the ok reach the wave dialog, the cancel the one below. A
// record is added when a dialog closes, so the inner dialog is record 0 and the outer one record
// 1.
TEST_F(Slide_Dialog_Fixture, BackgroundOpensTheSineWaveDialogOnTop) {
    Plasma_Settings.wave_amplitude = 100;
    Plasma_Settings.background = 5;
    Script_Set("press:1079;scroll:1071:LEFT;ok;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_BACKGROUNDBOX());
    ASSERT_EQ(2, Dialog_Record_Count());
    EXPECT_STREQ("SINEWAVEBOX", Dialog_Record_Name(0));
    EXPECT_EQ(IDOK, Dialog_Record_End_Code(0));
    EXPECT_STREQ("BACKGROUNDBOX", Dialog_Record_Name(1));
    // The wave dialog's OK stands even though the background dialog was cancelled.
    EXPECT_EQ(0, Plasma_Settings.wave_amplitude);
}

// ---- the cursor around dialogs ----

TEST_F(Slide_Dialog_Fixture, CursorIsShownInFullScreenAndPutBackAsItWas) {
    // The calls nest. The first begin finds the cursor hidden and shows it; the first end closes
    // only the inner level, and the last end hides the cursor again. Each begin therefore needs
    // its own end, or the cursor stays visible.
    Screen_Mode = FULL_SCREEN;
    Win_Show_Cursor(0);
    Dialog_Begin_Cursor(0);
    EXPECT_EQ(1, Win_Cursor_Visible());
    Dialog_Begin_Cursor(0);
    Dialog_End_Cursor(0);
    // The dialog below still needs it.
    EXPECT_EQ(1, Win_Cursor_Visible());
    Dialog_End_Cursor(0);
    EXPECT_EQ(0, Win_Cursor_Visible());

    // In a window the cursor stays as the user has it, also for the dialog that always shows it.
    Screen_Mode = WINDOWED;
    Win_Show_Cursor(1);
    Script_Set("ok");
    Run_Dialog_BACKGROUNDBOX();
    EXPECT_EQ(1, Win_Cursor_Visible());

    // The same nesting with real dialogs: the first ok closes the wave dialog, the second the
    // background dialog, and the cursor must be hidden once both are gone.
    Screen_Mode = FULL_SCREEN;
    Win_Show_Cursor(0);
    Script_Set("press:1079;ok;ok");
    Run_Dialog_BACKGROUNDBOX();
    EXPECT_EQ(0, Win_Cursor_Visible());
}

TEST_F(Slide_Dialog_Fixture, MovingADialogPresentsThePictureWithoutComplaint) {
    Script_Set("move;ok");
    Run_Dialog_ZONEBOX();
    Script_Set("move;ok");
    Run_Dialog_GRANULARITYBOX();
    EXPECT_EQ("", Messages());
}

// ---- SLIDEOBJECTSBOX ----

struct Slide_Objects_Fixture : Slide_Dialog_Fixture {
    // The base SetUp has to run first: it sets up the display before the surfaces are created, and
    // it writes the default settings that the values below replace. The three sets get different
    // numbers (frequencies 10, 20, 30, speeds 20, 21, 22), so a value taken from the wrong set
    // shows up.
    void SetUp() override {
        Slide_Dialog_Fixture::SetUp();
        Objects_Loaded = 3;
        for (int i = 0; i < 3; i++) {
            Objects_Data[i].width = 16;
            Objects_Data[i].height = 32;
            Objects_Data[i].frames = 2;
            ASSERT_EQ(1, Create_SYSTEM_Surface(&Objects_Data[i].images, 16, 32));
            Plasma_Settings.object_frequency[i] = 10 * (i + 1);
            Plasma_Settings.object_selected[i] = 1;
            Plasma_Settings.object_animation_speed[i] = 100.0 + i;
            Plasma_Settings.object_speed[i] = 20.0 + i;
        }
        Plasma_Settings.object_frequency[3] = 77;  // beyond the loaded sets: never touched
        // Starts at 0 so that a Default or All reaching past the loaded sets would be noticed.
        Plasma_Settings.object_selected[3] = 0;
    }
    void TearDown() override {
        // Goes through all MAX_OBJECT_SETS entries and not up to Objects_Loaded, because a test
        // may set that count to 0 while the surfaces still exist. It must come before the base
        // TearDown, which shuts down the display.
        for (int i = 0; i < MAX_OBJECT_SETS; i++) Release_Surface(&Objects_Data[i].images);
        Objects_Loaded = 0;
        Slide_Dialog_Fixture::TearDown();
    }
};

TEST_F(Slide_Objects_Fixture, NotOpenedWithoutObjectSets) {
    Objects_Loaded = 0;
    // IDCANCEL alone could also come from a dialog that opened and was cancelled, so the number of
    // opened dialogs is compared as well.
    int opened = Dialog_Opened_Count();
    Script_Set("ok");
    EXPECT_EQ(IDCANCEL, Run_Dialog_SLIDEOBJECTSBOX());
    EXPECT_EQ(opened, Dialog_Opened_Count());
}

// Traced on set 0: a line step takes the frequency from 10 to 11, a page step takes the animation
// speed from 100 to 99, and a page step takes the object speed from 20 to 30. The page is thus 1
// on one bar and 10 on the other.
TEST_F(Slide_Objects_Fixture, OpensOnTheFirstSetAndStoresEveryChangeAtOnce) {
    Script_Set("snap;scroll:1030:LINERIGHT;scroll:1036:PAGELEFT;scroll:1038:PAGERIGHT;snap;esc");
    EXPECT_EQ(IDCANCEL, Run_Dialog_SLIDEOBJECTSBOX());
    int minimum = -1, maximum = -1;
    Dialog_Record_Scroll_Range(0, IDC_OBJECT_SET_BAR, &minimum, &maximum);
    EXPECT_EQ(0, minimum);
    // Sets are numbered from 0, so three loaded sets give a bar from 0 to 2.
    EXPECT_EQ(2, maximum);
    EXPECT_EQ("0", Text(0, IDC_OBJECT_SET_TEXT));
    EXPECT_EQ("10", Text(0, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ("100", Text(0, IDC_OBJECT_ANIMATION_TEXT));
    EXPECT_EQ("20", Text(0, IDC_OBJECT_SPEED_TEXT));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_OBJECT_SELECTED_CHECK));
    EXPECT_EQ("30", Text(1, IDC_OBJECT_SPEED_TEXT));
    // Esc closes the dialog that has no Cancel; what was changed is kept.
    EXPECT_EQ(11, Plasma_Settings.object_frequency[0]);
    EXPECT_EQ(99.0, Plasma_Settings.object_animation_speed[0]);
    EXPECT_EQ(30.0, Plasma_Settings.object_speed[0]);
    // The neighbouring set must not have moved with the current one.
    EXPECT_EQ(20, Plasma_Settings.object_frequency[1]);
    EXPECT_EQ("", Messages());
}

// Merely showing a set with frequency 0 writes object_selected back to 0, without any click on the
// set. Set 1, which has a frequency of 20, keeps its selection when it is scrolled to.
TEST_F(Slide_Objects_Fixture, ScrollingToASetWithoutFrequencyClearsItsSelection) {
    Plasma_Settings.object_frequency[2] = 0;
    Plasma_Settings.object_selected[2] = 1;
    Plasma_Settings.object_animation_speed[2] = 7.9;
    Script_Set("scroll:1033:RIGHT;snap;scroll:1033:LINELEFT;snap;ok");
    EXPECT_EQ(IDOK, Run_Dialog_SLIDEOBJECTSBOX());
    EXPECT_EQ("2", Text(0, IDC_OBJECT_SET_TEXT));
    EXPECT_EQ("0", Text(0, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ("7", Text(0, IDC_OBJECT_ANIMATION_TEXT));
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(0, IDC_OBJECT_SELECTED_CHECK));
    EXPECT_EQ(0, Plasma_Settings.object_selected[2]);
    EXPECT_EQ("1", Text(1, IDC_OBJECT_SET_TEXT));
    EXPECT_EQ("20", Text(1, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ(1, Plasma_Settings.object_selected[1]);
    // The whole part shown was never changed: the stored fraction stays.
    EXPECT_EQ(7.9, Plasma_Settings.object_animation_speed[2]);
}

TEST_F(Slide_Objects_Fixture, AllCopiesTheCurrentSetsValuesEvenAFrequencyOfZero) {
    // The first step moves to set 1, button 5 deselects it and so makes its frequency 0, and
    // button 6 copies it to every loaded set. All three end with set 1's speeds, 101 and 21, and
    // are selected although their frequency is 0; scrolling to such a set would have cleared the
    // selection.
    Script_Set("scroll:1033:LINERIGHT;press:5;press:6;snap;ok");
    Run_Dialog_SLIDEOBJECTSBOX();
    EXPECT_EQ("0", Text(0, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ(0, Dialog_Record_Scroll_Pos(0, IDC_OBJECT_FREQUENCY_BAR));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_OBJECT_SELECTED_CHECK));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(1, Plasma_Settings.object_selected[i]) << i;
        EXPECT_EQ(0, Plasma_Settings.object_frequency[i]) << i;
        EXPECT_EQ(101.0, Plasma_Settings.object_animation_speed[i]) << i;
        EXPECT_EQ(21.0, Plasma_Settings.object_speed[i]) << i;
    }
    EXPECT_EQ(77, Plasma_Settings.object_frequency[3]);
}

TEST_F(Slide_Objects_Fixture, SelectDeselectDefaultAndNone) {
    // The records follow the buttons: 0 after deselect (5), 1 after select (4), 2 after none (7),
    // 3 after default (3). The scroll to the last set before button 3 is what lets record 3 show
    // the return to set 0.
    Script_Set("press:5;snap;press:4;snap;press:7;snap;scroll:1033:RIGHT;press:3;snap;ok");
    Run_Dialog_SLIDEOBJECTSBOX();
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(0, IDC_OBJECT_SELECTED_CHECK));
    EXPECT_EQ("0", Text(0, IDC_OBJECT_FREQUENCY_TEXT));
    // Select gives a set without frequency the least one.
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(1, IDC_OBJECT_SELECTED_CHECK));
    EXPECT_EQ("1", Text(1, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ("0", Text(2, IDC_OBJECT_ANIMATION_TEXT));
    EXPECT_EQ("0", Text(2, IDC_OBJECT_SPEED_TEXT));
    // Default: every set on at 1 / 250 / 50, back to the first set.
    EXPECT_EQ("0", Text(3, IDC_OBJECT_SET_TEXT));
    EXPECT_EQ("250", Text(3, IDC_OBJECT_ANIMATION_TEXT));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(3, IDC_OBJECT_SELECTED_CHECK));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(1, Plasma_Settings.object_selected[i]);
        EXPECT_EQ(1, Plasma_Settings.object_frequency[i]);
        EXPECT_EQ(250.0, Plasma_Settings.object_animation_speed[i]);
        EXPECT_EQ(50.0, Plasma_Settings.object_speed[i]);
    }
    // Set 3 is not loaded, so Default must not switch it on.
    EXPECT_EQ(0, Plasma_Settings.object_selected[3]);
}

TEST_F(Slide_Objects_Fixture, NoneClearsEverySet) {
    Script_Set("press:7;ok");
    Run_Dialog_SLIDEOBJECTSBOX();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(0, Plasma_Settings.object_selected[i]);
        EXPECT_EQ(0, Plasma_Settings.object_frequency[i]);
        EXPECT_EQ(0.0, Plasma_Settings.object_animation_speed[i]);
        EXPECT_EQ(0.0, Plasma_Settings.object_speed[i]);
    }
}

// The texts and the bars part ways here: 5000 is shown in full while its bar stops at 200. NaN is
// shown as 0, and -1e30 leaves its bar at 0. One step left from 5000 lands on the end, 200, not on
// 199, and is stored although Esc closes the dialog.
TEST_F(Slide_Objects_Fixture, ValuesFromAPresetOutsideTheBars) {
    Plasma_Settings.object_frequency[0] = 5000;
    Plasma_Settings.object_animation_speed[0] = std::nan("");
    Plasma_Settings.object_speed[0] = -1e30;
    Script_Set("snap;scroll:1030:LINELEFT;snap;esc");
    Run_Dialog_SLIDEOBJECTSBOX();
    EXPECT_EQ("5000", Text(0, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ(200, Dialog_Record_Scroll_Pos(0, IDC_OBJECT_FREQUENCY_BAR));
    EXPECT_EQ("0", Text(0, IDC_OBJECT_ANIMATION_TEXT));
    EXPECT_EQ(0, Dialog_Record_Scroll_Pos(0, IDC_OBJECT_SPEED_BAR));
    EXPECT_EQ("200", Text(1, IDC_OBJECT_FREQUENCY_TEXT));
    EXPECT_EQ(200, Plasma_Settings.object_frequency[0]);
}

TEST_F(Slide_Objects_Fixture, ASetWithoutPictureEndsTheDialog) {
    // Set 0 keeps its picture, so the dialog opens normally and fails on the move to set 1.
    Release_Surface(&Objects_Data[1].images);
    Script_Set("scroll:1033:LINERIGHT;scroll:1030:LINERIGHT;ok");
    EXPECT_EQ(IDCANCEL, Run_Dialog_SLIDEOBJECTSBOX());
    EXPECT_NE(std::string::npos, Messages().find("Slide_Objects_Dialog_Box():Unable to find image for fx object #1"))
        << Messages();
    // The steps after the failed move must have no effect: the frequency step would otherwise have
    // made one of these 11 or 21.
    EXPECT_EQ(10, Plasma_Settings.object_frequency[0]);
    EXPECT_EQ(20, Plasma_Settings.object_frequency[1]);
    // The dialog ended before the script did, so the unused steps are dropped.
    Script_Set(nullptr);
}

}  // namespace

namespace {

TEST_F(Slide_Objects_Fixture, ALostPictureThatCannotBeRestoredEndsTheDialog) {
    // No object files to reload from: the restore fails and the set has no picture any more.
    DDraw_Lose_Surface(Objects_Data[0].images);
    Script_Set("ok");
    // The lost picture belongs to set 0, the one shown on opening, so the dialog ends with
    // IDCANCEL despite the ok in the script.
    EXPECT_EQ(IDCANCEL, Run_Dialog_SLIDEOBJECTSBOX());
    EXPECT_NE(std::string::npos, Messages().find("Slide_Objects_Dialog_Box():Image lost for fx object #0")) << Messages();
    DDraw_Reset_Faults();
    Script_Set(nullptr);
}

}  // namespace

namespace {

// What the owner window saw of a setting while the dialog waited for the user.
double (*Read_Slide_Setting)() = nullptr;
// -1 is not a live value of any case, so a dialog that never reports idle to its owner fails the
// comparison.
double Slide_Setting_While_Open = -1.0;

// Windows sends WM_ENTERIDLE to the owner of a modal dialog when the dialog's message queue is
// empty. That makes it the moment to read the setting with the dialog still open. The reader is
// null outside the loop of cases, hence the check; every message goes on to the default procedure.
int64_t Watching_Owner(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    if (message == WM_ENTERIDLE && Read_Slide_Setting) Slide_Setting_While_Open = Read_Slide_Setting();
    return Win_Default_Procedure(window, message, wparam, lparam);
}

// Each case changes one control, lets the dialog go idle and cancels. Watching_Owner reads the
// setting at the idle step, and the test reads it again after the dialog has closed, so the live
// value and the restored one are checked separately.
TEST_F(Slide_Dialog_Fixture, TheSlidesFollowTheDialogWhileItIsOpenAndCancelPutsThemBack) {
    ASSERT_EQ(1, Win_Register_Class("Quillorne", Watching_Owner, 0));
    // The dialogs need an owner for the idle message to reach Watching_Owner; the fixture leaves
    // Main_Window null.
    Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, 320, 240, 0, 0);
    ASSERT_NE(Main_Window, nullptr);
    // A case names the dialog to run, its script, a reader for the setting and the value expected
    // while the dialog is open. The granularity case drags to 101 and expects 100, by the rounding
    // to multiples of 4. The multicolour value is worked out when the table is built, which holds
    // as long as every earlier case restores the setting.
    struct Case {
        const char* what;
        int (*run)();
        const char* script;
        double (*read)();
        double live;
    } cases[] = {
        {"granularity, when the drag ends", Run_Dialog_GRANULARITYBOX, "scroll:1026:POS:101;idle;cancel",
         [] { return (double)Plasma_Settings.granularity; }, 100},
        {"slide speed", Run_Dialog_SLIDESPEEDBOX, "scroll:1028:POS:40;idle;cancel",
         [] { return Plasma_Settings.slide_speed; }, 40},
        {"zone frequency (the bar runs the other way)", Run_Dialog_ZONEBOX, "scroll:1041:RIGHT;idle;cancel",
         [] { return (double)Plasma_Settings.zone_frequency; }, 0},
        {"multicolour zones", Run_Dialog_ZONEBOX, "check:1046;idle;cancel",
         [] { return (double)Plasma_Settings.multicolour_zones; }, (double)(1 - Plasma_Settings.multicolour_zones)},
        {"fade light", Run_Dialog_FADEBOX, "scroll:1064:POS:77;idle;cancel",
         [] { return (double)Plasma_Settings.fade_light; }, 77},
        {"direction", Run_Dialog_DIRECTIONBOX, "list:1058:1;idle;cancel",
         [] { return (double)Plasma_Settings.slide_direction; }, 1},
        {"direction change frequency", Run_Dialog_DIRECTIONBOX, "scroll:1054:POS:12;idle;cancel",
         [] { return (double)Plasma_Settings.direction_change_frequency; }, 12},
        {"background", Run_Dialog_BACKGROUNDBOX, "list:1036:3;idle;cancel",
         [] { return (double)Plasma_Settings.background; }, 3},
        {"gradient brightness", Run_Dialog_BACKGROUNDBOX, "scroll:1037:POS:100;idle;cancel",
         [] { return (double)Plasma_Settings.gradient_brightness; }, 100},
        {"sine-wave amplitude", Run_Dialog_SINEWAVEBOX, "scroll:1071:POS:123;idle;cancel",
         [] { return (double)Plasma_Settings.wave_amplitude; }, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read_Slide_Setting = c.read;
        // Reset for each case, so that a value read in the one before cannot pass for this one.
        Slide_Setting_While_Open = -1.0;
        double before = c.read();
        // If the setting already had the live value, the case would pass even if the dialog did
        // nothing.
        ASSERT_NE(before, c.live) << "the case must change the setting";
        Script_Set(c.script);
        EXPECT_EQ(c.run(), IDCANCEL);
        EXPECT_DOUBLE_EQ(Slide_Setting_While_Open, c.live) << "the slides are drawn with the dialog's value";
        EXPECT_DOUBLE_EQ(c.read(), before) << "Cancel puts the setting of the opening back";
    }
    // The reader is cleared before the window goes, so messages sent while it is destroyed no
    // longer read a setting. Main_Window is then set to null so that it does not keep a destroyed
    // window.
    Read_Slide_Setting = nullptr;
    Win_Destroy_Window(Main_Window);
    Main_Window = nullptr;
}

}  // namespace
