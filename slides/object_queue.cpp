// The object queue: creation, removal and shuffling of nodes, their animation and travel, and
// drawing them onto their slides in the chosen blend mode. Every random choice draws from the
// one generator in a fixed order, so a seeded run places and animates objects the same way.
#include "slides/object_queue.h"
#include "slides/colour_slides.h"

#include <cstdlib>

#include "display/blit.h"
#include "display/surface.h"
#include "platform/system.h"
#include "settings/plasma_settings.h"
#include "shell/error_log.h"
#include "shell/frame_clock.h"
#include "slides/object_blends.h"
#include "slides/objects.h"

// Objects live in one doubly linked queue shared by all slides; each node names its slide and set
// and holds its own copy of the set's size and frame count. Enqueue_Objects appends nodes, and
// Draw_All_Objects_Ex walks the queue for one slide, with each draw first advancing the node's
// animation and position. A draw may reload lost images, which frees the whole queue, so walkers
// compare Objects_Reload_Count before touching a node again. Reassign_Slide_Objects and
// Pick_Random_Object work from the per-set frequencies in the settings rather than from the sets
// stored in the nodes.
Object_Node* Objects_Queue_Head = nullptr;
Object_Node* Objects_Queue_Tail = nullptr;
// Raised by Enqueue_Objects and never lowered by removing nodes. Like Objects_Moving, it gates the
// work for the whole queue, not for one node.
int Objects_Animated = 0;
int Objects_Moving = 0;

// r mod n for a modulus that may come out 0 or less (an empty slide, a set without frames).
static int Rand_Mod(int n) { return Sys_Rand() % (n > 1 ? n : 1); }

// Only a period of exactly 0 stops animation; otherwise the frame count alone decides between
// looping and running back and forth.
static int Animation_Mode_For(double period, int frames) {
    if (period == 0.0) return ANIMATION_NONE;
    return frames == HUE_GRADIENT_FRAMES ? ANIMATION_PING_PONG : ANIMATION_LOOP;
}

static int Slides_Stand_Still() { return Slide_Whole(Plasma_Settings.slide_speed) == 0; }

// A direction of (r mod range) - range / 2 on both axes; never (0, 0) while the slides stand
// still, or a node could stop for good.
static void Draw_Direction(Object_Node* node, int range, int allow_still) {
    // A rejected (0, 0) costs two more random numbers, so the retry shifts every later choice in a
    // seeded run.
    do {
        // Range 12 gives -6 to 5 and range 4 gives -2 to 1, so directions lean slightly towards
        // the negative side.
        node->dx = Sys_Rand() % range - range / 2;
        node->dy = Sys_Rand() % range - range / 2;
    } while (!allow_still && node->dx == 0 && node->dy == 0);
}

// The surface and set index are checked, and the node allocated, before any link changes, so a
// failed call leaves the queue as it was.
int Enqueue_Objects(int objects_type, Surface slide) {
    int slide_width = 0, slide_height = 0;
    if (!Grab_Surface_Dimensions(slide, &slide_width, &slide_height)) {
        Log_Message("Enqueue_Objects():Could not Grab_Surface_Dimensions");
        return 0;
    }
    if (objects_type < 0 || objects_type >= MAX_OBJECT_SETS) {
        Log_Formatted("Enqueue_Objects():Invalid objects_type %d", objects_type);
        return 0;
    }
    Object_Node* node = (Object_Node*)malloc(sizeof(Object_Node));
    if (!node) {
        Log_Message("Enqueue_Objects():malloc FAILED\nOut of system memory!");
        return 0;
    }
    node->next = nullptr;
    node->prev = Objects_Queue_Tail;
    if (Objects_Queue_Tail)
        Objects_Queue_Tail->next = node;
    else
        Objects_Queue_Head = node;
    Objects_Queue_Tail = node;

    const Object_Set& set = Objects_Data[objects_type];
    node->slide = slide;
    node->objects_type = objects_type;
    node->width = set.width;
    node->height = set.height;
    node->frames = set.frames;
    // For a 640 by 480 slide and a 64 pixel object, x falls in 0 to 575 and y in -64 to 479. An
    // object as wide as the slide gets x = 0, yet still uses up a random number.
    node->x = (float)Rand_Mod(slide_width - node->width);
    node->y = (float)(Rand_Mod(slide_height + node->height) - node->height);
    // The float 0.01 widened to double lies just under 0.01, so a setting of 100 gives about
    // 0.99999998, not 1.
    node->animation_period = Plasma_Settings.object_animation_speed[objects_type] * (double)0.01f;
    node->speed = Plasma_Settings.object_speed[objects_type] * 0.1;
    if (node->speed > 0) Objects_Moving = 1;
    node->animation_mode = Animation_Mode_For(node->animation_period, node->frames);
    if (node->animation_mode != ANIMATION_NONE) Objects_Animated = 1;
    Draw_Direction(node, 12, !Slides_Stand_Still());
    node->current_frame = Rand_Mod(node->frames);
    // A random first wait keeps objects of one set from changing frames in step. A whole period of
    // 1 or less always gives 0.
    node->animation_countdown = Rand_Mod(Slide_Whole(node->animation_period));
    node->reverse = 0;
    return 1;
}

// Frees the node, so a caller walking the queue must read next beforehand. Removing the only node
// leaves head and tail both null.
int Remove_Object_Node(Object_Node* node) {
    if (!node) return 0;
    if (node->prev)
        node->prev->next = node->next;
    else
        Objects_Queue_Head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        Objects_Queue_Tail = node->prev;
    free(node);
    return 1;
}

int Free_Objects_Queue() {
    while (Objects_Queue_Head) Remove_Object_Node(Objects_Queue_Head);
    Objects_Queue_Tail = nullptr;
    return 1;
}

int Count_Objects_Queue() {
    int n = 0;
    for (Object_Node* node = Objects_Queue_Head; node; node = node->next) n++;
    return n;
}

// Replacements join the tail, so the same pass reaches them and may replace them again. With A, B,
// C, replacing A gives B, C, A', and C is now a candidate because it is no longer last. A pass
// ends at the current tail, which is never replaced and draws no random number.
int Shuffle_Objects_Queue(int passes) {
    for (int pass = 0; pass < passes; pass++) {
        Object_Node* node = Objects_Queue_Head;
        while (node) {
            Object_Node* next = node->next;
            if (next && Sys_Rand() % 3 == 0) {
                // One out, one in: the set and slide stay, the node moves to the end fresh.
                if (!Enqueue_Objects(node->objects_type, node->slide)) {
                    Log_Message("Shuffle_Objects_Queue(): Enqueue_Objects_Ex FAILED");
                    return 0;
                }
                // Removal comes after the append because the append reads this node's set and
                // slide; if the append fails, the old node stays queued.
                Remove_Object_Node(node);
            }
            node = next;
        }
    }
    return 1;
}

// Moves at most one frame per call, however long the frame took; time beyond the period is
// dropped, not carried over.
int Animate_Object(Object_Node* node) {
    node->animation_countdown -= Frame_Time;
    if (node->animation_countdown >= 0) return 1;
    node->animation_countdown = node->animation_period;
    if (node->frames <= 1 || node->animation_mode == ANIMATION_NONE) return 1;
    if (node->animation_mode == ANIMATION_LOOP) {
        if (++node->current_frame >= node->frames) node->current_frame = 0;
    } else if (!node->reverse) {
        if (++node->current_frame >= node->frames) {
            // The step past the end is undone and a coin toss decides whether to turn. With 10
            // frames, 9 goes to 10 and back to 9, then either heads for 8 at the next step or
            // waits there for another toss. Frame 0 works the same way.
            node->current_frame = node->frames - 1;
            if (Sys_Rand() & 1) node->reverse = 1;
        }
    } else if (--node->current_frame < 0) {
        node->current_frame = 0;
        if (Sys_Rand() & 1) node->reverse = 0;
    }
    return 1;
}

int Move_Object(Object_Node* node, int slide_width, int slide_height) {
    // With ignore_fps the step is fixed per call; otherwise it scales with Frame_Time, and the two
    // agree when Frame_Time is 0.1.
    float step = Plasma_Settings.ignore_fps ? (float)node->speed : (float)(Frame_Time * node->speed * 10);
    node->x += node->dx * step;
    // A new direction is drawn only when the node is off the slide and still heading outwards, so
    // one on its way back is left alone. The draw replaces dy too, so the vertical move below
    // already uses the new value.
    if ((node->dx > 0 && Slide_Whole(node->x) >= slide_width) || (node->dx < 0 && Slide_Whole(node->x) <= -node->width))
        Draw_Direction(node, 12, 0);
    node->y += node->dy * step;
    if ((node->dy > 0 && Slide_Whole(node->y) >= slide_height) || (node->dy < 0 && Slide_Whole(node->y) <= -node->width))
        Draw_Direction(node, 12, 0);
    return 1;
}

int Update_Object(Object_Node* node, int slide_width, int slide_height) {
    if (Objects_Animated) Animate_Object(node);
    if (Objects_Moving) Move_Object(node, slide_width, slide_height);
    return 1;
}

// The node is advanced before anything can fail, so its random numbers are used even if the draw
// then fails. A return of 1 can also mean that a reload cut the draw short.
int Draw_Objects(Surface slide, Object_Node* node) {
    int slide_width = 0, slide_height = 0;
    if (!Grab_Surface_Dimensions(slide, &slide_width, &slide_height)) {
        Log_Message("Draw_Objects():Could not Grab_Surface_Dimensions");
        return 0;
    }
    Update_Object(node, slide_width, slide_height);
    const Object_Set& set = Objects_Data[node->objects_type];
    if (!set.images) return 0;
    if (DDraw_Is_Lost(set.images) == DDERR_SURFACELOST) {
        // Reloading frees the queue this node belongs to; the node is not touched again and the
        // walk that called us starts afresh on the next frame.
        int reloads = Objects_Reload_Count;
        if (!Restore_All_Objects()) return 0;
        // An unchanged count means the images came back without a reload, so the node is still
        // valid and is drawn now.
        if (Objects_Reload_Count != reloads) return 1;
    }
    // Frames are squares stacked downwards in the set's image: with a side of 64, frame 3 starts
    // at row 192.
    int side = set.width;
    int frame = node->current_frame;
    int x = Slide_Whole(node->x), y = Slide_Whole(node->y);
    // Starts as success so that a blend mode outside 0 to 2 draws nothing without reporting an
    // error.
    int result = 1;
    switch (Plasma_Settings.blend_mode) {
    case 0: result = Masked_Clip_Blit_Ex(set.images, slide, 0, frame * side, x, y, side, side, slide_width, slide_height); break;
    case 1: result = Colour_Blend_Blit(set.images, slide, 0, frame * side, x, y, side, side, slide_width, slide_height); break;
    case 2: result = Light_Blend_Blit(set.images, slide, 0, frame * side, x, y, side, side, slide_width, slide_height); break;
    default: break;
    }
    if (!result) {
        Log_Formatted("Draw_Objects():Could not blit \nframe# %d\nof objects id# %d\nto dest (%d,%d)", frame,
                      node->objects_type, x, y);
        return 0;
    }
    return 1;
}

int Draw_All_Objects_Ex(Surface slide) {
    int reloads = Objects_Reload_Count;
    for (Object_Node* node = Objects_Queue_Head; node;) {
        if (node->slide == slide) {
            if (!Draw_Objects(slide, node)) return 0;
            // The sets were reloaded and this queue freed: the rest waits for the next frame.
            if (Objects_Reload_Count != reloads) return 1;
        }
        // Reached only once the reload check has passed; after a reload, reading next would touch
        // freed memory.
        node = node->next;
    }
    return 1;
}

// Gives the slide's nodes new places and frames but keeps their sets, speeds and directions. Each
// is then drawn, which already moves it one step if movement is on.
int Scatter_Objects(Surface slide, int slide_width, int slide_height) {
    int reloads = Objects_Reload_Count;
    for (Object_Node* node = Objects_Queue_Head; node;) {
        if (node->slide == slide) {
            node->x = (float)Rand_Mod(slide_width - node->width);
            // With a width of 64 and a slide height of 480, y falls in -63 to 479, so at least one
            // row starts on the slide.
            node->y = (float)(Rand_Mod(node->width + slide_height - 1) - node->width + 1);
            node->current_frame = Rand_Mod(node->frames);
            if (!Draw_Objects(slide, node)) return 0;
            if (Objects_Reload_Count != reloads) return 1;
        }
        node = node->next;
    }
    return 1;
}

// Makes a node a fresh object of set t, with the slow directions of re-assigned objects. The
// frame is drawn unless `keep_frame` is 0 or more, which is used instead.
static void Reinitialise_Node(Object_Node* node, int t, int slide_width, int slide_height, int keep_frame) {
    const Object_Set& set = Objects_Data[t];
    node->objects_type = t;
    node->width = set.width;
    node->height = set.height;
    node->frames = set.frames;
    node->animation_period = Plasma_Settings.object_animation_speed[t] * (double)0.01f;
    node->speed = Plasma_Settings.object_speed[t] * 0.1;
    node->animation_countdown = Rand_Mod(Slide_Whole(node->animation_period));
    node->x = (float)Rand_Mod(slide_width - node->width);
    node->y = (float)(Rand_Mod(node->width + slide_height - 1) - node->width + 1);
    Draw_Direction(node, 4, !Slides_Stand_Still());
    // A kept frame skips this random draw, so later choices in a seeded run differ between the two
    // cases.
    node->current_frame = keep_frame >= 0 ? keep_frame : Rand_Mod(node->frames);
    node->animation_mode = Animation_Mode_For(node->animation_period, node->frames);
}

// A set's count as the queue was built with it: a preset may hold any number, the queue holds
// at most MAX_OBJECT_FREQUENCY nodes of one set.
static int Clamped_Object_Frequency(int set) {
    int frequency = Plasma_Settings.object_frequency[set];
    if (frequency < 0) return 0;
    return frequency > MAX_OBJECT_FREQUENCY ? MAX_OBJECT_FREQUENCY : frequency;
}

// Sets are dealt out by queue position. With sets 0 and 2 selected at frequencies 2 and 3, the
// first two nodes belong to set 0 and the next three to set 2. Nodes on other slides take up a
// position but stay unchanged, as do nodes beyond the total.
int Reassign_Slide_Objects(Surface slide, int slide_width, int slide_height) {
    Object_Node* node = Objects_Queue_Head;
    for (int j = 0; j < Objects_Loaded && node; j++) {
        if (Plasma_Settings.object_selected[j] != 1) continue;
        for (int k = 0; k < Clamped_Object_Frequency(j) && node; k++) {
            if (node->slide == slide) Reinitialise_Node(node, j, slide_width, slide_height, -1);
            node = node->next;
        }
    }
    return 1;
}

// Chooses a set with a chance in proportion to its frequency. With frequencies 2 and 3 and five
// nodes, k = 3 passes the first set's slots 0 and 1 and lands in the second's 2 to 4. It returns
// 0, leaving the outputs untouched, when the queue is empty or k lies beyond the selected sets'
// total.
int Pick_Random_Object(int* objects_type, int* frame) {
    int n = Count_Objects_Queue();
    if (n == 0) return 0;
    int k = Sys_Rand() % n;
    int slot = 0;
    for (int j = 0; j < Objects_Loaded; j++) {
        if (Plasma_Settings.object_selected[j] != 1) continue;
        int frequency = Clamped_Object_Frequency(j);
        if (frequency > 0 && k < slot + frequency) {
            *objects_type = j;
            *frame = Rand_Mod(Objects_Data[j].frames);
            return 1;
        }
        if (frequency > 0) slot += frequency;
    }
    return 0;
}

int Set_Zone_Objects(Surface slide, int slide_width, int slide_height, int objects_type, int frame) {
    if (objects_type < 0 || objects_type >= MAX_OBJECT_SETS) return 0;
    // The shared frame applies only when nothing is animated and multicoloured zones are off;
    // otherwise each node draws its own.
    int one_frame = Objects_Animated == 0 && Plasma_Settings.multicolour_zones == 0;
    for (Object_Node* node = Objects_Queue_Head; node; node = node->next) {
        if (node->slide != slide) continue;
        Reinitialise_Node(node, objects_type, slide_width, slide_height, one_frame ? frame : -1);
        // Overrides the mode just worked out from the set's period, so the shared frame stays put
        // even if Objects_Animated is raised later.
        if (one_frame) node->animation_mode = ANIMATION_NONE;
    }
    return 1;
}
