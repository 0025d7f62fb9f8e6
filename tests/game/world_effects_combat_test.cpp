// The combat effects against the real pools: the sun after load, impacts and smoke through the
// entity pools, and spent or missing pools skipping effects without harm.
#include "game/world/sun.h"
#include "game/world/weapon_effect.h"
#include "inc/kinds/kind_names.h"
#include "obj3d/render_settings.h"
#include "obj3d/smoke_puff.h"
#include "tests/game/world_test_support.h"

namespace {

using WorldCombatEffectsTest = WorldTest;

int32_t EffectsOfKind(int32_t kind) {
  int32_t n = 0;
  for (Effect* e = Entities()->effects.head; e; e = e->poolNext) n += e->kind == kind;
  return n;
}

TEST_F(WorldCombatEffectsTest, OneSunHighAboveTheMap) {
  ASSERT_NE(CreateSun(), nullptr);
  EXPECT_EQ(EffectsOfKind(E_SUN), 1);
  EXPECT_EQ(TheSun()->position, (Vec3i{4000, -100000, 3000}));
  for (int i = 0; i < 500; ++i) UpdateEntities();
  EXPECT_EQ(EffectsOfKind(E_SUN), 1);  // it lasts
  // The time of day is kept and changes nothing the sun is drawn with.
  const int32_t size = static_cast<int32_t>(TheSun()->size);
  TimeOfDay = 18 * 3600;
  UpdateEntities();
  EXPECT_EQ(static_cast<int32_t>(TheSun()->size), size);
  EXPECT_EQ(TheSun()->position, (Vec3i{4000, -100000, 3000}));
  TimeOfDay = 0;
}

TEST_F(WorldCombatEffectsTest, ImpactThroughThePoolsAndSpentPoolsSkipQuietly) {
  GameObject shot;
  shot.kind = E_BULLET;
  shot.subKind = E_GRENADE1;
  shot.position = Vec3i{0, -1000, 0};
  WeaponEffect effect;
  effect.Bind(&shot);
  effect.Impact(1, 0);
  EXPECT_EQ(EffectsOfKind(E_SMALLSHOCKWAVE), 1);
  int32_t flashes = 0;
  for (Fragment* f = Entities()->fragments.head; f; f = f->poolNext) flashes += f->kind == E_FLASHFRAG;
  EXPECT_EQ(flashes, 4);

  // Spend the effect and fragment pools, then hit again.
  while (Entities()->effects.Alloc()) {
  }
  while (Entities()->fragments.Alloc()) {
  }
  effect.Impact(1, 0);
  effect.Fire();
  effect.Burst(43);
  effect.Smoke();
  effect.Wreck(8);
  SUCCEED();
}

TEST_F(WorldCombatEffectsTest, EffectsWithoutPoolsDoNothing) {
  FreeEntityPools();
  GameObject shot;
  shot.kind = E_RAVEN;
  WeaponEffect effect;
  effect.Bind(&shot);
  effect.Impact(1, 1);
  EXPECT_EQ(CreateSun(), nullptr);
  SpawnStealthEffect(shot);
  CreateEntityPools();
}

TEST_F(WorldCombatEffectsTest, SmokeRingSendsUpBlackPuffsAndGivesBackItsEntries) {
  SmokeOn = 1;
  InitSmokeTables();
  SmokePuff* ring = SpawnSmoke(E_WHITESMOKERING, 0, -1000, 0, 0);
  ASSERT_NE(ring, nullptr);
  UpdateEntities();
  int32_t black = 0;
  for (SmokePuff* s = Entities()->smoke.head; s; s = s->poolNext) {
    if (s->kind != E_BLACKSMOKE) continue;
    ++black;
    EXPECT_LE(s->position.y, -1160);
  }
  EXPECT_EQ(black, 2);
  ClearEntities();
  EXPECT_EQ(Entities()->smoke.count, 0);
}

}  // namespace
