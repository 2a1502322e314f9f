// The fps line keeps its size on the screen: on a picture the presentation enlarges (the
// kaleidoscope's pattern stretched over the window) it is drawn after the enlargement, not into
// the picture where it would grow with it.
#include <gtest/gtest.h>

#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "platform/picture_text.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "shell/globals.h"
#include "shell/status_text.h"

namespace {

// Checks where the fps line is drawn when the presentation stretches the kaleidoscope's picture
// over the window. The fixture opens a 512 x 512 window whose procedure leaves everything to the
// default, and sets up a windowed display of 1024 x 768. The tests then set the kaleidoscope and
// screen globals directly, and look at the scale, the presentation's text and the pixels of the
// hidden surface.
int64_t Quiet(Win_Window window, unsigned message, uint64_t wparam, int64_t lparam) {
    return Win_Default_Procedure(window, message, wparam, lparam);
}

struct Fps_Line : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(1, Win_Register_Class("Quillorne", Quiet, 0));
        Main_Window = Win_Create_Window(WIN_KIND_OVERLAPPED, " Quillorne", 0, 0, 512, 512, 0, 0);
        ASSERT_NE(Main_Window, nullptr);
        Screen_Width = 1024;
        Screen_Height = 768;
        Screen_Bpp = 32;
        ASSERT_EQ(1, Setup_Windowed_Direct_Draw(Screen_Width, Screen_Height, 32));
    }
    void TearDown() override {
        Kaleidoscope_Active = 0;
        Ui_Set_Picture_Text(nullptr, 0);
        // The display is shut down while its window still exists.
        Shutdown_Direct_Draw();
        Win_Destroy_Window(Main_Window);
        Main_Window = nullptr;
    }
};

TEST_F(Fps_Line, ThePresentationsEnlargementFollowsTheKaleidoscopeAndTheTarget) {
    struct Case {
        const char* what;
        // The picture is twice the side: side 80 gives 160, so a 512 window scales it by 512 / 160
        // = 3.2, and a stretched full screen by 1024 / 160 = 6.4 and 768 / 160 = 4.8. Side 384
        // gives 768, which is larger than the window, so the scale stays 1.
        int kaleidoscope, side, mode, stretch, client_width, client_height;
        double x_scale, y_scale;
    } cases[] = {
        {"plain plasma: one to one", 0, 80, WINDOWED, 0, 512, 512, 1.0, 1.0},
        {"granularity 80 in a 512 window", 1, 80, WINDOWED, 0, 512, 512, 3.2, 3.2},
        {"a pattern larger than the window", 1, 384, WINDOWED, 0, 512, 512, 1.0, 1.0},
        {"full screen, stretched", 1, 80, FULL_SCREEN, 1, 1024, 768, 6.4, 4.8},
        {"full screen, one to one in the middle", 1, 80, FULL_SCREEN, 0, 1024, 768, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kaleidoscope_Active = c.kaleidoscope;
        Kaleidoscope_Width = Kaleidoscope_Height = c.side;
        Screen_Mode = c.mode;
        Plasma_Settings.stretch = c.stretch;
        Client_Width = c.client_width;
        Client_Height = c.client_height;
        double x = 0, y = 0;
        Presentation_Scale(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.x_scale);
        EXPECT_DOUBLE_EQ(y, c.y_scale);
    }
}

TEST_F(Fps_Line, OnAnEnlargedPictureThePresentationDrawsItAndThePictureStaysClean) {
    Kaleidoscope_Active = 1;
    Kaleidoscope_Width = Kaleidoscope_Height = 80;
    Screen_Mode = WINDOWED;
    Client_Width = Client_Height = 512;
    // Cleared first, so that a lit pixel counted below can only come from the fps line.
    ASSERT_EQ(1, Clear(Hidden_Surface));
    Draw_Fps_Text("fps  62");
    EXPECT_STREQ(Ui_Picture_Text(), "fps  62");
    Gdi_Dc dc = nullptr;
    ASSERT_EQ(DD_OK, DDraw_Get_DC(Hidden_Surface, &dc));
    int lit = 0;
    // The scan covers the picture's full width of 160 and its top 120 rows.
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 160; x++) lit += (Gdi_Get_Pixel(dc, x, y) & 0xFFFFFFu) != 0;
    DDraw_Release_DC(Hidden_Surface, dc);
    EXPECT_EQ(lit, 0) << "nothing of the line is drawn where the stretch would enlarge it";
    // Off, or on a picture shown one to one, the presentation has no line of its own.
    Draw_Fps_Text(nullptr);
    EXPECT_STREQ(Ui_Picture_Text(), "");
    // The line is set once more, so that the empty text at the end comes from the one-to-one draw
    // and not from the null before it.
    Draw_Fps_Text("fps  62");
    Kaleidoscope_Active = 0;
    Draw_Fps_Text("fps  62");
    EXPECT_STREQ(Ui_Picture_Text(), "");
}

}  // namespace
