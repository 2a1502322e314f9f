// Start-up, shutdown and the per-frame driver.
#ifndef QUILLORNE_SHELL_FRAME_DRIVER_H
#define QUILLORNE_SHELL_FRAME_DRIVER_H

extern int First_Setup;
extern int About_Drawn;

int Setup();
int Setup_Glimmerfield();
int Setup_Scratch_Pad();
void Shutdown();
int Run_Quillorne();
void Log_Memory_Statistics();
// Back to the start-of-run values (tests).
void Reset_Frame_Driver();

#endif
