// Moving sine-wave bands: the "Sine Waves" background of the colour slides.
#ifndef QUILLORNE_WAVES_SINE_WAVE_H
#define QUILLORNE_WAVES_SINE_WAVE_H

#include "platform/ddraw.h"

// One wave: the sum of three sines whose amplitudes drift by their speeds.
struct Wave_State {
    double amplitude[3];
    double speed[3];
};

// Set to 1 by the sine-wave dialog's OK: the next surface routine that draws a pass gives its
// waves new random values and clears the flag.
extern int Waves_Reset_Pending;

// Draws the passes of one frame into the top-left w x h of the surface with the routine that
// suits the display depth; 1, or 0 after a report.
int Sine_Wave(Surface surface, int w, int h);
int Sine_Wave_16(Surface surface, int w, int h);
int Sine_Wave_32(Surface surface, int w, int h);
int Multi_Sine_Wave_16(Surface surface, int w, int h);
int Multi_Sine_Wave_32(Surface surface, int w, int h);

// Band limits applied to the settings when drawing: passes per call 0..256, band width 1..256.
#define WAVE_MAX_PASSES 256
#define WAVE_MAX_BAND_WIDTH 256

// Puts every wave, time and first-use flag back to the start of a run (tests, benchmarks).
void Reset_Sine_Waves();

#endif
