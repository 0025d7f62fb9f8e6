// The program entry: start-up, the renderer choice and the renderer path's main function.
#pragma once
#include "platform/win32/window.h"

// Runs the start-up and one renderer path; the process's exit code (nonzero when the Glide
// path could not open a screen).
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

// Width and height of a display mode code (any unknown code gives 640 x 480).
void ModeSize(int mode, int* width, int* height);
