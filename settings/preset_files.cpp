// Preset storage: reading and writing the settings record, the default preset, the resolution
// table and the preset count.
#include "settings/preset_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "settings/plasma_settings.h"
#include "settings/setting_changes.h"
#include "shell/entry.h"
#include "shell/error_log.h"
#include "shell/globals.h"

// DELIBERATE: a refused or failed save names its cause before the "Error saving" line.
// Names why the platform refused or failed a save (errno), before the save's own report: a
// read-only preset, a full disk, a file-size limit.
static void Log_Save_Cause(const char* path) {
    Log_Formatted("Save_Plasma_Settings_To_File():\n\n %s: %s", path, strerror(errno));
}

int Save_Plasma_Settings_To_File(const char* path) {
    if (!path || !path[0]) return 0;

    Sys_Replace replace;
    FILE* file = Sys_Begin_Replace(path, 0, &replace);
    if (!file) {
        Log_Save_Cause(path);
        Log_Formatted("Save_Plasma_Settings_To_File():\n\n Error saving %s", path);
        return 0;
    }
    if (Sys_Write_File(&Plasma_Settings, PLASMA_SETTINGS_SIZE, 1, file) != 1) {
        Sys_End_Replace(&replace, 0);
        Log_Formatted("Save_Plasma_Settings_To_File():\n\n Saved incorrect file size %d", 0);
        Log_Formatted("Save_Plasma_Settings_To_File():\n\n Error saving %s", path);
        return 0;
    }
    // Buffered bytes that cannot be flushed, and a failed rename, fail the save here.
    if (!Sys_End_Replace(&replace, 1)) {
        Log_Save_Cause(path);
        Log_Formatted("Save_Plasma_Settings_To_File():\n\n Error saving %s", path);
        return 0;
    }
    return 1;
}

size_t Preset_Shown_Name(const char* name, const char** base, int* from_path) {
    if (!name) name = "";
    const char* slash = strrchr(name, '\\');
    if (!slash || slash - name < 2) {
        *base = name;
        if (from_path) *from_path = 0;
        return strlen(name);
    }
    *base = slash + 1;
    if (from_path) *from_path = 1;
    const char* dot = (*base)[0] ? strchr(*base + 1, '.') : nullptr;
    return dot ? (size_t)(dot - *base) : strlen(*base);
}

int Save_Target_Is_Shown(const char* path, const char* shown_name) {
    if (!path || !path[0] || !shown_name) return 0;
    const char* base = nullptr;
    int from_path = 0;
    size_t length = Preset_Shown_Name(path, &base, &from_path);
    return from_path && length > 0 && strlen(shown_name) == length && strncmp(shown_name, base, length) == 0;
}

static double Finite_Or(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

static double Clamp_Double(double value, double low, double high) {
    if (!std::isfinite(value)) return low;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

static int32_t Clamp_Int(int32_t value, int32_t low, int32_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// DELIBERATE: a loaded preset's strings are always terminated and the fields read directly are held to their ranges.
// A preset file is outside input. The fields that the commands re-check when the record is
// applied are left to them; this puts the terminators in and bounds the fields that are read
// directly and would otherwise make the layers allocate or loop without limit.
static void Make_Loaded_Record_Safe(Plasma_Settings_Record* record) {
    record->title[sizeof record->title - 1] = '\0';
    record->custom_scope_path[sizeof record->custom_scope_path - 1] = '\0';
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        // Each unit of frequency is one object node of the slides.
        record->object_frequency[i] = Clamp_Int(record->object_frequency[i], 0, 200);
        record->object_animation_speed[i] = Clamp_Double(record->object_animation_speed[i], 0.0, 500.0);
        record->object_speed[i] = Clamp_Double(record->object_speed[i], 0.0, 100.0);
    }
    record->random_colour_interval = Finite_Or(record->random_colour_interval, 0.0);
    record->wave_density = Finite_Or(record->wave_density, 0.0);
    // Passes of the sine-wave renderer per frame.
    if (record->wave_pixels_per_frame > 256) record->wave_pixels_per_frame = 256;
}

int Load_Plamsa_Settings(const char* path) {
    if (!path || !path[0]) return 0;
    FILE* file = Sys_Open_File(path, "rb");
    if (!file) return 0;
    // DELIBERATE: a preset is read into a record aside and copied only when it is complete.
    // The record is read aside and copied only when it is complete, so a failed read keeps the
    // settings in force.
    static Plasma_Settings_Record incoming;
    memset(&incoming, 0, sizeof incoming);
    size_t count = fread(&incoming, 1, PLASMA_SETTINGS_SIZE, file);
    fclose(file);
    if (count != PLASMA_SETTINGS_SIZE) {
        Log_Formatted("Load_Plamsa_Settings():\n\nError reading %s", path);
        return 0;
    }
    Make_Loaded_Record_Safe(&incoming);
    memcpy(&Plasma_Settings, &incoming, sizeof Plasma_Settings);
    return 1;
}

int Read_Plasma_Settings_From_File(const char* path) {
    static int traced = 0;
    Trace_Enter("Read_Plasma_Settings_From_File", traced);
    if (!Load_Plamsa_Settings(path)) {
        Log_Formatted("\tRead_Plasma_Settings_From_File(): Load_Plasma_Settings %s FAILED",
                      path ? path : "");
        return 0;
    }
    Refresh_Plasma();
    Trace_Exit("Read_Plasma_Settings_From_File", &traced);
    return 1;
}

// Windows_Folder = the Windows directory + "\\", then the default preset's path below it.
static int Default_Preset_Path(char* path, size_t size) {
    char windows[MAX_PATH_LENGTH];
    if (!Sys_Get_Windows_Directory(windows, sizeof windows)) return 0;
    char folder[MAX_PATH_LENGTH];
    int length = snprintf(folder, sizeof folder, "%s\\", windows);
    if (length < 0 || length >= (int)sizeof folder) return 0;
    memcpy(Windows_Folder, folder, (size_t)length + 1);
    length = snprintf(path, size, "%sQuillorne\\default.dat", Windows_Folder);
    return length >= 0 && length < (int)size;
}

int Load_Default_Plasma() {
    static int traced = 0;
    Trace_Enter("Load_Default_Plasma", traced);
    char path[MAX_PATH_LENGTH];
    if (!Default_Preset_Path(path, sizeof path)) {
        Log_Message("Load_Default_Plasma(): the path of the default preset is too long");
        return 0;
    }
    if (!File_Exists(path)) return 0;
    if (!Read_Plasma_Settings_From_File(path)) {
        Log_Formatted("Load_Default_Plasma():\n\nUnable to read file %s", path);
        return 0;
    }
    Trace_Exit("Load_Default_Plasma", &traced);
    return 1;
}

int Grab_Preferred_Plasma_Screen_Dimensions(int* width, int* height, int* bpp) {
    static int traced = 0;
    Trace_Enter("Grab_Preferred_Plasma_Screen_Dimensions", traced);
    char path[MAX_PATH_LENGTH];
    if (!Default_Preset_Path(path, sizeof path)) {
        Log_Message("Grab_Preferred_Plasma_Screen_Dimensions(): the path of the default preset is too long");
        return 0;
    }
    if (!File_Exists(path)) return 0;
    if (!Load_Plamsa_Settings(path)) {
        Log_Formatted("Grab_Preferred_Plasma_Screen_Dimensions(): Load_Plasma_Settings %s FAILED", path);
        return 0;
    }
    if (!Decode_Resolution(Plasma_Settings.resolution, width, height, bpp)) {
        Log_Message("Grab_Preferred_Plasma_Screen_Dimensions(): Decode _Resolution FAILED");
        return 0;
    }
    Trace_Exit("Grab_Preferred_Plasma_Screen_Dimensions", &traced);
    return 1;
}

int Decode_Resolution(int index, int* width, int* height, int* bpp) {
    static const int SIZES[5][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    static const int DEPTHS[4] = {32, 24, 16, 8};
    if (index < 0 || index >= RESOLUTION_COUNT) {
        Log_Formatted("Decode_Resolution(): Invalid resolution %d", index);
        return 0;
    }
    if (width) *width = SIZES[index % 5][0];
    if (height) *height = SIZES[index % 5][1];
    if (bpp) *bpp = DEPTHS[index / 5];
    return 1;
}

int Count_Files_In_Folder(const char* pattern, int* count) {
    int found = 0;
    if (count) *count = 0;
    Sys_Find_Data data;
    Sys_Find_Handle search = pattern ? Sys_Find_First_File(pattern, &data) : nullptr;
    if (!search) return 0;
    do {
        found++;
    } while (Sys_Find_Next_File(search, &data));
    Sys_Find_Close(search);
    if (count) *count = found;
    return 1;
}
