// The object sets of the installation medium, drawn procedurally: single frames that the saver
// expands into hue cycles on its first start, and a few looping animations. Each set is a
// vertical strip of square frames whose side is a multiple of 8; pure black is transparent, so
// every drawn pixel is kept bright enough to stay visible (and non-black) at 16 bits too.
// Shared by the quillorne-object-sets tool and the test fixtures that need a data folder.
#ifndef QUILLORNE_TOOLS_OBJECT_SETS_ART_H
#define QUILLORNE_TOOLS_OBJECT_SETS_ART_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace object_art {

struct Set_Shape {
    const char* name;
    int side;    // frame side in pixels
    int frames;  // 1: a single frame the saver expands
};

static const Set_Shape Sets[] = {
    {"glowing orb", 64, 1},  {"star", 48, 1},      {"ring", 64, 1},         {"flower", 64, 1},
    {"gem", 48, 1},          {"snowflake", 64, 1}, {"heart", 48, 1},        {"spiral", 64, 1},
    {"pinwheel", 64, 12},    {"bubble", 48, 16},   {"butterfly", 64, 10},
};
static const int Set_Count = (int)(sizeof Sets / sizeof Sets[0]);
static const double Pi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

static inline Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
static inline Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
static inline double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Lambert light from the upper left on a surface of the given height field normal.
static inline double Light(double nx, double ny, double nz) {
    const double lx = -0.45, ly = -0.55, lz = 0.70;
    double d = nx * lx + ny * ly + nz * lz;
    return d < 0 ? 0 : d;
}

static inline double Segment_Distance(double px, double py, double ax, double ay, double bx, double by) {
    double vx = bx - ax, vy = by - ay;
    double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// One sample of set `index`, frame `frame` (of `frames`), at x, y in -1..1 (y downwards).
// 1 and the colour (channels 0..1) when the point is inside the shape.
static inline int Sample(int index, int frame, int frames, double x, double y, Colour* out) {
    double d = std::sqrt(x * x + y * y);
    double theta = std::atan2(y, x);
    double phase = frames > 1 ? 2 * Pi * frame / frames : 0;
    switch (index) {
    case 0: {  // a lit sphere with a hot core
        const double radius = 0.92;
        if (d >= radius) return 0;
        double nx = x / radius, ny = y / radius, nz = std::sqrt(1 - (d / radius) * (d / radius));
        double l = Light(nx, ny, nz);
        double highlight = std::pow(l, 24);
        *out = Mix(Scale({1.0, 0.36, 0.10}, 0.30 + 0.70 * l), {1, 1, 0.9}, highlight);
        return 1;
    }
    case 1: {  // a five-pointed star, brighter towards the middle
        double edge = 0.38 + 0.55 * std::pow(0.5 + 0.5 * std::cos(5 * (theta + Pi / 2)), 2.5);
        if (d >= edge) return 0;
        double t = d / edge;
        *out = Mix({1.0, 0.95, 0.6}, {1.0, 0.72, 0.05}, t);
        return 1;
    }
    case 2: {  // a torus seen from above
        const double inner = 0.50, outer = 0.90;
        if (d <= inner || d >= outer) return 0;
        double t = (d - (inner + outer) / 2) / ((outer - inner) / 2);
        double nz = std::sqrt(Clamp01(1 - t * t));
        double nx = t * x / d, ny = t * y / d;
        double l = Light(nx, ny, nz);
        *out = Mix(Scale({0.10, 0.80, 1.0}, 0.30 + 0.70 * l), {0.9, 1, 1}, std::pow(l, 16));
        return 1;
    }
    case 3: {  // six petals around a golden centre
        if (d < 0.24) {
            *out = Mix({1.0, 0.9, 0.3}, {0.85, 0.55, 0.05}, d / 0.24);
            return 1;
        }
        double edge = 0.50 + 0.42 * std::fabs(std::cos(3 * theta));
        if (d >= edge) return 0;
        double t = (d - 0.24) / (edge - 0.24);
        double vein = 0.85 + 0.15 * std::cos(6 * theta * 2);
        *out = Scale(Mix({1.0, 0.55, 0.95}, {0.80, 0.10, 0.65}, t), vein);
        return 1;
    }
    case 4: {  // a faceted diamond
        double a = std::fabs(x) + std::fabs(y);
        if (a >= 0.9) return 0;
        if (a < 0.36) {
            *out = {0.55, 1.0, 0.65};
            return 1;
        }
        double facet = x < 0 ? (y < 0 ? 1.0 : 0.62) : (y < 0 ? 0.80 : 0.45);
        *out = Scale({0.15, 0.90, 0.35}, facet);
        return 1;
    }
    case 5: {  // a snowflake: six arms with side branches and a hexagonal heart
        double best = 1e9;
        for (int arm = 0; arm < 6; arm++) {
            double a = arm * Pi / 3;
            double ex = 0.9 * std::cos(a), ey = 0.9 * std::sin(a);
            best = std::fmin(best, Segment_Distance(x, y, 0, 0, ex, ey));
            for (int k = 0; k < 2; k++) {
                double r0 = k == 0 ? 0.42 : 0.64, len = k == 0 ? 0.26 : 0.18;
                double bx = r0 * std::cos(a), by = r0 * std::sin(a);
                for (int side = -1; side <= 1; side += 2) {
                    double b = a + side * Pi / 3;
                    best = std::fmin(best, Segment_Distance(x, y, bx, by, bx + len * std::cos(b), by + len * std::sin(b)));
                }
            }
        }
        int heart = d < 0.20;
        if (best >= 0.065 && !heart) return 0;
        double glow = heart ? 1.0 : 1.0 - best / 0.065 * 0.5;
        *out = Mix({0.20, 0.45, 1.0}, {0.85, 0.95, 1.0}, 0.6 * glow - 0.1 * d);
        return 1;
    }
    case 6: {  // a heart
        double X = x * 1.25, Y = -y * 1.25 + 0.25;
        double f = std::pow(X * X + Y * Y - 1, 3) - X * X * Y * Y * Y;
        if (f >= 0) return 0;
        double depth = Clamp01(-f * 4);
        *out = Mix({0.70, 0.05, 0.15}, {1.0, 0.35, 0.45}, depth);
        return 1;
    }
    case 7: {  // an Archimedean spiral band
        if (d >= 0.93 || d < 0.05) return 0;
        double turns = d / 0.2 - (theta + Pi) / (2 * Pi);
        double frac = turns - std::floor(turns);
        if (frac >= 0.55) return 0;
        double band = std::sin(frac / 0.55 * Pi);
        *out = Scale({1.0, 0.62, 0.12}, 0.45 + 0.55 * band * (0.4 + 0.6 * d));
        return 1;
    }
    case 8: {  // a four-bladed pinwheel, one full turn over the loop
        if (d < 0.13) {
            *out = {0.92, 0.92, 0.92};
            return 1;
        }
        if (d >= 0.92) return 0;
        double a = theta - phase - 0.6 * d;
        double sector = a / (Pi / 2);
        double frac = sector - std::floor(sector);
        if (frac >= 0.5) return 0;
        static const Colour blades[4] = {{1, 0.15, 0.15}, {1, 0.85, 0.1}, {0.15, 0.45, 1}, {0.15, 0.9, 0.3}};
        int blade = ((int)std::floor(sector) % 4 + 4) % 4;
        *out = Scale(blades[blade], 0.55 + 0.45 * (1 - frac * 2));
        return 1;
    }
    case 9: {  // a soap bubble that swells and shrinks
        double radius = 0.62 + 0.28 * (0.5 + 0.5 * std::sin(phase));
        if (d >= radius) return 0;
        double t = d / radius;
        double rim = std::pow(t, 6);
        double sheen = std::pow(Clamp01(1 - std::hypot(x + 0.3 * radius, y + 0.3 * radius) / (0.35 * radius)), 2);
        Colour body = Mix({0.30, 0.10, 0.55}, {0.75, 0.35, 1.0}, rim);
        *out = Mix(body, {1, 1, 1}, sheen);
        return 1;
    }
    case 10: {  // a butterfly beating its wings
        if (std::fabs(x) < 0.07 && std::fabs(y) < 0.55) {
            *out = {0.40, 0.25, 0.12};
            return 1;
        }
        double open = 0.25 + 0.75 * std::fabs(std::cos(phase / 2));
        double wx = std::fabs(x) / open, wy = y;
        double upper = std::hypot((wx - 0.45) / 0.45, (wy + 0.25) / 0.45);
        double lower = std::hypot((wx - 0.35) / 0.32, (wy - 0.38) / 0.34);
        if (upper >= 1 && lower >= 1) return 0;
        double spot = std::hypot(wx - 0.55, wy + 0.3);
        if (spot < 0.12) {
            *out = {1.0, 0.95, 0.75};
            return 1;
        }
        double edge = upper < 1 ? upper : lower;
        Colour wing = Mix({1.0, 0.55, 0.05}, {0.55, 0.12, 0.02}, std::pow(edge, 3));
        *out = Scale(wing, 0.6 + 0.4 * open);
        return 1;
    }
    default: return 0;
    }
}

// The pixels of set `index` as 8-bit red, green, blue triples, top row first. Each pixel takes
// 2 x 2 samples: it is drawn when at least two fall inside the shape, in their mean colour, so
// edges are smooth without the dark fringes that would show against the slides.
static inline std::vector<unsigned char> Render(int index) {
    const Set_Shape& set = Sets[index];
    int side = set.side, height = side * set.frames;
    std::vector<unsigned char> rgb((size_t)side * height * 3, 0);
    for (int frame = 0; frame < set.frames; frame++)
        for (int py = 0; py < side; py++)
            for (int px = 0; px < side; px++) {
                Colour sum = {0, 0, 0};
                int inside = 0;
                for (int sy = 0; sy < 2; sy++)
                    for (int sx = 0; sx < 2; sx++) {
                        double x = ((px + 0.25 + 0.5 * sx) / side) * 2 - 1;
                        double y = ((py + 0.25 + 0.5 * sy) / side) * 2 - 1;
                        Colour c;
                        if (Sample(index, frame, set.frames, x, y, &c)) {
                            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                            inside++;
                        }
                    }
                if (inside < 2) continue;
                double channel[3] = {sum.r / inside, sum.g / inside, sum.b / inside};
                unsigned char* out = &rgb[(((size_t)frame * side + py) * side + px) * 3];
                int brightest = 0;
                for (int c = 0; c < 3; c++) {
                    int v = (int)(Clamp01(channel[c]) * 255 + 0.5);
                    out[c] = (unsigned char)v;
                    if (v > brightest) brightest = v;
                }
                // Keep the pixel clear of black (the transparent colour) at every depth.
                if (brightest < 40) {
                    for (int c = 0; c < 3; c++) out[c] = (unsigned char)(out[c] + (40 - brightest));
                }
            }
    return rgb;
}

// The bytes of set `index` as an uncompressed 24-bit bottom-up BMP file.
static inline std::string Bmp_File(int index) {
    const Set_Shape& set = Sets[index];
    int width = set.side, height = set.side * set.frames;
    std::vector<unsigned char> rgb = Render(index);
    size_t row = (size_t)width * 3;  // widths are multiples of 8: no padding
    size_t image = row * height;
    unsigned char header[54] = {};
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; i++) header[at + i] = (unsigned char)(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, (unsigned)(image + 54));
    put32(10, 54);
    put32(14, 40);
    put32(18, (unsigned)width);
    put32(22, (unsigned)height);
    header[26] = 1;
    header[28] = 24;
    put32(38, 10000);
    put32(42, 10000);
    std::vector<unsigned char> pixels(image);
    for (int y = 0; y < height; y++) {
        const unsigned char* in = &rgb[(size_t)(height - 1 - y) * row];
        unsigned char* out = &pixels[(size_t)y * row];
        for (int x = 0; x < width; x++) {
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    std::string file((const char*)header, sizeof header);
    file.append((const char*)pixels.data(), pixels.size());
    return file;
}

// Writes `bytes` to `path` through a temporary file, so no half-written set is ever left. 1 on
// success.
static inline int Write_File(const std::string& bytes, const std::string& path) {
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return 0;
    int ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = 0;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}

static inline int Write_Set(int index, const std::string& path) { return Write_File(Bmp_File(index), path); }

}  // namespace object_art

#endif
