// Start-up and shutdown: not built yet (no renderer or game to shut down before the exit).
#include "game/startup/startup_seam.h"

#include <cstdio>
#include <cstdlib>

int Multiplayer = 0;

void LogPrint(const char*, ...) {}

void FatalShutdown(const char* text) {
  std::fprintf(stderr, "SHUTDOWN: %s\n", text ? text : "");
  std::exit(1);
}
