// A font picture made by the font tool's own generator, for tests that need the bitmap font.
#ifndef QUILLORNE_TESTS_SUPPORT_FONT_PICTURE_H
#define QUILLORNE_TESTS_SUPPORT_FONT_PICTURE_H

#include <string>

#include "tests/support/temp_windows_dir.h"

// The path of a font picture rendered once per run.
const std::string& Generated_Font_Picture();
// Copies it to where the program looks for it under the Windows directory.
void Install_Font_Picture(const Temp_Windows_Dir& dir);

#endif
