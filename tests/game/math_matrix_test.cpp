#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "inc/math/angles.h"
#include "inc/math/matrix4.h"
#include "inc/math/plane.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"

namespace {

class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSinCosTables(); }
};

void ExpectNear(const Vec3& v, float x, float y, float z, float eps = 1e-3f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

TEST_F(MatrixTest, AxisRotationsTurnTheUnitVectors) {
  struct Case { int axis; Vec3 in; Vec3 out; };
  // A quarter turn (1024) about each axis, by the signs of the rotation builder.
  const Case cases[] = {
      {0, {0, 1, 0}, {0, 0, 1}},    // about x: y -> z
      {0, {0, 0, 1}, {0, -1, 0}},
      {1, {0, 0, 1}, {1, 0, 0}},    // about y: z -> x (headings are atan2(x, z))
      {1, {1, 0, 0}, {0, 0, -1}},
      {2, {1, 0, 0}, {0, 1, 0}},    // about z: x -> y
      {2, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    Matrix4 m;
    m.AxisRotation(c.axis, 1024);
    Vec3 out;
    out.RotateBy(c.in, m);
    ExpectNear(out, c.out.x, c.out.y, c.out.z, 1e-5f);
    EXPECT_EQ(m.change, 0xFFFFu);
  }
}

TEST_F(MatrixTest, SetRotationComposesYThenXThenZ) {
  // R = Ry(c) x Rx(a) x Rz(b): z-axis first, y-axis last when applied to a vector.
  Matrix4 m;
  m.at(0, 3) = 5;  // translation is kept
  m.SetRotation(1024, 1024, 0);  // a = quarter about x, b = quarter about z
  Vec3 out;
  out.RotateBy(Vec3{1, 0, 0}, m);  // Rz: x -> y, then Rx: y -> z
  ExpectNear(out, 0, 0, 1, 1e-5f);
  EXPECT_FLOAT_EQ(m.at(0, 3), 5.0f);

  m.SetRotation(0, 1024, 1024);  // Rz then Ry
  out.RotateBy(Vec3{1, 0, 0}, m);  // x -> y, y stays y under Ry
  ExpectNear(out, 0, 1, 0, 1e-5f);

  Matrix4 y;
  y.AxisRotation(1, 300);
  m.SetRotation(0, 0, 300);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(m.at(r, c), y.at(r, c)) << r << c;
}

TEST_F(MatrixTest, MultiplyTransformAndInverse) {
  Matrix4 a;
  a.AxisRotation(1, 1024);
  a.at(0, 3) = 100;
  a.at(1, 3) = -50;
  a.at(2, 3) = 7;
  Matrix4 b;
  b.Scale(2, 3, 4);
  b.at(0, 3) = 1;

  Matrix4 ab;
  Matrix4::Multiply(a, b, ab);
  Vec3 p{1, 1, 1}, viaProduct, viaSteps, step;
  viaProduct.Transform(p, ab);
  step.Transform(p, b);
  viaSteps.Transform(step, a);
  ExpectNear(viaProduct, viaSteps.x, viaSteps.y, viaSteps.z);
  // b maps (1,1,1) to (3,3,4); a turns it a quarter about y: (4, 3, -3), then translates.
  ExpectNear(viaProduct, 104, -47, 4);

  // In place: out may be one of the inputs.
  Matrix4 inPlace = a;
  Matrix4::Multiply(inPlace, b, inPlace);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(inPlace.m[i], ab.m[i]);

  Vec3 back;
  back.InverseTransform(viaProduct, a);
  ExpectNear(back, 3, 3, 4);

  const Matrix4& inv = Matrix4::InverseRigid(a);
  Vec3 q{10, 20, 30}, moved, restored;
  moved.Transform(q, a);
  restored.Transform(moved, inv);
  ExpectNear(restored, 10, 20, 30);
  TransformPoint(a, q, restored);
  ExpectNear(restored, moved.x, moved.y, moved.z);
}

TEST_F(MatrixTest, TransformPublishesAndSkipsUnchangedValues) {
  Transform t;
  EXPECT_EQ(t.local.change, 0xFFFFu);
  t.SetPosition(10, 20, 30);
  EXPECT_FLOAT_EQ(t.copy.at(0, 3), 10.0f);
  EXPECT_FLOAT_EQ(t.copy.at(2, 3), 30.0f);

  // An unchanged position does not publish: a change made behind its back stays unpublished.
  t.local.at(0, 3) = 99;
  t.SetPosition(10, 20, 30);
  EXPECT_FLOAT_EQ(t.copy.at(0, 3), 10.0f);
  t.SetTranslation(Vec3{1, 2, 3});  // no change test
  EXPECT_FLOAT_EQ(t.copy.at(0, 3), 1.0f);

  t.local.change = 7;
  t.SetAngles(0, 0, 1024);
  EXPECT_EQ(t.copy.change, 7u);  // the whole record is copied, change word included
  Vec3 out;
  out.Transform(Vec3{0, 0, 1}, t.copy);
  ExpectNear(out, 2, 2, 3, 1e-5f);
  t.local.at(0, 0) = 42;
  t.SetAngles(0, 0, 1024);  // same angles: nothing rebuilt
  EXPECT_FLOAT_EQ(t.local.at(0, 0), 42.0f);
  EXPECT_NE(t.copy.at(0, 0), 42.0f);

  t.SetScale(2, 2, 2);
  EXPECT_FLOAT_EQ(t.copy.at(0, 0), 84.0f);

  t.Reset();
  EXPECT_EQ(t.lastPosition[0], 0);
  EXPECT_EQ(t.lastAngles[2], 0);
  EXPECT_FLOAT_EQ(t.copy.at(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(t.copy.at(0, 3), 0.0f);
}

TEST_F(MatrixTest, ConcatenateAndCameraInverse) {
  Transform parent, child, camera;
  parent.SetPosition(1000, 0, 0);
  parent.SetAngles(0, 0, 1024);
  parent.world = parent.copy;
  child.SetPosition(0, 0, 100);
  child.Concatenate(parent);
  Vec3 origin;
  origin.Transform(Vec3{}, child.world);
  ExpectNear(origin, 1100, 0, 0, 1e-2f);  // the child's z offset turned onto x

  camera.SetPosition(500, -200, 0);
  camera.SetWorldToInverse();
  Vec3 view;
  view.Transform(Vec3{500, -200, 0}, camera.world);
  ExpectNear(view, 0, 0, 0);

  Transform hier;
  hier.SetPosition(1, 2, 3);
  Matrix4::Concatenate(hier, parent);  // copy := local x other.copy
  Vec3 p;
  p.Transform(Vec3{0, 0, 1}, hier.copy);  // the parent's turn, then both translations
  ExpectNear(p, 1002, 2, 3, 1e-3f);
}

TEST_F(MatrixTest, VectorHelpers) {
  Vec3 v{3, 4, 0};
  EXPECT_FLOAT_EQ(v.Length(), 5.0f);
  EXPECT_FLOAT_EQ(v.DistanceTo(Vec3{3, 4, 12}), 12.0f);
  EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  Vec3 zero;
  EXPECT_EQ(zero.Normalize(), 0.0f);
  EXPECT_EQ(zero, Vec3{});

  // (b - a) x (c - b) for this triangle points along -y.
  Vec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 0, 1};
  EXPECT_FALSE((Vec3{0, -1, 0}).TriangleFacesAway(a, b, c));
  EXPECT_TRUE((Vec3{0, 1, 0}).TriangleFacesAway(a, b, c));
  EXPECT_TRUE((Vec3{1, 0, 0}).TriangleFacesAway(a, b, c));  // edge-on counts as away
  EXPECT_TRUE((Vec3{0, -1, 0}).TriangleFacesAway(a, b, Vec3{2, 0, 0}));  // degenerate
}

TEST_F(MatrixTest, PlaneFromPoints) {
  Plane p;
  // A triangle in the x/z plane at height 100: an exact unit normal along y.
  float d = p.FromPoints(Vec3{0, 100, 0}, Vec3{10, 100, 0}, Vec3{0, 100, 10});
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(std::abs(p.y), 1.0f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_FLOAT_EQ(d, -100.0f * p.y);

  float d2 = p.FromPoints(Vec3{0, 0, 5}, Vec3{0, 1, 5}, Vec3{1, 0, 5});
  EXPECT_EQ(std::abs(p.z), 1.0f);
  EXPECT_FLOAT_EQ(d2, -5.0f * p.z);

  // Components are kept to multiples of 0.000001 (truncated toward zero).
  p.FromPoints(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 3});
  float scaled = p.y * 1000000.0f;
  EXPECT_NEAR(scaled, std::round(scaled), 0.05f);
  // Degenerate: no division by zero.
  EXPECT_EQ(p.FromPoints(Vec3{1, 1, 1}, Vec3{1, 1, 1}, Vec3{1, 1, 1}), 0.0f);

  // A normal too long for float, or points that are not numbers, make a degenerate plane too.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Vec3 far[][3] = {
      {{0, 0, 0}, {0, 5e30f, 0}, {0, 0, 5e30f}},
      {{0, 0, 0}, {inf, 0, 0}, {0, 0, 1}},
      {{0, 0, 0}, {1, 0, 0}, {0, nan, 1}},
  };
  for (const auto& t : far) {
    p.x = p.y = p.z = 7;
    EXPECT_EQ(p.FromPoints(t[0], t[1], t[2]), 0.0f);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
  }
}

}  // namespace
