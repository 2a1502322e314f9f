// Operations on one surface: creation in system memory, locking, clearing, the colour key, its
// size, bitmaps loaded into surfaces and text in the system font.
#include "display/surface.h"

#include <cstring>

#include "display/display_setup.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Creates, locks, clears, fills and releases single surfaces, and tries to get them back when the
// display loses their memory. Load_SYSTEM_Bitmap joins most steps: Create_SYSTEM_Surface makes a
// black surface keyed on 0, Copy_Bitmap_To_Surface stretches the picture over it through GDI, and
// the caller ends by passing it to Release_Surface. A successful Lock_Surface rewrites Is_565 and
// Surface_Description, so both describe the last surface locked, and it must be paired with
// Unlock_Surface. Creation needs Direct_Draw_Interface to be set up first.
int Is_565 = 1;
DD_Surface_Desc Surface_Description;

// DELIBERATE: retry loops are bounded: a surface lost again after each restore is given up.
// A surface that stays lost after restoring is given up after this many tries.
static const int Lost_Retries = 4;
// A colour fill that keeps failing for another reason is given up after this many tries.
static const int Clear_Retries = 100;

// Restores the roster and then the surface in hand; 1 when the surface is back.
static int Restore_Surface_In_Hand(Surface surface) {
    if (!Restore_All_Surfaces()) return 0;
    // The surface in hand may still be lost after the roster is restored, so it is checked on its
    // own. DirectDraw's restore brings back the memory, not the picture that was in it.
    if (DDraw_Is_Lost(surface) == DDERR_SURFACELOST && DDraw_Restore(surface) != DD_OK) return 0;
    return 1;
}

// Returns 1 with a cleared surface whose colour key is 0. If clearing or keying fails it returns 0
// but leaves the new surface in the caller's pointer, so the caller must still release it, as
// Load_SYSTEM_Bitmap does.
int Create_SYSTEM_Surface(Surface* surface_to_create, int width, int height) {
    static int traced = 0;
    Trace_Enter("Create_SYSTEM_Surface", traced);
    if (!surface_to_create) return 0;
    // The pointer must be null on entry; overwriting a live surface would lose the only handle
    // through which this caller could release it.
    if (*surface_to_create) {
        Log_Message("Create_SYSTEM_Surface(): surface_to_create should be NULL");
        return 0;
    }
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    // No pixel format is asked for, so DirectDraw gives the surface the format of the primary
    // surface.
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    // A size that is not positive is refused by the display as invalid.
    desc.width = width > 0 ? (uint32_t)width : 0;
    desc.height = height > 0 ? (uint32_t)height : 0;
    // Without a display interface no create call is made; the error chosen instead leads to the
    // cooperative level message below.
    DD_Result result = Direct_Draw_Interface ? DDraw_Create_Surface(Direct_Draw_Interface, &desc, surface_to_create)
                                             : DDERR_NOCOOPERATIVELEVELSET;
    if (result == DD_OK) {
        if (!Clear(*surface_to_create)) {
            Log_Message("Create_SYSTEM_Surface(): Clear FAILED");
            return 0;
        }
        if (!Set_Transparency(*surface_to_create, 0)) {
            Log_Message("Create_SYSTEM_Surface(): Set Transparency FAILED");
            return 0;
        }
        Trace_Exit("Create_SYSTEM_Surface", &traced);
        return 1;
    }
    double estimate = Display_Memory_Estimate(width, height);
    switch (result) {
    case DDERR_OUTOFMEMORY:
        Log_Formatted("Create_SYSTEM_Surface()DDERR_OUTOFMEMORY\nDirectDraw does not have enough memory\n to "
                      "perform the operation\nat least %.3lf MB required",
                      estimate);
        break;
    case DDERR_INVALIDPARAMS:
        Log_Message("Create_SYSTEM_Surface()DDERR_INVALIDPARAMS\nOne or more of the parameters\n passed to the "
                    "method are incorrect.");
        break;
    case DDERR_INVALIDCAPS:
        Log_Message("Create_SYSTEM_Surface()DDERR_INVALIDCAPS\nOne or more of the capability bits\n passed to "
                    "the callback function are incorrect.");
        break;
    case DDERR_NOCOOPERATIVELEVELSET:
        Log_Message("Create_SYSTEM_Surface()DDERR_NOCOOPERATIVELEVELSET\nA create function is called without "
                    "the \nIDirectDraw4::SetCooperativeLevel method being called. ");
        break;
    case DDERR_OUTOFVIDEOMEMORY:
        Log_Formatted("Create_SYSTEM_Surface()DDERR_OUTOFVIDEOMEMORY\nDirectDraw does not have enough display "
                      "memory\n to perform the operation. Cannot create surface\nwidth = %d\nheight = %dN.B. "
                      "Some video cards do not support\nVIDEOMEMORY surfaces\nthat are wider than the "
                      "primary surface\nat least %.3lf MB required",
                      width, height, estimate);
        break;
    default:
        Log_Formatted("Create_SYSTEM_Surface():DEFAULT\nCannot create surface\nwidth = %d\nheight = %dN.B. Some "
                      "video cards do not support\nVIDEOMEMORY surfaces\nthat are wider than the primary "
                      "surface\nat least %.3lf MB required",
                      width, height, estimate);
        break;
    }
    return 0;
}

// Returns the address of the first row, or null on failure, in which case there is nothing to
// unlock. The pitch is the distance between rows in bytes and can be larger than the width times
// the pixel size, so rows must be stepped by it.
unsigned char* Lock_Surface(Surface surface, int* pitch) {
    if (!surface) return nullptr;
    for (int attempt = 0;; attempt++) {
        // The description is shared, so each try wipes what the previous lock left there;
        // DirectDraw also requires the size to be filled in before the call.
        std::memset(&Surface_Description, 0, sizeof Surface_Description);
        Surface_Description.size = sizeof Surface_Description;
        DD_Result result = DDraw_Lock(surface, &Surface_Description, DDLOCK_WAIT);
        switch (result) {
        case DD_OK:
            // A green mask of 0x07E0 is six bits starting at bit 5, which marks 565. Every other
            // layout gives 0, 32 bits included, so the flag means 555 only on a 16-bit surface.
            Is_565 = Surface_Description.format.green_mask == 0x07E0 ? 1 : 0;
            if (pitch) *pitch = Surface_Description.pitch;
            return (unsigned char*)Surface_Description.pixels;
        case DDERR_SURFACELOST:
            // With a limit of 4 there are at most four lock calls and three restores between them;
            // a loss on the fourth call ends in the log. The continue belongs to the for loop, not
            // to the switch.
            if (attempt + 1 < Lost_Retries && Restore_Surface_In_Hand(surface)) continue;
            Log_Message("Lock_Surface():DDERR_SURFACELOST");
            return nullptr;
        case DDERR_OUTOFMEMORY: Log_Message("Lock_Surface():DDERR_OUTOFMEMORY"); return nullptr;
        case DDERR_INVALIDPARAMS: Log_Message("Lock_Surface():DDERR_INVALIDPARAMS"); return nullptr;
        case DDERR_INVALIDOBJECT: Log_Message("Lock_Surface():DDERR_INVALIDOBJECT"); return nullptr;
        case DDERR_SURFACEBUSY: Log_Message("Lock_Surface():DDERR_SURFACEBUSY"); return nullptr;
        case DDERR_WASSTILLDRAWING: Log_Message("Lock_Surface():DDERR_WASSTILLDRAWING"); return nullptr;
        default:
            // Any other failure leaves the description without a pointer.
            return nullptr;
        }
    }
}

void Unlock_Surface(Surface surface) {
    if (surface) DDraw_Unlock(surface);
}

// Fills the whole surface with 0, which is both black and the key set at creation, so a fresh
// surface is fully transparent to a keyed blit.
int Clear(Surface surface) {
    if (!surface) return 0;
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    fx.fill_colour = 0;
    int lost = 0;
    for (int attempt = 0; attempt < Clear_Retries; attempt++) {
        DD_Result result = DDraw_Blt(surface, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        if (result == DD_OK) return 1;
        // Trying again cannot help while a lock is held, so this error ends the loop at once.
        if (result == DDERR_LOCKEDSURFACES) {
            Log_Message("Clear(): DDERR_LOCKEDSURFACES I think you need to free a surface!");
            return 0;
        }
        if (result == DDERR_SURFACELOST) {
            if (!Restore_All_Surfaces()) return 0;
            // Losses are counted over the whole call and not reset by other errors in between. The
            // first three may be restored and tried again; the fourth gives up even if the restore
            // worked.
            if (++lost >= Lost_Retries || (DDraw_Is_Lost(surface) == DDERR_SURFACELOST && DDraw_Restore(surface) != DD_OK)) {
                Log_Message("Clear(): DDERR_SURFACELOST and can't be restored");
                return 0;
            }
        }
        // Any other failure (a busy blitter) is tried again at once.
    }
    Log_Formatted("Clear(): colour fill still failing after %d tries", Clear_Retries);
    return 0;
}

// The key's low and high ends are equal, so exactly one colour is transparent when this surface is
// the source of a keyed blit. The colour is a raw pixel value in the surface's own format, not a
// GDI colour.
int Set_Transparency(Surface surface, uint32_t colour) {
    DD_Colour_Key key = {colour, colour};
    if (!surface || DDraw_Set_Colour_Key(surface, DDCKEY_SRCBLT, &key) != DD_OK) {
        Log_Message("Set_Transparency(): SetColorKey FAILED");
        return 0;
    }
    return 1;
}

// A null surface or a failed query sets the sizes to 0, but a lost surface leaves them as the
// caller had them, so check the result before using them.
int Grab_Surface_Dimensions(Surface surface, int* width, int* height) {
    if (!surface) {
        if (width) *width = 0;
        if (height) *height = 0;
        Log_Message(" Grab_Surface_Dimensions(): Surface NULL");
        return 0;
    }
    if (DDraw_Is_Lost(surface) == DDERR_SURFACELOST) {
        Log_Message(" Grab_Surface_Dimensions(): Surface LOST");
        return 0;
    }
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    desc.flags = DDSD_HEIGHT | DDSD_WIDTH;
    if (DDraw_Get_Surface_Desc(surface, &desc) != DD_OK) {
        Log_Message("Grab_Surface_Dimensions():Get Surface Description FAILED");
        if (width) *width = 0;
        if (height) *height = 0;
        return 0;
    }
    if (width) *width = (int)desc.width;
    if (height) *height = (int)desc.height;
    return 1;
}

// The caller owns the returned surface. The sizes are written once the file has loaded, even if
// making the surface then fails and null is returned; a file that does not load leaves them alone.
Surface Load_SYSTEM_Bitmap(const char* path, int* width, int* height) {
    Gdi_Bitmap bitmap = Gdi_Load_Bitmap_File(path);
    if (!bitmap) {
        Log_Formatted("Load_SYSTEM_Bitmap():\nCould not load %s", path ? path : "");
        return nullptr;
    }
    int w = 0, h = 0;
    Gdi_Get_Bitmap_Size(bitmap, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
    Surface surface = nullptr;
    if (!Create_SYSTEM_Surface(&surface, w, h)) {
        Log_Message("Load_SYSTEM_Bitmap():Unable to create destination surface");
        // A surface that was made but could not be cleared is not handed out half-ready.
        Release_Surface(&surface);
        Gdi_Delete_Bitmap(bitmap);
        return nullptr;
    }
    Copy_Bitmap_To_Surface(surface, bitmap, 0, 0, 0, 0);
    Gdi_Delete_Bitmap(bitmap);
    Set_Transparency(surface, 0);
    return surface;
}

// Returns a DirectDraw result, so success is DD_OK, which is zero, unlike the 1 of the other
// functions here. The position and size select a part of the bitmap, which is stretched over the
// entire surface: a whole 100 by 50 bitmap on a 200 by 100 surface is drawn at double size.
int Copy_Bitmap_To_Surface(Surface surface, Gdi_Bitmap bitmap, int x, int y, int width, int height) {
    if (!bitmap || !surface) return E_FAIL;
    // A lost surface cannot give a device context, so the restore comes first.
    DDraw_Restore(surface);
    Gdi_Dc memory = Gdi_Create_Compatible_DC(nullptr);
    if (memory) Gdi_Select_Bitmap(memory, bitmap);
    int bitmap_width = 0, bitmap_height = 0;
    Gdi_Get_Bitmap_Size(bitmap, &bitmap_width, &bitmap_height);
    // Zero stands for the bitmap's full width or height, whatever x and y are.
    if (width == 0) width = bitmap_width;
    if (height == 0) height = bitmap_height;
    DD_Surface_Desc desc = {};
    desc.size = sizeof desc;
    desc.flags = DDSD_HEIGHT | DDSD_WIDTH;
    DDraw_Get_Surface_Desc(surface, &desc);
    Gdi_Dc dc = nullptr;
    DD_Result result = DDraw_Get_DC(surface, &dc);
    if (result == DD_OK) {
        Gdi_Stretch_Blt(dc, 0, 0, (int)desc.width, (int)desc.height, memory, x, y, width, height, SRCCOPY);
        DDraw_Release_DC(surface, dc);
    }
    // The memory context goes before the caller deletes the bitmap, since GDI does not delete a
    // bitmap still selected into a context.
    if (memory) Gdi_Delete_DC(memory);
    return result;
}

// The colour is a GDI value with red in the low byte. Only the letters are drawn and the picture
// behind them stays. A null text draws as empty, and a failure returns 0 without a log entry.
int Draw_GDI_Text(Surface surface, int x, int y, uint32_t colour, const char* text) {
    Gdi_Dc dc = nullptr;
    if (!surface || DDraw_Get_DC(surface, &dc) != DD_OK) return 0;
    Gdi_Set_Text_Colour(dc, colour);
    Gdi_Set_Bk_Mode(dc, TRANSPARENT);
    Gdi_Text_Out(dc, x, y, text ? text : "", -1);
    // DirectDraw keeps the surface locked while its context is out, so it must be given back
    // before any lock or blit.
    DDraw_Release_DC(surface, dc);
    return 1;
}

// Clearing the caller's pointer makes a second release harmless and leaves it ready for
// Create_SYSTEM_Surface, which insists on null. Other copies of the handle are not cleared.
void Release_Surface(Surface* surface) {
    if (!surface || !*surface) return;
    DDraw_Release_Surface(*surface);
    *surface = nullptr;
}
