// The window procedure: menu and keyboard commands, menu check marks, the caption, the switch
// between the window and full screen, and the overlay picture's choice (the file dialogs it
// and the frame converter use are shell/file_dialog.h).
#ifndef QUILLORNE_SHELL_WINDOW_PROCEDURE_H
#define QUILLORNE_SHELL_WINDOW_PROCEDURE_H

#include <cstdint>

#include "platform/files.h"
#include "platform/window.h"

extern char Preset_Path[MAX_PATH_LENGTH];
extern int Last_Client_Width, Last_Client_Height;

int64_t Quillorne_Window_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);
int Update_Menu_Checks();
int Update_Window_Title(const char* name);
int Apply_Window_Style();
// Backs the record up and sets the display up again in full screen at Screen_Width x
// Screen_Height x Screen_Bpp, the window covering the screen. 0 when Setup failed: the text is
// logged and a destroy message posted. The caller puts the record back.
int Enter_Full_Screen_Display(const char* setup_failure);
int Maximise_Window();
// Asks for the custom overlay picture in the overlays folder: 1 with its path in the settings,
// 0 (logged) when none was chosen.
int Choose_Custom_Scope();
// Back to the start-of-run values (tests).
void Reset_Window_Procedure();

#endif
