// The transitions: once per frame, after every layer is drawn and before presentation, the
// frame on Hidden_Surface is cut down to a centred window of the current size through
// Scratch_Pad, which exists only while a transition runs.
#include "titles/transitions.h"

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "platform/clamp.h"
#include "settings/plasma_settings.h"
#include "settings/random_presets.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"

int Transition_Mode = NO_TRANSITION;
int Transition_Reopen = 0;
double Transition_Width = 1.0, Transition_Height = 1.0;

// With ignore_fps the last few pixels of a closing go this slowly, below this size.
static const double Slow_Close_Step = 2.0;
static const double Slow_Close_Size = 16.0;

void Reset_Transitions() {
    Transition_Mode = NO_TRANSITION;
    Transition_Reopen = 0;
    Transition_Width = Transition_Height = 1.0;
}

int Set_Transition_Mode(int mode) {
    if (mode == Transition_Mode) return 1;
    switch (mode) {
    case NO_TRANSITION: Transition_Mode = mode; return 1;
    case OPENING_TRANSITION:
        // A transition that reverses direction continues from the size it has reached.
        if (Transition_Mode != CLOSING_TRANSITION) Transition_Width = Transition_Height = 1.0;
        Transition_Mode = mode;
        return 1;
    case CLOSING_TRANSITION:
        if (Transition_Mode != OPENING_TRANSITION) {
            Transition_Width = Client_Width;
            Transition_Height = Client_Height;
        }
        Transition_Mode = mode;
        return 1;
    default:
        Log_Formatted("Set_Transition_Mode(): INVALID mode %d", mode);
        Transition_Mode = NO_TRANSITION;
        return 0;
    }
}

// The full size of the picture: the client area, or the kaleidoscope's square of four quadrants.
static void Full_Size(int* width, int* height) {
    if (Plasma_Settings.kaleidoscope_on == 1) {
        *width = 2 * Kaleidoscope_Width;
        *height = 2 * Kaleidoscope_Height;
    } else {
        *width = Client_Width;
        *height = Client_Height;
    }
}

// Leaves the centred window of the current size on Hidden_Surface and black around it.
static int Draw_Transition_Window() {
    if (!Scratch_Pad && !Setup_Scratch_Pad()) {
        Log_Message("Display_Transition(): Setup_Scratch_Pad() FAILED");
        return 0;
    }
    if (!Clear(Scratch_Pad)) {
        Log_Message("Display_Transition(): Setup_Scratch_Pad() FAILED");
        return 0;
    }
    // Read again here: applying the next preset may have set the display up anew.
    int full_width = 0, full_height = 0;
    Full_Size(&full_width, &full_height);
    // A client area that shrank during the transition leaves the window larger than the picture.
    int w = Clamp((int)Transition_Width, 0, full_width > 0 ? full_width : 0);
    int h = Clamp((int)Transition_Height, 0, full_height > 0 ? full_height : 0);
    int x = (full_width - w) / 2, y = (full_height - h) / 2;
    if (Plasma_Settings.kaleidoscope_on == 1) {
        if (!Clip_Blit(Hidden_Surface, Scratch_Pad, x, y, x, y, w, h)) {
            Log_Message("Display_Transition(): Clip_Blit 1 () FAILED");
            return 0;
        }
        if (!Clip_Blit(Scratch_Pad, Hidden_Surface, 0, 0, 0, 0, full_width, full_height)) {
            Log_Message("Display_Transition(): Clip_Blit 2 () FAILED");
            return 0;
        }
    } else {
        if (!Fast_Blit(Hidden_Surface, Scratch_Pad, x, y, x, y, w, h)) {
            Log_Message("Display_Transition(): Fast_Blit 1 () FAILED");
            return 0;
        }
        if (!Fast_Blit(Scratch_Pad, Hidden_Surface, 0, 0, 0, 0, Client_Width, Client_Height)) {
            Log_Message("Display_Transition(): Fast_Blit 2 () FAILED");
            return 0;
        }
    }
    return 1;
}

int Display_Transition(double speed) {
    if (Transition_Mode == NO_TRANSITION) {
        if (!Transition_Reopen) return 1;
        // The frame between the closing and the opening is presented black.
        Transition_Reopen = 0;
        Transition_Mode = OPENING_TRANSITION;
        if (!Clear(Hidden_Surface)) {
            Log_Message("Display_Transition(): Clear in NO_TRANSITION FAILED");
            return 0;
        }
        if (Plasma_Settings.kaleidoscope_on == 1 && Plasma_Settings.stretch == 0 && !Clear(Visible_Surface)) {
            Log_Message("Display_Transition(): Clear Visible in NO_TRANSITION FAILED");
            return 0;
        }
        return 1;
    }
    int full_width = 0, full_height = 0;
    Full_Size(&full_width, &full_height);
    // DELIBERATE: a transition speed below 1 counts as 1 with ignore_fps, so the closing ends.
    // A speed below one pixel a frame would never close the window: it moves by one at least.
    int frame_speed = Transition_Speed < 1 ? 1 : Transition_Speed;
    double step = Plasma_Settings.ignore_fps == 1 ? (double)frame_speed : Frame_Time * speed;
    // The horizontal step keeps the window's proportions (a picture of no height has none).
    double aspect = full_height > 0 ? (double)full_width / (double)full_height : 1.0;

    if (Transition_Mode == CLOSING_TRANSITION) {
        if (Plasma_Settings.ignore_fps == 1 && Transition_Width < Slow_Close_Size &&
            Transition_Height < Slow_Close_Size)
            step = Slow_Close_Step;
        Transition_Width -= step * aspect;
        Transition_Height -= step;
        if (Transition_Width < 1.0 && Transition_Height < 1.0) {
            Transition_Width = Transition_Height = 1.0;
            Transition_Reopen = 1;
            Transition_Mode = NO_TRANSITION;
            // Whether the next preset could be applied or not, the opening follows; only a
            // display that was shut down and could not be set up again ends the run here.
            if (!Display_A_Random_Setting() && Random_Setting_Display_Lost) {
                Log_Message("Display_Transition(): Display_A_Random_Setting FAILED");
                return 0;
            }
        }
        if (Transition_Width < 1.0) Transition_Width = 1.0;
        if (Transition_Height < 1.0) Transition_Height = 1.0;
    } else if (Transition_Mode == OPENING_TRANSITION) {
        Transition_Width += step * aspect;
        Transition_Height += step;
        if (Transition_Width > full_width && Transition_Height > full_height) {
            Transition_Width = full_width;
            Transition_Height = full_height;
            Transition_Mode = NO_TRANSITION;
        }
        if (Transition_Width > full_width) Transition_Width = full_width;
        if (Transition_Height > full_height) Transition_Height = full_height;
    }

    if (!Draw_Transition_Window()) return 0;
    if (Transition_Mode == NO_TRANSITION) Release_Surface(&Scratch_Pad);
    return 1;
}
