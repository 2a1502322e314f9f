/*
 * Opens the introduction dialog on every call, without any condition.
 */
#include "shell/introduction.h"

#include "settings/information_dialogs.h"

void Show_Introduction() { Run_Dialog_INTRODUCTIONBOX(); }
