// A line of text the presentation draws over the picture at the display's own scale, after the
// picture has been scaled into its window: for a text that must keep its size when the picture
// itself is shown enlarged.
#ifndef QUILLORNE_PLATFORM_PICTURE_TEXT_H
#define QUILLORNE_PLATFORM_PICTURE_TEXT_H

// Shows the text with its top-left corner y pixels below the picture's top-left corner, from
// the next presentation on; null or "" removes it. The text is cut at 127 characters.
void Ui_Set_Picture_Text(const char* text, int y);
// The text shown now ("" for none).
const char* Ui_Picture_Text();

#endif
