// The frame clock and the frames-per-second text.
#include "shell/frame_clock.h"

#include <cstdio>

#include "platform/clock.h"

// Measures how long the previous frame took, from the performance counter or, where there is none,
// from the millisecond tick count. Start_Frame_Clock picks the source and takes the first reading,
// so it must run before Measure_Frame_Time. Each measurement passes its milliseconds to
// Update_Fps, which turns every sixteen frames into one rate and rewrites the text.
double Frame_Time = 0.0;
int64_t Frame_Milliseconds = 0;
int Perf_Counter_Available = 0;
int Show_Fps = 1;
char Fps_Text[256] = "";

static int64_t Frame_Clock_Last = 0;
static int64_t Counter_Frequency = 0;
static int Fps_Frame_Count = 0;
static int64_t Fps_Total_Milliseconds = 0;
static int64_t Fps_Value = 0;

void Reset_Frame_Clock() {
    Frame_Time = 0.0;
    Frame_Milliseconds = 0;
    Perf_Counter_Available = 0;
    Show_Fps = 1;
    Fps_Text[0] = 0;
    Frame_Clock_Last = 0;
    Counter_Frequency = 0;
    Fps_Frame_Count = 0;
    Fps_Total_Milliseconds = 0;
    Fps_Value = 0;
}

void Start_Frame_Clock() {
    if (Sys_Query_Performance_Frequency(&Counter_Frequency) && Counter_Frequency > 0) {
        Perf_Counter_Available = 1;
        Sys_Query_Performance_Counter(&Frame_Clock_Last);
    } else {
        Perf_Counter_Available = 0;
        Frame_Clock_Last = Sys_Get_Tick_Count();
    }
}

void Measure_Frame_Time() {
    if (Perf_Counter_Available) {
        int64_t now = 0;
        Sys_Query_Performance_Counter(&now);
        Frame_Time = (double)(now - Frame_Clock_Last) / (double)Counter_Frequency;
        Frame_Milliseconds = (int64_t)(Frame_Time * 1000.0);
        Update_Fps();
        Sys_Query_Performance_Counter(&Frame_Clock_Last);
    } else {
        uint32_t now = Sys_Get_Tick_Count();
        // The unsigned 32-bit difference stays right when the tick count wraps: from 0xFFFFFFF0 to
        // 0x10 it gives 32 ms.
        Frame_Milliseconds = (int64_t)(uint32_t)(now - (uint32_t)Frame_Clock_Last);
        Frame_Time = (double)Frame_Milliseconds * 0.001;
        Update_Fps();
        Frame_Clock_Last = Sys_Get_Tick_Count();
    }
}

void Update_Fps() {
    if (Show_Fps != 1) return;
    Fps_Total_Milliseconds += Frame_Milliseconds;
    Fps_Frame_Count++;
    if (Fps_Frame_Count == 16) {
        // Sixteen frames times 1000, divided by their total milliseconds: 320 ms gives 50. A total
        // of zero keeps the previous rate instead of dividing by zero.
        if (Fps_Total_Milliseconds != 0) Fps_Value = 16000 / Fps_Total_Milliseconds;
        Fps_Frame_Count = 0;
        Fps_Total_Milliseconds = 0;
    }
    int shown = (int)(Fps_Value & 0xFFFF);
    if (shown < 10) snprintf(Fps_Text, sizeof Fps_Text, "fps   %d", shown);
    else if (shown < 100) snprintf(Fps_Text, sizeof Fps_Text, "fps  %d", shown);
    else snprintf(Fps_Text, sizeof Fps_Text, "fps %d", shown);
}
