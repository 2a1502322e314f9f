// The saver program: the process entry hands the command line to WinMain.
#include "shell/entry.h"

int main(int argc, char** argv) { return Quillorne_Main(argc, argv); }
