// Bitmap fonts: loading the font picture on first use, mapping characters to glyph boxes,
// measuring a line and drawing it glyph by glyph with the colour key.
#include "titles/fonts.h"

#include <cstdio>
#include <cstring>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/files.h"
#include "shell/entry.h"
#include "shell/error_log.h"

// Draws and measures text with glyphs cut from a font picture that is loaded the first time a slot
// is needed. Font_Table holds the shared state: Calculate_Message_Dimensions and Draw_Text look up
// a slot, have Load_Font fill it if its surface is null, and then turn each character into a box
// through Get_Glyph and Glyph_Index. A failed load marks the slot, and the mark stays until
// Release_All_Fonts clears it. Draw_Text also brings back a lost destination or font surface
// before it copies anything.
Font_Slot Font_Table[FONT_COUNT] = {
    {0, nullptr, "", 0, 0, nullptr, 0}, {1, nullptr, "", 0, 0, nullptr, 0}, {2, nullptr, "", 0, 0, nullptr, 0},
    {3, nullptr, "", 0, 0, nullptr, 0}, {4, nullptr, "", 0, 0, nullptr, 0}, {5, nullptr, "", 0, 0, nullptr, 0},
    {6, nullptr, "", 0, 0, nullptr, 0}, {7, nullptr, "", 0, 0, nullptr, 0}, {8, nullptr, "", 0, 0, nullptr, 0},
    {9, nullptr, "", 0, 0, nullptr, 0},
};
// Number of slots holding a surface. It goes up only after a successful load, so code that
// releases a single slot has to lower it as well.
int Fonts_Loaded = 0;

// One line per row of the picture: digits, lower case, upper case, then the punctuation.
const Glyph_Box Font_Picture_Glyphs[GLYPH_COUNT] = {
    // y 0: 0-19
    {5, 0, 10}, {22, 0, 8}, {36, 0, 11}, {52, 0, 11}, {71, 0, 11}, {87, 0, 10}, {104, 0, 10}, {119, 0, 12},
    {138, 0, 8}, {152, 0, 10}, {169, 0, 12}, {187, 0, 8}, {201, 0, 6}, {214, 0, 9}, {230, 0, 6}, {243, 0, 10},
    {257, 0, 13}, {275, 0, 11}, {291, 0, 6}, {299, 0, 7},
    // y 34: 20-36
    {4, 34, 10}, {20, 34, 4}, {31, 34, 18}, {55, 34, 12}, {73, 34, 9}, {88, 34, 10}, {104, 34, 9},
    {119, 34, 9}, {135, 34, 6}, {148, 34, 7}, {162, 34, 11}, {180, 34, 11}, {197, 34, 17}, {218, 34, 11},
    {233, 34, 12}, {251, 34, 9}, {266, 34, 28},
    // y 68: 37-46
    {0, 68, 21}, {28, 68, 15}, {49, 68, 31}, {85, 68, 14}, {106, 68, 16}, {125, 68, 18}, {150, 68, 18},
    {174, 68, 17}, {193, 68, 18}, {218, 68, 21},
    // y 102: 47-53
    {0, 102, 29}, {36, 102, 32}, {75, 102, 32}, {113, 102, 26}, {145, 102, 23}, {174, 102, 25}, {205, 102, 19},
    // y 136: 54-64
    {2, 136, 29}, {37, 136, 17}, {60, 136, 16}, {83, 136, 15}, {104, 136, 22}, {133, 136, 20}, {153, 136, 23},
    {179, 136, 22}, {206, 136, 10}, {222, 136, 4}, {232, 136, 13},
    // y 170: 65-86
    {5, 170, 15}, {27, 170, 10}, {43, 170, 15}, {65, 170, 5}, {76, 170, 21}, {103, 170, 7}, {115, 170, 7},
    {128, 170, 7}, {136, 170, 12}, {148, 170, 8}, {162, 170, 6}, {175, 170, 6}, {188, 170, 2}, {196, 170, 6},
    {209, 170, 3}, {218, 170, 8}, {233, 170, 6}, {246, 170, 7}, {258, 170, 4}, {267, 170, 3}, {275, 170, 17},
    {298, 170, 4},
    // y 204: 87-93
    {5, 204, 4}, {15, 204, 6}, {28, 204, 6}, {41, 204, 17}, {64, 204, 6}, {77, 204, 6}, {90, 204, 8},
};

// Returns an index into the glyph table, always within 0 to 93. Digits take 0-9, lower case 10-35
// and upper case 36-61, so 'c' gives 12 and 'B' gives 37, the first box of the row at y 68. The
// order must match Font_Picture_Glyphs entry for entry.
int Glyph_Index(char character) {
    unsigned char c = (unsigned char)character;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    if (c >= 'A' && c <= 'Z') return 36 + (c - 'A');
    switch (c) {
    case '!': return 63;
    case '@': return 64;
    case '#': return 65;
    case '$': return 66;
    case '%': return 67;
    case '^': return 68;
    case '&': return 69;
    case '(': return 71;
    case ')': return 72;
    case '_': return 73;
    case '+': return 74;
    case '{': return 75;
    case '}': return 76;
    case '|': return 77;
    case '"': return 78;
    case ':': return 79;
    case '?': return 80;
    case '>': return 81;
    case '<': return 82;
    case ',': return 83;
    case '.': return 84;
    case '/': return 85;
    case ';': return 86;
    case '[': return 88;
    case ']': return 89;
    case '=': return 91;
    case '`': return 93;
    // Characters without a case, such as '*', the blank or bytes above 127, end here, so a caller
    // never gets an index outside the table.
    default: return FALLBACK_GLYPH;
    }
}

static int Legal_Font(int font) { return font >= 0 && font < FONT_COUNT; }

// Every slot is defined as the one font picture the installation supplies.
static int Define_Slot(Font_Slot* slot) {
    slot->cell_height = FONT_CELL_HEIGHT;
    slot->glyphs = Font_Picture_Glyphs;
    char windows[MAX_PATH_LENGTH];
    if (!Sys_Get_Windows_Directory(windows, sizeof windows)) {
        slot->file[0] = '\0';
        return 0;
    }
    int length = snprintf(slot->file, sizeof slot->file, "%s\\Quillorne\\Data\\Bmp\\Font.bmp", windows);
    // snprintf returns the length the whole path would need, so a result equal to the buffer size
    // already means it was cut. The name is emptied so that no shortened path stays in the slot.
    if (length < 0 || length >= (int)sizeof slot->file) {
        slot->file[0] = '\0';
        return 0;
    }
    return 1;
}

int Load_Font(int font) {
    if (!Legal_Font(font)) {
        Log_Formatted("Load_Font():Illegal font number %d", font);
        return 0;
    }
    Font_Slot* slot = &Font_Table[font];
    // DELIBERATE: a font picture that cannot be loaded is reported once, not at every frame.
    // A font that cannot be loaded is asked for on every frame: say so once, then stay quiet
    // (and off the disk) until the fonts are released at the next shutdown.
    if (slot->failure_reported) return 0;
    // A slot that already holds a picture gives it up first, which keeps the old surface from
    // leaking and Fonts_Loaded from counting the slot twice.
    if (slot->surface) {
        Release_Surface(&slot->surface);
        Fonts_Loaded--;
    }
    if (!Define_Slot(slot)) {
        Log_Message("Load_Font():font file path is too long for the Windows directory");
        slot->failure_reported = 1;
        return 0;
    }
    if (!File_Exists(slot->file)) {
        Log_Formatted("Load_Font():font file %s not found", slot->file);
        slot->failure_reported = 1;
        return 0;
    }
    int width = 0, height = 0;
    slot->surface = Load_SYSTEM_Bitmap(slot->file, &width, &height);
    if (!slot->surface) {
        Log_Formatted("Load_Font():Unable to load font file %s", slot->file);
        slot->failure_reported = 1;
        return 0;
    }
    Fonts_Loaded++;
    // Integer division: a cell height of 34 gives a spacing of 1 pixel.
    slot->spacing = slot->cell_height / 32;
    return 1;
}

// Drops the slot's surface and reads the picture from disk again. If that fails, Load_Font marks
// the slot, and later loads return 0 without touching the disk.
int Restore_Font(int font) {
    if (font < 1 || font > 9) {
        Log_Formatted("Restore_Font(): Bad font num %d", font);
        return 0;
    }
    Font_Slot* slot = &Font_Table[font];
    if (slot->surface) {
        Release_Surface(&slot->surface);
        Fonts_Loaded--;
    }
    if (!Load_Font(font)) {
        Log_Message("Restore_Font():Unable to load font #d");
        return 0;
    }
    return 1;
}

// Any of the output pointers may be null; measuring asks for the width alone. Returns 0, leaving
// the outputs untouched, only when there is no slot or the slot has no glyph table yet.
int Get_Glyph(char character, const Font_Slot* slot, int* x, int* y, int* width) {
    if (!slot || !slot->glyphs) return 0;
    const Glyph_Box& box = slot->glyphs[Glyph_Index(character)];
    if (x) *x = box.x;
    if (y) *y = box.y;
    if (width) *width = box.width;
    return 1;
}

// Measures one line, loading the font if needed. With spacing 1 and '1' being 8 wide, "1 1"
// measures 10 + 11 + 10 = 31, while Draw_Text moves its pen 9 + 11 + 9 = 29: the measure allows
// one spacing more for each character that is not a blank. A null or empty text gives width 0 and
// the full cell height.
int Calculate_Message_Dimensions(int font, const char* text, int* width, int* height) {
    if (!Legal_Font(font)) {
        Log_Formatted("Calculate_Message_Dimensions():Illegal Font # %d", font);
        return 0;
    }
    Font_Slot* slot = &Font_Table[font];
    if (!slot->surface) {
        // Read before Load_Font, because a failing load sets the flag itself; read afterwards, it
        // would silence this message the first time too.
        int quiet = slot->failure_reported;
        if (!Load_Font(font)) {
            if (!quiet)
                Log_Formatted("Calculate_Message_Dimensions():Invalid Font Surface - surface is NULL & Unable to "
                              "Load the font_num %d",
                              font);
            return 0;
        }
    }
    if (height) *height = slot->cell_height;
    // A blank counts the width of the glyph before it (0 at the start) and three spacings.
    int total = 0, w = 0;
    for (const char* c = text ? text : ""; *c; c++) {
        if (*c == ' ') total += slot->spacing;
        else Get_Glyph(*c, slot, nullptr, nullptr, &w);
        total += w + 2 * slot->spacing;
    }
    if (width) *width = total;
    return 1;
}

// Brings a lost destination back; 1 when it is usable.
static int Restore_Destination(Surface dest) {
    if (DDraw_Is_Lost(dest) != DDERR_SURFACELOST) return 1;
    if (dest == Hidden_Surface && !Restore_All_Surfaces()) return 0;
    // The loss is tested again because restoring all surfaces may already have brought this one
    // back; only one still lost is restored by itself.
    if (DDraw_Is_Lost(dest) == DDERR_SURFACELOST && DDraw_Restore(dest) != DD_OK) return 0;
    return 1;
}

// Draws one line with its top left corner at x, y. The text is checked first, since later messages
// print it. Returns 0 on the first problem, and glyphs copied before a failed one stay on the
// destination.
int Draw_Text(Surface dest, int x, int y, int font, const char* text) {
    if (!text || !text[0]) {
        Log_Message("Draw_Text():Illegal Message");
        return 0;
    }
    if (!Legal_Font(font)) {
        Log_Formatted("Draw_Text():Illegal Font # %d", font);
        return 0;
    }
    if (!dest || !Restore_Destination(dest)) {
        Log_Formatted("Draw_Text():Invalid Destination Surface cannot write: %s", text);
        return 0;
    }
    size_t length = strlen(text);
    if (length > MAX_TEXT_LENGTH) {
        Log_Formatted("Draw_Text():Illegal Message Length %d\nfor message %s", (int)length, text);
        return 0;
    }
    Font_Slot* slot = &Font_Table[font];
    if (!slot->surface) {
        int quiet = slot->failure_reported;
        if (!Load_Font(font)) {
            if (!quiet)
                Log_Formatted("Draw_Text():Invalid Font Surface - surface is NULL & Unable to Load the font_num %d",
                              font);
            return 0;
        }
    }
    // Restoring a lost DirectDraw surface returns its memory but not its picture, so the font is
    // loaded from its file again.
    if (DDraw_Is_Lost(slot->surface) == DDERR_SURFACELOST && !Restore_Font(font)) {
        Log_Message("Draw_Text():Invalid Font Surface: lost font");
        return 0;
    }
    // The hidden surface is taken to be as large as the screen; any other destination is asked for
    // its own size, so that glyphs are clipped to it.
    int bound_width = Screen_Width, bound_height = Screen_Height;
    if (dest != Hidden_Surface && !Grab_Surface_Dimensions(dest, &bound_width, &bound_height)) {
        Log_Message("Draw_Text(): Grab_Surface_Dimensions FAILED");
        return 0;
    }
    // Drawing advances by the glyph and one spacing, a blank by the last glyph and three.
    int pen = x, w = 0;
    for (const char* c = text; *c; c++) {
        if (*c == ' ') {
            // Together with the shared step at the end of the loop this makes three spacings plus
            // w, which still holds the last glyph's width. A blank at the very start finds w at 0
            // and moves the pen by 3 pixels.
            pen += 2 * slot->spacing;
        } else {
            int gx = 0, gy = 0;
            Get_Glyph(*c, slot, &gx, &gy, &w);
            if (!Masked_Clip_Blit_Ex(slot->surface, dest, gx, gy, pen, y, w, slot->cell_height, bound_width,
                                     bound_height)) {
                Log_Formatted("Draw_Text():Unable to draw character %c\nsource (%d,%d)\ndest (%d,%d)\nw,h -> (%d,%d)",
                              *c, gx, gy, pen, y, w, slot->cell_height);
                return 0;
            }
        }
        pen += w + slot->spacing;
    }
    return 1;
}

// Empties every slot and clears the failure marks, so a font whose picture could not be loaded is
// tried again, and reported again, at its next use.
int Release_All_Fonts() {
    for (int i = 0; i < FONT_COUNT; i++) {
        if (Font_Table[i].surface) Release_Surface(&Font_Table[i].surface);
        Font_Table[i].failure_reported = 0;
    }
    Fonts_Loaded = 0;
    return 1;
}
