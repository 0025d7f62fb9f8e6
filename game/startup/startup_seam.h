// Program-wide services of the mission program's start-up.
#pragma once

// The load-path log: takes a format and its values and prints nothing.
void LogPrint(const char* format, ...);

// The one fatal stop: "SHUTDOWN: " and the text on stderr, exit code 1.
[[noreturn]] void FatalShutdown(const char* text);

// 1 in network play, 0 in single-player.
extern int Multiplayer;
