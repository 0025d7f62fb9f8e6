/*
 * Drives a threat watcher in a real game world by sending it range, ray and removal messages, then
 * checks the candidates it keeps and the contacts that reach its Awareness. A range message can
 * make an object a candidate, PostRays posts rays for candidates that are not yet pending, and the
 * answer takes the candidate off the list and leaves a contact that is seen or range-only. The
 * unit is on team 1 and other objects default to team 2, so they count as enemies unless a test
 * says otherwise.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/ai/awareness.h"
#include "game/ai/raytrace.h"
#include "game/ai/search_flags.h"
#include "game/ai/threat.h"
#include "game/world/game_ai_world.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "world_test_support.h"

namespace {

class ThreatTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InstallGameAiWorld();
    RaytraceInit();
    ThreatListCreate();
    unit_ = ById(Make(E_MINE1, 0, 0, Vec3i{0, -1000, 0}));
    ASSERT_NE(unit_, nullptr);
    unit_->team = 1;
    awareness_ = std::make_unique<Awareness>(probeHandle_, 0x13900, 32, unit_, 15, 60000);
    // Borrowed from awareness_, so it must be fetched again whenever awareness_ is replaced.
    threat_ = awareness_->threat();
  }
  void TearDown() override {
    // Goes first, while the threat list and the world its watcher works with still exist.
    awareness_.reset();
    RaytraceFlush();
    ThreatListFree();
    WorldTest::TearDown();
  }
  // An object of the other team whose priority class comes from its search flag.
  GameObject* Other(int32_t flag, int32_t team = 2, const Vec3i& at = Vec3i{3000, -1000, 0}) {
    GameObject* o = ById(Make(E_MINE2, 0, 0, at));
    o->searchFlags = flag;
    o->team = team;
    return o;
  }
  // The distance is whatever the test passes and need not agree with the object's position.
  void InRange(GameObject* o, int32_t d) { SendToObject(threat_->handle(), MSG_INRANGE, reinterpret_cast<intptr_t>(o), d); }
  // Null when nothing has been reported about the object yet.
  const Contact* ContactOf(const GameObject* o) const { return awareness_->FindContact(o->id); }

  GameObject* unit_ = nullptr;
  std::unique_ptr<Awareness> awareness_;
  Threat* threat_ = nullptr;
};

// Priority outweighs distance: the statico at 5000 gets in although all eight ravens, at 100 to
// 800, are nearer.
TEST_F(ThreatTest, AMoreImportantObjectDisplacesTheLastLessImportantOne) {
  std::vector<GameObject*> ravens;
  for (int i = 0; i < kThreatCandidates; ++i) {
    ravens.push_back(Other(S_RAVEN));
    InRange(ravens.back(), 100 * (i + 1));
  }
  ASSERT_EQ(threat_->candidates().size(), 8u);
  EXPECT_EQ(threat_->candidates()[0].priority, P_ENEMY_RAVEN);
  GameObject* statico = Other(S_STATICO);
  InRange(statico, 5000);
  EXPECT_EQ(threat_->candidates()[7].id, statico->id) << "the last one in list order";
  EXPECT_EQ(threat_->candidates()[7].priority, P_ENEMY_STATICO);
  // The displaced raven gets a contact at once, while ravens[6] keeps its slot, still waits for a
  // ray and so has none.
  ASSERT_NE(ContactOf(ravens[7]), nullptr);
  EXPECT_EQ(ContactOf(ravens[7])->state, kContactRangeOnly) << "reported hidden";
  EXPECT_EQ(ContactOf(ravens[6]), nullptr);
}

// With equal priority the farthest candidate gives way only to a nearer newcomer: 450 beats 800,
// while 900 and the tie at 800 are turned away.
TEST_F(ThreatTest, EqualPriorityReplacesTheFarthestOnlyWhenFarther) {
  struct Case {
    const char* what;
    int32_t d;
    int replacedSlot;  // -1: the new object is not kept
  };
  const Case cases[] = {{"nearer than the farthest", 450, 3}, {"farther than all", 900, -1}, {"as far as the farthest", 800, -1}};
  for (const Case& c : cases) {
    ThreatListFree();
    awareness_ = std::make_unique<Awareness>(probeHandle_, 0x13900, 32, unit_, 15, 60000);
    threat_ = awareness_->threat();
    // The farthest, 800, sits in slot 3, neither first nor last, so replacing by list order would
    // fail here.
    const int32_t ds[] = {100, 700, 300, 800, 200, 600, 500, 400};
    std::vector<GameObject*> ravens;
    for (int32_t d : ds) {
      ravens.push_back(Other(S_RAVEN));
      InRange(ravens.back(), d);
    }
    GameObject* fresh = Other(S_RAVEN);
    InRange(fresh, c.d);
    ASSERT_EQ(threat_->candidates().size(), 8u) << c.what;
    if (c.replacedSlot >= 0) {
      EXPECT_EQ(threat_->candidates()[static_cast<size_t>(c.replacedSlot)].id, fresh->id) << c.what;
      EXPECT_EQ(ContactOf(ravens[static_cast<size_t>(c.replacedSlot)])->state, kContactRangeOnly) << c.what;
    } else {
      for (const ThreatCandidate& k : threat_->candidates()) EXPECT_NE(k.id, fresh->id) << c.what;
      // A newcomer that is turned away is still reported as a range-only contact.
      ASSERT_NE(ContactOf(fresh), nullptr) << c.what;
      EXPECT_EQ(ContactOf(fresh)->state, kContactRangeOnly) << c.what;
    }
  }
}

TEST_F(ThreatTest, PendingCandidatesAreNotPostedAgainAndAnswersReport) {
  GameObject* seen = Other(S_RAVEN, 2, Vec3i{3000, -1000, 0});
  GameObject* hidden = Other(S_RAVEN, 2, Vec3i{0, -1000, 3000});
  GameObject* gone = Other(S_RAVEN, 2, Vec3i{3000, -1000, 3000});
  for (GameObject* o : {seen, hidden, gone}) InRange(o, 1000);
  threat_->PostRays();
  int awareness = 0, bullets = 0;
  RaytraceCounts(&awareness, &bullets);
  EXPECT_EQ(awareness, 3);
  for (const ThreatCandidate& c : threat_->candidates()) EXPECT_TRUE(c.rayPending);
  InRange(seen, 10);  // a second report of a pending candidate changes nothing
  threat_->PostRays();
  RaytraceCounts(&awareness, &bullets);
  EXPECT_EQ(awareness, 3);
  // Still 1000, not the 10 of the second report.
  EXPECT_EQ(threat_->candidates()[0].distance, 1000);

  // A miss makes the contact seen and a hit leaves it range-only; the removal message just has to
  // free the slot. All three empty the list.
  SendToObject(threat_->handle(), MSG_RAYMISS, seen->id, 1000, seen->id);
  SendToObject(threat_->handle(), MSG_RAYHIT, hidden->id, 1000, 0, hidden->id, 0);
  SendToObject(threat_->handle(), MSG_OBJECTGONE, gone->id);
  EXPECT_TRUE(threat_->candidates().empty());
  EXPECT_EQ(ContactOf(seen)->state, kContactSeen);
  EXPECT_EQ(ContactOf(hidden)->state, kContactRangeOnly);
}

// The first row sits just inside every limit: distance below 62500, height difference below 3000,
// counter above 120, other team. Each further row breaks exactly one of these.
TEST_F(ThreatTest, ArmedEnemyMinesNearbyGoOff) {
  struct Case {
    const char* what;
    int32_t team, d, heightOffset, counter;
    bool fires;
  };
  const Case cases[] = {
      {"armed enemy mine", 2, 62499, 2999, 121, true},
      {"not armed", 2, 1000, 0, 120, false},
      {"friendly", 1, 1000, 0, 500, false},
      {"too far", 2, 62500, 0, 500, false},
      {"too far below", 2, 1000, 3000, 500, false},
  };
  for (const Case& c : cases) {
    // Since y grows downward, a positive offset puts the mine below the unit.
    GameObject* mine = Other(S_MINE, c.team, Vec3i{1000, -1000 + c.heightOffset, 0});
    mine->kind = E_MINE1;
    mine->counter = c.counter;
    // Taken before the message, because a mine that goes off may be removed and its pointer must
    // not be read afterwards.
    const int32_t id = mine->id;
    InRange(mine, c.d);
    const GameObject* after = ById(id);
    EXPECT_EQ(after == nullptr || !after->alive, c.fires) << c.what;
  }
}

TEST_F(ThreatTest, MarkersAreIgnored) {
  GameObject* marker = Other(S_RAVEN);
  // Team and search flag still describe an ordinary enemy raven, so the kind alone causes the
  // refusal.
  marker->kind = E_MARKER;
  InRange(marker, 10);
  EXPECT_TRUE(threat_->candidates().empty());
}

TEST_F(ThreatTest, PeriodOneRunsEveryStepAfterItsFirst) {
  Threat* watcher = ThreatCreate(awareness_.get(), unit_, 1000, 1, 0, nullptr, true);
  for (int step = 0; step < 4; ++step) {
    ThreatListUpdate();
    EXPECT_EQ(watcher->lastRun(), ThreatCounter()) << step;
  }
  watcher->SetActive(false);
  ThreatListUpdate();
  // The counter moved on while lastRun kept its value, which leaves it exactly one behind.
  EXPECT_EQ(watcher->lastRun(), ThreatCounter() - 1) << "an inactive watcher does not run";
  // The test created this watcher itself, so it destroys it before TearDown frees the list.
  ThreatDestroy(watcher);
}

}  // namespace
