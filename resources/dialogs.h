// Dialog templates of the saver (positions and sizes in dialog units) and the ids of their controls.
#ifndef QUILLORNE_RESOURCES_DIALOGS_H
#define QUILLORNE_RESOURCES_DIALOGS_H

#include "platform/dialog.h"
#include "resources/dialog_controls.h"

// Control ids the dialog procedures address.
#define IDC_ABOUT_PICTURE 1023
// Ids need to be unique only within one dialog.
#define IDC_RESOLUTION_LIST 1040
#define IDC_INFO_VIDEO_RAM_TEXT 1051
#define IDC_INFO_SYSTEM_RAM_TEXT 1052
#define IDC_INFO_OBJECTS_RAM_TEXT 1053

// Bar and text ids have no fixed order: speed has its bar first (1000, 1001), contrast its text
// first (1003, 1004). Use the names, not an offset.
#define IDC_PLASMA_SPEED_BAR 1000
#define IDC_PLASMA_SPEED_TEXT 1001
#define IDC_PLASMA_CONTRAST_TEXT 1003
#define IDC_PLASMA_CONTRAST_BAR 1004
#define IDC_PLASMA_SWAY_BAR 1005
#define IDC_PLASMA_SWAY_TEXT 1006
#define IDC_PLASMA_RIPPLES_TEXT 1009
#define IDC_PLASMA_RIPPLES_BAR 1010
#define IDC_PLASMA_INTERFERENCE_BAR 1007
#define IDC_PLASMA_INTERFERENCE_TEXT 1008
// 1019 and 1020 are also the blue and green darken boxes of COLOURBOX, so a handler must know
// which dialog it serves.
#define IDC_PLASMA_COMPLEXITY_TEXT 1019
#define IDC_PLASMA_COMPLEXITY_BAR 1020

#define IDC_RANDOM_COLOUR_TEXT 1061
#define IDC_RANDOM_COLOUR_BAR 1062
#define IDC_RANDOM_COLOUR_SECONDS_TEXT 1063

// The bars run green, blue, red but the texts blue, red, green, so no single offset leads from a
// bar to its text.
#define IDC_COLOUR_GREEN_BAR 1011
#define IDC_COLOUR_BLUE_BAR 1012
#define IDC_COLOUR_RED_BAR 1013
#define IDC_COLOUR_BLUE_TEXT 1014
#define IDC_COLOUR_RED_TEXT 1015
#define IDC_COLOUR_GREEN_TEXT 1016
#define IDC_INVERT_COLOUR_CHECK 1018
#define IDC_DARKEN_BLUE_CHECK 1019
#define IDC_DARKEN_GREEN_CHECK 1020
#define IDC_DARKEN_RED_CHECK 1021

// These declarations give the const templates external linkage; dialogs.cpp must include this
// header, or its definitions would stay private to it.
extern const Dialog_Template ABOUTBOX_Template;
extern const Dialog_Template RESOLUTIONBOX_Template;
extern const Dialog_Template INFOBOX_Template;
extern const Dialog_Template INTRODUCTIONBOX_Template;

extern const Dialog_Template SPEEDBOX_Template;
extern const Dialog_Template CONTRASTBOX_Template;
extern const Dialog_Template SWAYBOX_Template;
extern const Dialog_Template ANGLE_ABOX_Template;
extern const Dialog_Template ANGLE_BBOX_Template;
extern const Dialog_Template CONSTANT_ABOX_Template;
extern const Dialog_Template RANDOMCOLOURBOX_Template;
extern const Dialog_Template COLOURBOX_Template;

#endif
