// The plasma engine: the three plasma states with their radial tables, the 8-bit palettes,
// the per-frame drawing, the timed random colour and the dialogs' working copy of the values.
#ifndef QUILLORNE_PLASMA_PLASMA_H
#define QUILLORNE_PLASMA_PLASMA_H

#include <cstdint>
#include "platform/ddraw.h"

// One plasma: two byte tables, each a picture of (2 x width) x (2 x height) cells symmetric about
// its centre, of which only the upper half is stored (plasma_workers.h), and the eight phases
// that move the four sampling anchors.
struct Plasma_State {
    uint8_t* table_1;  // linear distance ramp, (2 x width) x height bytes
    uint8_t* table_2;  // sine of the distance, the same size
    int32_t width;     // W, as the tables were built
    int32_t height;    // H
    int32_t contrast;  // contrast the tables were built with
    float phase[8];
};

extern Plasma_State Primary_Plasma;  // the single plasma, or the blue channel in multi-colour
extern Plasma_State Second_Plasma;   // green channel in multi-colour
extern Plasma_State Third_Plasma;    // red channel in multi-colour

#define SHIFT_PALETTE_ROWS 20
extern const int SHIFT_PALETTES[SHIFT_PALETTE_ROWS][6];
extern int Last_Shift_Palette;

// Builds one plasma from the current settings; 1, or 0 after a report (no tables then).
int Setup_Plasma(Plasma_State* plasma);
// Releases the tables of all three plasmas (phases and sizes stay).
void Shutdown_Plasma();
// At 8 bits per pixel: one of the ten fixed palettes or a shift palette, chosen at random.
void Choose_Plasma_Palette();
// At 8 bits per pixel: the palette of one shift row; -1 picks a random row other than the last.
void Set_Shift_Palette(int row);

// Draws one frame of the plasma at (x, y) of the surface and mirrors it by the symmetry setting.
int Draw_Plasma(Surface surface, int x, int y);

// Timed random colour change, run at the start of every Draw_Plasma.
extern double Random_Colour_Countdown;
extern int32_t Random_Colour_Maximum;
int Random_Plasma_Colour();

// The plasma values the plasma dialogs show and edit.
struct Plasma_Snapshot_Record {
    double speed;
    int32_t contrast;
    int32_t interference_x10;
    int32_t ripples_x10;
    int32_t complexity;
    uint8_t blue, green, red;
    uint8_t blue_at_open, green_at_open, red_at_open;
    int32_t invert_colour;
};
extern Plasma_Snapshot_Record Plasma_Snapshot;
int Snapshot_Plasma_Values();
void Reset_Plasma_Snapshot();

// Puts every global of the plasma engine back to its start-of-run value and releases the
// tables (tests run many start-ups in one process).
void Reset_Plasma_Engine();

#endif
