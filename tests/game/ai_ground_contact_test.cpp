/*
 * Checks the ground queries against small worlds built from floors, ceilings and walls. Each grid
 * test adds its polygons to the builder, installs them and then asks; polygons are numbered in the
 * order they were added, and expected results refer to those numbers. Smaller y is higher, so a
 * floor at -1200 lies above one at -1000. The tests cover touching the ground, probing a point,
 * listing the levels to stand on, walking a line and tracing a segment. A placed mesh and the
 * reflection of velocities are tested without installing a grid.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/ai/ground_contact.h"
#include "game/ai/ground_face.h"
#include "game/ai/ground_grid.h"
#include "game/ai/ground_queries.h"
#include "game/ai/ground_trace.h"
#include "game/world/game_object.h"
#include "ground_model_builder.h"
#include "inc/math/matrix4.h"
#include "installed_ground_test.h"
#include "obj3d/mesh.h"

namespace {

class GroundContactTest : public InstalledGroundTest {};

// Floors are compared with the point 360 above the object. At y -740 that is -1100, 100 from both
// floors, so the first one found stays. At y -660 it is -1020, 20 from the lower floor and 180
// from the higher, so the lower one wins.
TEST_F(GroundContactTest, ContactFindsTheNearestFloorAndTouchesWalls) {
  builder_.Floor(-8000, -8000, 8000, 8000, -1000);   // 0
  builder_.Floor(-8000, -8000, 0, 8000, -1200);      // 1: 200 higher, west half only
  builder_.WallZ(-8000, 8000, 4000, -3000, 0);       // 2: wall at x 4000
  Install();
  struct Case {
    const char* what;
    int32_t x, y;
    int found;
    int32_t height;
    int contacts;
  };
  const Case cases[] = {
      {"floor at y - 360 has distance 0", 2000, -640, 1, -1000, 0},
      {"two floors 100 either side: the first in bucket order (higher top) stays", -2000, -740, 1, -1200, 0},
      {"nearer floor wins", -2000, -660, 1, -1000, 0},
      {"wall within 100 of the object", 3950, -640, 1, -1000, 1},
      {"wall 200 away", 3800, -640, 1, -1000, 0},
      {"no ground in reach", 2000, -5000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new object for each row, so contacts counted in one case do not add to the next.
    GameObject object;
    object.position = Vec3i{c.x, c.y, 0};
    int32_t height = 0;
    EXPECT_EQ(GroundCollideEntity(object, &height), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(height, c.height) << c.what;
    }
    EXPECT_EQ(object.contactCount, c.contacts) << c.what;
  }
}

TEST_F(GroundContactTest, SteepFaceAboveAndCloseCeilingsAreTouched) {
  builder_.Floor(-8000, -8000, 8000, 8000, -1000);
  // Covers just x below 0, so the first object stands under it and the second does not.
  builder_.Ceiling(-8000, -8000, 0, 8000, -1900);  // west: 900 over the floor
  builder_.Add({{4000, -1000, -8000}, {4000, -1000, 8000}, {5000, -3000, 8000}}, Vec3{-1, -1, 0});  // steep east
  Install();
  GameObject underCeiling;
  underCeiling.position = Vec3i{-2000, -1000, 0};
  int32_t height = 0;
  EXPECT_EQ(GroundCollideEntity(underCeiling, &height), 1);
  EXPECT_EQ(underCeiling.contactCount, 1) << "k = -1960 lies within 200 of the ceiling";
  GameObject open;
  open.position = Vec3i{2000, -1000, 0};
  EXPECT_EQ(GroundCollideEntity(open, &height), 1);
  // At x 2000 the object is outside the ceiling's area and 2000 short of the steep face, so
  // nothing is touched.
  EXPECT_EQ(open.contactCount, 0);
}

TEST_F(GroundContactTest, ProbeResults) {
  builder_.Floor(-4000, -4000, 4000, 4000, -1000);
  // With the floor f at -1000 the band's middle is -1960. This ceiling at -1910 is 50 from it, the
  // next at -2030 is 70 away and the third at -2050 is 90 away, beyond the limit of 79.
  builder_.Ceiling(-4000, -4000, -2000, 4000, -1000 - 960 + 50);  // in the band
  builder_.Ceiling(-2000, -4000, 0, 4000, -1000 - 1030);          // in the band, its range misses f
  builder_.Ceiling(0, -4000, 2000, 4000, -1000 - 1050);           // out of the band
  builder_.WallZ(-4000, 4000, 10000, -3000, 0);
  // Rises 2000 over 1000 in x, so at x 20100 its height is -1000 - 200 = -1200. It is too steep to
  // be a floor and is reported as a wall, but with a height.
  builder_.Add({{20000, -1000, -4000}, {20000, -1000, 4000}, {21000, -3000, 4000}}, Vec3{-1, -1, 0});  // steep
  // The model is kept because the results are compared by the address of its polygons.
  MeshModel& model = builder_.Build();
  Install();
  struct Case {
    const char* what;
    int32_t x, z;
    int result;
    int32_t height;
    int polygon;  // -1 none
  };
  const Case cases[] = {
      {"floor", 3000, 0, kProbeFloor, -1000, 0},
      {"ceiling within 79 of f - 960 ends the probe", -3000, 0, kProbeCeiling, -1910, 1},
      {"ceiling 70 over the band's middle is still seen", -1000, 0, kProbeCeiling, -2030, 2},
      {"ceiling 90 off is not", 1000, 0, kProbeFloor, -1000, 0},
      {"wall within 100", 10050, 0, kProbeWall, 0, 4},
      {"steep face", 20100, 0, kProbeWall, -1200, 5},
      {"nothing: no floor", 100000, 100000, kProbeNothing, 0, -1},
  };
  for (const Case& c : cases) {
    // The height and the polygon start with values that no empty result has, so the nothing case
    // proves that the probe resets both.
    int32_t height = 7;
    const MeshPolygon* polygon = &model.polygons[0];
    EXPECT_EQ(GroundProbe(c.x, -920, c.z, &height, &polygon), c.result) << c.what;
    // The height is checked for the steep face but not for the upright wall.
    if (c.result != kProbeWall || c.polygon == 5) {
      EXPECT_EQ(height, c.height) << c.what;
    }
    EXPECT_EQ(polygon, c.polygon < 0 ? nullptr : &model.polygons[static_cast<size_t>(c.polygon)]) << c.what;
  }
}

// A lower level counts if the gap between its floor and the ceiling over it is at least 240: a
// ceiling at -2240 over the ground at -2000 passes, one at -2239 does not. Levels come highest
// first, so a capacity of 1 keeps the upper one.
TEST_F(GroundContactTest, StandingLevels) {
  builder_.Floor(-30000, -30000, 30000, 30000, -2000);     // ground
  builder_.Ceiling(-1000, -1000, 1000, 1000, -3000);        // overhang: 1000 gap
  builder_.Floor(-1000, -1000, 1000, 1000, -3200);
  builder_.Ceiling(10000, -1000, 11000, 1000, -2239);       // gap 239
  builder_.Floor(10000, -1000, 11000, 1000, -2400);
  builder_.Ceiling(20000, -1000, 21000, 1000, -2240);       // gap 240
  builder_.Floor(20000, -1000, 21000, 1000, -2400);
  // When the highest surface over a point is a ceiling, no level is given, not even the ground
  // below it.
  builder_.Ceiling(-20000, -1000, -19000, 1000, -3000);     // a ceiling with nothing over it
  Install();
  struct Case {
    const char* what;
    int32_t x;
    int capacity;
    std::vector<StandingLevel> levels;
  };
  const Case cases[] = {
      {"open ground", 5000, 4, {{-80000, -2000}}},
      {"overhang", 0, 4, {{-80000, -3200}, {-2640, -2000}}},
      {"gap 239", 10500, 4, {{-80000, -2400}}},
      {"gap 240", 20500, 4, {{-80000, -2400}, {-2640, -2000}}},
      {"capacity 1", 0, 1, {{-80000, -3200}}},
      {"highest is a ceiling", -19500, 4, {}},
      {"hole", 100000, 4, {}},
  };
  for (const Case& c : cases) {
    StandingLevel got[4] = {};
    const int n = GroundLevels(got, c.capacity, c.x, 0);
    // Stops the test on a wrong count, because the loop below uses n to index the expected levels.
    ASSERT_EQ(n, static_cast<int>(c.levels.size())) << c.what;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(got[i].top, c.levels[static_cast<size_t>(i)].top) << c.what;
      EXPECT_EQ(got[i].floor, c.levels[static_cast<size_t>(i)].floor) << c.what;
    }
  }
}

// The walk goes in steps of about 64 and returns the distance to the last point it could reach. A
// length of 3000 gives 47 steps of 63, ending 2961 along; a length of 31 gives no step at all.
TEST_F(GroundContactTest, WalkTest) {
  // With steps of 64 the 31st lands at 1984, and the next one, at 2048, would be over the hole.
  builder_.Floor(-8000, -8000, 2000, 8000, 0);               // a floor at 0 with a hole east of 2000
  builder_.Floor(20000, -8000, 40000, 8000, -1000);          // walk area
  // The 30th step from 22000 lands at 23890, which is 110 from the wall. The next, at 23953, would
  // be only 47 away, so the walk stops.
  builder_.WallZ(-8000, 8000, 24000, -3000, 0);              // a wall at x 24000 (z 0 side: y -1000)
  builder_.Floor(50000, -8000, 52000, 8000, -1000);
  // The 31st step from 50000 lands at 51953. The next, at 52016, would have to climb 600 at once,
  // which the walk refuses.
  builder_.Floor(52000, -8000, 56000, 8000, -1600);          // a step 600 up
  builder_.Floor(60000, -8000, 62000, 8000, -1000);
  // Climbs 300 over 2000 in x, so each step of 63 rises by about 9 and the walk gets over it.
  builder_.Slope(62000, -8000, 64000, 8000, -1000, -1300);   // a ramp up
  builder_.Floor(64000, -8000, 68000, 8000, -1300);
  Install();
  struct Case {
    const char* what;
    Vec3i start;
    int32_t endX;
    int32_t length;
    int32_t lastX;  // the last point reached
    int32_t minY, maxY;
  };
  const Case cases[] = {
      {"length under 32", {20000, -1000, 0}, 20031, 31, 20000, -1000, -1000},
      {"flat: 47 steps of 63", {20100, -1000, 0}, 23100, 3000, 20100 + 47 * 63, -1000, -1000},
      {"hole next to y = 0", {0, 0, 0}, 4096, 4096, 1984, 0, 0},
      {"wall at 24000: stopped within 100 of it", {22000, -1000, 0}, 26000, 4000, 22000 + 30 * 63, -1000, -1000},
      {"step too high", {50000, -1000, 0}, 54000, 4000, 50000 + 31 * 63, -1000, -1000},
      {"ramp", {60000, -1000, 0}, 66000, 6000, 60000 + 94 * 63, -1300, -1000},
  };
  for (const Case& c : cases) {
    // Both start at the starting height and the walk widens them with the heights it meets. The
    // ramp brings the minimum to -1300 and leaves the maximum at -1000.
    int32_t minY = c.start.y, maxY = c.start.y;
    const Vec3i end{c.endX, c.start.y, 0};
    const int32_t reached = c.start.DistanceXZ(Vec3i{c.lastX, 0, 0});
    EXPECT_EQ(GroundWalkTest(c.start, end, minY, maxY, c.length), reached) << c.what;
    EXPECT_EQ(minY, c.minY) << c.what;
    EXPECT_EQ(maxY, c.maxY) << c.what;
  }
}

TEST(MeshCollideTest, FloorAndCeilingOfAPlacedMesh) {
  GroundModelBuilder b;
  b.Floor(-1000, -1000, 1000, 1000, -1000);  // the roof
  b.Ceiling(-1000, -1000, 1000, 1000, 0);    // the underside
  b.Floor(-600, -600, 600, 600, -800);       // a lower deck: the roof stays highest
  b.WallZ(-1000, 1000, 900, -3000, 1000);    // a wall inside at local x 900
  MeshModel& model = b.Build();
  Mesh mesh;
  mesh.lods[0] = &model;
  Matrix4 instance;
  // Moves the mesh 10000 along x, and the next line lifts it by 500. The roof at local -1000 is
  // then at -1500 and the underside at -500, while the wall at local x 900 stands at 10900, 50
  // from the object at 10850.
  instance.at(0, 3) = 10000;
  instance.at(1, 3) = -500;
  struct Case {
    const char* what;
    int32_t x;
    int found;
    int32_t ground, ceiling;
    int contacts;
  };
  const Case cases[] = {
      {"over the middle", 10000, 1, -1500, -500, 0},
      {"by the wall", 10850, 1, -1500, -500, 1},
      {"beside the mesh", 12000, 0, 0, -2147483647, 0},
  };
  for (const Case& c : cases) {
    GameObject object;
    object.position = Vec3i{c.x, -400, 0};
    int32_t ceiling = 0;
    EXPECT_EQ(MeshCollideEntity(mesh, instance, object, &ceiling), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(object.groundHeight, c.ground) << c.what;
    }
    // Checked even when nothing was found: the call overwrites the 0 set above with a very low
    // number that stands for no ceiling.
    EXPECT_EQ(ceiling, c.ceiling) << c.what;
    EXPECT_EQ(object.contactCount, c.contacts) << c.what;
  }
  mesh.lods[0] = nullptr;  // the model is the builder's
}

// The part of the velocity along the face normal is turned round, then the whole is scaled and cut
// toward zero. With factor 0.5, the 99 becomes -49.5 and is stored as -49.
TEST(GroundReflectTest, VelocityIsMirroredAndTruncated) {
  struct Case {
    GroundFace face;
    Vec3i v;
    float factor;
    Vec3i expected;
  };
  const Case cases[] = {
      {{0, -1, 0, 0}, {10, 100, -7}, 1.0f, {10, -100, -7}},
      {{0, -1, 0, 0}, {10, 100, -7}, 0.2f, {2, -20, -1}},
      {{0, -1, 0, 0}, {11, 99, -9}, 0.5f, {5, -49, -4}},  // truncated, not rounded
      {{1, 0, 0, 0}, {-300, 5, 0}, 0.8f, {240, 4, 0}},
  };
  for (const Case& c : cases) {
    Vec3i v = c.v;
    GroundReflectVelocity(&c.face, v, c.factor);
    EXPECT_EQ(v, c.expected);
  }
  Vec3i v{1, 2, 3};
  // Without a face the velocity stays as it is; even the factor of 0.5 is not applied.
  GroundReflectVelocity(nullptr, v, 0.5f);
  EXPECT_EQ(v, (Vec3i{1, 2, 3}));
  Vec3i p{0, 7, 0};
  // Moves the point by the direction times 10 in x and z and leaves y at 7 despite the 9 in the
  // direction. The z move of -2.5 is cut to -2.
  GroundSlideAlong(Vec3{0.5f, 9.0f, -0.25f}, p, 10.0f);
  EXPECT_EQ(p, (Vec3i{5, 7, -2}));
}

// The segment trace.

class GroundTraceTest : public GroundContactTest {};

// Repeats the step until it returns something other than 0, which means more work is left; 1 is a
// hit and 2 is the end without one. The calls that returned 0 are counted to show how the work was
// sliced.
int RunToEnd(GroundTrace& t, bool twoSided, Vec3i* hit, int* zeros) {
  int result;
  *zeros = 0;
  while ((result = twoSided ? t.StepTwoSided(hit) : t.Step(hit)) == 0) ++*zeros;
  return result;
}

TEST_F(GroundTraceTest, Results) {
  builder_.Floor(-20000, -20000, 20000, 20000, -2000);   // 0
  builder_.Floor(-20000, -20000, 20000, 20000, -3000);   // 1
  // Two cases cross this floor but end at z 4200 and z 4090. So short a segment is tested only in
  // the bucket where it ends, and the border lies at 4096, so just the second one hits.
  builder_.Floor(30000, 3000, 31000, 4090, -2000);       // 2: only in bucket (71, 64)
  MeshModel& model = builder_.Build();
  Install();
  struct Case {
    const char* what;
    Vec3i from, to;
    bool twoSided;
    int result;
    int polygon;
    int32_t hitY;
  };
  const Case cases[] = {
      {"down through both floors: the nearer", {100, -5000, 100}, {900, 0, 900}, false, 1, 1, -3000},
      {"up from below: one-sided misses", {100, -1500, 100}, {900, -2500, 900}, false, 2, -1, 0},
      {"up from below: two-sided hits", {100, -1500, 100}, {900, -2500, 900}, true, 1, 0, -2000},
      {"ending on the plane from the front", {100, -2500, 100}, {900, -2000, 900}, false, 1, 0, -2000},
      {"ending on the plane from the back: two-sided only", {100, -1500, 100}, {900, -2000, 900}, false, 2, -1, 0},
      {"ending on the plane from the back, two-sided", {100, -1500, 100}, {900, -2000, 900}, true, 1, 0, -2000},
      {"lying in the plane: both sides 0, but no crossing point", {100, -2000, 100}, {900, -2000, 900}, false, 2, -1, 0},
      {"lying in the plane, two-sided", {100, -2000, 100}, {900, -2000, 900}, true, 2, -1, 0},
      {"the corner bucket is not tested", {29980, -2100, 4000}, {30380, -1600, 4200}, false, 2, -1, 0},
      {"the same ending in that bucket", {29980, -2100, 4000}, {30380, -1600, 4090}, false, 1, 2, -2000},
      {"short: only the end's bucket", {-1000, -5000, 100}, {-100, 0, 100}, false, 1, 1, -3000},
  };
  for (const Case& c : cases) {
    GroundTrace t;
    t.SetSegment(c.from, c.to);
    Vec3i hit;
    int zeros = 0;
    EXPECT_EQ(RunToEnd(t, c.twoSided, &hit, &zeros), c.result) << c.what;
    // These segments are short enough to finish within the first call.
    EXPECT_EQ(zeros, 0) << c.what;
    EXPECT_EQ(t.hitPolygon(), c.polygon < 0 ? nullptr : &model.polygons[static_cast<size_t>(c.polygon)]) << c.what;
    if (c.result == 1) {
      EXPECT_EQ(hit.y, c.hitY) << c.what;
    }
  }
}

TEST_F(GroundTraceTest, LongTracesComeInSlices) {
  builder_.Floor(90000, -1000, 92000, 1000, -2000);
  Install();
  GroundTrace t;
  // It meets the floor's height at x 91000, in bucket column 86, reached at the 182nd step.
  t.SetSegment(Vec3i{-100000, -2955, 0}, Vec3i{100000, -1955, 0});
  EXPECT_EQ(t.steps(), 195);
  Vec3i hit;
  int zeros = 0;
  EXPECT_EQ(RunToEnd(t, true, &hit, &zeros), 1);
  // Eleven calls of 16 cover 176 steps without a hit. The twelfth call covers steps 177 to 192 and
  // finds the floor at the 182nd.
  EXPECT_EQ(zeros, 11) << "16 steps a call until the floor near the end";
  GroundTrace miss;
  // Runs at z 50000, far from the floor, so it visits its 195 steps for nothing: twelve full calls
  // make 192, and the thirteenth does the last 3 and reports the end.
  miss.SetSegment(Vec3i{-100000, -2500, 50000}, Vec3i{100000, -1500, 50000});
  EXPECT_EQ(RunToEnd(miss, true, &hit, &zeros), 2);
  EXPECT_EQ(zeros, 12);
  EXPECT_EQ(miss.Step(&hit), 2) << "a finished trace stays finished";
}

TEST_F(GroundTraceTest, WithoutAHitOutputTheFirstPolygonAnswers) {
  builder_.Floor(-20000, -20000, 20000, 20000, -2000);
  builder_.Floor(-20000, -20000, 20000, 20000, -3000);
  MeshModel& model = builder_.Build();
  Install();
  GroundTrace t;
  t.SetSegment(Vec3i{100, -5000, 100}, Vec3i{900, 0, 900});
  // With no place to store a hit point the trace can settle for the first polygon it crosses
  // instead of looking for the nearest.
  EXPECT_EQ(t.Step(nullptr), 1);
  EXPECT_NE(t.hitPolygon(), nullptr);
  // Polygon 1 (higher top) comes first in the bucket and is also the nearer here.
  EXPECT_EQ(t.hitPolygon(), &model.polygons[1]);
}

TEST_F(GroundTraceTest, StartBehindTheHit) {
  builder_.Floor(-20000, -20000, 20000, 20000, -2000);
  Install();
  // True means that the segment hit the floor from its back. False covers both a hit from the
  // front and no hit, so a caller cannot tell those two apart.
  EXPECT_TRUE(GroundTraceDebug(Vec3i{100, -1500, 100}, Vec3i{900, -2500, 900}, false)) << "from below";
  EXPECT_FALSE(GroundTraceDebug(Vec3i{100, -2500, 100}, Vec3i{900, -1500, 900}, false)) << "from above";
  EXPECT_FALSE(GroundTraceDebug(Vec3i{100, -2500, 100}, Vec3i{900, -2400, 900}, false)) << "no hit";
}

TEST_F(GroundTraceTest, CallerStepsAreKept) {
  builder_.Floor(-20000, -20000, 20000, 20000, -2000);
  Install();
  struct Case {
    const char* what;
    Vec3i step;
    int32_t steps;
    int result;
  };
  // From above the floor toward a point below it; the trace only visits the buckets its steps
  // land in, so three steps of 4096 along x end in the floor's buckets and hit.
  const Case cases[] = {{"three long steps", {4096, 0, 0}, 3, 1}, {"steps off the floor", {30000, 0, 0}, 2, 2}};
  // Both cases trace the same segment, which crosses the floor halfway. Three steps of 4096 from x
  // 100 end at 12388, over the floor; steps of 30000 land at 30100 and 60100, outside it, and so
  // miss.
  for (const Case& c : cases) {
    GroundTrace t;
    t.Start(Vec3i{100, -3000, 100}, Vec3i{12388, -1000, 100}, c.step, c.steps);
    EXPECT_EQ(t.steps(), c.steps) << c.what;
    Vec3i hit;
    int zeros = 0;
    EXPECT_EQ(RunToEnd(t, false, &hit, &zeros), c.result) << c.what;
  }
}

TEST_F(GroundTraceTest, TheWorldObjectsAskTheGrid) {
  // The upper half of the record word holds the mesh object's number, so 0x00030000 shifted right
  // by 16 gives the 3 that is expected below.
  builder_.Floor(-20000, -20000, 20000, 20000, -2000, 0x00030000);  // a polygon of mesh object 3
  Install();
  int32_t h = 0;
  ASSERT_TRUE(Ground().HeightAt(500, 500, &h));
  EXPECT_EQ(h, -2000);
  Vec3i hit;
  const GroundFace* face = nullptr;
  ASSERT_TRUE(Ground().TraceSegment(Vec3i{0, -3000, 0}, Vec3i{0, -1000, 0}, &hit, &face));
  EXPECT_EQ(hit, (Vec3i{0, -2000, 0}));
  ASSERT_NE(face, nullptr);
  EXPECT_FLOAT_EQ(face->ny, -1.0f);
  EXPECT_EQ(static_cast<uint32_t>(face->record) >> 16, 3u) << "the record word names the mesh object";
  // The segment ends at -2500, still 500 above the floor, so there is nothing to hit.
  EXPECT_FALSE(Ground().TraceSegment(Vec3i{0, -3000, 0}, Vec3i{0, -2500, 0}, &hit, &face));
  GameObject object;
  // The point 360 above this object is at -2000, exactly on the floor.
  object.position = Vec3i{0, -1640, 0};
  bool found = false;
  Ground().CollideEntity(object, &found, &h);
  EXPECT_TRUE(found);
  EXPECT_EQ(h, -2000);
  // Takes the installed ground away in the middle of the test, to show that a height query then
  // answers false instead of reading the old polygons.
  GroundReset();
  GroundHashFree();
  EXPECT_FALSE(Ground().HeightAt(500, 500, &h)) << "no ground before a mission loads one";
}

}  // namespace
