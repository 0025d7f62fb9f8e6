// Debris particles, beams and smoke puffs, checked on their own records and through a back end
// that records what reaches the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "obj3d/beams.h"
#include "obj3d/particles.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/smoke_puff.h"
#include "recording_backend.h"

using rendertest::RecordingBackend;

namespace {

// Checks the pooled effects (debris particles, beams) and single smoke puffs, using seeded or
// range-checked random values. Triangles go through the splitter's callback or into a pool, ticks
// age the pooled records, and drawing queues them in the render lists, which reach the recording
// back end once flushed. Drawing can also remove records, so several tests count the pool after a
// draw. The pools and lists outlive a single test, so the fixture sets them up again each time,
// while the smoke puff tests run without it and build the tables they need themselves.
float Edge(const QuadPoint& a, const QuadPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Half the length of the cross product of two sides. Only the first three points are read, so a
// quad needs a second call for its other half.
double Area(const QuadPoint* t) {
  const double ux = t[1].x - t[0].x, uy = t[1].y - t[0].y, uz = t[1].z - t[0].z;
  const double vx = t[2].x - t[0].x, vy = t[2].y - t[0].y, vz = t[2].z - t[0].z;
  const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    // A fixed seed gives each fixture test the same random sequence, whichever tests ran before
    // it.
    quarn::srand(11);
    InitRenderLists();
    SetRenderClipRect(0, 0, 639, 479);
    SetFarDistance(100000);
    SetWorldViewMatrix(Matrix4{});
    SetObjectMatrix(Matrix4{});
    BeginRenderLists();
    InitParticles();
    ClearArcs();
  }
  // The beam pool is shared state, so it is emptied here as well as in SetUp, before the render
  // lists are freed.
  void TearDown() override {
    ClearArcs();
    FreeRenderLists();
  }
  RecordingBackend backend;
};

TEST_F(EffectsTest, SplitterCutsLongEdgesUntilNoneExceeds2000AndKeepsTheArea) {
  struct Case {
    QuadPoint corners[4];
    int count;
    // A lower bound, not an exact count: the splitter may cut finer, as long as no edge stays over
    // the limit and the area adds up.
    int minPieces;
  } cases[] = {
      {{{0, 0, 0, 0, 0}, {5000, 0, 0, 1, 0}, {0, 5000, 0, 0, 1}}, 3, 8},
      {{{0, 0, 0}, {1500, 0, 0}, {0, 1500, 0}}, 3, 1},           // short: handed on whole
      {{{0, 0, 0}, {2000, 0, 0}, {0, 1, 0}}, 3, 1},              // exactly 2000 is not cut
      {{{0, 0, 0}, {2001, 0, 0}, {0, 1, 0}}, 3, 2},
      {{{0, 0, 0}, {4000, 0, 0}, {4000, 0, 4000}, {0, 0, 4000}}, 4, 8},  // a quad: two halves
  };
  for (const Case& c : cases) {
    double area = 0;
    int pieces = 0;
    float longest = 0;
    // The callback receives one finished triangle at a time, and returning true asks for the next.
    TriangleSplitter splitter([&](const QuadPoint* t) {
      ++pieces;
      area += Area(t);
      for (int i = 0; i < 3; ++i) longest = std::max(longest, Edge(t[i], t[(i + 1) % 3]));
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(t[i].u, 0.0f);
        EXPECT_LE(t[i].u, 1.0f);
      }
      return true;
    });
    splitter.SplitPolygon(c.corners, c.count);
    double whole = Area(c.corners);
    // Area covers corners 0, 1, 2 only, so the half 0, 2, 3 is added. For the 4000 by 4000 quad
    // that is 8,000,000 twice.
    if (c.count == 4) {
      const QuadPoint second[3] = {c.corners[0], c.corners[2], c.corners[3]};
      whole += Area(second);
    }
    EXPECT_LE(longest, 2000.0f) << c.corners[1].x;
    EXPECT_GE(pieces, c.minPieces) << c.corners[1].x;
    // The tolerance is relative, since rounding grows with size: the 5000 triangle covers
    // 12,500,000 and may be off by 1250.
    EXPECT_NEAR(area, whole, whole * 1e-4) << c.corners[1].x;
  }
}

TEST_F(EffectsTest, SplittingStopsAtTheFirstRefusal) {
  const QuadPoint big[4] = {{0, 0, 0}, {8000, 0, 0}, {8000, 0, 8000}, {0, 0, 8000}};
  int offered = 0;
  // The third offer returns false. A half of this quad covers 32,000,000 and a triangle with sides
  // up to 2000 at most about 1,732,000, so many pieces are still to come and a count of exactly 3
  // shows that the refusal ends the whole polygon.
  TriangleSplitter splitter([&](const QuadPoint*) { return ++offered < 3; });
  splitter.SplitPolygon(big, 4);
  EXPECT_EQ(offered, 3);
}

TEST_F(EffectsTest, DebrisFillsThePoolThenIsRefused) {
  const QuadPoint huge[4] = {{0, 0, 0}, {60000, 0, 0}, {60000, 0, 60000}, {0, 0, 60000}};
  SpawnDebrisParticles(Matrix4{}, huge, 4);
  // One call has to yield at least as many pieces as the pool holds; the surplus is dropped
  // without overrunning it.
  EXPECT_EQ(ParticleCount(), kParticlePoolSize);
  EffectQuad one;
  const QuadPoint t[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  one.Set(t, 3);
  EXPECT_FALSE(AddParticle(one));
}

TEST_F(EffectsTest, ParticleStartsAtItsCentroidFallsAndEnds) {
  EffectQuad t;
  const QuadPoint p[3] = {{0, 0, 3000}, {300, 0, 3000}, {0, 300, 3000}};
  t.Set(p, 3);
  ASSERT_TRUE(AddParticle(t));
  const Particle& q = *ActiveParticles().first;
  // The mean of the corners: (0 + 300 + 0) / 3 = 100. The corners are then kept relative to that
  // point.
  EXPECT_FLOAT_EQ(q.position[0], 100);
  EXPECT_FLOAT_EQ(q.position[1], 100);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q.local.points[0].x + q.position[0], p[0].x, 1e-3);
  EXPECT_GE(q.life, 30);
  EXPECT_LT(q.life, 40);
  EXPECT_GE(q.spinSpeed, 40);
  EXPECT_LT(q.spinSpeed, 60);
  EXPECT_TRUE(q.axis == 0 || q.axis == 1);
  for (float v : q.velocity) {
    EXPECT_GE(v, -400);
    EXPECT_LT(v, 400);
  }
  const float vy = q.velocity[1], y = q.position[1];
  const float vx = q.velocity[0];
  TickParticles();
  // Y grows downwards, so falling adds 5 to the speed. The speed changes before the position,
  // which is why the first move is already vy + 5.
  EXPECT_FLOAT_EQ(q.velocity[1], vy + 5);
  EXPECT_FLOAT_EQ(q.position[1], y + vy + 5);
  EXPECT_FLOAT_EQ(q.velocity[0], vx - 0.001f * vx);
  // Copied because q refers to the live record, whose life the ticks below count down.
  const int life = q.life;
  for (int i = 0; i < life; ++i) TickParticles();
  EXPECT_EQ(ParticleCount(), 1);  // life 0: it ends at the next tick
  TickParticles();
  EXPECT_EQ(ParticleCount(), 0);
}

TEST_F(EffectsTest, ParticleDrawsGreyOnScreenAndIsDroppedWhenNothingShows) {
  EffectQuad t;
  const QuadPoint front[3] = {{0, 0, 3000}, {300, 0, 3000}, {0, 300, 3000}};
  const QuadPoint behind[3] = {{0, 0, -3000}, {300, 0, -3000}, {0, 300, -3000}};
  t.Set(front, 3);
  ASSERT_TRUE(AddParticle(t));
  // Reusing t is fine because the pool holds its own copy: the first particle stays in front after
  // this change.
  t.Set(behind, 3);
  ASSERT_TRUE(AddParticle(t));
  DrawParticles();
  FlushRenderLists();
  EXPECT_EQ(ParticleCount(), 1);
  ASSERT_FALSE(backend.Fans().empty());
  // The mask leaves out the top byte, so only the grey itself is compared.
  EXPECT_EQ(backend.Fans()[0]->vertices[0].color & 0x00FFFFFF, 0x7F7F7Fu);
}

TEST_F(EffectsTest, ColourRampDarkensByAHundredthAStep) {
  const ParticleColorRamp& ramp = ParticleRamp();
  ASSERT_EQ(ramp.Count(), 90);
  EXPECT_EQ(ramp.Entry(0)[0].packed, 0x00FFFFFFu);
  // Fractions are cut off, not rounded: 127.5 gives 127, which is 0x7F.
  EXPECT_EQ(ramp.Entry(50)[2].packed, 0x007F7F7Fu);  // 255 x 0.5 = 127.5
  EXPECT_EQ(ramp.Entry(89)[1].packed, 0x001C1C1Cu);  // 255 x 0.11 = 28.05
}

// Unlike a particle, which lives one more tick at life 0, a beam goes on the tick that uses up its
// lifetime: present before ticks one, two and three, gone after the third.
TEST_F(EffectsTest, BeamOfLifetimeThreeLastsThreeTicks) {
  ASSERT_TRUE(DrawLine3D(E_LIGHTNING, 3, Vec3{0, 0, 3000}, Vec3{500, 0, 3000}, 20));
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_EQ(ArcCount(), 1) << tick;
    TickArcs();
  }
  EXPECT_EQ(ArcCount(), 0);
}

TEST_F(EffectsTest, BeamColoursByKindAndCornersGoRound) {
  struct Case {
    int32_t kind;
    uint32_t colour;
  } cases[] = {{E_RAYHIT, 0x00FF0000u}, {E_RAYMISS, 0x0000FF00u}, {E_LIGHTNING, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    // Calls, beams and lists are all emptied for each kind, or fans from the previous one would
    // break the count of exactly one.
    backend.calls.clear();
    ClearArcs();
    BeginRenderLists();
    ASSERT_TRUE(DrawLine3D(c.kind, 1, Vec3{-200, 0, 3000}, Vec3{200, 0, 3000}, 50));
    DrawArcs();
    FlushRenderLists();
    const auto fans = backend.Fans();
    ASSERT_EQ(fans.size(), 1u) << c.kind;
    EXPECT_EQ(fans[0]->vertices[0].color, c.colour) << c.kind;
  }
  // Widened along x, a beam along x is a flat sliver: along y it is a real quad.
  BeamWidthAxis = 1;
  ClearArcs();
  ASSERT_TRUE(DrawLine3D(E_RAYHIT, 1, Vec3{-200, 0, 3000}, Vec3{200, 0, 3000}, 50));
  const EffectQuad& q = ActiveArcs().first->quad;
  EXPECT_FLOAT_EQ(q.points[0].y, -50);
  EXPECT_FLOAT_EQ(q.points[1].y, 50);
  EXPECT_FLOAT_EQ(q.points[2].y, 50);  // not crossed: to's +w side follows from's +w side
  EXPECT_FLOAT_EQ(q.points[3].y, -50);
  // A global that SetUp does not reset, so it is put back for the tests that follow.
  BeamWidthAxis = 0;
}

TEST_F(EffectsTest, BeamDrawingNothingIsRemovedAndAFullPoolRefuses) {
  // With a lifetime of 100 and no tick, only the draw itself can have removed this beam, which
  // lies behind the viewer.
  ASSERT_TRUE(DrawLine3D(E_RAYHIT, 100, Vec3{0, 0, -3000}, Vec3{10, 0, -3000}, 5));
  DrawArcs();
  EXPECT_EQ(ArcCount(), 0);
  const QuadPoint p{0, 0, 3000};
  // The removed beam must have given its place back, since the pool still takes its full size.
  for (int i = 0; i < kBeamPoolSize; ++i) ASSERT_TRUE(AddArc(E_RAYHIT, 5, p, p, p, nullptr));
  EXPECT_FALSE(AddArc(E_RAYHIT, 5, p, p, p, nullptr));
  EXPECT_FALSE(DrawLine3D(E_RAYHIT, 5, Vec3{}, Vec3{}, 1));
}

TEST(SmokePuffTest, RisingExhaustFadesOutBy27Ticks) {
  InitSinCosTables();
  InitSmokeTables();
  SmokePuff puff;
  puff.Start(E_EXHAUST3, 100, -500, 200, 1000, 5000);
  int ticks = 0;
  while (puff.Tick()) {
    ++ticks;
    EXPECT_EQ(puff.position.x, 100);
    EXPECT_EQ(puff.position.z, 200);
    EXPECT_EQ(puff.position.y, -500 - ticks);
    EXPECT_EQ(puff.alpha, 255 - 10 * ticks);
    EXPECT_FLOAT_EQ(puff.size, 5000 + 200.0f * ticks);
    // Stops the loop if the puff never fades out.
    ASSERT_LT(ticks, 100);
  }
  // Tick 26 leaves alpha at 255 - 260 = -5 and still returns true. The loop ends on the 27th,
  // which is not counted in ticks, hence the + 1.
  EXPECT_EQ(ticks + 1, 27);  // the 27th tick takes alpha to -15
}

TEST(SmokePuffTest, StartValuesByKind) {
  InitSmokeTables();
  struct Case {
    int32_t kind;
    int riseMin, riseMax;
    int fadeMin, fadeMax;
  } cases[] = {
      {E_EXHAUST1, -10, -10, 4, 7},
      {E_EXHAUST2, 0, 0, 2, 5},
      {E_EXHAUST3, -1, -1, 10, 10},
      {E_SMOKE, -40, -31, 2, 5},
  };
  for (const Case& c : cases) {
    // Start draws at random, so each kind is started 50 times. Both ends of a range are allowed,
    // and equal ends mean a fixed value.
    for (int i = 0; i < 50; ++i) {
      SmokePuff p;
      p.Start(c.kind, 0, 0, 0, 300, 1000);
      EXPECT_GE(p.rise, c.riseMin) << c.kind;
      EXPECT_LE(p.rise, c.riseMax) << c.kind;
      EXPECT_GE(p.fade, c.fadeMin) << c.kind;
      EXPECT_LE(p.fade, c.fadeMax) << c.kind;
      EXPECT_GE(p.driftX, -4);
      EXPECT_LT(p.driftX, 4);
      EXPECT_GE(p.spin, -10);
      EXPECT_LT(p.spin, 10);
      EXPECT_EQ(p.alpha, 255);
      EXPECT_GE(p.frame, 0);
      EXPECT_LE(p.frame, 3);
    }
  }
  SmokePuff black;
  black.Start(E_BLACKSMOKE, 0, 0, 0, 5, 1000);
  // The 5 passed to Start does not become the lifetime, which is drawn from 120 to 359.
  EXPECT_GE(black.lifetime, 120);
  EXPECT_LT(black.lifetime, 360);
  SmokePuff ring;
  ring.Start(E_BLACKSMOKERING, 0, 0, 0, 5, 1000);
  EXPECT_EQ(ring.ringCount, 4);
}

TEST(SmokePuffTest, DriftBlowsAlongTheAngle) {
  InitSinCosTables();
  InitSmokeTables();
  SmokePuff p;
  p.Start(E_SMOKE, 0, 0, 0, 300, 1000);
  // Start picks the fade at random (2 to 5 for this kind), so the test compares with the value it
  // found.
  const int fade = p.fade;
  // With 1024 as a quarter turn, a full turn is 4096. The sideways part along z is exactly 0 here,
  // and the strength of 100 comes out as 120 to 129 along x.
  p.Drift(1024, 100);  // a quarter turn: along x
  EXPECT_EQ(p.fade, fade + 4);
  EXPECT_GE(p.driftX, 120);
  EXPECT_LT(p.driftX, 130);
  EXPECT_EQ(p.driftZ, 0);
  EXPECT_GE(p.alpha, 128);
  EXPECT_LT(p.alpha, 256);
  // Drift replaces the upward rise of -40 to -31 with a positive one, so the puff now sinks.
  EXPECT_GE(p.rise, 20);
  EXPECT_LT(p.rise, 30);
}

}  // namespace
