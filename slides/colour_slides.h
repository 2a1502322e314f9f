// The three rotating colour slides drawn through the kaleidoscope.
#ifndef QUILLORNE_SLIDES_COLOUR_SLIDES_H
#define QUILLORNE_SLIDES_COLOUR_SLIDES_H

// 1 after a successful set-up, 0 after shutdown.
extern int Slides_Active;

int Setup_Colour_Slides(int width, int height, double speed);
int Shutdown_Colour_Slides();

#endif
