// What the processor offers beyond the compiler's baseline, for the per-frame loops that carry a
// wider version of themselves. Asked once each; 0 on processors other than x86.
#ifndef QUILLORNE_PLATFORM_PROCESSOR_H
#define QUILLORNE_PLATFORM_PROCESSOR_H

int Processor_Has_Avx2();
int Processor_Has_Avx2_Fma();

#endif
