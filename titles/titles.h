// Titles: the preset's name fading in over the top-left corner of the picture, staying for two
// seconds and fading out, once per preset.
#ifndef QUILLORNE_TITLES_TITLES_H
#define QUILLORNE_TITLES_TITLES_H

#include "platform/ddraw.h"
#include "titles/fonts.h"

// Phases of Display_Title.
#define DISPLAY 0
#define CREATE 1
#define DESTROY 2

// Title_State values.
#define FADE_TITLE_IN 0
#define FADE_TITLE_OUT 1
#define FADE_TITLE_DISPLAY 2
#define TITLE_DONE 3

extern Surface Title_Surface;  // the drawn title; black, and so transparent, elsewhere
extern int Title_Width, Title_Height;
extern int Title_State;
extern double Title_Timer;  // seconds since the last fade step or change of state
extern int Title_Fade_In_Light;
extern int Title_Fade_Out_Light;

int Display_Title(Surface dest, int x, int y, const char* text, int font, int phase);
// Starts a fresh fade of the text in the given font; 1, or 0 after a report.
int Setup_Title(const char* text, int font);
int Destroy_Title();
// Back to the start-of-run state (tests).
void Reset_Titles();

#endif
