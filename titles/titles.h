// Titles and bitmap fonts: the preset name that fades in and out over the picture.
#ifndef QUILLORNE_TITLES_TITLES_H
#define QUILLORNE_TITLES_TITLES_H

#include "platform/ddraw.h"

// Phases of Display_Title.
#define DISPLAY 0
#define CREATE 1
#define DESTROY 2

int Display_Title(Surface dest, int x, int y, const char* text, int font, int phase);
// Starts a fresh fade of the text in the given font; 1, or 0 after a report.
int Setup_Title(const char* text, int font);
int Destroy_Title();

// Bitmap fonts.
int Draw_Text(Surface dest, int x, int y, int font, const char* text);
int Release_All_Fonts();

#endif
