// The settings record and its defaults.
#include "settings/plasma_settings.h"

#include <cstring>

#include "shell/globals.h"
#include "slides/objects.h"

// Holds the live settings and resets them to defaults. The reset reads Screen_Bpp, Screen_Height
// and Objects_Loaded, so those must be set before it runs.
Plasma_Settings_Record Plasma_Settings;

int Set_Default_Plasma_Settings() {
    Plasma_Settings_Record& s = Plasma_Settings;
    // Fields not assigned below, the title and the padding included, start at zero; a preset is
    // saved as the raw bytes of this record.
    memset(&s, 0, sizeof s);

    s.multi_colour = 1;
    s.resolution = 1;
    s.plasma_width = 128;
    s.plasma_height = 128;
    s.contrast = Screen_Bpp < 24 ? 3 : 4;
    s.speed = PLASMA_DEFAULT_SPEED;
    s.ripples = PLASMA_DEFAULT_RIPPLES;
    s.interference = PLASMA_DEFAULT_INTERFERENCE;
    s.sway = PLASMA_DEFAULT_SWAY;
    s.complexity = 50;
    s.blend_mode = 0;
    s.preview_active = 1;
    s.symmetry = 0;
    s.colour_blue = 127;
    s.colour_green = 127;
    s.colour_red = 127;
    s.invert_colour = 1;
    // Dividing first gives a multiple of 8: a height of 600 yields 18 * 8 = 144.
    s.granularity = (Screen_Height / 32) * 8;
    s.brighten = 1;
    s.slide_speed = PLASMA_DEFAULT_SLIDE_SPEED;
    s.background = 2;
    s.gradient_variable = 1;
    s.gradient_brightness = 200;
    s.zone_frequency = 25;
    s.zone_duration = 6;
    s.multicolour_zones = 1;
    s.shape_size = 7;
    s.shape_frequency = 100;
    s.slide_direction = 3;
    s.direction_change_frequency = 1000;
    s.ignore_fps = 1;

    int loaded = Objects_Loaded;
    if (loaded < 0) loaded = 0;
    // Keeps the loop inside the per-object arrays; entries past the loaded count stay zero, thus
    // unselected.
    if (loaded > MAX_OBJECT_SETS) loaded = MAX_OBJECT_SETS;
    for (int i = 0; i < loaded; i++) {
        s.object_frequency[i] = 1;
        s.object_selected[i] = 1;
        s.object_animation_speed[i] = 0.0;
        s.object_speed[i] = 0.0;
    }

    s.vsync = 1;
    s.titles_on = 0;
    return 1;
}
