// Setting changes: one entry point that stores a field of the settings record and rebuilds what
// depends on it, the whole-record refresh, and the backup that carries the record across a
// display switch.
#ifndef QUILLORNE_SETTINGS_SETTING_CHANGES_H
#define QUILLORNE_SETTINGS_SETTING_CHANGES_H

#include <cstdint>

#include "settings/plasma_settings.h"

// Command numbers of Modify_Plasma.
#define MODIFY_MULTI_COLOUR 0
#define MODIFY_PLASMA_WIDTH 1
#define MODIFY_PLASMA_HEIGHT 2
#define MODIFY_CONTRAST 3
#define MODIFY_SPEED 4
#define MODIFY_RIPPLES 5
#define MODIFY_INTERFERENCE 6
#define MODIFY_SWAY 7
#define MODIFY_COMPLEXITY 8
#define MODIFY_PREVIEW_ACTIVE 10
#define MODIFY_SYMMETRY 11
#define MODIFY_COLOUR_BLUE 12
#define MODIFY_COLOUR_GREEN 13
#define MODIFY_COLOUR_RED 14
#define MODIFY_INVERT_COLOUR 15
#define MODIFY_SCOPE_ON 16
#define MODIFY_SCOPE_SHAPE 17
#define MODIFY_KALEIDOSCOPE_ON 18
#define MODIFY_BRIGHTEN 19
#define MODIFY_DARKEN_RED 20
#define MODIFY_DARKEN_GREEN 21
#define MODIFY_DARKEN_BLUE 22
#define MODIFY_KALEIDOSCOPE_FOR_SLIDES 23
#define MODIFY_GRANULARITY 24
#define MODIFY_SLIDES_ON 25
#define MODIFY_SLIDE_SPEED 26
#define MODIFY_BACKGROUND 29
#define MODIFY_GRADIENT_VARIABLE 30
#define MODIFY_GRADIENT_BRIGHTNESS 31
#define MODIFY_RESOLUTION 32
#define MODIFY_ZONE_FREQUENCY 33
#define MODIFY_ZONE_DURATION 34
#define MODIFY_MULTICOLOUR_ZONES 35
#define MODIFY_SHAPE_KIND 36
#define MODIFY_SHAPE_SIZE 37
#define MODIFY_SHAPE_FREQUENCY 38
#define MODIFY_BLEND_MODE 39
#define MODIFY_SLIDE_DIRECTION 40
#define MODIFY_DIRECTION_CHANGE_FREQUENCY 41

// The record saved by Backup_Plasma_Settings before a display switch.
extern Plasma_Settings_Record Plasma_Settings_Backup;

// Stores one field (value truncated toward zero for integer fields) and performs what the field
// needs; a non-zero recreate rebuilds the three plasmas afterwards. 1, or 0 after a report.
int Modify_Plasma(uint32_t command, float value, int recreate);
// Re-applies the whole record in its fixed order. 1, or 0 after a report.
int Refresh_Plasma();
// Copies the record aside (and in the configure mode writes the default preset); returns 1.
int Backup_Plasma_Settings();
// Copies the record back and shows the default preset; returns 1.
int Restore_Plasma_Settings();
// Shows the default preset, or the built-in defaults when it cannot be read.
void Display_Default_Plasma();

#endif
