// The relative mouse on SDL: the motion counts are SDL's relative mouse state, which sums the
// motion events since it was last asked.
#include "platform/dinput.h"

#include <cstring>
#include <new>

#include "platform/sdl_internal.h"

// Offers a DirectInput-style mouse whose motion comes from SDL or, in tests, from a queue of fake
// motion. A device must be given its data format and then be acquired before it can be read, and
// each read takes the motion away, so the next one starts from zero. The motion is shared by the
// whole program, not kept per device: a read through one device empties it for the others. Most
// calls first ask Hooked whether a test wants them to fail.
struct DI_Input_State {
    unsigned version;
};
struct DI_Device_State {
    int format_set;
    int acquired;
};

static int Fake_Mouse = 0;
static int Fake_Dx = 0, Fake_Dy = 0;
// 0 means no failure is waiting, as the operation numbers start at 1. There is room for one: a
// second DInput_Fail_Next replaces the first.
static int Fail_Operation = 0;
static DI_Result Fail_Code = DI_OK;
static int Reads = 0;
static int Live = 0;

void DInput_Use_Fake_Mouse(int on) {
    Fake_Mouse = on;
    Fake_Dx = Fake_Dy = 0;
}
void DInput_Fake_Motion(int dx, int dy) {
    Fake_Dx += dx;
    Fake_Dy += dy;
}
void DInput_Fail_Next(int operation, DI_Result code) {
    Fail_Operation = operation;
    Fail_Code = code;
}
int DInput_Read_Count() { return Reads; }
int DInput_Live_Objects() { return Live; }
// Live is left alone, because the objects it counts outlive a reset.
void DInput_Reset_Hooks() {
    Fake_Mouse = 0;
    Fake_Dx = Fake_Dy = 0;
    Fail_Operation = 0;
    Fail_Code = DI_OK;
    Reads = 0;
}

// The failure is cleared as it is handed out, so it hits one call; calls of other operations leave
// it waiting.
static DI_Result Hooked(int operation) {
    if (Fail_Operation != operation) return DI_OK;
    Fail_Operation = 0;
    return Fail_Code;
}

// Reads and empties the counts in one step. Fake motions of (3, 0) and (2, -1) come back as (5,
// -1), and the next call gives (0, 0).
static void Take_Motion(int* dx, int* dy) {
    if (Fake_Mouse) {
        *dx = Fake_Dx;
        *dy = Fake_Dy;
        Fake_Dx = Fake_Dy = 0;
        return;
    }
    *dx = *dy = 0;
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) return;
    // SDL updates its mouse state only as events are pumped; without this the counts would lag
    // behind the mouse.
    SDL_PumpEvents();
    SDL_GetRelativeMouseState(dx, dy);
}

DI_Result DInput_Create(unsigned version, DI_Input* out) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    DI_Result hooked = Hooked(DI_OP_CREATE);
    if (hooked != DI_OK) return hooked;
    if (version > DIRECTINPUT_VERSION_7) return DIERR_INVALIDPARAM;
    DI_Input input = new (std::nothrow) DI_Input_State();
    if (!input) return DIERR_OUTOFMEMORY;
    input->version = version;
    Live++;
    *out = input;
    return DI_OK;
}

DI_Result DInput_Create_Mouse_Device(DI_Input input, DI_Device* out) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (!input) return DIERR_NOTINITIALIZED;
    DI_Result hooked = Hooked(DI_OP_CREATE_DEVICE);
    if (hooked != DI_OK) return hooked;
    // The parentheses zero both flags, so a new device has no format and isn't acquired. It keeps
    // no link to input, so the two can be released in either order.
    DI_Device device = new (std::nothrow) DI_Device_State();
    if (!device) return DIERR_OUTOFMEMORY;
    Live++;
    *out = device;
    return DI_OK;
}

DI_Result DInput_Set_Mouse_Data_Format(DI_Device device) {
    if (!device) return DIERR_INVALIDPARAM;
    DI_Result hooked = Hooked(DI_OP_SET_DATA_FORMAT);
    if (hooked != DI_OK) return hooked;
    device->format_set = 1;
    return DI_OK;
}

DI_Result DInput_Set_Cooperative_Level(DI_Device device, Win_Window, unsigned flags) {
    if (!device) return DIERR_INVALIDPARAM;
    DI_Result hooked = Hooked(DI_OP_SET_COOPERATIVE_LEVEL);
    if (hooked != DI_OK) return hooked;
    int exclusive = (flags & DISCL_EXCLUSIVE) != 0, shared = (flags & DISCL_NONEXCLUSIVE) != 0;
    int foreground = (flags & DISCL_FOREGROUND) != 0, background = (flags & DISCL_BACKGROUND) != 0;
    // Exactly one flag of each pair must be set: DISCL_EXCLUSIVE with DISCL_FOREGROUND (0x5)
    // passes, while 0x1 alone or both flags of a pair fail.
    if (exclusive == shared || foreground == background) return DIERR_INVALIDPARAM;
    return DI_OK;
}

DI_Result DInput_Acquire(DI_Device device) {
    if (!device) return DIERR_INVALIDPARAM;
    DI_Result hooked = Hooked(DI_OP_ACQUIRE);
    if (hooked != DI_OK) return hooked;
    if (!device->format_set) return DIERR_INVALIDPARAM;
    // Acquiring a device that is already acquired keeps the motion gathered so far.
    if (!device->acquired) {
        // Motion from before the device was acquired is not reported.
        int dx = 0, dy = 0;
        Take_Motion(&dx, &dy);
        device->acquired = 1;
    }
    return DI_OK;
}

DI_Result DInput_Unacquire(DI_Device device) {
    if (!device) return DIERR_INVALIDPARAM;
    device->acquired = 0;
    return DI_OK;
}

DI_Result DInput_Get_Device_State(DI_Device device, unsigned size, void* state) {
    if (!device || !state || size != sizeof(DI_Mouse_State)) return DIERR_INVALIDPARAM;
    // Counted before the checks below, so reads that fail there count too; calls with bad
    // arguments don't.
    Reads++;
    DI_Result hooked = Hooked(DI_OP_GET_DEVICE_STATE);
    if (hooked != DI_OK) return hooked;
    if (!device->format_set) return DIERR_NOTINITIALIZED;
    if (!device->acquired) return DIERR_NOTACQUIRED;
    DI_Mouse_State out;
    memset(&out, 0, sizeof out);
    int dx = 0, dy = 0;
    Take_Motion(&dx, &dy);
    out.x = dx;
    out.y = dy;
    if (!Fake_Mouse && (SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
        // Take_Motion has just pumped the events, so the buttons are as fresh as the motion. A
        // pressed button is 0x80, the high bit, as DirectInput reports it.
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        out.buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
        out.buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
        out.buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    }
    // The caller's buffer is written only here, so a failed read leaves it as it was.
    memcpy(state, &out, sizeof out);
    return DI_OK;
}

void DInput_Release_Device(DI_Device device) {
    if (!device) return;
    delete device;
    Live--;
}

void DInput_Release(DI_Input input) {
    if (!input) return;
    delete input;
    Live--;
}
