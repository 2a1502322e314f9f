// Counter, tick count and local time, with a fake clock for tests.
#ifndef QUILLORNE_PLATFORM_CLOCK_H
#define QUILLORNE_PLATFORM_CLOCK_H

#include <cstdint>

// 1 and the counter frequency in counts per second, 0 when there is no counter.
int Sys_Query_Performance_Frequency(int64_t* frequency);
int Sys_Query_Performance_Counter(int64_t* counter);
// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t Sys_Get_Tick_Count();
// Sleeps for the given milliseconds (on the fake clock: advances it).
void Sys_Sleep(uint32_t milliseconds);

struct Sys_Local_Time {
    int year, month, day_of_week, day, hour, minute, second, milliseconds;
};
int Sys_Get_Local_Time(Sys_Local_Time* out);

// Fake clock: while on, the counter runs at 1000000 counts per second and advances only through
// Sys_Advance_Fake_Clock; the local time is the one set here.
void Sys_Use_Fake_Clock(int on, uint32_t start_milliseconds);
void Sys_Advance_Fake_Clock_Microseconds(int64_t microseconds);
void Sys_Set_Fake_Local_Time(const Sys_Local_Time* time);
// Test hook: no high-resolution counter.
void Sys_Disable_Performance_Counter(int on);

#endif
