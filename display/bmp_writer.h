// Writing a surface as an uncompressed 24-bit bottom-up BMP file.
#ifndef QUILLORNE_DISPLAY_BMP_WRITER_H
#define QUILLORNE_DISPLAY_BMP_WRITER_H

#include <cstdio>
#include "platform/ddraw.h"

// 1 when the whole file was written; 0 otherwise, and then no file is left at the path (an
// existing one stays as it was).
int Save_Bitmap(Surface surface, const char* path);
// front is the surface whose palette gives the colours at 8 bits.
int SaveBMPToFile(Surface surface, Surface front, FILE* file);

#endif
