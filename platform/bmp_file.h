// Checks a BMP file's headers before anything trusts them: the loader of the video library
// believes whatever size a header claims and allocates for it.
#ifndef QUILLORNE_PLATFORM_BMP_FILE_H
#define QUILLORNE_PLATFORM_BMP_FILE_H

#include <cstddef>

#define BMP_MAX_SIDE 16384
#define BMP_MAX_PIXELS (64 * 1024 * 1024)

struct Bmp_Header_Info {
    int width, height;  // height positive (rows may be stored top-down)
    int bits_per_pixel;
    int compression;
};

// 1 when the file at the POSIX path has sound headers: the type "BM", a known header size,
// positive sizes within the caps, a known depth and compression, and pixel data that lies within
// the file. Otherwise 0, with the reason in `why`.
int Bmp_Check_File(const char* posix_path, Bmp_Header_Info* info, char* why, size_t why_size);

#endif
