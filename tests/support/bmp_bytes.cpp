/*
 * Builds BMP files byte by byte in a string that starts as all zeros, so header fields nobody
 * writes stay 0. One function fills every pixel from a callback; the other writes just the
 * headers, a tiny palette and one end code, whatever size it is told to claim.
 */
#include "tests/support/bmp_bytes.h"

std::string Bmp_File_Bytes(int width, int height, int bits, const std::function<uint32_t(int x, int y)>& pixel,
                           const std::vector<uint32_t>& palette) {
    // Rounds a row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    int row = ((width * bits + 31) / 32) * 4;
    int palette_bytes = bits == 8 ? 256 * 4 : 0;
    int offset = 54 + palette_bytes;
    std::string b((size_t)offset + (size_t)row * height, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = (char)(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, (uint32_t)b.size());
    put32(10, (uint32_t)offset);
    put32(14, 40);
    put32(18, (uint32_t)width);
    put32(22, (uint32_t)height);
    b[26] = 1;
    b[28] = (char)bits;
    put32(34, (uint32_t)row * height);
    for (size_t i = 0; i < palette.size() && palette_bytes; i++) put32(54 + 4 * (int)i, palette[i]);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t c = pixel(x, y);
            // Rows are stored bottom first: with height 4, y = 0 lands in stored row 3.
            size_t at = (size_t)offset + (size_t)(height - 1 - y) * row + (size_t)x * (bits / 8);
            if (bits == 8) {
                b[at] = (char)c;
            } else {
                b[at] = (char)(c & 0xFF);
                b[at + 1] = (char)((c >> 8) & 0xFF);
                b[at + 2] = (char)((c >> 16) & 0xFF);
            }
        }
    return b;
}

std::string Run_Length_Bmp(int width, int height) {
    std::string file(54 + 4 * 2 + 2, '\0');
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; i++) file[at + i] = (char)(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, (uint32_t)file.size(), 4);
    put(10, 54 + 8, 4);
    put(14, 40, 4);
    put(18, (uint32_t)width, 4);
    put(22, (uint32_t)height, 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(30, 1, 4);  // run-length, 8 bits
    put(46, 2, 4);  // two palette entries
    // Entry 1 starts at byte 58 and is stored blue, green, red, so red is byte 60.
    file[54 + 4 + 2] = (char)255;  // entry 1 is red
    // Byte 62 stays 0, which makes the code pair 0, 1.
    file[54 + 8 + 1] = 1;          // end of bitmap: every pixel is entry 0
    return file;
}
