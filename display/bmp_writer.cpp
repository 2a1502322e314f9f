// Writes a surface as an uncompressed 24-bit bottom-up BMP file, whatever the display depth.
// The file is written under a temporary name and renamed into place only when it is complete,
// so a failure never leaves a half-written picture where the next start would load it.
#include "display/bmp_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/files.h"
#include "shell/error_log.h"
#include "shell/globals.h"

static void Put_16(unsigned char* p, unsigned v) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

static void Put_32(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

int SaveBMPToFile(Surface surface, Surface front, FILE* file) {
    int width = 0, height = 0;
    if (!Grab_Surface_Dimensions(surface, &width, &height)) {
        Log_Message("SaveBMPToFile():Unable to grab surface dimensions");
        return 0;
    }
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    if (DDraw_Get_Surface_Desc(surface, &desc) != DD_OK) {
        Log_Message("SaveBMPToFile():Unable to read the surface description");
        return 0;
    }
    // DELIBERATE: the depth comes from the surface itself, not from the display setting.
    // The surface's own depth decides how its rows are read (it is the display's depth).
    int bpp = (int)desc.format.bits_per_pixel;
    int is_565 = desc.format.green_mask == 0x07E0;

    DD_Palette_Entry entries[256];
    if (bpp == 8) {
        if (!front) {
            Log_Message("SaveBMPToFile():No Front Buffer for 8-bit BMP save\n");
            return 0;
        }
        DD_Palette palette = nullptr;
        if (DDraw_Get_Palette(front, &palette) != DD_OK) {
            Log_Message("SaveBMPToFile():Surface - Couldn't get palette for 8-bit Bitmap Save\n");
            return 0;
        }
        DDraw_Get_Palette_Entries(palette, 0, 256, entries);
        DDraw_Release_Palette(palette);
    }

    // Rows are a multiple of 4 bytes; for widths that are multiples of 8 there is no padding.
    size_t row_bytes = ((size_t)width * 3 + 3) & ~(size_t)3;
    size_t image_bytes = row_bytes * (size_t)height;
    unsigned char* buffer = new (std::nothrow) unsigned char[image_bytes];
    if (!buffer) {
        Log_Formatted("SaveBMPToFile():Unable to allocate %lu bytes for the picture", (unsigned long)image_bytes);
        return 0;
    }
    std::memset(buffer, 0, image_bytes);

    int pitch = 0;
    unsigned char* pixels = Lock_Surface(surface, &pitch);
    if (!pixels) {
        Log_Message("SaveBMPToFile():Unable to Lock Surface");
        delete[] buffer;
        return 0;
    }
    for (int y = 0; y < height; y++) {
        // The file's first row is the surface's bottom row.
        const unsigned char* in = pixels + (size_t)(height - 1 - y) * pitch;
        unsigned char* out = buffer + (size_t)y * row_bytes;
        for (int x = 0; x < width; x++, out += 3) {
            switch (bpp) {
            case 32: {
                const unsigned char* p = in + (size_t)x * 4;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                break;
            }
            case 24: {
                const unsigned char* p = in + (size_t)x * 3;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                break;
            }
            case 15:
            case 16: {
                unsigned p = (unsigned)in[x * 2] | ((unsigned)in[x * 2 + 1] << 8);
                if (is_565) {
                    out[0] = (unsigned char)((p & 0x1F) << 3);
                    out[1] = (unsigned char)(((p >> 5) & 0x3F) << 2);
                    out[2] = (unsigned char)((p >> 11) << 3);
                } else {
                    out[0] = (unsigned char)((p & 0x1F) << 3);
                    out[1] = (unsigned char)(((p >> 5) & 0x1F) << 3);
                    out[2] = (unsigned char)(((p >> 10) & 0x1F) << 3);
                }
                break;
            }
            default: {
                const DD_Palette_Entry& e = entries[in[x]];
                out[0] = e.blue;
                out[1] = e.green;
                out[2] = e.red;
                break;
            }
            }
        }
    }
    Unlock_Surface(surface);

    unsigned char header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put_32(header + 2, (uint32_t)(image_bytes + 54));
    Put_32(header + 10, 54);
    Put_32(header + 14, 40);
    Put_32(header + 18, (uint32_t)width);
    Put_32(header + 22, (uint32_t)height);
    Put_16(header + 26, 1);
    Put_16(header + 28, 24);
    Put_32(header + 38, 10000);
    Put_32(header + 42, 10000);
    int written = Sys_Write_File(header, 1, sizeof header, file) == sizeof header &&
                  Sys_Write_File(buffer, 1, image_bytes, file) == image_bytes;
    int error = errno;
    delete[] buffer;
    if (!written) {
        // A full disk and a file-size limit are the usual causes: the message names them.
        Log_Formatted("SaveBMPToFile():Unable to write the picture to the file (%s)", strerror(error));
        return 0;
    }
    return 1;
}

// DELIBERATE: a failed conversion answers 0 and leaves the old file as it was.
int Save_Bitmap(Surface surface, const char* path) {
    static int traced = 0;
    Trace_Enter("Save_Bitmap", traced);
    if (!path) {
        Log_Message("Surface - Invalid filename passed to Save_Bitmap\n");
        return 0;
    }
    if (!surface) return 0;
    int width = 0, height = 0;
    if (!Grab_Surface_Dimensions(surface, &width, &height)) {
        Log_Message("Save_Bitmap():Grab_Surface_Dimensions FAILED");
        return 0;
    }
    if (width % 8 != 0 || height % 8 != 0) {
        Log_Formatted("Save_Bitmap():Width (%d) and Height (%d) Must be a multiple of 8", width, height);
        return 0;
    }
    Sys_Replace replace;
    FILE* file = Sys_Begin_Replace(path, 0, &replace);
    if (!file) {
        Log_Formatted("Save_Bitmap(): %s: %s", path, strerror(errno));
        Log_Formatted("Surface - Could not open output file for Bitmap: %s\n", path);
        return 0;
    }
    int saved = SaveBMPToFile(surface, Visible_Surface, file);
    if (!Sys_End_Replace(&replace, saved)) {
        if (saved) Log_Formatted("Save_Bitmap(): %s: %s", path, strerror(errno));
        Log_Formatted("Save_Bitmap():An error occurred saving %s", path);
        return 0;
    }
    Trace_Exit("Save_Bitmap", &traced);
    return 1;
}
