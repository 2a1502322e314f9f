// The timed random plasma colour and the working copy of the plasma values for the dialogs.
#include <cmath>

#include "plasma/plasma.h"
#include "plasma/plasma_internal.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "shell/window_procedure.h"

double Random_Colour_Countdown = 0.0;
int32_t Random_Colour_Maximum = 0;

Plasma_Snapshot_Record Plasma_Snapshot = {35.0, 4, 95, 54, 50, 127, 127, 127, 127, 127, 127, 1};

int Random_Plasma_Colour() {
    if (!(Plasma_Settings.random_colour_interval > 0.0)) return 1;
    if (Random_Colour_Maximum == 0) {
        if (Screen_Bpp == 15 || Screen_Bpp == 16) Random_Colour_Maximum = 31;
        else if (Screen_Bpp == 24 || Screen_Bpp == 32) Random_Colour_Maximum = 127;
    }
    Random_Colour_Countdown -= Frame_Time;
    if (Random_Colour_Countdown >= 0.0) return 1;
    // DELIBERATE: with no channel strength (8 bits) the random colour loop makes one pass.
    // A change never leaves all three channels black. With no channel strength (8 bits per
    // pixel, where the palette is the change) one pass is all there is.
    do {
        if (Screen_Bpp == 8) Choose_Plasma_Palette();
        Plasma_Settings.colour_blue = (uint8_t)(Random_Colour_Maximum * (Sys_Rand() & 1));
        Plasma_Settings.colour_green = (uint8_t)(Random_Colour_Maximum * (Sys_Rand() & 1));
        Plasma_Settings.colour_red = (uint8_t)(Random_Colour_Maximum * (Sys_Rand() & 1));
        Plasma_Settings.darken_red = Sys_Rand() & 1;
        Plasma_Settings.darken_green = Sys_Rand() & 1;
        Plasma_Settings.darken_blue = Sys_Rand() & 1;
        Plasma_Settings.brighten = Sys_Rand() & 1;
        Update_Menu_Checks();
        Snapshot_Plasma_Values();
        Random_Colour_Countdown = Plasma_Settings.random_colour_interval;
    } while (Random_Colour_Maximum != 0 && Plasma_Settings.colour_blue == 0 &&
             Plasma_Settings.colour_green == 0 && Plasma_Settings.colour_red == 0);
    return 1;
}

// Ten times a float value, truncated toward zero; a value that is not a number takes its
// default, and one beyond the int range is held at its end.
static int32_t Tenths(float value, float fallback) {
    if (!std::isfinite(value)) value = fallback;
    double tenths = (double)value * 10.0;
    if (tenths >= 2147483647.0) return 2147483647;
    if (tenths <= -2147483648.0) return (int32_t)-2147483647 - 1;
    return (int32_t)tenths;
}

int Snapshot_Plasma_Values() {
    Plasma_Snapshot.speed = Plasma_Speed_Value();
    Plasma_Snapshot.contrast = Plasma_Settings.contrast;
    Plasma_Snapshot.interference_x10 = Tenths(Plasma_Settings.interference,
                                              PLASMA_DEFAULT_INTERFERENCE);
    Plasma_Snapshot.ripples_x10 = Tenths(Plasma_Settings.ripples, PLASMA_DEFAULT_RIPPLES);
    Plasma_Snapshot.blue = Plasma_Settings.colour_blue;
    Plasma_Snapshot.green = Plasma_Settings.colour_green;
    Plasma_Snapshot.red = Plasma_Settings.colour_red;
    Plasma_Snapshot.invert_colour = Plasma_Settings.invert_colour;
    Plasma_Snapshot.complexity = Plasma_Settings.complexity;
    return 1;
}

void Reset_Plasma_Snapshot() {
    Plasma_Snapshot.speed = 35.0;
    Plasma_Snapshot.contrast = 4;
    Plasma_Snapshot.interference_x10 = 95;
    Plasma_Snapshot.ripples_x10 = 54;
    Plasma_Snapshot.complexity = 50;
    Plasma_Snapshot.blue = 127;
    Plasma_Snapshot.green = 127;
    Plasma_Snapshot.red = 127;
    Plasma_Snapshot.invert_colour = 1;
}
