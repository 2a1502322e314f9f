// Renders the font picture: every glyph of the glyph table drawn from a TrueType face inside its
// box (x, y, width, one cell high), coloured on black, and written as a 24-bit BMP. Used by
// quillorne-font-picture and by the tests, which make their own picture the same way.
#ifndef QUILLORNE_TOOLS_FONT_PICTURE_RENDER_H
#define QUILLORNE_TOOLS_FONT_PICTURE_RENDER_H

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "titles/fonts.h"

#define FONT_PICTURE_WIDTH 320
#define FONT_PICTURE_HEIGHT (7 * FONT_CELL_HEIGHT)

// The typeface the picture is drawn from: DejaVu Sans Bold, else DejaVu Sans; null when neither
// is installed.
inline const char* Font_Picture_Typeface() {
    static const char* const faces[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    struct stat st;
    for (const char* face : faces)
        if (stat(face, &st) == 0) return face;
    return nullptr;
}

// The character drawn at each glyph index. Glyph 92 stands for every character without a glyph
// of its own and shows a minus; the four glyphs no character selects hold ~ * ' and backslash.
inline void Font_Picture_Characters(char characters[GLYPH_COUNT]) {
    memset(characters, 0, GLYPH_COUNT);
    for (int c = 33; c <= 126; c++) {
        int index = Glyph_Index((char)c);
        if (index != FALLBACK_GLYPH && !characters[index]) characters[index] = (char)c;
    }
    characters[FALLBACK_GLYPH] = '-';
    characters[62] = '~';
    characters[70] = '*';
    characters[87] = '\'';
    characters[90] = '\\';
}

// The colour of a glyph row (0 at the top of the cell): pale gold into orange.
inline void Font_Picture_Colour(int row, int* r, int* g, int* b) {
    double t = (double)row / (FONT_CELL_HEIGHT - 1);
    *r = 255;
    *g = (int)(236 - 106 * t);
    *b = (int)(170 - 130 * t);
}

// Coverage (0..1) of one output column of a box `width` wide when the ink columns
// [first, first + ink) are fitted into it: squeezed into the box (less a column each side in the
// wider boxes) when wider, widened by up to a third and centred when narrower. Widening evens the
// rhythm of a line, since the pen moves on by the box's width, without bending the shapes much.
inline double Font_Picture_Sample(const unsigned char* alpha, int first, int ink, int width, int column) {
    int margin = width >= 8 ? 1 : 0, room = width - 2 * margin;
    int target = ink >= room ? room : (int)(ink * 4.0 / 3.0 + 0.5);
    if (target > room) target = room;
    margin = (width - target) / 2;
    if (column < margin || column >= margin + target) return 0.0;
    double from = (double)(column - margin) * ink / target, to = (double)(column - margin + 1) * ink / target;
    if (ink <= target) {
        // Widening: linear between the neighbouring ink columns.
        double centre = (from + to) / 2 - 0.5;
        int left = centre < 0 ? 0 : (int)centre;
        int right = left + 1 < ink ? left + 1 : ink - 1;
        double t = centre - left;
        if (t < 0) t = 0;
        return ((1 - t) * alpha[first + left] + t * alpha[first + right]) / 255.0;
    }
    double sum = 0.0;
    for (int i = (int)from; i < ink && i < to; i++) {
        double left = i < from ? from : i, right = i + 1 > to ? to : i + 1;
        if (right > left) sum += (right - left) * alpha[first + i] / 255.0;
    }
    return sum / (to - from);
}

// Draws one glyph into its box of the picture; 0 (with the reason) when the face cannot.
inline int Font_Picture_Glyph(TTF_Font* face, SDL_Surface* picture, char character, const Glyph_Box& box,
                              char* error, size_t error_size) {
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, (Uint32)(unsigned char)character, white);
    SDL_Surface* glyph = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!glyph) {
        snprintf(error, error_size, "cannot render '%c': %s", character, TTF_GetError());
        return 0;
    }
    // The glyph's alpha, and the columns that carry ink.
    int w = glyph->w, h = glyph->h;
    unsigned char* alpha = new unsigned char[(size_t)w * h];
    int first = w, last = -1;
    SDL_LockSurface(glyph);
    for (int j = 0; j < h; j++) {
        const Uint32* row = (const Uint32*)((const unsigned char*)glyph->pixels + (size_t)j * glyph->pitch);
        for (int i = 0; i < w; i++) {
            unsigned char a = (unsigned char)(row[i] >> 24);
            alpha[(size_t)j * w + i] = a;
            if (a) {
                if (i < first) first = i;
                if (i > last) last = i;
            }
        }
    }
    SDL_UnlockSurface(glyph);
    SDL_FreeSurface(glyph);
    int ink = last - first + 1;
    if (ink <= 0 || h > FONT_CELL_HEIGHT) {
        delete[] alpha;
        snprintf(error, error_size, "'%c' has no ink or is taller than %d rows", character, FONT_CELL_HEIGHT);
        return 0;
    }
    int top = (FONT_CELL_HEIGHT - h) / 2;
    SDL_LockSurface(picture);
    for (int j = 0; j < h; j++) {
        int row_in_cell = top + j;
        int r = 0, g = 0, b = 0;
        Font_Picture_Colour(row_in_cell, &r, &g, &b);
        unsigned char* out = (unsigned char*)picture->pixels + (size_t)(box.y + row_in_cell) * picture->pitch;
        for (int column = 0; column < box.width; column++) {
            double coverage = Font_Picture_Sample(alpha + (size_t)j * w, first, ink, box.width, column);
            unsigned char* p = out + (size_t)(box.x + column) * 3;
            // BGR24 stores blue, green, red.
            p[0] = (unsigned char)(b * coverage + 0.5);
            p[1] = (unsigned char)(g * coverage + 0.5);
            p[2] = (unsigned char)(r * coverage + 0.5);
        }
    }
    SDL_UnlockSurface(picture);
    delete[] alpha;
    return 1;
}

// Writes the font picture to out_path from the TrueType face at face_path. 1 on success, else 0
// with the reason in error.
inline int Render_Font_Picture(const char* face_path, const char* out_path, char* error, size_t error_size) {
    if (!face_path || !out_path) {
        snprintf(error, error_size, "no typeface or no output file");
        return 0;
    }
    if (TTF_Init() != 0) {
        snprintf(error, error_size, "SDL_ttf cannot start: %s", TTF_GetError());
        return 0;
    }
    // The largest size whose line fits in one cell, so that every glyph shares one baseline.
    TTF_Font* face = nullptr;
    for (int size = 48; size >= 8 && !face; size--) {
        face = TTF_OpenFont(face_path, size);
        if (!face) {
            snprintf(error, error_size, "cannot open %s: %s", face_path, TTF_GetError());
            TTF_Quit();
            return 0;
        }
        if (TTF_FontHeight(face) > FONT_CELL_HEIGHT) {
            TTF_CloseFont(face);
            face = nullptr;
        }
    }
    SDL_Surface* picture = face ? SDL_CreateRGBSurfaceWithFormat(0, FONT_PICTURE_WIDTH, FONT_PICTURE_HEIGHT, 24,
                                                                 SDL_PIXELFORMAT_BGR24)
                                : nullptr;
    int ok = picture != nullptr;
    if (!ok) snprintf(error, error_size, "cannot make the picture: %s", face ? SDL_GetError() : "no size fits");
    if (ok) {
        SDL_FillRect(picture, nullptr, 0);
        char characters[GLYPH_COUNT];
        Font_Picture_Characters(characters);
        for (int i = 0; i < GLYPH_COUNT && ok; i++)
            ok = Font_Picture_Glyph(face, picture, characters[i], Font_Picture_Glyphs[i], error, error_size);
    }
    if (ok && SDL_SaveBMP(picture, out_path) != 0) {
        snprintf(error, error_size, "cannot write %s: %s", out_path, SDL_GetError());
        ok = 0;
    }
    if (picture) SDL_FreeSurface(picture);
    if (face) TTF_CloseFont(face);
    TTF_Quit();
    return ok;
}

#endif
