#ifndef QUILLORNE_SHELL_INTRODUCTION_H
#define QUILLORNE_SHELL_INTRODUCTION_H

// The first-run introduction, shown before the object sets are expanded.
void Show_Introduction();

#endif
