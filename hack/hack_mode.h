// The program as one of the desktop screen-saver daemon's programs (a "hack"): it draws the
// saver's picture into a window the daemon hands it (or the root window, or a window of its
// own), follows that window's size, reads no input, shows no box and ends on SIGTERM, SIGINT or
// the window's destruction.
#ifndef QUILLORNE_HACK_HACK_MODE_H
#define QUILLORNE_HACK_HACK_MODE_H

#include <cstddef>

#include "hack/hack_options.h"

// 1 while the program runs as a hack: the full-screen saver's picture (Saver_Mode SAVER) drawn
// through the windowed display, without the mouse, the saver flag or the default-preset write.
extern int Hack_Mode;
// Set by SIGTERM and SIGINT.
extern volatile int Hack_Stop_Requested;

// The whole hack run; returns the exit status (0 after a clean end, 1 after a failure).
int Hack_Main(int argc, char** argv);

// Which window to draw into. window_env is $XSCREENSAVER_WINDOW (null when unset), root the
// root window's id. Answers 1 with the target (0 and own_window = 1 for a window of our own),
// or 0 with the reason in error.
int Hack_Choose_Target(const Hack_Options* options, const char* window_env, unsigned long root,
                       unsigned long* target, int* own_window, char* error, size_t error_size);

// The size the picture is drawn at for a window of window_width x window_height, before it is
// scaled to fill the window: with `native` the window's own size; otherwise the window's
// proportions at about the area of the preset's resolution, each side rounded to a multiple of
// 16 (so the plasma fills it at every symmetry: a quarter of each side is a multiple of 4) and
// kept within 16..HACK_PICTURE_SIDE_LIMIT.
#define HACK_PICTURE_SIDE_LIMIT 8192
void Hack_Picture_Size(int window_width, int window_height, int preset_width, int preset_height, int native,
                       int* width, int* height);

// The installed data (presets, object sets, overlays, font, about picture, manual):
// $QUILLORNE_DATA_DIR when set; else share/quillorne beside the program's installation
// (PREFIX/libexec/xscreensaver/quillorne -> PREFIX/share/quillorne), else "quillorne" in the
// first folder of $XDG_DATA_DIRS (by default /usr/local/share:/usr/share) that has it, else
// the data folder of the configured installation prefix. 1 when the folder exists.
int Hack_Find_Installed_Data(char* out, size_t size);

// 1 when path names a readable file of exactly one settings record.
int Hack_Is_Preset_File(const char* path);

// The file that a --preset value names. A value with a slash is a path and is taken as it stands;
// any other value is a preset's word (Preset_Word), looked up among the "*.DAT" files of the
// user's data folder first and then of the installed data (either may be null). 1 with the file
// in out, 0 when no file has that word.
int Hack_Find_Preset(const char* value, const char* user_folder, const char* installed, char* out, size_t size);

#endif
