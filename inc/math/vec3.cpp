/*
 * Implements the vector operations on an affine matrix addressed by row and column, with the
 * translation in column 3. The functions that write into this vector take what they need from the
 * input first, so the input may be the same object.
 */
#include "inc/math/vec3.h"

#include <cmath>

#include "inc/math/matrix4.h"

namespace {
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace

float Vec3::Length() const { return std::sqrt(x * x + y * y + z * z); }

float Vec3::Normalize() {
  float length = Length();
  if (length == 0.0f) return 0.0f;  // guarded: a zero vector has no direction
  x /= length;
  y /= length;
  z /= length;
  return length;
}

float Vec3::DistanceTo(const Vec3& o) const { return Sub(*this, o).Length(); }

void Vec3::Transform(const Vec3& in, const Matrix4& m) {
  Vec3 v = in;  // in may be this vector
  x = m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3);
  y = m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3);
  z = m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3);
}

// Takes off the translation, then multiplies by the transpose, which undoes Transform only while
// the 3x3 part is a pure rotation.
void Vec3::InverseTransform(const Vec3& in, const Matrix4& m) {
  Vec3 v{in.x - m.at(0, 3), in.y - m.at(1, 3), in.z - m.at(2, 3)};
  x = m.at(0, 0) * v.x + m.at(1, 0) * v.y + m.at(2, 0) * v.z;
  y = m.at(0, 1) * v.x + m.at(1, 1) * v.y + m.at(2, 1) * v.z;
  z = m.at(0, 2) * v.x + m.at(1, 2) * v.y + m.at(2, 2) * v.z;
}

void Vec3::RotateBy(const Vec3& in, const Matrix4& m) {
  Vec3 v = in;
  x = m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z;
  y = m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z;
  z = m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z;
}

bool Vec3::TriangleFacesAway(const Vec3& a, const Vec3& b, const Vec3& c) const {
  Vec3 e1 = Sub(b, a);
  Vec3 e2 = Sub(c, b);
  Vec3 n = Cross(e1, e2);
  float edges = e1.Length() * e2.Length();
  // The ratio is the sine of the angle between the edges, 0 for points in a line.
  float ratio = edges != 0.0f ? n.Length() / edges : 0.0f;
  // Written as a negated test so that a NaN ratio also counts as degenerate.
  if (!(ratio > 0.0f)) return true;
  n.Normalize();
  // An edge-on triangle, product 0, counts as facing away.
  return n.x * x + n.y * y + n.z * z <= 0.0f;
}

void TransformPoint(const Matrix4& m, const Vec3& in, Vec3& out) { out.Transform(in, m); }
