// The graphics library's process entry comes into the test program with the framework; the
// tests never start a program through it.
#include "GFX/win_main.h"

int ProgramMain(int, char**) { return 1; }
