// Shared by the dialog files only: the live state of open dialogs and the actions a user (or the
// script) performs on them.
//   dialog.cpp           the runner: messages to the procedure, the scripted and interactive user
//   dialog_controls.cpp  the controls as procedures set and read them
//   dialog_records.cpp   what tests read back of dialogs that ran
//   dialog_script.cpp    the script's dialog actions parsed
//   dialog_draw.cpp      the dialogs drawn with Dear ImGui, and what the user does there
#ifndef QUILLORNE_PLATFORM_DIALOG_INTERNAL_H
#define QUILLORNE_PLATFORM_DIALOG_INTERNAL_H

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/clamp.h"
#include "platform/dialog.h"

struct Dialog_Control_State {
    const Dialog_Control* control;
    int kind;
    int id;
    std::string text;
    int enabled;
    int minimum, maximum, position;  // scroll bars
    int checked;                     // check boxes
    std::vector<std::string> items;  // list boxes
    int selection;
    int scrolled_to;     // list boxes: the selection last scrolled into view (-2 before the first frame)
    int selection_shown; // list boxes: 1 when the selected entry was wholly in view in the last frame
    SDL_Surface* pixels;  // picture controls: 0x00RRGGBB
    Gdi_Dc dc;
    int x, y, width, height;  // pixels, in the dialog's client area
};

#define DLG_ACTION_COMMAND 1     // id, value = notification
#define DLG_ACTION_SCROLL 2      // id, code, value = position
#define DLG_ACTION_CLICK_CHECK 3 // id
#define DLG_ACTION_LIST 4        // id, value = index
#define DLG_ACTION_MOVE 5        // x, y
#define DLG_ACTION_MOUSE_MOVE 6  // x, y
#define DLG_ACTION_LBUTTON 7     // x, y
#define DLG_ACTION_ENTER 8       // the focused push button, else the default button
#define DLG_ACTION_ESCAPE 9
#define DLG_ACTION_SNAP 10
#define DLG_ACTION_PAINT 11
#define DLG_ACTION_KEY 12  // value = SDL scancode: down in one drawn frame, up in the next
#define DLG_ACTION_IDLE 13 // one idle turn: the owner's WM_ENTERIDLE and a drawn frame

struct Dialog_Action {
    int kind;
    int id;
    int code;
    int value;
    int x, y;
};

struct Dialog_State {
    const Dialog_Template* dialog_template;
    Dialog_Procedure procedure;
    Win_Window owner;
    std::vector<Dialog_Control_State> controls;
    int ended;
    int end_code;
    int paint_pending;
    int width, height;  // client pixels
    int x, y;           // position in the owner's client area; placed once centred
    int placed;
    int focus;          // index into controls, -1 for none
    std::deque<Dialog_Action> pending;  // actions from the drawn frame, run after it
    // The scroll bar under the mouse: its index, the part (1 left arrow, 2 page left, 3 thumb,
    // 4 page right, 5 right arrow), when it repeats next, and the last dragged position.
    int active_bar;
    int active_part;
    double next_repeat;
    int drag_position;
    int drag_grab;  // pixels between the thumb's left edge and the mouse
};

// The open dialogs, the lowest first.
extern std::vector<Dialog_State*> Dialog_Stack;
// The control with that id (the first of equals), or null.
Dialog_Control_State* Dialog_Find_Control(Dialog_Window dialog, int id);
// The same, only when the control is of one of the two kinds.
Dialog_Control_State* Dialog_Find_Kind(Dialog_Window dialog, int id, int kind_a, int kind_b);
// 1 when the control takes the keyboard focus.
int Dialog_Takes_Focus(const Dialog_Control_State* control);

// Records the dialog's controls for tests (end_code -1 for a "snap" while it is open).
void Dialog_Record(Dialog_State* d, int end_code);
// Counts a dialog opened (Dialog_Opened_Count).
void Dialog_Count_Opened();

// Turns a script action into the actions it stands for; 0 when it is not a dialog's.
int Dialog_Parse_Script_Action(const char* action, Dialog_State* d, std::vector<Dialog_Action>* out);

// Drawn by the UI layer inside its frame (platform/dialog_draw.cpp). Every dialog below the top
// one is dimmed; covered: a file dialog is on top of them all, so none is the top one. The
// picture itself is never dimmed: it shows the values being chosen.
int Dialog_Showing();
void Dialog_Draw(int covered);
// The dimming of a dialog below another: black at this alpha over its whole window.
#define DIALOG_DIM_ALPHA 110
// 1 with the point (x, y) inside a dialog's box of width x height at origin when the mouse is at
// (mouse_x, mouse_y) there; 0 for a point outside and for no mouse at all.
int Dialog_Mouse_In_Box(float mouse_x, float mouse_y, float origin_x, float origin_y, int width, int height, int* x,
                        int* y);
// Base units of the dialog font in pixels (measured once from the UI font).
void Ui_Dialog_Base_Units(int* x, int* y);
// A texture of the pixels that lives until the current layer frame has been rendered.
void* Ui_Frame_Texture(SDL_Surface* pixels);

#endif
