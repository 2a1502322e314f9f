// The sine-wave dialog driven through the dialog runner: working copies against the settings,
// the density's step conversion, the two toggle buttons, and OK against Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/system.h"
#include "resources/dialogs_slides.h"
#include "settings/plasma_settings.h"
#include "shell/globals.h"
#include "waves/sine_wave.h"
#include "waves/wave_dialog.h"

namespace {

// Runs the wave dialog from a script of scrolls, presses and a closing OK or Cancel, then checks
// both the controls captured in the dialog records and the values left in Plasma_Settings. SetUp
// clears the settings, the pending wave reset, the records and the script, so a fixture test fills
// in just the fields it depends on. Settings and script have to be in place before
// Run_Dialog_SINEWAVEBOX is called. Each "snap" in a script captures a record, and the checks read
// records by index, starting at 0.
struct Wave_Dialog_Fixture : ::testing::Test {
    void SetUp() override {
        Reset_Shell_Globals();
        Screen_Mode = WINDOWED;
        Main_Window = nullptr;
        memset(&Plasma_Settings, 0, sizeof Plasma_Settings);
        Waves_Reset_Pending = 0;
        Dialog_Records_Clear();
        Script_Set(nullptr);
    }
    void TearDown() override { Script_Set(nullptr); }

    static std::string Text(int record, int id) {
        char text[64] = "";
        Dialog_Record_Text(record, id, text, sizeof text);
        return text;
    }
};

TEST(Wave_Density_Test, BarPositionsAndDensities) {
    // One bar step is 0.0002 of density, so 0.05 / 0.0002 gives position 250, and 250 * 0.0002
    // gives 0.05 back. The bar's ends, 1 and 1000, stand for 0.0002 and 0.2.
    EXPECT_EQ(250, Wave_Density_Position(0.05));
    EXPECT_EQ(0.05, Wave_Density_From_Position(250));
    EXPECT_EQ(1, Wave_Density_Position(0.0002));
    EXPECT_EQ(1000, Wave_Density_Position(0.2));
    EXPECT_DOUBLE_EQ(0.2, Wave_Density_From_Position(1000));
    // Truncated, not rounded; and safe for what a bad preset may hold.
    EXPECT_EQ(61, Wave_Density_Position(0.0123));
    // NaN and values beyond the int range have no defined conversion to int in C++, so the
    // function has to settle them itself: NaN becomes 0 and a huge density stops at the largest
    // int.
    EXPECT_EQ(0, Wave_Density_Position(std::nan("")));
    EXPECT_EQ(2147483647, Wave_Density_Position(1e20));
}

TEST_F(Wave_Dialog_Fixture, AllZeroSettingsShowTheBarsAtTheirMinimumAndWriteZeroBack) {
    Script_Set("snap;ok");
    EXPECT_EQ(IDOK, Run_Dialog_SINEWAVEBOX());
    struct Bar {
        int bar, text, minimum, maximum;
    } bars[] = {
        {IDC_WAVE_PIXELS_BAR, IDC_WAVE_PIXELS_TEXT, 1, 256},     {IDC_WAVE_AMPLITUDE_BAR, IDC_WAVE_AMPLITUDE_TEXT, 0, 500},
        {IDC_WAVE_VARIANCE_BAR, IDC_WAVE_VARIANCE_TEXT, 1, 100}, {IDC_WAVE_DENSITY_BAR, IDC_WAVE_DENSITY_TEXT, 1, 1000},
        {IDC_WAVE_BAND_BAR, IDC_WAVE_BAND_TEXT, 1, 256},
    };
    // The bar and its text disagree on purpose here: four of the bars cannot go below 1, so they
    // rest at 1 while the text beside them still shows the working value 0.
    for (const Bar& b : bars) {
        int minimum = -1, maximum = -1;
        ASSERT_EQ(1, Dialog_Record_Scroll_Range(0, b.bar, &minimum, &maximum));
        EXPECT_EQ(b.minimum, minimum) << b.bar;
        EXPECT_EQ(b.maximum, maximum) << b.bar;
        EXPECT_EQ(b.minimum, Dialog_Record_Scroll_Pos(0, b.bar)) << b.bar;
        EXPECT_EQ("0", Text(0, b.text)) << b.bar;
    }
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(0, IDC_WAVE_MULTICOLOUR_CHECK));
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(0, IDC_WAVE_CLEAR_CHECK));
    // The working copies are the settings, not the bar positions.
    EXPECT_EQ(0, Plasma_Settings.wave_pixels_per_frame);
    EXPECT_EQ(0, Plasma_Settings.wave_variance);
    EXPECT_EQ(0.0, Plasma_Settings.wave_density);
    EXPECT_EQ(0, Plasma_Settings.wave_band_width);
    // OK asks for the waves to start again even though no value was changed.
    EXPECT_EQ(1, Waves_Reset_Pending);
}

TEST_F(Wave_Dialog_Fixture, ABarMovedFromZeroStepsFromTheWorkingValue) {
    // Stepping right from 0 gives 1; a step taken from the bar's resting position 1 would give 2.
    // Stepping left from 0 is raised to the minimum 1, POS:17 is taken directly, and RIGHT jumps
    // to position 1000, which is density 0.2.
    Script_Set("scroll:1069:LINERIGHT;scroll:1073:LINELEFT;scroll:1081:POS:17;scroll:1075:RIGHT;ok");
    Run_Dialog_SINEWAVEBOX();
    EXPECT_EQ(1, Plasma_Settings.wave_pixels_per_frame);
    EXPECT_EQ(1, Plasma_Settings.wave_variance);
    EXPECT_EQ(17, Plasma_Settings.wave_band_width);
    EXPECT_DOUBLE_EQ(0.2, Plasma_Settings.wave_density);
}

TEST_F(Wave_Dialog_Fixture, DensityOpensAtItsStepAndComesBackUnchanged) {
    Plasma_Settings.wave_density = 0.05;
    Script_Set("snap;ok");
    Run_Dialog_SINEWAVEBOX();
    EXPECT_EQ("250", Text(0, IDC_WAVE_DENSITY_TEXT));
    EXPECT_EQ(250, Dialog_Record_Scroll_Pos(0, IDC_WAVE_DENSITY_BAR));
    EXPECT_EQ(0.05, Plasma_Settings.wave_density);

    // A density between two steps is kept as it is unless its bar is moved.
    Plasma_Settings.wave_density = 0.0123;
    // Position 61 converts back to 0.0122, so an OK that rebuilt the density from the bar would
    // fail the exact comparison with 0.0123.
    Script_Set("ok");
    Run_Dialog_SINEWAVEBOX();
    EXPECT_EQ(0.0123, Plasma_Settings.wave_density);
    Script_Set("scroll:1075:LINERIGHT;ok");
    Run_Dialog_SINEWAVEBOX();
    // The step starts from the truncated position: 0.0123 sits at 61, one step right is 62, and
    // the density becomes 0.0124.
    EXPECT_DOUBLE_EQ(62 * 0.0002, Plasma_Settings.wave_density);
}

TEST_F(Wave_Dialog_Fixture, AmplitudeCanBeZeroAndStepsStopAtTheEnds) {
    Plasma_Settings.wave_amplitude = 100;
    Plasma_Settings.wave_pixels_per_frame = 256;
    Plasma_Settings.wave_variance = 1;
    // Amplitude is the one bar with a minimum of 0, so LEFT takes it from 100 to 0. The other two
    // bars start at an end and are pushed past it by line and page steps, which must leave 256 and
    // 1 as they were.
    Script_Set("scroll:1071:LEFT;scroll:1069:LINERIGHT;scroll:1069:PAGERIGHT;scroll:1073:PAGELEFT;snap;ok");
    Run_Dialog_SINEWAVEBOX();
    EXPECT_EQ("0", Text(0, IDC_WAVE_AMPLITUDE_TEXT));
    EXPECT_EQ("256", Text(0, IDC_WAVE_PIXELS_TEXT));
    EXPECT_EQ("1", Text(0, IDC_WAVE_VARIANCE_TEXT));
    EXPECT_EQ(0, Plasma_Settings.wave_amplitude);
    EXPECT_EQ(256, Plasma_Settings.wave_pixels_per_frame);
    EXPECT_EQ(1, Plasma_Settings.wave_variance);
}

TEST_F(Wave_Dialog_Fixture, CancelAfterTogglingMulticolourChangesNothing) {
    Plasma_Settings.multicolour_waves = 0;
    Plasma_Settings.wave_amplitude = 100;
    Plasma_Settings.wave_density = 0.05;
    // The snap comes straight after the press, so the record proves that the box did change before
    // Cancel threw the change away.
    Script_Set("press:1078;snap;scroll:1071:RIGHT;scroll:1075:LEFT;cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_SINEWAVEBOX());
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_WAVE_MULTICOLOUR_CHECK));
    EXPECT_EQ(0, Plasma_Settings.multicolour_waves);
    EXPECT_EQ(100, Plasma_Settings.wave_amplitude);
    EXPECT_EQ(0.05, Plasma_Settings.wave_density);
    // The values were tried out on the waves while the dialog was open: they start again with
    // the settings put back.
    EXPECT_EQ(1, Waves_Reset_Pending);
    // The flag is cleared by hand because the first run left it at 1; otherwise the second run
    // could not show that an untouched dialog leaves it alone.
    Waves_Reset_Pending = 0;
    Script_Set("cancel");
    EXPECT_EQ(IDCANCEL, Run_Dialog_SINEWAVEBOX());
    EXPECT_EQ(0, Waves_Reset_Pending) << "nothing tried, nothing to start again";
}

TEST_F(Wave_Dialog_Fixture, ToggleButtonsOnOkAndTheBoxesThemselvesDoNothing) {
    Plasma_Settings.multicolour_waves = 1;
    Plasma_Settings.wave_clear_screen = 0;
    // The first snap follows actions on the check boxes and must still show the settings, 1 and 0.
    // The second follows presses of the two buttons and must show both flipped, which OK then
    // stores.
    Script_Set("check:1077;check:1079;snap;press:1078;press:1080;snap;ok");
    Run_Dialog_SINEWAVEBOX();
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(0, IDC_WAVE_MULTICOLOUR_CHECK));
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(0, IDC_WAVE_CLEAR_CHECK));
    EXPECT_EQ(BST_UNCHECKED, Dialog_Record_Checked(1, IDC_WAVE_MULTICOLOUR_CHECK));
    EXPECT_EQ(BST_CHECKED, Dialog_Record_Checked(1, IDC_WAVE_CLEAR_CHECK));
    EXPECT_EQ(0, Plasma_Settings.multicolour_waves);
    EXPECT_EQ(1, Plasma_Settings.wave_clear_screen);
}

}  // namespace
