// The mission program's log operation and its one fatal stop, callable from every part of it.
#pragma once

// The program's log: every load step and diagnostic passes its line here; nothing is printed.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set once the fatal stop has begun; a second stop then returns 0 at once.
extern unsigned char FatalStopDone;

// The program's own shutdown steps (renderer and game), run by the fatal stop.
using FatalShutdownSteps = void (*)();
void SetFatalShutdownSteps(FatalShutdownSteps steps);

// The one fatal stop: once only. Prints "SHUTDOWN: " and the message (at most 2048 characters)
// to stderr, restores the screen saver, runs the program's shutdown steps and ends the process
// with exit code 1. A null message prints nothing.
int FatalShutdown(const char* message);

// How the program shows the player a fatal stop's reason (the mission program: its message box);
// none set: standard error only.
using FatalMessageShower = void (*)(const char* text);
void SetFatalMessageShower(FatalMessageShower shower);
// The fatal stop of a failure the player has to be told of (network play's): the reason is
// shown through the program's message path first, then FatalShutdown.
int FatalShutdownShown(const char* message);
