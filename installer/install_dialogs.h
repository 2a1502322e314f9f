// The installer's four dialogs, their one dialog procedure and the modal runner that shows them.
#ifndef QUILLORNE_INSTALLER_INSTALL_DIALOGS_H
#define QUILLORNE_INSTALLER_INSTALL_DIALOGS_H

#include <cstdint>

#include "platform/window.h"

#define INSTALL_DIALOG_TEXT_COUNT 12

// A dialog template: caption, size in dialog units, the two push buttons (a cancel id of 0
// means the dialog has only its OK button) and the static texts from top to bottom.
struct Install_Dialog_Template {
    const char* name;
    const char* caption;
    int width, height;
    int ok_id;
    const char* ok_text;
    int cancel_id;
    const char* cancel_text;
    const char* texts[INSTALL_DIALOG_TEXT_COUNT];
};

extern const Install_Dialog_Template REQUIREMENTSBOX;
extern const Install_Dialog_Template WARNINGBOX;
extern const Install_Dialog_Template DISCLAIMERBOX;
extern const Install_Dialog_Template SUCCESSBOX;

// Set by Install_Dialog_Proc when a dialog is left with its cancel button.
extern int Install_Cancelled;

// The installer's dialog procedure: answers WM_INITDIALOG with 1, closes the dialog on IDOK,
// sets Install_Cancelled and closes it on IDCANCEL, ignores everything else.
int64_t Install_Dialog_Proc(Win_Window dialog, unsigned message, uint64_t wparam, int64_t lparam);

// Shows the dialog modally and feeds the procedure its messages until it ends the dialog;
// returns the result given to Install_End_Dialog.
int Install_Dialog_Box(const Install_Dialog_Template* dialog, Win_Procedure procedure);
// Ends the dialog being shown with the given result.
int Install_End_Dialog(Win_Window dialog, int result);

// The text the runner shows for a dialog (its texts one per line, then what the buttons do).
int Install_Dialog_Text(const Install_Dialog_Template* dialog, char* out, int size);

#endif
