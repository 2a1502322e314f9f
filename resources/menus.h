// Menu resource 101: the menu bar of the configure window.
#ifndef QUILLORNE_RESOURCES_MENUS_H
#define QUILLORNE_RESOURCES_MENUS_H

#include "platform/menu.h"

extern const Menu_Entry Menu_Resource_101[];
extern const int Menu_Resource_101_Count;

#endif
