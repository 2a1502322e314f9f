/*
 * Runs full-screen and windowed display setup, shutdown, surface restoring, memory queries and
 * window centring against an emulated DirectDraw that can be told to refuse depths or fail chosen
 * calls. Results are judged by return code, by the exact text of the last message and by globals
 * such as Screen_Mode, Screen_Bpp and the surface pointers. Those globals are shared with the code
 * under test, so tests set them before the call that reads them. A setup that fails midway keeps
 * what it has created until Shutdown_Direct_Draw clears it.
 */
#include "display/display_setup.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "platform/gdi.h"
#include "platform/window.h"

using Setup_Test = Display_Fixture;

// Unused slots in refused are zero-filled by aggregate initialisation, and the test skips zeros.
// bpp_after is the value expected in Screen_Bpp, whether or not setup succeeds.
struct Depth_Case {
    int requested;
    int refused[4];
    int result;
    int bpp_after;
};

class Depth_Fallbacks : public Display_Fixture, public ::testing::WithParamInterface<Depth_Case> {};

TEST_P(Depth_Fallbacks, KeepsTheFirstDepthTheDisplayAccepts) {
    const Depth_Case& c = GetParam();
    for (int bpp : c.refused)
        if (bpp) DDraw_Refuse_Depth(bpp, 1);
    // The screen globals are set to match the arguments, so a changed Screen_Bpp afterwards can
    // only come from the fallback.
    Screen_Width = 640;
    Screen_Height = 480;
    Screen_Bpp = c.requested;
    EXPECT_EQ(c.result, Setup_Direct_Draw(640, 480, c.requested));
    EXPECT_EQ(c.bpp_after, Screen_Bpp);
    if (c.result) {
        EXPECT_EQ(c.bpp_after, DDraw_Display_Bpp());
        EXPECT_EQ(FULL_SCREEN, Screen_Mode);
        EXPECT_EQ(0, Messages()) << Last_Message();
    } else {
        // When every candidate is refused, the message names the depth first asked for, not the
        // last one tried, and full-screen mode is not recorded.
        char expected[128];
        snprintf(expected, sizeof expected, "Setup_Direct_Draw():SetDisplayMode failed\nw,h,bpp = 640,480,%d",
                 c.requested);
        EXPECT_EQ(expected, Last_Message());
        EXPECT_NE(FULL_SCREEN, Screen_Mode);
    }
}

// The rows trace the fallback order: 24 tries 32 then 16; 32 tries 24, 16, then 15; 16 and 15
// stand in for each other; 8 has no substitute. For example, 32 with 32 and 24 refused ends at 16.
INSTANTIATE_TEST_SUITE_P(Table, Depth_Fallbacks,
                         ::testing::Values(Depth_Case{24, {24}, 1, 32}, Depth_Case{24, {24, 32}, 1, 16},
                                           Depth_Case{32, {32}, 1, 24}, Depth_Case{32, {32, 24}, 1, 16},
                                           Depth_Case{32, {32, 24, 16}, 1, 15}, Depth_Case{16, {16}, 1, 15},
                                           Depth_Case{15, {15}, 1, 16}, Depth_Case{8, {8}, 0, 8},
                                           Depth_Case{32, {32, 24, 16, 15}, 0, 32}, Depth_Case{16, {16, 15}, 0, 16},
                                           Depth_Case{8, {}, 1, 8}));

TEST_F(Setup_Test, FullScreenCreatesBothSurfacesAtTheModeAndAPaletteAt8Bits) {
    // Must precede Open, which builds the palette from this table; entry 7 is read back from the
    // palette object below.
    Palette_Entries[7] = {10, 20, 30, 0};
    Open(320, 240, 8);
    int w = 0, h = 0;
    ASSERT_EQ(1, Grab_Surface_Dimensions(Hidden_Surface, &w, &h));
    EXPECT_EQ(320, w);
    EXPECT_EQ(240, h);
    ASSERT_EQ(1, Grab_Surface_Dimensions(Visible_Surface, &w, &h));
    EXPECT_EQ(320, w);
    ASSERT_NE(nullptr, Palette);
    DD_Palette_Entry e;
    ASSERT_EQ(DD_OK, DDraw_Get_Palette_Entries(Palette, 7, 1, &e));
    EXPECT_EQ(30, e.blue);
    // After a successful setup only the queried interface is kept; the object it came from is
    // already gone. No clipper exists in full-screen mode.
    EXPECT_EQ(nullptr, Direct_Draw);
    EXPECT_NE(nullptr, Direct_Draw_Interface);
    EXPECT_EQ(nullptr, Clipper);
}

// The figure equals two surfaces of 1024 * 768 * 4 bytes: 6,291,456 bytes are 6144 units of 1024,
// and dividing by 1000 gives 6.144. The same number appears in the out-of-memory texts below.
TEST_F(Setup_Test, EstimateIs6144For1024x768At32Bits) {
    Screen_Bpp = 32;
    EXPECT_DOUBLE_EQ(6.144, Display_Memory_Estimate(1024, 768));
    char text[16];
    snprintf(text, sizeof text, "%.3lf", Display_Memory_Estimate(1024, 768));
    EXPECT_STREQ("6.144", text);
}

struct Primary_Case {
    DD_Result code;
    const char* message;
};

class Primary_Failures : public Display_Fixture, public ::testing::WithParamInterface<Primary_Case> {};

// The primary is the first surface setup creates, so failing the very first creation hits it. Size
// and depth are fixed at 1024x768x32 because several messages embed the dimensions or the memory
// estimate. Exactly one message may appear.
TEST_P(Primary_Failures, ReportTheirTextAfterThePrefix) {
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bpp = 32;
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 0, 1, GetParam().code);
    EXPECT_EQ(0, Setup_Direct_Draw(1024, 768, 32));
    EXPECT_EQ(std::string("Setup_Direct_Draw():Create_Primary_Surface()") + GetParam().message, Last_Message());
    EXPECT_EQ(1, Messages());
}

// Texts are compared whole, line breaks included. DDERR_SURFACEBUSY stands for any code without
// wording of its own and gets the default text with the dimensions.
INSTANTIATE_TEST_SUITE_P(
    Table, Primary_Failures,
    ::testing::Values(
        Primary_Case{DDERR_OUTOFMEMORY,
                     "DDERR_OUTOFMEMORY\nDirectDraw does not have enough memory\n to perform the operation\nat "
                     "least 6.144 MB required"},
        Primary_Case{DDERR_INVALIDCAPS,
                     "DDERR_INVALIDCAPS\nOne or more of the capability bits\n passed to the callback function are "
                     "incorrect."},
        Primary_Case{DDERR_NOCOOPERATIVELEVELSET,
                     "DDERR_NOCOOPERATIVELEVELSET\nA create function is called without the "
                     "\nIDirectDraw4::SetCooperativeLevel method being called. "},
        Primary_Case{DDERR_OUTOFVIDEOMEMORY,
                     "DDERR_OUTOFVIDEOMEMORY\nDirectDraw does not have enough display memory\n to perform the "
                     "operation. Cannot create surface\nwidth = 1024\nheight = 768N.B. Some video cards do not "
                     "support\nVIDEOMEMORY surfaces\nthat are wider than the primary surface\nat least 6.144 MB "
                     "required"},
        Primary_Case{DDERR_SURFACEBUSY, ":DEFAULT\nCannot create surface\nwidth = 1024\nheight = 768"}));

// One error code with the message expected from each of the two setups, whose default texts
// differ.
struct Creation_Case {
    DD_Result code;
    const char* full_screen;
    const char* windowed;
};

class Creation_Failures : public Display_Fixture, public ::testing::WithParamInterface<Creation_Case> {};

TEST_P(Creation_Failures, ReportInBothSetups) {
    // The arguments after the operation are how many calls to let through and how many to fail.
    // Here 0 and 2 fail one creation for each setup.
    DDraw_Fail_Next(DD_OP_CREATE, 0, 2, GetParam().code);
    EXPECT_EQ(0, Setup_Direct_Draw(640, 480, 32));
    EXPECT_EQ(GetParam().full_screen, Last_Message());
    // Can run straight after the first failure because no object was created, so the check for a
    // leftover Direct_Draw doesn't stop it.
    EXPECT_EQ(0, Setup_Windowed_Direct_Draw(640, 480, 32));
    EXPECT_EQ(GetParam().windowed, Last_Message());
    EXPECT_EQ(2, Messages());
    // Shutdown succeeds even when there is nothing to take down.
    EXPECT_EQ(1, Shutdown_Direct_Draw());
    EXPECT_EQ(nullptr, Direct_Draw_Interface);
}

// DDERR_SURFACELOST exercises the default branch, where the windowed text is much shorter than the
// full-screen one.
INSTANTIATE_TEST_SUITE_P(
    Table, Creation_Failures,
    ::testing::Values(
        Creation_Case{DDERR_GENERIC, "Setup_Direct_Draw():DDERR_GENERIC\nThere is an undefined error condition.",
                      "Setup_Windowed_Direct_Draw():DDERR_GENERIC\nThere is an undefined error condition."},
        Creation_Case{DDERR_OUTOFMEMORY,
                      "Setup_Direct_Draw():DDERR_OUTOFMEMORY\n DirectDraw does not have enough memory to perform "
                      "the operation.",
                      "Setup_Windowed_Direct_Draw():DDERR_OUTOFMEMORY\n DirectDraw does not have enough memory "
                      "to perform the operation."},
        Creation_Case{DDERR_NODIRECTDRAWHW,
                      "Setup_Direct_Draw():DDERR_NODIRECTDRAWHW\nHardware-only DirectDraw object creation is not "
                      "possible; the driver does not support any hardware.",
                      "Setup_Windowed_Direct_Draw():DDERR_NODIRECTDRAWHW\nHardware-only DirectDraw object "
                      "creation is not possible; the driver does not support any hardware."},
        Creation_Case{DDERR_SURFACELOST,
                      "Setup_Direct_Draw():DEFAULT\nRaise your eyebrows if you read this\nas this error is "
                      "undocumented",
                      "Setup_Windowed_Direct_Draw():DEFAULT"}));

TEST_F(Setup_Test, ASetupLeftHalfDoneRefusesToRunAgainUntilShutdown) {
    // The object has been created by the time the interface query fails, so Direct_Draw stays set.
    // Both setups test that pointer and refuse to overwrite it until shutdown has reset it.
    DDraw_Fail_Next(DD_OP_QUERY_INTERFACE, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Setup_Direct_Draw(640, 480, 32));
    EXPECT_EQ("Setup_Direct_Draw():QueryInterface call to engage Direct Draw 4 failed", Last_Message());
    EXPECT_NE(nullptr, Direct_Draw);
    EXPECT_EQ(0, Setup_Direct_Draw(640, 480, 32));
    EXPECT_EQ("Setup_Direct_Draw(): Direct_Draw should be NULL", Last_Message());
    EXPECT_EQ(0, Setup_Windowed_Direct_Draw(640, 480, 32));
    EXPECT_EQ("Setup_Windowed_Direct_Draw(): direct draw should be NULL", Last_Message());
    EXPECT_EQ(1, Shutdown_Direct_Draw());
    EXPECT_EQ(nullptr, Direct_Draw);
    // The injected fault was used up by the first attempt, so this run completes.
    EXPECT_EQ(1, Setup_Direct_Draw(640, 480, 32));
}

TEST_F(Setup_Test, HiddenSurfaceFailureNamesTheSecondarySurface) {
    // Lets one surface creation pass, the visible one, and fails the next, the hidden one.
    DDraw_Fail_Next(DD_OP_CREATE_SURFACE, 1, 1, DDERR_OUTOFMEMORY);
    Screen_Bpp = 32;
    EXPECT_EQ(0, Setup_Direct_Draw(640, 480, 32));
    EXPECT_EQ("Setup_Direct Draw():Unable to create secondary surface", Last_Message());
    EXPECT_EQ(2, Messages());  // Create_SYSTEM_Surface's own report first
    // The visible surface outlives the failed setup; releasing it is left to Shutdown_Direct_Draw.
    EXPECT_NE(nullptr, Visible_Surface);
    EXPECT_EQ(1, Shutdown_Direct_Draw());
    EXPECT_EQ(nullptr, Visible_Surface);
}

TEST_F(Setup_Test, WindowedSetupUsesTheDesktopDepthWithPaletteAndClipper) {
    // Windowed setup works at the desktop's depth, so the desktop itself has to be at 8 bits for a
    // palette to be made.
    DDraw_Fake_Desktop_Bpp(8);
    ASSERT_EQ(1, Setup_Windowed_Direct_Draw(320, 200, 8));
    EXPECT_EQ(WINDOWED, Screen_Mode);
    EXPECT_NE(nullptr, Palette);
    EXPECT_NE(nullptr, Clipper);
    int w = 0, h = 0;
    ASSERT_EQ(1, Grab_Surface_Dimensions(Visible_Surface, &w, &h));
    // The visible surface covers the whole desktop, while the hidden one has the requested
    // 320x200.
    EXPECT_EQ(DDraw_Desktop_Width(), w);
    EXPECT_EQ(DDraw_Desktop_Height(), h);
    ASSERT_EQ(1, Grab_Surface_Dimensions(Hidden_Surface, &w, &h));
    EXPECT_EQ(320, w);
    EXPECT_EQ(200, h);
}

TEST_F(Setup_Test, WindowedClipperFailureStillRecordsTheMode) {
    // Starts from the opposite mode, so finding WINDOWED afterwards proves that setup stored it
    // before the clipper step failed.
    Screen_Mode = FULL_SCREEN;
    DDraw_Fail_Next(DD_OP_SET_CLIPPER, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Setup_Windowed_Direct_Draw(320, 200, 32));
    EXPECT_EQ("Setup_Windowed_Direct_Draw():SetClipper FAILED", Last_Message());
    EXPECT_EQ(WINDOWED, Screen_Mode);
}

TEST_F(Setup_Test, WindowedPaletteFailuresKeepTheirWording) {
    DDraw_Fake_Desktop_Bpp(8);
    // Creating the palette succeeds; attaching it to the primary is what fails. The expected text
    // is matched letter for letter.
    DDraw_Fail_Next(DD_OP_SET_PALETTE, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Setup_Windowed_Direct_Draw(320, 200, 8));
    EXPECT_EQ("Setup_Windowed_Direct Draw():Unable to Attack 256 colour palette to primary", Last_Message());
}

// Surfaces are restored in the order visible, hidden, scratch pad, and the first failure ends the
// run. The other two must therefore still be lost after the first call. The fault fires once, so a
// second call brings all three back.
TEST_F(Setup_Test, RestoreStopsAtTheFirstSurfaceThatStaysLost) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Create_SYSTEM_Surface(&Scratch_Pad, 320, 240));
    // Null loses every surface at once rather than a chosen one.
    DDraw_Lose_Surface(nullptr);
    DDraw_Fail_Next(DD_OP_RESTORE, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Restore_All_Surfaces());
    EXPECT_EQ("Restore_All_Surfaces():Unable to restore Visible Surface", Last_Message());
    EXPECT_EQ(DDERR_SURFACELOST, DDraw_Is_Lost(Hidden_Surface));
    EXPECT_EQ(DDERR_SURFACELOST, DDraw_Is_Lost(Scratch_Pad));
    EXPECT_EQ(1, Restore_All_Surfaces());
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Visible_Surface));
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Hidden_Surface));
    EXPECT_EQ(DD_OK, DDraw_Is_Lost(Scratch_Pad));
}

TEST_F(Setup_Test, RestoreReportsTheScratchPad) {
    Open(320, 240, 32);
    ASSERT_EQ(1, Create_SYSTEM_Surface(&Scratch_Pad, 320, 240));
    // Only the scratch pad is lost, so the single restore fault lands on it; surfaces that are
    // still intact don't use it up.
    DDraw_Lose_Surface(Scratch_Pad);
    DDraw_Fail_Next(DD_OP_RESTORE, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Restore_All_Surfaces());
    EXPECT_EQ("Restore_All_Surfaces():Unable to restore Scratch_Pad", Last_Message());
}

TEST_F(Setup_Test, VideoMemoryIsTheEmulatedBudgetLessThePrimary) {
    uint32_t total = 1, free_bytes = 1;
    // With no display open the query returns 0 without a message, as it also does when the driver
    // call fails.
    EXPECT_EQ(0, Get_Available_Video_Memory(&total, &free_bytes));
    EXPECT_EQ(0, Messages());
    Open(640, 480, 16);
    ASSERT_EQ(1, Get_Available_Video_Memory(&total, &free_bytes));
    EXPECT_EQ(64u * 1024u * 1024u, total);
    // 67,108,864 less 640 * 480 * 2 = 614,400 leaves 66,494,464. The hidden surface exists too but
    // takes nothing from video memory.
    EXPECT_EQ(total - 640u * 480u * 2u, free_bytes);
    DDraw_Fail_Next(DD_OP_GET_VID_MEM, 0, 1, DDERR_GENERIC);
    EXPECT_EQ(0, Get_Available_Video_Memory(&total, &free_bytes));
    EXPECT_EQ(0, Messages());
}

TEST_F(Setup_Test, ScreenDimensionsAreTheDesktops) {
    int w = 0, h = 0, bpp = 0;
    ASSERT_EQ(1, Grab_Current_Screen_Dimensions(&w, &h, &bpp));
    EXPECT_EQ(Sys_Get_System_Metric(SM_CXSCREEN), w);
    EXPECT_EQ(Sys_Get_System_Metric(SM_CYSCREEN), h);
    // 32 is the emulated desktop's depth until DDraw_Fake_Desktop_Bpp changes it; the second query
    // must see the new value.
    EXPECT_EQ(32, bpp);
    DDraw_Fake_Desktop_Bpp(16);
    ASSERT_EQ(1, Grab_Current_Screen_Dimensions(&w, &h, &bpp));
    EXPECT_EQ(16, bpp);
}

// Window procedure for the test class: it passes each message on to the default handling, so the
// window behaves normally.
static int64_t Ignore_Messages(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    return Win_Default_Procedure(window, message, wparam, lparam);
}

struct Centre_Case {
    int screen_width, screen_height;
    Win_Rect expected;
};

class Centre_Window_Test : public Display_Fixture, public ::testing::WithParamInterface<Centre_Case> {};

TEST_P(Centre_Window_Test, PlacesACentredSquareAndRecordsTheClientSize) {
    ASSERT_EQ(1, Win_Register_Class("Quillorne", Ignore_Messages, 0));
    // Created off-centre and at 300x200, so that neither its position nor its size can match the
    // expected rectangle by chance.
    Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, "Quillorne", 0, 0, 300, 200, 0, 0);
    ASSERT_NE(nullptr, Main_Window);
    // The centring follows these globals, which lets each case pretend to a different screen size.
    Screen_Width = GetParam().screen_width;
    Screen_Height = GetParam().screen_height;
    EXPECT_EQ(1, Centre_Window(Main_Window));
    Win_Rect r;
    ASSERT_EQ(1, Win_Get_Window_Rect(Main_Window, &r));
    EXPECT_EQ(GetParam().expected.left, r.left);
    EXPECT_EQ(GetParam().expected.top, r.top);
    EXPECT_EQ(GetParam().expected.right, r.right);
    EXPECT_EQ(GetParam().expected.bottom, r.bottom);
    // Read after the move: the recorded client size must belong to the resized window, not to the
    // original 300x200 one.
    Win_Rect client;
    ASSERT_EQ(1, Win_Get_Client_Rect(Main_Window, &client));
    EXPECT_EQ(client.right - client.left, Client_Width);
    EXPECT_EQ(client.bottom - client.top, Client_Height);
    // Main_Window is a shared global, so it is cleared as soon as the window is gone and no later
    // code can pick up a dead handle.
    Win_Destroy_Window(Main_Window);
    Main_Window = nullptr;
}

// The side is half the screen width. At 1024x768 it is 512, so left is (1024 - 512) / 2 = 256 and
// top is (768 - 512) / 2 = 128. At 800x600 it is 400, placed at 200, 100.
INSTANTIATE_TEST_SUITE_P(Table, Centre_Window_Test,
                         ::testing::Values(Centre_Case{1024, 768, {256, 128, 768, 640}},
                                           Centre_Case{800, 600, {200, 100, 600, 500}}));

// A null window makes the call return 0, and the message names the client rectangle as the step
// that failed.
TEST_F(Setup_Test, CentreWindowWithoutAWindowReportsTheClientRectangle) {
    Screen_Width = 800;
    Screen_Height = 600;
    EXPECT_EQ(0, Centre_Window(nullptr));
    EXPECT_EQ("Centre_Window: GetClientRect FAILED", Last_Message());
}
