// The frame converter. Both passes over the folder use the directory search, which returns the
// frames in one stable order (by name), so the strip holds them in that order.
#include "slides/frame_converter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/blit.h"
#include "display/bmp_writer.h"
#include "display/display_setup.h"
#include "display/surface.h"
#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/window.h"
#include "settings/setting_changes.h"
#include "shell/error_log.h"
#include "shell/frame_driver.h"
#include "shell/globals.h"
#include "shell/file_dialog.h"
#include "slides/objects.h"

// The next frame file of a search (folders that happen to match are passed over). 1 when found.
static int Next_Frame(Sys_Find_Handle search, Sys_Find_Data* data) {
    while (Sys_Find_Next_File(search, data)) {
        if (!(data->attributes & SYS_ATTRIBUTE_DIRECTORY)) return 1;
    }
    return 0;
}

static Sys_Find_Handle First_Frame(const char* pattern, Sys_Find_Data* data) {
    Sys_Find_Handle search = Sys_Find_First_File(pattern, data);
    if (search && (data->attributes & SYS_ATTRIBUTE_DIRECTORY) && !Next_Frame(search, data)) {
        Sys_Find_Close(search);
        return nullptr;
    }
    return search;
}

static int Same_File(const char* a, const char* b) {
    char ra[1024], rb[1024];
    return Sys_Resolve_Path(a, ra, sizeof ra) && Sys_Resolve_Path(b, rb, sizeof rb) && strcmp(ra, rb) == 0;
}

// The path the strip was written to, for the clean-up of the sources.
static char Saved_Path[MAX_PATH_LENGTH];

int Save_Conversion(Surface strip, int* written) {
    *written = 0;
    Saved_Path[0] = 0;
    if (!Windows_Folder[0]) {
        Log_Message("Save_Conversion(): GetWindowsDirectory FAILED");
        return 0;
    }
    static char folder[MAX_PATH_LENGTH];
    if (snprintf(folder, sizeof folder, "%sQuillorne\\Data\\Bmp\\Objects\\", Windows_Folder) >= (int)sizeof folder) {
        Log_Message("Save_Conversion(): GetWindowsDirectory FAILED");
        return 0;
    }
    Prepare_File_Dialog(Main_Window, folder, 3);
    static char file[MAX_PATH_LENGTH];
    static char title[MAX_PATH_LENGTH];
    // The lowest number without a file, so that no existing set is offered for overwriting.
    snprintf(file, sizeof file, "%d.bmp", Next_Free_Object_Set());
    title[0] = 0;
    if (!Choose_Save_File(Main_Window, file, title)) return 1;
    if (!Save_Bitmap(strip, file)) {
        Log_Formatted("Frame_Convert(): Save_Bitmap FAILED %s", file);
        return 0;
    }
    snprintf(Saved_Path, sizeof Saved_Path, "%s", file);
    *written = 1;
    return 1;
}

// DELIBERATE: a folder with no frames is told in a box instead of doing nothing.
// The log line above means nothing to the user, who only chose a menu item: say what the
// command needs, and where.
static void Say_No_Frames(const char* folder) {
    char shown[MAX_PATH_LENGTH], text[MAX_PATH_LENGTH + 200];
    if (!Sys_Resolve_Path(folder, shown, sizeof shown)) snprintf(shown, sizeof shown, "%s", folder);
    snprintf(text, sizeof text,
             "There are no frames to convert.\nPut the frames of the new object set, as .BMP files of one width, "
             "in\n%s\nand choose Frame Convert again.",
             shown);
    Show_Message(text);
}

int Frame_Convert() {
    int result = 1;
    char folder[MAX_PATH_LENGTH], pattern[MAX_PATH_LENGTH];
    if (snprintf(folder, sizeof folder, "%sQuillorne\\Data\\Frame Converter\\", Windows_Folder) >= (int)sizeof folder ||
        snprintf(pattern, sizeof pattern, "%s*.BMP", folder) >= (int)sizeof pattern) {
        Log_Message("FindFirstFile returned INVALID_HANDLE_VALUE");
        return 0;
    }
    Sys_Find_Data found;
    Sys_Find_Handle search = First_Frame(pattern, &found);
    if (!search) {
        Log_Message("FindFirstFile returned INVALID_HANDLE_VALUE");
        Say_No_Frames(folder);
        return 0;
    }
    char path[MAX_PATH_LENGTH * 2];
    snprintf(path, sizeof path, "%s%s", folder, found.name);
    int count = 1;
    while (Next_Frame(search, &found)) count++;
    Sys_Find_Close(search);

    // DELIBERATE: a strip the loader would refuse is refused before anything is decoded.
    // The strip has to be a set the loader takes again, beside the sets loaded now: a strip the
    // loader refuses would be saved only to be left out of every start after. The first frame's
    // headers tell its width before a picture of any size is decoded.
    char why[256] = "";
    char resolved[1024];
    Bmp_Header_Info info;
    if (Sys_Resolve_Path(path, resolved, sizeof resolved) && Bmp_Check_File(resolved, &info, why, sizeof why) &&
        Object_Set_Refused(info.width, (int)std::min<long long>((long long)info.width * count, INT_MAX),
                           Objects_Pixels, why, sizeof why)) {
        Log_Formatted("Frame_Convert(): %d frames of %d pixels make a strip that is no object set: %s", count,
                      info.width, why);
        return 0;
    }
    int side = 0, first_height = 0;
    Surface frame = Load_SYSTEM_Bitmap(path, &side, &first_height);
    if (!frame) {
        Log_Formatted("Frame_Convert(): Unable to load %s", path);
        return 0;
    }
    Release_Surface(&frame);
    if ((long long)side * count > BMP_MAX_SIDE) {
        Log_Formatted("Frame_Convert(): %d frames of %d pixels make a strip %lld pixels high, more than the %d an "
                      "object set may have",
                      count, side, (long long)side * count, BMP_MAX_SIDE);
        return 0;
    }
    if (Object_Set_Refused(side, side * count, Objects_Pixels, why, sizeof why)) {
        Log_Formatted("Frame_Convert(): %d frames of %d pixels make a strip that is no object set: %s", count, side,
                      why);
        return 0;
    }
    Surface strip = nullptr;
    if (!Create_SYSTEM_Surface(&strip, side, side * count)) {
        Log_Message("Frame_Convert(): Sorry, unable to create destination bitmap - perhaps due to lack of memory");
        Release_Surface(&strip);
        return 0;
    }
    search = First_Frame(pattern, &found);
    if (!search) {
        Log_Message("FindFirstFile # 2 returned INVALID_HANDLE_VALUE");
        Release_Surface(&strip);
        return 0;
    }
    std::vector<std::string> used;
    for (int b = 0; b < count; b++) {
        if (b > 0 && !Next_Frame(search, &found)) {
            // The folder lost files since they were counted: the strip would miss frames.
            Log_Formatted("Frame_Convert(): Could not load frame %d of %d, it is gone from the folder", b, count);
            result = 0;
            break;
        }
        snprintf(path, sizeof path, "%s%s", folder, found.name);
        int width = 0, height = 0;
        frame = Load_SYSTEM_Bitmap(path, &width, &height);
        if (!frame) {
            Log_Formatted("Frame_Convert(): Could not load %s", path);
            result = 0;
            break;
        }
        if (!Fast_Blit(frame, strip, 0, 0, 0, b * side, side, side)) {
            Log_Formatted("Frame_Convert(): Fast Blit frame %d FAILED", b);
            result = 0;
            break;
        }
        Clear(Hidden_Surface);
        if (!Fast_Blit(strip, Hidden_Surface, 0, b * side, (Screen_Width - side) / 2, (Screen_Height - side) / 2, side,
                       side)) {
            Log_Formatted("Frame_Convert(): Fast_Blit %d FAILED", b);
            result = 0;
            break;
        }
        Draw_Status_Text();
        if (!Display_Stretched_Hidden_Surface()) {
            Log_Message("Frame_Convert(): Display_Stretched_Hidden_Surface() FAILED");
            result = 0;
            break;
        }
        Release_Surface(&frame);
        used.push_back(path);
    }
    Sys_Find_Close(search);

    // A strip with a frame missing is never offered: the frames stay for another try.
    int written = 0;
    if (result && !Save_Conversion(strip, &written)) {
        Log_Message("Frame_Convert(): Save_Conversion FAILED");
        result = 0;
    }
    // DELIBERATE: the sources are deleted only after the strip was written whole.
    if (written) {
        for (const std::string& source : used) {
            // A strip saved over one of its own frames is kept.
            if (Same_File(source.c_str(), Saved_Path)) continue;
            if (!Sys_Delete_File(source.c_str())) {
                Log_Formatted("Frame_Convert(): Could not delete %s", source.c_str());
                result = 0;
            }
        }
    }
    Release_Surface(&strip);
    Release_Surface(&frame);

    // Restart the display so that the sets are loaded again, the new one with them.
    Backup_Plasma_Settings();
    Shutdown();
    if (!Setup()) {
        Log_Message("Frame_Convert(): Setup FAILED");
        Win_Post_Message(Main_Window, WM_DESTROY, 0, 0);
        return 0;
    }
    if (!Restore_Plasma_Settings()) {
        Log_Message("Frame_Convert(): Restore_Plasma_Settings FAILED");
        return 0;
    }
    return result;
}
