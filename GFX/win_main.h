// The program entry: the process entry rebuilds the command line and calls WinMain, which
// splits it and calls the program's own entry.
#pragma once
#include <string>

#include "platform/win32/window.h"

// Module path and split command line to ProgramMain; its result is the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

// The program's own entry (argument count, vector with a null entry after the last), defined
// by each program that enters through WinMain.
int ProgramMain(int argc, char** argv);

// The words after the program name joined into one command line, quoted the way a process
// start quotes them, so that the splitter gives the same words back: a word with a blank or
// tab, or an empty one, is put in double quotes.
std::string GFX_joinCommandLine(int argc, char** argv);

// What C's main of such a program does: GFX_joinCommandLine, then WinMain.
int GFX_processEntry(int argc, char** argv);
