// Small uncompressed BMP files made in memory, for tests that give the loaders a picture.
#ifndef QUILLORNE_TESTS_SUPPORT_BMP_BYTES_H
#define QUILLORNE_TESTS_SUPPORT_BMP_BYTES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A bottom-up BMP with the 40-byte header, rows padded to 4 bytes. `pixel(x, y)` (y counted from
// the top) is 0xRRGGBB at 24 bits, a palette index at 8 bits; `palette` holds 0x00RRGGBB entries
// (256 are written at 8 bits, the missing ones black).
std::string Bmp_File_Bytes(int width, int height, int bits, const std::function<uint32_t(int x, int y)>& pixel,
                           const std::vector<uint32_t>& palette = {});

// An 8-bit run-length BMP that claims width x height pixels in 64 bytes: a two-entry palette
// (black, red) and an end-of-bitmap code, so that every pixel is entry 0. For the caps on what a
// loader accepts before it decodes anything.
std::string Run_Length_Bmp(int width, int height);

#endif
