/*
 * Tests how a unit is steered. PathMover aims heading and wanted speed at one point, PathFollow
 * goes through a list of points and reports progress to a handle, and Motion picks what the unit
 * does from its current mode. Stepping does not move the unit, so tests that need travel call
 * MoveUnit after Step, and the one that walks a searched route also runs AiSearchService and
 * advances world.tick. Receivers behind handles collect the messages. The navigation graph, search
 * service and displayed messages are shared state, which the fixtures reset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai_test_support.h"
#include "game/ai/behavior.h"
#include "game/ai/engage.h"
#include "game/ai/motion.h"
#include "game/ai/nav_graph.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_agent.h"
#include "game/messages/game_messages.h"
#include "game/pods/pod_object.h"
#include "nav_test_graphs.h"
#include "nav_test_units.h"

namespace {

using aitest::AiFixture;
using aitest::Receiver;

class PathFollowTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    // The sine tables have to be filled before a unit is turned or moved by its heading.
    InitSinCosTables();
    notify = AllocHandle(MSG_ROBOT, &notified);
    unit = MakeUnit(7, Vec3i{0, 0, 0}, AllocHandle(MSG_ROBOT, &unitMessages));
  }
  void TearDown() override {
    // The unit goes first, while the search service, the graph and the base fixture's state are
    // still there, and the base fixture goes last.
    unit.reset();
    ResetSearchService();
    TheNavGraph().Clear();
    AiFixture::TearDown();
  }
  std::vector<int32_t> Codes(const Receiver& r) const {
    std::vector<int32_t> codes;
    for (const ObjectMessage& m : r.got) codes.push_back(m.code);
    return codes;
  }

  // Two inboxes: notified gets what PathFollow reports about its points, and unitMessages gets
  // what is sent to the unit itself, such as the jump action.
  Receiver notified, unitMessages;
  ObjectHandle notify = 0;
  std::unique_ptr<GameObject> unit;
};

TEST_F(PathFollowTest, APointCloseBehindIsBackedUpTo) {
  struct Case {
    const char* what;
    Vec3i point;
    int32_t direction;
    bool reverseSpeed;
  } cases[] = {
      {"250 behind: backs up", {0, 0, -250}, -1, true},
      {"350 behind: turns round", {0, 0, -350}, 1, false},
      {"250 ahead", {0, 0, 250}, 1, false},
  };
  for (const Case& c : cases) {
    // The unit keeps its heading and speed between calls and the mover its direction, so both
    // start afresh for each case.
    unit->heading = 0;  // facing +z
    unit->wantedSpeed = 0;
    PathMover mover;
    int32_t d = 0;
    // The radius of 200 is smaller than all three distances, so no point counts as reached, yet d
    // still receives the flat distance.
    EXPECT_FALSE(mover.MoveTo(*unit, c.point, &d, 200, false)) << c.what;
    EXPECT_EQ(mover.direction(), c.direction) << c.what;
    EXPECT_EQ(d, Vec3i{}.DistanceXZ(c.point)) << c.what;
    if (c.reverseSpeed) {
      EXPECT_LE(std::abs(AngleDelta(unit->heading, 0)), 1) << c.what;  // already facing away from it
      EXPECT_LT(unit->wantedSpeed, 0) << c.what;
    }
  }
  // Backing up inside twice the arrive radius: the creeping speed stays backward.
  unit->heading = 0;
  PathMover mover;
  // The unit is 250 away, inside 2 * 200 = 400, so the slow speed of 30 applies and takes its sign
  // from the direction -1.
  mover.MoveTo(*unit, Vec3i{0, 0, -250}, nullptr, 200, false);
  EXPECT_EQ(unit->wantedSpeed, -30);
}

TEST_F(PathFollowTest, TheLastPointReportsReachedThenCompleteAndWrapsToZero) {
  PathFollow p(notify, unit.get(), false);
  p.SetPath({{0, 0, 100}, {0, 0, 2000}, {0, 0, 4000}}, {}, 0, {});
  // Point 0 is 100 away and needs no travel, while the others depend on MoveUnit. The loop ends at
  // the fourth message, before the wrapped path can report point 0 again, and the 200 ticks keep a
  // unit that never arrives from hanging the test.
  for (int t = 0; t < 200 && notified.got.size() < 4; ++t) {
    p.Step(nullptr);
    MoveUnit(*unit);
  }
  ASSERT_GE(notified.got.size(), 4u);
  const std::vector<int32_t> expected = {MSG_REACHED, MSG_REACHED, MSG_REACHED, MSG_COMPLETE};
  const std::vector<int32_t> codes = Codes(notified);
  EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.begin() + 4), expected);
  // The argument is the index of the point reached, 0 to 2, so the last point is reported like the
  // others before MSG_COMPLETE follows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(notified.got[static_cast<size_t>(i)].arg(1), i);
  EXPECT_EQ(p.index(), 0);
}

TEST_F(PathFollowTest, MovePointWraps) {
  PathFollow p(notify, unit.get(), false);
  Vec3i at;
  EXPECT_EQ(p.MovePoint(1, &at), -1);  // no path
  p.SetPath({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}}, {}, 0, {});
  // Each call moves the index as well as filling the point: from 0 one back wraps to 2, one
  // forward wraps to 0, and the next gives 1.
  EXPECT_EQ(p.MovePoint(-1, &at), 2);
  EXPECT_EQ(at, (Vec3i{3, 0, 3}));
  EXPECT_EQ(p.MovePoint(1, &at), 0);
  EXPECT_EQ(at, (Vec3i{1, 0, 1}));
  EXPECT_EQ(PathFollowMovePoint(&p, 1, &at), 1);
  EXPECT_EQ(PathFollowMovePoint(nullptr, 1, &at), -1);
}

TEST_F(PathFollowTest, APointFarBelowIsNotReachedAndTheUnitGetsStuck) {
  PathMover mover;
  const Vec3i below{0, 500, 100};
  // On the flat the point is 100 away, well inside 400, so it is the height difference of 500 that
  // keeps it from being reached. Moving cannot help, and the second such call marks the unit as
  // stuck.
  EXPECT_FALSE(mover.MoveTo(*unit, below, nullptr, 400, false));
  EXPECT_FALSE(mover.stuck());
  EXPECT_FALSE(mover.MoveTo(*unit, below, nullptr, 400, false));
  EXPECT_TRUE(mover.stuck());
  mover.ClearStuck();
  EXPECT_TRUE(mover.MoveTo(*unit, Vec3i{0, 400, 100}, nullptr, 400, false));  // 400 is close enough
  // A blocked unit is stuck after two blocked steps as well.
  PathMover blocked;
  unit->blocked = 1;
  blocked.MoveTo(*unit, Vec3i{0, 0, 5000}, nullptr, 400, false);
  // MoveTo clears the flag when it has taken note of it, so the test must raise it again for the
  // second blocked step.
  EXPECT_EQ(unit->blocked, 0);
  EXPECT_FALSE(blocked.stuck());
  unit->blocked = 1;
  blocked.MoveTo(*unit, Vec3i{0, 0, 5000}, nullptr, 400, false);
  EXPECT_TRUE(blocked.stuck());
}

TEST_F(PathFollowTest, AJumpPointIsTurnedToThenJumped) {
  PathFollow p(notify, unit.get(), false);
  // Point 1 lies east and is jumped to.
  p.SetPath({{0, 0, 100}, {3000, 0, 100}}, {kNoJumpHeading, 1024}, 0, {});
  p.Step(nullptr);  // point 0 reached at once: turning toward point 1 begins
  EXPECT_EQ(p.index(), 1);
  EXPECT_TRUE(p.turningToJump());
  EXPECT_EQ(p.arriveRadius(), 40);
  int t = 0;
  // MoveUnit is not called here, so the unit turns on the spot and the heading expected below is
  // still measured from its starting place.
  for (; t < 40 && p.turningToJump(); ++t) {
    p.Step(nullptr);
    EXPECT_EQ(unit->wantedSpeed, 0);
  }
  EXPECT_FALSE(p.turningToJump());
  // The final heading comes from the positions and not from the stored 1024: from (0, 0, 0) to
  // (3000, 0, 100) it is about 1002 of 4096, while 1024 would be due east.
  EXPECT_EQ(unit->heading & 0xFFF, HeadingTo(unit->position, Vec3i{3000, 0, 100}) & 0xFFF);
  ASSERT_FALSE(unitMessages.got.empty());
  EXPECT_EQ(unitMessages.got.back().code, MSG_ACTION);
  EXPECT_EQ(unitMessages.got.back().arg(1), kJumpAction);
  EXPECT_EQ(p.arriveRadius(), 200);
}

TEST_F(PathFollowTest, AnExternalHandleGetsThePointsAndTheUnitIsNotSteered) {
  Receiver external;
  const ObjectHandle h = AllocHandle(MSG_ROBOT, &external);
  PathFollow p(notify, unit.get(), false);
  p.SetPath({{10, 20, 30}, {40, 50, 60}}, {}, h, {});
  // SetPath sends the first destination itself, before any Step. After that the path advances
  // through PointReached, since Step leaves the unit's speed and heading alone.
  ASSERT_EQ(external.got.size(), 1u);
  EXPECT_EQ(external.got[0].code, MSG_NEXTDEST);
  EXPECT_EQ(external.got[0].arg(1), 10);
  EXPECT_EQ(external.got[0].arg(4), 0);
  p.Step(nullptr);
  EXPECT_EQ(unit->wantedSpeed, 0);
  EXPECT_EQ(unit->heading, 0);
  p.PointReached();  // the walker says it got there
  EXPECT_EQ(external.got.back().arg(1), 40);
  EXPECT_EQ(notified.got.back().code, MSG_REACHED);
}

TEST_F(PathFollowTest, ResumeTakesTheNearestPoint) {
  PathFollow p(notify, unit.get(), false);
  p.SetPath({{0, 0, 9000}, {0, 0, 3000}, {0, 0, -3000}, {0, 0, 3000}}, {}, 0, {});
  // The distances are 9000, 3000, 3000 and 3000, so a later point must be strictly nearer to
  // replace an earlier one.
  p.Resume();
  EXPECT_EQ(p.index(), 1);  // the first of equals
}

TEST_F(PathFollowTest, AStuckUnitAsksTheAgentForAPathToThePoint) {
  NavGraphBuilder b;
  b.Grid(4, 1, 1000);
  b.Install();
  SearchAgent agent(unit.get());
  PathFollow p(notify, unit.get(), false);
  p.SetPath({{3000, 0, 0}}, {}, 0, {});
  unit->blocked = 1;
  p.Step(&agent);
  // The flag is raised again because the first step cleared it. Two blocked steps make the unit
  // stuck, and the third Step hands the point to the agent without a further block.
  unit->blocked = 1;
  p.Step(&agent);  // stuck: retrying
  EXPECT_TRUE(p.retrying());
  p.Step(&agent);
  EXPECT_NE(agent.Status(), kSearchWaiting);  // the agent took the request (seeking its start)
}

// ---------------------------------------------------------------------------------------------
// Motion

class MotionTest : public PathFollowTest {
 protected:
  void SetUp() override {
    PathFollowTest::SetUp();
    // The displayed messages outlive a test, and the tests below read the last one, so leftovers
    // have to go first.
    ClearDisplayedMessages();
  }
  void TearDown() override {
    PathFollowTest::TearDown();
  }
};

TEST_F(MotionTest, AUnitInTheAirReportsJumpingWhateverItsMode) {
  PodObject pod;
  pod.handle = AllocHandle(MSG_ROBOT, &unitMessages);
  Motion m(&pod);
  const Vec3i somewhere{5000, 0, 0};
  for (int32_t mode : {M_PATHFOLLOW, M_FORMATION, M_STOPPED, M_GOPOSITION}) {
    m.GoPosition(mode, &somewhere);
    // Being airborne hides the mode without replacing it: once the flag is cleared, the next Step
    // returns the old mode with no second GoPosition.
    pod.airborne = 1;
    EXPECT_EQ(m.Step(), M_JUMPING) << mode;
    pod.airborne = 0;
    EXPECT_EQ(m.Step(), mode) << mode;
  }
}

TEST_F(MotionTest, GoPositionArrivesShowsReachedOnceAndStops) {
  NavGraphBuilder b;
  b.Grid(6, 1, 1500);
  b.Install();
  Motion m(unit.get());
  const Vec3i target = GraphNode(5)->Position();
  m.GoPosition(M_GOPOSITION, &target);
  int reached = 0;
  for (int t = 0; t < 600; ++t) {
    // The text stays the last message on later ticks, so comparing it alone would count one
    // arrival many times. The count taken before Step tells whether a message is new.
    const int32_t before = DisplayedMessageCount();
    m.Step();
    if (DisplayedMessageCount() != before && std::string(LastDisplayedMessage()) == "Reached position.") ++reached;
    // The order within a tick is decide, move, search: a request made in Step is worked on before
    // the next Step looks for its answer.
    MoveUnit(*unit);
    AiSearchService();
    ++world.tick;
  }
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(m.mode(), M_STOPPED);
  EXPECT_EQ(unit->wantedSpeed, 0);
  EXPECT_LE(unit->position.DistanceXZ(target), 200);
  // Occupancy left above 0 would keep a node taken after the unit has finished its route.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GraphNode(i)->Occupancy(), 0) << i;
}

TEST_F(MotionTest, AStandingUnitNeverConsultsItsEngage) {
  Motion m(unit.get());
  Behavior behavior(unit.get(), 300);
  Engage engage(unit.get());
  behavior.SetMotion(&m);
  m.SetEngage(&engage);
  behavior.SetType(BT_STAND, 0);
  m.SetEngageAllowed(1);
  std::vector<int32_t> renewals;
  // Starting at -1 makes the first tick count as a renewal, since a countdown of 0 or more is
  // higher.
  int32_t last = -1;
  for (int t = 0; t < 1000; ++t) {
    m.Step();
    // The countdown falls between renewals, so a rise marks one. They come 301 ticks apart, and
    // the fifth, at 1204, lies beyond the 1000 ticks run here.
    if (m.engageCountdown() > last) renewals.push_back(t);
    last = m.engageCountdown();
    ++world.tick;
  }
  EXPECT_EQ(engage.decisions(), 0);
  EXPECT_EQ(renewals, (std::vector<int32_t>{0, 301, 602, 903}));
  EXPECT_FALSE(m.weaponsOn());
  // Another behaviour consults it at once.
  behavior.SetType(BT_PATROL, 0);
  behavior.SetPersonality(PT_AGGRESSIVE, 5);
  m.SetEngageAllowed(1);
  m.Step();
  EXPECT_EQ(engage.decisions(), 1);
}

TEST_F(MotionTest, AnInheritedPathIsFollowedFromItsNearestPoint) {
  Motion m(unit.get());
  PathFollow leaderPath(notify, unit.get(), false);
  leaderPath.SetPath({{0, 0, -9000}, {0, 0, 600}, {0, 0, 9000}}, {}, 0, {});
  m.LeaderRecord();
  m.PassLeadership();  // no followers: the records go
  // The unit gets a path object of its own, as the pointer check below shows, and its index is
  // chosen from the unit's position: the points are 9000, 600 and 9000 away, which gives index 1.
  m.InheritLeader(nullptr, &leaderPath);  // a leader whose record went passes none
  ASSERT_NE(m.GetPathFollow(), nullptr);
  EXPECT_NE(m.GetPathFollow(), &leaderPath);
  EXPECT_EQ(m.GetPathFollow()->index(), 1);
  EXPECT_EQ(m.mode(), M_PATHFOLLOW);
  EXPECT_NE(m.LeaderRecord(), nullptr);
  EXPECT_EQ(m.Step(), M_PATHFOLLOW);
  EXPECT_GT(unit->wantedSpeed, 0);
}

TEST_F(MotionTest, AStoppedUnitTurnsToItsWanderHeadingAtRateFourFromTheFirstTick) {
  unit->heading = 0;
  // At 64 a tick the first heading would already pass all six expected values, so a first value of
  // 4 shows that the slow rate applies at once. Step does this turning itself, without MoveUnit.
  unit->turnRate = 64;
  Motion m(unit.get());
  m.SetWanderHeading(1000);
  m.GoPosition(M_STOPPED, nullptr);
  std::vector<int32_t> headings;
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(m.Step(), M_STOPPED);
    headings.push_back(unit->heading);
  }
  EXPECT_EQ(headings, (std::vector<int32_t>{4, 8, 12, 16, 20, 24}));
  EXPECT_EQ(unit->turnRate, 4);
}

TEST_F(MotionTest, ReportShowsTheStateName) {
  Motion m(unit.get());
  const Vec3i where{0, 0, 0};
  m.GoPosition(M_GOPOSITION, &where);
  m.Step();
  // Report puts the name into the displayed messages, so the check has to follow before anything
  // else is shown.
  m.Report();
  EXPECT_STREQ(LastDisplayedMessage(), "Go position.");
  m.GoPosition(M_STOPPED, nullptr);
  m.Step();
  m.Report();
  EXPECT_STREQ(LastDisplayedMessage(), "Stopped");
}

}  // namespace
