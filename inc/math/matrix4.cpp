/*
 * Builds, combines and inverts affine matrices for column vectors, with rotations taken from the
 * angle tables, which must be filled first. Products go through Multiply, which computes rows 0-2
 * only.
 */
#include "inc/math/matrix4.h"

#include "inc/math/angles.h"
#include "inc/math/transform.h"

void Matrix4::Reset() { *this = Matrix4{}; }

void Matrix4::Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out) {
  float r[12];  // rows 0-2 built aside, so out may alias a or b
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i * 4 + j] = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
    }
    // Row 3 of b counts as 0 0 0 1, so a's translation is added as it is.
    r[i * 4 + 3] = a.at(i, 0) * b.at(0, 3) + a.at(i, 1) * b.at(1, 3) + a.at(i, 2) * b.at(2, 3) + a.at(i, 3);
  }
  for (int k = 0; k < 12; ++k) out.m[k] = r[k];
}

void Matrix4::AxisRotation(int axis, int32_t angle) {
  Reset();
  float c = TableCos(angle);
  float s = TableSin(angle);
  switch (axis) {
    case 0:
      at(1, 1) = c; at(1, 2) = -s; at(2, 1) = s; at(2, 2) = c;
      break;
    case 1:
      at(0, 0) = c; at(0, 2) = s; at(2, 0) = -s; at(2, 2) = c;
      break;
    case 2:
      at(0, 0) = c; at(0, 1) = -s; at(1, 0) = s; at(1, 1) = c;
      break;
    // Any other axis leaves the identity.
    default:
      break;
  }
}

void Matrix4::SetRotation(int32_t a, int32_t b, int32_t c) {
  // Column 3 is left out so the translation survives; the products below keep it because r has
  // none.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) at(i, j) = i == j ? 1.0f : 0.0f;
  const int axes[3] = {1, 0, 2};
  const int32_t angles[3] = {c, a, b};
  for (int k = 0; k < 3; ++k) {
    Matrix4 r;
    r.AxisRotation(axes[k], angles[k]);
    // Multiplying on the right makes the array order the product order, so a vector is turned by b
    // first.
    Multiply(*this, r, *this);
  }
}

void Matrix4::Scale(float sx, float sy, float sz) {
  for (int i = 0; i < 3; ++i) {
    at(i, 0) *= sx;
    at(i, 1) *= sy;
    at(i, 2) *= sz;
  }
}

const Matrix4& Matrix4::InverseRigid(const Matrix4& src) {
  static Matrix4 result;
  Matrix4 r;  // built aside, so that src may be the shared record itself
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.at(i, j) = src.at(j, i);
    // Transposing inverts a pure rotation only, so src must carry no scale. With no rotation,
    // translation (5, 0, 0) becomes (-5, 0, 0).
    r.at(i, 3) = -(src.at(0, i) * src.at(0, 3) + src.at(1, i) * src.at(1, 3) + src.at(2, i) * src.at(2, 3));
  }
  r.change = src.change;
  result = r;
  return result;
}

void Matrix4::Concatenate(Transform& t, const Transform& other) {
  // other.copy is read as it stands, so it must be up to date before this call.
  Multiply(t.local, other.copy, t.copy);
}
