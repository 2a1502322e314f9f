#include "resources/accelerators.h"

// Ctrl+M: Toggle Maximise Window.
const Win_Accelerator Accelerator_Table_138[] = {{1, 'M', 40074}};
const int Accelerator_Table_138_Count = 1;
