// Counter, tick count and local time on the monotonic and wall clocks, or on a fake clock.
#include "platform/clock.h"

#include <ctime>
#include <time.h>

static int Fake_On = 0;
static int64_t Fake_Microseconds = 0;
static int No_Counter = 0;
static Sys_Local_Time Fake_Time = {2026, 12, 1, 21, 14, 5, 9, 0};

static int64_t Monotonic_Microseconds() {
    // The counter, the tick count and the fake sleep share this one value, so they stay in step.
    if (Fake_On) return Fake_Microseconds;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

int Sys_Query_Performance_Frequency(int64_t* frequency) {
    if (No_Counter) return 0;
    if (frequency) *frequency = 1000000;
    return 1;
}

int Sys_Query_Performance_Counter(int64_t* counter) {
    if (No_Counter) return 0;
    if (counter) *counter = Monotonic_Microseconds();
    return 1;
}

// Unsigned differences stay right across the wrap: 5 - 4294967290 gives 11.
uint32_t Sys_Get_Tick_Count() { return (uint32_t)(Monotonic_Microseconds() / 1000); }

void Sys_Sleep(uint32_t milliseconds) {
    if (Fake_On) {
        Fake_Microseconds += (int64_t)milliseconds * 1000;
        return;
    }
    // tv_nsec must stay below one second, hence the split: 2500 ms becomes 2 s and 500000000 ns.
    timespec ts = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps only
    // the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

int Sys_Get_Local_Time(Sys_Local_Time* out) {
    if (!out) return 0;
    if (Fake_On) {
        *out = Fake_Time;
        return 1;
    }
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    if (!localtime_r(&ts.tv_sec, &local)) return 0;
    // tm counts years from 1900 and months from 0; its weekday, 0 for Sunday, is kept as it is.
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day_of_week = local.tm_wday;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    out->milliseconds = (int)(ts.tv_nsec / 1000000);
    return 1;
}

void Sys_Use_Fake_Clock(int on, uint32_t start_milliseconds) {
    Fake_On = on;
    // Each call restarts the fake time, even when switching off; the fake local time is kept.
    Fake_Microseconds = (int64_t)start_milliseconds * 1000;
}

void Sys_Advance_Fake_Clock_Microseconds(int64_t microseconds) { Fake_Microseconds += microseconds; }

void Sys_Set_Fake_Local_Time(const Sys_Local_Time* time) {
    if (time) Fake_Time = *time;
}

// Only the two counter queries refuse; ticks and sleeping go on.
void Sys_Disable_Performance_Counter(int on) { No_Counter = on; }
