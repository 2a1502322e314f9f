// The scripted driver: plays the user in tests and unattended runs. Set from a test or from
// $QUILLORNE_SCRIPT: actions separated by ';', taken in order by the dialogs and boxes that
// come up:
//   accept      from then on every dialog and box takes its default button
//   file:NAME   a file dialog chooses NAME (relative to its folder unless it starts with '/')
//   cancel      a file dialog or box is cancelled
//   yes, no, ok a message box or a question of a file dialog is answered so
// and for the dialog boxes of platform/dialog.h (taken by the dialog on top):
//   ok, cancel            press OK (1) / Cancel (2)
//   press:ID              press the button ID
//   scroll:ID:CODE        LINELEFT, LINERIGHT, PAGELEFT, PAGERIGHT (each followed by ENDSCROLL),
//                         LEFT, RIGHT, ENDSCROLL, or a number for any other code
//   scroll:ID:POS:N       drag the thumb to N (tracking, position, end; kept within the range)
//   scroll:ID:TRACK:N     only the tracking message; scroll:ID:THUMB:N only the final position
//   check:ID              click the check box ID
//   list:ID:INDEX         choose entry INDEX of the list box ID
//   click[:X:Y], mousemove[:X:Y], move[:X:Y], paint, enter, esc
//   key:NAME              type the key NAME (SDL's key names: Down, Page Down, Escape, Tab ...)
//                         on the drawn dialog, as the keyboard does; needs the dialog's window
//   idle                  one turn of the dialog waiting for the user: its owner window gets
//                         WM_ENTERIDLE (where the picture moves on) and the dialog is drawn
//   snap                  record the dialog's controls for a test (Dialog_Record_...)
// and for the main message loop, taken only when its queue is empty and no dialog or file
// dialog is open (dialogs and boxes leave these where they are):
//   command:ID            the program's main window receives the menu command ID (WM_COMMAND,
//                         ID 1..65535), as if another program had sent it; this reaches
//                         windows that have no menu, such as the full-screen picture
//   wait:MS               the actions after it wait until MS milliseconds have passed since
//                         it came first, and at least one more idle turn of the loop (one
//                         frame while the picture runs): "command:40026;wait:500;command:40015"
// A malformed command or wait is reported on standard error and skipped.
#ifndef QUILLORNE_PLATFORM_SCRIPT_H
#define QUILLORNE_PLATFORM_SCRIPT_H

#include <cstddef>

// Replaces the script (null or "" turns it off); the environment is read at the first use.
void Script_Set(const char* script);
// When a script is on: the answer to a message box (IDOK, IDYES, ...), else 0.
int Script_Answer_Box(const char* text, const char* caption, unsigned flags);
// 1 while every dialog is to be accepted with its default button.
int Script_Accept_All();
// The next queued action (without removing it) into out; 0 when none is queued.
int Script_Peek_Action(char* out, size_t size);
// Removes the next queued action.
void Script_Drop_Action();
// 1 when any script is set (queued actions or accept).
int Script_Active();
// For the main message loop, each time it finds its queue empty: 1 with the command to post
// to the main window when the next action is a command that may be taken now (it is then
// removed), 0 otherwise. Runs the waits at the head of the queue.
int Script_Take_Idle_Command(unsigned* command);

#endif
