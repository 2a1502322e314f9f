// The about box, the full-screen resolution list, the system information and the first-run
// introduction.
#ifndef QUILLORNE_SETTINGS_INFORMATION_DIALOGS_H
#define QUILLORNE_SETTINGS_INFORMATION_DIALOGS_H

#include <cstdint>

#include "platform/dialog.h"

// The credit line shown instead of the about box when its picture is missing.
extern const char About_Credit_Text[];

// 1 when the about box was shown, 0 when the credit text was shown instead.
int Show_About_Box();

// The dialogs, each answering its end code (IDOK, IDCANCEL, ...; -1 when it could not open).
int Run_Dialog_ABOUTBOX();
int Run_Dialog_RESOLUTIONBOX();
int Run_Dialog_INFOBOX();
int Run_Dialog_INTRODUCTIONBOX();

int About_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam);
int Resolution_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam);
int Info_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam);
int Introduction_Dialog_Box(Dialog_Window dialog, unsigned message, uint64_t wparam, int64_t lparam);

#endif
