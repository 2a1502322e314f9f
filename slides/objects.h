// Object sets: the sprite strips that the colour slides carry. Each set is one bitmap file
// holding a vertical strip of square frames; a single frame is expanded into a 32-frame hue
// cycle the first time it is loaded and written back, and Compact Objects undoes that.
#ifndef QUILLORNE_SLIDES_OBJECTS_H
#define QUILLORNE_SLIDES_OBJECTS_H

#include "platform/ddraw.h"
#include "settings/plasma_settings.h"

// Frame count that marks an expanded hue cycle.
#define HUE_GRADIENT_FRAMES 32
// Widest single frame that is expanded: the expanded strip (32 frames high) must stay a file
// the loader accepts again. Wider single frames are used as they are.
#define MAX_EXPANDED_OBJECT_WIDTH 512

// Decoded pixels that all loaded object sets may hold together: 256 MB at 32 bits per pixel.
// Sets beyond it are not loaded. Each picture has its own cap besides (platform/bmp_file.h).
#define OBJECT_SETS_PIXEL_BUDGET (64LL * 1024 * 1024)

struct Object_Set {
    int width;      // width of the bitmap, also the side of one square frame
    int height;     // height of the whole strip
    int frames;     // height / width
    Surface images; // the strip, colour key 0 (black is transparent), or null
};

// Index = the set's number (its file name without ".bmp").
extern Object_Set Objects_Data[MAX_OBJECT_SETS];
// Number of sets loaded, 0 to 250; sets occupy entries 0 .. Objects_Loaded - 1.
extern int Objects_Loaded;
// Megabytes of pixel data the loaded sets occupy at the display depth.
extern float Objects_Memory_Mb;
// Pixels the loaded sets hold together, counted against OBJECT_SETS_PIXEL_BUDGET.
extern long long Objects_Pixels;
// Counts the reloads made by Restore_All_Objects, so that a walk over the object queue can tell
// that the queue it walks was freed under it.
extern int Objects_Reload_Count;

int Load_All_Objects();
int Create_Objects_Hue_Gradient(int index, int width, int height, int count, int step);
int Compact_All_Objects();
int Release_All_Objects();
int Restore_All_Objects();
// The entry of a loaded set, or null for an index outside the loaded sets.
const Object_Set* Get_Object_Set(int index);
// Path of set `index`'s file. 0 when it does not fit.
int Object_Set_Path(int index, char* out, int size);
// Whether the loader would refuse a set whose file is width x height pixels, on top of the
// `pixels_in_use` of the sets loaded before it: a picture beyond its cap, no whole frame, or more
// pixels than the budget leaves (a single frame counts as the hue cycle it becomes). 1 with the
// reason in `why` when refused, 0 when it would be loaded.
int Object_Set_Refused(int width, int height, long long pixels_in_use, char* why, int why_size);
// The lowest set number with no file yet (the name a new set should take), or MAX_OBJECT_SETS
// when every number is taken.
int Next_Free_Object_Set();

#endif
