// The modal dialog runner: the controls' state, the messages to the dialog procedure, the
// scripted user and the interactive loop that keeps presenting the picture under the dialog.
#include "platform/dialog.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ddraw_internal.h"
#include "platform/dialog_internal.h"
#include "platform/script.h"
#include "platform/sdl_internal.h"
#include "platform/ui_layer.h"

std::vector<Dialog_State*> Dialog_Stack;

#define DIALOG_MAX_CONTROLS 256
#define DIALOG_MAX_LIST_ITEMS 4096
#define DIALOG_MAX_TEXT 1024

struct Dialog_Record_Control {
    int id;
    std::string text;
    int minimum, maximum, position;
    int checked;
    int selection;
    int selection_shown;
    int count;
    std::vector<std::string> items;
    int picture_width, picture_height;
    std::vector<uint32_t> picture;
};

struct Dialog_Record_Entry {
    std::string name;
    int end_code;
    std::vector<Dialog_Record_Control> controls;
};

static std::deque<Dialog_Record_Entry> Records;
static int Opened_Count = 0;

// ---- controls ----

static int Is_Open(Dialog_Window dialog) {
    for (Dialog_State* d : Dialog_Stack)
        if (d == dialog) return 1;
    return 0;
}

Dialog_Control_State* Dialog_Find_Control(Dialog_Window dialog, int id) {
    if (!dialog || !Is_Open(dialog)) return nullptr;
    for (Dialog_Control_State& c : dialog->controls)
        if (c.id == id) return &c;
    return nullptr;
}

static Dialog_Control_State* Find_Kind(Dialog_Window dialog, int id, int kind_a, int kind_b) {
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c) return nullptr;
    if (c->kind != kind_a && c->kind != kind_b) return nullptr;
    return c;
}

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

static int Clamp(int value, int minimum, int maximum) {
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

int Dlg_Set_Scroll_Range(Dialog_Window dialog, int id, int minimum, int maximum) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    if (!c) return 0;
    if (minimum > maximum) {
        int t = minimum;
        minimum = maximum;
        maximum = t;
    }
    c->minimum = minimum;
    c->maximum = maximum;
    c->position = Clamp(c->position, minimum, maximum);
    return 1;
}

int Dlg_Get_Scroll_Range(Dialog_Window dialog, int id, int* minimum, int* maximum) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    if (!c) return 0;
    if (minimum) *minimum = c->minimum;
    if (maximum) *maximum = c->maximum;
    return 1;
}

int Dlg_Set_Scroll_Pos(Dialog_Window dialog, int id, int position) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    if (!c) return 0;
    int previous = c->position;
    c->position = Clamp(position, c->minimum, c->maximum);
    return previous;
}

int Dlg_Get_Scroll_Pos(Dialog_Window dialog, int id) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_SCROLLBAR, DLG_SCROLLBAR);
    return c ? c->position : 0;
}

int Dlg_Set_Item_Text(Dialog_Window dialog, int id, const char* text) {
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c) return 0;
    c->text = text ? text : "";
    if (c->text.size() > DIALOG_MAX_TEXT) c->text.resize(DIALOG_MAX_TEXT);
    return 1;
}

int Dlg_Get_Item_Text(Dialog_Window dialog, int id, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c) return 0;
    snprintf(out, size, "%s", c->text.c_str());
    return (int)(c->text.size() < size ? c->text.size() : size - 1);
}

int Dlg_Set_Item_Int(Dialog_Window dialog, int id, int value, int is_signed) {
    char text[32];
    if (is_signed) snprintf(text, sizeof text, "%d", value);
    else snprintf(text, sizeof text, "%u", (unsigned)value);
    return Dlg_Set_Item_Text(dialog, id, text);
}

int Dlg_Get_Item_Int(Dialog_Window dialog, int id, int* ok, int is_signed) {
    if (ok) *ok = 0;
    Dialog_Control_State* c = Dialog_Find_Control(dialog, id);
    if (!c || c->text.empty()) return 0;
    const char* s = c->text.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(s, &end, 10);
    while (end && *end == ' ') end++;
    if (!end || *end || errno) return 0;
    if (is_signed ? (v < INT_MIN || v > INT_MAX) : (v < 0 || v > (long long)UINT_MAX)) return 0;
    if (ok) *ok = 1;
    return (int)(unsigned)v;
}

int Dlg_Check_Button(Dialog_Window dialog, int id, int state) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_CHECKBOX, DLG_AUTOCHECKBOX);
    if (!c) return 0;
    c->checked = state ? BST_CHECKED : BST_UNCHECKED;
    return 1;
}

int Dlg_Is_Checked(Dialog_Window dialog, int id) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_CHECKBOX, DLG_AUTOCHECKBOX);
    return c ? c->checked : BST_UNCHECKED;
}

int Dlg_List_Insert_String(Dialog_Window dialog, int id, int index, const char* text) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_LISTBOX, DLG_LISTBOX);
    if (!c || c->items.size() >= DIALOG_MAX_LIST_ITEMS) return -1;
    if (index < 0 || index > (int)c->items.size()) index = (int)c->items.size();
    c->items.insert(c->items.begin() + index, text ? text : "");
    if (c->selection >= index) c->selection++;
    return index;
}

int Dlg_List_Add_String(Dialog_Window dialog, int id, const char* text) {
    return Dlg_List_Insert_String(dialog, id, -1, text);
}

int Dlg_List_Set_Selection(Dialog_Window dialog, int id, int index) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_LISTBOX, DLG_LISTBOX);
    if (!c) return 0;
    // An index outside the list clears the selection, as the system's list boxes do.
    if (index < 0 || index >= (int)c->items.size()) {
        c->selection = -1;
        return index == -1;
    }
    c->selection = index;
    return 1;
}

int Dlg_List_Get_Selection(Dialog_Window dialog, int id) {
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_LISTBOX, DLG_LISTBOX);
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
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_PICTURE, DLG_PICTURE);
    if (!c || c->dc) return 0;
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
    Dialog_Control_State* c = Find_Kind(dialog, id, DLG_PICTURE, DLG_PICTURE);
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
    if (x_pixels) *x_pixels = x_units * bx / 4;
    if (y_pixels) *y_pixels = y_units * by / 8;
    return 1;
}

Dialog_Window Dialog_Current() { return Dialog_Stack.empty() ? nullptr : Dialog_Stack.back(); }

int Dialog_Showing() { return !Dialog_Stack.empty(); }

int End_Dialog(Dialog_Window dialog, int code) {
    if (!dialog || !Is_Open(dialog)) return 0;
    dialog->ended = 1;
    dialog->end_code = code;
    return 1;
}

int Dialog_Flip_To_GDI_Surface() {
    if (DDraw_Get_Renderer()) DDraw_Present();
    return 1;
}

int Dialog_Show_Cursor(int show) {
    static int count = 0;
    // Others set the cursor directly (the window's style does): start from what is shown.
    int visible = Win_Cursor_Visible();
    if (visible && count < 0) count = 0;
    if (!visible && count >= 0) count = -1;
    count += show ? 1 : -1;
    Win_Show_Cursor(count >= 0);
    return count;
}

// ---- records for tests ----

static void Record_Dialog(Dialog_State* d, int end_code) {
    Dialog_Record_Entry entry;
    entry.name = d->dialog_template->name ? d->dialog_template->name : "";
    entry.end_code = end_code;
    for (const Dialog_Control_State& c : d->controls) {
        Dialog_Record_Control r;
        r.id = c.id;
        r.text = c.text;
        r.minimum = c.minimum;
        r.maximum = c.maximum;
        r.position = c.position;
        r.checked = c.checked;
        r.selection = c.selection;
        r.selection_shown = c.selection_shown;
        r.count = (int)c.items.size();
        r.items = c.items;
        r.picture_width = r.picture_height = 0;
        if (c.pixels && SDL_LockSurface(c.pixels) == 0) {
            r.picture_width = c.pixels->w;
            r.picture_height = c.pixels->h;
            for (int y = 0; y < c.pixels->h; y++)
                for (int x = 0; x < c.pixels->w; x++)
                    r.picture.push_back(DD_Read_Raw(c.pixels, 4, x, y) & 0xFFFFFFu);
            SDL_UnlockSurface(c.pixels);
        }
        entry.controls.push_back(r);
    }
    Records.push_back(entry);
    while (Records.size() > DIALOG_MAX_RECORDS) Records.pop_front();
}

static const Dialog_Record_Entry* Record_At(int record) {
    if (Records.empty()) return nullptr;
    if (record < 0) return &Records.back();
    if (record >= (int)Records.size()) return nullptr;
    return &Records[(size_t)record];
}

static const Dialog_Record_Control* Record_Control(int record, int id) {
    const Dialog_Record_Entry* e = Record_At(record);
    if (!e) return nullptr;
    for (const Dialog_Record_Control& c : e->controls)
        if (c.id == id) return &c;
    return nullptr;
}

int Dialog_Record_Count() { return (int)Records.size(); }
void Dialog_Records_Clear() {
    Records.clear();
    Opened_Count = 0;
}
int Dialog_Opened_Count() { return Opened_Count; }

const char* Dialog_Record_Name(int record) {
    const Dialog_Record_Entry* e = Record_At(record);
    return e ? e->name.c_str() : "";
}

int Dialog_Record_End_Code(int record) {
    const Dialog_Record_Entry* e = Record_At(record);
    return e ? e->end_code : -1;
}

int Dialog_Record_Text(int record, int id, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    const Dialog_Record_Control* c = Record_Control(record, id);
    if (!c) return 0;
    snprintf(out, size, "%s", c->text.c_str());
    return 1;
}

int Dialog_Record_Scroll_Pos(int record, int id) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    return c ? c->position : 0;
}

int Dialog_Record_Scroll_Range(int record, int id, int* minimum, int* maximum) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    if (!c) return 0;
    if (minimum) *minimum = c->minimum;
    if (maximum) *maximum = c->maximum;
    return 1;
}

int Dialog_Record_Checked(int record, int id) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    return c ? c->checked : 0;
}

int Dialog_Record_List_Selection(int record, int id) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    return c ? c->selection : -1;
}

int Dialog_Record_List_Selection_Shown(int record, int id) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    return c ? c->selection_shown : 0;
}

int Dialog_Record_List_Count(int record, int id) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    return c ? c->count : 0;
}

int Dialog_Record_List_Text(int record, int id, int index, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    const Dialog_Record_Control* c = Record_Control(record, id);
    if (!c || index < 0 || index >= (int)c->items.size()) return 0;
    snprintf(out, size, "%s", c->items[(size_t)index].c_str());
    return 1;
}

long Dialog_Record_Picture_Pixel(int record, int id, int x, int y) {
    const Dialog_Record_Control* c = Record_Control(record, id);
    if (!c || x < 0 || y < 0 || x >= c->picture_width || y >= c->picture_height) return -1;
    return (long)c->picture[(size_t)y * (size_t)c->picture_width + (size_t)x];
}

// ---- messages ----

static int Send(Dialog_State* d, unsigned message, uint64_t wparam, int64_t lparam) {
    if (!d->procedure) return 0;
    return d->procedure(d, message, wparam, lparam);
}

static int64_t Point_Param(int x, int y) { return (int64_t)(((unsigned)x & 0xFFFFu) | (((unsigned)y & 0xFFFFu) << 16)); }

static Dialog_Control_State* Default_Button(Dialog_State* d) {
    for (Dialog_Control_State& c : d->controls)
        if (c.kind == DLG_DEFPUSHBUTTON) return &c;
    return nullptr;
}

static void Press(Dialog_State* d, int id) {
    Dialog_Control_State* c = Dialog_Find_Control(d, id);
    if (c && !c->enabled) return;
    Send(d, WM_COMMAND, DLG_MAKE_WPARAM(id, BN_CLICKED), 0);
}

static Win_Window Presenting_Window(Dialog_State* d);
static void Type_Key(Dialog_State* d, int scancode);
static void Run_Pending(Dialog_State* d);
static void Run_Drawn_Frame(Dialog_State* d, Win_Window window);

// Carries out one action of the user on the dialog.
static void Perform(Dialog_State* d, const Dialog_Action& a) {
    switch (a.kind) {
    case DLG_ACTION_KEY: Type_Key(d, a.value); break;
    case DLG_ACTION_IDLE: {
        Win_Window window = Presenting_Window(d);
        if (window) Run_Drawn_Frame(d, window);
        else if (d->owner) Win_Send_Message(d->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
        break;
    }
    case DLG_ACTION_COMMAND: Press(d, a.id); break;
    case DLG_ACTION_SCROLL: {
        Dialog_Control_State* c = Find_Kind(d, a.id, DLG_SCROLLBAR, DLG_SCROLLBAR);
        if (!c || !c->enabled) break;
        int position = a.value;
        if (a.code == SB_THUMBTRACK || a.code == SB_THUMBPOSITION) position = Clamp(position, c->minimum, c->maximum);
        if (position < 0) position = 0;  // a 16-bit field; the system's bars report no negative positions
        Send(d, WM_HSCROLL, DLG_MAKE_WPARAM(a.code, position), a.id);
        break;
    }
    case DLG_ACTION_CLICK_CHECK: {
        Dialog_Control_State* c = Find_Kind(d, a.id, DLG_CHECKBOX, DLG_AUTOCHECKBOX);
        if (!c || !c->enabled) break;
        if (c->kind == DLG_AUTOCHECKBOX) c->checked = c->checked ? BST_UNCHECKED : BST_CHECKED;
        Send(d, WM_COMMAND, DLG_MAKE_WPARAM(a.id, BN_CLICKED), 0);
        break;
    }
    case DLG_ACTION_LIST: {
        Dialog_Control_State* c = Find_Kind(d, a.id, DLG_LISTBOX, DLG_LISTBOX);
        if (!c || !c->enabled || a.value < 0 || a.value >= (int)c->items.size()) break;
        c->selection = a.value;
        Send(d, WM_COMMAND, DLG_MAKE_WPARAM(a.id, LBN_SELCHANGE), 0);
        break;
    }
    case DLG_ACTION_MOVE:
        d->x = a.x;
        d->y = a.y;
        Send(d, WM_MOVE, 0, Point_Param(a.x, a.y));
        break;
    case DLG_ACTION_MOUSE_MOVE: Send(d, WM_MOUSEMOVE, 0, Point_Param(a.x, a.y)); break;
    case DLG_ACTION_LBUTTON: Send(d, WM_LBUTTONDOWN, 1, Point_Param(a.x, a.y)); break;
    case DLG_ACTION_ENTER: {
        Dialog_Control_State* focused =
            d->focus >= 0 && d->focus < (int)d->controls.size() ? &d->controls[(size_t)d->focus] : nullptr;
        if (focused && (focused->kind == DLG_PUSHBUTTON || focused->kind == DLG_DEFPUSHBUTTON)) {
            Press(d, focused->id);
            break;
        }
        Dialog_Control_State* def = Default_Button(d);
        Press(d, def ? def->id : IDOK);
        break;
    }
    case DLG_ACTION_ESCAPE: Send(d, WM_COMMAND, DLG_MAKE_WPARAM(IDCANCEL, BN_CLICKED), 0); break;
    case DLG_ACTION_SNAP: Record_Dialog(d, -1); break;
    case DLG_ACTION_PAINT: Send(d, WM_PAINT, 0, 0); break;
    default: break;
    }
    if (!d->ended && d->paint_pending) {
        d->paint_pending = 0;
        Send(d, WM_PAINT, 0, 0);
    }
}

// One idle turn of the dialog: the owner may draw a frame of its picture (WM_ENTERIDLE), which
// presents the dialog on top; when it draws none, the dialog is presented over the picture as
// it stands. Then what the user did in the frame.
static void Run_Drawn_Frame(Dialog_State* d, Win_Window window) {
    long presented = DDraw_Presentations();
    if (d->owner) Win_Send_Message(d->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    if (d->ended) return;
    if (DDraw_Presentations() == presented) Ui_Present(window);
    Run_Pending(d);
}

static void Run_Pending(Dialog_State* d) {
    while (!d->pending.empty() && !d->ended) {
        Dialog_Action a = d->pending.front();
        d->pending.pop_front();
        Perform(d, a);
    }
    d->pending.clear();
}

// A key typed as on the keyboard: down in one drawn frame, up in the next, so that it takes the
// keyboard's road (the focus, the arrows on bars and lists, Esc and Enter); a third frame shows
// what the key scrolled, as the screen would a moment later.
static void Type_Key(Dialog_State* d, int scancode) {
    Win_Window window = Presenting_Window(d);
    if (!window) {
        fprintf(stderr, "dialog script: no window to type a key into; skipped\n");
        return;
    }
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = (SDL_Scancode)scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode((SDL_Scancode)scancode);
    Ui_Feed_Event(&e);
    Run_Drawn_Frame(d, window);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    Ui_Feed_Event(&e);
    if (!d->ended) Run_Drawn_Frame(d, window);
    if (!d->ended) Run_Drawn_Frame(d, window);
}

// ---- the scripted user ----

static int Parse_Int(const char* s, int* out) {
    if (!s || !*s) return 0;
    char* end = nullptr;
    errno = 0;
    long v = strtol(s, &end, 10);
    if (*end || errno || v < INT_MIN || v > INT_MAX) return 0;
    *out = (int)v;
    return 1;
}

static int Scroll_Code(const char* name) {
    static const char* names[] = {"LINELEFT", "LINERIGHT", "PAGELEFT", "PAGERIGHT", "THUMBPOSITION",
                                  "THUMBTRACK", "LEFT", "RIGHT", "ENDSCROLL"};
    for (int i = 0; i < 9; i++)
        if (strcmp(name, names[i]) == 0) return i;
    int code = -1;
    if (Parse_Int(name, &code) && code >= 0 && code <= 0xFFFF) return code;
    return -1;
}

// Splits "a:b:c" into at most 4 fields (in place).
static int Split(char* text, char* fields[4]) {
    int n = 0;
    char* p = text;
    while (n < 4) {
        fields[n++] = p;
        char* colon = strchr(p, ':');
        if (!colon) break;
        *colon = 0;
        p = colon + 1;
    }
    return n;
}

// Turns a script action into the actions it stands for. 1 when it is a dialog action (the
// list may stay empty for a malformed one, which is reported and skipped), 0 when it belongs
// to something else (a file dialog or a message box).
static int Parse_Script_Action(const char* action, Dialog_State* d, std::vector<Dialog_Action>* out) {
    char text[256];
    snprintf(text, sizeof text, "%s", action);
    char* f[4] = {nullptr, nullptr, nullptr, nullptr};
    int n = Split(text, f);
    Dialog_Action a = {0, 0, 0, 0, 0, 0};
    const char* verb = f[0];
    int ok = 1;
    if (strcmp(verb, "ok") == 0 && n == 1) {
        a.kind = DLG_ACTION_COMMAND;
        a.id = IDOK;
        out->push_back(a);
    } else if (strcmp(verb, "cancel") == 0 && n == 1) {
        a.kind = DLG_ACTION_COMMAND;
        a.id = IDCANCEL;
        out->push_back(a);
    } else if (strcmp(verb, "enter") == 0 && n == 1) {
        a.kind = DLG_ACTION_ENTER;
        out->push_back(a);
    } else if (strcmp(verb, "esc") == 0 && n == 1) {
        a.kind = DLG_ACTION_ESCAPE;
        out->push_back(a);
    } else if (strcmp(verb, "idle") == 0 && n == 1) {
        a.kind = DLG_ACTION_IDLE;
        out->push_back(a);
    } else if (strcmp(verb, "snap") == 0 && n == 1) {
        a.kind = DLG_ACTION_SNAP;
        out->push_back(a);
    } else if (strcmp(verb, "paint") == 0 && n == 1) {
        a.kind = DLG_ACTION_PAINT;
        out->push_back(a);
    } else if (strcmp(verb, "press") == 0) {
        ok = n == 2 && Parse_Int(f[1], &a.id);
        a.kind = DLG_ACTION_COMMAND;
        if (ok) out->push_back(a);
    } else if (strcmp(verb, "key") == 0) {
        a.kind = DLG_ACTION_KEY;
        a.value = n == 2 ? (int)SDL_GetScancodeFromName(f[1]) : (int)SDL_SCANCODE_UNKNOWN;
        ok = a.value != SDL_SCANCODE_UNKNOWN;
        if (ok) out->push_back(a);
    } else if (strcmp(verb, "check") == 0) {
        ok = n == 2 && Parse_Int(f[1], &a.id);
        a.kind = DLG_ACTION_CLICK_CHECK;
        if (ok) out->push_back(a);
    } else if (strcmp(verb, "list") == 0) {
        ok = n == 3 && Parse_Int(f[1], &a.id) && Parse_Int(f[2], &a.value);
        a.kind = DLG_ACTION_LIST;
        if (ok) out->push_back(a);
    } else if (strcmp(verb, "click") == 0 || strcmp(verb, "mousemove") == 0 || strcmp(verb, "move") == 0) {
        a.kind = strcmp(verb, "click") == 0 ? DLG_ACTION_LBUTTON
                 : strcmp(verb, "move") == 0 ? DLG_ACTION_MOVE
                                             : DLG_ACTION_MOUSE_MOVE;
        if (n == 1) {
            a.x = strcmp(verb, "move") == 0 ? d->x + 8 : d->width / 2;
            a.y = strcmp(verb, "move") == 0 ? d->y + 8 : d->height / 2;
        } else {
            ok = n == 3 && Parse_Int(f[1], &a.x) && Parse_Int(f[2], &a.y);
        }
        if (ok) out->push_back(a);
    } else if (strcmp(verb, "scroll") == 0) {
        ok = n >= 3 && Parse_Int(f[1], &a.id);
        a.kind = DLG_ACTION_SCROLL;
        if (ok && n == 4 && (strcmp(f[2], "POS") == 0 || strcmp(f[2], "TRACK") == 0 || strcmp(f[2], "THUMB") == 0)) {
            ok = Parse_Int(f[3], &a.value);
            if (ok) {
                // A drag of the thumb: tracking, then the final position, then the end.
                int drag = strcmp(f[2], "POS") == 0;
                if (drag || strcmp(f[2], "TRACK") == 0) {
                    a.code = SB_THUMBTRACK;
                    out->push_back(a);
                }
                if (drag || strcmp(f[2], "THUMB") == 0) {
                    a.code = SB_THUMBPOSITION;
                    out->push_back(a);
                }
                if (drag) {
                    a.code = SB_ENDSCROLL;
                    a.value = 0;
                    out->push_back(a);
                }
            }
        } else if (ok && n == 3) {
            a.code = Scroll_Code(f[2]);
            ok = a.code >= 0;
            if (ok) {
                out->push_back(a);
                // Line and page steps end like a click on the bar: with SB_ENDSCROLL.
                if (a.code <= SB_PAGERIGHT) {
                    a.code = SB_ENDSCROLL;
                    out->push_back(a);
                }
            }
        } else {
            ok = 0;
        }
    } else {
        return 0;
    }
    if (!ok) fprintf(stderr, "dialog script: cannot use \"%s\"; skipped\n", action);
    return 1;
}

// Takes the next scripted action meant for a dialog; 1 when one was taken.
static int Run_Script_Step(Dialog_State* d) {
    char action[256];
    if (!Script_Peek_Action(action, sizeof action)) return 0;
    std::vector<Dialog_Action> actions;
    if (!Parse_Script_Action(action, d, &actions)) return 0;
    Script_Drop_Action();
    for (const Dialog_Action& a : actions) {
        if (d->ended) break;
        Perform(d, a);
    }
    return 1;
}

// Closes a dialog nobody answers: Esc first, as a user would; a dialog that ignores Esc (a box
// without Cancel) is then closed for it.
static void Close_Unanswered(Dialog_State* d, const char* why) {
    Dialog_Action esc = {DLG_ACTION_ESCAPE, 0, 0, 0, 0, 0};
    Perform(d, esc);
    if (d->ended) return;
    fprintf(stderr, "%s: %s; closed\n", d->dialog_template->name ? d->dialog_template->name : "dialog", why);
    d->ended = 1;
    d->end_code = IDCANCEL;
}

// The default answer: the default button, or a click in a box that has no button.
static void Accept(Dialog_State* d) {
    Dialog_Control_State* def = Default_Button(d);
    Dialog_Action a = {0, 0, 0, 0, 0, 0};
    if (def) {
        a.kind = DLG_ACTION_COMMAND;
        a.id = def->id;
    } else {
        a.kind = DLG_ACTION_LBUTTON;
        a.x = d->width / 2;
        a.y = d->height / 2;
    }
    Perform(d, a);
    if (!d->ended) Close_Unanswered(d, "the default answer did not close it");
}

// ---- the interactive loop ----

static Win_Window Presenting_Window(Dialog_State* d) {
    if (d->owner && Win_Sdl_Window(d->owner)) return d->owner;
    SDL_Renderer* renderer = DDraw_Get_Renderer();
    SDL_Window* sdl = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    return sdl ? Win_From_Sdl_Id(SDL_GetWindowID(sdl)) : nullptr;
}

static void Run_Interactive(Dialog_State* d, Win_Window window) {
    std::vector<SDL_Event> deferred;
    while (!d->ended) {
        SDL_Event e;
        int got = SDL_WaitEventTimeout(&e, 20);
        while (got) {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
                // Closing the program's window cancels the dialog first; the close follows.
                deferred.push_back(e);
                Close_Unanswered(d, "the window is closing");
            } else {
                Ui_Feed_Event(&e);
                if (e.type == SDL_WINDOWEVENT) deferred.push_back(e);
            }
            got = SDL_PollEvent(&e);
        }
        if (d->ended) break;
        Run_Drawn_Frame(d, window);
    }
    for (SDL_Event& e : deferred) SDL_PushEvent(&e);
}

// ---- the runner ----

static int Template_Usable(const Dialog_Template* t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->width > 4096 || t->height > 4096) return 0;
    if (t->control_count < 0 || t->control_count > DIALOG_MAX_CONTROLS) return 0;
    if (t->control_count > 0 && !t->controls) return 0;
    return 1;
}

static void Build_Controls(Dialog_State* d) {
    const Dialog_Template* t = d->dialog_template;
    Dlg_Map_Units(t->width, t->height, &d->width, &d->height);
    int first_bar = -1, first_list = -1, default_button = -1;
    for (int i = 0; i < t->control_count; i++) {
        const Dialog_Control* source = &t->controls[i];
        Dialog_Control_State c;
        c.control = source;
        c.kind = source->kind;
        c.id = source->id;
        c.text = source->text ? source->text : "";
        c.enabled = 1;
        c.minimum = 0;
        c.maximum = 100;  // the system's default range for a new bar
        c.position = 0;
        c.checked = 0;
        c.selection = -1;
        c.scrolled_to = -2;
        c.selection_shown = 0;
        c.pixels = nullptr;
        c.dc = nullptr;
        Dlg_Map_Units(source->x, source->y, &c.x, &c.y);
        Dlg_Map_Units(source->width, source->height, &c.width, &c.height);
        d->controls.push_back(c);
        if (c.kind == DLG_SCROLLBAR && first_bar < 0) first_bar = i;
        if (c.kind == DLG_LISTBOX && first_list < 0) first_list = i;
        if (c.kind == DLG_DEFPUSHBUTTON && default_button < 0) default_button = i;
    }
    // The keyboard starts on the first bar (arrows move it at once), else the list, else the
    // default button.
    d->focus = first_bar >= 0 ? first_bar : first_list >= 0 ? first_list : default_button;
}

static void Free_Controls(Dialog_State* d) {
    for (Dialog_Control_State& c : d->controls) {
        if (c.dc) Gdi_Delete_DC(c.dc);
        if (c.pixels) SDL_FreeSurface(c.pixels);
        c.dc = nullptr;
        c.pixels = nullptr;
    }
}

int Dialog_Box_Param(Win_Window owner, const Dialog_Template* t, Dialog_Procedure procedure, int64_t param) {
    if (!Template_Usable(t) || !procedure) {
        fprintf(stderr, "Dialog_Box: unusable dialog template %s\n", t && t->name ? t->name : "(none)");
        return -1;
    }
    if (Dialog_Stack.size() >= 8) return -1;  // nested far deeper than any dialog of ours goes
    Dialog_State* d = new Dialog_State();
    d->dialog_template = t;
    d->procedure = procedure;
    d->owner = owner;
    d->ended = 0;
    d->end_code = 0;
    d->paint_pending = 0;
    d->x = d->y = 0;
    d->placed = 0;
    d->focus = -1;
    d->active_bar = -1;
    d->active_part = 0;
    d->next_repeat = 0.0;
    d->drag_position = 0;
    d->drag_grab = 0;
    Build_Controls(d);
    Dialog_Stack.push_back(d);
    Opened_Count++;

    Send(d, WM_INITDIALOG, 0, param);
    if (!d->ended) Send(d, WM_PAINT, 0, 0);
    while (!d->ended) {
        if (Run_Script_Step(d)) continue;
        if (Script_Accept_All()) {
            Accept(d);
            break;
        }
        Win_Window window = Win_Has_Display() ? Presenting_Window(d) : nullptr;
        if (window) Run_Interactive(d, window);
        else Close_Unanswered(d, "no display and no script to answer it");
    }
    int code = d->end_code;
    Record_Dialog(d, code);
    for (size_t i = 0; i < Dialog_Stack.size(); i++)
        if (Dialog_Stack[i] == d) Dialog_Stack.erase(Dialog_Stack.begin() + (long)i);
    Free_Controls(d);
    Win_Window window = Win_Has_Display() ? Presenting_Window(d) : nullptr;
    delete d;
    // Show the picture without the dialog.
    if (window) Ui_Present(window);
    return code;
}

int Dialog_Box(Win_Window owner, const Dialog_Template* t, Dialog_Procedure procedure) {
    return Dialog_Box_Param(owner, t, procedure, 0);
}
