// AI points, paths and the PVS: not built yet (nothing is built, loaded or present).
#include "game/ai/ai_console_seam.h"

int RaytraceDebug = 0;
int ThreatDebug = 0;
int PathFollowDebug = 0;

bool PathConsoleCommand(const char*) { return false; }
void PvsBuildAll() {}
int PvsCountPresentCells() { return 0; }
void BuildAiPoints() {}
void LoadAiPoints(const char*) {}
void MakePaths() {}
