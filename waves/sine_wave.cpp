// Moving sine-wave bands drawn into a surface. Each pass traces one wave (or three, red, green
// and blue) across the surface as a vertical band with a soft brightness profile and then moves
// the waves on: their time advances and one of the three amplitudes drifts by its speed.
#include "waves/sine_wave.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "display/surface.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "waves/sine_rows.h"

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

// Drawing passes per call of the device-context drawing.
static const int DC_PASSES = 32;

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

// The band's pixel value at each row offset from its top, for red, green and blue, and the bits
// of the pixel that each colour keeps. At 16 bits red replaces the pixel and green and blue are
// OR-ed into it; at 32 bits red sets the whole pixel and green and blue replace their byte,
// keeping the other colour bytes and clearing the top byte.
struct Band_Profile {
    uint32_t value[3][WAVE_MAX_BAND_WIDTH];
    uint32_t keep[3];
};

static void Make_Band_Profile(Band_Profile* band, int bits, int m) {
    const int half = m / 2;
    const float scale = 32.0f / (float)m;
    const uint8_t step = (uint8_t)(256 / m);
    for (int offset = 0; offset < m; offset++) {
        int d = Band_Distance(offset, 0, m, half);
        if (bits == 16) {
            int red = (int)(d * scale);
            int green = Is_565 ? (int)(2 * d * scale) : (int)(d * scale);
            band->value[0][offset] = (uint16_t)(Is_565 ? red << 11 : red << 10);
            band->value[1][offset] = (uint16_t)(green << 5);
            band->value[2][offset] = (uint16_t)(int)(d * scale);
        } else {
            uint32_t v = (uint32_t)((d * step) % 256);
            band->value[0][offset] = v << 16;
            band->value[1][offset] = v << 8;
            band->value[2][offset] = v;
        }
    }
    if (bits == 16) {
        band->keep[0] = 0;
        band->keep[1] = band->keep[2] = 0xFFFF;
    } else {
        band->keep[0] = 0;
        band->keep[1] = 0x00FF00FFu;
        band->keep[2] = 0x00FFFF00u;
    }
}

// One colour's band in column j from row y0, cut to the rows 0 .. h - 1.
template <typename Pixel>
static inline void Draw_Band(unsigned char* memory, int pitch, int j, int y0, int h, int m, const uint32_t* value,
                             uint32_t keep) {
    const int first = y0 < 0 ? 0 : y0;
    const int end = y0 + m > h ? h : y0 + m;
    unsigned char* at = memory + (size_t)j * sizeof(Pixel);
    for (int i = first; i < end; i++) {
        Pixel* pixel = (Pixel*)(at + (size_t)i * pitch);
        *pixel = (Pixel)((*pixel & keep) | value[i - y0]);
    }
}

// Columns whose rows are computed together before their bands are drawn.
static const int ROW_BLOCK = 256;

// The body of the four surface routines: bits 16 or 32, one wave or three.
static int Surface_Waves(Wave_Routine* routine, Surface surface, int w, int h, int bits, int waves,
                         const char* lock_text) {
    int pitch = 0;
    unsigned char* memory = Begin_Surface_Waves(surface, &w, &h, &pitch, lock_text);
    if (!memory) return 0;
    const int centre = (2 * h) / 5;
    const int passes = Passes_Per_Call();
    static Band_Profile band;
    int band_width = 0;
    for (int pass = 0; pass < passes; pass++) {
        Wave_Pass_Settings p = Read_Pass_Settings();
        Seed_Waves(routine, waves, p);
        Advance_Waves(routine, waves, p);
        const int m = p.band_width;
        if (m != band_width) {
            Make_Band_Profile(&band, bits, m);
            band_width = m;
        }
        const double t = routine->time;
        for (int block = 0; block < w; block += ROW_BLOCK) {
            const int count = w - block < ROW_BLOCK ? w - block : ROW_BLOCK;
            int rows[3][ROW_BLOCK];
            // The blue wave's second sine runs at a third of the time, the others at half.
            for (int k = 0; k < waves; k++) Wave_Rows(&routine->wave[k], t, k == 2 ? 3.0 : 2.0, centre, block, count, rows[k]);
            for (int c = 0; c < count; c++) {
                for (int k = 0; k < waves; k++) {
                    int y0 = rows[k][c];
                    if (y0 == WAVE_NO_ROW) continue;
                    if (bits == 16) Draw_Band<uint16_t>(memory, pitch, block + c, y0, h, m, band.value[k], band.keep[k]);
                    else Draw_Band<uint32_t>(memory, pitch, block + c, y0, h, m, band.value[k], band.keep[k]);
                }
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
        for (int block = 0; block < w; block += ROW_BLOCK) {
            const int count = w - block < ROW_BLOCK ? w - block : ROW_BLOCK;
            int rows[ROW_BLOCK];
            Wave_Rows(&routine->wave[0], routine->time, 2.0, centre, block, count, rows);
            for (int c = 0; c < count; c++) {
                const int j = block + c;
                int y = rows[c];
                if (y == WAVE_NO_ROW || y < 0 || y >= h) continue;
                if (Gdi_Set_Pixel(dc, j, y, red) == CLR_INVALID) {
                    Log_Formatted("Sine_Wave() Unable to SetPixel at (%d,%d)\non surface of w = %d h = %d", j, y, w, h);
                    DDraw_Release_DC(surface, dc);
                    return 0;
                }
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
