// The closing and opening transitions around a change of preset: the picture closes into a
// shrinking centred window with black around it, the next preset is applied, and the picture
// opens again from a single pixel.
#ifndef QUILLORNE_TITLES_TRANSITIONS_H
#define QUILLORNE_TITLES_TRANSITIONS_H

#define NO_TRANSITION 0
#define OPENING_TRANSITION 1
#define CLOSING_TRANSITION 2

extern int Transition_Mode;
// 1 when a closing has finished and the opening starts on the next frame.
extern int Transition_Reopen;
// Size of the visible window in pixels.
extern double Transition_Width, Transition_Height;

// 1, or 0 (after a report) for a mode that is none of the three; that stops any transition.
int Set_Transition_Mode(int mode);
// Runs one frame of the current transition on Hidden_Surface; speed in pixels per second.
int Display_Transition(double speed);
// Back to the start-of-run state (tests).
void Reset_Transitions();

#endif
