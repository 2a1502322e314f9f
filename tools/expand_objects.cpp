// quillorne-expand-objects WINDOWS_DIR: expands the single-frame object sets of the data folder
// WINDOWS_DIR/Quillorne into their 32-frame hue cycles, in place, with the saver's own loader
// on a 32-bit display, so that the files are byte for byte what the saver's first start would
// write there. Sets already expanded, and animations, are left as they are.
#include <cstdio>
#include <cstdlib>

#include "display/display_setup.h"
#include "platform/system.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "slides/objects.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillorne-expand-objects WINDOWS_DIR\n");
        return 2;
    }
    // Nothing is shown: the progress display of the expansion goes to a display of memory.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Sys_Record_Message_Boxes(0);
    setenv("QUILLORNE_SCRIPT", "accept", 0);
    Error_Log_To_Stderr = 1;
    if (snprintf(Windows_Folder, sizeof Windows_Folder, "%s/", argv[1]) >= (int)sizeof Windows_Folder) {
        fprintf(stderr, "quillorne-expand-objects: the path %s is too long\n", argv[1]);
        return 1;
    }
    // The saver's start as the hack and the configure window make it on a true-colour desktop.
    Saver_Mode = SAVER;
    Screen_Mode = FULL_SCREEN;
    Screen_Width = Client_Width = 640;
    Screen_Height = Client_Height = 480;
    Screen_Bpp = 32;
    if (!Setup_Direct_Draw(Screen_Width, Screen_Height, Screen_Bpp) || Screen_Bpp != 32) {
        fprintf(stderr, "quillorne-expand-objects: no 32-bit display of memory\n");
        return 1;
    }
    // DELIBERATE: the shipped single-frame sets are expanded when the medium is built, not at the user's first start.
    int ok = Load_All_Objects();
    int expanded = 0;
    for (int i = 0; i < Objects_Loaded; i++)
        if (Objects_Data[i].frames == HUE_GRADIENT_FRAMES) expanded++;
    Release_All_Objects();
    Shutdown_Direct_Draw();
    if (!ok) {
        fprintf(stderr, "quillorne-expand-objects: the object sets of %s/Quillorne could not be expanded\n", argv[1]);
        return 1;
    }
    printf("quillorne-expand-objects: %d object sets, %d of them hue cycles of %d frames\n", Objects_Loaded,
           expanded, HUE_GRADIENT_FRAMES);
    return 0;
}
