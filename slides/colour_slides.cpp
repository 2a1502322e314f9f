// Placeholder until the colour slides are built: sets nothing up and answers success.
#include "slides/colour_slides.h"

int Slides_Active = 0;

int Setup_Colour_Slides(int, int, double) { return 1; }
int Shutdown_Colour_Slides() { return 1; }
