// Delivering events to the mission script is not built yet: no event reaches it.
#include "game/script/script_events_seam.h"

void ScriptSendEvent(int) {}
void ScriptEndMission() {}
