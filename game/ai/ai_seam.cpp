// The rest of the terrain analysis (visibility sets, altitude file, AI point tools) is not built yet.
#include "game/ai/ai_seam.h"

void LoadAltFile(const char*) {}
void PvsLoad(const char*, MeshModel*) {}
void PvsAssignVisibility(int, int, int) {}
void DrawEditPaths() {}
void DrawAiPaths() {}
void SetVisibilityGridParameters(int, int) {}
