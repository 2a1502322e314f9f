// quillorne-overlays: writes the medium's custom overlays into OUT_DIR.
//   quillorne-overlays OUT_DIR
// An overlay is a mask: pure white pixels are the see-through hole, every other pixel covers
// the picture. The saver stretches the bitmap over the window, so the shapes are drawn hard
// edged (no smoothing: a grey edge pixel would cover) in 24-bit BMPs of 256 x 256.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

static const int Side = 256;

// Each shape answers whether the point (x, y), both in -1..1 with y upwards, is inside the hole.
static int Heart(double x, double y) {
    // (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled to fill the square.
    double u = x * 1.25, v = y * 1.25 + 0.15;
    double a = u * u + v * v - 1.0;
    return a * a * a - u * u * v * v * v <= 0.0;
}

static int Ring(double x, double y) {
    double r = std::sqrt(x * x + y * y);
    return (r <= 0.92 && r >= 0.62) || r <= 0.3;
}

static int Hexagon(double x, double y) {
    double ax = std::fabs(x), ay = std::fabs(y);
    const double r = 0.9;
    return ay <= r * std::sqrt(3.0) / 2.0 && ax * std::sqrt(3.0) / 2.0 + ay * 0.5 <= r * std::sqrt(3.0) / 2.0;
}

static int Crescent(double x, double y) {
    int outer = x * x + y * y <= 0.85 * 0.85;
    double dx = x - 0.38, dy = y - 0.18;
    int bite = dx * dx + dy * dy <= 0.7 * 0.7;
    return outer && !bite;
}

static int Flower(double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double angle = std::atan2(y, x);
    double edge = 0.55 + 0.38 * std::fabs(std::cos(3.0 * angle));
    return r <= edge;
}

static int Portholes(double x, double y) {
    // A 3 x 3 grid of round windows.
    double cx = std::round(x / 0.62) * 0.62, cy = std::round(y / 0.62) * 0.62;
    if (std::fabs(cx) > 0.7 || std::fabs(cy) > 0.7) return 0;
    double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= 0.25 * 0.25;
}

static int Keyhole(double x, double y) {
    double dy = y - 0.3;
    if (x * x + dy * dy <= 0.42 * 0.42) return 1;
    // The slot widens downwards.
    if (y <= 0.3 && y >= -0.85) {
        double half = 0.14 + (0.3 - y) * 0.16;
        return std::fabs(x) <= half;
    }
    return 0;
}

static int Write_Overlay(const std::string& path, int (*inside)(double, double)) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 24, SDL_PIXELFORMAT_BGR24);
    if (!surface) return 0;
    for (int row = 0; row < Side; row++) {
        Uint8* line = (Uint8*)surface->pixels + row * surface->pitch;
        for (int column = 0; column < Side; column++) {
            double x = (column + 0.5) / Side * 2.0 - 1.0;
            double y = 1.0 - (row + 0.5) / Side * 2.0;
            Uint8 value = inside(x, y) ? 255 : 0;
            line[column * 3] = line[column * 3 + 1] = line[column * 3 + 2] = value;
        }
    }
    int ok = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) fprintf(stderr, "quillorne-overlays: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: quillorne-overlays OUT_DIR\n");
        return 2;
    }
    std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    int ok = 1;
    ok &= Write_Overlay(out + "/Heart.bmp", Heart);
    ok &= Write_Overlay(out + "/Ring.bmp", Ring);
    ok &= Write_Overlay(out + "/Hexagon.bmp", Hexagon);
    ok &= Write_Overlay(out + "/Crescent.bmp", Crescent);
    ok &= Write_Overlay(out + "/Flower.bmp", Flower);
    ok &= Write_Overlay(out + "/Portholes.bmp", Portholes);
    ok &= Write_Overlay(out + "/Keyhole.bmp", Keyhole);
    return ok ? 0 : 1;
}
