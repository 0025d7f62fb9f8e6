// The graphics library's process entry can come into the test program with the font writer's
// use of the library (the linker may take its object for a shared template); the tests never
// start a program through it.
#include "GFX/win_main.h"

int ProgramMain(int, char**) { return 1; }
