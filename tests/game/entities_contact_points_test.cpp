// The ground probes of steered objects: their layout by kind, placement only on a change,
// the offsets, the point-in-polygon test for each corner count, the highest ground kept, the
// cached pitch and the reset.
#include "game/entities/contact_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "obj3d/world_polygon_view.h"
#include "tests/game/world_test_support.h"

namespace {

// Drives ContactPoints alone and then through a tank in the world fixture, checking the numbers
// left in its public fields. Start sets the layout by kind, Place turns speed and heading into
// point and probe offsets, UpdateHeights offers ground polygons to the points, and GroundPitch and
// GroundPoint read the outcome. Reset and RefreshDue clear heights again, so the order of calls in
// each test matters. Angles run 4096 to the full turn, with 0 along +z and 1024 along +x.
class ContactPointsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSinCosTables(); }
};

TEST_F(ContactPointsTest, LayoutByKind) {
  struct Case {
    int32_t kind;
    float radius;
    int32_t points, spread;
  };
  // A spread of 512 is 45 degrees of the 4096-unit turn, and 341 is just under 30. The one-point
  // kinds have spread 0, which puts their point straight ahead.
  const Case cases[] = {{E_HTANK, 1000, 4, 512}, {E_HFREIGHT, 6000, 4, 341}, {E_QUARNPOD, 2000, 1, 0},
                        {E_RAVEN, 600, 1, 0}, {E_MODULE, 600, 1, 0}};
  for (const Case& c : cases) {
    ContactPoints p;
    p.Start(c.kind, true);
    EXPECT_EQ(p.radius, c.radius) << c.kind;
    EXPECT_EQ(p.pointCount, c.points);
    EXPECT_EQ(p.spread, c.spread);
    // Start is given true for each of these kinds, yet only E_QUARNPOD keeps the mark.
    EXPECT_EQ(p.isLocalPlayer, c.kind == E_QUARNPOD ? 1 : 0);
    EXPECT_EQ(p.lastSpeed, INT32_MAX);
    EXPECT_EQ(p.height[0], kNoContactHeight);
  }
}

TEST_F(ContactPointsTest, PlacesOnlyOnAChangeAndSpreadsFourPoints) {
  ContactPoints p;
  p.Start(E_HTANK, false);
  EXPECT_TRUE(p.Place(0, 0)) << "the first placement always runs";
  EXPECT_FALSE(p.Place(0, 0));
  EXPECT_TRUE(p.Place(5, 0));
  EXPECT_TRUE(p.Place(5, 1024));
  // Heading 1024 (+x): the points at 1024 -+ 512 and their mirrors behind.
  const int32_t angles[4] = {512, 1536, 2560, 3584};
  // Point 0 at angle 512 (45 degrees) has x and z near 707; point 1 at 1536 keeps x near 707 while
  // z becomes -707. The tolerance of 1 leaves room for rounding.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(p.pointX[i], 1000 * std::sin(angles[i] * 2 * M_PI / 4096), 1.0) << i;
    EXPECT_NEAR(p.pointZ[i], 1000 * std::cos(angles[i] * 2 * M_PI / 4096), 1.0) << i;
  }
  EXPECT_NEAR(p.probeX[0], 300, 1.0);
  EXPECT_NEAR(p.probeX[1], 200, 1.0);
}

TEST_F(ContactPointsTest, OffsetsAroundTheHeading) {
  ContactPoints p;
  p.Start(E_QUARNPOD, false);
  // Replaces the spread 0 and radius 2000 that Start gave this kind, so the expected offsets use
  // 256 and 1000.
  p.Reset(256, 1000);
  p.Place(0, 0);
  const struct {
    int32_t which;
    int32_t angle;
  } cases[] = {{0, -256}, {1, 256}, {2, 256 - 2048}, {3, -256 - 2048}};
  // Offsets 2 and 3 are the half-turn opposites of 1 and 0: offset 1 is about (383, 0, 924) and
  // offset 2 about (-383, 0, -924).
  for (const auto& c : cases) {
    const Vec3i o = p.Offset(c.which);
    EXPECT_NEAR(o.x, 1000 * std::sin(c.angle * 2 * M_PI / 4096), 1.0) << c.which;
    EXPECT_NEAR(o.z, 1000 * std::cos(c.angle * 2 * M_PI / 4096), 1.0) << c.which;
    EXPECT_EQ(o.y, 0);
  }
  for (int32_t which : {-1, 4, 100}) EXPECT_EQ(p.Offset(which), Vec3i{}) << which;
}

TEST_F(ContactPointsTest, InsideTestUsesTheCornerCountOfTheFlags) {
  // An octagon's first four corners make a small square; the other four widen it.
  WorldPolygon p;
  // Corners 4 and 5 coincide, as do 6 and 7, so the octagon case also runs over edges of zero
  // length.
  const float xs[8] = {0, 10, 10, 0, -50, -50, -50, -50};
  const float zs[8] = {0, 0, 10, 10, 60, 60, -50, -50};
  for (int32_t i = 0; i < 8; ++i) p.corners[i] = Vec3{xs[i], 0, zs[i]};
  struct Case {
    int32_t flags;
    float x, z;
    bool inside;
  };
  // The triangle is the half of the square where z <= x, so (8, 2) is inside and (2, 8) is not.
  // With both flags set (2, 8) stays outside, which shows that the triangle flag wins over the
  // quad flag.
  const Case cases[] = {
      {kPolyQuad, 5, 5, true},      {kPolyQuad, 15, 5, false},   {kPolyTriangle, 8, 2, true},
      {kPolyTriangle, 2, 8, false}, {0, 8, 2, true},             {kPolyTriangle | kPolyQuad, 2, 8, false},
      {kPolyOctagon, -20, 20, true}, {kPolyQuad, -20, 20, false},
  };
  for (const Case& c : cases) {
    p.flags = c.flags;
    EXPECT_EQ(ContactPoints::InsidePolygon(p, c.x, c.z), c.inside) << c.flags << " " << c.x << "," << c.z;
  }
}

TEST_F(ContactPointsTest, KeepsTheHighestGroundAndCachesThePitch) {
  ContactPoints p;
  p.Start(E_QUARNPOD, false);
  p.Place(0, 0);  // the point 2000 ahead along +z
  EXPECT_EQ(p.GroundPitch(0), 0) << "no height found yet";
  // A level square reaching 5000 each way, wide enough to lie under the point at z = 2000. Up is
  // -y, so -300 is higher ground than -100, and 50 is lower.
  auto floor = [](float y) {
    WorldPolygon q;
    q.flags = kPolyQuad;
    q.corners[0] = Vec3{-5000, y, -5000};
    q.corners[1] = Vec3{5000, y, -5000};
    q.corners[2] = Vec3{5000, y, 5000};
    q.corners[3] = Vec3{-5000, y, 5000};
    return q;
  };
  p.UpdateHeights(0, 0, 0, floor(-100));
  EXPECT_FLOAT_EQ(p.height[0], -100);
  p.UpdateHeights(0, 0, 0, floor(50));
  EXPECT_FLOAT_EQ(p.height[0], -100) << "lower ground does not replace higher";
  p.UpdateHeights(0, 0, 0, floor(-300));
  EXPECT_FLOAT_EQ(p.height[0], -300);
  const int32_t pitch = p.GroundPitch(0);
  // The ground rises 300 over the point's reach of 2000.
  EXPECT_EQ(pitch, Atan2Angle(300, 2000));
  Vec3i ground;
  ASSERT_TRUE(p.GroundPoint(Vec3i{10, 0, 20}, &ground));
  EXPECT_EQ(ground, (Vec3i{10, -300, 2020}));
  // Same spread and radius as before, so what changes below comes from the cleared state and not
  // from a new layout.
  p.Reset(0, 2000);
  EXPECT_FALSE(p.GroundPoint(Vec3i{}, &ground));
  EXPECT_EQ(p.GroundPitch(0), pitch) << "without a height the cached pitch stays";
  EXPECT_TRUE(p.Place(0, 0)) << "the reset forgets the last placement";
}

TEST_F(ContactPointsTest, RefreshComesEveryReloadAndForgetsTheHeights) {
  struct Case {
    bool enabled;
    int32_t points;
    std::vector<bool> due;  // the answers of successive calls
    float secondHeight;     // after the first refresh
  };
  const Case cases[] = {
      {false, 4, {false, false, false, false}, -5},
      {true, 1, {false, false, true, false, false, true}, -5},
      {true, 4, {false, false, true, false, false, true}, kNoContactHeight},
  };
  for (const Case& c : cases) {
    ContactPoints p;
    p.refreshEnabled = c.enabled;
    p.refreshCount = 3;
    p.refreshReload = 3;
    p.pointCount = c.points;
    // Any value other than kNoContactHeight would do; it shows which heights a refresh clears.
    // With pointCount 1 only height[0] is cleared and height[1] keeps -5.
    for (float& h : p.height) h = -5;
    bool first = true;
    for (size_t i = 0; i < c.due.size(); ++i) {
      EXPECT_EQ(p.RefreshDue(), c.due[i]) << "call " << i;
      if (c.due[i] && first) {
        EXPECT_EQ(p.height[0], kNoContactHeight);
        EXPECT_EQ(p.height[1], c.secondHeight);
        first = false;
      }
    }
  }
}

using ContactPlaneTest = WorldTest;

TEST_F(ContactPlaneTest, TheCentreThenTheProbesMeetAPlane) {
  const int32_t id = Make(E_HTANK);  // steered: it carries probes
  GameObject* tank = ById(id);
  ASSERT_NE(tank, nullptr);
  ASSERT_NE(tank->contactPoints, nullptr);
  tank->contactPoints->Place(0, 0);  // probes 300 and 200 along +z
  const float wall[3] = {0, 0, 1};   // the plane z = -d
  const struct {
    float d;
    int32_t which;
  } cases[] = {{-50, 3}, {-299, 1}, {-350, 1}, {-200, 2}, {-150, 2}, {-500, 0}, {500, 0}};
  // The answer is 3 for the centre, 1 for the probe at 300, 2 for the one at 200 and 0 for no
  // contact. A plane need not be met exactly: z = 350 is 50 past the first probe and still counts,
  // while z = 500 is 200 past it and does not.
  for (const auto& c : cases) EXPECT_EQ(tank->ContactPointOnPlane(0, 0, 0, wall, c.d), c.which) << c.d;
}

}  // namespace
