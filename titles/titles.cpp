// Placeholder until the titles and bitmap fonts are built: draws nothing and answers success.
#include "titles/titles.h"

int Display_Title(Surface, int, int, const char*, int, int) { return 1; }
int Setup_Title(const char*, int) { return 1; }
int Destroy_Title() { return 1; }
int Draw_Text(Surface, int, int, int, const char*) { return 1; }
int Release_All_Fonts() { return 1; }
