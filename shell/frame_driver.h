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
// One frame while a modal dialog waits for the user (WM_ENTERIDLE): the picture keeps moving
// and shows the values the dialog is trying out, but the random presets and random colours
// wait. 0 when no frame was drawn (the dialog is then shown over the picture as it stands).
int Run_Dialog_Frame();
void Log_Memory_Statistics();
// Back to the start-of-run values (tests).
void Reset_Frame_Driver();

#endif
