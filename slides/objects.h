// Object sets: the sprite strips that the colour slides carry.
#ifndef QUILLORNE_SLIDES_OBJECTS_H
#define QUILLORNE_SLIDES_OBJECTS_H

// Number of object sets loaded, 0 to 250; sets occupy entries 0 .. Objects_Loaded - 1.
extern int Objects_Loaded;

int Load_All_Objects();
int Release_All_Objects();
int Restore_All_Objects();
int Compact_All_Objects();

#endif
