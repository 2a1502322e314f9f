// The three plasma states: their radial tables and starting phases, and the 8-bit palettes
// through which the plasma is seen.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/display_setup.h"
#include "plasma/plasma.h"
#include "plasma/plasma_internal.h"
#include "plasma/plasma_workers.h"
#include "platform/ddraw.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/globals.h"

Plasma_State Primary_Plasma;
Plasma_State Second_Plasma;
Plasma_State Third_Plasma;

int Last_Shift_Palette = -1;
int Plasma_Fail_Table = 0;

// Right shifts of red, green, blue for entries 0..127, then for entries 128..255; 0 is black.
const int SHIFT_PALETTES[SHIFT_PALETTE_ROWS][6] = {
    {2, 0, 0, 2, 1, 0}, {2, 0, 0, 2, 0, 1}, {0, 0, 2, 1, 0, 2}, {3, 0, 2, 0, 1, 2},
    {0, 2, 0, 1, 2, 0}, {2, 2, 0, 1, 2, 0}, {2, 0, 2, 2, 5, 0}, {0, 0, 2, 0, 1, 2},
    {0, 0, 2, 1, 0, 2}, {3, 3, 2, 1, 1, 1}, {2, 2, 2, 1, 1, 0}, {2, 2, 3, 1, 2, 3},
    {2, 3, 2, 1, 3, 2}, {3, 2, 1, 1, 2, 3}, {3, 2, 3, 2, 2, 2}, {2, 2, 2, 2, 2, 2},
    {3, 0, 1, 2, 1, 0}, {2, 0, 2, 1, 1, 2}, {2, 3, 3, 2, 3, 1}, {3, 2, 3, 2, 3, 1}};

// The ten fixed palettes: four segments of 64 entries; each channel of a segment is
// (base + slope * i) / divisor for i = 0..63.
struct Palette_Ramp {
    int base, slope, divisor;
};
#define ZERO {0, 0, 1}
#define UP {0, 1, 1}
#define DOWN {63, -1, 1}
#define UP2 {0, 2, 1}
#define DOWN2 {126, -2, 1}
static const Palette_Ramp FIXED_PALETTES[10][4][3] = {
    {{UP, ZERO, ZERO}, {DOWN, UP, ZERO}, {ZERO, DOWN, UP}, {ZERO, ZERO, DOWN}},
    {{ZERO, {0, 1, 4}, ZERO}, {ZERO, UP, {64, 1, 1}}, {ZERO, DOWN, UP}, {ZERO, ZERO, DOWN}},
    {{ZERO, ZERO, UP}, {ZERO, UP, DOWN}, {UP, DOWN, UP}, {DOWN, ZERO, DOWN}},
    {{UP2, ZERO, ZERO}, {DOWN2, UP2, ZERO}, {ZERO, DOWN2, UP2}, {ZERO, ZERO, DOWN2}},
    {{UP2, ZERO, ZERO}, {DOWN2, ZERO, DOWN2}, {UP, ZERO, UP}, {DOWN, ZERO, DOWN}},
    {{UP, ZERO, {0, 1, 2}}, {{63, -1, 2}, ZERO, DOWN}, {DOWN, ZERO, {63, -1, 2}},
     {{63, -1, 2}, ZERO, DOWN}},
    {{UP2, ZERO, ZERO}, {DOWN2, ZERO, UP}, {{63, -1, 2}, {63, -1, 2}, {63, -1, 2}},
     {ZERO, ZERO, DOWN}},
    {{UP2, UP2, ZERO}, {{128, 2, 1}, {128, 2, 1}, ZERO}, {{252, -4, 1}, {252, -4, 1}, ZERO},
     {ZERO, ZERO, DOWN2}},
    {{ZERO, UP2, UP2}, {ZERO, {128, 2, 1}, {128, 2, 1}}, {ZERO, {252, -4, 1}, {252, -4, 1}},
     {DOWN2, ZERO, ZERO}},
    {{ZERO, ZERO, UP2}, {ZERO, UP2, DOWN2}, {UP2, DOWN2, UP2}, {DOWN2, ZERO, DOWN2}}};
#undef ZERO
#undef UP
#undef DOWN
#undef UP2
#undef DOWN2

double Plasma_Speed_Value() {
    double speed = Plasma_Settings.speed;
    return std::isfinite(speed) ? speed : PLASMA_DEFAULT_SPEED;
}

float Plasma_Sway_Value() {
    float sway = Plasma_Settings.sway;
    return std::isfinite(sway) ? sway : PLASMA_DEFAULT_SWAY;
}

float Plasma_Ripples_Value() {
    float ripples = Plasma_Settings.ripples;
    return std::isfinite(ripples) ? ripples : PLASMA_DEFAULT_RIPPLES;
}

float Plasma_Interference_Value() {
    float interference = Plasma_Settings.interference;
    if (!std::isfinite(interference)) return PLASMA_DEFAULT_INTERFERENCE;
    if (interference == 0.0f) return PLASMA_SMALLEST_INTERFERENCE;
    return interference;
}

int Plasma_Side(int value, int screen_side) {
    int limit = (screen_side >= 16 && screen_side < PLASMA_SIZE_LIMIT) ? screen_side
                                                                       : PLASMA_SIZE_LIMIT;
    limit &= ~3;
    if (value > limit) value = limit;
    if (value < 16) value = 16;
    return value & ~3;
}

// The low 8 bits of a value truncated toward zero (two's complement for negative values).
static uint8_t Low_Byte_Of_Truncation(double value) {
    if (!std::isfinite(value)) return 0;
    if (value > -2147483648.0 && value < 2147483648.0) return (uint8_t)((int32_t)value & 0xFF);
    double rest = std::fmod(std::trunc(value), 256.0);
    if (rest < 0.0) rest += 256.0;
    return (uint8_t)rest;
}

// DELIBERATE: the three plasmas share one set of tables whenever their inputs match.
// The settings the tables of the primary plasma were built from. The three plasmas of a
// multi-colour picture differ only in their phases: the second and third read the primary's
// tables when they would be built from the same settings, so that a frame reads a third of the
// table memory (which decides its speed once the tables have left the caches between frames).
struct Table_Inputs {
    int width, height, contrast, bpp;
    double ripples, interference, complexity;
};
static Table_Inputs Primary_Inputs;

static int Same_Inputs(const Table_Inputs& a, const Table_Inputs& b) {
    return a.width == b.width && a.height == b.height && a.contrast == b.contrast && a.bpp == b.bpp &&
           a.ripples == b.ripples && a.interference == b.interference && a.complexity == b.complexity;
}

static int Shares_Primary_Tables(const Plasma_State* plasma) {
    return plasma != &Primary_Plasma && plasma->table_1 && plasma->table_1 == Primary_Plasma.table_1;
}

static void Release_Tables(Plasma_State* plasma) {
    if (Shares_Primary_Tables(plasma)) {
        plasma->table_1 = nullptr;
        plasma->table_2 = nullptr;
        return;
    }
    if (plasma == &Primary_Plasma) {
        // Whoever reads these tables loses them with the primary.
        Plasma_State* const others[2] = {&Second_Plasma, &Third_Plasma};
        for (Plasma_State* other : others)
            if (Shares_Primary_Tables(other)) Release_Tables(other);
    }
    std::free(plasma->table_1);
    plasma->table_1 = nullptr;
    std::free(plasma->table_2);
    plasma->table_2 = nullptr;
}

static uint8_t* Allocate_Table(size_t bytes, int which) {
    if (Plasma_Fail_Table == which) {
        Plasma_Fail_Table = 0;
        return nullptr;
    }
    return static_cast<uint8_t*>(std::calloc(bytes, 1));
}

int Setup_Plasma(Plasma_State* plasma) {
    if (!plasma) return 0;
    // Tables left from an earlier build are not leaked.
    Release_Tables(plasma);

    const int width = Plasma_Side(Plasma_Settings.plasma_width, Screen_Width);
    const int height = Plasma_Side(Plasma_Settings.plasma_height, Screen_Height);
    plasma->width = width;
    plasma->height = height;

    // A contrast below 1 would divide by zero or turn the tables negative.
    const int contrast = Plasma_Settings.contrast < 1 ? 1 : Plasma_Settings.contrast;
    const double ripples = Plasma_Ripples_Value();
    const double interference = Plasma_Interference_Value();
    const double complexity = Plasma_Settings.complexity;

    for (int k = 0; k < 8; k++) {
        float phase = (float)((Sys_Rand() % 65536) * 0.00006103515625);
        plasma->phase[k] = (k & 1) ? -phase : phase;
    }
    plasma->contrast = contrast;

    const Table_Inputs inputs = {width, height, contrast, Screen_Bpp, ripples, interference, complexity};
    if (plasma != &Primary_Plasma && Primary_Plasma.table_1 && Primary_Plasma.table_2 &&
        Same_Inputs(inputs, Primary_Inputs)) {
        plasma->table_1 = Primary_Plasma.table_1;
        plasma->table_2 = Primary_Plasma.table_2;
        // The palette is chosen again, as for tables of its own.
        if (Screen_Bpp == 8) Choose_Plasma_Palette();
        return 1;
    }

    if (Screen_Bpp != 8 && Screen_Bpp != 15 && Screen_Bpp != 16 && Screen_Bpp != 24 &&
        Screen_Bpp != 32) {
        Log_Formatted("Initialise_Plasma():\n\nUnsupported bpp %d", Screen_Bpp);
        return 0;
    }
    // Every depth keeps the same folded tables (plasma_workers.h): the lower half of the
    // picture of distances is never stored, since the workers read its mirror image.
    const size_t bytes = Plasma_Table_Bytes(width, height);
    plasma->table_1 = Allocate_Table(bytes, 1);
    plasma->table_2 = Allocate_Table(bytes, 2);
    if (Screen_Bpp == 8) Choose_Plasma_Palette();
    if (!plasma->table_1) {
        Log_Message("Setup_Plasma():\n\nUnable to allocate memory for plasma table 1");
        Release_Tables(plasma);
        return 0;
    }
    if (!plasma->table_2) {
        Release_Tables(plasma);
        Log_Message("Setup_Plasma():\n\nUnable to allocate memory for plasma table 2");
        return 0;
    }

    // The upper-left quadrant from the distance to the centre, each row then mirrored right.
    // The lower half is the upper half mirrored down, which the workers read in place.
    uint8_t* t1 = plasma->table_1;
    uint8_t* t2 = plasma->table_2;
    const size_t stride = 2 * (size_t)width;
    for (int i = 0; i < height; i++) {
        uint8_t* row_1 = t1 + i * stride;
        uint8_t* row_2 = t2 + i * stride;
        const int dy = height - i;
        for (int j = 0; j < width; j++) {
            const int dx = width - j;
            const int d = dx * dx + dy * dy + 16;
            const double x = std::sqrt((double)d) - 4.0;
            row_1[j] = Low_Byte_Of_Truncation(x * ripples / contrast);
            row_2[j] = Low_Byte_Of_Truncation(complexity * (std::sin(x / interference) + 1.0) /
                                              contrast);
        }
        for (int k = 0; k < width; k++) {
            row_1[width + k] = row_1[width - 1 - k];
            row_2[width + k] = row_2[width - 1 - k];
        }
    }
    if (plasma == &Primary_Plasma) Primary_Inputs = inputs;
    return 1;
}

void Shutdown_Plasma() {
    Release_Tables(&Primary_Plasma);
    Release_Tables(&Second_Plasma);
    Release_Tables(&Third_Plasma);
}

static void Load_Palette() {
    DDraw_Set_Palette_Entries(Palette, 0, 256, Palette_Entries);
}

void Set_Shift_Palette(int row) {
    if (!Palette) return;
    std::memset(Palette_Entries, 0, sizeof(Palette_Entries));
    if (row == -1) {
        do {
            row = Sys_Rand() % SHIFT_PALETTE_ROWS;
        } while (row == Last_Shift_Palette);
    } else if (row < 0 || row >= SHIFT_PALETTE_ROWS) {
        row = 0;
    }
    Last_Shift_Palette = row;
    const int* shifts = SHIFT_PALETTES[row];
    for (int e = 0; e < 256; e++) {
        const int* s = e < 128 ? shifts : shifts + 3;
        Palette_Entries[e].red = (uint8_t)(s[0] ? e >> s[0] : 0);
        Palette_Entries[e].green = (uint8_t)(s[1] ? e >> s[1] : 0);
        Palette_Entries[e].blue = (uint8_t)(s[2] ? e >> s[2] : 0);
        Palette_Entries[e].flags = 4;  // PC_NOCOLLAPSE
    }
    Load_Palette();
}

void Choose_Plasma_Palette() {
    if (!Palette) return;
    std::memset(Palette_Entries, 0, sizeof(Palette_Entries));
    const int choice = Sys_Rand() % 11;
    if (choice == 10) {
        Set_Shift_Palette(-1);
    } else {
        for (int e = 0; e < 256; e++) {
            const Palette_Ramp* ramp = FIXED_PALETTES[choice][e / 64];
            const int i = e % 64;
            uint8_t rgb[3];
            for (int c = 0; c < 3; c++)
                rgb[c] = (uint8_t)((ramp[c].base + ramp[c].slope * i) / ramp[c].divisor);
            Palette_Entries[e].red = rgb[0];
            Palette_Entries[e].green = rgb[1];
            Palette_Entries[e].blue = rgb[2];
            Palette_Entries[e].flags = 0;
        }
    }
    Load_Palette();
}

void Reset_Plasma_Engine() {
    Shutdown_Plasma();
    Plasma_State* states[3] = {&Primary_Plasma, &Second_Plasma, &Third_Plasma};
    for (Plasma_State* state : states) *state = Plasma_State{};
    Last_Shift_Palette = -1;
    Plasma_Fail_Table = 0;
    Plasma_Worker_Level = PLASMA_WORKERS_BEST;
    Random_Colour_Countdown = 0.0;
    Random_Colour_Maximum = 0;
    Reset_Plasma_Snapshot();
    Plasma_Snapshot.blue_at_open = 127;
    Plasma_Snapshot.green_at_open = 127;
    Plasma_Snapshot.red_at_open = 127;
}
