// The controls of open dialogs: scroll bars, texts, check boxes, list boxes and picture
// controls as the dialog procedures set and read them, and the calls about the open dialogs.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ddraw_internal.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/window.h"

// Holds the calls through which dialog procedures set and read their controls, working on the
// state kept in each open dialog. A handle is looked up on Dialog_Stack before its fields are
// touched, and an id is then matched against the dialog's controls, so a stale handle or a wrong
// control kind ends in a plain failure answer. Nothing is drawn or sent from here: setters change
// stored values that the drawing code reads on its next frame. End_Dialog and Dlg_Invalidate
// likewise only leave marks in the dialog's state.
#define DIALOG_MAX_LIST_ITEMS 4096
#define DIALOG_MAX_TEXT 1024

// Compares pointers only, so the handle of a dialog that has already closed is refused without
// being dereferenced.
static int Is_Open(Dialog_Window dialog) {
    for (Dialog_State* d : Dialog_Stack)
        if (d == dialog) return 1;
    return 0;
}

Dialog_Control_State* Dialog_Find_Control(Dialog_Window dialog, int id) {
    if (!dialog || !Is_Open(dialog)) return nullptr;
    // The first match wins: among controls that share an id, such as labels with -1, only the
    // first can be reached.
    for (Dialog_Control_State& c : dialog->controls)
        if (c.id == id) return &c;
    return nullptr;
}

// Takes two kinds because both sorts of check box answer to the same calls; callers that want a
// single kind pass it twice.
Dialog_Control_State* Dialog_Find_Kind(Dialog_Window dialog, int id, int kind_a, int kind_b) {
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c) return nullptr;
    if (c->kind != kind_a && c->kind != kind_b) return nullptr;
    return c;
}

// Decides where the Tab key can stop; labels, group boxes, pictures and disabled controls are
// passed over.
int Dialog_Takes_Focus(const Dialog_Control_State* c) {
    if (!c || !c->enabled) return 0;
    switch (c->kind) {
    case DLG_PUSHBUTTON:
    case DLG_DEFPUSHBUTTON:
    case DLG_CHECKBOX:
    case DLG_AUTOCHECKBOX:
    case DLG_SCROLLBAR:
    case DLG_LISTBOX: return 1;
    default: return 0;
    }
}

int Dlg_Set_Scroll_Range(Dialog_Window dialog, int id, int minimum, int maximum) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    if (!c) return 0;
    if (minimum > maximum) {
        int t = minimum;
        minimum = maximum;
        maximum = t;
    }
    c->minimum = minimum;
    c->maximum = maximum;
    // The old position may lie outside the new range: a bar at 50 that gets the range 1 to 20
    // moves to 20.
    c->position = Clamp(c->position, minimum, maximum);
    return 1;
}

int Dlg_Get_Scroll_Range(Dialog_Window dialog, int id, int* minimum, int* maximum) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    if (!c) return 0;
    if (minimum) *minimum = c->minimum;
    if (maximum) *maximum = c->maximum;
    return 1;
}

int Dlg_Set_Scroll_Pos(Dialog_Window dialog, int id, int position) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    if (!c) return 0;
    int previous = c->position;
    c->position = Clamp(position, c->minimum, c->maximum);
    return previous;
}

int Dlg_Get_Scroll_Pos(Dialog_Window dialog, int id) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    return c ? c->position : 0;
}

int Dlg_Set_Item_Text(Dialog_Window dialog, int id, const char* text) {
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c) return 0;
    c->text = text ? text : "";
    // Longer texts are cut to the limit without an error, and the call still answers 1.
    if (c->text.size() > DIALOG_MAX_TEXT) c->text.resize(DIALOG_MAX_TEXT);
    return 1;
}

int Dlg_Get_Item_Text(Dialog_Window dialog, int id, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c) return 0;
    snprintf(out, size, "%s", c->text.c_str());
    // Answers what was stored, not the full length: a text of 10 characters read into a buffer of
    // 4 gives 3, leaving one place for the terminator.
    return (int)(c->text.size() < size ? c->text.size() : size - 1);
}

int Dlg_Set_Item_Int(Dialog_Window dialog, int id, int value, int is_signed) {
    char text[32];
    if (is_signed) snprintf(text, sizeof text, "%d", value);
    else snprintf(text, sizeof text, "%u", (unsigned)value);
    return Dlg_Set_Item_Text(dialog, id, text);
}

int Dlg_Get_Item_Int(Dialog_Window dialog, int id, int* ok, int is_signed) {
    // Cleared first so that every early return reports failure; the answer 0 alone cannot be told
    // from a text that says 0.
    if (ok) *ok = 0;
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c || c->text.empty()) return 0;
    const char* s = c->text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    long long v = strtoll(s, &end, 10);
    while (end && *end == ' ') end++;
    if (!end || *end || errno) return 0;
    // The wider type lets both ranges be checked before narrowing: 4294967295 passes as unsigned
    // but fails as signed.
    if (is_signed ? (v < INT_MIN || v > INT_MAX) : (v < 0 || v > (long long)UINT_MAX)) return 0;
    if (ok) *ok = 1;
    // An unsigned value above INT_MAX comes back as a negative int, so 4294967295 is answered as
    // -1 and the caller casts it back.
    return (int)(unsigned)v;
}

int Dlg_Check_Button(Dialog_Window dialog, int id, int state) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_CHECKBOX, DLG_AUTOCHECKBOX);
    if (!c) return 0;
    c->checked = state ? BST_CHECKED : BST_UNCHECKED;
    return 1;
}

int Dlg_Is_Checked(Dialog_Window dialog, int id) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_CHECKBOX, DLG_AUTOCHECKBOX);
    return c ? c->checked : BST_UNCHECKED;
}

int Dlg_List_Insert_String(Dialog_Window dialog, int id, int index, const char* text) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_LISTBOX, DLG_LISTBOX);
    if (!c || c->items.size() >= DIALOG_MAX_LIST_ITEMS) return -1;
    // An index past the end appends just as -1 does, so the insert position is within the list.
    if (index < 0 || index > (int)c->items.size()) index = (int)c->items.size();
    c->items.insert(c->items.begin() + index, text ? text : "");
    // Keeps the same entry selected when the texts move down: with entry 2 selected, an insert at
    // 1 makes it 3, while an insert at 3 leaves it at 2. No selection (-1) is below every index
    // and stays.
    if (c->selection >= index) c->selection++;
    return index;
}

int Dlg_List_Add_String(Dialog_Window dialog, int id, const char* text) {
    return Dlg_List_Insert_String(dialog, id, -1, text);
}

int Dlg_List_Set_Selection(Dialog_Window dialog, int id, int index) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_LISTBOX, DLG_LISTBOX);
    if (!c) return 0;
    // An index outside the list clears the selection, as the system's list boxes do.
    if (index < 0 || index >= (int)c->items.size()) {
        c->selection = -1;
        // Clearing on purpose with -1 counts as success; another index outside the list also
        // clears but answers 0.
        return index == -1;
    }
    c->selection = index;
    return 1;
}

int Dlg_List_Get_Selection(Dialog_Window dialog, int id) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_LISTBOX, DLG_LISTBOX);
    return c ? c->selection : -1;
}

int Dlg_Get_Client_Rect(Dialog_Window dialog, int id, Win_Rect* rect) {
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c || !rect) return 0;
    rect->left = rect->top = 0;
    rect->right = c->width;
    rect->bottom = c->height;
    return 1;
}

int Dlg_Get_Item_DC(Dialog_Window dialog, int id, Gdi_Dc* out) {
    if (!out) return 0;
    *out = nullptr;
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_PICTURE, DLG_PICTURE);
    // A control has one context at a time; a second request fails until Dlg_Release_Item_DC has
    // been called.
    if (!c || c->dc) return 0;
    // The pixels are made at the first request and kept after the release, so later contexts
    // continue on the same picture. They start black and are at least 1 by 1.
    if (!c->pixels) {
        int w = c->width > 0 ? c->width : 1, h = c->height > 0 ? c->height : 1;
        c->pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!c->pixels) return 0;
        SDL_FillRect(c->pixels, nullptr, 0);
    }
    c->dc = Gdi_Create_DC_On_Pixels(c->pixels);
    *out = c->dc;
    return c->dc != nullptr;
}

int Dlg_Release_Item_DC(Dialog_Window dialog, int id, Gdi_Dc dc) {
    Dialog_Control_State* c = Dialog_Find_Kind(dialog, id, DLG_PICTURE, DLG_PICTURE);
    // Only the context that was handed out is accepted, so a wrong or repeated release changes
    // nothing.
    if (!c || !c->dc || c->dc != dc) return 0;
    Gdi_Delete_DC(c->dc);
    c->dc = nullptr;
    return 1;
}

int Dlg_Invalidate(Dialog_Window dialog) {
    if (!dialog || !Is_Open(dialog)) return 0;
    dialog->paint_pending = 1;
    return 1;
}

int Dlg_Map_Units(int x_units, int y_units, int* x_pixels, int* y_pixels) {
    int bx = 0, by = 0;
    Ui_Dialog_Base_Units(&bx, &by);
    // Multiplies before dividing to keep precision, then drops the fraction: with a base unit of
    // 6, 7 units give 42 / 4 = 10 pixels.
    if (x_pixels) *x_pixels = x_units * bx / 4;
    if (y_pixels) *y_pixels = y_units * by / 8;
    return 1;
}

Dialog_Window Dialog_Current() { return Dialog_Stack.empty() ? nullptr : Dialog_Stack.back(); }

int Dialog_Showing() { return !Dialog_Stack.empty(); }

int End_Dialog(Dialog_Window dialog, int code) {
    if (!dialog || !Is_Open(dialog)) return 0;
    // Only marks the dialog, which stays on the stack, so its controls can still be read and set.
    // A second call replaces the code.
    dialog->ended = 1;
    dialog->end_code = code;
    return 1;
}

int Dialog_Flip_To_GDI_Surface() {
    if (DDraw_Get_Renderer()) DDraw_Present();
    return 1;
}

// DELIBERATE: the cursor is a counted show and hide, so nested dialogs keep it shown.
int Dialog_Show_Cursor(int show) {
    static int count = 0;
    // Others set the cursor directly (the window's style does): start from what is shown.
    int visible = Win_Cursor_Visible();
    // Brings the count in line with the screen before counting. With a visible cursor, show and
    // hide go 0, 1, 0 and it stays visible; with a hidden one they go -1, 0, -1 and it ends hidden
    // again.
    if (visible && count < 0) count = 0;
    if (!visible && count >= 0) count = -1;
    count += show ? 1 : -1;
    Win_Show_Cursor(count >= 0);
    return count;
}
