// Program-wide services of the mission program's start-up.
#pragma once

// The load-path log: takes a format and its values and prints nothing.
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one fatal stop: "SHUTDOWN: " and the text on stderr, exit code 1. Only the first call
// stops; a later one returns 0 at once, so callers must not rely on it not returning.
int FatalShutdown(const char* message);

// 1 in network play, 0 in single-player.
extern int Multiplayer;
