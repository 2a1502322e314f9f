// Control ids more than one dialog uses (IDOK 1 and IDCANCEL 2 come from platform/system.h).
#ifndef QUILLORNE_RESOURCES_DIALOG_CONTROLS_H
#define QUILLORNE_RESOURCES_DIALOG_CONTROLS_H

#define IDC_DEFAULT 3

// The "Ignore fps" button and the box beside it that shows its state (plasma and slide speed).
#define IDC_IGNORE_FPS_BUTTON 4
#define IDC_IGNORE_FPS_CHECK 1056

#endif
