// quillorne-font-picture: writes the font picture "Font.bmp" of the installation medium.
//   quillorne-font-picture OUT.bmp [FACE.ttf]
// Every glyph of the glyph table is drawn from DejaVu Sans (Bold when installed) inside its box,
// one cell high, coloured on black.
#include <cstdio>
#include <cstring>

#include "tools/font_picture_render.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || strcmp(argv[1], "--help") == 0) {
        fprintf(stderr, "usage: quillorne-font-picture OUT.bmp [FACE.ttf]\n");
        return argc >= 2 && strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    const char* face = argc == 3 ? argv[2] : Font_Picture_Typeface();
    if (!face) {
        fprintf(stderr, "quillorne-font-picture: DejaVu Sans is not installed (package fonts-dejavu-core)\n");
        return 1;
    }
    char error[512] = "";
    if (!Render_Font_Picture(face, argv[1], error, sizeof error)) {
        fprintf(stderr, "quillorne-font-picture: %s\n", error);
        return 1;
    }
    return 0;
}
