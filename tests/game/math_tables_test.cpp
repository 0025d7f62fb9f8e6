/*
 * Checks a seeded 15-bit generator, random tables filled from it, a list of integer points and the
 * y extents of polygons. The generator has one global state, so the tests seed it before drawing.
 * Filling a table draws its values at once, and reading then only moves a cursor. The extents test
 * reads three integers back for a polygon: low, high and class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "inc/math/mesh_extents.h"
#include "inc/math/point_list.h"
#include "inc/math/random.h"
#include "inc/math/random_table.h"
#include "inc/math/vec3.h"

namespace {

TEST(RandTest, ClassicFifteenBitSequence) {
  quarn::srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int e : expected) EXPECT_EQ(quarn::rand(), e);
  // Seeding again repeats the sequence; the state wraps without overflow traps (UBSan).
  quarn::srand(0xFFFFFFFFu);
  int a = quarn::rand();
  quarn::srand(0xFFFFFFFFu);
  EXPECT_EQ(quarn::rand(), a);
  for (int i = 0; i < 100000; ++i) {
    int v = quarn::rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, quarn::kRandMax);
  }
}

TEST(RandTest, RandomUnitSpreadsTheFifteenBitsOverZeroToOne) {
  quarn::srand(1);
  const int first[] = {41, 18467, 6334, 26500};
  // A draw of 41 gives 41 * 32769 / 2^30, about 0.00125. The largest, 32767, gives (2^30 - 1) /
  // 2^30, which rounds to exactly 1.0f, so the upper bound below is inclusive.
  for (int v : first) EXPECT_FLOAT_EQ(RandomUnit(), float(v * 32769.0 / 1073741824.0));
  float low = 1, high = 0;
  for (int i = 0; i < 200000; ++i) {
    const float u = RandomUnit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    low = std::min(low, u);
    high = std::max(high, u);
  }
  EXPECT_LT(low, 0.001f);
  EXPECT_GT(high, 0.999f);
}

TEST(RandomTableTest, IntFillRanges) {
  quarn::srand(7);
  RandomIntTable t;
  t.cursor = 55;
  t.Fill(-4, 4);
  EXPECT_EQ(t.cursor, 0);
  std::set<int> seen(std::begin(t.values), std::end(t.values));
  EXPECT_EQ(*seen.begin(), -4);
  EXPECT_EQ(*seen.rbegin(), 3);  // b itself never comes out
  EXPECT_EQ(seen.size(), 8u);

  t.Fill(5, 5);
  for (int v : t.values) EXPECT_EQ(v, 5);

  // Extreme bounds: the span is computed without overflow.
  t.Fill(INT32_MIN, INT32_MAX);
  // A draw has 15 bits and adds at most 32767 to the lower bound, so a wider span is never covered
  // to its end.
  for (int v : t.values) EXPECT_LT(v, INT32_MIN + 0x8000);
}

TEST(RandomTableTest, ReadersWrapAfter1024) {
  RandomIntTable t;
  for (int i = 0; i < kRandomTableSize; ++i) t.values[i] = i;
  for (int i = 0; i < 1030; ++i) EXPECT_EQ(t.Next(), i % 1024);
  EXPECT_EQ(t.cursor, 1030);
  t.cursor = INT32_MAX;  // the cursor itself may run past the int range
  // 2147483647 mod 1024 is 1023. One step further is 2^31, a multiple of 1024, so reading goes on
  // at slot 0.
  EXPECT_EQ(t.Next(), 1023);
  EXPECT_EQ(t.Next(), 0);

  quarn::srand(3);
  RandomFloatTable f;
  f.Fill(-1.0f, 1.0f);
  for (float v : f.values) {
    EXPECT_GE(v, -1.0f);
    EXPECT_LT(v, 1.0f);
  }
  f.Fill(2.5f, 2.5f);
  EXPECT_EQ(f.Next(), 2.5f);
  EXPECT_EQ(f.cursor, 1);
}

TEST(PointListTest, AllocateSetClone) {
  PointList list;
  list.Allocate(3);
  list.Set(1, Vec3i{1, 2, 3});
  list.Set(3, Vec3i{9, 9, 9});   // outside: ignored
  list.Set(-1, Vec3i{9, 9, 9});
  auto copy = list.Clone();
  ASSERT_EQ(copy->count, 3);
  EXPECT_EQ(copy->points[1], (Vec3i{1, 2, 3}));
  EXPECT_EQ(copy->points[0], (Vec3i{}));
  // The clone has storage of its own, so freeing the source must leave it readable.
  list.Free();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(copy->points[1].z, 3);
}

TEST(MeshExtentsTest, ClassesAndWidening) {
  // A polygon spanning x 0..100, z 0..10, y 0..50 (so the z extent is the smaller one).
  Vec3 v0{0, 0, 0}, v1{100, 50, 0}, v2{0, 20, 10}, v3{100, 0, 10};
  // A widened class adds 1024 on both sides, so y 0..50 becomes -1024..1074. The class follows g,
  // normalY times 64, unless the flags force class 0 as in the first two rows.
  struct Case { uint32_t flags; float normalY; bool wide4; int lo, hi, cls; };
  const Case cases[] = {
      {0x001, 0.99f, false, 0, 50, 0},      // flags 0x601: class 0, no widening
      {0x200, 0.0f, false, 0, 50, 0},
      {0, 1.0f, false, -1024, 1074, 2},     // g = 64
      {0, 60.0f / 64, false, -1024, 1074, 2},
      {0, -1.0f, false, -1024, 1074, 1},
      {0, -40.0f / 64, false, -1024, 1074, 3},
      {0, 0.5f, false, -1024, 1074, 7},     // z extent below x extent
      {0, 0.1f, false, 0, 50, 5},           // |g| < 12: near-vertical, no widening
      {0x100, 0.5f, true, -1024, 1074, 7},  // four corners
  };
  std::vector<ExtentPolygon> polys;
  for (const Case& c : cases) {
    ExtentPolygon p;
    p.flags = c.flags;
    p.normalY = c.normalY;
    p.corners[0] = &v0;
    p.corners[1] = &v1;
    p.corners[2] = &v2;
    // The fourth corner lies inside the box of the other three, so the expected extents hold
    // whether three or four corners are read.
    p.corners[3] = &v3;
    polys.push_back(p);
  }
  auto table = BuildPolygonExtents(polys.data(), static_cast<int32_t>(polys.size()));
  for (size_t i = 0; i < polys.size(); ++i) {
    EXPECT_EQ(table[i * 3], cases[i].lo) << i;
    EXPECT_EQ(table[i * 3 + 1], cases[i].hi) << i;
    EXPECT_EQ(table[i * 3 + 2], cases[i].cls) << i;
  }
  // x extent smaller than z: the other class of each pair.
  Vec3 w0{0, 0, 0}, w1{10, 0, 100}, w2{0, 0, 50};
  ExtentPolygon p;
  p.normalY = 0.5f;
  p.corners[0] = &w0;
  p.corners[1] = &w1;
  p.corners[2] = &w2;
  // Here x spans 10 and z spans 100, so g = 32 gives 8 instead of 7, and g = 0 below gives 6
  // instead of 5.
  EXPECT_EQ(BuildPolygonExtents(&p, 1)[2], 8);
  p.normalY = 0.0f;
  EXPECT_EQ(BuildPolygonExtents(&p, 1)[2], 6);

  SetMeshLoadScale(1.2f);
  EXPECT_FLOAT_EQ(MeshLoadScale(), 1.2f);
  SetMeshLoadScale(1.0f);
}

}  // namespace
