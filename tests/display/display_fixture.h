// Shared set-up of the display tests: a display emulated in memory (no window), boxes recorded
// instead of shown so that every reported message can be read back, and no fault hooks.
#ifndef QUILLORNE_TESTS_DISPLAY_DISPLAY_FIXTURE_H
#define QUILLORNE_TESTS_DISPLAY_DISPLAY_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/ddraw.h"
#include "platform/system.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Common base of the display tests. SetUp clears whatever an earlier test left in the globals, and
// TearDown undoes the recording and the faults, so tests can run in any order.
struct Display_Fixture : ::testing::Test {
    int box_base = 0;

    void SetUp() override {
        Reset_Shell_Globals();
        Shutdown_Direct_Draw();
        DDraw_Reset_Faults();
        Error_Logging = 0;
        Main_Window = nullptr;
        Vsync_On = 0;
        Sys_Record_Message_Boxes(1);
        // Taken last, so boxes raised during set-up do not count as messages of the test.
        Mark();
    }
    void TearDown() override {
        Release_Surface(&Scratch_Pad);
        // Pending faults are dropped before the shutdown, which then runs without injected
        // failures.
        DDraw_Reset_Faults();
        Shutdown_Direct_Draw();
        Sys_Record_Message_Boxes(0);
    }

    // A full-screen display in memory at the given mode.
    void Open(int width, int height, int bpp) {
        Screen_Width = width;
        Screen_Height = height;
        Screen_Bpp = bpp;
        // A failed ASSERT leaves only Open, not the calling test.
        ASSERT_EQ(1, Setup_Direct_Draw(width, height, bpp)) << Last_Message();
        Mark();
    }

    // Moves the zero point of Messages and Last_Message; older boxes are ignored from here on.
    void Mark() { box_base = Sys_Recorded_Box_Count(); }
    int Messages() const { return Sys_Recorded_Box_Count() - box_base; }
    std::string Last_Message() const {
        const char* text = Sys_Last_Box_Text();
        // Answers an empty string when nothing was reported since Mark, so an old text cannot
        // satisfy a comparison.
        return Messages() > 0 && text ? text : "";
    }
};

// Raw pixel access through a lock.
inline uint32_t Get_Raw(Surface s, int x, int y) {
    int pitch = 0;
    unsigned char* p = Lock_Surface(s, &pitch);
    // Stands for a failed lock.
    if (!p) return 0xDEADBEEF;
    DD_Surface_Desc d = Surface_Description;
    int bytes = d.format.bits_per_pixel == 8 ? 1 : d.format.bits_per_pixel <= 16 ? 2 : d.format.bits_per_pixel == 24 ? 3 : 4;
    const unsigned char* q = p + (size_t)y * pitch + (size_t)x * bytes;
    uint32_t v = 0;
    // Lowest byte first: the 24-bit bytes 33 22 11 (hex) give 0x112233.
    for (int i = 0; i < bytes; i++) v |= (uint32_t)q[i] << (8 * i);
    Unlock_Surface(s);
    return v;
}

inline void Put_Raw(Surface s, int x, int y, uint32_t v) {
    int pitch = 0;
    unsigned char* p = Lock_Surface(s, &pitch);
    if (!p) return;
    DD_Surface_Desc d = Surface_Description;
    int bytes = d.format.bits_per_pixel == 8 ? 1 : d.format.bits_per_pixel <= 16 ? 2 : d.format.bits_per_pixel == 24 ? 3 : 4;
    unsigned char* q = p + (size_t)y * pitch + (size_t)x * bytes;
    // Mirrors Get_Raw; bits of v above the pixel size are dropped.
    for (int i = 0; i < bytes; i++) q[i] = (unsigned char)(v >> (8 * i));
    Unlock_Surface(s);
}

#endif
