// The layer drawn over the picture just before it is presented: the menu bar of windows that
// have one, and the modal dialogs of the platform (file dialogs), drawn with Dear ImGui.
#ifndef QUILLORNE_PLATFORM_UI_LAYER_H
#define QUILLORNE_PLATFORM_UI_LAYER_H

#include <SDL.h>

#include "platform/window.h"

// Called with the renderer's logical size, scale and viewport reset to the whole window.
void Ui_Draw_Layer(SDL_Renderer* renderer);

// Every SDL event passes here before it becomes a message. 1 when the menu bar (or an open
// menu) took it and the window must not see it.
int Ui_Handle_Event(const SDL_Event* event);
// Gives an event to the layer unconditionally (modal dialogs run their own event loop).
void Ui_Feed_Event(const SDL_Event* event);
// Height of the menu bar in pixels (the same for every window that has one).
int Ui_Menu_Bar_Height();
// Shows one frame of the window outside the frame driver: the picture when the display has
// one, black otherwise, with the layer on top. Modal dialogs call it while they run.
void Ui_Present(Win_Window window);
// 1 while a menu of the bar is open.
int Ui_Menu_Open();
// 1 while the bar is armed from the keyboard (F10 or a tap of Alt): a title is highlighted and
// the next letter, arrow or Enter works the menu instead of the window.
int Ui_Menu_Armed();
// The menu entry of the open title (-1 when no menu is open) and the depth of the innermost
// open popup's entries (1 for a title's own popup, 2 for a sub-menu of it, ...).
int Ui_Menu_Open_Title(int* depth);

// Implemented by window.cpp: 1 when the window was created (or restyled) with its menu.
int Win_Has_Menu(Win_Window window);

// Implemented by file_dialog.cpp: the dialog currently shown, drawn inside the layer's frame.
int File_Dialog_Showing();
void File_Dialog_Draw();

#endif
