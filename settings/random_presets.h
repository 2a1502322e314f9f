// Random presets: the timed journey through the preset files of the data folder. Every so many
// seconds the picture closes with a transition, a preset file chosen at random is loaded and
// shown, and the picture opens again.
#ifndef QUILLORNE_SETTINGS_RANDOM_PRESETS_H
#define QUILLORNE_SETTINGS_RANDOM_PRESETS_H

#include <cstddef>

// Arguments of Random_Preset_Timer: the frame driver ticks the countdown, the journey dialog and
// the key R restart it from the interval in force.
#define RANDOM_PRESET_TICK 0
#define RANDOM_PRESET_RESTART 1

// The interval in force (seconds, 0 = off) and the transition speed in force (pixels a frame,
// read by the transitions when the frame rate is ignored).
extern int Random_Preset_Seconds;
extern int Transition_Speed;
// Seconds left until the next random preset.
extern double Random_Preset_Countdown;
// Position, in the folder listing, of the preset chosen last.
extern int Last_Random_Preset;
// 1 after Display_A_Random_Setting has shut the display down and could not set it up again:
// nothing may draw any more and a destroy message is on its way.
extern int Random_Setting_Display_Lost;

// Takes the interval and the speed from the settings record; returns 1.
int Apply_Random_Preset_Settings();
// Counts the countdown down by the frame time and starts the closing transition when it runs
// out. restart (RANDOM_PRESET_RESTART) first sets it to the interval in force again. Returns 1.
int Random_Preset_Timer(int restart);
// Picks a preset file of the data folder ("*.DAT", the default preset included) into path.
// Files whose full path would not fit path_size take no part. 1, or 0 after a report.
int Select_Random_Setting(char* path, size_t path_size);
// Picks a preset and reads it into the record without applying it. 1, or 0 after a report.
int Load_Random_Setting();
// Loads a random preset and shows it; in full screen a preset that asks for another resolution
// switches the display first. 1, or 0 after a report.
int Display_A_Random_Setting();
// Back to the start-of-run values (tests).
void Reset_Random_Presets();

#endif
