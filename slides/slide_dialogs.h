// The slide dialogs of the Kaleidoscope menu: granularity, slide speed, object selection,
// background, homogenous zones, slide direction and fade. Each Run_Dialog_ routine opens its
// dialog modally over the main window and answers the code the dialog ended with (IDOK,
// IDCANCEL, or -1 when it could not be shown).
#ifndef QUILLORNE_SLIDES_SLIDE_DIALOGS_H
#define QUILLORNE_SLIDES_SLIDE_DIALOGS_H

int Run_Dialog_GRANULARITYBOX();
int Run_Dialog_SLIDESPEEDBOX();
// Not opened while no object set is loaded (answers IDCANCEL then).
int Run_Dialog_SLIDEOBJECTSBOX();
int Run_Dialog_BACKGROUNDBOX();
int Run_Dialog_ZONEBOX();
int Run_Dialog_DIRECTIONBOX();
int Run_Dialog_FADEBOX();

// Granularity bar: 80 up to (screen height / 32) * 16 (never below 80), steps of 4; Default
// is (screen height / 32) * 8, kept within the bar.
#define GRANULARITY_MINIMUM 80
#define GRANULARITY_STEP 4
int Granularity_Maximum(int screen_height);
int Granularity_Default(int screen_height);
// The granularity after a scroll message: like Dialog_Scroll_Value (shell/dialog_helpers.h)
// with steps of 4, and a thumb position rounded down to a multiple of 4.
int Granularity_Scroll_Value(int value, int code, int position, int maximum);

#endif
