// The program's file dialogs (presets, overlay pictures, converted object frames): one shared
// file-name record, prepared for a folder and a kind of file, then run to open or to save.
#ifndef QUILLORNE_SHELL_FILE_DIALOG_H
#define QUILLORNE_SHELL_FILE_DIALOG_H

#include "platform/file_dialog.h"
#include "platform/window.h"

// The one file-name record every file dialog of the program shares.
extern Win_File_Dialog_Record Preset_File_Dialog;
// Filter list of the file dialogs: display text and pattern pairs.
extern const char Preset_File_Filter[];

// Clears the record and sets it up for the folder; kind 1 presets (*.dat), 2 ASCII (*.asc),
// 3 bitmaps (*.bmp), 4 all files (any other kind is 4). The record keeps the folder's pointer.
int Prepare_File_Dialog(Win_Window owner, const char* initial_folder, int kind);
// Run the prepared dialog on file (MAX_PATH_LENGTH bytes, holding the name to start with) and
// title (MAX_PATH_LENGTH bytes); 1 when a file was chosen.
int Choose_Open_File(Win_Window owner, char* file, char* title);
int Choose_Save_File(Win_Window owner, char* file, char* title);

#endif
