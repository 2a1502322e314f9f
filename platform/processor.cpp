/*
 * Tests processor features and keeps each answer in a function-local static, where -1 means not
 * asked yet.
 */
#include "platform/processor.h"

#if defined(__x86_64__) || defined(__i386__)

int Processor_Has_Avx2() {
    static int known = -1;
    if (known < 0) {
        __builtin_cpu_init();
        known = __builtin_cpu_supports("avx2") ? 1 : 0;
    }
    return known;
}

int Processor_Has_Avx2_Fma() {
    static int known = -1;
    // Processor_Has_Avx2 must come first: it has run __builtin_cpu_init before fma is tested.
    if (known < 0) known = Processor_Has_Avx2() && __builtin_cpu_supports("fma") ? 1 : 0;
    return known;
}

#else

int Processor_Has_Avx2() { return 0; }
int Processor_Has_Avx2_Fma() { return 0; }

#endif
