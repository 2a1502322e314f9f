// Moving sine-wave bands drawn into a surface. Each pass traces one wave (or three, red, green
// and blue) across the surface as a vertical band with a soft brightness profile and then moves
// the waves on: their time advances and one of the three amplitudes drifts by its speed.
#include "waves/sine_wave.h"

#include <cmath>
#include <cstdint>

#include "display/surface.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/globals.h"

int Waves_Reset_Pending = 0;

// The waves, time and first-use flag of one drawing routine; each routine keeps its own.
struct Wave_Routine {
    Wave_State wave[3];  // one wave, or red, green and blue
    double time;
    int seeded;
};

static Wave_Routine Single_16_Waves, Single_32_Waves, Multi_16_Waves, Multi_32_Waves, Dc_Waves;
// The device-context drawing fixes its amplitude maximum and time step at its first call.
static int Dc_Amplitude_Maximum = 0;
static double Dc_Time_Step = 0.0;

// One degree in radians, as the single-precision constant the wave shape is computed with.
static const float DEGREE = 0.017453292f;
// Drawing passes per call of the device-context drawing.
static const int DC_PASSES = 32;
// A wave row further than this from the centre cannot be on any surface (and would not fit an
// int): such a column is skipped. It also catches times and amplitudes that are not numbers.
static const double WAVE_ROW_LIMIT = 1.0e8;

void Reset_Sine_Waves() {
    Wave_Routine empty = {};
    Single_16_Waves = Single_32_Waves = Multi_16_Waves = Multi_32_Waves = Dc_Waves = empty;
    Dc_Amplitude_Maximum = 0;
    Dc_Time_Step = 0.0;
    Waves_Reset_Pending = 0;
}

// rand() mod n; a modulus of 0 or less (an amplitude maximum of 0, or a variance of 0 from a
// stored preset) gives 0. The random number is drawn either way, so the order of the draws does
// not depend on the settings.
static int Rand_Mod(int n) {
    int r = Sys_Rand();
    return n > 0 ? r % n : 0;
}

static void Randomise_Wave(Wave_State* wave, int amplitude_maximum, int variance) {
    for (int i = 0; i < 3; i++) wave->amplitude[i] = (double)Rand_Mod(amplitude_maximum);
    for (int i = 0; i < 3; i++) wave->speed[i] = Rand_Mod(variance) * 0.1;
}

// One of the three amplitudes (or none) drifts by its speed.
static void Drift_Wave(Wave_State* wave) {
    int r = Sys_Rand() % 4;
    if (r < 3) wave->amplitude[r] += wave->speed[r];
}

// Turns amplitudes that left 0..maximum back. The first amplitude turns back from the top with
// speeds on the scale of its first speeds, the others and every rebound from 0 ten times slower.
static void Keep_Wave_In_Range(Wave_State* wave, int amplitude_maximum, int variance) {
    for (int i = 0; i < 3; i++) {
        if (wave->amplitude[i] > amplitude_maximum)
            wave->speed[i] = Rand_Mod(variance) * (i == 0 ? -0.1 : -0.01);
        if (wave->amplitude[i] < 0) wave->speed[i] = Rand_Mod(variance) * 0.01;
    }
    // A maximum of 0 (or less) means no swing at all: a flat band along the centre line.
    if (amplitude_maximum <= 0) {
        for (int i = 0; i < 3; i++) wave->amplitude[i] = 0.0;
    }
}

// Top row of the wave in column j; 0 when the wave is out of every surface's reach there.
static inline int Wave_Row(const Wave_State* wave, int j, double t, double second_divisor, int centre,
                           int* row) {
    const double* a = wave->amplitude;
    double y = std::sin((double)((float)(8 * j) * DEGREE) + 4.0 * t) * a[0] +
               std::sin((double)((float)j * DEGREE) + t / second_divisor) * a[1] +
               std::sin((double)((float)(4 * j) * DEGREE) + t) * a[2];
    if (!(y > -WAVE_ROW_LIMIT && y < WAVE_ROW_LIMIT)) return 0;
    *row = (int)y + centre;
    return 1;
}

// The band's distance value of row i: rising from 0 at the top row to the middle, then counting
// down towards 1 at the bottom row.
static inline int Band_Distance(int i, int y0, int m, int half) {
    return i < y0 + half ? i - y0 : y0 + m - i;
}

// The settings as one pass reads them, limited to what can be drawn.
struct Wave_Pass_Settings {
    int amplitude_maximum;
    int variance;
    double density;
    int band_width;  // m, 1..256
};

static Wave_Pass_Settings Read_Pass_Settings() {
    const Plasma_Settings_Record& s = Plasma_Settings;
    Wave_Pass_Settings p;
    p.amplitude_maximum = s.wave_amplitude;
    p.variance = s.wave_variance;
    p.density = s.wave_density;
    int m = s.wave_band_width;
    p.band_width = m < 1 ? 1 : m > WAVE_MAX_BAND_WIDTH ? WAVE_MAX_BAND_WIDTH : m;
    return p;
}

static int Passes_Per_Call() {
    int n = Plasma_Settings.wave_pixels_per_frame;
    return n < 0 ? 0 : n > WAVE_MAX_PASSES ? WAVE_MAX_PASSES : n;
}

// Gives the routine's waves their first values, or new ones when the dialog asked for them.
static void Seed_Waves(Wave_Routine* routine, int waves, const Wave_Pass_Settings& p) {
    if (!routine->seeded) {
        for (int k = 0; k < waves; k++) Randomise_Wave(&routine->wave[k], p.amplitude_maximum, p.variance);
        routine->seeded = 1;
    }
    if (Waves_Reset_Pending) {
        Waves_Reset_Pending = 0;
        for (int k = 0; k < waves; k++) Randomise_Wave(&routine->wave[k], p.amplitude_maximum, p.variance);
    }
}

// The waves move on: one pick per wave, then the range tests of every wave, then the time.
static void Advance_Waves(Wave_Routine* routine, int waves, const Wave_Pass_Settings& p) {
    for (int k = 0; k < waves; k++) Drift_Wave(&routine->wave[k]);
    for (int k = 0; k < waves; k++) Keep_Wave_In_Range(&routine->wave[k], p.amplitude_maximum, p.variance);
    routine->time += p.density;
}

// The checks and the lock shared by the four surface routines. On success the surface is locked
// and w, h are cut to the surface.
static unsigned char* Begin_Surface_Waves(Surface surface, int* w, int* h, int* pitch, const char* lock_text) {
    if (!surface || DDraw_Is_Lost(surface) != DD_OK || *w <= 0 || *h <= 0) return nullptr;
    if (Plasma_Settings.wave_clear_screen) Clear(surface);
    unsigned char* memory = Lock_Surface(surface, pitch);
    if (!memory) {
        Log_Message(lock_text);
        return nullptr;
    }
    if ((int)Surface_Description.width < *w) *w = (int)Surface_Description.width;
    if ((int)Surface_Description.height < *h) *h = (int)Surface_Description.height;
    return memory;
}

// Rows of the band that lie on the surface: first .. end - 1.
static inline void Band_Rows(int y0, int m, int h, int* first, int* end) {
    *first = y0 < 0 ? 0 : y0;
    *end = y0 + m > h ? h : y0 + m;
}

// 16 bits per pixel. Red overwrites the pixel; green and blue are OR-ed into it.
static void Band_16(unsigned char* memory, int pitch, int j, int y0, int h, int m, float scale, int colour) {
    const int half = m / 2;
    int first, end;
    Band_Rows(y0, m, h, &first, &end);
    for (int i = first; i < end; i++) {
        uint16_t* pixel = (uint16_t*)(memory + (size_t)i * pitch) + j;
        int d = Band_Distance(i, y0, m, half);
        if (colour == 0) {
            int v = (int)(d * scale);
            *pixel = (uint16_t)(Is_565 ? v << 11 : v << 10);
        } else if (colour == 1) {
            int v = Is_565 ? (int)(2 * d * scale) : (int)(d * scale);
            *pixel = (uint16_t)(*pixel | (v << 5));
        } else {
            *pixel = (uint16_t)(*pixel | (int)(d * scale));
        }
    }
}

// 32 bits per pixel. Red sets the whole pixel; green and blue replace their byte, keeping the
// other colour bytes and clearing the top byte.
static void Band_32(unsigned char* memory, int pitch, int j, int y0, int h, int m, uint8_t step, int colour) {
    const int half = m / 2;
    int first, end;
    Band_Rows(y0, m, h, &first, &end);
    for (int i = first; i < end; i++) {
        uint32_t* pixel = (uint32_t*)(memory + (size_t)i * pitch) + j;
        uint32_t v = (uint32_t)((Band_Distance(i, y0, m, half) * step) % 256);
        if (colour == 0) *pixel = v << 16;
        else if (colour == 1) *pixel = (*pixel & 0x00FF00FFu) | (v << 8);
        else *pixel = (*pixel & 0x00FFFF00u) | v;
    }
}

// The body of the four surface routines: bits 16 or 32, one wave or three.
static int Surface_Waves(Wave_Routine* routine, Surface surface, int w, int h, int bits, int waves,
                         const char* lock_text) {
    int pitch = 0;
    unsigned char* memory = Begin_Surface_Waves(surface, &w, &h, &pitch, lock_text);
    if (!memory) return 0;
    const int centre = (2 * h) / 5;
    const int passes = Passes_Per_Call();
    for (int pass = 0; pass < passes; pass++) {
        Wave_Pass_Settings p = Read_Pass_Settings();
        Seed_Waves(routine, waves, p);
        Advance_Waves(routine, waves, p);
        const int m = p.band_width;
        const float scale = 32.0f / (float)m;
        const uint8_t step = (uint8_t)(256 / m);
        const double t = routine->time;
        for (int j = 0; j < w; j++) {
            for (int k = 0; k < waves; k++) {
                int y0;
                // The blue wave's second sine runs at a third of the time, the others at half.
                if (!Wave_Row(&routine->wave[k], j, t, k == 2 ? 3.0 : 2.0, centre, &y0)) continue;
                if (bits == 16) Band_16(memory, pitch, j, y0, h, m, scale, k);
                else Band_32(memory, pitch, j, y0, h, m, step, k);
            }
        }
    }
    Unlock_Surface(surface);
    return 1;
}

int Sine_Wave_16(Surface surface, int w, int h) {
    return Surface_Waves(&Single_16_Waves, surface, w, h, 16, 1, "Sine_Wave_16(): Lock Surface FAILED");
}

int Sine_Wave_32(Surface surface, int w, int h) {
    return Surface_Waves(&Single_32_Waves, surface, w, h, 32, 1, "Sine_Wave_32(): Lock Surface FAILED");
}

int Multi_Sine_Wave_16(Surface surface, int w, int h) {
    return Surface_Waves(&Multi_16_Waves, surface, w, h, 16, 3, "Multi_Sine_Wave_16(): Lock Surface FAILED");
}

int Multi_Sine_Wave_32(Surface surface, int w, int h) {
    return Surface_Waves(&Multi_32_Waves, surface, w, h, 32, 3, "Multi_Sine_Wave_32(): Lock Surface FAILED");
}

// Depths without a pixel routine: a thin red trace through the surface's device context, with
// fixed amplitudes and time step; only the clear setting is read.
static int Device_Context_Waves(Surface surface, int w, int h) {
    if (Plasma_Settings.wave_clear_screen && surface) Clear(surface);
    Gdi_Dc dc = nullptr;
    if (!surface || DDraw_Get_DC(surface, &dc) != DD_OK || !dc) {
        Log_Message("Sine_Wave() Unable to Acquire dest device context from surface");
        return 0;
    }
    Wave_Routine* routine = &Dc_Waves;
    if (!routine->seeded) {
        Dc_Amplitude_Maximum = h / 3;
        Dc_Time_Step = w * 0.003125 * 0.005;
        Randomise_Wave(&routine->wave[0], Dc_Amplitude_Maximum, 4);
        routine->seeded = 1;
    }
    const int centre = (2 * h) / 5;
    const Gdi_Colour red = GDI_RGB(255, 0, 0);
    for (int pass = 0; pass < DC_PASSES; pass++) {
        Drift_Wave(&routine->wave[0]);
        Keep_Wave_In_Range(&routine->wave[0], Dc_Amplitude_Maximum, 4);
        routine->time += Dc_Time_Step;
        for (int j = 0; j < w; j++) {
            int y;
            if (!Wave_Row(&routine->wave[0], j, routine->time, 2.0, centre, &y)) continue;
            if (y < 0 || y >= h) continue;
            if (Gdi_Set_Pixel(dc, j, y, red) == CLR_INVALID) {
                Log_Formatted("Sine_Wave() Unable to SetPixel at (%d,%d)\non surface of w = %d h = %d", j, y, w, h);
                DDraw_Release_DC(surface, dc);
                return 0;
            }
        }
    }
    DDraw_Release_DC(surface, dc);
    return 1;
}

int Sine_Wave(Surface surface, int w, int h) {
    const int multi = Plasma_Settings.multicolour_waves != 0;
    switch (Screen_Bpp) {
    case 32:
        if (multi ? !Multi_Sine_Wave_32(surface, w, h) : !Sine_Wave_32(surface, w, h)) {
            Log_Message(multi ? "Sine_Wave(): MULTI_Sine_Wave_32 FAILED" : "Sine_Wave(): Sine_Wave_32 FAILED");
            return 0;
        }
        return 1;
    case 15:
    case 16:
        if (multi ? !Multi_Sine_Wave_16(surface, w, h) : !Sine_Wave_16(surface, w, h)) {
            Log_Message(multi ? "Sine_Wave(): MULTI_Sine_Wave_16 FAILED" : "Sine_Wave(): Sine_Wave_16 FAILED");
            return 0;
        }
        return 1;
    default:
        return Device_Context_Waves(surface, w, h);
    }
}
