// quillorne-about-picture: writes the about picture, a plasma of the saver's own kind behind
// the program's name.
//   quillorne-about-picture OUT.bmp
// 400 x 300, 24 bits. The background sums four radial sine fields per channel, as the saver's
// plasma does, darkened towards the edges; the name and the lines under it are set in DejaVu
// with a soft shadow so they read on any colour.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>

static const int Width = 400, Height = 300;
static const char* const Bold_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
static const char* const Plain_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

static Uint8 Channel(double x, double y, double phase) {
    const double ax[4] = {0.15, 0.85, 0.4, 0.7}, ay[4] = {0.2, 0.3, 0.9, 0.65};
    double sum = 0;
    for (int i = 0; i < 4; i++) {
        double dx = x - ax[i], dy = y - ay[i];
        sum += std::sin(std::sqrt(dx * dx + dy * dy) * (9.0 + 2.0 * i) + phase * (i + 1));
    }
    double value = 0.5 + 0.5 * std::sin(sum * 1.4 + phase);
    return (Uint8)std::lround(40.0 + 200.0 * value);
}

// Draws text centred at y, first a blurred dark shadow, then the text itself.
static int Draw_Text(SDL_Surface* target, TTF_Font* font, const char* text, int y, SDL_Color colour) {
    SDL_Color dark = {0, 0, 0, 255};
    SDL_Surface* shadow = TTF_RenderUTF8_Blended(font, text, dark);
    SDL_Surface* face = TTF_RenderUTF8_Blended(font, text, colour);
    if (!shadow || !face) {
        SDL_FreeSurface(shadow);
        SDL_FreeSurface(face);
        return 0;
    }
    int x = (target->w - face->w) / 2;
    for (int dy = -2; dy <= 3; dy++)
        for (int dx = -2; dx <= 3; dx++) {
            SDL_Rect at = {x + dx, y + dy, 0, 0};
            SDL_SetSurfaceAlphaMod(shadow, 40);
            SDL_BlitSurface(shadow, nullptr, target, &at);
        }
    SDL_Rect at = {x, y, 0, 0};
    SDL_BlitSurface(face, nullptr, target, &at);
    SDL_FreeSurface(shadow);
    SDL_FreeSurface(face);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillorne-about-picture OUT.bmp\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        fprintf(stderr, "quillorne-about-picture: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return 1;
    for (int row = 0; row < Height; row++) {
        Uint32* line = (Uint32*)((Uint8*)picture->pixels + row * picture->pitch);
        for (int column = 0; column < Width; column++) {
            double x = (double)column / Width, y = (double)row / Height;
            double dx = x - 0.5, dy = y - 0.5;
            double vignette = 1.0 - 0.9 * (dx * dx + dy * dy);
            Uint8 r = (Uint8)(Channel(x, y, 0.0) * vignette);
            Uint8 g = (Uint8)(Channel(y, x, 1.3) * vignette * 0.8);
            Uint8 b = (Uint8)(Channel(x * 0.8 + 0.1, y, 2.6) * vignette);
            line[column] = 0xFF000000u | ((Uint32)r << 16) | ((Uint32)g << 8) | b;
        }
    }
    TTF_Font* title = TTF_OpenFont(Bold_Font, 56);
    TTF_Font* text = TTF_OpenFont(Plain_Font, 17);
    if (!title || !text) {
        fprintf(stderr, "quillorne-about-picture: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Color white = {255, 255, 255, 255}, pale = {235, 235, 250, 255};
    int ok = Draw_Text(picture, title, "Quillorne", 78, white);
    ok &= Draw_Text(picture, text, "Colour plasma screen saver", 156, pale);
    ok &= Draw_Text(picture, text, "Version 1.5", 184, pale);
    ok &= Draw_Text(picture, text, "Plasma  \xC2\xB7  Kaleidoscope  \xC2\xB7  Slides  \xC2\xB7  Titles", 236, pale);

    // The saver loads 24-bit pictures; convert and write.
    SDL_Surface* out = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_BGR24, 0);
    ok &= out && SDL_SaveBMP(out, argv[1]) == 0;
    if (!ok) fprintf(stderr, "quillorne-about-picture: cannot write %s\n", argv[1]);
    SDL_FreeSurface(out);
    SDL_FreeSurface(picture);
    TTF_CloseFont(title);
    TTF_CloseFont(text);
    TTF_Quit();
    return ok ? 0 : 1;
}
