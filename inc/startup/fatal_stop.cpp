#include "inc/startup/fatal_stop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inc/input/process_helpers.h"

unsigned char FatalStopDone = 0;

namespace {
FatalShutdownSteps shutdownSteps = nullptr;
FatalMessageShower messageShower = nullptr;
}  // namespace

void LogPrint(const char*, ...) {}

void SetFatalShutdownSteps(FatalShutdownSteps steps) { shutdownSteps = steps; }
void SetFatalMessageShower(FatalMessageShower shower) { messageShower = shower; }

int FatalShutdownShown(const char* message) {
  if (FatalStopDone) return 0;
  // The window may vanish with the stop: without this the reason reached standard error only.
  if (message && messageShower) messageShower(message);
  return FatalShutdown(message);
}

int FatalShutdown(const char* message) {
  if (FatalStopDone) return 0;
  FatalStopDone = 1;
  if (message) {
    char text[2048 + 16];
    std::snprintf(text, sizeof text, "SHUTDOWN: %.2048s", message);
    LogPrint("%s", text);
    // The message must reach the user: the log operation prints nothing.
    const size_t len = std::strlen(text);
    std::fprintf(stderr, "%s%s", text, len && text[len - 1] == '\n' ? "" : "\n");
  }
  RestoreScreenSaver();
  if (shutdownSteps) shutdownSteps();
  std::exit(1);
}
