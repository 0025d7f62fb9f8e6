// The PVS builder and connecting the AI circles: not built yet.
#include "game/ai/ai_console_seam.h"

int RaytraceDebug = 0;
int ThreatDebug = 0;
int PathFollowDebug = 0;

void PvsBuildAll() {}
void MakePaths() {}
