// What a test sees of dialogs that ran: each dialog's controls as they were when it closed (or
// when the script said "snap"), picture controls with their pixels.
#include <SDL.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/ddraw_internal.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"

// Keeps a snapshot of each dialog that ran, so that tests can ask about its controls afterwards.
// Dialog_Record copies the controls into an entry at the end of one shared list, which drops its
// oldest entries beyond DIALOG_MAX_RECORDS. The query functions find an entry by index, or the
// newest for a negative index, then a control by id, and answer with a fallback value when either
// is absent. Snapshots own copies of their texts, items and pixels, so they don't depend on the
// dialog staying open.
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

// Oldest first. Once the limit is reached, each new record shifts the indexes down by one, so
// index 0 is the oldest entry still kept.
static std::deque<Dialog_Record_Entry> Records;
static int Opened_Count = 0;

void Dialog_Record(Dialog_State* d, int end_code) {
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
        // The size stays 0 x 0 unless the surface could be locked, so the size and the pixel
        // vector agree and Dialog_Record_Picture_Pixel can check its bounds by the size alone.
        if (c.pixels && SDL_LockSurface(c.pixels) == 0) {
            r.picture_width = c.pixels->w;
            r.picture_height = c.pixels->h;
            // Row by row from the top, the order Dialog_Record_Picture_Pixel indexes by. The mask
            // drops the top byte, so a stored pixel can't be mistaken for the -1 that means no
            // pixel.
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

// When several controls share an id the first one answers, as in Dialog_Find_Control.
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
void Dialog_Count_Opened() { Opened_Count++; }

// The pointer belongs to the record: it is good until that record is dropped from the list or the
// records are cleared.
const char* Dialog_Record_Name(int record) {
    const Dialog_Record_Entry* e = Record_At(record);
    return e ? e->name.c_str() : "";
}

// -1 stands both for a missing record and for a snapshot taken while the dialog was open.
int Dialog_Record_End_Code(int record) {
    const Dialog_Record_Entry* e = Record_At(record);
    return e ? e->end_code : -1;
}

// A text longer than the buffer is cut to fit and still returns 1. When the control is missing,
// out holds an empty string.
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
    // In a picture 4 pixels wide, the point (1, 2) is element 2 * 4 + 1 = 9.
    return (long)c->picture[(size_t)y * (size_t)c->picture_width + (size_t)x];
}
