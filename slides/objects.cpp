// Placeholder until the object sets are built: loads nothing and answers success.
#include "slides/objects.h"

int Objects_Loaded = 0;

int Load_All_Objects() { return 1; }
int Release_All_Objects() { return 1; }
int Restore_All_Objects() { return 1; }
int Compact_All_Objects() { return 1; }
