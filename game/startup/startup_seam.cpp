// Start-up and shutdown: not built yet (no renderer or game to shut down before the exit).
#include "game/startup/startup_seam.h"

#include <cstdio>
#include <cstdlib>

int Multiplayer = 0;

void LogPrint(const char*, ...) {}

int FatalShutdown(const char* message) {
  static bool done = false;
  if (done) return 0;
  done = true;
  std::fprintf(stderr, "SHUTDOWN: %s\n", message ? message : "");
  std::exit(1);
}
