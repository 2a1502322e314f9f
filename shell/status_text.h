// Draws the one-frame status line on the picture.
#ifndef QUILLORNE_SHELL_STATUS_TEXT_H
#define QUILLORNE_SHELL_STATUS_TEXT_H

void Draw_Status_Line(const char* text);

#endif
