// Dialog templates of the saver: the information dialogs and the plasma dialogs. Positions and
// sizes are dialog units; labels without a size are sized to their text.
#include "resources/dialogs.h"

// Counts the rows at compile time, so adding a row to a control table updates its template by
// itself. It needs the array itself: a pointer would also compile but give a wrong number. The
// cast turns the size_t quotient into an int.
#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

// ---- information dialogs ----

static const Dialog_Control About_Controls[] = {
    {DLG_PICTURE, IDC_ABOUT_PICTURE, nullptr, 0, 0, 154, 115},
};
// The picture covers the whole 154 x 115 box from its corner, so a change to one size must be made
// to the other as well. There is no title because the style has no caption, and no button row, so
// closing cannot rely on IDOK or IDCANCEL from a button here.
const Dialog_Template ABOUTBOX_Template = {"ABOUTBOX", nullptr, 154, 115, DLG_STYLE_NO_CAPTION, About_Controls,
                                           COUNT_OF(About_Controls)};

// The list ends at x 117 and the button column starts at 130. The Default button sits apart from
// the other two so that its bottom edge, 76 + 14 = 90, lines up with that of the list, 7 + 83 =
// 90.
static const Dialog_Control Resolution_Controls[] = {
    {DLG_LISTBOX, IDC_RESOLUTION_LIST, nullptr, 7, 7, 110, 83},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 130, 7, 50, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 130, 24, 50, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 130, 76, 50, 14},
};
// The box is its outermost controls plus a margin of 7: 130 + 50 + 7 = 187 across and 90 + 7 = 97
// down. Moving a button means working these out again.
const Dialog_Template RESOLUTIONBOX_Template = {"RESOLUTIONBOX", "Fullscreen Resolution", 187, 97, 0,
                                                Resolution_Controls, COUNT_OF(Resolution_Controls)};

// The three memory lines have ids so that the dialog procedure can address them; their texts here
// are only starting labels. The heading and the frame have id -1 because nothing needs to find
// them. Lines are 18 units apart and inset 10 from each side of the frame.
static const Dialog_Control Info_Controls[] = {
    {DLG_CTEXT, -1, "Quillorne V 1.5", 7, 7, 236, 10},
    {DLG_GROUPBOX, -1, "System Memory", 7, 22, 236, 76},
    {DLG_LTEXT, IDC_INFO_VIDEO_RAM_TEXT, "VIDEO RAM", 17, 38, 216, 10},
    {DLG_LTEXT, IDC_INFO_SYSTEM_RAM_TEXT, "SYSTEM RAM", 17, 56, 216, 10},
    {DLG_LTEXT, IDC_INFO_OBJECTS_RAM_TEXT, "OBJECTS RAM", 17, 74, 216, 10},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 100, 104, 50, 14},
};
// OK is centred: 100 + 50 / 2 = 125, half of the width 250. A wider box needs the button moved
// too.
const Dialog_Template INFOBOX_Template = {"INFOBOX", "System Information", 250, 125, 0, Info_Controls,
                                          COUNT_OF(Info_Controls)};

// The second sentence is split by hand over two rows 10 units apart, while the long notice is one
// control of 208 x 72. Its two literals are joined by the compiler, so the space after "Please"
// must stay or the words run together.
static const Dialog_Control Introduction_Controls[] = {
    {DLG_CTEXT, -1, "Welcome to Quillorne", 7, 7, 224, 10},
    {DLG_CTEXT, -1, "Please be patient whilst Quillorne expands", 7, 22, 224, 10},
    {DLG_CTEXT, -1, "the kaleidoscope object set.", 7, 32, 224, 10},
    {DLG_GROUPBOX, -1, "24-bit viideo cards", 7, 50, 224, 92},
    {DLG_CTEXT, -1,
     "Those of you with 24 bit video cards will find the kaleidoscope generating very low frame rates. Please "
     "refer to  \"Troubleshooting\" in the help manual for further details.",
     15, 64, 208, 72},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 94, 149, 50, 14},
};
// The only button is OK, centred at 94 + 25 = 119, half of 238. The height is 149 + 14 + 7 = 170.
const Dialog_Template INTRODUCTIONBOX_Template = {"INTRODUCTIONBOX", "Welcome to Quillorne", 238, 170, 0,
                                                  Introduction_Controls, COUNT_OF(Introduction_Controls)};

// ---- plasma dialogs: one scroll bar with its number, a label at each end ----

static const Dialog_Control Speed_Controls[] = {
    {DLG_SCROLLBAR, IDC_PLASMA_SPEED_BAR, nullptr, 38, 38, 105, 11},
    {DLG_CTEXT, IDC_PLASMA_SPEED_TEXT, "0", 57, 24, 70, 8},
    {DLG_LTEXT, -1, "Fast", 15, 39, 0, 0},
    {DLG_LTEXT, -1, "Slow", 154, 40, 0, 0},
    {DLG_CHECKBOX, IDC_IGNORE_FPS_CHECK, nullptr, 13, 7, 8, 8},
    {DLG_PUSHBUTTON, IDC_IGNORE_FPS_BUTTON, "Ignore fps", 25, 7, 37, 10},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 157, 63, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 63, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 66, 63, 50, 14},
};
// The one template in this group with the system-modal style. Its left end is labelled "Fast" and
// its right end "Slow", so the number the bar stands for should grow towards slow. The ignore-fps
// box has no text of its own; the button beside it carries the caption, and SLIDESPEEDBOX uses the
// same pair of ids.
const Dialog_Template SPEEDBOX_Template = {"SPEEDBOX", "Plasma Speed", 192, 84, DLG_STYLE_SYSMODAL, Speed_Controls,
                                           COUNT_OF(Speed_Controls)};

// "High" is on the left and "Low" on the right, the reverse of the sway dialog's order. The labels
// are plain text, so they must be kept in step with how the procedure reads the bar.
static const Dialog_Control Contrast_Controls[] = {
    {DLG_SCROLLBAR, IDC_PLASMA_CONTRAST_BAR, nullptr, 36, 23, 105, 11},
    {DLG_CTEXT, IDC_PLASMA_CONTRAST_TEXT, "0", 54, 7, 70, 8},
    {DLG_LTEXT, -1, "High", 13, 24, 0, 0},
    {DLG_LTEXT, -1, "Low", 150, 24, 0, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 153, 55, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 55, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 69, 55, 51, 14},
};
// Sizes follow the OK button at the lower right: 153 + 28 + 7 = 188 and 55 + 14 + 7 = 76.
const Dialog_Template CONTRASTBOX_Template = {"CONTRASTBOX", "Plasma Contrast", 188, 76, 0, Contrast_Controls,
                                              COUNT_OF(Contrast_Controls)};

// Bar, number and end labels stand at the same places in the sway, ripple, interference,
// complexity and random colour dialogs; mainly the button row and the box size differ. A shift of
// the common part should be made in all five.
static const Dialog_Control Sway_Controls[] = {
    {DLG_SCROLLBAR, IDC_PLASMA_SWAY_BAR, nullptr, 37, 24, 105, 11},
    {DLG_CTEXT, IDC_PLASMA_SWAY_TEXT, "0", 54, 7, 70, 8},
    {DLG_LTEXT, -1, "Min", 16, 23, 0, 0},
    {DLG_LTEXT, -1, "Max", 157, 25, 0, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 154, 50, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 50, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 72, 50, 46, 14},
};
// 154 + 28 + 7 = 189 across, 50 + 14 + 7 = 71 down.
const Dialog_Template SWAYBOX_Template = {"SWAYBOX", "Plasma Sway", 189, 71, 0, Sway_Controls, COUNT_OF(Sway_Controls)};

// The control ids say "ripples", as the title does, while the template's name says ANGLE_A; search
// for both when changing this dialog.
static const Dialog_Control Angle_A_Controls[] = {
    {DLG_SCROLLBAR, IDC_PLASMA_RIPPLES_BAR, nullptr, 37, 24, 105, 11},
    {DLG_CTEXT, IDC_PLASMA_RIPPLES_TEXT, "0", 54, 7, 70, 8},
    {DLG_LTEXT, -1, "Min", 16, 23, 0, 0},
    {DLG_LTEXT, -1, "Max", 157, 25, 0, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 150, 46, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 46, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 72, 46, 41, 14},
};
// The height is 46 + 14 + 7 = 67, the lowest of the plasma boxes, because its button row sits
// highest.
const Dialog_Template ANGLE_ABOX_Template = {"ANGLE_ABOX", "Plasma Ripple Frequency", 186, 67, 0, Angle_A_Controls,
                                             COUNT_OF(Angle_A_Controls)};

// The end labels are swapped against the ripple dialog: "Max" is at the left and "Min" at the
// right, though the positions are the same.
static const Dialog_Control Angle_B_Controls[] = {
    {DLG_SCROLLBAR, IDC_PLASMA_INTERFERENCE_BAR, nullptr, 37, 24, 105, 11},
    {DLG_CTEXT, IDC_PLASMA_INTERFERENCE_TEXT, "0", 54, 7, 70, 8},
    {DLG_LTEXT, -1, "Max", 16, 23, 0, 0},
    {DLG_LTEXT, -1, "Min", 157, 25, 0, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 155, 51, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 51, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 71, 51, 47, 14},
};
// 155 + 28 + 7 = 190 across, 51 + 14 + 7 = 72 down.
const Dialog_Template ANGLE_BBOX_Template = {"ANGLE_BBOX", "Plasma Interference", 190, 72, 0, Angle_B_Controls,
                                             COUNT_OF(Angle_B_Controls)};

// The bar and number ids, 1020 and 1019, are also the numbers of two darken boxes in the colour
// dialog. That works because ids need to be unique only within one dialog, so these controls
// cannot be moved into that one unchanged.
static const Dialog_Control Constant_A_Controls[] = {
    {DLG_SCROLLBAR, IDC_PLASMA_COMPLEXITY_BAR, nullptr, 37, 24, 105, 11},
    {DLG_CTEXT, IDC_PLASMA_COMPLEXITY_TEXT, "0", 54, 7, 70, 8},
    {DLG_LTEXT, -1, "Min", 16, 23, 0, 0},
    {DLG_LTEXT, -1, "Max", 157, 25, 0, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 147, 51, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 51, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 70, 51, 48, 14},
};
// The right margin here is 14, not 7: 147 + 28 + 14 = 189.
const Dialog_Template CONSTANT_ABOX_Template = {"CONSTANT_ABOX", "Plasma Complexity", 189, 72, 0, Constant_A_Controls,
                                                COUNT_OF(Constant_A_Controls)};

// One bar has two text controls: the number above it and a second line below, 152 units wide, for
// the value in seconds. Both have ids, so both can be rewritten when the bar moves.
static const Dialog_Control Random_Colour_Controls[] = {
    {DLG_SCROLLBAR, IDC_RANDOM_COLOUR_BAR, nullptr, 37, 24, 105, 11},
    {DLG_CTEXT, IDC_RANDOM_COLOUR_TEXT, "0 ", 54, 7, 70, 8},
    {DLG_LTEXT, -1, "Min", 16, 23, 0, 0},
    {DLG_LTEXT, -1, "Max", 157, 25, 0, 0},
    {DLG_CTEXT, IDC_RANDOM_COLOUR_SECONDS_TEXT, "0 seconds", 20, 46, 152, 14},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 156, 71, 28, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 71, 28, 14},
    {DLG_PUSHBUTTON, IDC_DEFAULT, "Default", 76, 71, 41, 14},
};
// The extra line pushes the buttons down to 71, hence the height 71 + 14 + 7 = 92.
const Dialog_Template RANDOMCOLOURBOX_Template = {"RANDOMCOLOURBOX", "Random Colour Interval", 191, 92, 0,
                                                 Random_Colour_Controls, COUNT_OF(Random_Colour_Controls)};

// Three bars 22 units apart (y 22, 44, 66), blue at the top and red at the bottom, each with a
// number above it and its own darken box at the right. The ids do not follow this order, so a row
// cannot be found by adding to the first id. There is no Default button.
static const Dialog_Control Colour_Controls[] = {
    {DLG_SCROLLBAR, IDC_COLOUR_BLUE_BAR, nullptr, 39, 22, 103, 8},
    {DLG_SCROLLBAR, IDC_COLOUR_GREEN_BAR, nullptr, 39, 44, 103, 8},
    {DLG_SCROLLBAR, IDC_COLOUR_RED_BAR, nullptr, 39, 66, 103, 8},
    {DLG_CTEXT, IDC_COLOUR_BLUE_TEXT, "0", 63, 7, 58, 11},
    {DLG_CTEXT, IDC_COLOUR_GREEN_TEXT, "0", 63, 31, 58, 11},
    {DLG_CTEXT, IDC_COLOUR_RED_TEXT, "0", 63, 54, 58, 9},
    {DLG_LTEXT, -1, "Blue", 14, 20, 18, 8},
    {DLG_LTEXT, -1, "Green", 13, 44, 20, 8},
    {DLG_LTEXT, -1, "Red", 17, 66, 14, 8},
    {DLG_AUTOCHECKBOX, IDC_DARKEN_BLUE_CHECK, "darken", 147, 21, 37, 10},
    {DLG_AUTOCHECKBOX, IDC_DARKEN_GREEN_CHECK, "darken", 147, 44, 37, 10},
    {DLG_AUTOCHECKBOX, IDC_DARKEN_RED_CHECK, "darken", 147, 66, 37, 10},
    {DLG_AUTOCHECKBOX, IDC_INVERT_COLOUR_CHECK, "invert colour logic", 64, 92, 68, 10},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 166, 88, 25, 14},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 7, 88, 25, 14},
};
// 166 + 25 + 7 = 198 across, 88 + 14 + 7 = 109 down.
const Dialog_Template COLOURBOX_Template = {"COLOURBOX", "Plasma Colours", 198, 109, 0, Colour_Controls,
                                            COUNT_OF(Colour_Controls)};
