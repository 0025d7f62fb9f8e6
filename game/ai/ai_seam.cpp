// The rest of the terrain analysis (visibility sets, altitude file, AI points, search) is not built yet.
#include "game/ai/ai_seam.h"

void LoadAltFile(const char*) {}
void PvsLoad(const char*, MeshModel*) {}
void PvsAssignVisibility(int, int, int) {}
void LoadAiPoints(const char*) {}
void AiSearchService() {}
void DrawEditPaths() {}
void DrawAiPaths() {}
void SetVisibilityGridParameters(int, int) {}
