// The live menu: the loaded table and each item's check mark and enabled state.
#include "platform/menu.h"

#include <cctype>
#include <cstring>

// Menu_Load checks a whole table before copying it, and the arrays here then share one index per
// entry. Find turns a command number into that index for the check and enable calls, which answer
// -1 when it finds none. Menu_Choose_Item posts a command only for an item these states leave
// enabled. Only the text pointers are copied, so the strings must outlive the loaded menu.
static Menu_Entry Entries[MENU_MAX_ENTRIES];
static int Checked[MENU_MAX_ENTRIES];
static unsigned Enabled_State[MENU_MAX_ENTRIES];
static int Count = 0;

int Menu_Load(const Menu_Entry* entries, int count) {
    if (!entries || count < 0 || count > MENU_MAX_ENTRIES) return 0;
    // Starting at -1 limits the first entry to depth 0.
    int depth = -1;
    for (int i = 0; i < count; i++) {
        const Menu_Entry& e = entries[i];
        // An entry may go at most one level deeper than the popup above it.
        if (e.depth < 0 || e.depth > depth + 1) return 0;
        if (e.depth == depth + 1 && i > 0 && entries[i - 1].kind != MENU_POPUP) return 0;
        if (e.depth > 0 && i == 0) return 0;
        if (e.kind != MENU_POPUP && e.kind != MENU_ITEM && e.kind != MENU_SEPARATOR) return 0;
        if (e.kind != MENU_SEPARATOR && !e.text) return 0;
        depth = e.depth;
    }
    // Nothing is written until every entry has passed, so a refused table leaves the previous menu
    // and its states intact.
    for (int i = 0; i < count; i++) {
        Entries[i] = entries[i];
        Checked[i] = entries[i].checked ? 1 : 0;
        Enabled_State[i] = MF_ENABLED;
    }
    Count = count;
    return 1;
}

int Menu_Entry_Count() { return Count; }

const Menu_Entry* Menu_Get_Entry(int index) { return index >= 0 && index < Count ? &Entries[index] : nullptr; }

// The first match wins: with a duplicate command, later items can't be reached by number.
static int Find(unsigned command) {
    for (int i = 0; i < Count; i++)
        if (Entries[i].kind == MENU_ITEM && Entries[i].command == command) return i;
    return -1;
}

int Menu_Check_Item(unsigned command, unsigned check) {
    int i = Find(command);
    if (i < 0) return -1;
    int previous = Checked[i] ? (int)MF_CHECKED : (int)MF_UNCHECKED;
    Checked[i] = (check & MF_CHECKED) ? 1 : 0;
    return previous;
}

int Menu_Enable_Item(unsigned command, unsigned state) {
    int i = Find(command);
    if (i < 0) return -1;
    int previous = (int)Enabled_State[i];
    // Other bits are dropped; either remaining bit makes Menu_Is_Enabled answer 0.
    Enabled_State[i] = state & (MF_GRAYED | MF_DISABLED);
    return previous;
}

int Menu_Is_Checked(unsigned command) {
    int i = Find(command);
    return i < 0 ? -1 : Checked[i];
}

int Menu_Is_Enabled(unsigned command) {
    int i = Find(command);
    return i < 0 ? -1 : (Enabled_State[i] == MF_ENABLED ? 1 : 0);
}

// "Save &As\tF12" gives "Save As" with mnemonic 5. Text too long for the buffer is cut, still
// terminated.
void Menu_Display_Text(const char* text, char* out, int size, int* mnemonic) {
    if (mnemonic) *mnemonic = -1;
    if (!out || size <= 0) return;
    int n = 0;
    for (const char* p = text ? text : ""; *p && *p != '\t' && n < size - 1; p++) {
        if (*p == '&') {
            if (p[1] == '&') {
                out[n++] = '&';
                p++;
                continue;
            }
            // Only the first marker counts. The index is where the next character lands, and n is
            // still below size - 1, so that letter does get stored.
            if (p[1] && p[1] != '\t' && mnemonic && *mnemonic < 0) *mnemonic = n;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = 0;
}

const char* Menu_Shortcut_Text(const char* text) {
    const char* tab = text ? strchr(text, '\t') : nullptr;
    return tab ? tab + 1 : "";
}

int Menu_Find_Mnemonic(int first, int depth, int letter) {
    // The cast keeps tolower defined for bytes above 127.
    int wanted = tolower((unsigned char)letter);
    if (first < 0 || wanted == 0) return -1;
    for (int i = first; i < Menu_Entry_Count(); i++) {
        const Menu_Entry* e = Menu_Get_Entry(i);
        if (e->depth < depth) break;
        if (e->depth > depth || e->kind == MENU_SEPARATOR) continue;
        char shown[128];
        int mnemonic = -1;
        Menu_Display_Text(e->text, shown, sizeof shown, &mnemonic);
        if (mnemonic >= 0 && tolower((unsigned char)shown[mnemonic]) == wanted) return i;
    }
    return -1;
}

int Menu_Choose_Item(Win_Window window, unsigned command) {
    // Comparing with 1 also refuses the -1 of an unknown command.
    if (!window || Menu_Is_Enabled(command) != 1) return 0;
    return Win_Post_Message(window, WM_COMMAND, command, 0);
}
