// The AI and terrain-analysis operations and debug switches that console words drive.
#pragma once

// The path editor's console words; true when it took the line.
bool PathConsoleCommand(const char* line);
// Builds every missing PVS cell.
void PvsBuildAll();
// The number of PVS cells whose data is present (0 to 1024).
int PvsCountPresentCells();
void BuildAiPoints();
void MakePaths();

extern int RaytraceDebug;
extern int ThreatDebug;
extern int PathFollowDebug;
