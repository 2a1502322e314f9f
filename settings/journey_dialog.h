// The "Random Presets" dialog: the interval and transition speed of the journey through the
// preset files.
#ifndef QUILLORNE_SETTINGS_JOURNEY_DIALOG_H
#define QUILLORNE_SETTINGS_JOURNEY_DIALOG_H

// Opens the dialog modally over the main window; answers its end code (IDOK, IDCANCEL, or -1
// when it could not be shown). OK puts both values in force and in the settings record and
// restarts the countdown.
int Run_Dialog_JOURNEYBOX();

// Ranges and steps of the two bars.
#define JOURNEY_INTERVAL_MINIMUM 0
#define JOURNEY_INTERVAL_MAXIMUM 500
#define JOURNEY_INTERVAL_PAGE 8
#define JOURNEY_SPEED_MINIMUM 1
#define JOURNEY_SPEED_MAXIMUM 800
#define JOURNEY_SPEED_PAGE 16

#endif
