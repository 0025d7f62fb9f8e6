/*
 * Loads a model's levels of detail, binds their textures and submits their polygons to the drawing
 * pipeline. Load fills owned_, which holds the models, and lods, whose entries repeat a pointer
 * where a level has no file of its own, so loops over the levels compare neighbours to handle a
 * model once. Game objects pass through VisibleLevel, which culls them and picks a level, while
 * the world mesh draws level 0 through its visibility mask or octree. Drawing changes shared
 * state: the current object matrix, the animation slots and, for some polygons, their colour
 * pointers.
 */
#include "obj3d/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "inc/math/mesh_extents.h"
#include "inc/math/vec3.h"
#include "inc/render_globals.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/anim_texture.h"
#include "obj3d/collision_poly.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/octree.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"

namespace {
constexpr int kNoClipMap = 21;  // its world mesh has no detail pass

// Whole numbers added to the coordinates so that their minimum lies in the first unit.
float UnitShift(float minimum) {
  // A minimum of -2.3 gives trunc(3.3) = 3 and moves to 0.7; a minimum of 2.5 gives -2 and moves
  // to 0.5.
  if (minimum < 0) return std::trunc(1 - minimum);
  if (minimum >= 1) return -std::trunc(minimum);
  return 0;
}
}  // namespace

void PolygonCentroid(const MeshPolygon& p, float out[3]) {
  const int n = (p.flags & kPolyThree) ? 3 : 4;
  out[0] = out[1] = out[2] = 0;
  for (int k = 0; k < n; ++k) {
    out[0] += p.corners[k]->x, out[1] += p.corners[k]->y, out[2] += p.corners[k]->z;
  }
  for (int i = 0; i < 3; ++i) out[i] /= float(n);
}

Mesh::Mesh() {
  // The table points into this object's own colours, and SetPolygonColor hands these pointers to
  // polygons, so a Mesh must stay at one address; the header deletes copying for that.
  for (int i = 0; i < 4; ++i) colourTable[i] = &colours[i];
}

// Defined here because the header only forward-declares Octree, and destroying its unique_ptr
// needs the complete type.
Mesh::~Mesh() = default;

bool Mesh::Load(const char* meshName, int32_t mode, bool withExtents) {
  std::snprintf(name, sizeof name, "%s", meshName);
  LogPrint("Loading %s", meshName);
  owned_[0] = LoadCompiledModel(meshName, MeshLoadScale());
  if (!owned_[0]) {
    char text[300];
    std::snprintf(text, sizeof text, "Failed to load 3d mesh '%s'\n", meshName);
    FatalShutdown(text);
    return false;
  }
  // Every level starts as level 0, so a lookup by distance finds a model even when no coarser file
  // exists.
  for (MeshModel*& lod : lods) lod = owned_[0].get();
  // An octree holds pointers to the polygons of the model it was built from, so it cannot outlive
  // a change of level 0.
  octree.reset();
  loadMode = mode;
  loaded = 1;

  // Reference points from marker tags 150..179, packed without gaps.
  pointCount = 0;
  // The first polygon with a tag supplies its point. With tags 150 and 153 alone, they become
  // points[0] and points[1], so an index into points is not the tag minus 150.
  for (int i = 0; i < kMaxPoints; ++i) {
    for (const MeshPolygon& p : lods[0]->polygons) {
      if (p.tag != 150 + i) continue;
      PolygonCentroid(p, points[pointCount++]);
      break;
    }
  }

  if (mode != 2) {
    for (int i = 1; i < kLevels; ++i) {
      char levelName[64];
      std::snprintf(levelName, sizeof levelName, "%s%d", meshName, i);
      owned_[i] = LoadCompiledModel(levelName, MeshLoadScale());
      // The first missing file ends the search. With files for levels 1 and 2 but not 3, lods
      // holds levels 0, 1, 2, 2, 2.
      if (!owned_[i]) break;
      for (int j = i; j < kLevels; ++j) lods[j] = owned_[i].get();
    }
    for (int i = 0; i < kLevels; ++i) {
      // BindTextures replaces file indices with texture ids in place, so it must run just once per
      // model; a second pass would take the ids for indices.
      if (i == 0 || lods[i] != lods[i - 1]) BindTextures(*lods[i], false);
    }
    if (mode == 0) BuildVertexColors();
  } else {
    BindTextures(*lods[0], true);
    if (MapType != kNoClipMap) {
      for (MeshPolygon& p : lods[0]->polygons) p.flags |= kPolyDetail;
    }
  }
  if (withExtents) {
    const MeshModel& m = *lods[0];
    std::vector<ExtentPolygon> polys(m.polygons.size());
    // Sized in full beforehand, because the extent polygons keep addresses of its elements and a
    // reallocation would leave them dangling. Each polygon has eight slots, of which at most the
    // first four are filled.
    std::vector<Vec3> corners(m.polygons.size() * 8);
    for (size_t i = 0; i < m.polygons.size(); ++i) {
      const MeshPolygon& p = m.polygons[i];
      polys[i].flags = uint32_t(p.flags);
      polys[i].normalY = p.plane ? p.plane->ny : 0;
      for (int k = 0; k < PolygonCornerCount(p.flags) && k < 4; ++k) {
        Vec3& c = corners[i * 8 + size_t(k)];
        c = Vec3{p.corners[k]->x, p.corners[k]->y, p.corners[k]->z};
        polys[i].corners[k] = &c;
      }
    }
    polygonExtents = BuildPolygonExtents(polys.data(), int32_t(polys.size()));
  }
  return true;
}

// Turns each polygon's 1-based texture index into a texture id, by name when the model lists names
// and otherwise by position in the last loaded database, and moves its texture coordinates near
// zero.
void Mesh::BindTextures(MeshModel& model, bool preload) {
  const bool named = !model.textureNames.empty();
  for (MeshPolygon& p : model.polygons) {
    // An untextured polygon draws in its colours alone: id 0 is the table's first picture.
    if (p.texture == 0) {
      p.texture = kNoTexture;
      continue;
    }
    int32_t id = 0;
    if (named) {
      // An index beyond the name list keeps id 0.
      if (size_t(p.texture) <= model.textureNames.size()) {
        id = TextureIdByName(model.textureNames[size_t(p.texture) - 1].c_str());
      }
      if (preload) PreloadTexture(id);
    } else {
      // Index 1 is the database's first texture: with a first id of 40, index 3 gives 42.
      id = p.texture + LastDatabaseFirstId() - 1;
    }
    const int n = PolygonCornerCount(p.flags) > 4 ? 4 : PolygonCornerCount(p.flags);
    float minU = p.uv[0], minV = p.uv[1];
    for (int k = 1; k < n; ++k) {
      minU = std::fmin(minU, p.uv[k * 2]);
      minV = std::fmin(minV, p.uv[k * 2 + 1]);
    }
    // All corners of the polygon move by the same whole numbers, so the differences between them,
    // and with them the size of the mapped area, stay as they were.
    const float du = UnitShift(minU), dv = UnitShift(minV);
    for (int k = 0; k < n; ++k) {
      p.uv[k * 2] += du;
      p.uv[k * 2 + 1] += dv;
    }
    p.texture = id;
  }
}

void Mesh::BuildVertexColors() {
  MeshModel* level0 = lods[0];
  if (!level0 || level0->cornerColours.empty()) return;
  // One array, sized by level 0's corners, serves all levels: corner k of a coarser level points
  // at the same record as corner k of level 0. Corners past level 0's count keep the colours they
  // had.
  vertexColours = std::make_unique<ColorRGBA[]>(size_t(level0->cornerCount));
  for (int i = 0; i < kLevels; ++i) {
    if (i > 0 && lods[i] == lods[i - 1]) continue;
    MeshModel& m = *lods[i];
    for (size_t k = 0; k < m.cornerColours.size() && k < size_t(level0->cornerCount); ++k) {
      ColorRGBA& c = vertexColours[k];
      c.a = 0, c.r = c.g = c.b = 255;
      c.Repack();
      m.cornerColours[k] = &c;
    }
  }
}

void Mesh::BuildVertexTable() {
  MeshModel* m = lods[0];
  if (!m) return;
  constexpr float kFacing[3] = {0, -200, 400};
  m->vertexTable.clear();
  m->vertexTable.reserve(size_t(m->vertexCount));
  for (MeshPolygon& p : m->polygons) {
    // Tests the point (0, -200, 400) against the polygon's plane. A normal of (0, 0, 1) with
    // offset -500 gives 400 - 500 = -100, so the polygon is hidden. The flag stays set, so later
    // draws that test it skip the polygon too.
    if (p.plane && p.plane->nx * kFacing[0] + p.plane->ny * kFacing[1] + p.plane->nz * kFacing[2] + p.planeOffset < 0) {
      p.flags |= kPolyHidden;
    }
    if (p.flags & kPolyHidden) continue;
    const int n = std::min(PolygonCornerCount(p.flags), 4);
    for (int k = 0; k < n; ++k) {
      float* uv = p.uv + k * 2;
      // Coordinates are compared exactly, so a vertex on a texture seam, used with two different
      // pairs, gets two records with separate normals.
      auto same = [&](const VertexRecord& r) {
        return r.vertex == p.corners[k] && r.uv[0][0] == uv[0] && r.uv[0][1] == uv[1];
      };
      auto it = std::find_if(m->vertexTable.begin(), m->vertexTable.end(), same);
      if (it == m->vertexTable.end()) {
        m->vertexTable.push_back(VertexRecord{p.corners[k], {}, {0, 0, 0}});
        // push_back may reallocate and invalidate the iterator; seams can take the table past the
        // reserved vertex count.
        it = m->vertexTable.end() - 1;
      }
      // The address is stored, not the value, so a write through the record reaches the polygon's
      // own coordinates.
      it->uv.push_back(uv);
      if (p.plane) it->normal[0] += p.plane->nx, it->normal[1] += p.plane->ny, it->normal[2] += p.plane->nz;
    }
  }
  // Each record's normal: the mean of its polygons' normals, unit length.
  for (VertexRecord& r : m->vertexTable) {
    // The sum of the normals points the same way as their mean, so normalising it needs no count.
    Vec3 n{r.normal[0], r.normal[1], r.normal[2]};
    n.Normalize();
    r.normal[0] = n.x, r.normal[1] = n.y, r.normal[2] = n.z;
  }
  m->vertexTableCount = int32_t(m->vertexTable.size());
}

MeshModel* Mesh::LevelForDepth(int32_t depth) const {
  static constexpr int kLevelOfBand[] = {0, 1, 3};  // band 2 draws level 3
  // Depth 20000 is band 1 and draws level 1, 40000 is band 2 and draws level 3, and 49152 or more
  // draws level 4. Negative depths count as band 0.
  const int32_t band = depth < 0 ? 0 : depth / 16384;
  return lods[band < 3 ? kLevelOfBand[band] : 4];
}

namespace {
// The shading vector (the view set-up's world vector) in the object's own space: into view
// space with the camera's rotation, then back through the object-to-view rotation.
Vec3 ObjectShadingVector(const Matrix4& objectToView) {
  Vec3 inView;
  inView.RotateBy(Vec3{View.viewVector[0], View.viewVector[1], View.viewVector[2]}, View.worldToView);
  const Matrix4& m = objectToView;
  // The sums run down the matrix columns, which multiplies by the transpose. That undoes the
  // rotation as long as the matrix carries no scale.
  return Vec3{m.at(0, 0) * inView.x + m.at(1, 0) * inView.y + m.at(2, 0) * inView.z,
              m.at(0, 1) * inView.x + m.at(1, 1) * inView.y + m.at(2, 1) * inView.z,
              m.at(0, 2) * inView.x + m.at(1, 2) * inView.y + m.at(2, 2) * inView.z};
}
}  // namespace

// Sets the object's transform and culls its box; the detail level for its nearest point, or null
// when the mesh is empty or out of view. `seen` is 2 when the box crosses the view's edges.
MeshModel* Mesh::VisibleLevel(const Matrix4& objectToView, int* seen) {
  if (!lods[0]) return nullptr;
  SetObjectMatrix(objectToView);
  // Level 0's box stands for all levels, since the level is not known until the box has given its
  // nearest depth.
  const float* b = lods[0]->boxf;
  float nearest = 1e9f;
  *seen = BoxVisibility(b[0], b[1], b[2], b[3], b[4], b[5], &nearest);
  if (*seen == 0) return nullptr;
  return LevelForDepth(static_cast<int32_t>(std::lround(nearest)));
}

bool Mesh::Draw(const Matrix4& objectToView) { return DrawObject(objectToView, nullptr); }

bool Mesh::DrawTinted(const Matrix4& objectToView, uint32_t colour) { return DrawObject(objectToView, &colour); }

// Shared body of Draw and DrawTinted; a null tint means the mesh keeps its own colours and is
// shaded.
bool Mesh::DrawObject(const Matrix4& objectToView, const uint32_t* tint) {
  int seen = 0;
  MeshModel* model = VisibleLevel(objectToView, &seen);
  if (!model) return false;
  if (tint) {
    if (vertexColours) {
      // The array is shared by the levels, so filling it covers whichever level was picked.
      // Without vertexColours the tint's colour is not applied and only the draw mode changes.
      for (int32_t i = 0; i < lods[0]->cornerCount; ++i) vertexColours[size_t(i)].SetPacked(*tint);
    }
    SetCurrentAnimSlots(animSlots);
  } else {
    SetCurrentAnimSlots(animSlots);
    if (vertexColours) {
      const Vec3 shading = ObjectShadingVector(objectToView);
      for (MeshPolygon& p : model->polygons) ShadePolygon(p, shading);
      SetObjectMatrix(objectToView);  // a new transform generation
    }
  }
  // BuildVertexTable fills the table for level 0 alone, so coarser levels are not sphere-mapped.
  if (model == lods[0] && !model->vertexTable.empty()) SphereMap(model->vertexTable, objectToView);
  for (MeshPolygon& p : model->polygons) {
    if (p.flags & kPolyHidden) continue;
    if ((p.flags & kPolyAnimColours) && animSlots[0]) {
      // This repoints the corners for good, not for one draw: they keep following the slot's
      // colours until something assigns them again.
      for (int k = 0; k < PolygonCornerCount(p.flags) && k < 4; ++k) p.colours[k] = animSlots[0]->colorPointers[k];
    }
    const int32_t mode = tint || (p.flags & kPolyTranslucent) ? 2 : 0;
    // Clipping is needed only when the box crosses the view's edges; a box fully inside takes the
    // shorter path.
    if (seen == 2) SubmitPolygon(&p, mode);
    else SubmitPolygonNoClip(&p, mode);
  }
  return true;
}

bool Mesh::DrawAt(const Matrix4& objectToView) {
  int seen = 0;
  MeshModel* model = VisibleLevel(objectToView, &seen);
  if (!model) return false;
  SetCurrentAnimSlots(animSlots);
  for (MeshPolygon& p : model->polygons) {
    if (p.flags & (kPolyHidden | kPolySkipDrawAt)) continue;
    if (seen == 2) SubmitPolygon(&p, 0);
    else SubmitPolygonNoClip(&p, 0);
  }
  return true;
}

int32_t Mesh::DrawFull(const Matrix4& objectToView, int32_t mode) {
  if (!lods[0]) return 0;
  SetObjectMatrix(objectToView);
  SetLighting(true);
  SetCurrentAnimSlots(animSlots);
  int32_t accepted = 0;
  // The matrix has to be set before this call, because the octree picks its polygons with the
  // current object transform.
  ForEachFullDrawPolygon([&](MeshPolygon& p) {
    if ((p.flags & kPolyAnimColours) && animSlots[0]) {
      for (int k = 0; k < PolygonCornerCount(p.flags) && k < 4; ++k) p.colours[k] = animSlots[0]->colorPointers[k];
    }
    accepted += SubmitPolygon(&p, (p.flags & kPolyTranslucent) ? 2 : mode) ? 1 : 0;
  });
  // Lighting is a global switch, so it goes off again here; the early return above comes before it
  // is turned on.
  SetLighting(false);
  return accepted;
}

void Mesh::ForEachFullDrawPolygon(const std::function<void(MeshPolygon&)>& visit) {
  if (!lods[0]) return;
  MeshModel& m = *lods[0];
  if (visibilityMask) {
    for (size_t i = 0; i < m.polygons.size(); ++i) {
      // Polygon 13 is bit 5 of byte 1. The mask must cover every level-0 polygon, and its memory
      // belongs to whoever called SetAuxData.
      if (visibilityMask[i >> 3] & (1u << (i & 7))) visit(m.polygons[i]);
    }
  } else if (octree) {
    int32_t count = 0;
    // The list is the octree's own buffer, so visit must not start another Collect on it.
    MeshPolygon** list = octree->Collect(&count);
    for (int32_t i = 0; i < count; ++i) visit(*list[i]);
  } else {
    for (MeshPolygon& p : m.polygons) visit(p);
  }
}

int32_t Mesh::DrawOctree(const Matrix4& objectToView) {
  if (!lods[0] || !octree) return 0;
  const float savedFar = FarDistance();
  // Raised before Collect so that neither the octree's culling nor the submission uses the normal
  // far distance, and put back before the flush.
  View.farZ = 1000000000.0f;
  SetObjectMatrix(objectToView);
  int32_t count = 0, accepted = 0;
  MeshPolygon** list = octree->Collect(&count);
  for (int32_t i = 0; i < count; ++i) accepted += SubmitPolygon(list[i], 5) ? 1 : 0;
  View.farZ = savedFar;
  FlushRenderLists();
  return accepted;
}

// Unlike DrawOctree, keeps the current far distance and does not flush.
int32_t Mesh::DrawOctreeFlat(const Matrix4& objectToView) {
  if (!lods[0] || !octree) return 0;
  SetObjectMatrix(objectToView);
  int32_t count = 0, accepted = 0;
  MeshPolygon** list = octree->Collect(&count);
  for (int32_t i = 0; i < count; ++i) accepted += SubmitPolygon(list[i], 3) ? 1 : 0;
  return accepted;
}

int32_t Mesh::GetModelTag() const { return lods[0] ? lods[0]->modelTag : 0; }
int32_t Mesh::PolygonCount() const { return lods[0] ? lods[0]->polygonCount : 0; }
const int32_t* Mesh::GetBox() const { return lods[0] ? lods[0]->box : nullptr; }

MeshModel* Mesh::GetLod(int i) const {
  if (i < 0 || i >= kLevels) return nullptr;
  // A repeated pointer means the level has no model of its own; null lets a caller looping over
  // the levels meet each model once.
  if (i > 0 && lods[i] == lods[i - 1]) return nullptr;
  return lods[i];
}

int32_t Mesh::BuildOctree(const char* octreeName) {
  if (!lods[0]) return 0;
  octree = std::make_unique<Octree>();
  return octree->Build(lods[0], octreeName);
}

void Mesh::FreeAuxTable(int32_t mask) {
  if (!lods[0] || lods[0]->planes.empty()) return;
  for (MeshPolygon& p : lods[0]->polygons) {
    // The pointers are cleared before the table is freed, so none is left dangling. With a
    // non-zero mask the table stays, because the other polygons still point into it.
    if (mask == 0 || (p.flags & mask)) p.plane = nullptr;
  }
  if (mask == 0) {
    lods[0]->planes.clear();
    lods[0]->planes.shrink_to_fit();
  }
}

void Mesh::SetAnimTexture(AnimTexture* a) {
  for (AnimTexture*& slot : animSlots) slot = a;
}

int32_t Mesh::SetPolygonColor(int32_t setFlags, uint32_t colour, int32_t mask) {
  // These four records are shared by every polygon recoloured so far, so a later call with another
  // mask also changes the colour of the earlier ones.
  for (ColorRGBA& c : colours) c.SetPacked(colour);
  for (int i = 0; i < kLevels; ++i) {
    if (!lods[i] || (i > 0 && lods[i] == lods[i - 1])) continue;
    for (MeshPolygon& p : lods[i]->polygons) {
      if (mask != 0 && !(p.flags & mask)) continue;
      const int n = PolygonCornerCount(p.flags);
      for (int k = 0; k < n && k < 4; ++k) p.colours[k] = colourTable[k];
      // Flags are only added. Mask 0 selects all polygons, and the result is the texture of level
      // 0's first polygon, or 0 without one.
      p.flags |= setFlags;
    }
  }
  return lods[0] && !lods[0]->polygons.empty() ? lods[0]->polygons[0].texture : 0;
}
