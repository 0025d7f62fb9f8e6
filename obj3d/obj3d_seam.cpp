// The 3D library is not built yet: nothing is loaded or drawn.
#include "obj3d/obj3d_seam.h"

void InitRenderLists() {}
void FreeRenderLists() {}
void BeginRenderLists() {}
void FlushRenderLists() {}
void SetFarDistance(int) {}
void SetDetailFromFrameRate(int) {}
void SetRenderOption(int) {}
void DrawSkyDome(int) {}
void DrawWorldMesh(int) {}
void LoadGlowFile(const char*) {}
void InitGlows() {}
void DrawGlows() {}
void UpdateGlowVisibility() {}
void InitDynamicLights() {}
void FreeDynamicLights() {}
void TickDynamicLights() {}
void InitStars() {}
void CreateSun() {}
void InitParticles() {}
void DrawParticles() {}
void TickParticles() {}
void DrawArcs() {}
void TickArcs() {}
void DrawLineObjects() {}
void TickLineObjects() {}
void GetRenderStats(int* textures, int* listEntries, int* triangles, int* tessellated) {
  *textures = *listEntries = *triangles = *tessellated = 0;
}
bool DrawEffectFrame(int, int, int, int, int) { return false; }
void SubmitHighlightPolygon(unsigned int, int) {}
int GetWorldReferencePoints(int (*)[3], int) { return 0; }
void SetEnvironmentTexture(const char*) {}
