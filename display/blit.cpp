// The blit family and the presentation of Hidden_Surface. Every member takes source,
// destination, source x, y, destination x, y, width and height; they differ in clipping,
// transparency, mirroring and scaling.
#include "display/blit.h"

#include <cstdint>

#include "display/display_setup.h"
#include "display/surface.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// Copies rectangles between DirectDraw surfaces and puts the finished frame on the screen. The
// public blits are thin wrappers that hand a member number to Blit_Member, which checks the
// arguments, clips where that member clips, picks flags and effects, and calls the platform in a
// bounded retry loop. Platform failures are logged under the public routine's name and answered
// with 0. The presentation routines copy Hidden_Surface to Visible_Surface through the same
// wrappers and branch on Screen_Mode, so the display has to be set up first.
int Vsync_On = 1;

// DELIBERATE: retry loops are bounded: a surface lost again after each restore is given up.
// A busy blitter is asked again at once, but not for ever: the emulated blitter is never busy
// for long, so a surface that stays busy this long is stuck.
static const int Busy_Retries = 1000;
// A surface that is lost again straight after being restored is given up after this many tries.
static const int Lost_Retries = 4;

// These numbers select behaviour in Blit_Member and in the report routines. They are only compared
// for equality, so their order means nothing, but a new one also needs a case in Member_Name.
#define MEMBER_BLIT 0
#define MEMBER_CLIP_BLIT 1
#define MEMBER_MASKED_CLIP_BLIT 2
#define MEMBER_MASKED_CLIP_BLIT_EX 3
#define MEMBER_CLIP_V_BLIT 4
#define MEMBER_CLIP_H_BLIT 5
#define MEMBER_MASKED_H_BLIT 6
#define MEMBER_STRETCH_BLIT 7
#define MEMBER_FAST_BLIT 8

// Fast_Blit has no case of its own and is the default, so a member number left out of this switch
// would be logged as Fast_Blit.
static const char* Member_Name(int member) {
    switch (member) {
    case MEMBER_BLIT: return "Blit";
    case MEMBER_CLIP_BLIT: return "Clip_Blit";
    case MEMBER_MASKED_CLIP_BLIT: return "Masked_Clip_Blit";
    case MEMBER_MASKED_CLIP_BLIT_EX: return "Masked_Clip_Blit_Ex";
    case MEMBER_CLIP_V_BLIT: return "Clip_V_Blit";
    case MEMBER_CLIP_H_BLIT: return "Clip_H_Blit";
    case MEMBER_MASKED_H_BLIT: return "Masked_H_Blit";
    case MEMBER_STRETCH_BLIT: return "Stretch_Blit";
    default: return "Fast_Blit";
    }
}

// Clips one axis of the destination against 0..bound, moving the source with it. 0 when nothing
// is left.
static int Clip_Axis(int* source, int* dest, int* size, int bound) {
    // Near edge: with source 10, dest -5 and size 20, five pixels are hidden, so size becomes 15,
    // source 15 and dest 0.
    if (*dest < 0) {
        *size = *size + *dest;
        // At dest -20 and size 20 the size drops to 0 and nothing shows. The size has been changed
        // by then, so the caller must drop its values after a 0.
        if (*size < 1) return 0;
        *source = *source - *dest;
        *dest = 0;
    }
    // Far edge, with bound 640: dest 630 and size 20 overshoot by 10, which leaves size 10. At
    // dest 640 the overshoot equals the whole size, so the answer is 0.
    if (*dest + *size >= bound) {
        if (*dest + *size - bound >= *size) return 0;
        *size = bound - *dest;
    }
    return 1;
}

// Brings back whatever the failed blit found lost: the roster, then the two surfaces in hand.
static int Restore_For_Blit(Surface source, Surface dest) {
    // The source and destination need not be among the surfaces that Restore_All_Surfaces knows,
    // so both are tested again afterwards. One that it has already brought back is no longer lost
    // and is skipped.
    if (!Restore_All_Surfaces()) return 0;
    if (DDraw_Is_Lost(dest) == DDERR_SURFACELOST && DDraw_Restore(dest) != DD_OK) return 0;
    if (DDraw_Is_Lost(source) == DDERR_SURFACELOST && DDraw_Restore(source) != DD_OK) return 0;
    return 1;
}

// The coordinates come from Blit_Member after clipping, so for a clipping member they can differ
// from what the caller passed. They are the values the platform refused.
static void Report_Default(int member, Surface source, Surface dest, const DD_Rect& s, const DD_Rect& d, int sx,
                           int sy, int dx, int dy, int width, int height, int dest_width, int dest_height) {
    const char* name = Member_Name(member);
    switch (member) {
    case MEMBER_MASKED_CLIP_BLIT:
    case MEMBER_MASKED_CLIP_BLIT_EX: {
        // A rectangle that reaches outside its surface makes DirectDraw refuse a blit, so the real
        // sizes are logged beside the rectangles for comparison.
        int source_width = 0, source_height = 0, dest_surface_width = 0, dest_surface_height = 0;
        Grab_Surface_Dimensions(source, &source_width, &source_height);
        Grab_Surface_Dimensions(dest, &dest_surface_width, &dest_surface_height);
        Log_Formatted("%s(): DEFAULT%sblitting from tl(%d,%d) br (%d,%d)\nto tl (%d,%d) br (%d,%d)\nwidth = "
                      "%d\nheight = %dsource dimension w %d h %d\ndest dimensions w%d h%d",
                      name, member == MEMBER_MASKED_CLIP_BLIT ? " " : "", s.left, s.top, s.right, s.bottom,
                      d.left, d.top, d.right, d.bottom, width, height, source_width, source_height,
                      dest_surface_width, dest_surface_height);
        return;
    }
    case MEMBER_STRETCH_BLIT:
        Log_Formatted("Stretch_Blit(): DEFAULTblitting from tl(%d,%d); br (%d,%d)\nto lt(%d,%d); br "
                      "(%d,%d)\nsource width = %d\nsource height = %d\ndest_width = %d\ndest_height = "
                      "%dPerhaps you have crossed the surface boundary?",
                      s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, width, height,
                      dest_width, dest_height);
        return;
    case MEMBER_CLIP_BLIT:
        Log_Formatted("Clip_Blit(): DEFAULT blitting from source x,y (%d,%d) to dest x,y (%d,%d) width = %d "
                      "height = %d",
                      sx, sy, dx, dy, width, height);
        return;
    case MEMBER_FAST_BLIT:
        Log_Formatted("Fast_Blit(): DEFAULT blitting from (%d,%d)\nto (%d,%d)\nwidth = %d\nheight = "
                      "%dPerhaps you have crossed the surface boundary?",
                      sx, sy, dx, dy, width, height);
        return;
    default:
        Log_Formatted("%s(): DEFAULTblitting from (%d,%d)\nto (%d,%d)\nwidth = %d\nheight = %dPerhaps you have "
                      "crossed the surface boundary?",
                      name, sx, sy, dx, dy, width, height);
        return;
    }
}

// Clip_Blit names more of the platform's answers than the rest of the family. 1 when it did.
static int Report_Clip_Blit(DD_Result result, int sx, int sy, int dx, int dy, int width, int height) {
    switch (result) {
    case DDERR_UNSUPPORTED: Log_Message("Clip_Blit(): DDERR_UNSUPPORTED "); return 1;
    case DDERR_GENERIC:
        Log_Formatted("Clip_Blit(): GENERIC blitting from source x,y (%d,%d) to dest x,y (%d,%d) width = %d "
                      "height = %d",
                      sx, sy, dx, dy, width, height);
        return 1;
    case DDERR_INVALIDPARAMS: Log_Message("Clip_Blit(): DDERR_INVALIDPARAMS "); return 1;
    case DDERR_INVALIDCLIPLIST: Log_Message("Clip_Blit(): DDERR_INVALIDCLIPLIST"); return 1;
    case DDERR_INVALIDOBJECT: Log_Message("Clip_Blit(): DDERR_INVALIDOBJECT"); return 1;
    case DDERR_INVALIDRECT: Log_Message("Clip_Blit(): DDERR_INVALIDRECT "); return 1;
    case DDERR_NOCLIPLIST: Log_Message("Clip_Blit(): DDERR_NOCLIPLIST "); return 1;
    // An unlisted result sends Blit_Member on to Report_Default, so each failure gets one report,
    // not two.
    default: return 0;
    }
}

// Does the work for the whole family. The answer is 1 when the blit was made or when clipping left
// nothing to draw, and 0 when the arguments were refused or the platform failed. The extra pair
// holds the clipping bounds for Masked_Clip_Blit_Ex and the destination size for Stretch_Blit; the
// other wrappers pass zeros.
static int Blit_Member(int member, Surface source, Surface dest, int sx, int sy, int dx, int dy, int width,
                       int height, int extra_width, int extra_height) {
    const char* name = Member_Name(member);
    int has_extras = member == MEMBER_MASKED_CLIP_BLIT_EX || member == MEMBER_STRETCH_BLIT;
    // An empty or negative size is refused without a log entry, unlike a bad surface.
    if (width <= 0 || height <= 0) return 0;
    if (has_extras && (extra_width <= 0 || extra_height <= 0)) return 0;
    // A surface already lost on entry is refused, not restored; the retry loop below only deals
    // with a loss found during the blit. Callers that want to recover call Restore_All_Surfaces
    // first, as Display_Hidden_Surface does.
    if (!dest || DDraw_Is_Lost(dest) == DDERR_SURFACELOST) {
        Log_Formatted("%s():FAILED due to BAD dest surface (either lost or NULL)\n", name);
        return 0;
    }
    if (!source || DDraw_Is_Lost(source) == DDERR_SURFACELOST) {
        Log_Formatted("%s():FAILED due to BAD source %ld surface (either lost or NULL)\n", name,
                      (long)(intptr_t)source);
        return 0;
    }
    // The default bounds are the screen size, not the size of the destination surface. A smaller
    // destination needs the Ex member with its own bounds.
    int bound_width = Screen_Width, bound_height = Screen_Height;
    if (member == MEMBER_MASKED_CLIP_BLIT_EX) {
        bound_width = extra_width;
        bound_height = extra_height;
    }
    // These three pass their rectangles on as given, so the caller must keep them inside both
    // surfaces. For the clipping members only the destination is limited; the source rectangle is
    // never checked against the source's size.
    int clipped = member != MEMBER_BLIT && member != MEMBER_STRETCH_BLIT && member != MEMBER_FAST_BLIT;
    if (clipped) {
        // A rectangle wholly outside the bounds counts as success, so drawing something that has
        // moved out of view is no error.
        if (!Clip_Axis(&sx, &dx, &width, bound_width)) return 1;
        if (!Clip_Axis(&sy, &dy, &height, bound_height)) return 1;
    }
    // Right and bottom are exclusive, as DirectDraw expects: x 15 with width 15 gives 15 to 30,
    // covering pixels 15 to 29.
    DD_Rect s = {sx, sy, sx + width, sy + height};
    DD_Rect d = {dx, dy, dx + width, dy + height};
    // The scaling comes purely from the two rectangles differing in size: a 640 by 480 source with
    // a 320 by 240 destination is halved.
    if (member == MEMBER_STRETCH_BLIT) d = {dx, dy, dx + extra_width, dy + extra_height};

    uint32_t flags = DDBLT_DDFX;
    // The structure starts zeroed, meaning no effect, and DirectDraw needs its size field filled
    // in. Members without a mirror effect keep it that way even though DDBLT_DDFX is set.
    DD_Blt_Fx fx = {};
    fx.size = sizeof fx;
    switch (member) {
    // Without DDBLT_DDFX the effects structure is still passed below but has no say in the blit.
    case MEMBER_CLIP_BLIT: flags = 0; break;
    case MEMBER_MASKED_CLIP_BLIT:
    case MEMBER_MASKED_CLIP_BLIT_EX: flags = DDBLT_KEYSRC | DDBLT_DDFX; break;
    case MEMBER_CLIP_V_BLIT: fx.fx = DDBLTFX_MIRRORUPDOWN; break;
    case MEMBER_CLIP_H_BLIT: fx.fx = DDBLTFX_MIRRORLEFTRIGHT; break;
    case MEMBER_MASKED_H_BLIT:
        flags = DDBLT_KEYSRC | DDBLT_DDFX;
        fx.fx = DDBLTFX_MIRRORLEFTRIGHT;
        break;
    default: break;
    }

    // The two counts are separate, so a long busy spell does not use up the restore attempts.
    int busy = 0, lost = 0;
    for (;;) {
        // The fast call takes only a destination corner and gets its size from the source
        // rectangle, so it can neither scale nor mirror, and flags, fx and d go unused.
        DD_Result result = member == MEMBER_FAST_BLIT ? DDraw_Blt_Fast(dest, dx, dy, source, &s, DDBLTFAST_NOCOLORKEY)
                                                      : DDraw_Blt(dest, &d, source, &s, flags, &fx);
        switch (result) {
        case DD_OK: return 1;
        case DDERR_SURFACELOST:
            // The first three losses each lead to a restore and another try; the fourth gives up,
            // as does a failed restore. The continue belongs to the for loop, not to the switch.
            if (++lost < Lost_Retries && Restore_For_Blit(source, dest)) continue;
            if (member == MEMBER_FAST_BLIT)
                Log_Message("Fast_Blit(): DDER_SURFACELOST \n surface can't be restored");
            else
                Log_Formatted("%s(): DDER_SURFACELOST and can't be restored", name);
            return 0;
        case DDERR_SURFACEBUSY:
        case DDERR_WASSTILLDRAWING:
            // The blit is asked again without a pause, and the 1000th busy answer ends it.
            if (++busy < Busy_Retries) continue;
            Log_Formatted("%s(): %s blitter still busy after %d tries", name, DDraw_Result_Name(result), Busy_Retries);
            return 0;
        case DDERR_LOCKEDSURFACES:
            if (member == MEMBER_FAST_BLIT)
                Log_Message("Fast_Blit(): DDERR_LOCKEDSURFACES \n I think you need to free a surface!");
            else
                Log_Formatted("%s(): DDERR_LOCKEDSURFACES I think you need to free a surface!", name);
            return 0;
        default:
            if (member == MEMBER_FAST_BLIT && result == DDERR_UNSUPPORTED) {
                Log_Message("Fast_Blit(): DDERR_UNSUPPORTED \n Cannot Blit to Clipped Surface");
                return 0;
            }
            if (member == MEMBER_CLIP_BLIT && Report_Clip_Blit(result, sx, sy, dx, dy, width, height)) return 0;
            Report_Default(member, source, dest, s, d, sx, sy, dx, dy, width, height, extra_width, extra_height);
            return 0;
        }
    }
}

int Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

int Clip_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_CLIP_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

// Source pixels matching the source surface's colour key are left out, so that key has to be set
// on the source beforehand.
int Masked_Clip_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_MASKED_CLIP_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

int Masked_Clip_Blit_Ex(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                        int bound_width, int bound_height) {
    return Blit_Member(MEMBER_MASKED_CLIP_BLIT_EX, source, dest, sx, sy, dx, dy, width, height, bound_width,
                       bound_height);
}

int Clip_V_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_CLIP_V_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

int Clip_H_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_CLIP_H_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

int Masked_H_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_MASKED_H_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

int Stretch_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height,
                 int dest_width, int dest_height) {
    return Blit_Member(MEMBER_STRETCH_BLIT, source, dest, sx, sy, dx, dy, width, height, dest_width, dest_height);
}

// DirectDraw's fast blit does not work on a destination with a clipper attached. That rules it out
// for the windowed Visible_Surface, which gets one in Setup_Windowed_Direct_Draw.
int Fast_Blit(Surface source, Surface dest, int sx, int sy, int dx, int dy, int width, int height) {
    return Blit_Member(MEMBER_FAST_BLIT, source, dest, sx, sy, dx, dy, width, height, 0, 0);
}

static void Wait_For_Vertical_Blank() {
    // Blocks until the blanking period begins. Callers do this directly before the copy, so that
    // no other work uses up that time.
    if (Vsync_On && Direct_Draw_Interface) DDraw_Wait_For_Vertical_Blank(Direct_Draw_Interface, DDWAITVB_BLOCKBEGIN);
}

// The main window's client rectangle in screen coordinates.
static int Client_On_Screen(Win_Rect* rect) {
    if (!Win_Get_Client_Rect(Main_Window, rect)) return 0;
    int x = 0, y = 0;
    Win_Client_To_Screen(Main_Window, &x, &y);
    // A client rectangle starts at 0,0, so adding the screen position of that corner moves it: 640
    // by 480 at 100,50 becomes 100,50 to 740,530.
    rect->left += x;
    rect->right += x;
    rect->top += y;
    rect->bottom += y;
    return 1;
}

static int Smaller(int a, int b) { return a < b ? a : b; }

int Display_Hidden_Surface() {
    if (!Hidden_Surface || !Visible_Surface) {
        Log_Message("Display_Hidden_Surface(): Hidden or Visible is NULL");
        return 0;
    }
    if (!Restore_All_Surfaces()) {
        Log_Message("Display_Hidden_Surface(): Restore_All_Surfaces FAILED");
        return 0;
    }
    if (Screen_Mode == WINDOWED) {
        Win_Rect client;
        // Without a window (or with a minimised one) there is nothing to show.
        if (!Client_On_Screen(&client) || DDraw_Window_Minimised(Main_Window)) return 1;
        // No scaling here: a client area smaller than the screen size shows the top left part of
        // the frame, and a larger one is filled only up to Screen_Width by Screen_Height.
        int w = Smaller(client.right - client.left, Screen_Width);
        int h = Smaller(client.bottom - client.top, Screen_Height);
        if (w <= 0 || h <= 0) return 1;
        Wait_For_Vertical_Blank();
        if (!Clip_Blit(Hidden_Surface, Visible_Surface, 0, 0, client.left, client.top, w, h)) {
            Log_Message("Display_Hidden_Surface(): Fast_Blit FAILED");
            return 0;
        }
        return 1;
    }
    Wait_For_Vertical_Blank();
    if (!Fast_Blit(Hidden_Surface, Visible_Surface, 0, 0, 0, 0, Screen_Width, Screen_Height)) {
        Log_Message("Display_Hidden_Screen(): Fast Blit FAILED");
        return 0;
    }
    return 1;
}

// Differs from Display_Hidden_Surface in windowed mode, where the whole frame is scaled to the
// client area instead of being cut off.
int Display_Stretched_Hidden_Surface() {
    if (!Hidden_Surface || !Visible_Surface) {
        Log_Message("Display_Stretched_Hidden_Surface():Either source or dest is NULL");
        return 0;
    }
    if (DDraw_Is_Lost(Hidden_Surface) == DDERR_SURFACELOST ||
        (DDraw_Is_Lost(Visible_Surface) == DDERR_SURFACELOST && !Restore_All_Surfaces())) {
        Log_Message("Display_Stretched_Hidden_Surface():Either source or dest is lost");
        return 0;
    }
    if (Screen_Mode == FULL_SCREEN) {
        Display_Hidden_Surface();
        return 1;
    }
    Win_Rect client;
    if (!Client_On_Screen(&client)) {
        Log_Message("Display_Stretched_Hidden_Surface(): GetClientRect FAILED");
        return 0;
    }
    // Taking the smaller value means the frame is shrunk to fit but never enlarged.
    int w = Smaller(client.right - client.left, Screen_Width);
    int h = Smaller(client.bottom - client.top, Screen_Height);
    // Tested before the sizes, because a minimised window has an empty client area and would
    // otherwise be logged as an error.
    if (DDraw_Window_Minimised(Main_Window)) return 1;
    if (w < 1 || h < 1) {
        Log_Formatted("Display_Stretched_Hidden_Surface(): Invalid width %d height %d", w, h);
        return 0;
    }
    Wait_For_Vertical_Blank();
    if (!Stretch_Blit(Hidden_Surface, Visible_Surface, 0, 0, client.left, client.top, Screen_Width, Screen_Height, w,
                      h)) {
        Log_Message("Display_Stretched_Hidden_Surface():Stretch_Blit FAILED");
        return 0;
    }
    return 1;
}

// Polls until the surface's last blit is done. 1 means finished; 0 means an error or that the
// tries ran out.
int Wait_For_Blitter(Surface surface) {
    int lost = 0;
    for (int attempt = 0; attempt < Busy_Retries; attempt++) {
        DD_Result result = DDraw_Get_Blt_Status(surface, DDGBS_ISBLTDONE);
        switch (result) {
        case DD_OK: return 1;
        case DDERR_UNSUPPORTED: Log_Message("Wait_For_Blitter(): DDERR_UNSUPPORTED"); return 0;
        case DDERR_INVALIDPARAMS: Log_Message("Wait_For_Blitter(): DDERR_INVALIDPARAMS \n"); return 0;
        case DDERR_INVALIDOBJECT: Log_Message("Wait_For_Blitter(): DDERR_INVALIDOBJECT \n"); return 0;
        case DDERR_NOBLTHW:
            Log_Message("Wait_For_Blitter(): DDERR_NOBLTHW \n This system has no blitter hardware.\nWhere's the "
                        "video card?");
            return 0;
        case DDERR_SURFACELOST:
            // A successful restore goes round again and also uses up one of the Busy_Retries
            // attempts. The surface is checked on its own because it may not be one that
            // Restore_All_Surfaces covers.
            if (++lost < Lost_Retries && Restore_All_Surfaces() &&
                (DDraw_Is_Lost(surface) != DDERR_SURFACELOST || DDraw_Restore(surface) == DD_OK))
                continue;
            Log_Message("Wait_For_Blitter(): DDER_SURFACELOST \n surface can't be restored");
            return 0;
        default: break;  // still drawing: ask again
        }
    }
    Log_Formatted("Wait_For_Blitter(): blitter still busy after %d tries", Busy_Retries);
    return 0;
}
