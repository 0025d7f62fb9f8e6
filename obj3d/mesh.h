// A renderable 3D object: up to five levels of detail loaded from compiled model files, the
// reference points its marker polygons give, colour records and animated-texture slots, and
// for the world mesh an octree and a visibility mask.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "inc/math/matrix4.h"
#include "obj3d/color_rgba.h"
#include "obj3d/mesh_model.h"

class Octree;
struct AnimTexture;

struct Mesh {

  static constexpr int kLevels = 5;
  static constexpr int kMaxPoints = 30;

  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Mode 0: all levels with vertex colours; 1: all levels; 2: level 0 only (the world mesh).
  // A missing level-0 file is a fatal stop. Returns true.
  bool Load(const char* name, int32_t mode, bool withExtents);

  // Draws a game object with its object-to-view matrix: culled as a whole, the level chosen by
  // distance, shaded when the mesh has vertex colours, the vertex table sphere-mapped, flag
  // 0x10 polygons coloured by the default animated texture, translucent ones (0x04) in draw
  // mode 2, the others in mode 0. False when there is no level 0 or the object is culled.
  bool Draw(const Matrix4& objectToView);
  // As Draw, but every corner colour of a mesh with vertex colours is the packed ARGB colour
  // instead of the shading, and every polygon goes through draw mode 2.
  bool DrawTinted(const Matrix4& objectToView, uint32_t colour);
  // Draws with an object-to-view matrix; flags 0x01 and 0x02 are skipped; draw mode 0.
  bool DrawAt(const Matrix4& objectToView);
  // The world-mesh draw of level 0 with dynamic lighting on for the call: the polygons of the
  // visibility mask when one is set, else those the octree (or, without one, the model) gives;
  // translucent polygons in draw mode 2, the others in mode. Returns how many were accepted.
  int32_t DrawFull(const Matrix4& objectToView, int32_t mode);
  // Calls visit with each level-0 polygon that DrawFull takes, in its order (the octree's
  // choice is for the view of the last SetObjectMatrix).
  void ForEachFullDrawPolygon(const std::function<void(MeshPolygon&)>& visit);
  // The octree's polygons as background (draw mode 5) with no far limit, then a flush.
  int32_t DrawOctree(const Matrix4& objectToView);
  // Draws the octree's polygons for the current view with draw mode 3; returns how many the
  // pipeline accepted.
  int32_t DrawOctreeFlat(const Matrix4& objectToView);

  int32_t GetModelTag() const;
  int32_t PolygonCount() const;
  const int32_t* GetBox() const;
  MeshModel* GetLod(int i) const;
  // The level a view depth draws: band depth / 16384; band 2 draws level 3.
  MeshModel* LevelForDepth(int32_t depth) const;
  int32_t BuildOctree(const char* name);
  Octree* GetOctree() const { return octree.get(); }
  void SetAuxData(uint8_t* mask) { visibilityMask = mask; }
  void FreeAuxTable(int32_t mask);
  void SetAnimTexture(AnimTexture* a);
  int32_t SetPolygonColor(int32_t setFlags, uint32_t colour, int32_t mask);
  void BuildVertexColors();
  // Level 0's vertex table: polygons facing away from (0, -200, 400) are hidden; one record
  // per distinct vertex and texture coordinate pair of the others, with its mean normal.
  void BuildVertexTable();

  // Fields.
  int32_t pointCount = 0;
  float points[kMaxPoints][3] = {};
  std::unique_ptr<Octree> octree;
  MeshModel* lods[kLevels] = {};
  uint8_t* visibilityMask = nullptr;
  uint8_t loaded = 0;
  AnimTexture* animSlots[4] = {};
  int32_t loadMode = 0;
  char name[32] = {};
  ColorRGBA colours[4];
  ColorRGBA* colourTable[4] = {};
  std::unique_ptr<ColorRGBA[]> vertexColours;
  std::unique_ptr<int32_t[]> polygonExtents;

 private:
  void BindTextures(MeshModel& model, bool preload);
  bool DrawObject(const Matrix4& objectToView, const uint32_t* tint);
  MeshModel* VisibleLevel(const Matrix4& objectToView, int* seen);
  std::unique_ptr<MeshModel> owned_[kLevels];
};

// The centroid of a polygon: its 3 corners when flag 0x80 is set, else its first 4.
void PolygonCentroid(const MeshPolygon& p, float out[3]);
