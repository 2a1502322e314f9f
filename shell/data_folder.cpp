// The data folder of a run: the installed layer, the user's folder made on first use, and
// whether that folder can be written.
#include "shell/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/files.h"
#include "shell/globals.h"
#include "shell/hack_mode.h"

int Prepare_Data_Folder(const char* windows_dir, int* writable, char* why, size_t why_size) {
    *writable = 0;
    why[0] = 0;
    char installed[4096] = "";
    const char* forced = getenv("QUILLORNE_DATA_DIR");
    if ((forced && forced[0]) || Sys_Windows_Directory_Is_Users()) {
        if (!Hack_Find_Installed_Data(installed, sizeof installed)) installed[0] = 0;
    }
    Sys_Set_Installed_Data_Folder(installed);

    char data[MAX_PATH_LENGTH];
    char real[4096];
    if (snprintf(data, sizeof data, "%s\\Quillorne", windows_dir) >= (int)sizeof data ||
        !Sys_Resolve_Path(data, real, sizeof real)) {
        snprintf(why, why_size, "the path of the data folder in %s is too long", windows_dir);
        return 0;
    }
    // DELIBERATE: a missing data folder is made when installed data can stand in for it.
    // The user's own folder is the one to ask about: the installed layer would answer for it.
    if (access(real, F_OK) != 0) {
        if (!installed[0]) {
            snprintf(why, why_size, "no data folder %s, and no installed data to start from (share/quillorne)", real);
            return 0;
        }
        errno = 0;
        if (!Sys_Create_Directory(data)) {
            int error = errno ? errno : EACCES;
            snprintf(why, why_size, "cannot create the folder %s: %s", real, strerror(error));
            return 1;
        }
    }
    if (access(real, W_OK | X_OK) != 0) {
        snprintf(why, why_size, "the folder %s cannot be written: %s", real, strerror(errno));
        return 1;
    }
    *writable = 1;
    return 1;
}
