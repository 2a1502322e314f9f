// The frame converter: stacks the bitmaps of the "Frame Converter" folder into one object set,
// lets the user save it under the objects folder, removes the source frames once the set is
// safely on disk and restarts the display so that the new set is loaded.
#ifndef QUILLORNE_SLIDES_FRAME_CONVERTER_H
#define QUILLORNE_SLIDES_FRAME_CONVERTER_H

#include "platform/ddraw.h"

// 1 when every step succeeded, 0 when any failed (later steps still run).
int Frame_Convert();
// Asks for a file name and writes the strip. 1 also when the user cancels (then *written is 0),
// 0 when writing failed. *written is 1 only when the whole file was written.
int Save_Conversion(Surface strip, int* written);

#endif
