// The map's world mesh and the sky dome with their octrees.
#pragma once
#include <cstdint>
#include <functional>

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
// The sky dome around the camera, as background, through its octree: drawn after the world's
// opaque polygons (it flushes the opaque and colour-keyed lists first) and before the
// translucent ones, filling the pixels that nothing nearer covers.
void DrawSkyDome(int skyMode);
// The world mesh through its octree (or the visibility mask), lit by the dynamic lights; with
// wireFrame the edges of the same polygons as lines instead, drawn at once and without depth.
// Returns how many polygons were drawn (accepted by the pipeline, or with an edge in view).
int32_t DrawWorldMesh(int wireFrame);
// Calls visit with the flags word of every polygon of the world mesh's first model (none while
// no world mesh is loaded).
void ForEachWorldPolygonFlags(const std::function<void(uint32_t& flags)>& visit);
// The world mesh's reference points rounded to whole units, at most max of them; the count.
int GetWorldReferencePoints(int (*points)[3], int max);
// Submits one polygon of the world mesh (its index in the level-0 polygon array) with a draw
// mode, under the camera's view; an index outside the mesh is ignored.
void SubmitHighlightPolygon(unsigned int polygon, int mode);
// The map's environment texture, by name (the first of its frames); -1 until set or when the
// name is unknown.
void SetEnvironmentTexture(const char* name);
int32_t EnvironmentTexture();
