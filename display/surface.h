// One surface: creation, locking, clearing, its colour key and size, bitmaps and GDI text.
#ifndef QUILLORNE_DISPLAY_SURFACE_H
#define QUILLORNE_DISPLAY_SURFACE_H

#include <cstdint>
#include "platform/ddraw.h"
#include "platform/gdi.h"

// Set by every Lock_Surface: 1 when the locked surface's 16-bit layout is 5:6:5, else 0.
extern int Is_565;
// Filled by Lock_Surface; read its pitch and pointer straight after the lock.
extern DD_Surface_Desc Surface_Description;

int Create_SYSTEM_Surface(Surface* surface_to_create, int width, int height);
// Pointer to the first byte of the top row, or null. pitch may be null.
unsigned char* Lock_Surface(Surface surface, int* pitch);
void Unlock_Surface(Surface surface);
int Clear(Surface surface);
int Set_Transparency(Surface surface, uint32_t colour);
int Grab_Surface_Dimensions(Surface surface, int* width, int* height);
Surface Load_SYSTEM_Bitmap(const char* path, int* width, int* height);
// 0 on success, otherwise E_FAIL or the platform's failure code.
int Copy_Bitmap_To_Surface(Surface surface, Gdi_Bitmap bitmap, int x, int y, int width, int height);
int Draw_GDI_Text(Surface surface, int x, int y, uint32_t colour, const char* text);

// Releases a surface and sets the handle to null (a null handle is ignored).
void Release_Surface(Surface* surface);

#endif
