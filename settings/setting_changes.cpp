// Setting changes and the whole-record refresh.
#include "settings/setting_changes.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/blit.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "kaleidoscope/kaleidoscope.h"
#include "kaleidoscope/scope.h"
#include "plasma/plasma.h"
#include "platform/files.h"
#include "platform/window.h"
#include "settings/preset_files.h"
#include "settings/random_presets.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "shell/window_procedure.h"
#include "slides/colour_slides.h"
#include "titles/titles.h"

// Turns changes to the shared record Plasma_Settings into a working picture. Modify_Plasma
// corrects and stores one field, then sets up or shuts down the layer that depends on it.
// Refresh_Plasma shuts the layers down and sends the whole record back through Modify_Plasma in an
// order that matters: sizes and shapes go before the layers built from them, and the plasma
// rebuild comes near the end. The backup functions keep a second copy of the record across a
// display switch, and Display_Default_Plasma falls back to built-in values when the default preset
// cannot be loaded.
Plasma_Settings_Record Plasma_Settings_Backup;

// The value truncated toward zero; values beyond the int32 range saturate and NaN gives 0.
static int32_t Truncate_Value(float value) {
    if (std::isnan(value)) return 0;
    // 2147483648 is a power of two and so exact as a float, while INT32_MAX is not. An INT32_MAX
    // field cast to float arrives here as 2147483648 and comes back as INT32_MAX. Without these
    // tests the cast below would be undefined for such values.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value < -2147483648.0f) return INT32_MIN;
    return (int32_t)value;
}

// A double field handed to Modify_Plasma as its float: beyond the float range it becomes an
// infinity (which the command then replaces), never an undefined conversion.
static float Double_As_Value(double value) {
    if (std::isnan(value)) return NAN;
    // A speed of 1e300 leaves here as INFINITY and ends as PLASMA_DEFAULT_SPEED, not as the upper
    // limit 499.
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return (float)value;
}

// DELIBERATE: non-finite speed, ripples, interference, sway and slide speed take their defaults.
static float Finite_Float_Or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Commands 1 and 2: the plasma is computed at a fraction of the window and mirrored by the
// symmetry setting.
static int32_t Plasma_Dimension(int32_t t, int divisor, int limit) {
    int32_t size = t / divisor;
    // Rounds down to a multiple of 4: a width of 1366 with divisor 2 gives 683, then 680. The
    // limit is applied after the rounding, so a size cut to the limit is a multiple of 4 only if
    // the limit is.
    size -= size % 4;
    if (size > limit) size = limit;
    // The lower bound comes last and wins over the limit, so zero, negative and tiny sizes all end
    // as 16.
    if (size <= 16) size = 16;
    return size;
}

// Integer fields travel through the float as well, which is exact only up to 16777216; larger ones
// may come back slightly changed. Fields are corrected here and not where they are read from a
// file, so a loaded record has to pass through Refresh_Plasma before its values can be relied on.
// A failure in the scope or slides commands returns before the rebuild that recreate asks for.
int Modify_Plasma(uint32_t command, float value, int recreate) {
    Plasma_Settings_Record& s = Plasma_Settings;
    // An inactive preview ignores each command and still reports success. That includes
    // MODIFY_PREVIEW_ACTIVE, so the field must be set in the record itself to wake the preview.
    if (Saver_Mode == PREVIEW && s.preview_active == 0) return 1;

    const int32_t t = Truncate_Value(value);
    switch (command) {
    case MODIFY_MULTI_COLOUR:
        s.multi_colour = t >= 1 ? 1 : 0;
        break;
    case MODIFY_PLASMA_WIDTH: {
        // Symmetry 1 halves the width only, 2 halves both sides and 3 quarters both: a 1024 x 768
        // window with symmetry 3 is computed as 256 x 192. An unknown symmetry divides by 1, just
        // like the 0 that MODIFY_SYMMETRY later stores for it.
        int divisor = s.symmetry == 1 || s.symmetry == 2 ? 2 : s.symmetry == 3 ? 4 : 1;
        s.plasma_width = Plasma_Dimension(t, divisor, Screen_Width);
        // DELIBERATE: a new plasma width or height releases the old tables at once, not only at the rebuild.
        // Tables built for another width would be read past their end: they go until the
        // plasmas are rebuilt.
        if (Primary_Plasma.width != s.plasma_width) Shutdown_Plasma();
        // The size is kept in the record and in Primary_Plasma, and the two must agree: the slides
        // are set up from the record's copy.
        Primary_Plasma.width = s.plasma_width;
        break;
    }
    case MODIFY_PLASMA_HEIGHT: {
        int divisor = s.symmetry == 2 ? 2 : s.symmetry == 3 ? 4 : 1;
        s.plasma_height = Plasma_Dimension(t, divisor, Screen_Height);
        // Same rule as for the width: the comparison must come before Primary_Plasma.height is
        // overwritten, or a change would go unnoticed.
        if (Primary_Plasma.height != s.plasma_height) Shutdown_Plasma();
        Primary_Plasma.height = s.plasma_height;
        break;
    }
    case MODIFY_CONTRAST:
        s.contrast = t < 1 ? 1 : t > 60 ? 60 : t;
        break;
    case MODIFY_SPEED: {
        // A value that is not a number (from a preset file) would also pass the range test.
        double speed = std::isfinite(value) ? (double)value : PLASMA_DEFAULT_SPEED;
        // Finite speeds are clamped: 0.2 gives 1 and 1000 gives 499.
        if (speed < 1.0) speed = 1.0;
        if (speed > 499.0) speed = 499.0;
        s.speed = speed;
        break;
    }
    case MODIFY_RIPPLES:
        s.ripples = Finite_Float_Or(value, PLASMA_DEFAULT_RIPPLES);
        break;
    case MODIFY_INTERFERENCE:
        s.interference = Finite_Float_Or(value, PLASMA_DEFAULT_INTERFERENCE);
        break;
    case MODIFY_SWAY:
        s.sway = Finite_Float_Or(value, PLASMA_DEFAULT_SWAY);
        break;
    case MODIFY_COMPLEXITY:
        s.complexity = t;
        break;
    case MODIFY_PREVIEW_ACTIVE:
        s.preview_active = t;
        break;
    // Storing a symmetry does not resize the plasma. The width and height commands read it for
    // their divisor, so they have to run again, as in Refresh_Plasma, before the computed size
    // follows the new symmetry.
    case MODIFY_SYMMETRY:
        // The renderer and the menu know four symmetries; anything else is asymmetric.
        s.symmetry = t >= 0 && t <= 3 ? t : 0;
        break;
    case MODIFY_COLOUR_BLUE:
        // The low byte is kept, so values wrap instead of being clamped: 256 gives 0 and -1 gives
        // 255.
        s.colour_blue = (uint8_t)(t & 0xFF);
        break;
    case MODIFY_COLOUR_GREEN:
        s.colour_green = (uint8_t)(t & 0xFF);
        break;
    case MODIFY_COLOUR_RED:
        s.colour_red = (uint8_t)(t & 0xFF);
        break;
    case MODIFY_INVERT_COLOUR:
        s.invert_colour = t;
        break;
    case MODIFY_SCOPE_ON:
        // The old scope goes first even when the new value is 0, so one command serves for
        // switching off, switching on and rebuilding after a change of shape.
        Shutdown_Scope();
        s.scope_on = t;
        if (t != 0) {
            // The shape may come straight from a preset file, so it is checked here too, before
            // Setup_Scope uses it.
            if (s.scope_shape < SCOPE_CIRCLE || s.scope_shape > SCOPE_CUSTOM) s.scope_shape = SCOPE_CIRCLE;
            if (!Setup_Scope(Client_Width, Client_Height, s.scope_shape)) {
                Log_Message("Modify_Plasma(): Setup_Scope FAILED");
                s.scope_on = 0;
                return 0;
            }
        }
        break;
    case MODIFY_SCOPE_SHAPE:
        // Stores the shape without rebuilding; a visible scope takes it at the next
        // MODIFY_SCOPE_ON.
        s.scope_shape = t >= SCOPE_CIRCLE && t <= SCOPE_CUSTOM ? t : SCOPE_CIRCLE;
        break;
    case MODIFY_KALEIDOSCOPE_ON:
    case MODIFY_KALEIDOSCOPE_FOR_SLIDES:
        Shutdown_Kaleidoscope();
        s.kaleidoscope_on = t;
        // Unlike the scope, a kaleidoscope that cannot be set up does not fail the command: the
        // field goes back to 0 and a requested rebuild still takes place.
        if (t != 0 && !Setup_Kaleidoscope(Client_Width, Client_Height)) {
            Log_Message("Modify_Plasma(): Setup_Kaleidoscope FAILED");
            s.kaleidoscope_on = 0;
        }
        break;
    case MODIFY_BRIGHTEN:
        s.brighten = t;
        break;
    // The darken fields are shift counts of 8-bit channels: 8 already darkens a channel to
    // nothing, and counts outside 0..31 would be no shift at all.
    case MODIFY_DARKEN_RED:
        s.darken_red = t < 0 ? 0 : t > 8 ? 8 : t;
        break;
    case MODIFY_DARKEN_GREEN:
        s.darken_green = t < 0 ? 0 : t > 8 ? 8 : t;
        break;
    case MODIFY_DARKEN_BLUE:
        s.darken_blue = t < 0 ? 0 : t > 8 ? 8 : t;
        break;
    case MODIFY_GRANULARITY:
        s.granularity = t;
        break;
    case MODIFY_SLIDES_ON:
        s.slides_on = t;
        // Only 1 starts the slides; any other value is stored but shuts them down.
        if (t == 1) {
            // Slides switch the kaleidoscope on in the record too. The nested call also rebuilds
            // the three plasmas, so they are rebuilt before the slides are set up; its result is
            // not checked.
            Modify_Plasma(MODIFY_KALEIDOSCOPE_FOR_SLIDES, 1.0f, 1);
            Shutdown_Colour_Slides();
            if (!Setup_Colour_Slides(s.plasma_width, s.plasma_height, s.slide_speed)) {
                Log_Message("Modify_Plasma(): Setup_Colour_Slides FAILED");
                return 0;
            }
        } else {
            Shutdown_Colour_Slides();
        }
        break;
    case MODIFY_SLIDE_SPEED:
        // The speed is handed over when the slides are set up, so this command alone only stores
        // it.
        s.slide_speed = std::isfinite(value) ? (double)value : PLASMA_DEFAULT_SLIDE_SPEED;
        break;
    case MODIFY_BACKGROUND: s.background = t; break;
    case MODIFY_GRADIENT_VARIABLE: s.gradient_variable = t; break;
    case MODIFY_GRADIENT_BRIGHTNESS: s.gradient_brightness = t; break;
    case MODIFY_RESOLUTION: s.resolution = t; break;
    case MODIFY_ZONE_FREQUENCY: s.zone_frequency = t; break;
    case MODIFY_ZONE_DURATION: s.zone_duration = t; break;
    case MODIFY_MULTICOLOUR_ZONES: s.multicolour_zones = t; break;
    case MODIFY_SHAPE_KIND: s.shape_kind = t; break;
    case MODIFY_SHAPE_SIZE: s.shape_size = t; break;
    case MODIFY_SHAPE_FREQUENCY: s.shape_frequency = t; break;
    case MODIFY_BLEND_MODE: s.blend_mode = t; break;
    case MODIFY_SLIDE_DIRECTION: s.slide_direction = t; break;
    case MODIFY_DIRECTION_CHANGE_FREQUENCY: s.direction_change_frequency = t; break;
    // An unknown command changes no field, but a non-zero recreate still rebuilds the plasmas
    // below.
    default:
        break;
    }

    // Shutdown_Plasma runs before the three set-ups so that they start from the fields just
    // stored. The first set-up that fails ends the chain, and the plasmas after it are not
    // attempted.
    if (recreate) {
        Shutdown_Plasma();
        if (!Setup_Plasma(&Primary_Plasma) || !Setup_Plasma(&Second_Plasma) ||
            !Setup_Plasma(&Third_Plasma)) {
            Log_Message("Modify_Plasma():\n\nUnable to RE-Initialise Plasma");
            return 0;
        }
        if (Hidden_Surface && !Clear(Hidden_Surface)) {
            Log_Message("Modify_Plasma():Clear Hidden FAILED");
            return 0;
        }
    }
    return 1;
}

// The results of the single commands are not checked: a scope or slides that fail are logged and
// the refresh goes on. It answers 0 only when the client size or the title set-up fails.
int Refresh_Plasma() {
    static int traced = 0;
    Trace_Enter("Refresh_Plasma", traced);
    Plasma_Settings_Record& s = Plasma_Settings;

    if (Screen_Mode == FULL_SCREEN || Saver_Mode == SAVER) {
        Client_Width = Screen_Width;
        Client_Height = Screen_Height;
    } else {
        Win_Rect client;
        // This test stands before the shutdowns, so without a usable window the layers are left as
        // they were. A preview gives up without a log entry.
        if (!Main_Window || !Win_Get_Client_Rect(Main_Window, &client)) {
            if (Saver_Mode != PREVIEW) Log_Message("WM_SIZE: GetClientRect FAILED");
            return 0;
        }
        Client_Width = client.right - client.left;
        Client_Height = client.bottom - client.top;
    }

    Shutdown_Colour_Slides();
    Shutdown_Kaleidoscope();
    Shutdown_Plasma();

    // The two texts are read by the layers as strings; dialogs write them directly.
    s.title[sizeof s.title - 1] = '\0';
    s.custom_scope_path[sizeof s.custom_scope_path - 1] = '\0';

    // Each field is read at its own call: the layers set up on the way may change later ones.
    Modify_Plasma(MODIFY_MULTI_COLOUR, (float)s.multi_colour, 0);
    // Width and height come from the window and not from the stored plasma size, so a preset saved
    // at another window size is fitted to this one.
    Modify_Plasma(MODIFY_PLASMA_WIDTH, (float)Client_Width, 0);
    Modify_Plasma(MODIFY_PLASMA_HEIGHT, (float)Client_Height, 0);
    Modify_Plasma(MODIFY_CONTRAST, (float)s.contrast, 0);
    Modify_Plasma(MODIFY_SPEED, Double_As_Value(s.speed), 0);
    Modify_Plasma(MODIFY_RIPPLES, s.ripples, 0);
    Modify_Plasma(MODIFY_INTERFERENCE, s.interference, 0);
    Modify_Plasma(MODIFY_SWAY, s.sway, 0);
    Modify_Plasma(MODIFY_COMPLEXITY, (float)s.complexity, 0);
    Modify_Plasma(MODIFY_PREVIEW_ACTIVE, (float)s.preview_active, 0);
    Modify_Plasma(MODIFY_COLOUR_BLUE, (float)s.colour_blue, 0);
    Modify_Plasma(MODIFY_COLOUR_GREEN, (float)s.colour_green, 0);
    Modify_Plasma(MODIFY_COLOUR_RED, (float)s.colour_red, 0);
    Modify_Plasma(MODIFY_INVERT_COLOUR, (float)s.invert_colour, 0);
    Modify_Plasma(MODIFY_KALEIDOSCOPE_ON, (float)s.kaleidoscope_on, 0);
    Modify_Plasma(MODIFY_BRIGHTEN, (float)s.brighten, 0);
    Modify_Plasma(MODIFY_DARKEN_RED, (float)s.darken_red, 0);
    Modify_Plasma(MODIFY_DARKEN_GREEN, (float)s.darken_green, 0);
    Modify_Plasma(MODIFY_DARKEN_BLUE, (float)s.darken_blue, 0);
    Modify_Plasma(MODIFY_GRANULARITY, (float)s.granularity, 0);
    Modify_Plasma(MODIFY_SLIDE_SPEED, Double_As_Value(s.slide_speed), 0);
    Modify_Plasma(MODIFY_BACKGROUND, (float)s.background, 0);
    Modify_Plasma(MODIFY_GRADIENT_VARIABLE, (float)s.gradient_variable, 0);
    Modify_Plasma(MODIFY_GRADIENT_BRIGHTNESS, (float)s.gradient_brightness, 0);
    Modify_Plasma(MODIFY_RESOLUTION, (float)s.resolution, 0);
    Modify_Plasma(MODIFY_ZONE_FREQUENCY, (float)s.zone_frequency, 0);
    Modify_Plasma(MODIFY_ZONE_DURATION, (float)s.zone_duration, 0);
    Modify_Plasma(MODIFY_MULTICOLOUR_ZONES, (float)s.multicolour_zones, 0);
    Modify_Plasma(MODIFY_SHAPE_KIND, (float)s.shape_kind, 0);
    Modify_Plasma(MODIFY_SHAPE_SIZE, (float)s.shape_size, 0);
    Modify_Plasma(MODIFY_SHAPE_FREQUENCY, (float)s.shape_frequency, 0);
    Modify_Plasma(MODIFY_BLEND_MODE, (float)s.blend_mode, 0);
    Modify_Plasma(MODIFY_SLIDE_DIRECTION, (float)s.slide_direction, 0);
    Modify_Plasma(MODIFY_DIRECTION_CHANGE_FREQUENCY, (float)s.direction_change_frequency, 0);
    // The shape must precede MODIFY_SCOPE_ON, which builds the scope from it.
    Modify_Plasma(MODIFY_SCOPE_SHAPE, (float)s.scope_shape, 0);
    Modify_Plasma(MODIFY_SCOPE_ON, (float)s.scope_on, 0);

    Vsync_On = s.vsync != 0 ? 1 : 0;
    // An interval already in force outlives the loading of a preset: with 30 seconds running, a
    // preset that holds 60 leaves it at 30. Only a 0 is replaced by the record's value, and the
    // transition speed follows the same rule.
    if (Random_Preset_Seconds == 0) Random_Preset_Seconds = s.random_preset_interval;
    if (Transition_Speed == 0) Transition_Speed = s.random_preset_transition_speed;

    // The only call here with recreate set. Placed after the other plasma fields, it lets one
    // rebuild take in all of them.
    Modify_Plasma(MODIFY_SYMMETRY, (float)s.symmetry, 1);
    // Slides come after the rebuild because they need the final plasma size and slide speed. With
    // slides on, the nested kaleidoscope command rebuilds the plasmas once more.
    Modify_Plasma(MODIFY_SLIDES_ON, (float)s.slides_on, 0);

    // By now failed layers have reset their fields, such as scope_on, so the record shows what is
    // really running.
    Snapshot_Plasma_Values();
    Update_Menu_Checks();

    if (s.title[0] == '\0') snprintf(s.title, sizeof s.title, "%s", "default");
    if (!Setup_Title(s.title, 9)) {
        Log_Message("Refresh_Plasma(): Setup_Title FAILED");
        return 0;
    }
    // The caption routine may write the title's base name back into the record's title, so it
    // is handed a copy rather than the field it writes.
    char title[sizeof s.title];
    memcpy(title, s.title, sizeof title);
    Update_Window_Title(title);

    Trace_Exit("Refresh_Plasma", &traced);
    return 1;
}

int Backup_Plasma_Settings() {
    // The copy in memory is made first and does not depend on the file: a failed write is logged
    // and the answer is still 1.
    memcpy(&Plasma_Settings_Backup, &Plasma_Settings, sizeof Plasma_Settings_Backup);
    if (Saver_Mode == CONFIGURE) {
        // The folder is normally known from reading the default preset at start.
        if (!Windows_Folder[0]) {
            char windows[MAX_PATH_LENGTH];
            // A folder name that was cut short is emptied again, so that it is not used now or by
            // later calls.
            if (Sys_Get_Windows_Directory(windows, sizeof windows) &&
                snprintf(Windows_Folder, sizeof Windows_Folder, "%s\\", windows) >= (int)sizeof Windows_Folder)
                Windows_Folder[0] = 0;
        }
        char path[MAX_PATH_LENGTH];
        int length = snprintf(path, sizeof path, "%sQuillorne/default.dat", Windows_Folder);
        // With an empty folder the path would be the relative "Quillorne/default.dat", so nothing
        // is written in that case.
        if (!Windows_Folder[0] || length < 0 || length >= (int)sizeof path ||
            !Save_Plasma_Settings_To_File(path)) {
            Log_Formatted("Unable to write file %s", path);
        }
    }
    return 1;
}

int Restore_Plasma_Settings() {
    // Display_Default_Plasma then loads the default preset over this copy, so the saved values
    // survive where Backup_Plasma_Settings also wrote them to that file, as in configure mode. A
    // caller that needs the saved record itself copies it back directly, as
    // Switch_Display_For_Preset does.
    memcpy(&Plasma_Settings, &Plasma_Settings_Backup, sizeof Plasma_Settings);
    Display_Default_Plasma();
    return 1;
}

void Display_Default_Plasma() {
    static int traced = 0;
    Trace_Enter("Display_Default_Plasma", traced);
    // Load_Default_Plasma applies what it reads, so only the built-in defaults need a refresh
    // here.
    if (!Load_Default_Plasma()) {
        Set_Default_Plasma_Settings();
        Refresh_Plasma();
    }
    Trace_Exit("Display_Default_Plasma", &traced);
}
