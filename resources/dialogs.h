// Dialog templates of the saver (positions and sizes in dialog units).
#ifndef QUILLORNE_RESOURCES_DIALOGS_H
#define QUILLORNE_RESOURCES_DIALOGS_H

#include "platform/dialog.h"

extern const Dialog_Template ABOUTBOX_Template;
extern const Dialog_Template RESOLUTIONBOX_Template;
extern const Dialog_Template INFOBOX_Template;
extern const Dialog_Template INTRODUCTIONBOX_Template;

extern const Dialog_Template SPEEDBOX_Template;
extern const Dialog_Template CONTRASTBOX_Template;
extern const Dialog_Template SWAYBOX_Template;
extern const Dialog_Template ANGLE_ABOX_Template;
extern const Dialog_Template ANGLE_BBOX_Template;
extern const Dialog_Template CONSTANT_ABOX_Template;
extern const Dialog_Template RANDOMCOLOURBOX_Template;
extern const Dialog_Template COLOURBOX_Template;

#endif
