// Modal dialog boxes: templates as data, a runner that feeds the dialog procedure its messages,
// and the controls' state. Drawn by the UI layer over the picture; played by the scripted
// driver (platform/script.h) in tests and unattended runs.
//
// Usage:
//   static const Dialog_Control Speed_Controls[] = {
//       {DLG_DEFPUSHBUTTON, IDOK, "OK", 157, 63, 28, 14},
//       {DLG_SCROLLBAR, 1000, nullptr, 38, 38, 105, 11}, ...};
//   const Dialog_Template SPEEDBOX_Template = {"SPEEDBOX", "Plasma Speed", 192, 84,
//       DLG_STYLE_SYSMODAL, Speed_Controls, 11};
//
//   static int Speed_Procedure(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam) {
//       switch (message) {
//       case WM_INITDIALOG: Dlg_Set_Scroll_Range(dialog, 1000, 1, 499); ...; return 1;
//       case WM_HSCROLL:    code = DLG_LOWORD(wparam); pos = DLG_HIWORD(wparam); bar = (int)lparam; ...
//       case WM_COMMAND:    if (DLG_LOWORD(wparam) == IDOK) End_Dialog(dialog, IDOK); ...
//       case WM_MOVE:       present the picture again (Display_Hidden_Surface ...); return 0;
//       }
//       return 0;
//   }
//   int Run_Dialog_SPEEDBOX() { Dialog_Box(Main_Window, &SPEEDBOX_Template, Speed_Procedure); return 1; }
//
// Messages a procedure receives (it answers 1 when it handled the message, 0 otherwise):
//   WM_INITDIALOG  once before the dialog is shown; lparam = the parameter of Dialog_Box_Param.
//   WM_COMMAND     DLG_LOWORD(wparam) = control id, DLG_HIWORD(wparam) = BN_CLICKED or
//                  LBN_SELCHANGE. Enter sends the default button's id, Esc sends IDCANCEL (also
//                  when the dialog has no such button).
//   WM_HSCROLL     DLG_LOWORD(wparam) = SB_ code, DLG_HIWORD(wparam) = thumb position (for
//                  SB_THUMBTRACK and SB_THUMBPOSITION), lparam = the scroll bar's control id. The
//                  runner never moves a bar itself: the procedure sets its position. A line or
//                  page step is followed by SB_ENDSCROLL, a drag by SB_THUMBPOSITION then
//                  SB_ENDSCROLL.
//   WM_MOVE        after the user moved the dialog; lparam = x | (y << 16), its new position in
//                  the owner's client area. This is where a procedure presents the picture again
//                  (Display_Hidden_Surface / Stretch_Kaleidoscope): the runner itself keeps
//                  showing the primary surface as it is.
//   WM_PAINT       once after WM_INITDIALOG and whenever Dlg_Invalidate asked for it: the time
//                  to draw into picture controls (Dlg_Get_Item_DC).
//   WM_MOUSEMOVE, WM_LBUTTONDOWN  lparam = x | (y << 16) in the dialog's client pixels.
// The owner window receives WM_ENTERIDLE whenever the dialog waits for the user (below).
// Anything a procedure draws into the display and presents (DDraw through Display_Hidden_Surface)
// shows at once with the dialog on top: presenting draws the UI layer and with it every open dialog.
#ifndef QUILLORNE_PLATFORM_DIALOG_H
#define QUILLORNE_PLATFORM_DIALOG_H

#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/window.h"

// Sent to a dialog's owner window at each idle turn of the interactive loop, while the dialog
// waits for the user (wparam MSGF_DIALOGBOX): the owner may draw and present a frame of its
// picture there, over which the dialog is drawn. A file dialog sends it too.
#define WM_ENTERIDLE 0x0121u
#define MSGF_DIALOGBOX 0

// Control kinds.
#define DLG_PUSHBUTTON 1
#define DLG_DEFPUSHBUTTON 2  // the default button: Enter and the "accept" script press it
#define DLG_CHECKBOX 3       // plain: clicking only sends WM_COMMAND
#define DLG_AUTOCHECKBOX 4   // toggles its check first, then sends WM_COMMAND
#define DLG_SCROLLBAR 5      // horizontal
#define DLG_LISTBOX 6
#define DLG_LTEXT 7          // static text, left aligned (a label)
#define DLG_CTEXT 8          // static text, centred (number texts)
#define DLG_GROUPBOX 9
#define DLG_PICTURE 10       // a static picture control drawn through its device context

// Template styles.
#define DLG_STYLE_NO_CAPTION 0x1u  // no caption bar (the caption text is ignored)
#define DLG_STYLE_SYSMODAL 0x2u    // system modal (here: the same as modal)

// One control. Positions and sizes are in dialog units of the template's font (x by a quarter,
// y by an eighth of the font's base units); a width or height of 0 sizes a text to its text.
struct Dialog_Control {
    int kind;
    int id;            // -1 for labels and group boxes nobody addresses
    const char* text;  // caption, label or initial text; may be null
    int x, y, width, height;
};

// A dialog resource: centred pop-up with a modal frame, font "MS Sans Serif" 8 point.
struct Dialog_Template {
    const char* name;     // the resource name, e.g. "SPEEDBOX"
    const char* caption;  // null for none
    int width, height;    // dialog units
    unsigned style;       // DLG_STYLE_ flags
    const Dialog_Control* controls;
    int control_count;
};

struct Dialog_State;
typedef Dialog_State* Dialog_Window;

typedef int (*Dialog_Procedure)(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam);

#define DLG_LOWORD(w) ((int)((uint64_t)(w) & 0xFFFFu))
#define DLG_HIWORD(w) ((int)(((uint64_t)(w) >> 16) & 0xFFFFu))
#define DLG_MAKE_WPARAM(low, high) ((uint64_t)(((unsigned)(low) & 0xFFFFu) | (((unsigned)(high) & 0xFFFFu) << 16)))

// Scroll codes (DLG_LOWORD of WM_HSCROLL's wparam).
#define SB_LINELEFT 0
#define SB_LINERIGHT 1
#define SB_PAGELEFT 2
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_LEFT 6
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// Notification codes (DLG_HIWORD of WM_COMMAND's wparam).
#define BN_CLICKED 0
#define LBN_SELCHANGE 1

#define BST_UNCHECKED 0
#define BST_CHECKED 1

// Control ids of the standard buttons: IDOK (1) and IDCANCEL (2) from platform/system.h.

// Runs the dialog modally over the owner window until the procedure calls End_Dialog; answers
// the code given to End_Dialog, or -1 when the template is unusable. Without a display and
// without a script the dialog is cancelled (Esc: WM_COMMAND IDCANCEL; closed with IDCANCEL
// when the procedure does not end it). Dialogs may be opened from inside a procedure (on top).
int Dialog_Box(Win_Window owner, const Dialog_Template* dialog_template, Dialog_Procedure procedure);
int Dialog_Box_Param(Win_Window owner, const Dialog_Template* dialog_template, Dialog_Procedure procedure,
                     int64_t param);
// Ends the dialog after the current message; 1, or 0 for no dialog.
int End_Dialog(Dialog_Window dialog, int code);
// The dialog on top (null when none is open).
Dialog_Window Dialog_Current();
// Stands in for flipping the exclusive display to the desktop's surface so that a dialog can
// be seen: here the layer always draws over the picture, so this presents the picture as it is.
int Dialog_Flip_To_GDI_Surface();
// Shows (1) or hides (0) the cursor with a display count, as the system's ShowCursor does: a
// dialog that shows it when it opens and hides it when it closes leaves the cursor as it found
// it, also in a window where it was visible all along. Answers the new count (>= 0: shown).
int Dialog_Show_Cursor(int show);

// Scroll bars. Positions are kept within the range (a position outside it is clamped, as the
// system's bars do); a reversed range is put in order.
int Dlg_Set_Scroll_Range(Dialog_Window dialog, int id, int minimum, int maximum);
int Dlg_Get_Scroll_Range(Dialog_Window dialog, int id, int* minimum, int* maximum);
// Answers the previous position (0 for no such bar).
int Dlg_Set_Scroll_Pos(Dialog_Window dialog, int id, int position);
int Dlg_Get_Scroll_Pos(Dialog_Window dialog, int id);

// Texts. Dlg_Set_Item_Int writes the value in decimal; unsigned (is_signed 0) shows a negative
// value as the 32-bit unsigned number it is.
int Dlg_Set_Item_Text(Dialog_Window dialog, int id, const char* text);
int Dlg_Get_Item_Text(Dialog_Window dialog, int id, char* out, size_t size);
int Dlg_Set_Item_Int(Dialog_Window dialog, int id, int value, int is_signed);
// The number in the text; *ok (may be null) gets 1 when the whole text is a number.
int Dlg_Get_Item_Int(Dialog_Window dialog, int id, int* ok, int is_signed);

// Check boxes (BST_CHECKED / BST_UNCHECKED).
int Dlg_Check_Button(Dialog_Window dialog, int id, int state);
int Dlg_Is_Checked(Dialog_Window dialog, int id);

// List boxes. Add appends, Insert puts the text at index (-1 appends); both answer the index or
// -1. A selection of -1 means none.
int Dlg_List_Add_String(Dialog_Window dialog, int id, const char* text);
int Dlg_List_Insert_String(Dialog_Window dialog, int id, int index, const char* text);
int Dlg_List_Set_Selection(Dialog_Window dialog, int id, int index);
int Dlg_List_Get_Selection(Dialog_Window dialog, int id);

// Picture controls: the control's client rectangle in pixels ({0, 0, width, height}) and a
// device context on its own pixels, to draw into with GDI (StretchBlt ...). Release the
// context when done; what was drawn stays until drawn over.
int Dlg_Get_Client_Rect(Dialog_Window dialog, int id, Win_Rect* rect);
int Dlg_Get_Item_DC(Dialog_Window dialog, int id, Gdi_Dc* out);
int Dlg_Release_Item_DC(Dialog_Window dialog, int id, Gdi_Dc dc);
// Asks for a WM_PAINT before the next frame.
int Dlg_Invalidate(Dialog_Window dialog);
// Converts dialog units to pixels with the dialog font's base units.
int Dlg_Map_Units(int x_units, int y_units, int* x_pixels, int* y_pixels);

// What a test sees of dialogs that ran: each dialog records its controls when it closes, and
// also when the script says "snap". Records are kept in order (the oldest go first beyond
// DIALOG_MAX_RECORDS); index -1 means the latest. Dialog_Records_Clear empties the list.
#define DIALOG_MAX_RECORDS 32
int Dialog_Record_Count();
void Dialog_Records_Clear();
// The template name of a record ("" when there is no such record).
const char* Dialog_Record_Name(int record);
// The end code a closing record was made with (-1 for "snap" records).
int Dialog_Record_End_Code(int record);
int Dialog_Record_Text(int record, int id, char* out, size_t size);
int Dialog_Record_Scroll_Pos(int record, int id);
int Dialog_Record_Scroll_Range(int record, int id, int* minimum, int* maximum);
int Dialog_Record_Checked(int record, int id);
int Dialog_Record_List_Selection(int record, int id);
int Dialog_Record_List_Count(int record, int id);
// 1 when the list's selected entry was wholly in view when the record was made.
int Dialog_Record_List_Selection_Shown(int record, int id);
int Dialog_Record_List_Text(int record, int id, int index, char* out, size_t size);
// A pixel of a picture control as drawn (0x00RRGGBB); -1 outside it or when nothing was drawn.
long Dialog_Record_Picture_Pixel(int record, int id, int x, int y);
// Number of dialogs opened since the process started (or the records were cleared).
int Dialog_Opened_Count();

#endif
