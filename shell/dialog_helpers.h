// The pieces every scroll-bar dialog of the program shares (the plasma, information, slide,
// sine-wave and journey dialogs): the working value a scroll message gives, a stored real as a
// whole working value, a value shown on its bar and number, the cursor and display handling
// around a dialog, and presenting the picture again when a dialog is moved.
#ifndef QUILLORNE_SHELL_DIALOG_HELPERS_H
#define QUILLORNE_SHELL_DIALOG_HELPERS_H

#include "platform/dialog.h"

// The working value after a scroll message (code and thumb position): line and page steps
// move it and keep it within minimum..maximum, thumb codes take the position (kept within the
// range), SB_LEFT / SB_RIGHT give the ends, any other code leaves it as it is. A message was
// handled when its code is SB_RIGHT or below.
int Dialog_Scroll_Value(int value, int code, int position, int minimum, int maximum, int line_step, int page_step);
// A stored real number as a whole working value, whatever a preset file held: truncated toward
// zero and kept within the int range; a value that is not a finite number gives the fallback
// (the setting's default, as the preset reader makes it).
int Dialog_Truncate(double value, int fallback);
// Puts a working value into its bar and its number text.
void Dialog_Show_Value(Dialog_Window dialog, int bar, int text, int value);

// Around a dialog in full screen (or always, when always is set): shows the cursor and brings
// the desktop's surface forward so that the dialog can be seen; the end hides it again. Both
// go through the runner's display count, so a dialog opened on top of another leaves the
// cursor shown for the one below, and a window's visible cursor stays visible.
void Dialog_Begin_Cursor(int always);
void Dialog_End_Cursor(int always);
// Presents the last frame again behind a moved dialog: through the kaleidoscope while it is
// on, else the hidden surface. Nothing before the first frame (the introduction opens before
// the display exists).
int Dialog_Present_Picture();
// The same, only in the windowed mode (in full screen the dialog shows over the frame as it
// is); a failing kaleidoscope stretch falls back to the hidden surface.
int Dialog_Present_Windowed();

#endif
