// The window procedure: menu and keyboard commands, menu check marks, the caption, the switch
// between the window and full screen, and the shared file dialog.
#ifndef QUILLORNE_SHELL_WINDOW_PROCEDURE_H
#define QUILLORNE_SHELL_WINDOW_PROCEDURE_H

#include <cstdint>

#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/window.h"

extern char Preset_Path[MAX_PATH_LENGTH];
extern int Last_Client_Width, Last_Client_Height;
// The one file-name record every file dialog of the program shares.
extern Win_File_Dialog_Record Preset_File_Dialog;
// Filter list of the file dialogs: display text and pattern pairs.
extern const char Preset_File_Filter[];

int64_t Quillorne_Window_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);
int Update_Menu_Checks();
int Update_Window_Title(const char* name);
int Apply_Window_Style();
// Backs the record up and sets the display up again in full screen at Screen_Width x
// Screen_Height x Screen_Bpp, the window covering the screen. 0 when Setup failed: the text is
// logged and a destroy message posted. The caller puts the record back.
int Enter_Full_Screen_Display(const char* setup_failure);
int Maximise_Window();
// kind 1 presets (*.dat), 2 ASCII (*.asc), 3 bitmaps (*.bmp), 4 all files.
int Prepare_File_Dialog(Win_Window owner, const char* initial_folder, int kind);
int Choose_Open_File(Win_Window owner, char* file, char* title);
int Choose_Save_File(Win_Window owner, char* file, char* title);
int Choose_Custom_Scope();
// Back to the start-of-run values (tests).
void Reset_Window_Procedure();

#endif
