/*
 * Reads at most 138 bytes from the start of a file, decodes their little-endian fields and runs
 * them through a chain of checks, each leaving through Refuse when it fails. The order matters:
 * the header size picks the layout the later fields are read from, and the size caps come before
 * the row arithmetic. The caller's info is written only once every check has passed.
 */
#include "platform/bmp_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

static uint32_t Read_U32(const unsigned char* p) {
    // Widened before shifting: a top byte of 128 or more shifted by 24 would overflow a signed
    // int.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
static uint16_t Read_U16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

static int Refuse(char* why, size_t size, const char* reason) {
    // A null buffer or zero size drops the reason; a long reason is cut to fit.
    if (why && size) snprintf(why, size, "%s", reason);
    return 0;
}

int Bmp_Check_File(const char* posix_path, Bmp_Header_Info* info, char* why, size_t why_size) {
    if (!posix_path) return Refuse(why, why_size, "no path");
    // Only a regular file: a FIFO at the name would block the open for ever.
    FILE* file = Sys_Open_File(posix_path, "rb");
    if (!file) return Refuse(why, why_size, "cannot open");
    unsigned char header[14 + 124];
    size_t got = fread(header, 1, sizeof header, file);
    long long file_size = -1;
    if (fseek(file, 0, SEEK_END) == 0) file_size = ftell(file);
    fclose(file);
    // The smallest header, 14 + 12 bytes, must be there before its size field is read.
    if (got < 14 + 12 || file_size < 0) return Refuse(why, why_size, "truncated header");
    if (header[0] != 'B' || header[1] != 'M') return Refuse(why, why_size, "not a BMP");
    uint32_t data_offset = Read_U32(header + 10);
    uint32_t header_size = Read_U32(header + 14);
    if (header_size != 12 && header_size != 40 && header_size != 52 && header_size != 56 &&
        header_size != 64 && header_size != 108 && header_size != 124)
        return Refuse(why, why_size, "unknown header size");
    if (got < 14 + header_size) return Refuse(why, why_size, "truncated header");
    long long width, height;
    int bits, compression = 0;
    if (header_size == 12) {
        width = Read_U16(header + 18);
        height = Read_U16(header + 20);
        bits = Read_U16(header + 24);
    } else {
        width = (int32_t)Read_U32(header + 18);
        height = (int32_t)Read_U32(header + 22);
        bits = Read_U16(header + 28);
        compression = (int)Read_U32(header + 30);
    }
    // Held as long long, so even -2147483648 can be negated; the caps then refuse it.
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0) return Refuse(why, why_size, "empty or negative size");
    if (width > BMP_MAX_SIDE || height > BMP_MAX_SIDE || width * height > BMP_MAX_PIXELS)
        return Refuse(why, why_size, "too large");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse(why, why_size, "unknown depth");
    // 0 none, 1 and 2 run-length, 3 bit fields, 6 bit fields with alpha.
    if (compression != 0 && compression != 1 && compression != 2 && compression != 3 && compression != 6)
        return Refuse(why, why_size, "unknown compression");
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4))
        return Refuse(why, why_size, "compression does not fit the depth");
    if (data_offset < 14 + header_size || (long long)data_offset >= file_size)
        return Refuse(why, why_size, "pixel data outside the file");
    if (compression == 0 || compression == 3 || compression == 6) {
        // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, giving 8 words or 32
        // bytes. Run-length data has no such fixed size and skips this.
        long long row = ((width * bits + 31) / 32) * 4;
        if ((long long)data_offset + row * height > file_size) return Refuse(why, why_size, "truncated pixel data");
    }
    if (info) {
        info->width = (int)width;
        info->height = (int)height;
        info->bits_per_pixel = bits;
        info->compression = compression;
    }
    return 1;
}
