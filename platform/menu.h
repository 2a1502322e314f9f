// Menus: a menu resource is a flat table of entries; the live menu keeps each item's check mark
// and enabled state by command number. The menu bar is drawn by the UI layer at the top of
// every overlapped window created with a menu.
#ifndef QUILLORNE_PLATFORM_MENU_H
#define QUILLORNE_PLATFORM_MENU_H

#include "platform/window.h"

#define MENU_POPUP 1      // opens the entries of the next depth that follow it
#define MENU_ITEM 2       // sends its command when chosen
#define MENU_SEPARATOR 3

#define MF_ENABLED 0x0u
#define MF_GRAYED 0x1u
#define MF_DISABLED 0x2u
#define MF_UNCHECKED 0x0u
#define MF_CHECKED 0x8u

struct Menu_Entry {
    int depth;         // 0 for the bar's own popups, 1 for their entries, ...
    int kind;          // MENU_POPUP, MENU_ITEM or MENU_SEPARATOR
    const char* text;  // "&" marks the mnemonic; "\t" separates the shortcut text
    unsigned command;  // items only
    int checked;       // initial check mark
};

#define MENU_MAX_ENTRIES 128

// Makes the table the menu of the program's windows (states start from the table). 1, or 0
// when the table is malformed or too long.
int Menu_Load(const Menu_Entry* entries, int count);
// Number of entries loaded and one entry (null outside the range).
int Menu_Entry_Count();
const Menu_Entry* Menu_Get_Entry(int index);
// Sets the check mark of an item; answers the previous state (MF_CHECKED or MF_UNCHECKED), or
// -1 when no item has that command.
int Menu_Check_Item(unsigned command, unsigned check);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; answers the previous state, or -1 as above.
int Menu_Enable_Item(unsigned command, unsigned state);
// 1 when checked / enabled; -1 when no item has that command.
int Menu_Is_Checked(unsigned command);
int Menu_Is_Enabled(unsigned command);
// Mnemonic text without the "&" markers and without the shortcut; the index of the mnemonic
// letter in the result goes to *mnemonic (-1 for none). "&&" stands for one "&".
void Menu_Display_Text(const char* text, char* out, int size, int* mnemonic);
// The shortcut text after "\t", or "".
const char* Menu_Shortcut_Text(const char* text);
// The entry of the popup whose entries start at `first` (at `depth`) that has `letter` as its
// mnemonic, in either case; -1 for none. Entries of deeper popups are skipped; the popup ends
// at the first entry of a smaller depth. For the bar's own titles: first 0, depth 0.
int Menu_Find_Mnemonic(int first, int depth, int letter);
// Chooses an item as the user would: posts its command message to the window when the item is
// enabled. 1 when posted.
int Menu_Choose_Item(Win_Window window, unsigned command);

#endif
