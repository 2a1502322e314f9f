// The scripted driver: plays the user in tests and unattended runs. Set from a test or from
// $QUILLORNE_SCRIPT: actions separated by ';', taken in order by the dialogs and boxes that
// come up:
//   accept      from then on every dialog and box takes its default button
//   file:NAME   a file dialog chooses NAME (relative to its folder unless it starts with '/')
//   cancel      a file dialog or box is cancelled
//   yes, no, ok a message box or a question of a file dialog is answered so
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

#endif
