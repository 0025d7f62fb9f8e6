#include <gtest/gtest.h>

#include "inc/math/angles.h"
#include "inc/math/vec3i.h"

namespace {

class AnglesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSinCosTables(); }
};

TEST_F(AnglesTest, TablesUseTheSlightlyLongTurn) {
  // The turn is 6.2831878662109375, a little more than 2 pi: a quarter turn is not exact.
  struct Case { int angle; float cos, sin; };
  const Case cases[] = {
      {0, 1.0f, 0.0f},
      {512, 0.70710653f, 0.70710701f},
      {1024, -6.3975784e-07f, 1.0f},
      {2048, -1.0f, -1.2795157e-06f},
      {3072, 1.9192735e-06f, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TableCos(c.angle), c.cos) << c.angle;
    EXPECT_FLOAT_EQ(TableSin(c.angle), c.sin) << c.angle;
    // Lookups use the low 12 bits only.
    EXPECT_EQ(TableCos(c.angle + 4096 * 3), TableCos(c.angle));
    EXPECT_EQ(TableSin(c.angle - 4096), TableSin(c.angle));
  }
}

TEST_F(AnglesTest, AngleDeltaIsTheShortestSignedTurn) {
  struct Case { int a, b, delta; };
  const Case cases[] = {
      {0, 2048, -2048}, {0, 2047, 2047}, {4095, 0, 1}, {0, 4095, -1},
      {5, 5, 0}, {100, 4096 + 100, 0}, {-1, 1, 2}, {4096 * 5 + 10, 20, 10},
      {0, INT32_MIN, 0}, {INT32_MAX, INT32_MIN, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(AngleDelta(c.a, c.b), c.delta) << c.a << " -> " << c.b;
}

TEST_F(AnglesTest, Atan2AngleTruncatesAndAvoidsZeroDivision) {
  struct Case { float x, z; int angle; };
  const Case cases[] = {
      {1, 0, 1023},      // z taken as 0.000001: just short of a quarter turn
      {0, -1, 2047},     // half turn truncates below 2048
      {1, 1, 511},
      {0, 1, 0},
      {-1, 0, -1023},
      {-1, -1, -1535},
      {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Atan2Angle(c.x, c.z), c.angle) << c.x << "," << c.z;
}

TEST_F(AnglesTest, StepAngleMovesTowardTheTarget) {
  struct Case { int current, target, step, tolerance; int result; uint8_t flagAfter; };
  const Case cases[] = {
      {100, 110, 20, 0, 110, 1},     // closer than a step: the target, flag untouched
      {100, 300, 20, 0, 120, 0},     // a step; not reached
      {100, 300, 20, 500, 120, 1},   // tolerance covers the rest: flag stays set
      {100, 300, 20, 150, 120, 0},   // tolerance too small
      {300, 100, 20, 0, 280, 0},     // stepping backwards
      {4090, 10, 4, 0, 4094, 0},     // the short way round, unmasked
      {10, 4090, 4, 0, 6, 0},
      {100, 120, 20, 0, 120, 0},     // |d| == step is a full step (flag cleared)
  };
  for (const Case& c : cases) {
    uint8_t flag = 1;
    EXPECT_EQ(StepAngle(c.current, c.target, c.step, &flag, c.tolerance), c.result)
        << c.current << " -> " << c.target;
    EXPECT_EQ(flag, c.flagAfter) << c.current << " -> " << c.target;
  }
}

TEST_F(AnglesTest, HeadingBearingAndPolarOffsets) {
  Vec3i from{1000, -500, 1000};
  EXPECT_EQ(HeadingTo(from, Vec3i{1000, 0, 2000}), 0);
  EXPECT_EQ(HeadingTo(from, Vec3i{2000, 0, 1000}), 1023);

  int heading = -9, pitch = -9;
  const int base = 7;
  // 3-4-5 triangle: distance 5000, heading atan2(3000, 4000) = 0.6435 x 651.9.
  EXPECT_EQ(BearingTo(from, Vec3i{4000, -500, 5000}, &heading, &pitch, 0, &base), 5000);
  EXPECT_EQ(heading, 419);
  EXPECT_EQ(pitch, 7);  // same height: pitch 0 plus the base
  // The target 5000 lower (y grows downward) with no offset looks down by 1/8 turn (511).
  EXPECT_EQ(BearingTo(from, Vec3i{4000, 4500, 5000}, nullptr, &pitch, 0, nullptr), 5000);
  EXPECT_EQ(pitch, -511);
  // Rounded to nearest: sqrt(2) * 1000.
  EXPECT_EQ(BearingTo(Vec3i{}, Vec3i{1000, 0, 1000}, nullptr, nullptr, 0, nullptr), 1414);

  EXPECT_EQ(AddCos(100.0f, 1000.0f, 0), 1100);
  EXPECT_EQ(AddSin(100.0f, 1000.0f, 0), 100);
  EXPECT_EQ(AddSin(0.0f, 1000.0f, 512), 707);
  EXPECT_EQ(AddCos(0.0f, 1000.0f, 2048 + 4096), -1000);
  EXPECT_EQ(AddCos(10.0f, 0.6f, 0), 11);  // 10.6 rounds up
}

TEST_F(AnglesTest, PolarOffset3DGoesAlongHeadingAndPitch) {
  // Heading 0 is +z, 1024 is +x; a positive pitch points up (negative y).
  const struct {
    int32_t distance, heading, pitch;
    Vec3i want;
  } cases[] = {
      {1000, 0, 0, {0, 0, 1000}},       {1000, 1024, 0, {1000, 0, 0}},
      {1000, 2048, 0, {0, 0, -1000}},   {1000, 0, 1024, {0, -1000, 0}},
      {1000, 0, -1024, {0, 1000, 0}},   {1000, 512, 512, {500, -707, 500}},
      {-200, 1024, 0, {-200, 0, 0}},    {0, 777, 333, {0, 0, 0}},
      {1000, 4096 + 1024, 0, {1000, 0, 0}},
  };
  for (const auto& c : cases) {
    const Vec3i v = PolarOffset3D(c.distance, c.heading, c.pitch);
    EXPECT_NEAR(v.x, c.want.x, 1) << c.distance << " " << c.heading << " " << c.pitch;
    EXPECT_NEAR(v.y, c.want.y, 1) << c.distance << " " << c.heading << " " << c.pitch;
    EXPECT_NEAR(v.z, c.want.z, 1) << c.distance << " " << c.heading << " " << c.pitch;
  }
}

TEST(Vec3iTest, DistanceIsCoarseAndNeverOverflows) {
  struct Case { Vec3i a, b; int distance, distanceXZ; };
  const Case cases[] = {
      // -3000>>4 = -188, -4000>>4 = -250: sqrt(188^2 + 250^2) = 312.8 -> 312 x 16
      {{0, 0, 0}, {3000, 0, 4000}, 4992, 4992},
      {{0, 0, 0}, {0, 1000, 0}, 1008, 0},       // -1000 >> 4 is -63
      {{15, 15, 15}, {0, 0, 0}, 0, 0},          // differences below 16 vanish ...
      {{0, 0, 0}, {1, 0, 0}, 16, 16},           // ... but -1 >> 4 is -1 (arithmetic shift)
      // far apart: the squares are summed in 64 bits (sanitizer build checks no overflow)
      {{-1000000000, 5, 0}, {1000000000, 5, 0}, 2000000000, 2000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Distance(c.b), c.distance);
    EXPECT_EQ(c.a.DistanceXZ(c.b), c.distanceXZ);
  }
}

TEST(Vec3iTest, IntSqrt64) {
  struct Case { uint64_t n; uint32_t root; };
  const Case cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10},
                        {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu}, {(1ull << 62), 1u << 31}};
  for (const Case& c : cases) EXPECT_EQ(IntSqrt64(c.n), c.root) << c.n;
}

}  // namespace
