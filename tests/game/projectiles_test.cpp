// Shots and fragments: the burst that every machine computes alike, the shooter's grace ticks,
// the flare's sinking and end, mortars that burst only when they stop rising, the
// line-of-sight answers and a cluster bomb that strikes early.
#include "game/projectiles/projectile.h"

#include <vector>

#include "game/ai/raytrace.h"
#include "game/config/game_values.h"
#include "game/world/collision_grid.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vis_entry.h"
#include "tests/game/world_test_support.h"

namespace {

class ProjectileTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedValues_ = Values;
  }
  void TearDown() override {
    Values = savedValues_;
    WorldTest::TearDown();
  }

  // A shot taken from the pool and launched by hand, with its own lifetime.
  Projectile* Launch(int32_t subKind, const Vec3i& at, int32_t heading, int32_t pitch, int32_t speed,
                     int32_t life, int32_t owner = -1, int32_t flags = 0) {
    Projectile* p = P().projectiles.Alloc();
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(p->Launch(E_BULLET, owner, at.x, at.y, at.z, heading, pitch, speed, life, -1, subKind,
                          flags, 1));
    return p;
  }
  // Ticks the shot until it ends (at most `limit` ticks) and removes it; the ticks it lived.
  int32_t RunOut(Projectile* p, int32_t limit = 10000) {
    int32_t ticks = 0;
    while (ticks < limit && p->Tick()) ++ticks;
    p->Remove();
    P().projectiles.Free(p);
    return ticks;
  }
  // The headings and speeds of the bomblets in flight, in pool order.
  std::vector<std::pair<int32_t, int32_t>> Bomblets() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (Projectile* p = P().projectiles.head; p; p = p->poolNext) {
      if (p->subKind == E_BOMBLET) out.emplace_back(p->heading, p->speed);
    }
    return out;
  }

  GameValues savedValues_;
};

// The reference burst, written out in 64-bit arithmetic and masked to 32 bits.
std::vector<std::pair<int32_t, int32_t>> ReferenceBurst(const Vec3i& at, int32_t n, int32_t spread, int32_t base) {
  uint64_t s = (static_cast<uint64_t>(static_cast<int64_t>(at.x) + at.y + at.z)) & 0xFFFFFFFFu;
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t s1 = (s * 214013 + 2531011) & 0xFFFFFFFFu;
    const uint64_t s2 = (s1 * 214013 + 2531011) & 0xFFFFFFFFu;
    out.emplace_back(static_cast<int32_t>(((s1 >> 16) & 0x7FFF) % 4096),
                     static_cast<int32_t>(((s2 >> 16) & 0x7FFF) % static_cast<uint64_t>(spread < 1 ? 1 : spread)) + base);
    s = s2;
  }
  return out;
}

TEST(BurstGeneratorTest, MatchesTheReferenceOverTheWholeRangeOfPositions) {
  const Vec3i points[] = {{0, 0, 0},
                          {1000, -2000, 3000},
                          {-2000000000, -2000000000, -2000000000},
                          {2147483647, 2147483647, 2147483647},
                          {-7, 5, 123456}};
  for (const Vec3i& at : points) {
    for (int32_t spread : {30, 1, 0, -5}) {
      BurstGenerator g(at);
      const auto want = ReferenceBurst(at, 12, spread, 4);
      for (const auto& [h, s] : want) {
        int32_t heading = -1;
        int32_t speed = -1;
        g.Next(spread, 4, &heading, &speed);
        EXPECT_EQ(heading, h);
        EXPECT_EQ(speed, s);
        if (spread < 1) {
          EXPECT_EQ(speed, 4) << "a spread below 1 counts as 1";
        }
      }
    }
  }
}

TEST_F(ProjectileTest, AClusterBurstIsTheSameInTwoRunsAtOnePosition) {
  Values.bomblet_count = 8;
  std::vector<std::pair<int32_t, int32_t>> runs[2];
  for (auto& run : runs) {
    quarn::srand(static_cast<unsigned>(&run - runs) + 11);  // a different random state each run
    Projectile* p = Launch(E_CLUSTER, Vec3i{5000, -9000, 7000}, 0, 0, 0, 20);
    EXPECT_EQ(RunOut(p), 19);
    run = Bomblets();
    ClearEntities();
  }
  ASSERT_EQ(runs[0].size(), 8u);
  EXPECT_EQ(runs[0], runs[1]);
  // The shot burst where it stood: its last position.
  EXPECT_EQ(runs[0], ReferenceBurst(Vec3i{5000, -9000, 7000}, 8, Values.bomblet_v, 4));
}

TEST_F(ProjectileTest, AClusterThatEndsEarlyDoesNotBurst) {
  Projectile* p = Launch(E_CLUSTER, Vec3i{0, -9000, 0}, 0, 0, 0, 100);
  for (int32_t i = 0; i < 50; ++i) ASSERT_TRUE(p->Tick());
  p->Remove();  // removed 50 ticks before its end: it struck something early
  P().projectiles.Free(p);
  EXPECT_TRUE(Bomblets().empty());
}

TEST_F(ProjectileTest, TheShooterIsNotHitBeforeAge10) {
  const int32_t ownerId = Make(E_BASED, 0, 0, Vec3i{0, -1000, 0});
  GameObject* owner = ById(ownerId);
  ASSERT_NE(owner, nullptr);
  owner->modelMin = Vec3i{-400, -800, -400};
  owner->modelMax = Vec3i{400, 0, 400};
  owner->hasCollisionModel = true;
  owner->gridEntry = AddCollisionNode(*owner);
  ASSERT_NE(owner->gridEntry, nullptr);
  // A homing rocket sweeps its path; standing still it stays inside its shooter.
  Projectile* p = Launch(E_TROCKET, Vec3i{0, -1300, 0}, 0, 0, 0, 100, ownerId);
  for (int32_t age = 1; age <= 9; ++age) {
    ASSERT_TRUE(p->Tick()) << "age " << age;
    EXPECT_EQ(p->lastHitId, -1) << "age " << age;
  }
  EXPECT_FALSE(p->Tick()) << "age 10: the shot strikes its shooter and stops";
  EXPECT_EQ(p->lastHitId, ownerId);
  p->Remove();
  P().projectiles.Free(p);
}

TEST_F(ProjectileTest, AFlareSinksAtAge90AndGoesOutAt213) {
  Projectile* p = Launch(E_FLARE, Vec3i{0, -50000, 0}, 0, 0, 800, 10000);
  const Vec3i launchVelocity = p->velocity;
  int32_t age = 0;
  while (p->Tick()) {
    age = p->age;
    if (age == 89) {
      EXPECT_EQ(p->velocity, launchVelocity);
    }
    if (age == 90) {
      EXPECT_EQ(p->velocity, (Vec3i{launchVelocity.x / 8, 32, launchVelocity.z / 8}));
    }
  }
  EXPECT_EQ(age, 212) << "the last tick it lived";
  EXPECT_EQ(p->age, 213);
  EXPECT_FALSE(p->alive);
  p->Remove();
  P().projectiles.Free(p);
}

TEST_F(ProjectileTest, MortarsBurstOnlyWhenTheyHaveStoppedRising) {
  Values.cmortar_count = 4;
  Values.mmortar_count = 3;
  struct Case {
    int32_t subKind;
    int32_t life;       // short: removed while still rising
    int32_t bomblets;
    int32_t mines;
  };
  const Case cases[] = {
      {E_CMORTAR, 5, 0, 0}, {E_CMORTAR, 1000, 4, 0}, {E_MMORTAR, 5, 0, 0},
      {E_MMORTAR, 1000, 0, 3}, {E_MORTAR, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindToName(c.subKind));
    SCOPED_TRACE(c.life);
    Projectile* p = Launch(c.subKind, Vec3i{0, -90000, 0}, 0, 512, 600, c.life);
    ASSERT_LT(p->velocity.y, 0) << "launched upward";
    RunOut(p);
    EXPECT_EQ(static_cast<int32_t>(Bomblets().size()), c.bomblets);
    EXPECT_EQ(P().mines.count, c.mines);
    ClearEntities();
  }
}

TEST_F(ProjectileTest, LineOfSightAnswersSetTheValidationAndLifetime) {
  struct Case {
    int32_t speed;
    int32_t distance;
    int32_t lifetime;
  };
  const Case cases[] = {{100, 1050, 10}, {0, 1050, 400}, {700, 100, 0}};
  for (const Case& c : cases) {
    Projectile* p = Launch(E_MASS, Vec3i{0, -1000, 0}, 0, 0, c.speed, 400);
    EXPECT_EQ(p->validation, kAwaitingSight) << "a straight shot waits for its answer";
    SendToObject(p->handle, MSG_RAYHIT, kNoRequester, 0, c.distance, 0, 0);  // the ray service's order
    EXPECT_EQ(p->validation, kSightHit);
    EXPECT_EQ(p->lifetime, c.lifetime) << "speed " << c.speed;
    p->Remove();
    P().projectiles.Free(p);
  }
  Projectile* arc = Launch(E_GRENADE1, Vec3i{0, -1000, 0}, 0, 0, 100, 400);
  EXPECT_EQ(arc->validation, kSightClear) << "a falling shot is not pre-validated";
  arc->Remove();
  P().projectiles.Free(arc);
}

// Straight shots fly pre-validated against the ground, yet they hit the units in their way:
// hovertanks, towers and defences stand in the collision grid with the volume of their mesh.
// A phantom (instant shot) reports the hit to its watcher and does no damage; a real shot
// damages. The shots start at every offset of one step before the target, so the slim tower
// is met wherever the steps fall; a line beside the target meets nothing.
TEST_F(ProjectileTest, StraightShotsHitTheUnitsInTheirWay) {
  struct Case {
    int32_t targetKind;
    int32_t flags;  // 0: a real shot; kShotInstant: a phantom
    int32_t aside;  // how far beside the target the shot flies
    bool hits;
  };
  const Case cases[] = {
      {E_HTANK, 0, 0, true},        {E_HTANK, kShotInstant, 0, true}, {E_TOWER, 0, 0, true},
      {E_TOWER, kShotInstant, 0, true}, {E_BASED, 0, 0, true},        {E_HTANK, 0, 3000, false},
      {E_TOWER, kShotInstant, 3000, false},
  };
  for (const Case& c : cases) {
    for (int32_t offset = 0; offset < 512; offset += 64) {
      SCOPED_TRACE(testing::Message() << "kind " << c.targetKind << " flags " << c.flags << " aside " << c.aside
                                      << " offset " << offset);
      const int32_t targetId = Make(c.targetKind, 0, 0, Vec3i{0, -1000, 20000});
      GameObject* target = ById(targetId);
      ASSERT_NE(target, nullptr);
      ASSERT_TRUE(target->hasCollisionModel) << "the unit's mesh gives its collision model";
      ASSERT_NE(target->gridEntry, nullptr);
      const Vec3i from{c.aside, target->position.y + target->SizeValue(), offset};
      Projectile* p = Launch(E_B1FLASH, from, 0, 0, 512, 200, -1, c.flags);
      p->Watch(probeHandle_);
      probe_.got.clear();
      RunOut(p);
      EXPECT_EQ(probe_.Count(MSG_BHIT), c.hits ? 1 : 0);
      EXPECT_EQ(target->damage > 0, c.hits && c.flags == 0) << "damage " << target->damage;
      ClearEntities();
    }
  }
}

TEST_F(ProjectileTest, AWatcherHearsTheMissWhenTheShotEnds) {
  Projectile* p = Launch(E_GRENADE1, Vec3i{0, -100000, 0}, 0, 0, 100, 3);
  p->Watch(probeHandle_);
  RunOut(p);
  EXPECT_EQ(probe_.Count(MSG_BMISS), 1);
  EXPECT_EQ(probe_.Count(MSG_BHIT), 0);
}

TEST_F(ProjectileTest, FragmentsLiveTheirLifetimeAndEjectSeatsShootUp) {
  Fragment* seat = SpawnDebris(E_EJECTSEAT, 0, -5000, 0, 0, 0, nullptr, -1, 3, 0);
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->subKind, E_B8FLASH);
  ASSERT_TRUE(seat->Tick());
  EXPECT_LT(seat->position.y, -5000) << "the seat rises";
  int32_t ticks = 1;
  while (seat->Tick()) ++ticks;
  EXPECT_EQ(ticks, 120);
}

TEST_F(ProjectileTest, ShotsAreDrawnOnlyWhileDueAndInstantShotsNever) {
  const int32_t before = TheVisList().count;
  Projectile* shot = Launch(E_ROCKEYE, Vec3i{0, -1000, 0}, 0, 0, 100, 50);
  ASSERT_NE(shot->visEntry, nullptr);
  EXPECT_EQ(TheVisList().count, before + 1);
  const Transform* part = shot->GetRenderPart();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->lastPosition[2], shot->position.z);
  shot->visEntry->countdown = 4;
  EXPECT_EQ(shot->GetRenderPart(), nullptr) << "its countdown runs: not drawn";
  // No trail while it is not due either.
  const int32_t smoke = P().smoke.count;
  for (int32_t i = 0; i < 4; ++i) shot->Tick();
  EXPECT_EQ(P().smoke.count, smoke);
  shot->visEntry->countdown = 0;
  for (int32_t i = 0; i < 4; ++i) shot->Tick();
  EXPECT_GT(P().smoke.count, smoke);
  RunOut(shot);
  // Each smoke puff of its trail and each effect and flash fragment of its impact holds an
  // entry of its own.
  EXPECT_EQ(TheVisList().count, before + P().smoke.count + P().effects.count + P().fragments.count) << "its removal gave the entry back";

  Projectile* instant = Launch(E_B1FLASH, Vec3i{0, -1000, 0}, 0, 0, 100, 50, -1, kShotInstant);
  EXPECT_EQ(instant->visEntry, nullptr);
  EXPECT_EQ(instant->GetRenderPart(), nullptr);
  EXPECT_EQ(TheVisList().count, before + P().smoke.count + P().effects.count + P().fragments.count);
  RunOut(instant);
}

TEST_F(ProjectileTest, ABombletDoesNotFallUntilItBursts) {
  const struct {
    int32_t subKind;
    bool falls;
  } cases[] = {{E_BOMBLET, false}, {E_GRENADE1, true}, {E_MORTAR, true}, {E_ROLLER1, true}, {E_B1FLASH, false}};
  for (const auto& c : cases) {
    Projectile* p = Launch(c.subKind, Vec3i{0, -5000, 0}, 0, 0, 100, 500);
    EXPECT_EQ(p->gravity != 0, c.falls) << KindToName(c.subKind);
    if (c.subKind == E_BOMBLET) {
      const int32_t y = p->position.y;
      p->fuse = 1000;
      for (int32_t i = 0; i < 10; ++i) p->Tick();
      EXPECT_EQ(p->position.y, y) << "it drifts level";
    }
    RunOut(p, 0);
  }
}

}  // namespace
