// The display's test hooks: a failure answered by the next calls of an operation, display depths
// refused, a faked desktop, lost surfaces. All are off until a test sets them.
#include "platform/ddraw_state.h"

// Test hooks.
static long Call_Counts[DD_OP_COUNT];
static int Fail_Skip[DD_OP_COUNT];
static int Fail_Count[DD_OP_COUNT];
static DD_Result Fail_Code[DD_OP_COUNT];
int DD_Refused_Depth[33];
int DD_Report_555 = 0;
int DD_Fake_Desktop_Bpp = 0;
int DD_Fake_Desktop_Width = 0, DD_Fake_Desktop_Height = 0;

// Counts the call and answers the hooked failure when one is due (DD_OK otherwise).
DD_Result DD_Hooked(int operation) {
    Call_Counts[operation]++;
    if (Fail_Count[operation] <= 0) return DD_OK;
    if (Fail_Skip[operation] > 0) {
        Fail_Skip[operation]--;
        return DD_OK;
    }
    Fail_Count[operation]--;
    return Fail_Code[operation];
}

DD_Result DDraw_Hook(int operation) {
    return operation >= 0 && operation < DD_OP_COUNT ? DD_Hooked(operation) : DD_OK;
}

void DDraw_Fail_Next(int operation, int skip, int count, DD_Result code) {
    if (operation < 0 || operation >= DD_OP_COUNT) return;
    Fail_Skip[operation] = skip > 0 ? skip : 0;
    Fail_Count[operation] = count > 0 ? count : 0;
    Fail_Code[operation] = code;
}

long DDraw_Call_Count(int operation) {
    return operation >= 0 && operation < DD_OP_COUNT ? Call_Counts[operation] : 0;
}

void DDraw_Refuse_Depth(int bpp, int refuse) {
    if (bpp >= 0 && bpp <= 32) DD_Refused_Depth[bpp] = refuse ? 1 : 0;
}

void DDraw_Report_16_As_555(int on) { DD_Report_555 = on ? 1 : 0; }
void DDraw_Fake_Desktop_Bpp(int bpp) { DD_Fake_Desktop_Bpp = bpp; }
void DDraw_Fake_Desktop_Size(int width, int height) {
    int both = width > 0 && height > 0;
    DD_Fake_Desktop_Width = both ? width : 0;
    DD_Fake_Desktop_Height = both ? height : 0;
}

void DDraw_Lose_Surface(Surface surface) {
    if (surface) {
        surface->lost = 1;
        return;
    }
    for (DD_Surface_State* s : DD_All_Surfaces) s->lost = 1;
}

void DDraw_Reset_Faults() {
    for (int i = 0; i < DD_OP_COUNT; i++) {
        Call_Counts[i] = 0;
        Fail_Skip[i] = 0;
        Fail_Count[i] = 0;
        Fail_Code[i] = DD_OK;
    }
    for (int& r : DD_Refused_Depth) r = 0;
    DD_Report_555 = 0;
    DD_Fake_Desktop_Bpp = 0;
    DD_Fake_Desktop_Width = DD_Fake_Desktop_Height = 0;
    DD_Vertical_Blank_Waits = 0;
    DD_Presentations = 0;
}
