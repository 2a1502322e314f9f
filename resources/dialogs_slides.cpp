// Layouts in dialog units of the 8-point dialog font. Controls the procedures never address
// have id -1; a label of width 0 is sized to its text.
#include "resources/dialogs_slides.h"

#include "platform/system.h"

// The row count is taken from the array at compile time, so templates stay right when rows are
// added or removed. Pass only the array itself, never a pointer to it.
#define DIALOG_COUNT(controls) ((int)(sizeof(controls) / sizeof((controls)[0])))

// The left end is labelled "high" and the right end "low", so the label order must match the way
// the procedure turns a bar position into a granularity. The end labels give width 0 and are sized
// to their text, but still state a height of 8.
static const Dialog_Control Granularity_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 141, 59, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 59, 50, 14},
    {DLG_SCROLLBAR, IDC_GRANULARITY_BAR, nullptr, 44, 27, 97, 13},
    {DLG_CTEXT, IDC_GRANULARITY_TEXT, "0", 72, 16, 50, 9},
    {DLG_LTEXT, -1, "high", 14, 30, 0, 8},
    {DLG_LTEXT, -1, "low", 152, 29, 0, 8},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 74, 59, 50, 14},
};
// The size is the OK button's far corner plus a margin of 7: 141 + 50 + 7 = 198 and 59 + 14 + 7 =
// 80. The other boxes here mostly follow the same sum, so moving the button row changes the
// height.
const Dialog_Template GRANULARITYBOX_Template = {
    "GRANULARITYBOX", "Kaleidoscope Granularity", 198, 80, 0, Granularity_Controls, DIALOG_COUNT(Granularity_Controls)};

// "min" is at the left and "max" at the right, whereas the plasma speed dialog has its fast end at
// the left. The ignore-fps box and button repeat that dialog's ids and positions; the box has no
// text, and the button carries the caption.
static const Dialog_Control Slide_Speed_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 131, 65, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 65, 50, 14},
    {DLG_SCROLLBAR, IDC_SLIDE_SPEED_BAR, nullptr, 36, 36, 114, 16},
    {DLG_CTEXT, IDC_SLIDE_SPEED_TEXT, "0", 71, 21, 55, 12},
    {DLG_LTEXT, -1, "max", 159, 40, 0, 8},
    {DLG_LTEXT, -1, "min", 14, 40, 0, 8},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 69, 65, 50, 14},
    {DLG_CHECKBOX, IDC_IGNORE_FPS_CHECK, nullptr, 13, 7, 8, 8},
    {DLG_PUSHBUTTON, IDC_IGNORE_FPS_BUTTON, "Ignore fps", 25, 7, 37, 10},
};
// Unlike SPEEDBOX, this template has no style set. The height is 65 + 14 + 7 = 86.
const Dialog_Template SLIDESPEEDBOX_Template = {
    "SLIDESPEEDBOX", "Slide Speed", 189, 86, 0, Slide_Speed_Controls, DIALOG_COUNT(Slide_Speed_Controls)};

// The selected box only shows the set's state: the Select and De-Select buttons change it.
static const Dialog_Control Slide_Objects_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 179, 234, 50, 14},
    {DLG_GROUPBOX, -1, "Object Frequency", 16, 91, 195, 39},
    {DLG_SCROLLBAR, IDC_OBJECT_FREQUENCY_BAR, nullptr, 67, 112, 99, 12},
    {DLG_CTEXT, IDC_OBJECT_FREQUENCY_TEXT, "0", 88, 99, 57, 9},
    {DLG_LTEXT, -1, "max", 170, 114, 0, 8},
    {DLG_LTEXT, -1, "min", 36, 114, 0, 8},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 7, 234, 50, 14},
    {DLG_PICTURE, IDC_OBJECT_PICTURE, nullptr, 7, 7, 64, 64},
    {DLG_SCROLLBAR, IDC_OBJECT_SET_BAR, nullptr, 113, 29, 70, 14},
    {DLG_CTEXT, IDC_OBJECT_SET_TEXT, "0", 121, 15, 54, 9},
    {DLG_PUSHBUTTON, IDC_OBJECT_SELECT, "Select", 158, 56, 40, 13},
    {DLG_PUSHBUTTON, IDC_OBJECT_DESELECT, "De-Select", 101, 56, 40, 13},
    {DLG_CHECKBOX, IDC_OBJECT_SELECTED_CHECK, nullptr, 81, 8, 8, 8},
    {DLG_PUSHBUTTON, IDC_OBJECT_ALL, "All", 158, 75, 40, 13},
    {DLG_PUSHBUTTON, IDC_OBJECT_NONE, "None", 101, 75, 40, 13},
    {DLG_GROUPBOX, -1, "Animation Speed ", 17, 135, 195, 39},
    {DLG_SCROLLBAR, IDC_OBJECT_ANIMATION_BAR, nullptr, 68, 156, 99, 12},
    {DLG_CTEXT, IDC_OBJECT_ANIMATION_TEXT, "0", 89, 143, 57, 9},
    {DLG_LTEXT, -1, "slow", 171, 158, 0, 8},
    {DLG_LTEXT, -1, "fast", 37, 158, 0, 8},
    {DLG_GROUPBOX, -1, "Speed ", 17, 180, 195, 39},
    {DLG_SCROLLBAR, IDC_OBJECT_SPEED_BAR, nullptr, 68, 201, 99, 12},
    {DLG_CTEXT, IDC_OBJECT_SPEED_TEXT, "0", 89, 188, 57, 9},
    {DLG_LTEXT, -1, "fast", 171, 203, 0, 8},
    {DLG_LTEXT, -1, "slow", 37, 203, 0, 8},
};
// There is no Cancel button, only OK and Default. The upper part picks an object set and shows its
// picture; the three framed bars below set frequency, animation speed and speed. Mind the end
// labels: frequency runs min to max and speed slow to fast, but animation runs fast to slow from
// left to right. Height: 234 + 14 + 7 = 255.
const Dialog_Template SLIDEOBJECTSBOX_Template = {"SLIDEOBJECTSBOX", "Select Slide Objects", 236, 255, 0,
                                                   Slide_Objects_Controls, DIALOG_COUNT(Slide_Objects_Controls)};

// The "variable" box lies inside the brightness frame, which spans y 57 to 117, so it reads as
// part of that setting. The button below is a command of its own, with an id for the procedure to
// act on; the sine wave settings themselves are laid out in SINEWAVEBOX. There is no Default
// button.
static const Dialog_Control Background_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 153, 167, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 167, 50, 14},
    {DLG_LISTBOX, IDC_BACKGROUND_LIST, nullptr, 65, 7, 76, 39},
    {DLG_GROUPBOX, -1, "Colour Gradient  Brightness", 33, 57, 140, 60},
    {DLG_SCROLLBAR, IDC_BRIGHTNESS_BAR, nullptr, 49, 85, 104, 14},
    {DLG_CTEXT, IDC_BRIGHTNESS_TEXT, "0", 86, 70, 34, 9},
    {DLG_AUTOCHECKBOX, IDC_GRADIENT_VARIABLE_CHECK, "variable", 83, 104, 40, 10},
    {DLG_PUSHBUTTON, IDC_CONFIGURE_SINE_WAVES, "Configure Sine Waves", 40, 136, 125, 14},
};
// 153 + 50 + 7 = 210 across, 167 + 14 + 7 = 188 down.
const Dialog_Template BACKGROUNDBOX_Template = {"BACKGROUNDBOX", "Kaleidoscope Background", 210, 188, 0,
                                                 Background_Controls, DIALOG_COUNT(Background_Controls)};

// The duration group is the frequency group moved down by 58: frame 7 to 65, number 19 to 77, bar
// 31 to 89, labels 34 to 92. Keep that distance in every row when changing either group. The
// multicolour box stands outside both frames.
static const Dialog_Control Zone_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 132, 151, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 151, 50, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 69, 151, 50, 14},
    {DLG_GROUPBOX, -1, "Frequency ", 7, 7, 175, 50},
    {DLG_SCROLLBAR, IDC_ZONE_FREQUENCY_BAR, nullptr, 46, 31, 97, 14},
    {DLG_CTEXT, IDC_ZONE_FREQUENCY_TEXT, "0", 69, 19, 50, 9},
    {DLG_LTEXT, -1, "max", 153, 34, 0, 8},
    {DLG_LTEXT, -1, "min", 20, 34, 0, 8},
    {DLG_GROUPBOX, -1, "Duration", 7, 65, 175, 50},
    {DLG_SCROLLBAR, IDC_ZONE_DURATION_BAR, nullptr, 46, 89, 97, 14},
    {DLG_CTEXT, IDC_ZONE_DURATION_TEXT, "0", 69, 77, 50, 9},
    {DLG_LTEXT, -1, "max", 153, 92, 0, 8},
    {DLG_LTEXT, -1, "min", 20, 92, 0, 8},
    {DLG_AUTOCHECKBOX, IDC_MULTICOLOUR_ZONES_CHECK, "Multicolour Zones", 63, 133, 75, 10},
};
// 132 + 50 + 7 = 189 across, 151 + 14 + 7 = 172 down.
const Dialog_Template ZONEBOX_Template = {"ZONEBOX", "Homogenous Zones", 189, 172, 0, Zone_Controls,
                                           DIALOG_COUNT(Zone_Controls)};

// The frequency bar is labelled "max" at the left and "min" at the right, the reverse of the zone
// dialog's bars. "&Default" is the only caption in these tables with an ampersand, which in
// Windows dialog texts marks the next letter as the access key. Cancel comes before OK in the
// table, though on screen it is at the left as elsewhere.
static const Dialog_Control Direction_Controls[] = {
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 114, 50, 14},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 175, 114, 50, 14},
    {DLG_GROUPBOX, -1, "Frequency of Direction Change", 28, 57, 174, 52},
    {DLG_SCROLLBAR, IDC_DIRECTION_BAR, nullptr, 58, 83, 110, 15},
    {DLG_CTEXT, IDC_DIRECTION_TEXT, "0", 80, 69, 70, 9},
    {DLG_LTEXT, -1, "min", 178, 86, 0, 8},
    {DLG_LTEXT, -1, "max", 38, 86, 0, 8},
    {DLG_LISTBOX, IDC_DIRECTION_LIST, nullptr, 80, 7, 69, 42},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "&Default", 90, 114, 50, 14},
};
// The margins differ from the usual 7 here: 175 + 50 + 6 = 231 across and 114 + 14 + 12 = 140
// down.
const Dialog_Template DIRECTIONBOX_Template = {"DIRECTIONBOX", "Slide Direction", 231, 140, 0, Direction_Controls,
                                               DIALOG_COUNT(Direction_Controls)};

// Three equal groups 53 units apart, for light, hue and saturation: frames at 7, 60 and 113, bars
// at 33, 86 and 139. Each runs from "min" at the left to "max" at the right. A fourth group would
// start at 166 and push the button row down. There is no Default button.
static const Dialog_Control Fade_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 137, 172, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 172, 50, 14},
    {DLG_GROUPBOX, -1, "Light", 7, 7, 180, 50},
    {DLG_SCROLLBAR, IDC_FADE_LIGHT_BAR, nullptr, 42, 33, 110, 13},
    {DLG_CTEXT, IDC_FADE_LIGHT_TEXT, "0", 72, 20, 50, 9},
    {DLG_LTEXT, -1, "min", 20, 36, 0, 8},
    {DLG_LTEXT, -1, "max", 158, 36, 0, 8},
    {DLG_GROUPBOX, -1, "Hue", 7, 60, 180, 50},
    {DLG_SCROLLBAR, IDC_FADE_HUE_BAR, nullptr, 42, 86, 110, 13},
    {DLG_CTEXT, IDC_FADE_HUE_TEXT, "0", 72, 73, 50, 9},
    {DLG_LTEXT, -1, "min", 20, 89, 0, 8},
    {DLG_LTEXT, -1, "max", 158, 89, 0, 8},
    {DLG_GROUPBOX, -1, "Saturation", 7, 113, 180, 50},
    {DLG_SCROLLBAR, IDC_FADE_SATURATION_BAR, nullptr, 42, 139, 110, 13},
    {DLG_CTEXT, IDC_FADE_SATURATION_TEXT, "0", 72, 126, 50, 9},
    {DLG_LTEXT, -1, "min", 20, 142, 0, 8},
    {DLG_LTEXT, -1, "max", 158, 142, 0, 8},
};
// 137 + 50 + 7 = 194 across, 172 + 14 + 7 = 193 down.
const Dialog_Template FADEBOX_Template = {"FADEBOX", "Fade", 194, 193, 0, Fade_Controls, DIALOG_COUNT(Fade_Controls)};

// Five frames of 150 x 70 stand in two columns, at x 7 and x 170; the two switches take the sixth
// place at the lower right. Wave Density alone has "max" at the left and "min" at the right. Each
// switch is a box without text plus a button with the caption, and both have ids, so the procedure
// must deal with them as a pair.
static const Dialog_Control Sine_Wave_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 270, 234, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 234, 50, 14},
    {DLG_GROUPBOX, -1, "Pixels Plotted Per Frame", 7, 7, 150, 70},
    {DLG_SCROLLBAR, IDC_WAVE_PIXELS_BAR, nullptr, 39, 39, 81, 12},
    {DLG_CTEXT, IDC_WAVE_PIXELS_TEXT, "0", 49, 21, 68, 12},
    {DLG_LTEXT, -1, "min", 19, 41, 12, 8},
    {DLG_LTEXT, -1, "max", 128, 41, 14, 8},
    {DLG_GROUPBOX, -1, "Wave Amplitude", 7, 84, 150, 70},
    {DLG_SCROLLBAR, IDC_WAVE_AMPLITUDE_BAR, nullptr, 39, 116, 81, 12},
    {DLG_CTEXT, IDC_WAVE_AMPLITUDE_TEXT, "0", 49, 98, 68, 12},
    {DLG_LTEXT, -1, "min", 19, 119, 12, 8},
    {DLG_LTEXT, -1, "max", 128, 119, 14, 8},
    {DLG_GROUPBOX, -1, "Wave Variance", 170, 7, 150, 70},
    {DLG_SCROLLBAR, IDC_WAVE_VARIANCE_BAR, nullptr, 202, 38, 81, 12},
    {DLG_CTEXT, IDC_WAVE_VARIANCE_TEXT, "0", 212, 20, 68, 12},
    {DLG_LTEXT, -1, "min", 182, 41, 12, 8},
    {DLG_LTEXT, -1, "max", 291, 41, 14, 8},
    {DLG_GROUPBOX, -1, "Wave Density", 170, 84, 150, 70},
    {DLG_SCROLLBAR, IDC_WAVE_DENSITY_BAR, nullptr, 202, 118, 81, 12},
    {DLG_CTEXT, IDC_WAVE_DENSITY_TEXT, "0", 212, 100, 68, 12},
    {DLG_LTEXT, -1, "max", 182, 121, 14, 8},
    {DLG_LTEXT, -1, "min", 293, 121, 12, 8},
    {DLG_CHECKBOX, IDC_WAVE_MULTICOLOUR_CHECK, nullptr, 194, 179, 13, 12},
    {DLG_PUSHBUTTON, IDC_WAVE_MULTICOLOUR_BUTTON, "Multicolour Waves", 211, 179, 85, 13},
    {DLG_CHECKBOX, IDC_WAVE_CLEAR_CHECK, nullptr, 194, 204, 13, 12},
    {DLG_PUSHBUTTON, IDC_WAVE_CLEAR_BUTTON, "Clear Screen ", 211, 204, 85, 13},
    {DLG_GROUPBOX, -1, "Band Width", 7, 160, 150, 70},
    {DLG_SCROLLBAR, IDC_WAVE_BAND_BAR, nullptr, 39, 192, 81, 12},
    {DLG_CTEXT, IDC_WAVE_BAND_TEXT, "0", 49, 174, 68, 12},
    {DLG_LTEXT, -1, "min", 19, 194, 12, 8},
    {DLG_LTEXT, -1, "max", 128, 194, 14, 8},
};
// The right column's frames and the OK button both end at x 320, so 320 + 7 = 327 is the width.
// The height is 234 + 14 + 7 = 255.
const Dialog_Template SINEWAVEBOX_Template = {"SINEWAVEBOX", "Sine Wave Configuration", 327, 255, 0,
                                               Sine_Wave_Controls, DIALOG_COUNT(Sine_Wave_Controls)};

// The speed group repeats the interval group 46 units lower: frame 7 to 53, number 19 to 65, bar
// 31 to 77. The interval's left end reads "off" because its caption gives 0 that meaning, so the
// bar's lowest position has to stand for 0 for the label to hold. Speed runs from slow to fast.
static const Dialog_Control Journey_Controls[] = {
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 143, 101, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 101, 50, 14},
    {DLG_GROUPBOX, -1, "Interval (seconds, 0 = off)", 7, 7, 186, 42},
    {DLG_SCROLLBAR, IDC_JOURNEY_INTERVAL_BAR, nullptr, 40, 31, 120, 12},
    {DLG_CTEXT, IDC_JOURNEY_INTERVAL_TEXT, "0", 75, 19, 50, 9},
    {DLG_LTEXT, -1, "off", 18, 33, 0, 8},
    {DLG_LTEXT, -1, "max", 166, 33, 0, 8},
    {DLG_GROUPBOX, -1, "Transition Speed", 7, 53, 186, 42},
    {DLG_SCROLLBAR, IDC_JOURNEY_SPEED_BAR, nullptr, 40, 77, 120, 12},
    {DLG_CTEXT, IDC_JOURNEY_SPEED_TEXT, "0", 75, 65, 50, 9},
    {DLG_LTEXT, -1, "slow", 16, 79, 0, 8},
    {DLG_LTEXT, -1, "fast", 166, 79, 0, 8},
};
// 143 + 50 + 7 = 200 across, 101 + 14 + 7 = 122 down. There is no Default button.
const Dialog_Template JOURNEYBOX_Template = {"JOURNEYBOX", "Random Presets", 200, 122, 0, Journey_Controls,
                                              DIALOG_COUNT(Journey_Controls)};
