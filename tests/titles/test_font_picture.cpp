#include <gtest/gtest.h>

#include <SDL.h>

#include "titles_fixture.h"

// The generated picture holds every glyph inside its box, one cell high, and nothing but black
// anywhere else.
TEST(Font_Picture, EveryGlyphHasInkInsideItsBoxAndNothingOutside) {
    const std::string& path = Generated_Font_Picture();
    ASSERT_FALSE(path.empty());
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(nullptr, loaded) << SDL_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(nullptr, picture);
    ASSERT_GE(picture->w, 306);
    ASSERT_GE(picture->h, 7 * FONT_CELL_HEIGHT);
    std::vector<int> owner((size_t)picture->w * picture->h, -1);
    for (int index = 0; index < GLYPH_COUNT; index++) {
        const Glyph_Box& box = Font_Picture_Glyphs[index];
        for (int y = box.y; y < box.y + FONT_CELL_HEIGHT; y++)
            for (int x = box.x; x < box.x + box.width; x++) owner[(size_t)y * picture->w + x] = index;
    }
    std::vector<int> ink(GLYPH_COUNT, 0);
    int stray = 0;
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)picture->pixels + (size_t)y * picture->pitch);
        for (int x = 0; x < picture->w; x++) {
            if ((row[x] & 0xFFFFFF) == 0) continue;
            int index = owner[(size_t)y * picture->w + x];
            if (index < 0) stray++;
            else ink[index]++;
        }
    }
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    EXPECT_EQ(0, stray);
    for (int index = 0; index < GLYPH_COUNT; index++) {
        // Even the narrowest glyphs (the bar, 2 wide; the full stop) carry a few pixels.
        EXPECT_GE(ink[index], 4) << "glyph " << index;
    }
}
