// The frame clock: the time between the two latest frames, measured at the start of each frame.
#ifndef QUILLORNE_SHELL_FRAME_CLOCK_H
#define QUILLORNE_SHELL_FRAME_CLOCK_H

#include <cstdint>

extern double Frame_Time;
extern int64_t Frame_Milliseconds;
extern int Perf_Counter_Available;
extern int Show_Fps;
extern char Fps_Text[256];

void Start_Frame_Clock();
void Measure_Frame_Time();
void Update_Fps();
// Back to the start-of-run values (tests).
void Reset_Frame_Clock();

#endif
