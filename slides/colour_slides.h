// The three rotating colour slides drawn through the kaleidoscope: their backgrounds, their
// objects, the scrolling with its direction modes, homogenous zones and the leading slide's fade.
#ifndef QUILLORNE_SLIDES_COLOUR_SLIDES_H
#define QUILLORNE_SLIDES_COLOUR_SLIDES_H

#include <cstdint>
#include "platform/ddraw.h"

// Values of the background setting.
#define BACKGROUND_NONE 0
#define BACKGROUND_GRADUAL_FILL 1
#define BACKGROUND_COLOUR_GRADIENT 2
#define BACKGROUND_STILL_PLASMA 3
#define BACKGROUND_MOVING_PLASMA 4
#define BACKGROUND_SINE_WAVES 5

// Values of the slide direction setting.
#define SLIDE_IN 0
#define SLIDE_OUT 1
#define SLIDE_ALTERNATE 2
#define SLIDE_RANDOM 3

// Most instances of one object set on the slides (the range the objects dialog offers).
#define MAX_OBJECT_FREQUENCY 200

// The three slide surfaces, system memory, colour key 0; null while the slides are off.
extern Surface Colour_Slides[3];
// Which surface plays which role: [0] leads when scrolling left, [2] when scrolling right.
extern int Slide_Order[3];
extern int Slide_Width, Slide_Height;
// Position of the slides' reference edge in the destination.
extern float Slide_X, Slide_Y;
// The speed given to the last set-up.
extern double Slide_Velocity;
// 1 after a successful set-up, 0 after shutdown.
extern int Slides_Active;
// Alternating and random modes: 0 scrolling left, 1 scrolling right.
extern int Current_Slide_Direction;
// Seconds accumulated towards the next change of direction.
extern double Direction_Timer;
// Repaints left in the current homogenous zone, and the zone's set and frame.
extern int Zone_Countdown, Zone_Type, Zone_Frame;

// The hue gradient painter, shared by all slides: a gradient is painted a few columns at a time
// and the next one continues from the hue (and lightness) where the last one ended.
extern int Gradient_Complete;
extern uint8_t Gradient_Start_Hue, Gradient_End_Hue, Gradient_Hue;
extern uint8_t Gradient_Start_Lightness, Gradient_Target_Lightness, Gradient_Lightness;
extern uint8_t Gradient_Saturation;
extern int Gradient_Column;
extern int Gradient_Hue_Interval, Gradient_Lightness_Interval;
extern int Last_End_Hue, Last_End_Lightness;

int Setup_Colour_Slides(int width, int height, double speed);
int Shutdown_Colour_Slides();
// One frame into the top-left Slide_Width x Slide_Height of dest; 0 when the slides are off or
// drawing failed (the kaleidoscope then draws the plasma).
int Draw_Slides(Surface dest);
int Draw_Slides_Left(Surface dest);
int Draw_Slides_Right(Surface dest);
// Repaints Colour_Slides[index] for its next turn.
int Paint_On_Slide(int index);
int Rotate_Slides_Left();
int Rotate_Slides_Right();
int Restore_All_Lost_Slides();
// Paints up to `columns` further columns of the current gradient (starting a new one when the
// last is complete); 1 when the gradient was finished in this call.
int Partial_HLS_Gradient(Surface surface, int x, int y, int width, int height, int continue_hue, int variable,
                         int columns);

// Back to the start-of-run state, releasing any slides (tests run many set-ups in one process).
void Reset_Colour_Slides();
// A position or speed truncated toward zero, held within +-2^30 so that an absurd value from a
// preset file (or a NaN, taken as 0) neither overflows the conversion nor a sum with a size.
int Slide_Whole(double value);

#endif
