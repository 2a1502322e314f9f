// The scripted driver: plays the user in tests and unattended runs. Set from a test or from
// $QUILLORNE_SCRIPT. "accept" answers every dialog and box with its default button.
#ifndef QUILLORNE_PLATFORM_SCRIPT_H
#define QUILLORNE_PLATFORM_SCRIPT_H

// Replaces the script (null or "" turns it off); the environment is read at the first use.
void Script_Set(const char* script);
// When a script is on: the answer to a message box (IDOK, IDYES, ...), else 0.
int Script_Answer_Box(const char* text, const char* caption, unsigned flags);
// 1 while every dialog is to be accepted with its default button.
int Script_Accept_All();

#endif
