// Start-up, shutdown and the frame driver: one frame composed on the hidden surface per idle
// turn of the message loop.
#include "shell/frame_driver.h"

#include <cstdio>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "input/mouse.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/scope.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "plasma/plasma.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/random_presets.h"
#include "slides/colour_slides.h"
#include "slides/objects.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/globals.h"
#include "hack/hack_mode.h"
#include "shell/saver_services.h"
#include "shell/status_text.h"
#include "titles/titles.h"
#include "titles/transitions.h"

// Brings the display, input and pictures up, draws frames with them and takes them down again.
// Setup chooses the display from the shared mode and size globals and ends in Setup_Glimmerfield,
// which starts the frame clock and loads the objects. After that Run_Quillorne and
// Run_Dialog_Frame both go through Compose_Frame, which draws on the hidden surface and then
// presents it. Shutdown releases everything and can be followed by another Setup, as the switches
// between window and full screen do.
int First_Setup = 1;
int About_Drawn = 0;

void Reset_Frame_Driver() {
    First_Setup = 1;
    About_Drawn = 0;
}

// A failed step logs its reason and returns 0 without undoing the steps before it. The window
// procedure then requests an exit, and its destroy handler runs Shutdown, which does the
// releasing.
int Setup() {
    static int traced = 0;
    Trace_Enter("Setup", traced);
    // A hack draws at the size of the window it was given, never at the preset's resolution.
    if (!Hack_Mode && (Screen_Mode == FULL_SCREEN || Saver_Mode == SAVER)) {
        if (!Grab_Preferred_Plasma_Screen_Dimensions(&Screen_Width, &Screen_Height, &Screen_Bpp)) {
            Log_Message("Setup(): Grab_Preferred_Plasma_Screen_Dimensions FAILED");
            return 0;
        }
    }
    if (Screen_Mode == WINDOWED) {
        if (!Setup_Windowed_Direct_Draw(Screen_Width, Screen_Height, Screen_Bpp)) {
            Log_Formatted("Setup: \n\nSetup_Windowed_Direct_Draw() Failed\nw %d h %d bpp %d", Screen_Width,
                          Screen_Height, Screen_Bpp);
            return 0;
        }
    } else {
        int w = Screen_Width, h = Screen_Height, bpp = Screen_Bpp;
        if (!Setup_Direct_Draw(w, h, bpp)) {
            Log_Formatted("Setup: \n\nSetup_Direct_Draw() Failed\nw %d h %d bpp %d", w, h, bpp);
            return 0;
        }
    }
    // The colour depth is tested only until one Setup has succeeded, because First_Setup is
    // cleared at the end; later display switches of a configure run skip it.
    if (First_Setup && Saver_Mode == CONFIGURE && Screen_Bpp != 8 && Screen_Bpp != 15 && Screen_Bpp != 16 &&
        Screen_Bpp != 24 && Screen_Bpp != 32) {
        Log_Message("Setup():\n\nThis application is designed to run in TRUE (32 bit) colour mode.\n16bit and 8 "
                    "bit colour modes are also supported\n\nPlease adjust your system settings and try again\n");
        return 0;
    }
    if (Screen_Mode == FULL_SCREEN && !Clear(Visible_Surface)) {
        Log_Message("Setup(): Clear Visible FAILED");
        return 0;
    }
    if (!Clear(Hidden_Surface)) {
        Log_Message("Setup(): Clear Hidden FAILED");
        return 0;
    }
    if (!Set_Transparency(Hidden_Surface, 0)) {
        Log_Message("Setup(): Set_Transparency FAILED");
        return 0;
    }
    if (Saver_Mode == SAVER && !Hack_Mode) {  // a hack's input belongs to the daemon
        if (!Setup_Direct_Input()) {
            Log_Message("Setup: \n\n Setup_Direct_Input() Failed");
            return 0;
        }
        if (!Setup_Mouse()) {
            Log_Message("Setup: \n\nSetup_Mouse() Failed");
            return 0;
        }
    }
    Sys_Srand(Sys_Get_Tick_Count());
    if (!Setup_Glimmerfield()) {
        Log_Message("Setup():\n\nCould not Setup_Glimmerfield");
        return 0;
    }
    First_Setup = 0;
    Trace_Exit("Setup", &traced);
    return 1;
}

int Setup_Glimmerfield() {
    static int traced = 0;
    Trace_Enter("Setup_Glimmerfield", traced);
    Start_Frame_Clock();
    // A preview with preview_active off shows a still picture, so it needs no objects. The clock
    // is started before this return because Compose_Frame measures the time for still pictures
    // too.
    if (Saver_Mode == PREVIEW && Plasma_Settings.preview_active == 0) return 1;
    Centre_Mouse();
    if (!Load_All_Objects()) {
        Log_Message("Setup_Glimmerfield(): Load_All_Objects FAILED");
        return 0;
    }
    Trace_Exit("Setup_Glimmerfield", &traced);
    return 1;
}

// May be called again after a change of screen size: the old pad is released first, and its
// contents are lost. The new one starts cleared.
int Setup_Scratch_Pad() {
    if (Scratch_Pad) {
        Release_Surface(&Scratch_Pad);
    }
    if (!Create_SYSTEM_Surface(&Scratch_Pad, Screen_Width, Screen_Height)) {
        Log_Message("Setup_Scratch_Pad():\n\nUnable to Create Scratch Pad Surface");
        return 0;
    }
    Set_Transparency(Scratch_Pad, 0);
    Clear(Scratch_Pad);
    return 1;
}

// The layers, objects and fonts go before the input and the display, so nothing is released after
// the display it belongs to. The settings record changes on the way, which is why the display
// switches back it up before calling this.
void Shutdown() {
    static int traced = 0;
    Trace_Enter("Shutdown", traced);
    Destroy_Title();
    Release_All_Fonts();
    Shutdown_Colour_Slides();
    Shutdown_Scope();
    Shutdown_Kaleidoscope();
    Release_All_Objects();
    Shutdown_Plasma();
    if (Scratch_Pad) Release_Surface(&Scratch_Pad);
    Release_All_Fonts();
    Release_Mouse();
    Shutdown_Direct_Input();
    Shutdown_Direct_Draw();
    Trace_Exit("Shutdown", &traced);
}

// Loads and stretches the bitmap once; About_Drawn then lets later frames reuse what the hidden
// surface holds. A bitmap that cannot be loaded fails the frame and is tried again on the next
// one, while a failed stretch is only logged.
static int Draw_Still_Preview() {
    if (About_Drawn) return 1;
    char path[MAX_PATH_LENGTH];
    if (snprintf(path, sizeof path, "%sQuillorne\\Data\\Bmp\\About.bmp", Windows_Folder) >= (int)sizeof path)
        path[0] = 0;  // too long: the load below fails and says so
    int width = 0, height = 0;
    Surface about = Load_SYSTEM_Bitmap(path, &width, &height);
    if (!about) {
        Log_Message("Run_Quillorne(): Could not load about_bitmap");
        return 0;
    }
    if (!Stretch_Blit(about, Hidden_Surface, 0, 0, 0, 0, width, height, Client_Width, Client_Height))
        Log_Message("Run_Quillorne(): Strecth_Blit of About bitmap FAILED");
    Release_Surface(&about);
    About_Drawn = 1;
    return 1;
}

// Draws the background of a frame (kaleidoscope or plasma). Under an open dialog the random
// colours wait, as the random presets do: a change would pull the colours (and the working
// values the dialogs keep in the plasma snapshot) away from the dialog.
static int Draw_Background(int dialog_open) {
    // The interval is a stored setting, so it is zeroed only around the drawing call and put back
    // before either result is returned.
    double interval = Plasma_Settings.random_colour_interval;
    if (dialog_open) Plasma_Settings.random_colour_interval = 0.0;
    int drawn = Kaleidoscope_Active ? Draw_Kaleidoscope(Hidden_Surface, Client_Width, Client_Height)
                                    : Draw_Plasma(Hidden_Surface, 0, 0);
    if (dialog_open) Plasma_Settings.random_colour_interval = interval;
    return drawn;
}

// Set when a frame fails under a dialog, so that the following idle messages do not repeat the
// failure. The next successful Run_Quillorne clears it.
static int Dialog_Frames_Failed = 0;

static int Compose_Frame(int dialog_open);

int Run_Quillorne() {
    if (!Compose_Frame(0)) return 0;
    Dialog_Frames_Failed = 0;
    return 1;
}

// DELIBERATE: the picture keeps moving under an open dialog; the random presets and colours wait.
int Run_Dialog_Frame() {
    // Before the display is set up (the welcome dialog), or after a frame that failed under this
    // dialog, the dialog is shown over the picture as it stands.
    if (Dialog_Frames_Failed || !Hidden_Surface || !Visible_Surface || Saver_Mode != CONFIGURE) return 0;
    if (Compose_Frame(1)) return 1;
    Dialog_Frames_Failed = 1;
    return 0;
}

// Draws in layers: background, scope, title, then the two text lines, so the text lies over the
// picture. A result of 0 is not always a failure: it also reports that the mouse moved while the
// saver ran.
static int Compose_Frame(int dialog_open) {
    static int traced = 0;
    Trace_Enter("Run_Quillorne", traced);
    Measure_Frame_Time();
    // Every mode but the preview is animated. A preview is animated only with preview_active set
    // and a random preset interval of 0; otherwise it shows the still picture.
    int normal = Saver_Mode != PREVIEW ||
                 (Plasma_Settings.preview_active && Plasma_Settings.random_preset_interval == 0);
    if (normal) {
        if (!dialog_open) Random_Preset_Timer(0);
        if (!Draw_Background(dialog_open)) {
            Log_Message(Kaleidoscope_Active ? "Run_Quillorne():  Draw_Kaleidoscope FAILED"
                                            : "Run_Quillorne(): Draw_Plasma() FAILED");
            return 0;
        }
        if (Scope_Active && !Draw_Scope(Hidden_Surface, 0, 0)) {
            Log_Message("Run_Quillorne(): Draw_Scope FAILED");
            return 0;
        }
        if (Saver_Mode != PREVIEW && !Display_Title(Hidden_Surface, 0, 0, Plasma_Settings.title, 9, 0)) {
            Log_Message("Quillorne(): Display_Title FAILED");
            return 0;
        }
    } else if (!Draw_Still_Preview()) {
        return 0;
    }
    // Called even when the line is off, with null: Draw_Fps_Text must also clear the text it may
    // have handed to the presentation for an enlarged picture.
    Draw_Fps_Text(Show_Fps == 1 ? Fps_Text : nullptr);
    Draw_Status_Text();
    if (!Display_Transition(384.0)) {
        Log_Message("Run_Quillorne():Display_Transition FAILED");
        return 0;
    }
    if (Kaleidoscope_Active) {
        if (!Stretch_Kaleidoscope(Hidden_Surface, Visible_Surface)) return 0;
    } else if (!Display_Hidden_Surface()) {
        return 0;
    }
    // The same condition under which Setup prepared the mouse, so the two must change together.
    // The test comes after the frame has been presented.
    if (Saver_Mode == SAVER && !Hack_Mode) {
        Update_Mouse();
        if (Mouse_Has_Moved(0)) {
            Log_Message("Run_Quillorne(): Mouse_Has_Moved returns SUCCESS - exitting saver");
            return 0;
        }
    }
    Trace_Exit("Run_Quillorne", &traced);
    return 1;
}

void Log_Memory_Statistics() {
    static int traced = 0;
    // The figures are logged once in a run. With logging off the function returns without setting
    // the flag, so a later call can still log them.
    if (!Error_Logging || traced) return;
    Log_Message("Enter Log_Memory_Statistics");
    Sys_Memory_Status memory = {0, 0};
    Sys_Global_Memory_Status(&memory);
    uint32_t total_video = 0, free_video = 0;
    Get_Available_Video_Memory(&total_video, &free_video);
    // Bytes are divided by 1024 * 1024, so 8388608 is written as 8.00.
    Log_Formatted("VIDEO RAM: TOTAL %.2lf FREE %.2lf Mb", (double)total_video / 1048576.0,
                  (double)free_video / 1048576.0);
    Log_Formatted("SYSTEM RAM: TOTAL %.2lf Mb", (double)memory.total_physical / 1048576.0);
    Log_Message("Exitting Log_Memory_Statistics");
    traced = 1;
}
