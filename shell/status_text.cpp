#include "shell/status_text.h"

#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "platform/picture_text.h"
#include "settings/plasma_settings.h"
#include "shell/globals.h"
#include "titles/fonts.h"

// The notice is drawn in the system font, light grey on the picture, below the fps line.
void Draw_Status_Line(const char* text) {
    if (Hidden_Surface && text) Draw_GDI_Text(Hidden_Surface, 0, 24, 0x00C8C8C8, text);
}

static int Smaller(int a, int b) { return a < b ? a : b; }

void Presentation_Scale(double* x_scale, double* y_scale) {
    *x_scale = *y_scale = 1.0;
    if (!Kaleidoscope_Active || !Hidden_Surface) return;
    int pattern_width = 2 * Kaleidoscope_Width, pattern_height = 2 * Kaleidoscope_Height;
    int width = 0, height = 0;
    if (Grab_Surface_Dimensions(Hidden_Surface, &width, &height)) {
        pattern_width = Smaller(pattern_width, width);
        pattern_height = Smaller(pattern_height, height);
    }
    if (pattern_width <= 0 || pattern_height <= 0) return;
    int target_width = 0, target_height = 0;
    if (Screen_Mode == WINDOWED) {
        target_width = Smaller(Client_Width, Screen_Width);
        target_height = Smaller(Client_Height, Screen_Height);
    } else if (Plasma_Settings.stretch) {
        target_width = Screen_Width;
        target_height = Screen_Height;
    } else {
        return;  // the pattern is shown one to one in the middle of the screen
    }
    if (target_width > pattern_width) *x_scale = (double)target_width / pattern_width;
    if (target_height > pattern_height) *y_scale = (double)target_height / pattern_height;
}

#define FPS_FONT 9
#define FPS_Y 40

// DELIBERATE: on an enlarged picture the fps line is drawn after the stretch, so it keeps its size.
void Draw_Fps_Text(const char* text) {
    double x_scale = 1.0, y_scale = 1.0;
    Presentation_Scale(&x_scale, &y_scale);
    // Enlarged by the presentation, the letters drawn here would grow with the picture: the
    // presentation draws the line then, after scaling the picture.
    int enlarged = x_scale >= 1.25 || y_scale >= 1.25;
    Ui_Set_Picture_Text(enlarged ? text : nullptr, FPS_Y);
    if (enlarged || !Hidden_Surface || !text || !text[0]) return;
    if (Screen_Bpp == 8 || !Draw_Text(Hidden_Surface, 0, FPS_Y, FPS_FONT, text))
        Draw_GDI_Text(Hidden_Surface, 0, 0, 0x00C8C8C8, text);
}
