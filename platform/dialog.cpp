// The modal dialog runner: the messages to the dialog procedure, the scripted user and the
// interactive loop that keeps presenting the picture under the dialog. The controls' state is
// kept in dialog_controls.cpp, the records for tests in dialog_records.cpp.
#include "platform/dialog.h"

#include <cstdio>
#include <cstring>

#include "platform/ddraw_internal.h"
#include "platform/dialog_internal.h"
#include "platform/script.h"
#include "platform/sdl_internal.h"
#include "platform/ui_layer.h"

std::vector<Dialog_State*> Dialog_Stack;

#define DIALOG_MAX_CONTROLS 256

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
        Dialog_Control_State* c = Dialog_Find_Kind(d, a.id, DLG_SCROLLBAR, DLG_SCROLLBAR);
        if (!c || !c->enabled) break;
        int position = a.value;
        if (a.code == SB_THUMBTRACK || a.code == SB_THUMBPOSITION)
            position = Clamp(position, c->minimum, c->maximum);
        if (position < 0) position = 0;  // a 16-bit field; the system's bars report no negative positions
        Send(d, WM_HSCROLL, DLG_MAKE_WPARAM(a.code, position), a.id);
        break;
    }
    case DLG_ACTION_CLICK_CHECK: {
        Dialog_Control_State* c = Dialog_Find_Kind(d, a.id, DLG_CHECKBOX, DLG_AUTOCHECKBOX);
        if (!c || !c->enabled) break;
        if (c->kind == DLG_AUTOCHECKBOX) c->checked = c->checked ? BST_UNCHECKED : BST_CHECKED;
        Send(d, WM_COMMAND, DLG_MAKE_WPARAM(a.id, BN_CLICKED), 0);
        break;
    }
    case DLG_ACTION_LIST: {
        Dialog_Control_State* c = Dialog_Find_Kind(d, a.id, DLG_LISTBOX, DLG_LISTBOX);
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
    case DLG_ACTION_SNAP: Dialog_Record(d, -1); break;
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

// Takes the next scripted action meant for a dialog; 1 when one was taken.
static int Run_Script_Step(Dialog_State* d) {
    char action[256];
    if (!Script_Peek_Action(action, sizeof action)) return 0;
    std::vector<Dialog_Action> actions;
    if (!Dialog_Parse_Script_Action(action, d, &actions)) return 0;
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
    Dialog_Count_Opened();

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
    Dialog_Record(d, code);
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
