// The developer console is not built yet: game.cfg lines are not interpreted.
#include "game/console/console_seam.h"

void FeedConfigLines(const char*) {}
void OpenConsoleGate() {}
