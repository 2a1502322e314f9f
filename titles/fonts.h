// Bitmap fonts: a picture holding every glyph side by side on black, copied glyph by glyph with
// the colour key so that only the letters show.
#ifndef QUILLORNE_TITLES_FONTS_H
#define QUILLORNE_TITLES_FONTS_H

#include "platform/ddraw.h"
#include "shell/globals.h"

#define FONT_COUNT 10
#define GLYPH_COUNT 94
// The glyph every character without a glyph of its own is drawn with.
#define FALLBACK_GLYPH 92
// The longest text Draw_Text accepts.
#define MAX_TEXT_LENGTH 511

// Every glyph of the font picture is this many rows high.
#define FONT_CELL_HEIGHT 34

// Where one glyph sits in the font picture; its height is the font's cell height.
struct Glyph_Box {
    int x, y, width;
};

struct Font_Slot {
    int number;
    Surface surface;  // null until loaded
    char file[MAX_PATH_LENGTH];
    int cell_height;
    int spacing;
    const Glyph_Box* glyphs;  // GLYPH_COUNT entries
    // A failed load has been reported; later failures stay quiet until a load succeeds.
    int failure_reported;
};

extern Font_Slot Font_Table[FONT_COUNT];
extern int Fonts_Loaded;
// The glyph table of the font picture "Data\\Bmp\\Font.bmp".
extern const Glyph_Box Font_Picture_Glyphs[GLYPH_COUNT];

// The glyph index of a character (the blank has none: callers handle it before asking).
int Glyph_Index(char character);

int Load_Font(int font);
int Restore_Font(int font);
int Get_Glyph(char character, const Font_Slot* slot, int* x, int* y, int* width);
int Calculate_Message_Dimensions(int font, const char* text, int* width, int* height);
int Draw_Text(Surface dest, int x, int y, int font, const char* text);
int Release_All_Fonts();

#endif
