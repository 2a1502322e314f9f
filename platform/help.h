// The help viewer: the program's help document opened with the desktop's opener.
#ifndef QUILLORNE_PLATFORM_HELP_H
#define QUILLORNE_PLATFORM_HELP_H

#include "platform/window.h"

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_CONTENTS 0x0003u

// Opens the document at path (a system path) at its contents. 1 when the opener took it; 0
// when the document is missing or the opener failed.
int Win_Help(Win_Window owner, const char* path, unsigned command);

#endif
