// The scripted user's dialog actions ("press:1000", "scroll:1000:POS:40", "key:Down", ...) turned
// into the actions a user performs on a dialog.
#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_internal.h"

// Turns one line of the test script into the list of actions that a dialog then performs. The line
// is copied, split at its colons into a verb and its fields, and matched against the known verbs;
// numbers and scroll codes are checked on the way. One line can yield several actions, since a
// scroll stands for the whole series of notifications a real user would cause. Number parsing is
// strict: "40" is taken, while "40x", an empty field or a value beyond int fails and leaves the
// output untouched.
static int Parse_Int(const char* s, int* out) {
    if (!s || !*s) return 0;
    char* end = nullptr;
    errno = 0;
    long v = strtol(s, &end, 10);
    if (*end || errno || v < INT_MIN || v > INT_MAX) return 0;
    *out = (int)v;
    return 1;
}

// The index in the table is the Win32 SB_ code itself, so the order matters: "PAGERIGHT" gives 3
// and "ENDSCROLL" gives 8. Any other name must be a number from 0 to 65535, else the result is -1.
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
    // The fields point into text, which must outlive them. There is at least one field, even for
    // an empty text, and "a::c" gives three with an empty one in the middle.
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
int Dialog_Parse_Script_Action(const char* action, Dialog_State* d, std::vector<Dialog_Action>* out) {
    char text[256];
    // Split writes zeros over the colons, so it works on a copy; action stays whole for the
    // message at the end.
    snprintf(text, sizeof text, "%s", action);
    char* f[4] = {nullptr, nullptr, nullptr, nullptr};
    int n = Split(text, f);
    Dialog_Action a = {0, 0, 0, 0, 0, 0};
    const char* verb = f[0];
    int ok = 1;
    // The one-word verbs match only when they stand alone: "ok:1" matches no branch and returns 0.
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
        // The value stays 0, which as a Win32 notification is BN_CLICKED, a plain button click.
        ok = n == 2 && Parse_Int(f[1], &a.id);
        a.kind = DLG_ACTION_COMMAND;
        if (ok) out->push_back(a);
    } else if (strcmp(verb, "key") == 0) {
        a.kind = DLG_ACTION_KEY;
        // SDL answers SDL_SCANCODE_UNKNOWN for a name it doesn't know, so the one test below
        // rejects both a wrong name and a missing field.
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
        // Without coordinates, "click" and "mousemove" aim at the middle of the client area (300 x
        // 200 gives 150, 100), and "move" shifts the dialog 8 pixels right and down from where it
        // is.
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
            // "scroll:1000:POS:40" gives SB_THUMBTRACK 40, SB_THUMBPOSITION 40 and SB_ENDSCROLL 0.
            // TRACK and THUMB give only their own single notification, for scripts that test one
            // step of a drag.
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
            // Without a position the value stays 0. A name Scroll_Code doesn't know gives -1, and
            // nothing is added.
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
