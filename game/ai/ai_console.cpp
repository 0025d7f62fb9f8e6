// The AI debug switches that console words toggle.
#include "game/ai/ai_console.h"

int RaytraceDebug = 0;
int ThreatDebug = 0;
int PathFollowDebug = 0;
