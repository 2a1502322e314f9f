// Random presets: the timed journey through the preset files of the data folder.
#ifndef QUILLORNE_SETTINGS_RANDOM_PRESETS_H
#define QUILLORNE_SETTINGS_RANDOM_PRESETS_H

// The interval in force (seconds, 0 = off) and the transition speed in force.
extern int Random_Preset_Seconds;
extern int Transition_Speed;

// Takes the interval and the speed from the settings record; returns 1.
int Apply_Random_Preset_Settings();
// Counts down to the next random preset; restart non-zero starts the countdown again.
int Random_Preset_Timer(int restart);
// Loads a random preset and shows it.
int Display_A_Random_Setting();

#endif
