/*
 * Turns .3DB file images into a CompiledMesh and back, and builds the runtime MeshModel from one.
 * A load runs Init for the scale, Read3db for the bytes, Read3dbBytes for parsing and checking,
 * then BuildMeshModel. The reader refuses bad indexes and counts, and the builder relies on that
 * because it indexes without checks of its own. The load alpha is shared by all loads and is read
 * when a model is built.
 */
#include "obj3d/compiled_mesh.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "inc/math/vec3.h"
#include "obj3d/byte_io.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/material_table.h"
#include "obj3d/mesh_model.h"
#include "qpkapilib/qpkapi.h"

namespace {

// Goes into the corner colours during BuildMeshModel, so a change does not reach models already
// built.
int32_t g_loadAlpha = 0;

// Texture-word decode: flag bits 24-28, then whole texture indexes with a meaning of their own.
struct FlagBit {
  uint32_t bit;
  int32_t flags;
};
constexpr FlagBit kFlagBits[] = {
    {1u << 24, kPolyTranslucent}, {1u << 25, kPolyAnimColours}, {1u << 26, 0x240},
    {1u << 27, 0x400},            {1u << 28, kPolyColourKey},
};
struct SpecialIndex {
  int32_t first, last, flags;
};
// Both ends of a range count, so index 245 matches the last entry.
constexpr SpecialIndex kSpecialIndexes[] = {
    {4000, 4000, 0x400}, {253, 253, 0x240}, {254, 254, kPolyColourKey},
    {255, 255, kPolyTranslucent}, {252, 252, kPolyAnimColours}, {240, 249, kPolyAnimColours},
};

// Takes 64 bits so that adding 40 to any int32_t channel cannot overflow before the clamp.
uint32_t Clamp255(int64_t v) { return v < 0 ? 0u : v > 255 ? 255u : uint32_t(v); }



}  // namespace

void SetMeshLoadAlpha(int32_t alpha) { g_loadAlpha = alpha; }
int32_t MeshLoadAlpha() { return g_loadAlpha; }

// Both tables add to the same flags: 0x010000FD has bit 24, giving kPolyTranslucent, and index
// 253, which adds 0x240. A special index is still returned as the texture index.
int32_t DecodeTextureWord(uint32_t word, int32_t* textureIndex) {
  int32_t flags = 0;
  for (const FlagBit& f : kFlagBits) {
    if (word & f.bit) flags |= f.flags;
  }
  const int32_t index = static_cast<int32_t>(word & 0x00FFFFFF);
  for (const SpecialIndex& s : kSpecialIndexes) {
    if (index >= s.first && index <= s.last) flags |= s.flags;
  }
  *textureIndex = index;
  return flags;
}

// A channel of 255 becomes 295, is cut to 255, and x 0.9 truncates to 229, so white loads as
// 0xE5E5E5. The entry's alpha and packed fields play no part.
uint32_t LoadedCornerRgb(const ColourEntry& e) {
  const uint32_t r = uint32_t(float(Clamp255(int64_t(e.red) + 40)) * 0.9f);
  const uint32_t g = uint32_t(float(Clamp255(int64_t(e.green) + 40)) * 0.9f);
  const uint32_t b = uint32_t(float(Clamp255(int64_t(e.blue) + 40)) * 0.9f);
  return r << 16 | g << 8 | b;
}

bool CompiledMesh::GeometryInRange() const {
  // Coordinates are turned into whole numbers (the model's box, the collision extents, which
  // also widen a range by a margin), so they keep well inside int's range; a plane's normal
  // is a unit vector.
  constexpr float kMaxCoordinate = 1073741824.0f;  // 2^30
  constexpr float kMaxNormal = 1.001f;
  auto coordinate = [](float f) { return std::fabs(f) <= kMaxCoordinate; };  // false for NaN
  for (float f : box) {
    if (!coordinate(f)) return false;
  }
  for (const Float3& v : vertices) {
    if (!coordinate(v.x) || !coordinate(v.y) || !coordinate(v.z)) return false;
  }
  for (const Float3& n : normals) {
    // Written as a negated "within range" test because every comparison with NaN is false, so NaN
    // is refused too.
    if (!(std::fabs(n.x) <= kMaxNormal && std::fabs(n.y) <= kMaxNormal && std::fabs(n.z) <= kMaxNormal)) return false;
  }
  for (const Float2& t : tverts) {
    if (!std::isfinite(t.u) || !std::isfinite(t.v)) return false;
  }
  for (const PolygonRecord& p : polygons) {
    if (!std::isfinite(p.planeDistance)) return false;
  }
  return true;
}

// ---- .3DB -----------------------------------------------------------------------------------

void CompiledMesh::Init(float scale) {
  *this = CompiledMesh();
  // Must follow the reset, which puts loadScale back to 1. Reading multiplies the box and vertices
  // by it, so Init has to come before the read.
  loadScale = scale;
}

void CompiledMesh::Release() {
  // Saved across the reset, so a mesh emptied by a failed read can be read into again at the same
  // scale.
  const float scale = loadScale;
  *this = CompiledMesh();
  loadScale = scale;
}

bool CompiledMesh::HoldsData() const {
  return !polygons.empty() || !vertices.empty() || !objects.empty();
}

bool CompiledMesh::Read3db(const char* name) {
  if (HoldsData()) return false;
  const std::string file = std::string(name) + ".3DB";
  int size = 0;
  void* data = QPKAPI::FLOAD(file.c_str(), &size);
  if (!data) return false;
  // A negative size is passed as 0, which fails at the first field. The parser copies what it
  // keeps, so the buffer can be freed straight after.
  const bool ok = Read3dbBytes(static_cast<const uint8_t*>(data), size > 0 ? size_t(size) : 0);
  std::free(data);
  return ok;
}

bool CompiledMesh::Read3dbBytes(const uint8_t* data, size_t size) {
  if (HoldsData()) return false;
  ByteReader in(data, size);
  uint32_t v = 0;
  if (!in.U32(v)) return false;
  version = static_cast<int>(v);
  for (float& f : box) {
    if (!in.F32(f)) return false;
    f *= loadScale;
  }
  // Files below version 102 go straight from the box to the counts, and materialNames stays empty.
  if (v >= 102) {
    uint32_t count = 0, blockSize = 0;
    if (!in.U32(count) || !in.U32(blockSize) || !in.Fits(blockSize, 1)) return false;
    std::string block(blockSize, '\0');
    in.Bytes(block.data(), blockSize);
    // The names, one after another, each with its zero; the block must hold all of them.
    size_t pos = 0;
    for (uint32_t i = 0; i < count; ++i) {
      // For a block of "A", zero, "B", zero, the names end at 1 and 3 and pos stops at 4. A count
      // of 3 would then find no further zero, and the file is refused.
      const size_t end = block.find('\0', pos);
      if (end == std::string::npos) return Release(), false;
      materialNames.push_back(block.substr(pos, end - pos));
      pos = end + 1;
    }
  }
  uint32_t corners = 0, polys = 0, verts = 0, tvs = 0, cols = 0, norms = 0;
  if (!in.U32(corners) || !in.U32(polys) || !in.U32(verts) || !in.U32(tvs) || !in.U32(cols) ||
      !in.U32(norms)) {
    return Release(), false;
  }
  // Every array must fit in what is left before anything is allocated.
  const uint64_t need = uint64_t(polys) * 64 + uint64_t(verts) * 12 + uint64_t(tvs) * 8 +
                        uint64_t(cols) * 20 + uint64_t(norms) * 12;
  // The sum is made in 64 bits, so 32-bit counts cannot wrap it to a small number. Bytes left over
  // after the arrays are accepted.
  if (need > in.Remaining()) return Release(), false;

  polygons.resize(polys);
  int32_t cornerSum = 0;
  for (PolygonRecord& p : polygons) {
    in.U32(p.texture);
    in.I32(p.aux);
    for (int32_t& x : p.vertex) in.I32(x);
    for (int32_t& x : p.tvert) in.I32(x);
    for (int32_t& x : p.colour) in.I32(x);
    in.I32(p.normal);
    in.F32(p.planeDistance);
    // Only the first n slots are checked, so a triangle's fourth tvert and colour must not be
    // used. A removed polygon (-2) counts as four corners here and fails the sign test below.
    const int n = p.vertex[3] == -1 ? 3 : 4;
    for (int k = 0; k < n; ++k) {
      if (p.vertex[k] < 0 || uint32_t(p.vertex[k]) >= verts) return Release(), false;
      if (p.tvert[k] < 0 || uint32_t(p.tvert[k]) >= tvs) return Release(), false;
      if (p.colour[k] < 0 || uint32_t(p.colour[k]) >= cols) return Release(), false;
    }
    if (p.normal < 0 || uint32_t(p.normal) >= norms) return Release(), false;
    cornerSum += n;
  }
  // BuildMeshModel sizes its corner arrays by this total and fills them polygon by polygon, so a
  // mismatch would run past their end or leave slots empty.
  if (uint32_t(cornerSum) != corners) return Release(), false;
  cornerCount = cornerSum;
  vertices.resize(verts);
  for (Float3& p : vertices) {
    in.F32(p.x), in.F32(p.y), in.F32(p.z);
    p.x *= loadScale, p.y *= loadScale, p.z *= loadScale;
  }
  tverts.resize(tvs);
  for (Float2& t : tverts) in.F32(t.u), in.F32(t.v);
  colours.resize(cols);
  for (ColourEntry& c : colours) {
    in.I32(c.alpha), in.I32(c.red), in.I32(c.green), in.I32(c.blue), in.U32(c.packed);
  }
  normals.resize(norms);
  for (Float3& n : normals) in.F32(n.x), in.F32(n.y), in.F32(n.z);
  // Tested after scaling, since a large loadScale can push valid file coordinates out of range.
  if (!in.ok() || !GeometryInRange()) return Release(), false;
  return true;
}

// Writes the layout Read3dbBytes expects, always as version 102. Names come from the material
// table, not from materialNames, and the box and vertices go out as held, with any load scale
// already applied.
std::string CompiledMesh::Bytes3db() const {
  ByteWriter out;
  out.U32(kVersion);
  for (float f : box) out.F32(f);
  std::string block;
  const int materials = MaterialCount();
  for (int i = 0; i < materials; ++i) {
    std::string n = MaterialAt(i).name;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    block += n;
    block.push_back('\0');
  }
  out.U32(uint32_t(materials));
  out.U32(uint32_t(block.size()));
  out.Bytes(block.data(), block.size());
  // The counts precede the polygons in the file, so a first pass finds them. A triangle, a quad
  // and a removed polygon give kept 2 and corners 7. The second loop must skip the same polygons.
  int kept = 0, corners = 0;
  for (const PolygonRecord& p : polygons) {
    if (p.vertex[3] == -2) continue;
    ++kept;
    corners += p.vertex[3] == -1 ? 3 : 4;
  }
  out.U32(uint32_t(corners));
  out.U32(uint32_t(kept));
  out.U32(uint32_t(vertices.size()));
  out.U32(uint32_t(tverts.size()));
  out.U32(uint32_t(colours.size()));
  out.U32(uint32_t(normals.size()));
  for (const PolygonRecord& p : polygons) {
    if (p.vertex[3] == -2) continue;
    out.U32(p.texture);
    out.I32(p.aux);
    for (int32_t x : p.vertex) out.I32(x);
    for (int32_t x : p.tvert) out.I32(x);
    for (int32_t x : p.colour) out.I32(x);
    out.I32(p.normal);
    out.F32(p.planeDistance);
  }
  for (const Float3& p : vertices) out.F32(p.x), out.F32(p.y), out.F32(p.z);
  for (const Float2& t : tverts) out.F32(t.u), out.F32(t.v);
  for (const ColourEntry& c : colours) {
    out.I32(c.alpha), out.I32(c.red), out.I32(c.green), out.I32(c.blue), out.U32(c.packed);
  }
  for (const Float3& n : normals) out.F32(n.x), out.F32(n.y), out.F32(n.z);
  return out.out;
}

bool CompiledMesh::Write3db(const char* name) const {
  if (polygons.empty() || vertices.empty()) return false;
  return WriteWholeFile(std::string(name) + ".3DB", Bytes3db());
}

// ---- The runtime model ----------------------------------------------------------------------

std::unique_ptr<MeshModel> LoadCompiledModel(const char* name, float scale) {
  CompiledMesh mesh;
  mesh.Init(scale);
  if (!mesh.Read3db(name)) return nullptr;
  return BuildMeshModel(mesh);
}

// Expects a mesh whose indexes are already valid and which has no removed polygons, as
// Read3dbBytes leaves it. The model copies what it needs and keeps no pointer into the mesh.
std::unique_ptr<MeshModel> BuildMeshModel(const CompiledMesh& mesh) {
  const int32_t alpha = D3DGetTextureMode() == 2 ? 255 : g_loadAlpha;
  auto model = std::make_unique<MeshModel>();
  MeshModel& m = *model;
  const float* b = mesh.box;  // x min, x max, y min, y max, z min, z max
  // Reordered to the three minima followed by the three maxima. The whole-number copy truncates
  // toward zero, so -1.5 becomes -1.
  const float boxf[6] = {b[0], b[2], b[4], b[1], b[3], b[5]};
  for (int i = 0; i < 6; ++i) {
    m.boxf[i] = boxf[i];
    m.box[i] = static_cast<int32_t>(boxf[i]);
  }
  m.vertexCount = mesh.VertexCount();
  m.polygonCount = mesh.PolygonCount();
  m.cornerCount = m.colourSlotCount = mesh.cornerCount;
  m.planeCount = static_cast<int32_t>(mesh.normals.size());
  m.vertices.resize(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    m.vertices[i].x = mesh.vertices[i].x;
    m.vertices[i].y = mesh.vertices[i].y;
    m.vertices[i].z = mesh.vertices[i].z;
  }
  m.planes.resize(mesh.normals.size());
  for (size_t i = 0; i < mesh.normals.size(); ++i) {
    MeshPlane& p = m.planes[i];
    p.nx = mesh.normals[i].x;
    p.ny = mesh.normals[i].y;
    p.nz = mesh.normals[i].z;
    // A normal with ny 0.5 gives -2; a plane with ny 0 gets 0 instead of a division by zero.
    p.inverseNy = p.ny != 0 ? -1.0f / p.ny : 0.0f;
  }
  m.textureNames = mesh.materialNames;
  // These arrays get their final size before the polygons take pointers into them; resizing them
  // later would leave those pointers dangling.
  m.cornerVertices.resize(size_t(mesh.cornerCount));
  m.cornerColours.resize(size_t(mesh.cornerCount));
  m.cornerUV.resize(size_t(mesh.cornerCount) * 2);
  m.polygons.resize(mesh.polygons.size());

  // Corners of equal colour share one entry, so changing an entry recolours all of them. Their
  // pointers require that colourStore does not move its entries as it grows.
  std::unordered_map<uint32_t, ColorRGBA*> interned;
  auto intern = [&](uint32_t argb) {
    auto it = interned.find(argb);
    if (it != interned.end()) return it->second;
    ColorRGBA& c = m.colourStore.emplace_back();
    c.SetPacked(argb);
    interned.emplace(argb, &c);
    return &c;
  };

  // Start of the current polygon's slice in the corner arrays. A triangle followed by a quad start
  // at 0 and 3, with uv at 0 and 6 because each corner has two floats.
  int32_t corner = 0;
  for (size_t i = 0; i < mesh.polygons.size(); ++i) {
    const PolygonRecord& r = mesh.polygons[i];
    MeshPolygon& p = m.polygons[i];
    const int n = r.vertex[3] == -1 ? 3 : 4;
    int32_t index = 0;
    p.flags = (n == 3 ? kPolyThree : kPolyFour) | DecodeTextureWord(r.texture, &index);
    p.texture = index;
    p.tag = r.aux;
    p.plane = &m.planes[size_t(r.normal)];
    p.planeOffset = r.planeDistance;
    p.corners = &m.cornerVertices[size_t(corner)];
    p.colours = &m.cornerColours[size_t(corner)];
    p.uv = &m.cornerUV[size_t(corner) * 2];
    for (int k = 0; k < n; ++k) {
      p.corners[k] = &m.vertices[size_t(r.vertex[k])];
      const Float2& t = mesh.tverts[size_t(r.tvert[k])];
      p.uv[k * 2] = t.u;
      p.uv[k * 2 + 1] = t.v;
      // Translucent polygons take one fixed colour, whatever the file's colours and the load alpha
      // say.
      if (p.flags & kPolyTranslucent) {
        p.colours[k] = intern(0xFF818181);
      } else {
        const uint32_t rgb = LoadedCornerRgb(mesh.colours[size_t(r.colour[k])]);
        p.colours[k] = intern(Clamp255(alpha) << 24 | rgb);
      }
    }
    // Size: twice the largest squared distance from corner 0.
    float largest = 0;
    for (int k = 1; k < n; ++k) {
      const float dx = p.corners[k]->x - p.corners[0]->x;
      const float dy = p.corners[k]->y - p.corners[0]->y;
      const float dz = p.corners[k]->z - p.corners[0]->z;
      const float d = dx * dx + dy * dy + dz * dz;
      if (d > largest) largest = d;
    }
    // Stays squared, with no root taken: a 3 by 4 rectangle has its far corner at 25, so this is
    // 50.
    p.lightReach = 2 * largest;
    // Replaces the stored distance, which the reader does not scale along with the vertices.
    // Normal (0, 1, 0) through a corner at y 50 gives -50, so a point at y 40 comes to -10, behind
    // the plane.
    p.planeOffset = -(p.plane->nx * p.corners[0]->x + p.plane->ny * p.corners[0]->y +
                      p.plane->nz * p.corners[0]->z);
    corner += n;
  }
  // One bit per polygon, rounded up to whole bytes: 9 polygons take 2.
  m.visibility.assign((size_t(m.polygonCount) + 7) / 8, 0);
  // The model tag is the size of that bit set: the row size of the map's visibility sets.
  m.modelTag = int32_t(m.visibility.size());
  return model;
}
