// Accelerator table 138 of the configure window.
#ifndef QUILLORNE_RESOURCES_ACCELERATORS_H
#define QUILLORNE_RESOURCES_ACCELERATORS_H

#include "platform/window.h"

extern const Win_Accelerator Accelerator_Table_138[];
extern const int Accelerator_Table_138_Count;

#endif
