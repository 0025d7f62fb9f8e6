#include "tools/meshgen/model_builder.h"

#include <algorithm>
#include <cmath>

#include "game/math/plane.h"
#include "game/math/vec3.h"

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

void ModelBuilder::Polygon(const std::vector<Point>& given, uint32_t rgb, int32_t aux,
                           uint32_t texture) {
  // The solids below list corners turning the other way from the one the plane of corners
  // 0, 1, 2 faces: stored reversed (corner 0 kept first), so that the normal points out of
  // the side that is meant to be seen, which is the side the renderer draws.
  std::vector<Point> corners{given.front()};
  corners.insert(corners.end(), given.rbegin(), given.rend() - 1);
  PolygonRecord p;
  p.texture = texture;
  p.aux = aux;
  const int32_t colour = Colour(rgb);
  static constexpr Float2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (size_t k = 0; k < 4; ++k) {
    if (k >= corners.size()) {
      p.vertex[k] = -1;
      continue;
    }
    mesh_.vertices.push_back({corners[k].x, corners[k].y, corners[k].z});
    p.vertex[k] = int32_t(mesh_.vertices.size()) - 1;
    mesh_.tverts.push_back(kUv[k == 0 ? 0 : corners.size() - k]);  // each corner keeps its own
    p.tvert[k] = int32_t(mesh_.tverts.size()) - 1;
    p.colour[k] = colour;
  }
  const Vec3 a{corners[0].x, corners[0].y, corners[0].z};
  const Vec3 b{corners[1].x, corners[1].y, corners[1].z};
  const Vec3 c{corners[2].x, corners[2].y, corners[2].z};
  Plane plane;
  p.planeDistance = plane.FromPoints(a, b, c);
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

void ModelBuilder::Prism(Point base, float radius, float height, int sides, uint32_t rgb) {
  const float top = base.y - height;
  std::vector<Point> ring;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * float(i) / float(sides);
    ring.push_back({base.x + radius * std::cos(a), base.y, base.z + radius * std::sin(a)});
  }
  for (int i = 0; i < sides; ++i) {
    const Point& p = ring[size_t(i)];
    const Point& q = ring[size_t((i + 1) % sides)];
    Polygon({p, q, {q.x, top, q.z}, {p.x, top, p.z}}, rgb);
    Polygon({{base.x, top, base.z}, {p.x, top, p.z}, {q.x, top, q.z}}, rgb);
  }
}

void ModelBuilder::Dome(float radius, int rings, int segments, uint32_t rgb) {
  auto at = [&](int ring, int seg) {
    const float up = 1.5707963f * float(ring) / float(rings);
    const float around = 6.2831853f * float(seg) / float(segments);
    const float r = radius * std::cos(up);
    return Point{r * std::cos(around), -radius * std::sin(up), r * std::sin(around)};
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int seg = 0; seg < segments; ++seg) {
      const Point a = at(ring, seg), b = at(ring, seg + 1);
      const Point c = at(ring + 1, seg + 1), d = at(ring + 1, seg);
      if (ring + 1 == rings) {
        Polygon({a, c, b}, rgb);  // the top ring closes on one point
      } else {
        Polygon({a, d, c, b}, rgb);
      }
    }
  }
  // A cone below the rim in a darker shade, so that the dome covers the whole view (the frame
  // is not cleared while the sky dome is drawn); it lies farther than any world polygon.
  const uint32_t floor = ((rgb >> 2) & 0x3F3F3F);
  const Point apex{0, radius, 0};
  for (int seg = 0; seg < segments; ++seg) Polygon({apex, at(0, seg), at(0, seg + 1)}, floor);
}

void ModelBuilder::Marker(Point at, int32_t code) {
  Polygon({at, {at.x + 2, at.y, at.z}, {at.x, at.y, at.z + 2}}, 0xFFFFFF, code);
}

const CompiledMesh& ModelBuilder::Mesh() {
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
  return mesh_.Write3db(path.c_str());
}

}  // namespace meshgen
