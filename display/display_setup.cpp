// Opening and closing the display: the DirectDraw interface, the display mode, the primary and
// hidden surfaces, the 8-bit palette and the window's clipper.
#include "display/display_setup.h"

#include <cstdio>

#include "display/surface.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Builds and tears down the DirectDraw objects that the drawing code shares through these globals.
// One setup routine takes over the whole screen and changes its mode; the other works in a window
// and attaches a clipper. Both create the interface, set the cooperative level, then make the
// primary and hidden surfaces, and the palette at 8 bits. A step that fails returns 0 and leaves
// the earlier objects in the globals, where Shutdown_Direct_Draw finds and releases them.
// Restore_All_Surfaces is called while drawing, to bring back lost surfaces.
DD_Display Direct_Draw = nullptr;
// The interface that all later calls use. Direct_Draw exists only long enough to obtain it and is
// null again after a successful setup.
DD_Display Direct_Draw_Interface = nullptr;
Surface Visible_Surface = nullptr;
Surface Hidden_Surface = nullptr;
// Neither setup routine creates this surface and Shutdown_Direct_Draw does not release it;
// Restore_All_Surfaces restores it when it is set.
Surface Scratch_Pad = nullptr;
DD_Palette Palette = nullptr;
DD_Clipper Clipper = nullptr;
// The palette is created from these entries during setup, so at 8 bits they should be filled in
// before then; until something does, they are all zero.
DD_Palette_Entry Palette_Entries[256];

// Turns bits into kilobytes by dividing by 8192, then roughly into megabytes. For 640 by 480 at
// Screen_Bpp 16, the doubled total is 9830400 bits, giving 1200 and then 1.2.
double Display_Memory_Estimate(int width, int height) {
    return ((double)width * (double)height * (double)Screen_Bpp * 2.0) / 8192.0 * 0.001;
}

// The text after the routine's prefix for a failed DirectDrawCreate; null for the default case.
static const char* Creation_Failure_Text(DD_Result result) {
    switch (result) {
    case DDERR_GENERIC: return "DDERR_GENERIC\nThere is an undefined error condition.";
    case DDERR_OUTOFMEMORY:
        return "DDERR_OUTOFMEMORY\n DirectDraw does not have enough memory to perform the operation.";
    case DDERR_INVALIDPARAMS:
        return "DDERR_INVALIDPARAMS\nOne or more of the parameters passed to the method are incorrect.";
    case DDERR_INVALIDDIRECTDRAWGUID:
        return "DDERR_INVALIDDIRECTDRAWGUID\nThe globally unique identifier (GUID) passed to the "
               "DirectDrawCreate function is not a valid DirectDraw driver identifier.";
    case DDERR_DIRECTDRAWALREADYCREATED:
        return "DDERR_DIRECTDRAWALREADYCREATED\nA DirectDraw object representing this driver has already "
               "been created for this process.";
    case DDERR_NODIRECTDRAWHW:
        return "DDERR_NODIRECTDRAWHW\nHardware-only DirectDraw object creation is not possible; the driver "
               "does not support any hardware.";
    default: return nullptr;
    }
}

// The default message is logged as it stands because it already carries its own prefix; the known
// texts need the prefix added.
static void Report_Creation_Failure(const char* prefix, const char* default_message, DD_Result result) {
    const char* text = Creation_Failure_Text(result);
    if (text)
        Log_Formatted("%s%s", prefix, text);
    else
        Log_Message(default_message);
}

// Reports a failed creation of the primary surface; prefix ends in "Create_Primary_Surface()".
static void Report_Primary_Failure(const char* prefix, DD_Result result, int width, int height) {
    double estimate = Display_Memory_Estimate(width, height);
    switch (result) {
    case DDERR_OUTOFMEMORY:
        Log_Formatted("%sDDERR_OUTOFMEMORY\nDirectDraw does not have enough memory\n to perform the "
                      "operation\nat least %.3lf MB required",
                      prefix, estimate);
        break;
    case DDERR_INVALIDPARAMS:
        Log_Formatted("%sDDERR_INVALIDPARAMS\nOne or more of the parameters\n passed to the method are "
                      "incorrect.",
                      prefix);
        break;
    case DDERR_INVALIDCAPS:
        Log_Formatted("%sDDERR_INVALIDCAPS\nOne or more of the capability bits\n passed to the callback "
                      "function are incorrect.",
                      prefix);
        break;
    case DDERR_NOCOOPERATIVELEVELSET:
        Log_Formatted("%sDDERR_NOCOOPERATIVELEVELSET\nA create function is called without the "
                      "\nIDirectDraw4::SetCooperativeLevel method being called. ",
                      prefix);
        break;
    case DDERR_OUTOFVIDEOMEMORY:
        Log_Formatted("%sDDERR_OUTOFVIDEOMEMORY\nDirectDraw does not have enough display memory\n to "
                      "perform the operation. Cannot create surface\nwidth = %d\nheight = %dN.B. Some "
                      "video cards do not support\nVIDEOMEMORY surfaces\nthat are wider than the primary "
                      "surface\nat least %.3lf MB required",
                      prefix, width, height, estimate);
        break;
    default:
        Log_Formatted("%s:DEFAULT\nCannot create surface\nwidth = %d\nheight = %d", prefix, width, height);
        break;
    }
}

// Only the capabilities are given, since a primary surface takes its size and format from the
// current display mode. In full screen the mode therefore has to be set before this is called.
static DD_Result Create_Primary(Surface* out) {
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
    return DDraw_Create_Surface(Direct_Draw_Interface, &desc, out);
}

// Depths tried, in order, when the requested one is refused.
static int Fallback_Depths(int bpp, int* out) {
    // The array must have room for three depths. 8 bits has no substitute, so a refused 8-bit mode
    // makes the setup fail.
    switch (bpp) {
    case 15: out[0] = 16; return 1;
    case 16: out[0] = 15; return 1;
    case 24: out[0] = 32; out[1] = 16; out[2] = 15; return 3;
    case 32: out[0] = 24; out[1] = 16; out[2] = 15; return 3;
    default: return 0;
    }
}

// The order matters: DirectDraw wants the cooperative level set before the mode can be changed or
// a surface created.
int Setup_Direct_Draw(int width, int height, int bpp) {
    static int traced = 0;
    Trace_Enter("Setup_Direct_Draw", traced);
    if (Direct_Draw) {
        Log_Message("Setup_Direct_Draw(): Direct_Draw should be NULL");
        return 0;
    }
    DD_Result result = DDraw_Create(&Direct_Draw);
    if (result != DD_OK) {
        Report_Creation_Failure("Setup_Direct_Draw():",
                                "Setup_Direct_Draw():DEFAULT\nRaise your eyebrows if you read this\nas this "
                                "error is undocumented",
                                result);
        return 0;
    }
    if (DDraw_Query_Interface(Direct_Draw, &Direct_Draw_Interface) != DD_OK) {
        Log_Message("Setup_Direct_Draw():QueryInterface call to engage Direct Draw 4 failed");
        return 0;
    }
    // The queried interface holds its own reference, so the first one can be released without
    // closing DirectDraw.
    DDraw_Release(Direct_Draw);
    Direct_Draw = nullptr;
    if (DDraw_Set_Cooperative_Level(Direct_Draw_Interface, Main_Window,
                                    DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                        DDSCL_NOWINDOWCHANGES) != DD_OK) {
        Log_Message("Setup_Direct_Draw():SetCooperativeLevel Failed");
        return 0;
    }
    if (DDraw_Set_Display_Mode(Direct_Draw_Interface, width, height, bpp) != DD_OK) {
        int fallbacks[3];
        int count = Fallback_Depths(bpp, fallbacks);
        int found = 0;
        for (int i = 0; i < count && !found; i++) {
            if (DDraw_Set_Display_Mode(Direct_Draw_Interface, width, height, fallbacks[i]) == DD_OK) {
                // Screen_Bpp changes only when a substitute is accepted. If 32 and 24 are refused
                // and 16 works, it becomes 16 and 15 is never tried.
                Screen_Bpp = fallbacks[i];
                found = 1;
            }
        }
        if (!found) {
            Log_Formatted("Setup_Direct_Draw():SetDisplayMode failed\nw,h,bpp = %d,%d,%d", width, height, bpp);
            return 0;
        }
    }
    result = Create_Primary(&Visible_Surface);
    if (result != DD_OK) {
        Report_Primary_Failure("Setup_Direct_Draw():Create_Primary_Surface()", result, width, height);
        return 0;
    }
    // Presentation copies Screen_Width by Screen_Height out of this surface, so the width and
    // height passed to setup need to agree with them.
    if (!Create_SYSTEM_Surface(&Hidden_Surface, width, height)) {
        Log_Message("Setup_Direct Draw():Unable to create secondary surface");
        return 0;
    }
    // Asks for the depth actually in force, which may be a substitute for the one requested. The
    // palette goes on the primary because that is the surface being displayed.
    if (DDraw_Display_Bpp() == 8) {
        if (DDraw_Create_Palette(Direct_Draw_Interface, DDPCAPS_8BIT | DDPCAPS_ALLOW256, Palette_Entries,
                                 &Palette) != DD_OK) {
            Log_Message("Setup_Direct_Draw():Unable to create 256 colour palette");
            return 0;
        }
        if (DDraw_Set_Palette(Visible_Surface, Palette) != DD_OK) {
            Log_Message("Setup_Direct_Draw():Unable to attach 256 colour palette to primary");
            return 0;
        }
    }
    // Shutdown_Direct_Draw restores the display mode only when it finds this value, and the
    // presentation routines use it to choose their path.
    Screen_Mode = FULL_SCREEN;
    Trace_Exit("Setup_Direct_Draw", &traced);
    return 1;
}

// No display mode is set here, so the desktop keeps its own size and depth, and bpp serves only to
// decide whether a palette is made.
int Setup_Windowed_Direct_Draw(int width, int height, int bpp) {
    static int traced = 0;
    Trace_Enter("Setup_Windowed_Direct_Draw", traced);
    if (Direct_Draw) {
        Log_Message("Setup_Windowed_Direct_Draw(): direct draw should be NULL");
        return 0;
    }
    DD_Result result = DDraw_Create(&Direct_Draw);
    if (result != DD_OK) {
        Report_Creation_Failure("Setup_Windowed_Direct_Draw():", "Setup_Windowed_Direct_Draw():DEFAULT", result);
        return 0;
    }
    if (DDraw_Query_Interface(Direct_Draw, &Direct_Draw_Interface) != DD_OK) {
        Log_Message("Setup_Windowed_Direct_Draw():QueryInterface call to engage Direct Draw 4 failed");
        return 0;
    }
    // Progress is logged only while Error_Logging is on and traced is still zero.
    if (Error_Logging && !traced) Log_Message("Setup_Windowed_Direct_Draw(): Direct_Draw->QueryInterface SUCCESS");
    DDraw_Release(Direct_Draw);
    Direct_Draw = nullptr;
    if (DDraw_Set_Cooperative_Level(Direct_Draw_Interface, Main_Window, DDSCL_NORMAL) != DD_OK) {
        Log_Message("Setup_Windowed_Direct_Draw():SetCooperativeLevel Failed");
        return 0;
    }
    if (Error_Logging && !traced)
        Log_Message("Setup_Windowed_Direct_Draw(): Direct_Draw_Interface->SetCooperativeLevel SUCCESS");
    result = Create_Primary(&Visible_Surface);
    if (result != DD_OK) {
        Report_Primary_Failure("Setup_Windowed_Direct_Draw():Create_Primary_Surface()", result, width, height);
        return 0;
    }
    if (!Create_SYSTEM_Surface(&Hidden_Surface, width, height)) {
        Log_Message("Setup_Windowed_Direct Draw():Unable to create secondary surface");
        return 0;
    }
    if (bpp == 8) {
        if (DDraw_Create_Palette(Direct_Draw_Interface, DDPCAPS_8BIT | DDPCAPS_ALLOW256, Palette_Entries,
                                 &Palette) != DD_OK) {
            Log_Message("Setup_Windowed_Direct Draw():Unable to create 256 colour palette");
            return 0;
        }
        if (DDraw_Set_Palette(Visible_Surface, Palette) != DD_OK) {
            Log_Message("Setup_Windowed_Direct Draw():Unable to Attack 256 colour palette to primary");
            return 0;
        }
    }
    Screen_Mode = WINDOWED;
    // In a window the primary surface is the whole desktop, so a blit could paint over other
    // windows. The clipper limits it to the visible part of Main_Window, and it must be tied to
    // that window and then attached to the surface to take effect.
    if (DDraw_Create_Clipper(Direct_Draw_Interface, 0, &Clipper) != DD_OK) {
        Log_Message("Setup_Windowed_Direct_Draw():CreateClipper FAILED");
        return 0;
    }
    if (DDraw_Clipper_Set_Window(Clipper, 0, Main_Window) != DD_OK) {
        Log_Message("Setup_Windowed_Direct_Draw():Clipper->SetHWnd FAILED");
        return 0;
    }
    if (DDraw_Set_Clipper(Visible_Surface, Clipper) != DD_OK) {
        Log_Message("Setup_Windowed_Direct_Draw():SetClipper FAILED");
        return 0;
    }
    Trace_Exit("Setup_Windowed_Direct_Draw", &traced);
    return 1;
}

// Each pointer is tested before release and nulled after it, so this can follow a setup that
// stopped halfway and can be called twice. The display mode is restored first, while the interface
// still exists, and the interface goes after the objects created from it.
int Shutdown_Direct_Draw() {
    if (Screen_Mode == FULL_SCREEN && Direct_Draw_Interface) DDraw_Restore_Display_Mode(Direct_Draw_Interface);
    if (Clipper) {
        DDraw_Release_Clipper(Clipper);
        Clipper = nullptr;
    }
    if (Palette) {
        DDraw_Release_Palette(Palette);
        Palette = nullptr;
    }
    if (Hidden_Surface) {
        DDraw_Release_Surface(Hidden_Surface);
        Hidden_Surface = nullptr;
    }
    if (Visible_Surface) {
        DDraw_Release_Surface(Visible_Surface);
        Visible_Surface = nullptr;
    }
    if (Direct_Draw_Interface) {
        DDraw_Release(Direct_Draw_Interface);
        Direct_Draw_Interface = nullptr;
    }
    if (Direct_Draw) {
        DDraw_Release(Direct_Draw);
        Direct_Draw = nullptr;
    }
    return 1;
}

// Null surfaces are skipped, so with nothing set up the answer is 1. It stops at the first
// failure, leaving the later surfaces untried.
int Restore_All_Surfaces() {
    if (Visible_Surface && DDraw_Is_Lost(Visible_Surface) == DDERR_SURFACELOST &&
        DDraw_Restore(Visible_Surface) != DD_OK) {
        Log_Message("Restore_All_Surfaces():Unable to restore Visible Surface");
        return 0;
    }
    if (Hidden_Surface && DDraw_Is_Lost(Hidden_Surface) == DDERR_SURFACELOST &&
        DDraw_Restore(Hidden_Surface) != DD_OK) {
        Log_Message("Restore_All_Surfaces():Unable to restore Hidden Surface");
        return 0;
    }
    if (Scratch_Pad && DDraw_Is_Lost(Scratch_Pad) == DDERR_SURFACELOST && DDraw_Restore(Scratch_Pad) != DD_OK) {
        Log_Message("Restore_All_Surfaces():Unable to restore Scratch_Pad");
        return 0;
    }
    return 1;
}

// Either pointer may be null when that figure is not wanted. Nothing is written unless the query
// succeeds.
int Get_Available_Video_Memory(uint32_t* total, uint32_t* free_bytes) {
    static int traced = 0;
    Trace_Enter("Get_Available_Video_Memory", traced);
    if (!Direct_Draw_Interface) return 0;
    uint32_t t = 0, f = 0;
    // DirectDraw error codes are negative, so the sign alone tells a failure.
    if (DDraw_Get_Available_Vid_Mem(Direct_Draw_Interface, DDSCAPS_VIDEOMEMORY, &t, &f) < 0) return 0;
    if (total) *total = t;
    if (free_bytes) *free_bytes = f;
    Trace_Exit("Get_Available_Video_Memory", &traced);
    return 1;
}

// All three pointers are optional. Width and height are filled in before the device context is
// requested, so they are set even when the answer is 0; bpp is not.
int Grab_Current_Screen_Dimensions(int* width, int* height, int* bpp) {
    static int traced = 0;
    Trace_Enter("Grab_Current_Screen_Dimensions", traced);
    if (width) *width = Sys_Get_System_Metric(SM_CXSCREEN);
    if (height) *height = Sys_Get_System_Metric(SM_CYSCREEN);
    Gdi_Dc screen = Gdi_Get_Screen_DC();
    if (!screen) {
        Log_Message("Grab_Current_Screen_Dimensions(): FAILED");
        return 0;
    }
    if (bpp) *bpp = Gdi_Get_Device_Caps(screen, BITSPIXEL);
    Gdi_Release_Screen_DC(screen);
    Trace_Exit("Grab_Current_Screen_Dimensions", &traced);
    return 1;
}

// Places a square, two thirds of the screen height on each side, in the middle. At 640 by 480 the
// side is 320, giving left 160, top 80, right 480 and bottom 400. Main_Window is always moved; the
// window passed in gets the same rectangle and is shown, unless it is null.
int Centre_Window(Win_Window window) {
    int side = (2 * Screen_Height) / 3;
    int left = (Screen_Width - side) / 2;
    int top = (Screen_Height - side) / 2;
    int right = (side + Screen_Width) / 2;
    int bottom = (side + Screen_Height) / 2;
    Win_Move_Window(Main_Window, left, top, right - left, bottom - top);
    // Restores the window from a minimised or maximised state to that rectangle.
    if (window) {
        Win_Move_Window(window, left, top, right - left, bottom - top);
        Win_Show_Window(window, 1);
    }
    Win_Rect client;
    if (!Win_Get_Client_Rect(Main_Window, &client)) {
        Log_Message("Centre_Window: GetClientRect FAILED");
        return 0;
    }
    // Read after the move, since the frame and caption take part of the square and the drawable
    // area is smaller. On failure both values keep their old contents.
    Client_Width = client.right - client.left;
    Client_Height = client.bottom - client.top;
    return 1;
}
