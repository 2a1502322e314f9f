// Run mode and display state shared by every drawing module.
#ifndef QUILLORNE_SHELL_GLOBALS_H
#define QUILLORNE_SHELL_GLOBALS_H

#include "platform/files.h"
#include "platform/window.h"

#define CONFIGURE 1
#define CHANGE_PASSWORD 2
#define PREVIEW 3
#define SAVER 4

#define FULL_SCREEN 1
#define WINDOWED 2

#define OS_UNKNOWN 0
#define OS_WIN32S 1
#define OS_WINDOWS_95 2
#define OS_WINDOWS_98 3
#define OS_WINDOWS_NT 4
#define OS_WINDOWS_2000 5

extern int Saver_Mode;
extern int Screen_Width, Screen_Height, Screen_Bpp;
extern int Client_Width, Client_Height;
extern int System_Width, System_Height, System_Bpp;
extern int Screen_Mode;
extern int App_Active;
extern Win_Window Main_Window;
extern unsigned long Parent_Window;
extern char Windows_Folder[MAX_PATH_LENGTH];
extern int Quit_Confirmed;

// Puts every global of this module back to its starting value (tests run many start-ups).
void Reset_Shell_Globals();

#endif
