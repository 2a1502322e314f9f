// The top rows of a sine wave across a surface, for the sine-wave renderer and its tests.
#ifndef QUILLORNE_WAVES_SINE_ROWS_H
#define QUILLORNE_WAVES_SINE_ROWS_H

#include "waves/sine_wave.h"

// A column in which the wave is out of every surface's reach: nothing is drawn there.
#define WAVE_NO_ROW (-2147483647 - 1)

// Top row of the wave in column j at time t, straight from the three sines: 1 and the row, or 0
// when the wave is out of reach there. This is the rule; the fast rows below must agree with it.
int Wave_Row_Exact(const Wave_State* wave, int j, double t, double second_divisor, int centre, int* row);

// Top rows of the columns first .. first + count - 1 into rows[0 .. count - 1] (WAVE_NO_ROW
// where Wave_Row_Exact gives 0), equal to Wave_Row_Exact's in every column.
void Wave_Rows(const Wave_State* wave, double t, double second_divisor, int centre, int first, int count, int* rows);

// One wave at one time, made ready for the rows of many column ranges: what Wave_Rows works out
// once for the pass before it goes through the columns.
struct Wave_Terms {
    Wave_State wave;
    double time, second_divisor;
    double p[3], q[3];  // amplitude x cos and x sin of each sine's time term
    double bound;       // how far the fast sum can lie from the exact one, in rows
    int fast;           // 0: every column goes through Wave_Row_Exact
};

// Terms of the wave at time t for columns 0 .. columns - 1.
void Prepare_Wave_Terms(Wave_Terms* terms, const Wave_State* wave, double t, double second_divisor, int columns);
// Wave_Rows with terms made ready; first + count must not exceed the columns they were made for.
void Wave_Rows_From_Terms(const Wave_Terms* terms, int centre, int first, int count, int* rows);

// Columns computed by Wave_Rows, and those of them that were recomputed with Wave_Row_Exact
// because the fast value lay too near a row boundary to be trusted. Read by tests and benchmarks.
extern long long Wave_Rows_Computed;
extern long long Wave_Rows_Recomputed;
// How the waves are drawn, for tests that compare the ways: the fastest the processor allows
// (the default); the fast rows and strips without AVX2; or the rule as it reads, every row from
// the sines (Wave_Rows calls Wave_Row_Exact in every column) and, in the surface routines, each
// pass drawn in turn pixel by pixel.
#define WAVE_ROWS_BEST 0
#define WAVE_ROWS_PLAIN 1
#define WAVE_ROWS_EXACT 2
extern int Wave_Rows_Way;

#endif
