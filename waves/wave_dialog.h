// The sine-wave dialog, opened from the background dialog: edits copies of the seven sine-wave
// settings and writes them back on OK, asking the waves to start afresh.
#ifndef QUILLORNE_WAVES_WAVE_DIALOG_H
#define QUILLORNE_WAVES_WAVE_DIALOG_H

// Opens the dialog modally on top of the dialog that is open (or the main window); answers its
// end code (IDOK, IDCANCEL, or -1 when it could not be shown).
int Run_Dialog_SINEWAVEBOX();

// The density bar works in steps of 0.0002: position = trunc(density * 5000), and a position
// gives back position * 0.0002 (1..1000 is 0.0002..0.2).
#define WAVE_DENSITY_BAR_MINIMUM 1
#define WAVE_DENSITY_BAR_MAXIMUM 1000
int Wave_Density_Position(double density);
double Wave_Density_From_Position(int position);

#endif
