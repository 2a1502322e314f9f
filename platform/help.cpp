#include "platform/help.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/system.h"

int Win_Help(Win_Window owner, const char* path, unsigned command) {
    if (!path || !path[0]) return 0;
    if (command == HELP_QUIT) return 1;  // no viewer of ours stays open
    char real[4096];
    if (!Sys_Resolve_Read_Path(path, real, sizeof real)) return 0;
    // DELIBERATE: a manual that is missing or that no program opens is told in a box with its place.
    // As a help viewer does, the user is told what went wrong, with the manual's place.
    char text[4200];
    unsigned attributes = Sys_Get_File_Attributes(path);
    if (attributes == SYS_INVALID_ATTRIBUTES || (attributes & SYS_ATTRIBUTE_DIRECTORY)) {
        snprintf(text, sizeof text, "The manual was not found.\n\nIt should be at %s", real);
        Sys_Message_Box(owner, text, "Quillorne Help", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // DELIBERATE: the manual is an HTML page opened with the desktop's opener, never through a shell.
    // The viewer opens a document at its start; the contents page is its first page.
    if (Sys_Open_With_Opener(real, nullptr)) return 1;
    snprintf(text, sizeof text, "No program on this system could open the manual.\n\nIt is at %s", real);
    Sys_Message_Box(owner, text, "Quillorne Help", MB_OK | MB_ICONINFORMATION);
    return 0;
}
