#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/ai/trajectory.h"
#include "inc/math/angles.h"
#include "inc/math/random_table.h"

namespace {

TEST(Trajectory, InitAimsAtTheTargetAndStepTurnsAtTheRate) {
  const Vec3i from{0, 0, 0};
  const Vec3i to{10000, 0, 0};  // along +x
  const int32_t want = HeadingTo(from, to);
  ASSERT_GT(want, 1000);
  int32_t heading = 0, pitch = 0;
  Trajectory t;
  EXPECT_EQ(t.Init(&from, &to, &heading, &pitch, 0, 100, 0, 796, nullptr, 0, nullptr), 10000);
  EXPECT_EQ(t.wantedHeading(), want);
  EXPECT_FALSE(t.settled());
  EXPECT_EQ(t.Step(false), 10000);
  EXPECT_EQ(heading, 20);  // the default rate of 20 per step
  for (int i = 0; i < 49; ++i) t.Step(false);
  EXPECT_EQ(heading, 1000);
  t.Step(false);  // 1020: within 7 of the wanted heading, taken exactly
  EXPECT_EQ(heading, want);
  // A largest step below the rate limits the turn.
  heading = 0;
  t.Init(&from, &to, &heading, nullptr, 50, 100, 0, 796, nullptr, 30, nullptr);
  t.Step(false);
  EXPECT_EQ(heading, 30);
  // Snapping puts the output on the wanted angle at once.
  t.Step(true);
  EXPECT_EQ(heading, want);
}

TEST(Trajectory, RecomputesOnEveryIntervalStepAndAddsJitterOnlyThen) {
  Vec3i from{0, 0, 0};
  Vec3i to{0, 0, 10000};  // heading 0
  RandomIntTable jitter;
  for (int i = 0; i < kRandomTableSize; ++i) jitter.values[i] = 100;
  int32_t heading = 0, pitch = 0;
  Trajectory t;
  t.Init(&from, &to, &heading, &pitch, 4000, 8, 0, 796, &jitter, 0, nullptr);
  to = Vec3i{10000, 0, 0};  // the target moves to the side
  const int32_t want = HeadingTo(from, to);
  for (int step = 1; step <= 7; ++step) {
    t.Step(false);
    EXPECT_EQ(t.wantedHeading(), 0) << step;  // not recomputed before the 8th step
    EXPECT_EQ(jitter.cursor, 0);
  }
  t.Step(false);
  EXPECT_EQ(t.wantedHeading(), want + 100);  // recomputed, plus the table's value
  EXPECT_EQ(t.wantedPitch(), 100);
  EXPECT_EQ(jitter.cursor, 2);
  EXPECT_EQ(heading, want + 100);
  EXPECT_TRUE(t.settled());
  for (int step = 1; step <= 8; ++step) t.Step(step == 8);  // snapping: no jitter
  EXPECT_EQ(jitter.cursor, 2);
  EXPECT_EQ(heading, want);
  EXPECT_EQ(pitch, 0);
}

TEST(Trajectory, ReportTellsWhatItDrives) {
  Trajectory idle;
  EXPECT_EQ(idle.Report(), "Not currently tracking.");
  const Vec3i from{0, 0, 0}, to{0, 0, 5000};
  int32_t heading = 0;
  Trajectory t;
  t.Init(&from, &to, &heading, nullptr, 0, 4, 0, 796, nullptr, 0, nullptr);
  const std::string report = t.Report();
  EXPECT_NE(report.find("Tracker heading: 0 our heading: 0\n"), std::string::npos);
  EXPECT_EQ(report.find("Tracker pitch"), std::string::npos);
  EXPECT_NE(report.find("Tracker lock: 0 rate change: 20 count: 0\n"), std::string::npos);
}

TEST(LeadPredictor, LeadsByTheFlightTimeAndNotBelowFourTicks) {
  const Vec3i muzzle{0, 0, 0};
  Vec3i aim;
  LeadPredictor lead;
  lead.Init(&muzzle, 100, &aim);
  const Vec3i velocity{10, 0, -5};
  // A steady course: the aim is the position.
  lead.Predict(Vec3i{1000, 0, 0}, velocity, 9);
  EXPECT_EQ(aim, (Vec3i{1000, 0, 0}));
  // 1000 away at 100 per tick: 10 ticks of travel ahead.
  lead.Predict(Vec3i{1000, 0, 0}, velocity, -10);
  EXPECT_EQ(aim, (Vec3i{1100, 0, -50}));
  // The second call keeps the offset without recomputing.
  lead.Predict(Vec3i{2000, 0, 0}, Vec3i{}, 20);
  EXPECT_EQ(aim, (Vec3i{2100, 0, -50}));
  // Closer than 4 ticks of flight: no lead.
  lead.Predict(Vec3i{399, 0, 0}, velocity, 20);
  EXPECT_EQ(aim, (Vec3i{399, 0, 0}));
  // A projectile speed of 0 or less gives no lead instead of dividing by zero.
  LeadPredictor still;
  still.Init(&muzzle, 0, &aim);
  still.Predict(Vec3i{5000, 0, 0}, velocity, 50);
  EXPECT_EQ(aim, (Vec3i{5000, 0, 0}));
}

}  // namespace
