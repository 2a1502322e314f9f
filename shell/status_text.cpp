#include "shell/status_text.h"

#include "display/display_setup.h"
#include "display/surface.h"

// The notice is drawn in the system font, light grey on the picture, below the fps line.
void Draw_Status_Line(const char* text) {
    if (Hidden_Surface && text) Draw_GDI_Text(Hidden_Surface, 0, 24, 0x00C8C8C8, text);
}
