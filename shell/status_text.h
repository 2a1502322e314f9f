// Draws the one-frame status line and the frames-per-second line on the picture.
#ifndef QUILLORNE_SHELL_STATUS_TEXT_H
#define QUILLORNE_SHELL_STATUS_TEXT_H

void Draw_Status_Line(const char* text);
// The fps line at its place below the top-left corner, at the same size on the screen however
// much the presentation enlarges the picture (the kaleidoscope's coarse granularities do);
// null when the line is off.
void Draw_Fps_Text(const char* text);
// How much the presentation enlarges the Hidden_Surface across and down (1 for none).
void Presentation_Scale(double* x_scale, double* y_scale);

#endif
