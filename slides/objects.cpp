// Object sets: loading the strips of the objects folder, expanding single frames into hue
// cycles (written back so that it happens once), compacting them again, and reloading after the
// display took the surfaces away.
#include "slides/objects.h"

#include <cstdio>
#include <cstring>

#include "display/blit.h"
#include "display/bmp_writer.h"
#include "display/display_setup.h"
#include "display/pixel_ops.h"
#include "display/surface.h"
#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/window.h"
#include "shell/entry.h"
#include "shell/error_log.h"
#include "shell/globals.h"
#include "slides/colour_slides.h"
#include "slides/object_queue.h"

Object_Set Objects_Data[MAX_OBJECT_SETS];
int Objects_Loaded = 0;
float Objects_Memory_Mb = 0.0f;
int Objects_Reload_Count = 0;
long long Objects_Pixels = 0;

static void Show_Wait_Cursor(int waiting) { Win_Set_Wait_Cursor(waiting); }

int Object_Set_Path(int index, char* out, int size) {
    int n = snprintf(out, (size_t)size, "%sQuillorne\\data\\bmp\\objects\\%d.bmp", Windows_Folder, index);
    if (n < 0 || n >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int Next_Free_Object_Set() {
    char path[MAX_PATH_LENGTH];
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        if (!Object_Set_Path(i, path, sizeof path) || !File_Exists(path)) return i;
    }
    return MAX_OBJECT_SETS;
}

const Object_Set* Get_Object_Set(int index) {
    if (index < 0 || index >= MAX_OBJECT_SETS || index >= Objects_Loaded) return nullptr;
    return &Objects_Data[index];
}

// DELIBERATE: the message taken off the queue during the expansion is put back, not dropped.
// Lets the window system's events into the queue while the expansion keeps the loop waiting.
// The message this takes off the queue is put back at its end, so nothing the user did (a
// close, a key, an activation) is lost.
static void Take_Pending_Message() {
    Win_Message pending;
    if (!Win_Peek_Message(&pending)) return;
    if (pending.message == WM_QUIT)
        Win_Post_Quit_Message((int)pending.wparam);
    else
        Win_Post_Message(pending.window, pending.message, pending.wparam, pending.lparam);
}

static void Add_Set_Memory(int index) {
    double bits = (double)Objects_Data[index].width * Objects_Data[index].height * Screen_Bpp;
    Objects_Memory_Mb += (float)(bits / 8388608.0);
}

// Logs why a file that exists cannot be read as a bitmap, before the loader's own message.
static void Explain_Unreadable(const char* path) {
    char resolved[1024];
    Bmp_Header_Info info;
    char why[128] = "";
    if (!Sys_Resolve_Read_Path(path, resolved, sizeof resolved)) return;
    if (!Bmp_Check_File(resolved, &info, why, sizeof why))
        Log_Formatted("Load_All_Objects():%s is not a usable bitmap (%s)", path, why);
}

// Pixels a set of a file width x height holds once loaded: a single frame becomes a hue cycle.
static long long Loaded_Pixels(int width, int height) {
    long long pixels = (long long)width * height;
    if (height == width && Saver_Mode != PREVIEW && width <= MAX_EXPANDED_OBJECT_WIDTH) pixels *= HUE_GRADIENT_FRAMES;
    return pixels;
}

// DELIBERATE: a set lower than wide, over a picture's cap or past the sets' shared pixel budget is refused.
int Object_Set_Refused(int width, int height, long long pixels_in_use, char* why, int why_size) {
    if (width < 1 || height < 1 || width > BMP_MAX_SIDE || height > BMP_MAX_SIDE ||
        (long long)width * height > BMP_MAX_PIXELS) {
        snprintf(why, (size_t)why_size, "%d x %d pixels is more than a picture may have (%d a side, %d in all)", width,
                 height, BMP_MAX_SIDE, BMP_MAX_PIXELS);
        return 1;
    }
    if (height < width) {
        snprintf(why, (size_t)why_size, "it is %d pixels wide and only %d high, so it holds no frame", width, height);
        return 1;
    }
    long long pixels = Loaded_Pixels(width, height);
    if (pixels_in_use + pixels > OBJECT_SETS_PIXEL_BUDGET) {
        snprintf(why, (size_t)why_size,
                 "its %lld pixels would take the object sets to %lld, more than the %lld (256 MB) they may hold "
                 "together",
                 pixels, pixels_in_use + pixels, OBJECT_SETS_PIXEL_BUDGET);
        return 1;
    }
    return 0;
}

// Loads set `index` from `path` into its entry, once its headers show a set the loader takes
// within what the budget leaves. 1 when the entry holds the strip; 0 with a message otherwise.
static int Load_Set_Within_Budget(int index, const char* path) {
    char resolved[1024];
    Bmp_Header_Info info;
    char why[256] = "";
    if (Sys_Resolve_Path(path, resolved, sizeof resolved) && Bmp_Check_File(resolved, &info, why, sizeof why) &&
        Object_Set_Refused(info.width, info.height, Objects_Pixels, why, sizeof why)) {
        Log_Formatted("Load_All_Objects():%s is not loaded: %s", path, why);
        return 0;
    }
    Object_Set& set = Objects_Data[index];
    int width = 0, height = 0;
    Surface images = Load_SYSTEM_Bitmap(path, &width, &height);
    if (!images) {
        Explain_Unreadable(path);
        Log_Formatted("Load_All_Objects():Unable to load %s", path);
        return 0;
    }
    if (Object_Set_Refused(width, height, Objects_Pixels, why, sizeof why)) {
        Log_Formatted("Load_All_Objects():%s is not loaded: %s", path, why);
        Release_Surface(&images);
        return 0;
    }
    set.images = images;
    set.width = width;
    set.height = height;
    set.frames = height / width;
    return 1;
}

// A blank one-frame set in the entry of a set that could not be loaded, so that the sets after
// it keep their numbers (the presets choose sets by number). Black is transparent: its objects
// are never seen.
static int Stand_In_For_Set(int index) {
    Object_Set& set = Objects_Data[index];
    if (!Create_SYSTEM_Surface(&set.images, 8, 8) || !Set_Transparency(set.images, 0)) {
        Release_Surface(&set.images);
        return 0;
    }
    set.width = set.height = 8;
    set.frames = 1;
    return 1;
}

// The set's first frame, colour-keyed, in the middle of the picture, shown at once.
static void Show_First_Frame(int index, int with_status) {
    const Object_Set& set = Objects_Data[index];
    if (!Clear(Hidden_Surface)) return;
    if (!Masked_Clip_Blit(set.images, Hidden_Surface, 0, 0, (Client_Width - set.width) / 2,
                          (Client_Height - set.width) / 2, set.width, set.width))
        Log_Message("Create_Objects_Hue_Gradient():First frame copy Blit failed");
    if (with_status) Draw_Status_Text();
    Display_Hidden_Surface();
}

int Load_All_Objects() {
    static int traced = 0;
    Trace_Enter("Load_All_Objects", traced);
    Objects_Memory_Mb = 0.0f;
    Objects_Loaded = 0;
    Objects_Pixels = 0;
    int windowed = Screen_Mode != FULL_SCREEN;
    if (windowed) Show_Wait_Cursor(1);
    int result = 1;
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        char path[MAX_PATH_LENGTH];
        if (!Object_Set_Path(i, path, sizeof path) || !File_Exists(path)) {
            // The numbers are contiguous: the first missing set ends the list.
            if (Objects_Loaded == 0) {
                Log_Message("Load_All_Objects(): No Special Effects files (Objects) Loaded");
                result = 0;
            }
            break;
        }
        if (Objects_Data[i].images) {
            Log_Message("Load All Objects(): Objects_Data[i].images should be NULL");
            result = 0;
            break;
        }
        Object_Set& set = Objects_Data[i];
        // DELIBERATE: a set that cannot be loaded is left out with a blank stand-in; the start goes on.
        // One bad set never stops the others: it is left out, and a blank set keeps its number.
        if (!Load_Set_Within_Budget(i, path)) {
            if (!Stand_In_For_Set(i)) {
                Log_Formatted("Load_All_Objects():Unable to make a blank set in place of object %d", i);
                result = 0;
                break;
            }
            Log_Formatted("Load_All_Objects():Object %d is left out; the other sets are loaded", i);
        } else if (set.height == set.width && Saver_Mode != PREVIEW) {
            // DELIBERATE: a failed expansion or write-back keeps the set in memory and its file as it was.
            // An expansion or a write-back that fails leaves the set as it is in memory (a single
            // frame or the new cycle) and the file as it was; the next start tries again.
            if (set.width > MAX_EXPANDED_OBJECT_WIDTH) {
                Log_Formatted("Load_All_Objects():Object %d is %d pixels wide, too wide to expand into a hue "
                              "cycle; it is used as a single frame",
                              i, set.width);
            } else {
                Take_Pending_Message();
                if (!Create_Objects_Hue_Gradient(i, set.width, set.height, HUE_GRADIENT_FRAMES, 0)) {
                    Log_Formatted("Load_All_Objects():Unable to create a hue gradient for object %d", i);
                } else if (!Save_Bitmap(set.images, path)) {
                    Log_Formatted("Load_All_Objects():Unable to save new hue gradient for object %d\n%s", i, path);
                }
            }
        }
        Objects_Loaded++;
        Objects_Pixels += (long long)set.width * set.height;
        Add_Set_Memory(i);
    }
    if (windowed) Show_Wait_Cursor(0);
    if (result) Trace_Exit("Load_All_Objects", &traced);
    return result;
}

int Create_Objects_Hue_Gradient(int index, int width, int height, int count, int step) {
    static int traced = 0;
    Trace_Enter("Create_Objects_Hue_Gradient", traced);
    if (count > 256) count = count % 256;
    if (count < 1) return 0;
    if (count * step > 256 || step == 0) step = 256 / count;
    if (step < 1) return 0;
    if (index < 0 || index >= MAX_OBJECT_SETS || width < 1 || height < 1) return 0;
    Object_Set& set = Objects_Data[index];
    Surface old_strip = set.images;
    if (!old_strip) return 0;

    Surface strip = nullptr;
    if (!Create_SYSTEM_Surface(&strip, width, width * count)) {
        Log_Formatted("Create_Objects_Hue_Gradient():Unable to create resized surface\nobjects # %d\nresized width "
                      "%d\nresized height %d",
                      index, width, width * count);
        Release_Surface(&strip);
        return 0;
    }
    if (!Blit(old_strip, strip, 0, 0, 0, 0, width, height))
        Log_Message("Create_Objects_Hue_Gradient():First frame copy Blit failed");
    for (int i = 1; i < count; i++) {
        // The progress display: the frame made last, in the middle of the picture. When the
        // picture cannot be cleared only the display is skipped; the frames are still made.
        if (!Clear(Hidden_Surface)) {
            Log_Message("Create_Objects_Hue_Gradient(): Clear Hidden FAILED");
        } else {
            if (!Masked_Clip_Blit(strip, Hidden_Surface, 0, (i - 1) * height, (Client_Width - width) / 2,
                                  (Client_Height - height) / 2, width, height))
                Log_Message("Create_Objects_Hue_Gradient():First frame copy Blit failed");
            Display_Hidden_Surface();
        }
        if (!Alter_Hue(old_strip, strip, 0, 0, 0, i * height, width, height, i * step)) {
            Log_Formatted("Create_Objects_Hue_Gradient():Unable to alter hue at step %d", i);
            Release_Surface(&strip);
            return 0;
        }
    }
    Release_Surface(&set.images);
    set.images = strip;
    set.width = width;
    set.height = width * count;
    set.frames = count;
    Trace_Exit("Create_Objects_Hue_Gradient", &traced);
    return 1;
}

int Compact_All_Objects() {
    Release_All_Objects();
    Objects_Memory_Mb = 0.0f;
    Objects_Loaded = 0;
    Objects_Pixels = 0;
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        char path[MAX_PATH_LENGTH];
        if (!Object_Set_Path(i, path, sizeof path) || !File_Exists(path)) {
            if (Objects_Loaded == 0) {
                Log_Message("Load_All_Objects(): No Special Effects files (Objects) Loaded");
                return 0;
            }
            return 1;
        }
        Object_Set& set = Objects_Data[i];
        // A set the loader leaves out is left as it is on disk; the budget holds here too.
        if (!Load_Set_Within_Budget(i, path)) {
            if (!Stand_In_For_Set(i)) {
                Log_Formatted("Load_All_Objects():Unable to make a blank set in place of object %d", i);
                return 0;
            }
            Log_Formatted("Load_All_Objects():Object %d is left out; the other sets are loaded", i);
            Objects_Loaded++;
            Objects_Pixels += (long long)set.width * set.height;
            Add_Set_Memory(i);
            continue;
        }
        if (set.frames == HUE_GRADIENT_FRAMES) {
            if (!Create_Objects_Hue_Gradient(i, set.width, set.width, 1, 1)) {
                Log_Formatted("Load_All_Objects():Unable to create a hue gradient for object %d", i);
                return 0;
            }
            if (!Save_Bitmap(set.images, path)) {
                Log_Formatted("Load_All_Objects():Unable to save new hue gradient for object %d\n%s", i, path);
                return 0;
            }
        }
        Objects_Loaded++;
        Objects_Pixels += (long long)set.width * set.height;
        Add_Set_Memory(i);
        Show_First_Frame(i, 1);
    }
    return 1;
}

int Release_All_Objects() {
    Free_Objects_Queue();
    for (int i = 0; i < MAX_OBJECT_SETS; i++) Release_Surface(&Objects_Data[i].images);
    return 1;
}

int Restore_All_Objects() {
    for (int i = 0; i < MAX_OBJECT_SETS; i++) {
        Surface images = Objects_Data[i].images;
        if (!images || DDraw_Is_Lost(images) != DDERR_SURFACELOST) continue;
        Release_All_Objects();
        // The queue is gone: whoever walks it must start again from the new head.
        Objects_Reload_Count++;
        if (!Load_All_Objects()) {
            Log_Message("Restore_All_Objects(): Load_All_Objects FAILED");
            return 0;
        }
        if (Plasma_Settings.slides_on) {
            Shutdown_Colour_Slides();
            if (!Setup_Colour_Slides(Plasma_Settings.plasma_width, Plasma_Settings.plasma_height,
                                     Plasma_Settings.slide_speed)) {
                Log_Message("Restore_All_Objects(): Setup_Colour_Slides FAILED");
                return 0;
            }
        }
        return 1;
    }
    return 1;
}
