// The C library generator (state * 214013 + 2531011, result (state >> 16) & 0x7FFF), written
// out again so that tests can predict every draw the program makes.
#ifndef QUILLORNE_TESTS_SUPPORT_EXPECTED_RAND_H
#define QUILLORNE_TESTS_SUPPORT_EXPECTED_RAND_H

#include <cstdint>

struct Expected_Rand {
    uint32_t state;
    explicit Expected_Rand(uint32_t seed) : state(seed) {}
    int Next() {
        state = state * 214013u + 2531011u;
        return (int)((state >> 16) & 0x7FFF);
    }
};

#endif
