// Files and paths. The system builds paths with backslashes on top of the Windows directory;
// here every path is turned into a POSIX path whose components are matched case-insensitively
// against what is on disk.
#ifndef QUILLORNE_PLATFORM_FILES_H
#define QUILLORNE_PLATFORM_FILES_H

#include <cstddef>
#include <cstdio>

#define SYS_INVALID_ATTRIBUTES 0xFFFFFFFFu
#define SYS_ATTRIBUTE_DIRECTORY 0x10u
#define SYS_ATTRIBUTE_NORMAL 0x80u
#define SYS_ATTRIBUTE_HIDDEN 0x02u
#define SYS_ATTRIBUTE_READONLY 0x01u

// The Windows directory, without a trailing separator: $QUILLORNE_WINDOWS_DIR, else the folder
// of the running program when it is a saver installed there (see below), else $XDG_DATA_HOME
// (when absolute), else ~/.local/share. 1 on success.
int Sys_Get_Windows_Directory(char* out, size_t size);
// 1 when the Windows directory is the user's own data folder of the desktop ($XDG_DATA_HOME or
// ~/.local/share), not one named by $QUILLORNE_WINDOWS_DIR or the program's folder.
int Sys_Windows_Directory_Is_Users();
// The Windows directory of a saver installed as `program` (a path ending in ".scr", any case):
// its folder, when that holds a data folder "Quillorne" (any case). 0 otherwise.
int Sys_Program_Folder_Windows_Directory(const char* program, char* out, size_t size);

// The installed data under the user's data folder (the Windows directory + "/Quillorne"): what
// is missing there is read from the same place below `folder`, and directory searches there
// list both, the user's file winning over an installed one of the same name. Writes always go
// to the user's folder, and the folders a write needs there are made on the way. Null or ""
// turns the layer off. 0 when the folder does not fit.
int Sys_Set_Installed_Data_Folder(const char* folder);
// The POSIX path to read for a system path: the user's file when it exists, else the installed
// one when that exists, else the same as Sys_Resolve_Path. 0 when it would not fit.
int Sys_Resolve_Read_Path(const char* path, char* out, size_t size);

// Turns a system path into the POSIX path to use: backslashes become slashes and each existing
// component is matched case-insensitively; components that do not exist yet keep their spelling.
// 0 when the result would not fit.
int Sys_Resolve_Path(const char* path, char* out, size_t size);

// fopen on a resolved path (the read path for reading); mode as fopen's. Only a regular file is
// opened: the open never waits (a FIFO or a device at the name is refused, errno EINVAL), and
// opens for writing never follow a link at the name (ELOOP). Null on failure (or when a fault
// hook says so).
FILE* Sys_Open_File(const char* path, const char* mode);

// Whole-file writes. The new contents go into a temporary file of a unique name beside the
// target, created exclusively (so a link or file planted under any name is never written
// through), and are renamed over the target when complete: the target is always the old file
// or the whole new one. A link (or a FIFO) at the target's name is replaced, never written
// through, unless SYS_REPLACE_FOLLOW_LINK asks for the file a link names. A read-only target
// (no write bit, or not writable by this user) is refused with EACCES, a folder with EISDIR.
// The folder is locked (flock) from the start to the end of the write, so that two copies of
// the program saving into one folder take turns.
#define SYS_REPLACE_FOLLOW_LINK 1
struct Sys_Replace {
    FILE* file;             // the temporary, open for binary writing
    unsigned mode;          // permissions it is given: the old file's, else 0666 less the umask
    int folder;             // the locked folder's descriptor, or -1
    char target[4096];      // POSIX paths
    char temporary[4096];
};
// Starts a write of `path` (a system path); the open for writing that the open fault hook
// counts. The temporary, or null with errno set.
FILE* Sys_Begin_Replace(const char* path, int flags, Sys_Replace* replace);
// Ends it. With ok set: flushes and syncs the temporary, gives it `mode` and renames it over
// the target. Otherwise, or when any of that fails, removes the temporary. Always closes it and
// unlocks the folder. 1 when the target holds the new contents; else 0 with errno saying why
// (with ok clear: errno as the caller left it).
int Sys_End_Replace(Sys_Replace* replace, int ok);

unsigned Sys_Get_File_Attributes(const char* path);
int Sys_Create_Directory(const char* path);
int Sys_Delete_File(const char* path);
// Renames over an existing file in one step.
int Sys_Replace_File(const char* from, const char* to);
// Copies through Sys_Begin_Replace; the copy gets the source's permissions. On failure errno is
// that of the step that failed (a full disk is ENOSPC, a file-size limit EFBIG).
int Sys_Copy_File(const char* from, const char* to, int fail_if_exists);
// Creates (or empties) a file, through Sys_Begin_Replace; the hidden attribute is kept as a mark
// beside it is not possible here, so hidden files are ordinary files.
int Sys_Create_Empty_File(const char* path);
long long Sys_Get_File_Size(const char* path);

// Directory search: pattern is a path whose last component may hold * and ? (matched
// case-insensitively). Entries come in one stable order (by name, bytewise). "." and ".." are
// never returned.
// The longest path the program's own buffers hold, with its NUL (the Windows limit it was built
// around; longer paths are refused, never cut).
#define MAX_PATH_LENGTH 260
#define SYS_FIND_NAME_SIZE 260
struct Sys_Find_Data {
    char name[SYS_FIND_NAME_SIZE];
    unsigned attributes;
    long long size;
};
struct Sys_Find_State;
typedef Sys_Find_State* Sys_Find_Handle;
Sys_Find_Handle Sys_Find_First_File(const char* pattern, Sys_Find_Data* data);
int Sys_Find_Next_File(Sys_Find_Handle handle, Sys_Find_Data* data);
void Sys_Find_Close(Sys_Find_Handle handle);

// Case-insensitive wildcard match of one name against a pattern of * and ?.
int Sys_Match_Pattern(const char* pattern, const char* name);

// Test hooks: the next `count` opens for writing (modes with w or a or +, and
// Sys_Begin_Replace) fail with EACCES; the next `count` writes through Sys_Write_File fail with
// ENOSPC.
void Sys_Fail_Next_File_Opens(int count);
void Sys_Fail_Next_File_Writes(int count);
// The same after `skip` further opens for writing (or writes) have gone through.
void Sys_Fail_File_Opens_After(long skip, int count);
void Sys_Fail_File_Writes_After(long skip, int count);
// Opens for writing and writes through Sys_Write_File made since the last reset (fault sweeps
// count them in a clean run, then fail each one in turn).
long Sys_File_Write_Open_Count();
long Sys_File_Write_Count();
void Sys_Reset_File_Counts();
// fwrite that honours the write fault hook; returns the count written.
size_t Sys_Write_File(const void* data, size_t size, size_t count, FILE* file);

#endif
