// One level of detail of a mesh as the renderer holds it: polygons, vertices, per-corner
// tables and planes, built by LoadCompiledModel from a compiled model file.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "obj3d/color_rgba.h"

// Polygon flags.
enum : int32_t {
  kPolyHidden = 0x01,
  kPolySkipDrawAt = 0x02,
  kPolyTranslucent = 0x04,
  kPolyNoFilter = 0x08,
  kPolyAnimColours = 0x10,
  kPolyAdditive = 0x20,
  kPolyColourKey = 0x40,
  kPolyThree = 0x80,
  kPolyFour = 0x100,
  kPolyLateVisibility = 0x200,
  kPolyEight = 0x800,
  kPolyDetail = 0x1000,
};

// The corner count a polygon's flags give: 0x80 three, 0x100 four, 0x800 eight, else three.
inline int PolygonCornerCount(int32_t flags) {
  if (flags & kPolyThree) return 3;
  if (flags & kPolyFour) return 4;
  if (flags & kPolyEight) return 8;
  return 3;
}

struct MeshVertex {
  float x = 0, y = 0, z = 0;
  uint32_t cache[2] = {0, 0};  // the pipeline's per-frame transform cache
};

struct MeshPlane {
  float nx = 0, ny = 0, nz = 0;
  float viewX = 0, viewY = 0, viewZ = 0;
  int32_t viewGeneration = 0;
  int32_t testGeneration = 0;
  float testDot = 0;
  float inverseNy = 0;  // -1 / normal y, 0 for a vertical plane
};

// The texture id of a polygon drawn without a texture (the back ends bind none for it).
constexpr int32_t kNoTexture = -1;

struct MeshPolygon {
  MeshVertex** corners = nullptr;
  void* clipCorners = nullptr;
  float* uv = nullptr;  // (u, v) per corner
  ColorRGBA** colours = nullptr;
  int32_t flags = 0;
  int32_t texture = 0;
  int32_t tag = 0;  // the auxiliary word: marker codes and animated-texture slot tags
  MeshPlane* plane = nullptr;
  float lightReach = 0;
  float planeOffset = 0;
  uint32_t stamp = 0;  // octree query stamp, so a polygon in several leaves is collected once
};

// One record of a model's vertex table: a vertex with one set of texture coordinates, the
// corners' coordinate pairs that share them, and the mean normal of the polygons using it.
struct VertexRecord {
  MeshVertex* vertex = nullptr;
  std::vector<float*> uv;  // every (u, v) pair linked to the record
  float normal[3] = {};
};

struct MeshModel {
  int32_t vertexCount = 0, planeCount = 0, polygonCount = 0;
  int32_t cornerCount = 0, colourSlotCount = 0;
  int32_t box[6] = {};   // min x, y, z, max x, y, z
  float boxf[6] = {};
  std::vector<MeshPolygon> polygons;
  std::vector<MeshVertex> vertices;
  std::vector<MeshVertex*> cornerVertices;
  std::vector<ColorRGBA*> cornerColours;
  std::vector<float> cornerUV;
  std::vector<MeshPlane> planes;
  int32_t modelTag = 0;
  std::vector<std::string> textureNames;  // empty: polygons carry database indices
  std::vector<uint8_t> visibility;        // (polygon count + 7) / 8 bytes
  int32_t vertexTableCount = 0;
  std::vector<VertexRecord> vertexTable;  // built by Mesh::BuildVertexTable, empty until then
  std::deque<ColorRGBA> colourStore;  // the distinct corner colours this model points at
};
