#include "platform/help.h"

#include "platform/files.h"
#include "platform/system.h"

int Win_Help(Win_Window, const char* path, unsigned command) {
    if (!path || !path[0]) return 0;
    if (command == HELP_QUIT) return 1;  // no viewer of ours stays open
    char real[4096];
    if (!Sys_Resolve_Read_Path(path, real, sizeof real)) return 0;
    unsigned attributes = Sys_Get_File_Attributes(path);
    if (attributes == SYS_INVALID_ATTRIBUTES || (attributes & SYS_ATTRIBUTE_DIRECTORY)) return 0;
    // The viewer opens a document at its start; the contents page is its first page.
    return Sys_Open_With_Opener(real, nullptr);
}
