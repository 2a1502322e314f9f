// The window procedure: menu and keyboard commands, menu check marks and the caption.
#ifndef QUILLORNE_SHELL_WINDOW_PROCEDURE_H
#define QUILLORNE_SHELL_WINDOW_PROCEDURE_H

#include <cstdint>

#include "platform/window.h"

extern char Preset_Path[260];
extern int Last_Client_Width, Last_Client_Height;

int64_t Quillorne_Window_Procedure(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam);
int Update_Menu_Checks();
int Update_Window_Title(const char* name);
int Prepare_File_Dialog(Win_Window owner, const char* initial_folder, int kind);
// Back to the start-of-run values (tests).
void Reset_Window_Procedure();

#endif
