// System services: message boxes, sound, the opener, version information, memory status,
// the screen-saver-running flag, system metrics and the random generator.
#ifndef QUILLORNE_PLATFORM_SYSTEM_H
#define QUILLORNE_PLATFORM_SYSTEM_H

#include <cstdint>
#include "platform/window.h"

#define MB_OK 0x0u
#define MB_OKCANCEL 0x1u
#define MB_YESNO 0x4u
#define MB_ICONERROR 0x10u
#define MB_ICONQUESTION 0x20u
#define MB_ICONINFORMATION 0x40u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Shows a modal box; without a display the text goes to standard error and the answer is the
// default button (OK / Yes). Every box also goes to the scripted driver when one is set. A box
// closed by its window's close button, or one the display would not show (tried a few times),
// answers as its Escape key does (Cancel / No; OK for a box of one button).
int Sys_Message_Box(Win_Window owner, const char* text, const char* caption, unsigned flags);
// Test hook: boxes are recorded here instead of shown (last caption and text, count).
void Sys_Record_Message_Boxes(int on);
int Sys_Recorded_Box_Count();
const char* Sys_Last_Box_Text();
const char* Sys_Last_Box_Caption();
// The text of the index-th recorded box (the first 16 are kept).
const char* Sys_Recorded_Box_Text(int index);

// Plays a wave file asynchronously; 0 when it cannot be played.
int Sys_Play_Sound(const char* path);

// Opens a document or starts a program through the opener ($QUILLORNE_OPENER, else xdg-open).
// The arguments are passed as separate words, never through a shell. 1 when the opener took
// the document: it ended with status 0, or is still showing it after a short wait.
int Sys_Open_With_Opener(const char* target, const char* argument);

#define SYS_PLATFORM_WIN32S 0
#define SYS_PLATFORM_WINDOWS 1
#define SYS_PLATFORM_NT 2
struct Sys_Version_Info {
    unsigned size;  // must be 148
    unsigned major, minor, build, platform_id;
};
int Sys_Get_Version(Sys_Version_Info* info);
// Test hook: answers with these values instead (fail = 1 makes the query fail).
void Sys_Fake_Version(int on, unsigned platform_id, unsigned major, unsigned minor, int fail);

struct Sys_Memory_Status {
    uint64_t total_physical, available_physical;
};
int Sys_Global_Memory_Status(Sys_Memory_Status* out);

// The screen-saver-running flag, shared by the user's processes. Sets it and gives the old value.
int Sys_Set_Screen_Saver_Running(int running, int* previous);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
int Sys_Get_System_Metric(int index);

// The C library rand behaviour, one generator for the whole program.
void Sys_Srand(uint32_t seed);
int Sys_Rand();
uint32_t Sys_Rand_State();

#endif
