// A 4x4 row-major float matrix used as a 3x4 affine matrix: rows 0-2 hold the rotation and
// scale in columns 0-2 and the translation in column 3; row 3 stays 0 0 0 1 and is never read.
#pragma once
#include <cstdint>

class Transform;

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Set to 0xFFFF by Reset; otherwise the renderer's own.
  uint32_t change = 0xFFFF;

  float& at(int row, int col) { return m[row * 4 + col]; }
  float at(int row, int col) const { return m[row * 4 + col]; }

  // Identity, change word 0xFFFF.
  void Reset();

  // out = a x b as affine matrices (rows 0-2; out's row 3 and change word are kept).
  // out may be a or b.
  static void Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out);

  // Identity, then a rotation about axis 0 (x), 1 (y) or 2 (z) by a 12-bit angle.
  void AxisRotation(int axis, int32_t angle);

  // The 3x3 part := Ry(c) x Rx(a) x Rz(b); the translation is kept.
  void SetRotation(int32_t a, int32_t b, int32_t c);

  // this := this x diag(sx, sy, sz): scales columns 0-2.
  void Scale(float sx, float sy, float sz);

  // The inverse of a rigid matrix (transposed rotation, translation -R^T t), written into one
  // shared record that the next call overwrites: callers copy it at once.
  static const Matrix4& InverseRigid(const Matrix4& src);

  // For hierarchy lists: t.copy := t.local x other.copy.
  static void Concatenate(Transform& t, const Transform& other);
};
