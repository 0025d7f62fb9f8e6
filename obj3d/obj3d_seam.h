// The 3D library as start-up, the frame loop and shutdown call it: render lists, meshes,
// textures, lights, stars, sun, glows, particles, arcs and line objects.
#pragma once

#include "obj3d/texture_table.h"

void InitRenderLists();
void FreeRenderLists();
void BeginRenderLists();
void FlushRenderLists();
void SetFarDistance(int distance);
void SetDetailFromFrameRate(int framesPerSecond);
void SetRenderOption(int dynamicLighting);
void DrawSkyDome(int skyMode);
void DrawWorldMesh(int wireFrame);
void LoadGlowFile(const char* name);
void InitGlows();
void DrawGlows();
void UpdateGlowVisibility();
void InitDynamicLights();
void FreeDynamicLights();
void TickDynamicLights();
void InitStars();
void CreateSun();
void InitParticles();
void DrawParticles();
void TickParticles();
void DrawArcs();
void TickArcs();
void DrawLineObjects();
void TickLineObjects();
// Counters of the last frame: textures, render-list entries, triangles, tessellated polygons.
void GetRenderStats(int* textures, int* listEntries, int* triangles, int* tessellated);
