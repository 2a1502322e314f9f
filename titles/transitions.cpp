// Placeholder until the transitions are built: draws nothing and answers success.
#include "titles/transitions.h"

int Display_Transition(double) { return 1; }
