// Random presets: the countdown that starts the closing transition, the choice of a preset file
// from the data folder, and showing it (with a display switch when a full-screen preset asks
// for another resolution).
#include "settings/random_presets.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/display_setup.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/plasma_settings.h"
#include "settings/preset_files.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/window_procedure.h"
#include "titles/transitions.h"

int Random_Preset_Seconds = 0;
int Transition_Speed = 10;
double Random_Preset_Countdown = 0.0;
int Last_Random_Preset = 0;
int Random_Setting_Display_Lost = 0;

// The countdown takes the interval in force at its first use.
static int Countdown_Started = 0;

// DELIBERATE: a preset whose path does not fit or that cannot be read is reported once and left out for the run.
// Names of the preset files that could not be used in this run (a path too long, a file that
// cannot be read as a record). Each is reported once and then takes no part in the journey, so
// an unattended saver does not log the same file at every pick.
static std::vector<std::string> Left_Out_Presets;

static int Left_Out(const char* name) {
    for (const std::string& left : Left_Out_Presets)
        if (left == name) return 1;
    return 0;
}

// The name of the file chosen last.
static char Chosen_Name[SYS_FIND_NAME_SIZE] = "";

void Reset_Random_Presets() {
    Random_Preset_Seconds = 0;
    Transition_Speed = 10;
    Random_Preset_Countdown = 0.0;
    Last_Random_Preset = 0;
    Random_Setting_Display_Lost = 0;
    Countdown_Started = 0;
    Left_Out_Presets.clear();
}

int Apply_Random_Preset_Settings() {
    Random_Preset_Seconds = Plasma_Settings.random_preset_interval;
    Transition_Speed = Plasma_Settings.random_preset_transition_speed;
    return 1;
}

int Random_Preset_Timer(int restart) {
    if (!Countdown_Started) {
        Random_Preset_Countdown = Random_Preset_Seconds;
        Countdown_Started = 1;
    }
    if (restart) Random_Preset_Countdown = Random_Preset_Seconds;
    if (Random_Preset_Seconds == 0) return 1;
    // After a pause the first frame time covers all of it, so an elapsed interval fires at once.
    Random_Preset_Countdown -= Frame_Time;
    if (Random_Preset_Countdown <= 0.0) {
        Set_Transition_Mode(CLOSING_TRANSITION);
        Random_Preset_Countdown = Random_Preset_Seconds;
    }
    return 1;
}

// A file takes part only when folder + name fits the path buffer whole: a cut path would name
// some other file, or none.
static int Path_Fits(const char* folder, const char* name, size_t path_size) {
    return strlen(folder) + strlen(name) + 1 <= path_size;
}

static void Report_Search_Failure() {
    Log_Message("Load_Random_Setting(): FindFirstFile searching for *.DAT returned INVALID_HANDLE_VALUE");
}

int Select_Random_Setting(char* path, size_t path_size) {
    if (!path || path_size == 0) return 0;
    path[0] = '\0';
    char windows[MAX_PATH_LENGTH];
    char folder[MAX_PATH_LENGTH];
    char pattern[MAX_PATH_LENGTH];
    int folder_length = -1, pattern_length = -1;
    if (Sys_Get_Windows_Directory(windows, sizeof windows)) {
        folder_length = snprintf(folder, sizeof folder, "%s\\Quillorne\\", windows);
        if (folder_length >= 0 && folder_length < (int)sizeof folder)
            pattern_length = snprintf(pattern, sizeof pattern, "%s*.DAT", folder);
    }
    if (pattern_length < 0 || pattern_length >= (int)sizeof pattern) {
        Log_Message("Select_Random_Setting(): the path of the data folder is too long");
        return 0;
    }

    int count = 0;
    if (!Count_Files_In_Folder(pattern, &count)) {
        Log_Message("Select_Random_Setting(): Count_Files_In_Folder FAILED");
        return 0;
    }

    // Counting and stepping go through the same search order and leave out the same files.
    Sys_Find_Data data;
    Sys_Find_Handle search = Sys_Find_First_File(pattern, &data);
    if (!search) {
        Report_Search_Failure();
        return 0;
    }
    int usable = 0;
    do {
        if (Left_Out(data.name)) continue;
        if (Path_Fits(folder, data.name, path_size)) {
            usable++;
        } else {
            Log_Formatted("Select_Random_Setting(): path longer than %d characters, skipped %s",
                          (int)path_size - 1, data.name);
            Left_Out_Presets.push_back(data.name);
        }
    } while (Sys_Find_Next_File(search, &data));
    Sys_Find_Close(search);
    if (usable == 0) {
        Log_Message("Select_Random_Setting(): no preset file has a path short enough");
        return 0;
    }

    int pick = Sys_Rand() % usable;
    while (usable > 1 && pick == Last_Random_Preset) pick = Sys_Rand() % usable;
    Last_Random_Preset = pick;

    search = Sys_Find_First_File(pattern, &data);
    if (!search) {
        Report_Search_Failure();
        return 0;
    }
    // A folder that lost files since the count stops early, at the last one there is.
    char chosen[SYS_FIND_NAME_SIZE] = "";
    int position = 0;
    do {
        if (Left_Out(data.name) || !Path_Fits(folder, data.name, path_size)) continue;
        snprintf(chosen, sizeof chosen, "%s", data.name);
        if (position == pick) break;
        position++;
    } while (Sys_Find_Next_File(search, &data));
    Sys_Find_Close(search);
    if (!chosen[0]) {
        Report_Search_Failure();
        return 0;
    }
    snprintf(path, path_size, "%s%s", folder, chosen);
    snprintf(Chosen_Name, sizeof Chosen_Name, "%s", chosen);
    return 1;
}

int Load_Random_Setting() {
    static int traced = 0;
    Trace_Enter("Load_Random_Setting", traced);
    char path[MAX_PATH_LENGTH];
    if (!Select_Random_Setting(path, sizeof path)) {
        Log_Message("Load_Random_Setting(): Select_Random_Setting FAILED");
        return 0;
    }
    if (!Load_Plamsa_Settings(path)) {
        Log_Formatted("Load_Random_Setting():Load_Plasma_Settings FAILED Unable to read file %s", path);
        Left_Out_Presets.push_back(Chosen_Name);
        return 0;
    }
    Trace_Exit("Load_Random_Setting", &traced);
    return 1;
}

// Sets the display up again at Screen_Width x Screen_Height x Screen_Bpp in full screen.
// 0 when the set-up failed: the display is gone and a destroy message has been posted.
static int Switch_Display_For_Preset() {
    if (!Enter_Full_Screen_Display("Display_A_Random_Setting: Setup FAILED")) {
        Random_Setting_Display_Lost = 1;
        return 0;
    }
    // DELIBERATE: after the journey's display switch the chosen preset is put back instead of the default preset.
    // The chosen preset itself comes back. Setup has read the default preset on the way, and
    // showing that again (as a switch of the configure window does) would put the default in
    // place of the chosen preset wherever the backup did not also write it to the default file.
    memcpy(&Plasma_Settings, &Plasma_Settings_Backup, sizeof Plasma_Settings);
    return 1;
}

int Display_A_Random_Setting() {
    Random_Setting_Display_Lost = 0;
    int noted_resolution = Plasma_Settings.resolution;
    // The record in force, put back when the new one cannot be shown at all.
    static Plasma_Settings_Record in_force;
    memcpy(&in_force, &Plasma_Settings, sizeof in_force);
    if (!Load_Random_Setting()) {
        Log_Message("Display_A_Random_Setting(): Load_Random_Setting FAILED");
        return 0;
    }
    if (Screen_Mode == FULL_SCREEN && Plasma_Settings.resolution != noted_resolution) {
        int width = Screen_Width, height = Screen_Height, bpp = Screen_Bpp;
        if (!Decode_Resolution(Plasma_Settings.resolution, &width, &height, &bpp)) {
            Log_Message("Display_A_Random_Setting(): Decode_Resolution FAILED");
            memcpy(&Plasma_Settings, &in_force, sizeof Plasma_Settings);
            return 0;
        }
        Screen_Width = width;
        Screen_Height = height;
        Screen_Bpp = bpp;
        if (!Switch_Display_For_Preset()) return 0;
    }
    Refresh_Plasma();
    return 1;
}
