#include "tools/meshgen/model_builder.h"

#include <algorithm>
#include <cmath>

#include "inc/math/plane.h"
#include "inc/math/vec3.h"
#include "obj3d/material_table.h"

namespace meshgen {

int32_t ModelBuilder::Colour(uint32_t rgb) {
  ColourEntry c;
  c.alpha = 0;
  c.red = int32_t(rgb >> 16 & 0xFF);
  c.green = int32_t(rgb >> 8 & 0xFF);
  c.blue = int32_t(rgb & 0xFF);
  c.packed = rgb & 0xFFFFFF;
  for (size_t i = 0; i < mesh_.colours.size(); ++i) {
    if (mesh_.colours[i].packed == c.packed) return int32_t(i);
  }
  mesh_.colours.push_back(c);
  return int32_t(mesh_.colours.size()) - 1;
}

uint32_t ModelBuilder::Texture(const std::string& name) {
  for (size_t i = 0; i < textures_.size(); ++i) {
    if (textures_[i] == name) return uint32_t(i + 1);
  }
  textures_.push_back(name);
  return uint32_t(textures_.size());
}

namespace {

// The solids below list corners turning the other way from the one the plane of corners 0, 1, 2
// faces: stored reversed (corner 0 kept first), so that the normal points out of the side that
// is meant to be seen, which is the side the renderer draws.
template <typename T>
std::vector<T> Reversed(const std::vector<T>& given) {
  std::vector<T> out{given.front()};
  out.insert(out.end(), given.rbegin(), given.rend() - 1);
  return out;
}

Vec3 At(const Point& p) { return {p.x, p.y, p.z}; }

// Coordinates a..b spread over a whole number of repeats of `tile`, from 0 at a.
float Fit(float x, float lo, float hi, float tile) {
  if (hi - lo <= 0) return 0;
  const float repeats = std::max(1.0f, std::round((hi - lo) / tile));
  return (x - lo) / (hi - lo) * repeats;
}

}  // namespace

void ModelBuilder::Polygon(const std::vector<Point>& given, uint32_t rgb, int32_t aux,
                           uint32_t texture) {
  static const std::vector<Float2> kUv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Add(Reversed(given), Reversed(std::vector<Float2>(kUv.begin(), kUv.begin() + long(given.size()))),
      rgb, aux, texture);
}

void ModelBuilder::Polygon(const std::vector<Point>& given, uint32_t rgb, uint32_t texture,
                           const std::vector<Float2>& uv) {
  Add(Reversed(given), Reversed(uv), rgb, 0, texture);
}

void ModelBuilder::Face(const std::vector<Point>& given, uint32_t rgb, uint32_t texture,
                        float tile) {
  const std::vector<Point> corners = Reversed(given);
  Plane plane;
  plane.FromPoints(At(corners[0]), At(corners[1]), At(corners[2]));
  // Level faces: x and z. Upright faces: across (to the right as the face is seen from the
  // side it faces, so that pictures are not mirrored) and down.
  const bool level = std::fabs(plane.y) >= 0.5f;
  const float rx = -plane.z, rz = plane.x;
  auto across = [&](const Point& p) { return level ? p.x : p.x * rx + p.z * rz; };
  auto down = [&](const Point& p) { return level ? p.z : p.y; };
  float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
  for (const Point& p : corners) {
    a0 = std::min(a0, across(p)), a1 = std::max(a1, across(p));
    b0 = std::min(b0, down(p)), b1 = std::max(b1, down(p));
  }
  std::vector<Float2> uv;
  for (const Point& p : corners) uv.push_back({Fit(across(p), a0, a1, tile), Fit(down(p), b0, b1, tile)});
  Add(corners, uv, rgb, 0, texture);
}

void ModelBuilder::Add(const std::vector<Point>& corners, const std::vector<Float2>& uv,
                       uint32_t rgb, int32_t aux, uint32_t texture) {
  PolygonRecord p;
  p.texture = texture;
  p.aux = aux != 0 ? aux : materialId_;
  const int32_t colour = Colour(rgb);
  for (size_t k = 0; k < 4; ++k) {
    if (k >= corners.size()) {
      p.vertex[k] = -1;
      continue;
    }
    mesh_.vertices.push_back({corners[k].x, corners[k].y, corners[k].z});
    p.vertex[k] = int32_t(mesh_.vertices.size()) - 1;
    mesh_.tverts.push_back(uv[k]);  // each corner keeps its own
    p.tvert[k] = int32_t(mesh_.tverts.size()) - 1;
    p.colour[k] = colour;
  }
  Plane plane;
  p.planeDistance = plane.FromPoints(At(corners[0]), At(corners[1]), At(corners[2]));
  const Float3 n{plane.x, plane.y, plane.z};
  auto same = [&](const Float3& m) { return m.x == n.x && m.y == n.y && m.z == n.z; };
  auto it = std::find_if(mesh_.normals.begin(), mesh_.normals.end(), same);
  if (it == mesh_.normals.end()) it = mesh_.normals.insert(mesh_.normals.end(), n);
  p.normal = int32_t(it - mesh_.normals.begin());
  mesh_.polygons.push_back(p);
  mesh_.cornerCount += int(corners.size());
}

void ModelBuilder::Box(Point lo, Point hi, uint32_t rgb, uint32_t texture) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  Polygon({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, rgb, 0, texture);
  Polygon({{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, rgb, 0, texture);
  Polygon({{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, rgb, 0, texture);
  Polygon({{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}, rgb, 0, texture);
  Polygon({{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}, rgb, 0, texture);
  Polygon({{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, rgb, 0, texture);
}

void ModelBuilder::Box(Point lo, Point hi, uint32_t rgb, const Skin& skin) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  const float t = skin.tile, once = 1e30f;
  Face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, rgb, skin.top, once);
  Face({{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, rgb, skin.top, once);
  Face({{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, rgb, skin.side, t);
  Face({{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}, rgb, skin.side, t);
  Face({{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}, rgb, skin.side, t);
  Face({{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, rgb, skin.side, t);
}

void ModelBuilder::Prism(Point base, float radius, float height, int sides, uint32_t rgb,
                         const Skin& skin) {
  const float top = base.y - height;
  const bool textured = skin.side != 0 || skin.top != 0;
  std::vector<Point> ring;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * float(i) / float(sides);
    ring.push_back({base.x + radius * std::cos(a), base.y, base.z + radius * std::sin(a)});
  }
  // The roof's picture once across the circle's square.
  auto roofUv = [&](const Point& p) {
    return Float2{(p.x - base.x) / (2 * radius) + 0.5f, (p.z - base.z) / (2 * radius) + 0.5f};
  };
  for (int i = 0; i < sides; ++i) {
    const Point& p = ring[size_t(i)];
    const Point& q = ring[size_t((i + 1) % sides)];
    const std::vector<Point> side{p, q, {q.x, top, q.z}, {p.x, top, p.z}};
    const std::vector<Point> roof{{base.x, top, base.z}, {p.x, top, p.z}, {q.x, top, q.z}};
    if (!textured) {
      Polygon(side, rgb);
      Polygon(roof, rgb);
      continue;
    }
    Face(side, rgb, skin.side, skin.tile);
    Polygon(roof, rgb, skin.top, {roofUv(roof[0]), roofUv(roof[1]), roofUv(roof[2])});
  }
}

void ModelBuilder::Dome(float radius, int rings, int segments, uint32_t rgb, uint32_t sky,
                        uint32_t ground, int around) {
  auto at = [&](int ring, int seg) {
    const float up = 1.5707963f * float(ring) / float(rings);
    const float angle = 6.2831853f * float(seg) / float(segments);
    const float r = radius * std::cos(up);
    return Point{r * std::cos(angle), -radius * std::sin(up), r * std::sin(angle)};
  };
  // Kept inside the picture's rows, so that filtering never reaches across the wrap from the
  // horizon to the zenith.
  auto uv = [&](int ring, int seg) {
    return Float2{float(seg * around) / float(segments), 0.02f + 0.96f * (1 - float(ring) / float(rings))};
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int seg = 0; seg < segments; ++seg) {
      const Point a = at(ring, seg), b = at(ring, seg + 1);
      const Point c = at(ring + 1, seg + 1), d = at(ring + 1, seg);
      if (ring + 1 == rings) {  // the top ring closes on one point
        Polygon({a, c, b}, rgb, sky, {uv(ring, seg), uv(ring + 1, seg + 1), uv(ring, seg + 1)});
      } else {
        Polygon({a, d, c, b}, rgb, sky,
                {uv(ring, seg), uv(ring + 1, seg), uv(ring + 1, seg + 1), uv(ring, seg + 1)});
      }
    }
  }
  // A cone below the rim in a darker shade, so that the dome covers the whole view (the frame
  // is not cleared while the sky dome is drawn); it lies farther than any world polygon.
  const uint32_t floor = ((rgb >> 2) & 0x3F3F3F);
  const Point apex{0, radius, 0};
  // The ground picture repeats far more often than the sky's, so that it is not stretched.
  const float repeats = float(around * 16);
  for (int seg = 0; seg < segments; ++seg) {
    const Float2 rim0{float(seg) * repeats / float(segments), 0};
    const Float2 rim1{float(seg + 1) * repeats / float(segments), 0};
    Polygon({apex, at(0, seg), at(0, seg + 1)}, floor, ground, {{rim0.u, repeats / 4}, rim0, rim1});
  }
}

void ModelBuilder::Marker(Point at, int32_t code) {
  Polygon({at, {at.x + 2, at.y, at.z}, {at.x, at.y, at.z + 2}}, 0xFFFFFF, code);
}

const CompiledMesh& ModelBuilder::Mesh() {
  mesh_.materialNames = textures_;
  float* b = mesh_.box;
  b[0] = b[2] = b[4] = 1.0e9f;
  b[1] = b[3] = b[5] = -1.0e9f;
  for (const Float3& v : mesh_.vertices) {
    b[0] = std::min(b[0], v.x), b[1] = std::max(b[1], v.x);
    b[2] = std::min(b[2], v.y), b[3] = std::max(b[3], v.y);
    b[4] = std::min(b[4], v.z), b[5] = std::max(b[5], v.z);
  }
  return mesh_;
}

bool ModelBuilder::Write(const std::string& path) {
  Mesh();
  // The writer takes the names from the process-wide material table. The table looks for each
  // texture's picture as a loose .GIF and says when there is none: here the pictures are in the
  // texture databases, so the message names the texture and is harmless.
  ClearMaterials();
  for (const std::string& name : textures_) AddMaterial(name.c_str(), name.c_str(), 0);
  const bool written = mesh_.Write3db(path.c_str());
  ClearMaterials();
  return written;
}

}  // namespace meshgen
