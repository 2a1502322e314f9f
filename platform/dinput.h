// The mouse as a relative device: each read of the device state gives the motion counts since
// the previous read, the wheel and four button bytes.
#ifndef QUILLORNE_PLATFORM_DINPUT_H
#define QUILLORNE_PLATFORM_DINPUT_H

#include <cstdint>

#include "platform/window.h"

typedef int32_t DI_Result;
#define DI_OK 0
#define DIERR_INPUTLOST ((DI_Result)0x8007001E)
#define DIERR_NOTINITIALIZED ((DI_Result)0x80070015)
#define DIERR_INVALIDPARAM ((DI_Result)0x80070057)
#define DIERR_NOTACQUIRED ((DI_Result)0x8007000C)
#define DIERR_DEVICENOTREG ((DI_Result)0x80040154)
#define DIERR_OUTOFMEMORY ((DI_Result)0x8007000E)

#define DIRECTINPUT_VERSION_7 0x0700u

#define DISCL_EXCLUSIVE 0x1u
#define DISCL_NONEXCLUSIVE 0x2u
#define DISCL_FOREGROUND 0x4u
#define DISCL_BACKGROUND 0x8u

struct DI_Mouse_State {
    int32_t x;  // motion counts since the previous read
    int32_t y;
    int32_t z;  // wheel
    uint8_t buttons[4];
};
static_assert(sizeof(DI_Mouse_State) == 16, "the mouse state is 16 bytes");

struct DI_Input_State;
struct DI_Device_State;
typedef DI_Input_State* DI_Input;
typedef DI_Device_State* DI_Device;

DI_Result DInput_Create(unsigned version, DI_Input* out);
// The system mouse.
DI_Result DInput_Create_Mouse_Device(DI_Input input, DI_Device* out);
// The standard mouse data format (relative axes, 16 bytes of state).
DI_Result DInput_Set_Mouse_Data_Format(DI_Device device);
DI_Result DInput_Set_Cooperative_Level(DI_Device device, Win_Window window, unsigned flags);
// Acquiring starts the motion count afresh.
DI_Result DInput_Acquire(DI_Device device);
DI_Result DInput_Unacquire(DI_Device device);
DI_Result DInput_Get_Device_State(DI_Device device, unsigned size, void* state);
void DInput_Release_Device(DI_Device device);
void DInput_Release(DI_Input input);

// Test hooks. With the fake mouse on, reads report the motion queued by DInput_Fake_Motion
// (and nothing of the real mouse). A failure set for an operation answers its next call.
#define DI_OP_CREATE 1
#define DI_OP_CREATE_DEVICE 2
#define DI_OP_SET_DATA_FORMAT 3
#define DI_OP_SET_COOPERATIVE_LEVEL 4
#define DI_OP_ACQUIRE 5
#define DI_OP_GET_DEVICE_STATE 6
void DInput_Use_Fake_Mouse(int on);
void DInput_Fake_Motion(int dx, int dy);
void DInput_Fail_Next(int operation, DI_Result code);
// Reads of the device state since the start (or the last reset), and objects alive.
int DInput_Read_Count();
int DInput_Live_Objects();
void DInput_Reset_Hooks();

#endif
