// A whole number kept within a range, for the platform layer and the program alike.
#ifndef QUILLORNE_PLATFORM_CLAMP_H
#define QUILLORNE_PLATFORM_CLAMP_H

// minimum when value is below it, maximum when above it, else value.
inline int Clamp(int value, int minimum, int maximum) {
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

#endif
