// Placeholder until the random presets are built: the timer never fires and showing a random
// preset answers success without changing anything.
#include "settings/random_presets.h"

#include "settings/plasma_settings.h"

int Random_Preset_Seconds = 0;
int Transition_Speed = 10;

int Apply_Random_Preset_Settings() {
    Random_Preset_Seconds = Plasma_Settings.random_preset_interval;
    Transition_Speed = Plasma_Settings.random_preset_transition_speed;
    return 1;
}

int Random_Preset_Timer(int) { return 1; }
int Display_A_Random_Setting() { return 1; }
