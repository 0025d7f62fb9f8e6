// The unit AI and terrain analysis are not built yet: nothing is built, loaded or searched.
#include "game/ai/ai_seam.h"

void BuildGroundHash(MeshModel*) {}
void GroundHashReset() {}
void GroundHashFree() {}
void GroundReset() {}
void GroundShutdown() {}
bool GroundTakeRebuildFlag() { return false; }
void LoadCentroids(const char*, MeshModel*) {}
void LoadAltFile(const char*) {}
void RaytraceInit() {}
void RaytraceService() {}
void ThreatListCreate() {}
void ThreatListFree() {}
void ThreatListUpdate() {}
void PvsLoad(const char*, MeshModel*) {}
void PvsAssignVisibility(int, int, int) {}
void AiSearchService() {}
void DrawEditPaths() {}
void DrawAiPaths() {}
void SetVisibilityGridParameters(int, int) {}
