// The unit AI and terrain analysis as start-up, the frame loop and shutdown call them.
#pragma once

struct MeshModel;

void BuildGroundHash(MeshModel* worldModel);
void GroundHashReset();
void GroundHashFree();
void GroundReset();
void GroundShutdown();
bool GroundTakeRebuildFlag();
void LoadCentroids(const char* mapBase, MeshModel* model);
void LoadAltFile(const char* mapBase);
void RaytraceInit();
void RaytraceService();
void ThreatListCreate();
void ThreatListFree();
void ThreatListUpdate();
void PvsLoad(const char* mapBase, MeshModel* model);
void PvsAssignVisibility(int x, int y, int z);
void LoadAiPoints(const char* mapBase);
void AiSearchService();
void DrawEditPaths();
void DrawAiPaths();
// The two visibility-grid parameters (initially 256 and 256).
void SetVisibilityGridParameters(int a, int b);
