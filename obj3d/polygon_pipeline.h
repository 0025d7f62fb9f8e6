// The polygon pipeline: a mesh polygon under the current object matrix is back-face tested,
// its corners transformed once per generation through a ring of 2000 records, classified
// against the view volume, clipped against the near and far planes, projected, clipped
// against the view rectangle, lit by the dynamic lights and handed to the render lists.
#pragma once
#include <cstdint>
#include <vector>

#include "obj3d/color_rgba.h"
#include "platform/rerado/rerado_types.h"

struct MeshPolygon;
struct MeshVertex;

struct TransformedVertex {
  float x = 0, y = 0, z = 0;  // view space
  float w = 0;                // 2 / z
  float sx = 0, sy = 0;       // screen
  float uw = 0, vw = 0;       // texture coordinates times w once projected
  ColorRGBA colour;
  uint32_t code = 0;          // view-space outcode; bit 31 marks a vertex made by clipping
  uint32_t screenCode = 0;
  int32_t stamp = 0;          // generation in which w and the screen position were computed
};
static_assert(sizeof(TransformedVertex) == 64, "the transformed vertex record is 64 bytes");

constexpr int kVertexRing = 2000;
constexpr uint32_t kClipMade = 0x80000000u;

// The clipping path; false when the polygon was rejected (hidden, facing away, outside,
// clipped away).
bool SubmitPolygon(MeshPolygon* polygon, int32_t mode);
// For polygons of objects wholly inside the view: no outcodes, no clipping.
bool SubmitPolygonNoClip(MeshPolygon* polygon, int32_t mode);

// 0 culled, 1 wholly inside, 2 partly inside; nearest takes the smallest view z.
int BoxVisibility(float minX, float minY, float minZ, float maxX, float maxY, float maxZ, float* nearest);
int BoxVisibility(int32_t minX, int32_t minY, int32_t minZ, int32_t maxX, int32_t maxY, int32_t maxZ,
                  float* nearest);

// Writes the polygon to the log and stops the program.
[[noreturn]] void DumpInvalidPolygon(int count, const MeshPolygon* polygon, const char* file, int line);
// Bounding area of the projected corners.
float PolygonScreenArea(int count, const TransformedVertex* const* corners);

// The record of a model vertex for the current generation (transformed when needed).
TransformedVertex* TransformVertex(MeshVertex* vertex);
// Restarts the ring at its first record in a new generation.
void RestartVertexRing();
int32_t VertexRingIndex();
// Per frame: the lit-polygon counter starts at litStart.
void ResetPipelineFrame(int32_t litStart);
// Clips a screen polygon (x, y, w and texture coordinates per vertex) to the view rectangle;
// returns the new count (0 when nothing is left). out holds up to 200 vertices.
int ClipScreenPolygon(const D3DTLVERTEX* in, int n, D3DTLVERTEX* out);

// Test aid: every polygon handed to the pipeline, with its mode and entry, while on.
struct SubmittedPolygon {
  const MeshPolygon* polygon;
  int32_t mode;
  bool clip;
  int32_t textureOffset;  // the offset the polygon's texture id was taken with
};
void RecordSubmissions(bool on);
std::vector<SubmittedPolygon>& Submissions();
