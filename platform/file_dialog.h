// The open and save file dialogs. A dialog works on one file-name record that the caller keeps
// between uses; the dialog starts with the name left in the record's file buffer.
#ifndef QUILLORNE_PLATFORM_FILE_DIALOG_H
#define QUILLORNE_PLATFORM_FILE_DIALOG_H

#include "platform/window.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u

struct Win_File_Dialog_Record {
    unsigned struct_size;
    Win_Window owner;
    // Pairs of display text and pattern, each ended by a 0 byte, the list by a second 0 byte.
    const char* filter;
    unsigned filter_index;  // 1 for the first pair
    char* file;             // in: the name to start with; out: the chosen file's full path
    unsigned max_file;
    char* file_title;       // out: the chosen file's name without its folder
    unsigned max_file_title;
    const char* initial_dir;  // system path; a name the user types is taken relative to it
    const char* title;
    unsigned flags;
    const char* default_ext;  // appended (after a '.') to a typed name without extension
};

// Run the dialog; 1 when a file was chosen (the record's buffers then hold it), 0 when the
// user cancelled or the record is unusable. With a script (platform/script.h) the queued
// "file:NAME" or "cancel" answers; with "accept" the name already in the buffer is taken.
// Without a display and without a script the dialog is cancelled.
int Win_Get_Open_File_Name(Win_File_Dialog_Record* record);
int Win_Get_Save_File_Name(Win_File_Dialog_Record* record);

// The full path for a name typed into the dialog: relative names go below the folder, and the
// default extension is added to a name without one ("*" adds none). 0 when it would not fit.
int File_Dialog_Full_Path(const char* folder, const char* name, const char* default_ext, char* out,
                          unsigned size);

#endif
