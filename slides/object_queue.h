// The object queue: every object travelling over a colour slide is one node of a doubly linked
// queue; drawing a node advances its animation and position and copies its frame onto its slide.
#ifndef QUILLORNE_SLIDES_OBJECT_QUEUE_H
#define QUILLORNE_SLIDES_OBJECT_QUEUE_H

#include "platform/ddraw.h"

#define ANIMATION_NONE 0
#define ANIMATION_PING_PONG 4
#define ANIMATION_LOOP 5

struct Object_Node {
    int objects_type;           // index of the set in Objects_Data
    int animation_mode;         // ANIMATION_NONE, ANIMATION_PING_PONG or ANIMATION_LOOP
    int frames;                 // frame count of the set
    int current_frame;          // 0 .. frames - 1
    float x, y;                 // top-left corner of the frame on the slide
    int dx, dy;                 // direction, whole pixels per unit of step
    double animation_countdown; // seconds left until the next frame change
    double animation_period;    // seconds per frame change; 0 means no animation
    double speed;
    int reverse;                // ping-pong direction: 0 forward, 1 backward
    int width;                  // frame side
    int height;                 // strip height
    Surface slide;              // the slide the node lives on (not owned)
    Object_Node* next;
    Object_Node* prev;
};

extern Object_Node* Objects_Queue_Head;
extern Object_Node* Objects_Queue_Tail;
// At least one node was created with a non-zero animation period / a speed above 0.
extern int Objects_Animated;
extern int Objects_Moving;

int Enqueue_Objects(int objects_type, Surface slide);
int Remove_Object_Node(Object_Node* node);
int Free_Objects_Queue();
int Shuffle_Objects_Queue(int passes);
int Animate_Object(Object_Node* node);
int Move_Object(Object_Node* node, int slide_width, int slide_height);
int Update_Object(Object_Node* node, int slide_width, int slide_height);
int Draw_Objects(Surface slide, Object_Node* node);
int Draw_All_Objects_Ex(Surface slide);
int Scatter_Objects(Surface slide, int slide_width, int slide_height);
int Reassign_Slide_Objects(Surface slide, int slide_width, int slide_height);
int Pick_Random_Object(int* objects_type, int* frame);
int Set_Zone_Objects(Surface slide, int slide_width, int slide_height, int objects_type, int frame);
// Number of nodes in the queue.
int Count_Objects_Queue();

#endif
