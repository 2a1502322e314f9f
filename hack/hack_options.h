// The options every XScreenSaver program takes, beside the Windows-style switches.
#ifndef QUILLORNE_HACK_HACK_OPTIONS_H
#define QUILLORNE_HACK_HACK_OPTIONS_H

#include <cstddef>

struct Hack_Options {
    int root;                  // --root: the window of $XSCREENSAVER_WINDOW, else the root window
    int window;                // --window: a window of our own
    int have_window_id;        // --window-id ID given
    unsigned long window_id;
    int fps;                   // --fps / --no-fps (the last one wins); -1 when neither was given
    int journey_seconds;       // --journey SECONDS, 0..500; -1 keeps the preset's interval
    char preset[4096];         // --preset WORD or FILE, empty for the default preset
    int help;                  // --help
    int add_to_xscreensaver;   // --add-to-xscreensaver: put the saver in ~/.xscreensaver, then end
    int remove_from_xscreensaver;  // --remove-from-xscreensaver: take it out again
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

// The word that names a preset on the command line: the file name without ".DAT" (any case), in
// lower case, with blanks as dashes ("Lava Lamp.DAT" and "Lava Lamp" give "lava-lamp"). 0 when
// the text cannot be a word: empty, too long, holding a slash or made of dots only, so that a
// word never reaches outside the folder it is looked up in.
int Preset_Word(const char* name, char* word, size_t size);
// 1 when a --preset value is a path to a file (it holds a slash) rather than a word.
int Preset_Is_Path(const char* value);

#endif
