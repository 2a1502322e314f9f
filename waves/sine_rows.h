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

// Columns computed by Wave_Rows, and those of them that were recomputed with Wave_Row_Exact
// because the fast value lay too near a row boundary to be trusted. Read by tests and benchmarks.
extern long long Wave_Rows_Computed;
extern long long Wave_Rows_Recomputed;
// 1: Wave_Rows computes every column with Wave_Row_Exact (tests compare the two ways).
extern int Wave_Rows_Exact_Only;

#endif
