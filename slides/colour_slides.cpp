// The colour slides: three off-screen surfaces of one size take turns. Two are visible side by
// side and scroll sideways through the kaleidoscope quadrant; the third waits off-screen and is
// prepared for its turn. When the leading slide has scrolled out, the order rotates and the
// slide that comes in is repainted with its background and its objects.
#include "slides/colour_slides.h"

#include <cmath>
#include <cstdlib>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/pixel_ops.h"
#include "display/surface.h"
#include "platform/clamp.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "plasma/plasma.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "slides/object_queue.h"
#include "slides/objects.h"
#include "waves/sine_wave.h"

Surface Colour_Slides[3] = {nullptr, nullptr, nullptr};
int Slide_Order[3] = {0, 1, 2};
int Slide_Width = 0, Slide_Height = 0;
float Slide_X = 0.0f, Slide_Y = 0.0f;
double Slide_Velocity = 0.0;
int Slides_Active = 0;
int Current_Slide_Direction = 0;
double Direction_Timer = 0.0;
int Zone_Countdown = 0, Zone_Type = 0, Zone_Frame = 0;

int Gradient_Complete = 1;
uint8_t Gradient_Start_Hue = 0, Gradient_End_Hue = 0, Gradient_Hue = 0;
uint8_t Gradient_Start_Lightness = 0, Gradient_Target_Lightness = 0, Gradient_Lightness = 0;
uint8_t Gradient_Saturation = 100;
int Gradient_Column = 0;
int Gradient_Hue_Interval = 1, Gradient_Lightness_Interval = 1;
int Last_End_Hue = 0, Last_End_Lightness = 0;

// Ranges of the dialogs that set these fields; values from a preset are brought into them.
static const int MIN_GRADIENT_BRIGHTNESS = 64;
static const int MAX_GRADIENT_BRIGHTNESS = 200;
static const int MAX_ZONE_FREQUENCY = 50;
// Smallest hue distance of a new gradient, and the lightness distance a varying one needs.
static const int MIN_HUE_DISTANCE = 32;
static const int MIN_LIGHTNESS_DISTANCE = 32;

// Set when an object surface was lost during drawing and the object sets were reloaded: the
// reload sets the slides up again, so the frame in hand ends without a failure report.
static int Slides_Rebuilt = 0;

void Reset_Colour_Slides() {
    Shutdown_Colour_Slides();
    for (int i = 0; i < 3; i++) Slide_Order[i] = i;
    Slide_Width = Slide_Height = 0;
    Slide_X = Slide_Y = 0.0f;
    Slide_Velocity = 0.0;
    Current_Slide_Direction = 0;
    Direction_Timer = 0.0;
    Zone_Countdown = Zone_Type = Zone_Frame = 0;
    Gradient_Complete = 1;
    Gradient_Start_Hue = Gradient_End_Hue = Gradient_Hue = 0;
    Gradient_Start_Lightness = Gradient_Target_Lightness = Gradient_Lightness = 0;
    Gradient_Saturation = 100;
    Gradient_Column = 0;
    Gradient_Hue_Interval = Gradient_Lightness_Interval = 1;
    Last_End_Hue = Last_End_Lightness = 0;
    Slides_Rebuilt = 0;
}

// DELIBERATE: slide, object and animation speeds beyond the int range are held to +-2^30, NaN as 0.
int Slide_Whole(double value) {
    const double limit = 1073741824.0;
    if (std::isnan(value)) return 0;
    if (value >= limit) return (int)limit;
    if (value <= -limit) return -(int)limit;
    return (int)value;
}

// The slide speed as the drawing uses it: a speed that is negative or not a number (only a
// preset file can hold one) stands the slides still, like 0.
static double Live_Slide_Speed() {
    double speed = Plasma_Settings.slide_speed;
    return std::isfinite(speed) && speed > 0.0 ? speed : 0.0;
}

// --- the hue gradient ---------------------------------------------------------------------

// Starts a new gradient at column x: a hue distance of at least 32 steps and, when the lightness
// varies, a target at least 33 steps from the start lightness.
static void Start_Gradient(int x, int width, int continue_hue, int variable) {
    const int brightness = Clamp(Plasma_Settings.gradient_brightness, MIN_GRADIENT_BRIGHTNESS, MAX_GRADIENT_BRIGHTNESS);
    Gradient_Start_Hue = (uint8_t)(continue_hue ? Last_End_Hue : Sys_Rand() % 256);
    do {
        Gradient_End_Hue = (uint8_t)(Sys_Rand() % 256);
    } while (std::abs(Gradient_Start_Hue - Gradient_End_Hue) < MIN_HUE_DISTANCE);

    if (variable == 1) {
        Gradient_Start_Lightness = (uint8_t)Last_End_Lightness;
        const int start = Gradient_Start_Lightness;
        // A target far enough away exists below start - 32 or above start + 32 within
        // 0..brightness; when neither exists, the end of that range farthest from the start is
        // taken without drawing, so the choice always ends.
        if (start - MIN_LIGHTNESS_DISTANCE > 0 || start + MIN_LIGHTNESS_DISTANCE < brightness) {
            int target;
            do {
                target = Sys_Rand() % (brightness + 1);
            } while (std::abs(start - target) <= MIN_LIGHTNESS_DISTANCE);
            Gradient_Target_Lightness = (uint8_t)target;
        } else {
            Gradient_Target_Lightness = (uint8_t)(brightness - start > start ? brightness : 0);
        }
    } else {
        Gradient_Start_Lightness = (uint8_t)(brightness & 0xFF);
    }

    int hue_distance = std::abs(Gradient_Start_Hue - Gradient_End_Hue);
    int light_distance = std::abs(Gradient_Start_Lightness - Gradient_Target_Lightness);
    if (light_distance == 0) light_distance = 1;
    Gradient_Hue_Interval = width / hue_distance;
    if (Gradient_Hue_Interval < 1) Gradient_Hue_Interval = 1;
    Gradient_Lightness_Interval = width / light_distance;
    if (Gradient_Lightness_Interval < 1) Gradient_Lightness_Interval = 1;
    Gradient_Hue = Gradient_Start_Hue;
    Gradient_Lightness = Gradient_Start_Lightness;
    Gradient_Saturation = 100;
    Gradient_Column = x;
    Gradient_Complete = 0;
}

static uint8_t Step_Towards(uint8_t value, uint8_t target) {
    if (value < target) return (uint8_t)(value + 1);
    if (value > target) return (uint8_t)(value - 1);
    return value;
}

int Partial_HLS_Gradient(Surface surface, int x, int y, int width, int height, int continue_hue, int variable,
                         int columns) {
    if (Plasma_Settings.background != BACKGROUND_COLOUR_GRADIENT) return 1;
    if (!surface) return 0;
    if (Gradient_Complete) Start_Gradient(x, width, continue_hue, variable);

    Gdi_Dc dc = nullptr;
    if (DDraw_Get_DC(surface, &dc) != DD_OK || !dc) {
        Log_Message("Partial_HLS_Gradient() Unable to Acquire device context from surface");
        return 0;
    }
    for (int n = 0; n < columns; n++) {
        if (Gradient_Column >= x + width) break;
        const Gdi_Colour colour = HLS_To_Colour(Gradient_Hue, Gradient_Lightness, Gradient_Saturation);
        for (int row = y; row < y + height; row++) {
            if (Gdi_Set_Pixel(dc, Gradient_Column, row, colour) == CLR_INVALID) {
                Log_Formatted("Partial_HLS_Gradient:set pixel failed at x%d y%d\nwidth = %d height = %d",
                              Gradient_Column, row, width, height);
                DDraw_Release_DC(surface, dc);
                return 0;
            }
        }
        if (Gradient_Column % Gradient_Hue_Interval == 0) Gradient_Hue = Step_Towards(Gradient_Hue, Gradient_End_Hue);
        if (variable == 1 && Gradient_Column % Gradient_Lightness_Interval == 0)
            Gradient_Lightness = Step_Towards(Gradient_Lightness, Gradient_Target_Lightness);
        Gradient_Column++;
    }
    DDraw_Release_DC(surface, dc);
    if (Gradient_Column >= x + width) {
        Gradient_Complete = 1;
        Last_End_Hue = Gradient_End_Hue;
        Last_End_Lightness = Gradient_Target_Lightness;
        return 1;
    }
    return 0;
}

// Columns of the waiting slide's gradient painted per frame: enough to be done before the slide
// is needed, never more than a slide's width.
static int Gradient_Columns_Per_Frame() {
    double columns = Frame_Time * Live_Slide_Speed() + 2.0;
    if (!(columns > 0.0)) return 0;
    if (columns > (double)Slide_Width) return Slide_Width;
    return (int)columns;
}

// --- set-up and shutdown ------------------------------------------------------------------

int Shutdown_Colour_Slides() {
    Free_Objects_Queue();
    for (int i = 0; i < 3; i++) Release_Surface(&Colour_Slides[i]);
    Slides_Active = 0;
    return 1;
}

// Everything a failed set-up made is released again, so that nothing half-built is drawn.
static int Setup_Failed() {
    Shutdown_Colour_Slides();
    return 0;
}

int Setup_Colour_Slides(int width, int height, double speed) {
    static int traced = 0;
    Trace_Enter("Setup_Colour_Slides", traced);
    Plasma_Settings_Record& s = Plasma_Settings;
    Objects_Animated = 0;
    Objects_Moving = 0;
    Gradient_Complete = 1;
    if (Slides_Active || Colour_Slides[0] || Colour_Slides[1] || Colour_Slides[2]) return 0;

    if (width <= 0 || height <= 0) {
        Log_Formatted("Setup_Colour_Slides(): INVALID width %d height %d", width, height);
        return 0;
    }
    if (Objects_Loaded <= 0 && !Load_All_Objects()) {
        Log_Formatted("Setup_Colour_Slides(): INVALID Number of Objects Loaded %d", Objects_Loaded);
        return 0;
    }

    Slide_Width = width;
    Slide_Height = height;
    Slide_Velocity = std::isfinite(speed) && speed > 0.0 ? speed : 0.0;
    Slide_X = Slide_Y = 0.0f;

    for (int i = 0; i < 3; i++) {
        if (Colour_Slides[i]) {
            Log_Message("Setup_Colour_Slides(): Colour Slide should be NULL");
            return Setup_Failed();
        }
        Slide_Order[i] = i;
        if (!Create_SYSTEM_Surface(&Colour_Slides[i], width, height)) {
            Log_Formatted("Setup_Colour_Slides():Error Creating slide # %d\nwidth %d height %d", i, width, height);
            return Setup_Failed();
        }
        if (s.background == BACKGROUND_COLOUR_GRADIENT &&
            !Partial_HLS_Gradient(Colour_Slides[i], 0, 0, width, height, 1, s.gradient_variable, height)) {
            Log_Message("Setup_Colour_Slides(): Partial_HLS_Gradient FAILED");
            return Setup_Failed();
        }
    }

    // One node per configured instance; moving slides share the objects out in turn.
    int slide = 0;
    const int loaded = Objects_Loaded < MAX_OBJECT_SETS ? Objects_Loaded : MAX_OBJECT_SETS;
    for (int j = 0; j < loaded; j++) {
        if (s.object_selected[j] != 1) continue;
        const int count = Clamp(s.object_frequency[j], 0, MAX_OBJECT_FREQUENCY);
        for (int i = 0; i < count; i++) {
            if (!Enqueue_Objects(j, Colour_Slides[slide])) {
                Log_Formatted("Setup_Colour_Slides(): Enqueue_Objects_Ex FAILED i %d j %d", j, i);
                return Setup_Failed();
            }
            if (Live_Slide_Speed() > 0.0) slide = (slide + 1) % 3;
        }
    }
    if (!Shuffle_Objects_Queue(25)) {
        Log_Message("Setup_Colour_Slides(): Shuffle_Objects_Queue FAILED");
        return Setup_Failed();
    }

    const int reloads = Objects_Reload_Count;
    for (int j = 0; j < 3; j++) {
        if (!Paint_On_Slide(j)) Log_Formatted("Setup_Colour_Slides():Paint_On_Slide(%d) FAILED", j);
        // A lost object set reloads the sets and sets the slides up afresh: that set-up stands.
        if (Objects_Reload_Count != reloads) return Slides_Active;
    }
    Zone_Countdown = 0;
    Slides_Active = 1;
    Trace_Exit("Setup_Colour_Slides", &traced);
    return 1;
}

// --- repainting and restoring -------------------------------------------------------------

int Paint_On_Slide(int index) {
    if (index < 0 || index > 2) return 0;
    Surface slide = Colour_Slides[index];
    if (!slide) return 0;
    if (DDraw_Is_Lost(slide) != DD_OK && DDraw_Restore(slide) != DD_OK) return 0;
    const Plasma_Settings_Record& s = Plasma_Settings;
    const int w = Slide_Width, h = Slide_Height;

    switch (s.background) {
    case BACKGROUND_NONE:
        Clear(slide);
        break;
    case BACKGROUND_COLOUR_GRADIENT:
        if (!Gradient_Complete && !Partial_HLS_Gradient(slide, 0, 0, w, h, 1, s.gradient_variable, h)) return 0;
        break;
    case BACKGROUND_STILL_PLASMA:
        if (!Draw_Plasma(slide, 0, 0)) {
            Log_Message("Draw_Kaleidoscope():Unable to draw plasma");
            return 0;
        }
        break;
    default:
        // Gradual fill, moving plasma, sine waves and unknown values paint nothing here.
        break;
    }

    const int reloads = Objects_Reload_Count;
    // Standing slides and zones of no length scatter the objects instead of zoning them.
    if (Live_Slide_Speed() <= 0.0 || s.zone_duration <= 0) {
        Scatter_Objects(slide, w, h);
        return Objects_Reload_Count == reloads;
    }
    Zone_Countdown = Zone_Countdown > 0 ? Zone_Countdown - 1 : 0;
    if (Zone_Countdown > 0) {
        Set_Zone_Objects(slide, w, h, Zone_Type, Zone_Frame);
    } else {
        Reassign_Slide_Objects(slide, w, h);
        const int frequency = Clamp(s.zone_frequency, 0, MAX_ZONE_FREQUENCY);
        if (Sys_Rand() % (frequency + 1) == 0 && Pick_Random_Object(&Zone_Type, &Zone_Frame)) {
            Zone_Countdown = Sys_Rand() % (s.zone_duration > 1 ? s.zone_duration : 1);
            Set_Zone_Objects(slide, w, h, Zone_Type, Zone_Frame);
        }
    }
    Draw_All_Objects_Ex(slide);
    return Objects_Reload_Count == reloads;
}

int Restore_All_Lost_Slides() {
    for (int i = 0; i < 3; i++) {
        if (!Colour_Slides[i] || DDraw_Is_Lost(Colour_Slides[i]) == DD_OK) continue;
        if (DDraw_Restore(Colour_Slides[i]) != DD_OK) return 0;
        if (!Paint_On_Slide(i)) {
            Log_Formatted("Restore_All_Lost_Slides(): Paint_On_Slide %d FAILED", i);
            return 0;
        }
    }
    return 1;
}

int Rotate_Slides_Left() {
    int first = Slide_Order[0];
    Slide_Order[0] = Slide_Order[1];
    Slide_Order[1] = Slide_Order[2];
    Slide_Order[2] = first;
    return 1;
}

int Rotate_Slides_Right() {
    int last = Slide_Order[2];
    Slide_Order[2] = Slide_Order[1];
    Slide_Order[1] = Slide_Order[0];
    Slide_Order[0] = last;
    return 1;
}

// --- one frame ----------------------------------------------------------------------------

// The common guards of both directions.
static int Slides_Ready(Surface dest) {
    if (!Slides_Active || !Restore_All_Lost_Slides() || !dest) return 0;
    if (DDraw_Is_Lost(dest) != DD_OK) {
        if (dest == Hidden_Surface) {
            if (!Restore_All_Surfaces()) return 0;
        } else if (DDraw_Restore(dest) != DD_OK) {
            return 0;
        }
    }
    return 1;
}

// Pixels the slides move this frame: a tenth of the speed per frame when frames are not timed,
// else the speed per second. At most one slide width, so the wrap keeps up with any speed.
static double Slide_Step() {
    double step = Plasma_Settings.ignore_fps ? Slide_Velocity * (double)0.1f : Slide_Velocity * Frame_Time;
    if (!(step > 0.0)) return 0.0;
    return step > (double)Slide_Width ? (double)Slide_Width : step;
}

static int Any_Fade() {
    const Plasma_Settings_Record& s = Plasma_Settings;
    return s.fade_light != 0 || s.fade_hue != 0 || s.fade_saturation != 0;
}

// Objects of one slide; 0 with `text` logged on failure, 0 without a report when a lost object
// set made the slides be set up again underneath.
static int Draw_Slide_Objects(Surface slide, const char* text) {
    const int reloads = Objects_Reload_Count;
    int ok = Draw_All_Objects_Ex(slide);
    if (Objects_Reload_Count != reloads) {
        Slides_Rebuilt = 1;
        return 0;
    }
    if (!ok) {
        Log_Message(text);
        return 0;
    }
    return 1;
}

// Repaints the slide that is about to come in; 0 when that failed or the slides were rebuilt.
static int Paint_Incoming(int index, int* failed) {
    const int reloads = Objects_Reload_Count;
    int ok = Paint_On_Slide(index);
    if (Objects_Reload_Count != reloads) {
        Slides_Rebuilt = 1;
        return 0;
    }
    *failed = !ok;
    return 1;
}

int Draw_Slides_Left(Surface dest) {
    if (!Slides_Ready(dest)) return 0;
    const Plasma_Settings_Record& s = Plasma_Settings;
    const int w = Slide_Width, h = Slide_Height;
    const int moving = Live_Slide_Speed() > 0.0;
    Surface lead = Colour_Slides[Slide_Order[0]];
    Surface follow = Colour_Slides[Slide_Order[1]];
    Surface waiting = Colour_Slides[Slide_Order[2]];

    if (!Gradient_Complete)
        Partial_HLS_Gradient(waiting, 0, 0, w, h, 1, s.gradient_variable, Gradient_Columns_Per_Frame());

    if (s.background == BACKGROUND_MOVING_PLASMA) {
        if (!Draw_Plasma(lead, 0, 0)) {
            Log_Message("Draw_Slides_LeftUnable to draw plasma");
            return 0;
        }
        if (moving && !Draw_Plasma(follow, 0, 0)) {
            Log_Message("Draw_Slides_Left:Unable to draw plasma");
            return 0;
        }
    } else if (s.background == BACKGROUND_SINE_WAVES) {
        if (!Sine_Wave(lead, w, h)) {
            Log_Message("Draw_Slides_Left SIN WAVE to slide 0 FAILED");
            return 0;
        }
        if (moving && !Sine_Wave(follow, w, h)) {
            Log_Message("Draw_Slides_Left SIN WAVE to slide 1 FAILED");
            return 0;
        }
    }
    const int painted = s.background == BACKGROUND_MOVING_PLASMA || s.background == BACKGROUND_SINE_WAVES;
    if (painted || Objects_Moving || Objects_Animated) {
        if (s.background == BACKGROUND_NONE) {
            Clear(lead);
            Clear(follow);
        }
        if (!Draw_Slide_Objects(lead, "Draw_Slides_Left: Draw_All_Objects_Ex FAILED")) return 0;
        if (moving && !Draw_Slide_Objects(follow, "Draw_Slides_Left: Draw_All_Objects_Ex FAILED")) return 0;
    }

    if (Slide_Whole(Slide_X) + w < 0) {
        Slide_X += (float)w;
        int failed = 0;
        if (!Paint_Incoming(Slide_Order[2], &failed)) return 0;
        if (failed) {
            Log_Message("Draw_Slides_Left(): Paint On Slide FAILED");
            return 0;
        }
        Rotate_Slides_Left();
        Partial_HLS_Gradient(Colour_Slides[Slide_Order[2]], 0, 0, w, h, 1, s.gradient_variable, 1);
        lead = Colour_Slides[Slide_Order[0]];
        follow = Colour_Slides[Slide_Order[1]];
    }

    if (Any_Fade() && !Fade(lead, 0, 0, w, h, s.fade_light, s.fade_hue, s.fade_saturation)) {
        Log_Message("Draw_Slides_Left(): Fade FAILED");
        return 0;
    }
    const int x = Slide_Whole(Slide_X), y = Slide_Whole(Slide_Y);
    if (!Clip_Blit(lead, dest, 0, 0, x, y, w, h)) {
        Log_Message("Draw_Slides_Left(): Clip Blit 1 FAILED");
        return 0;
    }
    if (moving && !Clip_Blit(follow, dest, 0, 0, x + w, y, w, h)) {
        Log_Message("Draw_Slides_Left(): Clip Blit 2 FAILED");
        return 0;
    }
    Slide_X = (float)(Slide_X - Slide_Step());
    return 1;
}

int Draw_Slides_Right(Surface dest) {
    if (!Slides_Ready(dest)) return 0;
    const Plasma_Settings_Record& s = Plasma_Settings;
    const int w = Slide_Width, h = Slide_Height;
    const int moving = Live_Slide_Speed() > 0.0;
    Surface lead = Colour_Slides[Slide_Order[2]];
    Surface follow = Colour_Slides[Slide_Order[1]];
    Surface waiting = Colour_Slides[Slide_Order[0]];

    if (!Gradient_Complete)
        Partial_HLS_Gradient(waiting, 0, 0, w, h, 1, s.gradient_variable, Gradient_Columns_Per_Frame());

    if (s.background == BACKGROUND_MOVING_PLASMA) {
        if (!Draw_Plasma(follow, 0, 0) || (moving && !Draw_Plasma(lead, 0, 0))) {
            Log_Message("Draw_Kaleidoscope():Unable to draw plasma");
            return 0;
        }
    } else if (s.background == BACKGROUND_SINE_WAVES) {
        if (!Sine_Wave(follow, w, h)) {
            Log_Message("Draw_Slides_Right SIN WAVE to slide 1 FAILED");
            return 0;
        }
        if (moving && !Sine_Wave(lead, w, h)) {
            Log_Message("Draw_Slides_Right SIN WAVE to slide 2 FAILED");
            return 0;
        }
    }
    const int painted = s.background == BACKGROUND_MOVING_PLASMA || s.background == BACKGROUND_SINE_WAVES;
    if (painted || Objects_Moving || Objects_Animated) {
        if (s.background == BACKGROUND_NONE) {
            Clear(follow);
            Clear(lead);
        }
        if (!Draw_Slide_Objects(follow, "Draw_Slides_Right: Draw_All_Objects_Ex FAILED")) return 0;
        if (moving && !Draw_Slide_Objects(lead, "Draw_Slides_Right: Draw_All_Objects_Ex FAILED")) return 0;
    }

    if (Slide_Whole(Slide_X) >= w) {
        Slide_X -= (float)w;
        int failed = 0;
        // A failed repaint only leaves the incoming slide as it was.
        if (!Paint_Incoming(Slide_Order[0], &failed)) return 0;
        Rotate_Slides_Right();
        Partial_HLS_Gradient(Colour_Slides[Slide_Order[0]], 0, 0, w, h, 1, s.gradient_variable, 1);
        lead = Colour_Slides[Slide_Order[2]];
        follow = Colour_Slides[Slide_Order[1]];
    }

    if (Any_Fade() && !Fade(lead, 0, 0, w, h, s.fade_light, s.fade_hue, s.fade_saturation)) {
        Log_Message("Draw_Slides_Right(): Fade FAILED");
        return 0;
    }
    const int x = Slide_Whole(Slide_X), y = Slide_Whole(Slide_Y);
    if (!Clip_Blit(lead, dest, 0, 0, x, y, w, h)) return 0;
    if (!Clip_Blit(follow, dest, 0, 0, x - w, y, w, h)) return 0;
    Slide_X = (float)(Slide_X + Slide_Step());
    return 1;
}

// Alternating and random modes: a change of direction is due once the timer's whole seconds
// exceed the frequency, and happens when the leading slide has just left the quadrant.
static void Change_Direction_When_Due(int mode) {
    const Plasma_Settings_Record& s = Plasma_Settings;
    Direction_Timer += Frame_Time;
    if (!(std::trunc(Direction_Timer) > (double)s.direction_change_frequency)) return;
    int changed = 0;
    if (Current_Slide_Direction == 0 && Slide_Whole(Slide_X) + Slide_Width < 0) {
        Current_Slide_Direction = 1;
        changed = 1;
    } else if (Current_Slide_Direction != 0 && Slide_Whole(Slide_X) >= Slide_Width) {
        Current_Slide_Direction = 0;
        changed = 1;
    }
    if (!changed) return;
    if (mode == SLIDE_RANDOM) {
        int half = s.direction_change_frequency / 2;
        Direction_Timer = (double)(Sys_Rand() % (half > 1 ? half : 1));
    } else {
        Direction_Timer = 0.0;
    }
}

int Draw_Slides(Surface dest) {
    static int traced = 0;
    Trace_Enter("Draw_Slides", traced);
    const int mode = Live_Slide_Speed() > 0.0 ? Plasma_Settings.slide_direction : SLIDE_IN;
    if (!Slides_Active) return 0;
    Slides_Rebuilt = 0;
    int left;
    if (mode == SLIDE_IN) {
        left = 1;
    } else if (mode == SLIDE_OUT) {
        left = 0;
    } else {
        Change_Direction_When_Due(mode);
        left = Current_Slide_Direction == 0;
    }
    if (left ? !Draw_Slides_Left(dest) : !Draw_Slides_Right(dest)) {
        if (!Slides_Rebuilt)
            Log_Message(left ? "Draw_Slides(): Draw_Slides_Left FAILED" : "Draw_Slides(): Draw_Slides_Right FAILED");
        Slides_Rebuilt = 0;
        return 0;
    }
    Trace_Exit("Draw_Slides", &traced);
    return 1;
}
