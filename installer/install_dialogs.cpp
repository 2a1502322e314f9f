// The installer's dialogs. Each is shown as a modal box with the dialog's caption and texts and
// its OK and Cancel buttons; the box's answer reaches the dialog procedure as the command of the
// button pressed, exactly as a dialog window would send it.
#include "installer/install_dialogs.h"

#include <cstdio>
#include <cstring>

#include "platform/system.h"

int Install_Cancelled = 0;

const Install_Dialog_Template REQUIREMENTSBOX = {
    "REQUIREMENTSBOX", "Install Quillorne Screensaver", 255, 171, 1, "&Install", 2, "&Don't Install",
    {"Quillorne V1.5", "", "Minimum System Requirements", "    Direct X 5.0", "    300 MHz CPU",
     "    32 Mb System RAM", "    20 Mb Hard drive space", "    4 Mb Video Card", "    Windows 95/98/2000",
     nullptr, nullptr, nullptr}};

const Install_Dialog_Template WARNINGBOX = {
    "WARNINGBOX", "WARNING!", 257, 157, 1, "&Continue ", 2, "&Quit",
    {"WARNING!", "Certain settings of this program produce repetitive light flashes.",
     "This stroboscopic behaviour has the potential to induce seizures.",
     "Children under the age of 12 and those suffering from epilepsy",
     "or similar neurological problems should avoid viewing these settings.",
     "The author of this program accepts no responsibility for any adverse",
     "consequences arising from its use. ",
     "In continuing you are acknowledging that you are using this program", "at your own risk.",
     nullptr, nullptr, nullptr}};

// The third confirmation, in the style of the first two: a heading line, a short text, and a
// pair of buttons that accept or stop the installation.
const Install_Dialog_Template DISCLAIMERBOX = {
    "DISCLAIMERBOX", "Disclaimer", 257, 120, 1, "I &Agree", 2, "&Cancel",
    {"DISCLAIMER", "This program is provided as it is, without warranty of any kind.",
     "The author is not liable for any damage or loss of data",
     "that may arise from installing or using it.",
     "Install Quillorne only if you accept these terms.", nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr}};

const Install_Dialog_Template SUCCESSBOX = {
    "SUCCESSBOX", "Install Successful", 202, 78, 1, "OK", 0, nullptr,
    {"Quillorne has been successfully installed.", nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};

static int Dialog_Ended = 0;
static int Dialog_Result = 0;

int64_t Install_Dialog_Proc(Win_Window dialog, unsigned message, uint64_t wparam, int64_t) {
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        if ((wparam & 0xFFFFu) == IDOK) {
            Install_End_Dialog(dialog, IDOK);
            return 1;
        }
        if ((wparam & 0xFFFFu) == IDCANCEL) {
            Install_Cancelled = 1;
            Install_End_Dialog(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

int Install_End_Dialog(Win_Window, int result) {
    Dialog_Ended = 1;
    Dialog_Result = result;
    return 1;
}

// A button text without its mnemonic ampersand and trailing blanks, for the line that explains
// the box's buttons.
static void Plain_Button_Text(const char* text, char* out, size_t size) {
    size_t j = 0;
    for (size_t i = 0; text && text[i] && j + 1 < size; i++)
        if (text[i] != '&') out[j++] = text[i];
    while (j > 0 && out[j - 1] == ' ') j--;
    out[j] = 0;
}

int Install_Dialog_Text(const Install_Dialog_Template* dialog, char* out, int size) {
    if (!dialog || !out || size <= 0) return 0;
    out[0] = 0;
    int used = 0;
    for (int i = 0; i < INSTALL_DIALOG_TEXT_COUNT && dialog->texts[i]; i++) {
        int n = snprintf(out + used, (size_t)(size - used), "%s%s", i ? "\n" : "", dialog->texts[i]);
        if (n < 0 || n >= size - used) return 0;
        used += n;
    }
    // The box's buttons are OK and Cancel; this line says which of the dialog's buttons they are.
    if (dialog->cancel_id) {
        char ok[64], cancel[64];
        Plain_Button_Text(dialog->ok_text, ok, sizeof ok);
        Plain_Button_Text(dialog->cancel_text, cancel, sizeof cancel);
        int n = snprintf(out + used, (size_t)(size - used), "\n\nOK: %s        Cancel: %s", ok, cancel);
        if (n < 0 || n >= size - used) return 0;
    }
    return 1;
}

int Install_Dialog_Box(const Install_Dialog_Template* dialog, Win_Procedure procedure) {
    if (!dialog || !procedure) return -1;
    char text[1024];
    if (!Install_Dialog_Text(dialog, text, sizeof text)) return -1;
    Dialog_Ended = 0;
    Dialog_Result = 0;
    procedure(nullptr, WM_INITDIALOG, 0, 0);
    // DELIBERATE: the installer's dialogs are message boxes whose OK and Cancel stand for their two buttons.
    unsigned kind = dialog->cancel_id ? MB_OKCANCEL : MB_OK;
    // A box answers once per showing; a procedure that keeps the dialog open gets it again.
    while (!Dialog_Ended) {
        int answer = Sys_Message_Box(nullptr, text, dialog->caption, kind | MB_ICONINFORMATION);
        int button = answer == IDCANCEL && dialog->cancel_id ? dialog->cancel_id : dialog->ok_id;
        procedure(nullptr, WM_COMMAND, (uint64_t)button, 0);
    }
    return Dialog_Result;
}
