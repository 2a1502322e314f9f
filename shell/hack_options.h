// The options every XScreenSaver program takes, beside the Windows-style switches.
#ifndef QUILLORNE_SHELL_HACK_OPTIONS_H
#define QUILLORNE_SHELL_HACK_OPTIONS_H

#include <cstddef>

struct Hack_Options {
    int root;                  // --root: the window of $XSCREENSAVER_WINDOW, else the root window
    int window;                // --window: a window of our own
    int have_window_id;        // --window-id ID given
    unsigned long window_id;
    int fps;                   // --fps / --no-fps (the last one wins); -1 when neither was given
    int journey_seconds;       // --journey SECONDS, 0..500; -1 keeps the preset's interval
    char preset[4096];         // --preset FILE, empty for the default preset
    int help;                  // --help
    int native;                // --native: one picture pixel per window pixel, not the preset's size scaled
};

// 1 when the command line is in the hack grammar: a first argument that starts with two dashes,
// or with one dash followed by (a prefix of) one of the option names. The Windows-style
// switches (/s, -s, -P:1234 ...) keep their own grammar.
int Is_Hack_Command_Line(int argc, char** argv);
// 1 and the options, or 0 with a one-line reason in `error`.
int Parse_Hack_Options(int argc, char** argv, Hack_Options* options, char* error, size_t error_size);
// Reads a window id, decimal or hex (0x...); 0 when the text is not a whole positive number.
int Parse_Window_Id(const char* text, unsigned long* id);
const char* Hack_Usage();

#endif
