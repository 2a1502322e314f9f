// quillorne-presets: writes the medium's preset files through the program's own record code.
//   quillorne-presets OUT_DIR [OBJECTS_DIR]
// Each preset starts from the defaults of a 1024 x 768 x 32 display and changes the fields
// that give it its look; its title is the name the saver shows. OBJECTS_DIR, when given, is the
// medium's object folder: its numbered sets (0.bmp, 1.bmp, ...) are selected for the slides.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "shell/globals.h"
#include "slides/objects.h"

static int Count_Object_Sets(const char* folder) {
    if (!folder) return 0;
    int count = 0;
    struct stat st;
    while (count < MAX_OBJECT_SETS &&
           stat((std::string(folder) + "/" + std::to_string(count) + ".bmp").c_str(), &st) == 0)
        count++;
    return count;
}

static void Start(const char* title) {
    Set_Default_Plasma_Settings();
    snprintf(Plasma_Settings.title, sizeof Plasma_Settings.title, "%s", title);
}

static void Colour(int red, int green, int blue) {
    Plasma_Settings.colour_red = (uint8_t)red;
    Plasma_Settings.colour_green = (uint8_t)green;
    Plasma_Settings.colour_blue = (uint8_t)blue;
}

// The kaleidoscope with its colour slides over the given background.
static void Slides(int background, double speed, int object_sets) {
    Plasma_Settings.symmetry = 0;
    Plasma_Settings.kaleidoscope_on = 1;
    Plasma_Settings.stretch = 1;
    Plasma_Settings.slides_on = 1;
    Plasma_Settings.background = background;
    Plasma_Settings.slide_speed = speed;
    for (int i = 0; i < object_sets; i++) {
        Plasma_Settings.object_selected[i] = 1;
        Plasma_Settings.object_frequency[i] = 1 + i % 3;
        Plasma_Settings.object_animation_speed[i] = 20.0 + 10.0 * (i % 4);
        Plasma_Settings.object_speed[i] = 4.0 + 2.0 * (i % 5);
    }
}

static int Write(const char* folder, const char* file) {
    char path[1024];
    snprintf(path, sizeof path, "%s/%s", folder, file);
    if (!Save_Plasma_Settings_To_File(path)) {
        fprintf(stderr, "quillorne-presets: cannot write %s\n", path);
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: quillorne-presets OUT_DIR [OBJECTS_DIR]\n");
        return 2;
    }
    const char* out = argv[1];
    mkdir(out, 0755);
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bpp = 32;
    int sets = Count_Object_Sets(argc == 3 ? argv[2] : nullptr);
    // The defaults select every loaded set; the tool has loaded none, so it says how many there are.
    Objects_Loaded = sets;
    int ok = 1;

    // Slow three-channel plasma folded four ways: soft northern lights.
    Start("Aurora");
    Plasma_Settings.speed = 18.0;
    Plasma_Settings.symmetry = 2;
    Plasma_Settings.ripples = 3.2f;
    Plasma_Settings.sway = 2.4f;
    Plasma_Settings.darken_red = 1;
    ok &= Write(out, "Aurora.DAT");

    // One warm field, mirrored left to right, with the blue channel held back.
    Start("Ember");
    Plasma_Settings.multi_colour = 0;
    Colour(127, 52, 8);
    Plasma_Settings.symmetry = 1;
    Plasma_Settings.speed = 28.0;
    Plasma_Settings.contrast = 6;
    Plasma_Settings.darken_blue = 1;
    ok &= Write(out, "Ember.DAT");

    // Cool, busy ripples in blue and green.
    Start("Deep Sea");
    Plasma_Settings.multi_colour = 0;
    Colour(10, 90, 127);
    Plasma_Settings.complexity = 160;
    Plasma_Settings.ripples = 9.0f;
    Plasma_Settings.interference = 6.0f;
    Plasma_Settings.speed = 22.0;
    Plasma_Settings.symmetry = 3;
    ok &= Write(out, "Deep Sea.DAT");

    // The plasma through the eight-way kaleidoscope, stretched to the window.
    Start("Kaleidoscope");
    Plasma_Settings.kaleidoscope_on = 1;
    Plasma_Settings.stretch = 1;
    Plasma_Settings.speed = 45.0;
    Plasma_Settings.contrast = 8;
    ok &= Write(out, "Kaleidoscope.DAT");

    // Colour slides with their objects over a colour gradient.
    Start("Gradient Slides");
    Slides(2, 10.0, sets);
    Plasma_Settings.blend_mode = 1;
    ok &= Write(out, "Gradient Slides.DAT");

    // Slides over a moving plasma, objects blended by light.
    Start("Plasma Slides");
    Slides(4, 14.0, sets);
    Plasma_Settings.blend_mode = 2;
    Plasma_Settings.slide_direction = 2;
    ok &= Write(out, "Plasma Slides.DAT");

    // Slides over bands of summed sine waves.
    Start("Sine Waves");
    Slides(5, 8.0, sets);
    Plasma_Settings.wave_density = 10 * 0.0002;
    Plasma_Settings.wave_pixels_per_frame = 64;
    Plasma_Settings.wave_variance = 40;
    Plasma_Settings.wave_amplitude = 120;
    Plasma_Settings.wave_band_width = 32;
    Plasma_Settings.multicolour_waves = 1;
    ok &= Write(out, "Sine Waves.DAT");

    // A star-shaped window onto the plasma, with the title fading in and out.
    Start("Star Gazer");
    Plasma_Settings.scope_on = 1;
    Plasma_Settings.scope_shape = 3;
    Plasma_Settings.titles_on = 1;
    Plasma_Settings.speed = 30.0;
    Plasma_Settings.symmetry = 2;
    ok &= Write(out, "Star Gazer.DAT");

    // Wanders through the presets of the data folder, one a minute.
    Start("Journey");
    Plasma_Settings.random_preset_interval = 60;
    Plasma_Settings.random_preset_transition_speed = 4;
    Plasma_Settings.random_colour_interval = 20.0;
    Plasma_Settings.titles_on = 1;
    ok &= Write(out, "Journey.DAT");

    return ok ? 0 : 1;
}
