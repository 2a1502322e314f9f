/*
 * Holds the run mode, sizes, window handles and folder that the other modules share, starting as a
 * windowed configure run. Reset_Shell_Globals repeats the initial values, so a changed initialiser
 * must be changed there too.
 */
#include "shell/globals.h"

#include <cstring>

int Saver_Mode = CONFIGURE;
int Screen_Width = 1024, Screen_Height = 768, Screen_Bpp = 32;
int Client_Width = 1024, Client_Height = 768;
int System_Width = 0, System_Height = 0, System_Bpp = 0;
int Screen_Mode = WINDOWED;
int App_Active = 1;
Win_Window Main_Window = nullptr;
unsigned long Parent_Window = 0;
char Windows_Folder[MAX_PATH_LENGTH] = "";
int Quit_Confirmed = 0;

void Reset_Shell_Globals() {
    Saver_Mode = CONFIGURE;
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bpp = 32;
    Client_Width = 1024;
    Client_Height = 768;
    System_Width = System_Height = System_Bpp = 0;
    Screen_Mode = WINDOWED;
    App_Active = 1;
    Main_Window = nullptr;
    Parent_Window = 0;
    Windows_Folder[0] = 0;
    Quit_Confirmed = 0;
}
