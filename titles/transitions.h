// The closing and opening transitions around a random preset.
#ifndef QUILLORNE_TITLES_TRANSITIONS_H
#define QUILLORNE_TITLES_TRANSITIONS_H

// Runs one frame of the current transition; speed in pixels per second.
int Display_Transition(double speed);

#endif
