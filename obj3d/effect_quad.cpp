/*
 * Builds, moves and draws single triangles or quads for effects. A shape is typically filled by
 * Set, turned from a template by RotateFrom and handed to the polygon pipeline by Draw; fourPoints
 * decides whether the fourth point counts.
 */
#include "obj3d/effect_quad.h"

#include "inc/math/angles.h"
#include "inc/math/vec3.h"
#include "obj3d/render_lists.h"

QuadPoint PointMidpoint(const QuadPoint& a, const QuadPoint& b) {
  return QuadPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, (a.u + b.u) * 0.5f,
                   (a.v + b.v) * 0.5f};
}

void EffectQuad::Set(const QuadPoint* corners, int count) {
  // Any count but 4 makes a triangle, so three corners must be readable; the old fourth point then
  // stays.
  fourPoints = count == 4 ? 1 : 0;
  for (int i = 0; i < Count(); ++i) points[i] = corners[i];
}

QuadPoint EffectQuad::Centroid() const {
  QuadPoint c;
  for (int i = 0; i < 3; ++i) {
    c.x += points[i].x;
    c.y += points[i].y;
    c.z += points[i].z;
  }
  c.x /= 3;
  c.y /= 3;
  c.z /= 3;
  return c;
}

void EffectQuad::Subtract(float x, float y, float z) {
  for (QuadPoint& p : points) {
    p.x -= x;
    p.y -= y;
    p.z -= z;
  }
}

void EffectQuad::RotateFrom(const EffectQuad& from, int axis, int32_t angle, float px, float py,
                            float pz) {
  const float c = TableCos(angle), s = TableSin(angle);
  fourPoints = from.fourPoints;
  for (int i = 0; i < 4; ++i) {
    // Working on a copy lets a quad be turned from itself. With axis 0 and angle 1024, a quarter
    // turn, (10, 0) becomes (0, 10).
    QuadPoint p = from.points[i];
    float& a = axis == 1 ? p.z : p.x;
    float& b = axis == 2 ? p.z : p.y;
    const float ra = a * c - b * s, rb = a * s + b * c;
    a = ra;
    b = rb;
    points[i] = QuadPoint{p.x + px, p.y + py, p.z + pz, p.u, p.v};
  }
}

bool EffectQuad::Draw(int32_t mode) const {
  Quad3D q;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    q.corners[i] = Vec3{points[i].x, points[i].y, points[i].z};
    q.uv[2 * i] = points[i].u;
    q.uv[2 * i + 1] = points[i].v;
  }
  q.texture = texture;
  // The whole polygon takes the first record's colour.
  q.colour = (colours ? colours : SharedWhiteColours())[0].packed;
  return DrawPolygon3D(n, q, mode);
}

const ColorRGBA* SharedWhiteColours() {
  // Filled on the first call, so it does not depend on the order in which statics are made.
  static const ColorRGBA* table = [] {
    static ColorRGBA c[4];
    for (ColorRGBA& r : c) r.Set(255, 255, 255, 0);
    return c;
  }();
  return table;
}
