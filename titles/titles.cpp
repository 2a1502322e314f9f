// Titles: the text is drawn with a bitmap font into a surface of its own, darkened there by the
// fade and copied with the colour key onto the destination every frame while it shows.
#include "titles/titles.h"

#include <cstring>

#include "display/blit.h"
#include "display/pixel_ops.h"
#include "display/surface.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"

Surface Title_Surface = nullptr;
int Title_Width = 0, Title_Height = 0;
int Title_State = FADE_TITLE_IN;
double Title_Timer = 0.0;
int Title_Fade_In_Light = 256;
int Title_Fade_Out_Light = 0;

// A fade step is taken when more than this many seconds have gathered since the last one.
static const double Fade_Step_Seconds = 0.005;
static const double Display_Seconds = 2.0;
static const int Fade_Step_Light = 2;
// This much light (or more) turns every pixel black, that is transparent.
static const int Dark_Light = 256;

void Reset_Titles() {
    Release_Surface(&Title_Surface);
    Title_Width = Title_Height = 0;
    Title_State = FADE_TITLE_IN;
    Title_Timer = 0.0;
    Title_Fade_In_Light = Dark_Light;
    Title_Fade_Out_Light = 0;
}

// The light the title is shown with while it holds, and the end of the fade-in: at 15 and 16
// bits the title holds slightly dimmed (light 8 of 255), at 24 and 32 bits at full brightness.
static int Light_Floor() { return Screen_Bpp < 24 ? 8 : 0; }

static int Smaller(int a, int b) { return a < b ? a : b; }

// Repaints the glyphs at full brightness, darkens them by the light and copies the title out.
static int Draw_Title_Step(Surface dest, int x, int y, const char* text, int font, int light,
                           const char* state_name, const char* step_name) {
    if (!Draw_Text(Title_Surface, 0, 0, font, text)) {
        Log_Formatted("Display_Title(); Draw_Text %s in FADE TITLE %s FAILED", text, state_name);
        return 0;
    }
    if (!Fade(Title_Surface, 0, 0, Title_Width, Title_Height, light, 0, 0)) {
        Log_Formatted("Display_Title(): Fade (title %s) FAILED", step_name);
        return 0;
    }
    if (!Masked_Clip_Blit(Title_Surface, dest, 0, 0, x, y, Title_Width, Title_Height)) {
        Log_Formatted("Display_Title(): Masked_Clip_Blit (title %s) FAILED", step_name);
        return 0;
    }
    return 1;
}

static int Create_Title(const char* text, int font) {
    static int traced = 0;
    Trace_Enter("Display_Title CREATE", traced);
    Release_Surface(&Title_Surface);
    int floor = Light_Floor();
    Title_Timer = 0.0;
    Title_State = FADE_TITLE_IN;
    Title_Fade_In_Light = Dark_Light;
    Title_Fade_Out_Light = floor;
    int text_width = 0, text_height = 0;
    if (!Calculate_Message_Dimensions(font, text, &text_width, &text_height)) {
        Log_Message("Display_Title(): Calculate_Message_Dimensions FAILED");
        return 0;
    }
    // The surface spans the drawing area's width, however long the text is.
    Title_Width = Smaller(Client_Width, Screen_Width);
    if (Title_Width < 0) Title_Width = 0;
    Title_Height = Smaller(text_height, Screen_Height);
    if (Title_Height < 0) Title_Height = 0;
    if (!Create_SYSTEM_Surface(&Title_Surface, Title_Width, Title_Height)) {
        Log_Message("Display_Title(): Create_SYSTEM_Surface FAILED");
        // A surface made but not cleared is not kept half-ready.
        Release_Surface(&Title_Surface);
        return 0;
    }
    Trace_Exit("Display_Title CREATE", &traced);
    return 1;
}

static int Show_Title(Surface dest, int x, int y, const char* text, int font) {
    static int traced = 0;
    Trace_Enter("Display_Title DISPLAY", traced);
    if (Title_State == TITLE_DONE || Plasma_Settings.titles_on == 0 || !Title_Surface) {
        Trace_Exit("Display_Title DISPLAY", &traced);
        return 1;
    }
    if (!text) {
        Log_Message("Display_Title(): title must be a valid string");
        return 0;
    }
    int floor = Light_Floor();
    Title_Timer += Frame_Time;
    if (Title_State == FADE_TITLE_IN) {
        if (!Draw_Title_Step(dest, x, y, text, font, Title_Fade_In_Light, "IN", "in")) return 0;
        if (Title_Timer > Fade_Step_Seconds) {
            Title_Timer = 0.0;
            Title_Fade_In_Light -= Fade_Step_Light;
            if (Title_Fade_In_Light < floor) {
                Title_State = FADE_TITLE_DISPLAY;
                Title_Fade_In_Light = Dark_Light;
            }
        }
    }
    if (Title_State == FADE_TITLE_DISPLAY) {
        if (!Draw_Title_Step(dest, x, y, text, font, floor, "DISPLAY", "display")) return 0;
        if (Title_Timer > Display_Seconds) {
            Title_Timer = 0.0;
            Title_State = FADE_TITLE_OUT;
        } else {
            Trace_Exit("Display_Title DISPLAY", &traced);
            return 1;
        }
    }
    if (Title_State == FADE_TITLE_OUT) {
        if (!Draw_Title_Step(dest, x, y, text, font, Title_Fade_Out_Light, "OUT", "out")) return 0;
        if (Title_Timer > Fade_Step_Seconds) {
            Title_Timer = 0.0;
            Title_Fade_Out_Light += Fade_Step_Light;
            if (Title_Fade_Out_Light > Dark_Light) {
                Title_State = TITLE_DONE;
                Title_Fade_Out_Light = 0;
            }
        }
    }
    Trace_Exit("Display_Title DISPLAY", &traced);
    return 1;
}

int Display_Title(Surface dest, int x, int y, const char* text, int font, int phase) {
    switch (phase) {
    case CREATE: return Create_Title(text, font);
    case DESTROY: Release_Surface(&Title_Surface); return 1;
    case DISPLAY: return Show_Title(dest, x, y, text, font);
    default: Log_Formatted("Display_Title(): unknown phase %d", phase); return 0;
    }
}

int Setup_Title(const char* text, int font) {
    Destroy_Title();
    if (!text || !text[0]) {
        Log_Formatted("Setup_Title():strlen of title is 0 %s", text ? text : "");
        return 0;
    }
    if (!Display_Title(nullptr, 0, 0, text, font, CREATE)) {
        Log_Message("Setup_Title(): Display_Title CREATE FAILED");
        return 0;
    }
    return 1;
}

int Destroy_Title() {
    if (!Display_Title(nullptr, 0, 0, nullptr, 0, DESTROY)) {
        Log_Message("Setup_Title(): Display_Title DESTROY FAILED");
        return 0;
    }
    return 1;
}
