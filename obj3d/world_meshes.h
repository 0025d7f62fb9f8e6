// The map's world mesh and the sky dome with their octrees.
#pragma once
#include <cstdint>

struct Mesh;
struct MeshModel;

// The world mesh of the map (load mode 2) and "skydome" (mode 1); a missing file is a fatal
// stop. Returns true.
bool LoadWorldMeshes(const char* mapBase);
MeshModel* WorldModel();
Mesh* WorldMesh();
Mesh* SkyDomeMesh();
// The octrees of the world mesh (named after the map) and of "skydome".
void BuildWorldOctrees();
void FreeWorldMeshes();
// The place of a polygon in the world mesh's level-0 polygon array (its bit in visibility
// bit arrays); -1 for a polygon of another model.
struct MeshPolygon;
int32_t GroundPolygonIndex(const MeshPolygon* polygon);
// The sky dome around the camera, as background, through its octree.
void DrawSkyDome(int skyMode);
// The world mesh through its octree, lit by the dynamic lights.
void DrawWorldMesh(int wireFrame);
