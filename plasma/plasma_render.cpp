// One frame of the plasma: the phase motion, the worker of the display depth on the locked
// surface, and the mirror copies of the symmetry setting.
#include <cstdint>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "plasma/plasma.h"
#include "plasma/plasma_internal.h"
#include "plasma/plasma_workers.h"
#include "platform/ddraw.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"

// The colour mix of this frame. Shift counts from a preset are kept to 0..31, the range a
// 32-bit shift has.
static Plasma_Mix Frame_Mix() {
    // Filled from the settings once per frame, so a colour changed in a dialog shows in the next
    // frame drawn.
    Plasma_Mix mix;
    mix.colour_blue = Plasma_Settings.colour_blue;
    mix.colour_green = Plasma_Settings.colour_green;
    mix.colour_red = Plasma_Settings.colour_red;
    mix.invert = Plasma_Settings.invert_colour;
    // The mask wraps and does not clamp: 33 becomes 1, and 32 becomes 0, which is no shift at all.
    mix.darken_red = Plasma_Settings.darken_red & 31;
    mix.darken_green = Plasma_Settings.darken_green & 31;
    mix.darken_blue = Plasma_Settings.darken_blue & 31;
    mix.brighten = Plasma_Settings.brighten != 0 ? 1 : 0;
    // Comes from the display and not from the settings, since it describes the pixel layout of the
    // screen.
    mix.is_565 = Is_565;
    return mix;
}

// Tells whether a plasma can be drawn: both tables present and each side at least 16, the smallest
// that Plasma_Side gives. The workers skip the drawing when it fails, and Draw_Plasma then takes
// the size from the settings.
static int Has_Tables(const Plasma_State* plasma) {
    return plasma->table_1 && plasma->table_2 && plasma->width >= 16 && plasma->height >= 16;
}

// The part of a W x H plasma at (x, y) that lies on the locked surface: its first byte and the
// columns and rows that fit. 0 when nothing fits.
static int Drawing_Area(uint8_t* memory, int pitch, int bytes, int width, int height, int x, int y,
                        uint8_t** first, int* columns, int* rows) {
    // The callers lock the surface first and pass the memory and pitch they got from that lock.
    const DD_Surface_Desc* desc = &Surface_Description;
    // Rounds up to whole bytes, so 15 bits count as 2 bytes just as 16 do. A depth of 0 gives 0,
    // and the worker's own pixel size is used.
    int surface_bytes = ((int)desc->format.bits_per_pixel + 7) / 8;
    if (surface_bytes < 1) surface_bytes = bytes;
    long row_bytes = (long)desc->width * surface_bytes;
    // The shorter of the visible row and the pitch is the limit, so a row can't run into the next
    // one.
    if (pitch > 0 && row_bytes > pitch) row_bytes = pitch;
    // A negative start is moved to the edge and the plasma is not cropped on that side: its first
    // column lands on column 0.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Divided by the worker's pixel size, not the surface's. A row of 640 pixels at 2 bytes is
    // 1280 bytes, room for just 320 columns of a 4-byte worker, so a mismatch in depth still stays
    // within the row.
    long fit_columns = row_bytes / bytes - x;
    long fit_rows = (long)desc->height - y;
    if (fit_columns <= 0 || fit_rows <= 0 || pitch <= 0) return 0;
    *columns = width < fit_columns ? width : (int)fit_columns;
    *rows = height < fit_rows ? height : (int)fit_rows;
    *first = memory + (long)y * pitch + (long)x * bytes;
    return 1;
}

// Advances the phases, locks, draws one plasma and unlocks. bytes is 1..4.
static int Single_Worker(int bytes, const char* lock_message, Plasma_State* plasma,
                         Surface surface, double divisor, int x, int y) {
    // The phases move before the lock, so the motion goes on even in a frame that can't be drawn.
    Advance_Plasma_Phases(plasma, divisor, Plasma_Sway_Value());
    int pitch = 0;
    uint8_t* memory = Lock_Surface(surface, &pitch);
    if (!memory) {
        Log_Message(lock_message);
        return 0;
    }
    uint8_t* first;
    int columns, rows;
    // Missing tables or an area off the surface draw nothing, yet the worker still answers 1; only
    // a failed lock counts as failure.
    if (Has_Tables(plasma) &&
        Drawing_Area(memory, pitch, bytes, plasma->width, plasma->height, x, y, &first, &columns,
                     &rows)) {
        Plasma_Anchors anchors;
        // The same plasma serves as geometry and as source here, while Multi_Worker passes two
        // different ones.
        Plasma_Anchor_Offsets(plasma, plasma, &anchors);
        Plasma_Mix mix = Frame_Mix();
        // The 8-bit rows take no colour mix; the other depths do.
        if (bytes == 1) Plasma_Rows_8(first, pitch, columns, rows, plasma, &anchors);
        else if (bytes == 2) Plasma_Rows_16(first, pitch, columns, rows, plasma, &anchors, &mix);
        else if (bytes == 3) Plasma_Rows_24(first, pitch, columns, rows, plasma, &anchors, &mix);
        else Plasma_Rows_32(first, pitch, columns, rows, plasma, &anchors, &mix);
    }
    // Reached on every path after a successful lock, whether anything was drawn or not.
    Unlock_Surface(surface);
    return 1;
}

// Draws one picture from three plasmas, one for each channel, and moves each with its own divisor.
// It follows the same steps as Single_Worker, but has no 8-bit form.
static int Multi_Worker(int bytes, const char* lock_message, Plasma_State* blue,
                        Plasma_State* green, Plasma_State* red, Surface surface,
                        double divisors[3], int x, int y) {
    Plasma_State* states[3] = {blue, green, red};
    const double sway = Plasma_Sway_Value();
    for (int s = 0; s < 3; s++) Advance_Plasma_Phases(states[s], divisors[s], sway);
    int pitch = 0;
    uint8_t* memory = Lock_Surface(surface, &pitch);
    if (!memory) {
        Log_Message(lock_message);
        return 0;
    }
    // All three need tables and the size of the blue one, because a single set of columns, rows
    // and geometry is used for them together.
    int usable = 1;
    for (int s = 0; s < 3; s++)
        if (!Has_Tables(states[s]) || states[s]->width != blue->width ||
            states[s]->height != blue->height)
            usable = 0;
    uint8_t* first;
    int columns, rows;
    if (usable && Drawing_Area(memory, pitch, bytes, blue->width, blue->height, x, y, &first,
                               &columns, &rows)) {
        Plasma_Anchors anchors[3];
        // Every channel is placed with the geometry of the first plasma.
        for (int s = 0; s < 3; s++) Plasma_Anchor_Offsets(blue, states[s], &anchors[s]);
        Plasma_Mix mix = Frame_Mix();
        const Plasma_State* const drawn[3] = {blue, green, red};
        if (bytes == 2) Multi_Plasma_Rows_16(first, pitch, columns, rows, drawn, anchors, &mix);
        else if (bytes == 3) Multi_Plasma_Rows_24(first, pitch, columns, rows, drawn, anchors, &mix);
        else Multi_Plasma_Rows_32(first, pitch, columns, rows, drawn, anchors, &mix);
    }
    Unlock_Surface(surface);
    return 1;
}

// This and the functions below fix the bytes per pixel and the text logged on a failed lock; the
// work is in the two shared workers.
static int Process_Plasma_8(Plasma_State* plasma, Surface surface, double divisor, int x, int y) {
    return Single_Worker(1, "Process Plasma():\n\nUnable to Lock destination surface", plasma,
                         surface, divisor, x, y);
}

static int Process_Plasma_16(Plasma_State* plasma, Surface surface, double divisor, int x, int y) {
    return Single_Worker(2, "Process Plasma():\n\nUnable to Lock destination surface", plasma,
                         surface, divisor, x, y);
}

static int Process_Plasma_24(Plasma_State* plasma, Surface surface, double divisor, int x, int y) {
    return Single_Worker(3, "Process Plasma_24():\n\nUnable to Lock destination surface", plasma,
                         surface, divisor, x, y);
}

static int Process_Plasma_32(Plasma_State* plasma, Surface surface, double divisor, int x, int y) {
    return Single_Worker(4, "Process Plasma_32():\n\nUnable to Lock destination surface", plasma,
                         surface, divisor, x, y);
}

static int Multi_Colour_Plasma_16(Plasma_State* p1, Plasma_State* p2, Plasma_State* p3,
                                  Surface surface, double d1, double d2, double d3, int x, int y) {
    double divisors[3] = {d1, d2, d3};
    return Multi_Worker(2, "Process Plasma():\n\nUnable to Lock destination surface", p1, p2, p3,
                        surface, divisors, x, y);
}

static int Multi_Colour_Plasma_24(Plasma_State* p1, Plasma_State* p2, Plasma_State* p3,
                                  Surface surface, double d1, double d2, double d3, int x, int y) {
    double divisors[3] = {d1, d2, d3};
    return Multi_Worker(3, "Multi Plasma_24():\n\nUnable to Lock destination surface", p1, p2, p3,
                        surface, divisors, x, y);
}

static int Multi_Colour_Plasma_32(Plasma_State* p1, Plasma_State* p2, Plasma_State* p3,
                                  Surface surface, double d1, double d2, double d3, int x, int y) {
    double divisors[3] = {d1, d2, d3};
    return Multi_Worker(4, "Process Plasma():\n\nUnable to Lock destination surface", p1, p2, p3,
                        surface, divisors, x, y);
}

// Answers 0 so that a caller can log and leave in one statement. A failed lock leaves two entries,
// the worker's and then this one.
static int Fail(const char* message) {
    Log_Message(message);
    return 0;
}

int Draw_Plasma(Surface surface, int x, int y) {
    static int traced = 0;
    Trace_Enter("Draw_Plasma", traced);
    if (!surface) return Fail("Draw_Plasma() NULL OR LOST DEST");
    if (DDraw_Is_Lost(surface) == DDERR_SURFACELOST) {
        // Restoring all surfaces may put a new surface in Hidden_Surface. The caller's handle is
        // then stale, and the frame is given up instead of drawn through it.
        if (surface == Hidden_Surface) {
            if (!Restore_All_Surfaces() || surface != Hidden_Surface)
                return Fail("Draw_Plasma() NULL OR LOST DEST");
        } else if (DDraw_Restore(surface) != 0) {
            return Fail("Draw_Plasma() NULL OR LOST DEST");
        }
    }

    // Called before the workers run, so colour settings it changes are in this frame's mix.
    Random_Plasma_Colour();

    const double speed = Plasma_Speed_Value();
    // Unless ignore_fps is set, the speed is scaled by the frame time: speed 35 gives 35 at a
    // Frame_Time of 0.01 and 17.5 at 0.02, so a longer frame gets a smaller divisor.
    const double divisor =
        Plasma_Settings.ignore_fps != 0 ? speed : speed / Frame_Time * 0.01;

    // The size the tables were built with; it is the size in the settings, made valid.
    const int width = Has_Tables(&Primary_Plasma)
                          ? Primary_Plasma.width
                          : Plasma_Side(Plasma_Settings.plasma_width, Screen_Width);
    const int height = Has_Tables(&Primary_Plasma)
                           ? Primary_Plasma.height
                           : Plasma_Side(Plasma_Settings.plasma_height, Screen_Height);
    // Slides the plasma back onto the screen: on a width of 640, a plasma 320 wide at x 500 moves
    // to 320. The mirror copies are not counted here.
    if (x + width > Screen_Width) x = Screen_Width - width;
    if (y + height > Screen_Height) y = Screen_Height - height;

    const int multi = Plasma_Settings.multi_colour;
    switch (Screen_Bpp) {
    case 8:
        if (!Process_Plasma_8(&Primary_Plasma, surface, divisor, x, y))
            return Fail("Draw_Plasma(): Process_Plasma_8 FAILED");
        break;
    // Both depths use 2 bytes per pixel and share a worker; is_565 in the mix carries the layout.
    case 15:
    case 16:
        if (multi == 0 && !Process_Plasma_16(&Primary_Plasma, surface, divisor, x, y))
            return Fail("Draw_Plasma(): Process_Plasma_16 FAILED");
        if (multi == 1 && !Multi_Colour_Plasma_16(&Primary_Plasma, &Second_Plasma, &Third_Plasma,
                                                  surface, divisor, divisor, divisor, x, y))
            return Fail("Draw_Plasma(): Multi_Colour_Plasma_16 FAILED");
        break;
    case 24:
        if (multi == 0 && !Process_Plasma_24(&Primary_Plasma, surface, divisor, x, y))
            return Fail("Draw_Plasma(): Process_Plasma_24 FAILED");
        if (multi == 1 && !Multi_Colour_Plasma_24(&Primary_Plasma, &Second_Plasma, &Third_Plasma,
                                                  surface, divisor, divisor, divisor, x, y))
            return Fail("Draw_Plasma(): Multi_Colour_Plasma_24 FAILED");
        break;
    case 32:
        if (multi == 0 && !Process_Plasma_32(&Primary_Plasma, surface, divisor, x, y))
            return Fail("Draw_Plasma(): Process_Plasma_32 FAILED");
        if (multi == 1 && !Multi_Colour_Plasma_32(&Primary_Plasma, &Second_Plasma, &Third_Plasma,
                                                  surface, divisor, divisor, divisor, x, y))
            return Fail("Draw_Plasma(): Multi_Colour_Plasma_32 FAILED");
        break;
    // At another depth no plasma is drawn, but the frame still goes on to the copies and answers
    // 1.
    default:
        break;
    }

    // Each step copies all that the earlier ones made, so the order is fixed. A plasma of 160 x
    // 120 covers 320 x 120 with symmetry 1, 320 x 240 with 2 and 640 x 480 with 3. Other values
    // make no copies.
    const int symmetry = Plasma_Settings.symmetry;
    if (symmetry >= 1 && symmetry <= 3) {
        if (!Clip_H_Blit(surface, surface, x, y, x + width, y, width, height))
            return Fail("Draw_Plasma(): Clip_H_Blit FAILED");
    }
    if (symmetry >= 2 && symmetry <= 3) {
        if (!Clip_V_Blit(surface, surface, x, y, x, y + height, 2 * width, height))
            return Fail("Draw_Plasma(): Clip_V_Blit FAILED");
    }
    // Starts from the block of twice the width and height left by the first two copies, and
    // doubles it once more each way.
    if (symmetry == 3) {
        if (!Clip_H_Blit(surface, surface, x, y, x + 2 * width, y, 2 * width, 2 * height))
            return Fail("Draw_Plasma(): Clip_H_Blit FAILED");
        if (!Clip_V_Blit(surface, surface, x, y, x, y + 2 * height, 4 * width, 2 * height))
            return Fail("Draw_Plasma(): Clip_V_Blit FAILED");
    }
    Trace_Exit("Draw_Plasma", &traced);
    return 1;
}
