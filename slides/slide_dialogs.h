// The slide dialogs of the Kaleidoscope menu: granularity, slide speed, object selection,
// background, homogenous zones, slide direction and fade. Each Run_Dialog_ routine opens its
// dialog modally over the main window and answers the code the dialog ended with (IDOK,
// IDCANCEL, or -1 when it could not be shown).
//
// Also the pieces every scroll-bar dialog of the program shares: the working value a scroll
// message gives, the cursor and display handling around a dialog, and presenting the picture
// again when a dialog is moved.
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
// The granularity after a scroll message: like Dialog_Scroll_Value with steps of 4, and a
// thumb position rounded down to a multiple of 4.
int Granularity_Scroll_Value(int value, int code, int position, int maximum);

// The working value after a scroll message (code and thumb position): line and page steps
// move it and keep it within minimum..maximum, thumb codes take the position (kept within the
// range), SB_LEFT / SB_RIGHT give the ends, any other code leaves it as it is.
int Dialog_Scroll_Value(int value, int code, int position, int minimum, int maximum, int line_step, int page_step);
// A stored real number as a whole working value: truncated toward zero, and kept within the
// int range (a value that is not a number gives 0), whatever a preset file held.
int Dialog_Truncate(double value);

// Around a dialog in full screen (or always, when always is set): shows the cursor and brings
// the desktop's surface forward so that the dialog can be seen; the end hides it again. Both
// go through the runner's display count, so a dialog opened on top of another leaves the
// cursor shown for the one below, and a window's visible cursor stays visible.
void Dialog_Begin_Cursor(int always);
void Dialog_End_Cursor(int always);
// Presents the last frame again behind a moved dialog: through the kaleidoscope while it is
// on, else the hidden surface.
int Dialog_Present_Picture();
// The same, only in the windowed mode (in full screen the dialog shows over the frame as it
// is); a failing kaleidoscope stretch falls back to the hidden surface.
int Dialog_Present_Windowed();

#endif
