// The settings record: every visual parameter of the saver in one fixed-size block.
// A preset file is exactly the bytes of this record (10136 bytes, little-endian, no header),
// so the layout below is the file format and must never change.
#ifndef QUILLORNE_SETTINGS_PLASMA_SETTINGS_H
#define QUILLORNE_SETTINGS_PLASMA_SETTINGS_H

#include <cstddef>
#include <cstdint>

#define MAX_OBJECT_SETS 250
#define PLASMA_SETTINGS_SIZE 10136

// Defaults of the record's real-valued fields; the plasma and the setting changes also put them
// in place of a value from a preset that is not a number.
#define PLASMA_DEFAULT_SPEED 35.0
#define PLASMA_DEFAULT_RIPPLES 5.4f
#define PLASMA_DEFAULT_INTERFERENCE 9.5f
#define PLASMA_DEFAULT_SWAY 1.6f
#define PLASMA_DEFAULT_SLIDE_SPEED 10.0

struct Plasma_Settings_Record {
    int32_t multi_colour;                              // 0x0000
    int32_t resolution;                                // 0x0004
    int32_t plasma_width;                              // 0x0008
    int32_t plasma_height;                             // 0x000c
    int32_t contrast;                                  // 0x0010
    uint8_t gap_0014[4];                               // 0x0014
    double speed;                                      // 0x0018
    float ripples;                                     // 0x0020
    float interference;                                // 0x0024
    float sway;                                        // 0x0028
    int32_t complexity;                                // 0x002c
    int32_t blend_mode;                                // 0x0030
    int32_t preview_active;                            // 0x0034
    int32_t symmetry;                                  // 0x0038
    uint8_t colour_blue;                               // 0x003c
    uint8_t colour_green;                              // 0x003d
    uint8_t colour_red;                                // 0x003e
    uint8_t gap_003f;                                  // 0x003f
    int32_t invert_colour;                             // 0x0040
    int32_t scope_on;                                  // 0x0044
    int32_t scope_shape;                               // 0x0048
    int32_t kaleidoscope_on;                           // 0x004c
    int32_t stretch;                                   // 0x0050
    int32_t granularity;                               // 0x0054
    int32_t brighten;                                  // 0x0058
    int32_t darken_red;                                // 0x005c
    int32_t darken_green;                              // 0x0060
    int32_t darken_blue;                               // 0x0064
    int32_t slides_on;                                 // 0x0068
    uint8_t gap_006c[4];                               // 0x006c
    double slide_speed;                                // 0x0070
    int32_t object_frequency[MAX_OBJECT_SETS];         // 0x0078
    int32_t object_selected[MAX_OBJECT_SETS];          // 0x0460
    double object_animation_speed[MAX_OBJECT_SETS];    // 0x0848
    double object_speed[MAX_OBJECT_SETS];              // 0x1018
    int32_t background;                                // 0x17e8
    int32_t gradient_variable;                         // 0x17ec
    int32_t gradient_brightness;                       // 0x17f0
    int32_t zone_frequency;                            // 0x17f4
    int32_t zone_duration;                             // 0x17f8
    int32_t multicolour_zones;                         // 0x17fc
    int32_t shape_kind;                                // 0x1800
    int32_t shape_size;                                // 0x1804
    int32_t shape_frequency;                           // 0x1808
    int32_t slide_direction;                           // 0x180c
    int32_t direction_change_frequency;                // 0x1810
    int32_t vsync;                                     // 0x1814
    int32_t ignore_fps;                                // 0x1818
    int32_t plasma_ignore_fps;                         // 0x181c
    char title[2192];                                  // 0x1820
    double random_colour_interval;                     // 0x20b0
    double wave_density;                               // 0x20b8
    uint8_t reserved_20c0[104];                        // 0x20c0
    int32_t spare_flag;                                // 0x2128
    int32_t fade_light;                                // 0x212c
    int32_t fade_hue;                                  // 0x2130
    int32_t fade_saturation;                           // 0x2134
    int32_t random_preset_interval;                    // 0x2138
    int32_t random_preset_transition_speed;            // 0x213c
    int32_t titles_on;                                 // 0x2140
    int32_t wave_pixels_per_frame;                     // 0x2144
    int32_t wave_variance;                             // 0x2148
    int32_t wave_amplitude;                            // 0x214c
    int32_t wave_clear_screen;                         // 0x2150
    int32_t multicolour_waves;                         // 0x2154
    int32_t wave_band_width;                           // 0x2158
    uint8_t reserved_215c[36];                         // 0x215c
    char custom_scope_path[260];                       // 0x2180
    uint8_t reserved_2284[1300];                       // 0x2284
};

#define QUILLORNE_FIELD_AT(field, offset) \
    static_assert(offsetof(Plasma_Settings_Record, field) == (offset), #field " moved")
QUILLORNE_FIELD_AT(multi_colour, 0x0000);
QUILLORNE_FIELD_AT(resolution, 0x0004);
QUILLORNE_FIELD_AT(plasma_width, 0x0008);
QUILLORNE_FIELD_AT(plasma_height, 0x000c);
QUILLORNE_FIELD_AT(contrast, 0x0010);
QUILLORNE_FIELD_AT(gap_0014, 0x0014);
QUILLORNE_FIELD_AT(speed, 0x0018);
QUILLORNE_FIELD_AT(ripples, 0x0020);
QUILLORNE_FIELD_AT(interference, 0x0024);
QUILLORNE_FIELD_AT(sway, 0x0028);
QUILLORNE_FIELD_AT(complexity, 0x002c);
QUILLORNE_FIELD_AT(blend_mode, 0x0030);
QUILLORNE_FIELD_AT(preview_active, 0x0034);
QUILLORNE_FIELD_AT(symmetry, 0x0038);
QUILLORNE_FIELD_AT(colour_blue, 0x003c);
QUILLORNE_FIELD_AT(colour_green, 0x003d);
QUILLORNE_FIELD_AT(colour_red, 0x003e);
QUILLORNE_FIELD_AT(gap_003f, 0x003f);
QUILLORNE_FIELD_AT(invert_colour, 0x0040);
QUILLORNE_FIELD_AT(scope_on, 0x0044);
QUILLORNE_FIELD_AT(scope_shape, 0x0048);
QUILLORNE_FIELD_AT(kaleidoscope_on, 0x004c);
QUILLORNE_FIELD_AT(stretch, 0x0050);
QUILLORNE_FIELD_AT(granularity, 0x0054);
QUILLORNE_FIELD_AT(brighten, 0x0058);
QUILLORNE_FIELD_AT(darken_red, 0x005c);
QUILLORNE_FIELD_AT(darken_green, 0x0060);
QUILLORNE_FIELD_AT(darken_blue, 0x0064);
QUILLORNE_FIELD_AT(slides_on, 0x0068);
QUILLORNE_FIELD_AT(gap_006c, 0x006c);
QUILLORNE_FIELD_AT(slide_speed, 0x0070);
QUILLORNE_FIELD_AT(object_frequency, 0x0078);
QUILLORNE_FIELD_AT(object_selected, 0x0460);
QUILLORNE_FIELD_AT(object_animation_speed, 0x0848);
QUILLORNE_FIELD_AT(object_speed, 0x1018);
QUILLORNE_FIELD_AT(background, 0x17e8);
QUILLORNE_FIELD_AT(gradient_variable, 0x17ec);
QUILLORNE_FIELD_AT(gradient_brightness, 0x17f0);
QUILLORNE_FIELD_AT(zone_frequency, 0x17f4);
QUILLORNE_FIELD_AT(zone_duration, 0x17f8);
QUILLORNE_FIELD_AT(multicolour_zones, 0x17fc);
QUILLORNE_FIELD_AT(shape_kind, 0x1800);
QUILLORNE_FIELD_AT(shape_size, 0x1804);
QUILLORNE_FIELD_AT(shape_frequency, 0x1808);
QUILLORNE_FIELD_AT(slide_direction, 0x180c);
QUILLORNE_FIELD_AT(direction_change_frequency, 0x1810);
QUILLORNE_FIELD_AT(vsync, 0x1814);
QUILLORNE_FIELD_AT(ignore_fps, 0x1818);
QUILLORNE_FIELD_AT(plasma_ignore_fps, 0x181c);
QUILLORNE_FIELD_AT(title, 0x1820);
QUILLORNE_FIELD_AT(random_colour_interval, 0x20b0);
QUILLORNE_FIELD_AT(wave_density, 0x20b8);
QUILLORNE_FIELD_AT(reserved_20c0, 0x20c0);
QUILLORNE_FIELD_AT(spare_flag, 0x2128);
QUILLORNE_FIELD_AT(fade_light, 0x212c);
QUILLORNE_FIELD_AT(fade_hue, 0x2130);
QUILLORNE_FIELD_AT(fade_saturation, 0x2134);
QUILLORNE_FIELD_AT(random_preset_interval, 0x2138);
QUILLORNE_FIELD_AT(random_preset_transition_speed, 0x213c);
QUILLORNE_FIELD_AT(titles_on, 0x2140);
QUILLORNE_FIELD_AT(wave_pixels_per_frame, 0x2144);
QUILLORNE_FIELD_AT(wave_variance, 0x2148);
QUILLORNE_FIELD_AT(wave_amplitude, 0x214c);
QUILLORNE_FIELD_AT(wave_clear_screen, 0x2150);
QUILLORNE_FIELD_AT(multicolour_waves, 0x2154);
QUILLORNE_FIELD_AT(wave_band_width, 0x2158);
QUILLORNE_FIELD_AT(reserved_215c, 0x215c);
QUILLORNE_FIELD_AT(custom_scope_path, 0x2180);
QUILLORNE_FIELD_AT(reserved_2284, 0x2284);
#undef QUILLORNE_FIELD_AT
static_assert(sizeof(Plasma_Settings_Record) == PLASMA_SETTINGS_SIZE, "a preset is 10136 bytes");

// The one live record.
extern Plasma_Settings_Record Plasma_Settings;

// Clears the whole record and writes the defaults for the current display state; returns 1.
int Set_Default_Plasma_Settings();

#endif
