// Float vectors and their products with the affine Matrix4.
#pragma once

struct Matrix4;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  float Length() const;
  // Divides each component by the length and returns the old length (a zero vector is
  // left as it is and 0 returned).
  float Normalize();
  float DistanceTo(const Vec3& other) const;

  // this := R x in + t.
  void Transform(const Vec3& in, const Matrix4& m);
  // this := R^T x (in - t).
  void InverseTransform(const Vec3& in, const Matrix4& m);
  // this := R x in (no translation).
  void RotateBy(const Vec3& in, const Matrix4& m);

  // True when the triangle a, b, c is degenerate or its unit normal (b - a) x (c - b) does
  // not point along this vector.
  bool TriangleFacesAway(const Vec3& a, const Vec3& b, const Vec3& c) const;

  bool operator==(const Vec3&) const = default;
};

// Vec3::Transform with the matrix first.
void TransformPoint(const Matrix4& m, const Vec3& in, Vec3& out);
