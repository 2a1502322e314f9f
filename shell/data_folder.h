// The data folder of a run: the user's own (the Windows directory + "\\Quillorne"), read over
// the installed data of the package, so that a user who installed only the package can start
// at once and every file the user writes lands in the user's folder.
#ifndef QUILLORNE_SHELL_DATA_FOLDER_H
#define QUILLORNE_SHELL_DATA_FOLDER_H

#include <cstddef>

// Brings the data folder of `windows_dir` up for a run. The installed data (Hack_Find_Installed_Data)
// is read under the user's folder when $QUILLORNE_DATA_DIR names it or the Windows directory is
// the user's own (an installation in a Windows directory is complete by itself). The user's
// folder is made when it is missing. Answers 1 when there is data to run from, with *writable
// 1 when the user's folder exists and can be written, else 0 and the reason in `why`; answers
// 0 with the reason in `why` when there is neither a user's folder nor installed data.
int Prepare_Data_Folder(const char* windows_dir, int* writable, char* why, size_t why_size);

#endif
