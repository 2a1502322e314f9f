/*
 * Binds Ctrl+M to the maximise command; the row count is kept by hand.
 */
#include "resources/accelerators.h"
#include "resources/menu_commands.h"

// Ctrl+M: Toggle Maximise Window.
const Win_Accelerator Accelerator_Table_138[] = {{1, 'M', MENU_VIEW_TOGGLE_MAXIMISE_WINDOW}};
const int Accelerator_Table_138_Count = 1;
