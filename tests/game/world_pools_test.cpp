// The object pools: their sizes, creation by kind, exhaustion and reuse, stale handles, the
// update order, the volley spread, effects, smoke, rain, area queries, and a mission load and
// unload that allocates nothing during play and leaves nothing behind.
#include "game/ai/search_flags.h"
#include "game/damage/damage_rules.h"
#include "inc/kinds/kind_names.h"
#include "obj3d/render_settings.h"
#include "tests/game/alloc_counter.h"
#include "tests/game/world_test_support.h"

// The sanitizer builds keep the counts but not the expectations: their run-times allocate on
// their own behalf.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountingAllocations = false;
#else
constexpr bool kCountingAllocations = true;
#endif

namespace {

using WorldPoolsTest = WorldTest;

TEST_F(WorldPoolsTest, LoadMakesEveryPoolFullAndFree) {
  EntityPools& p = P();
  const std::pair<int32_t, int32_t> sizes[] = {
      {p.projectilePool.FreeCount(), 600}, {p.fragmentPool.FreeCount(), 200},
      {p.effectPool.FreeCount(), 400},     {p.smokePool.FreeCount(), 800},
      {p.hoverTankPool.FreeCount(), 60},   {p.baseDefencePool.FreeCount(), 60},
      {p.towerPool.FreeCount(), 128},      {p.ravenPool.FreeCount(), 32},
      {p.minePool.FreeCount(), 100},       {p.structurePool.FreeCount(), 100},
      {p.modulePool.FreeCount(), 200},     {p.rainPool.FreeCount(), 500},
  };
  for (const auto& [got, want] : sizes) EXPECT_EQ(got, want);
  EXPECT_EQ(p.towers.count + p.mines.count + p.projectiles.count, 0);
}

TEST_F(WorldPoolsTest, CreationByKindTakesFromTheFamilyPool) {
  EntityPools& p = P();
  struct Case {
    int32_t kind;
    const int32_t* count;  // the family's active count, null for kinds without a pool
  };
  const Case cases[] = {
      {E_MODULE, &p.modules.count},         {E_RAVEN, &p.ravens.count},
      {E_SPACESHIP, &p.ravens.count},       {E_DROPSHIP, &p.ravens.count},
      {E_HTANK, &p.hoverTanks.count},       {E_HFREIGHT, &p.hoverTanks.count},
      {E_MINE2, &p.mines.count},            {E_AIRD, &p.baseDefences.count},
      {E_OUTPOST, &p.structures.count},     {E_ELEVATOR, &p.structures.count},
      {E_JAMMER, &p.structures.count},      {E_TOWER, &p.towers.count},
      {E_HTANK2, nullptr},                  {E_QUARNPOD, nullptr},
      {E_HUMAN, nullptr},                   {E_XMESH, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindToName(c.kind));
    const int32_t before = c.count ? *c.count : 0;
    const int32_t handlesBefore = IdCount();
    const int32_t id = Make(c.kind);
    if (!c.count) {
      EXPECT_EQ(id, -1);
      EXPECT_EQ(IdCount(), handlesBefore);
      continue;
    }
    ASSERT_GT(id, 0);
    EXPECT_EQ(*c.count, before + 1);
    GameObject* o = ById(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, c.kind);
    EXPECT_EQ(o->motionFlags, PooledMotionFlags(c.kind));
    EXPECT_TRUE(o->alive);
  }
  EXPECT_EQ(p.projectiles.count + p.fragments.count + p.effects.count, 0);
}

// The last two creation arguments are the extra value (a tower's variant and team) and the
// team; a pooled object must not keep the team of the object that used it before.
TEST_F(WorldPoolsTest, CreationTakesTheExtraValueAndTheTeamFromItsArguments) {
  struct Case {
    int32_t kind, extra, team;
  };
  const Case cases[] = {
      {E_TOWER, static_cast<int32_t>(0x80000000u | 9), 9},  // a leech tower of team code 9
      {E_TOWER, 7, 7},
      {E_HTANK, 8, 8},
      {E_MODULE, 3, 10},  // a crate's count
      {E_MINE1, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindToName(c.kind));
    const int32_t id = CreateEntityByKind(c.kind, 0, 0, 0, -1000, 0, 0, 0, 0, -1, c.extra, c.team);
    GameObject* o = ById(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->team, c.team);
    EXPECT_EQ(o->extraValue, c.extra);
    EXPECT_EQ(o->searchFlags, static_cast<int32_t>(SearchFlagsFor(c.kind, c.team)));
    SendToId(id, MSG_DESTROY, 1);
    UpdateEntities();  // back to the pool, to be taken by the next case
  }
  Structure* outpost = CreateStaticObject(E_OUTPOST, 0, Vec3i{0, -1000, 0}, 500, 3, 8);
  ASSERT_NE(outpost, nullptr);
  EXPECT_EQ(outpost->team, 8);
  EXPECT_EQ(outpost->hull, 500);
}

TEST_F(WorldPoolsTest, ExhaustedPoolSkipsAndAFreedObjectIsTakenAgain) {
  EntityPools& p = P();
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < kMinePoolSize; ++i) ids.push_back(Make(E_MINE1));
  EXPECT_EQ(p.mines.count, kMinePoolSize);
  EXPECT_EQ(Make(E_MINE1), -1);  // logged and skipped
  EXPECT_EQ(p.mines.count, kMinePoolSize);
  EXPECT_EQ(p.minePool.FreeCount(), 0);

  GameObject* victim = ById(ids[40]);
  SendToId(ids[40], MSG_DESTROY, 1);
  UpdateEntities();
  EXPECT_EQ(p.mines.count, kMinePoolSize - 1);
  const int32_t again = Make(E_MINE2);
  ASSERT_GT(again, 0);
  EXPECT_EQ(ById(again), victim);  // the same pooled object, started afresh
  EXPECT_EQ(victim->kind, E_MINE2);
  EXPECT_EQ(victim->damage, 0);
  EXPECT_TRUE(victim->alive);
}

TEST_F(WorldPoolsTest, DestroyedObjectsHandleAndIdReachNothing) {
  const int32_t id = Make(E_TOWER);
  GameObject* tower = ById(id);
  ASSERT_NE(tower, nullptr);
  const ObjectHandle handle = tower->handle;
  EXPECT_EQ(SendToObject(handle, MSG_QUERY, 45), 1);

  SendToId(id, MSG_DESTROY, 3);
  EXPECT_EQ(SendToObject(handle, MSG_QUERY, 45), 0);  // not alive, not yet removed
  UpdateEntities();
  EXPECT_FALSE(IsLiveHandle(handle));
  EXPECT_EQ(SendToObject(handle, MSG_RPHYSICS), 0);
  EXPECT_EQ(SendToId(id, MSG_RPHYSICS), 0);
  EXPECT_EQ(probe_.Count(MSG_OBJECTGONE), 1);  // the going is told to everyone

  // The pooled object lives on under a new handle; the old one stays dead.
  const int32_t next = Make(E_TOWER);
  ASSERT_EQ(ById(next), tower);
  EXPECT_NE(tower->handle, handle);
  EXPECT_EQ(SendToObject(handle, MSG_RPHYSICS), 0);
  EXPECT_EQ(PhysicsOf(tower->handle), tower);
}

// The going of removed objects reaches the ray tracer's receiver in update order.
std::vector<int32_t>* g_goneIds = nullptr;
intptr_t RecordGone(const ObjectMessage& m) {
  if (g_goneIds && m.code == MSG_OBJECTGONE) g_goneIds->push_back(static_cast<int32_t>(m.arg(1)));
  return 0;
}

TEST_F(WorldPoolsTest, UpdateRunsTheFamiliesInTheirFixedOrder) {
  // Created in the reverse of the update order; two neighbouring mines go in one pass.
  const int32_t kinds[] = {E_MODULE, E_BASED, E_HTANK, E_OUTPOST, E_MINE1, E_MINE1, E_RAVEN, E_TOWER};
  std::vector<int32_t> ids;
  for (int32_t kind : kinds) ids.push_back(Make(kind));
  const int32_t keep = Make(E_MINE2);  // stays
  for (int32_t id : ids) SendToId(id, MSG_DESTROY, 1);

  std::vector<int32_t> gone;
  g_goneIds = &gone;
  GlobalReceiver saved = SetRaytraceReceiver(&RecordGone);
  UpdateEntities();
  SetRaytraceReceiver(saved);
  g_goneIds = nullptr;

  const std::vector<int32_t> expected = {ids[7], ids[6], ids[4], ids[5], ids[3], ids[2], ids[1], ids[0]};
  EXPECT_EQ(gone, expected);
  EXPECT_NE(ById(keep), nullptr);
  EXPECT_EQ(P().mines.count, 1);
}

TEST_F(WorldPoolsTest, ObjectsCreatedTogetherStartEightTicksApart) {
  SpawnStagger = 0;
  const int32_t a = Make(E_MINE1, 0, -1);
  const int32_t b = Make(E_MINE1, 0, -1);
  const int32_t c = Make(E_TOWER, 0, -1);
  const int32_t d = Make(E_TOWER, 0, 0);  // a given id does not stagger
  auto age = [](int32_t id) { return static_cast<PooledObject*>(ById(id))->age; };
  EXPECT_EQ(age(a), 0);
  EXPECT_EQ(age(b), -8);
  EXPECT_EQ(age(c), -16);
  EXPECT_EQ(age(d), 0);
  EXPECT_EQ(SpawnStagger, 24);
  UpdateEntities();
  EXPECT_EQ(SpawnStagger, 23);
  EXPECT_EQ(age(b), -7);
}

struct Shot {
  int32_t heading, pitch;
  bool first;
};

std::vector<Shot> Shots() {
  std::vector<Shot> out;
  for (Projectile* p = Entities()->projectiles.head; p; p = p->poolNext) {
    out.push_back(Shot{p->heading, p->pitch, (p->shotFlags & kShotFirstOfVolley) != 0});
  }
  return out;
}

bool operator==(const Shot& a, const Shot& b) {
  return a.heading == b.heading && a.pitch == b.pitch && a.first == b.first;
}

TEST_F(WorldPoolsTest, VolleySpreadsByWaysAndShots) {
  struct Case {
    const char* what;
    int32_t subKind, flags;
    std::vector<Shot> shots;  // around heading 1000, pitch 50
  };
  const Case cases[] = {
      {"three ways of three shots: nine", E_PULSE, kShotThreeWays | kShotThreeShots,
       {{1000, 68, true}, {900, 68, false}, {1100, 68, false},
        {982, 50, false}, {882, 50, false}, {1082, 50, false},
        {1018, 50, false}, {918, 50, false}, {1118, 50, false}}},
      {"three shots", E_B3FLASH, kShotThreeShots, {{1000, 50, true}, {900, 50, false}, {1100, 50, false}}},
      {"three ways", E_GAUSS, kShotThreeWays, {{1000, 68, true}, {982, 50, false}, {1018, 50, false}}},
      // The three-way flag still lifts way 0, the only way a non-direct shot has.
      {"not direct fire: never spreads", E_MORTAR, kShotThreeWays | kShotThreeShots, {{1000, 68, true}}},
      {"not direct fire, no flags", E_GRENADE1, 0, {{1000, 50, true}}},
      {"a flare climbs", E_FLARE, 0, {{1000, 796, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEntities();
    Projectile* first = SpawnProjectile(E_BULLET, 5, 100, -2000, 300, 1000, 50, 300, -1,
                                        c.subKind, c.flags, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, P().projectiles.head);
    EXPECT_EQ(Shots(), c.shots);
    for (Projectile* p = P().projectiles.head; p; p = p->poolNext) {
      EXPECT_EQ(p->shotFlags & ~kShotFirstOfVolley, c.flags);
      EXPECT_EQ(p->lifetime, ProjectileLifetime(c.subKind, c.flags));
      EXPECT_EQ(p->ownerId, 5);
    }
  }
}

TEST_F(WorldPoolsTest, VolleyStopsAtTheEndOfThePool) {
  for (int32_t i = 0; i < kProjectilePoolSize - 4; ++i) {
    ASSERT_NE(SpawnProjectile(E_BULLET, 5, 0, -2000, 0, 0, 0, 10, -1, E_PULSE, 0, 7), nullptr);
  }
  Projectile* first = SpawnProjectile(E_BULLET, 5, 0, -2000, 0, 0, 0, 10, -1, E_PULSE,
                                      kShotThreeWays | kShotThreeShots, 7);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(P().projectiles.count, kProjectilePoolSize);
  EXPECT_EQ(P().projectilePool.FreeCount(), 0);
  EXPECT_EQ(SpawnProjectile(E_BULLET, 5, 0, -2000, 0, 0, 0, 10, -1, E_PULSE, 0, 7), nullptr);
  // Shots end with their lifetime and go back to the pool.
  for (int i = 0; i < ProjectileLifetime(E_PULSE, 0); ++i) UpdateEntities();
  EXPECT_EQ(P().projectiles.count, 0);
  EXPECT_EQ(P().projectilePool.FreeCount(), kProjectilePoolSize);
}

TEST_F(WorldPoolsTest, EffectsTakeTheirKindsLifetimeAndSize) {
  struct Case {
    int32_t kind, value;
    int32_t lifetime;
    float size;
  };
  const Case cases[] = {
      {E_B1FLASH, 0, 4, 21000},          {E_B8FLASH, 0, 4, 21000},
      {E_PHASER, 0, 30, 60000},          {E_WAYPOINT, 3, kForever, 32},
      {E_REDFLASH, 0, 16, 100000},       {E_REDFLASH, 300, 16, 10000},
      {E_MFLASH, 0, 16, 35000},          {E_MFLASH2, 10, 16, 60000},
      {E_FIREDEB, 0, 60, 120000},        {E_FIRE, 0, kForever, 900000},
      {E_SHOCKWAVE, 0, 60, 1.0f},        {E_SMALLSHOCKWAVE, 0, 15, 0.2f},
      {E_MPROTON, 0, 10, 1.0f},          {E_MARKER3, 0, kForever, 64},
  };
  for (const Case& c : cases) {
    Effect* e = SpawnEffect(c.kind, 0, -1000, 0, 0, c.value);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->endAge, c.lifetime) << KindToName(c.kind);
    EXPECT_NEAR(e->size, c.size, c.size * 1e-5f) << KindToName(c.kind);
  }
  Effect* burst = SpawnEffect(E_BURST, 0, -1000, 0, 0, 0);
  const float steps = (burst->size - 200000.0f) / 80000.0f;
  EXPECT_EQ(steps, static_cast<float>(static_cast<int>(steps)));
  EXPECT_LE(steps, 9.0f);
}

TEST_F(WorldPoolsTest, EffectsEndWithTheirLifetimeExceptTheLastingOnes) {
  ClearEntities();
  SpawnEffect(E_B2FLASH, 0, -1000, 0, 0, 0);
  Effect* waypoint = SpawnEffect(E_WAYPOINT, 0, -1000, 0, 0, 12);
  for (int i = 0; i < 3; ++i) UpdateEntities();
  EXPECT_EQ(P().effects.count, 2);
  UpdateEntities();
  EXPECT_EQ(P().effects.count, 1);
  for (int i = 0; i < 5000; ++i) UpdateEntities();
  ASSERT_EQ(P().effects.head, waypoint);
  EXPECT_EQ(waypoint->value, 12);
}

TEST_F(WorldPoolsTest, FullSmokePoolReusesItsOldestPuffButNotALastingRing) {
  SmokeOn = 1;
  for (int32_t i = 0; i < kSmokePoolSize; ++i) ASSERT_NE(SpawnSmoke(E_SMOKE, i, -1000, 0, 0), nullptr);
  int32_t i = 0;
  SmokePuff* oldest = nullptr;
  for (SmokePuff* s = P().smoke.head; s; s = s->poolNext, ++i) {
    s->age = i % 40;
    if (i == 10) {
      s->kind = E_BLACKSMOKERING;
      s->age = 200;
    }
    if (i == 500) {
      s->age = 90;
      oldest = s;
    }
  }
  SmokePuff* puff = SpawnSmoke(E_EXHAUST3, 1, -2000, 3, 0);
  EXPECT_EQ(puff, oldest);
  EXPECT_EQ(puff->reused, 1);
  EXPECT_EQ(puff->kind, E_EXHAUST3);
  EXPECT_EQ(puff->age, 0);
  EXPECT_EQ(P().smoke.count, kSmokePoolSize);

  for (SmokePuff* s = P().smoke.head; s; s = s->poolNext) {
    s->age = s->kind == E_BLACKSMOKERING ? 500 : 4;
  }
  EXPECT_EQ(SpawnSmoke(E_SMOKE, 0, -1000, 0, 0), nullptr);

  ClearEntities();
  EXPECT_EQ(SpawnSmoke(E_SMOKE, 0, -1000, 0, 7)->lifetime, 210);  // the argument counts 30 ticks
  EXPECT_EQ(SpawnSmoke(E_BLACKSMOKERING1, 0, -1000, 0, 0)->lifetime, 450);
  SmokeOn = 0;
  EXPECT_EQ(SpawnSmoke(E_SMOKE, 0, -1000, 0, 0), nullptr);
  SmokeOn = 1;
}

TEST_F(WorldPoolsTest, RainFallsFromAboveTheCameraUntilItPassesTheGround) {
  RainView view;
  view.position = Vec3i{0, -2000, 0};
  for (int i = 0; i < 30; ++i) SpawnRain(view);
  EXPECT_EQ(P().rain.count, kRainDropPoolSize);  // twenty a call, until the pool runs out
  for (RainDrop* r = P().rain.head; r; r = r->poolNext) {
    ASSERT_EQ(r->position.y, -12000);
    ASSERT_GE(r->position.z, 5000 - 9500);
    ASSERT_LT(r->position.z, 5000 + 10000);
  }
  for (int i = 0; i < 12; ++i) UpdateEntities();
  EXPECT_EQ(P().rain.count, kRainDropPoolSize);  // at y 0: not yet past the floor
  UpdateEntities();
  EXPECT_EQ(P().rain.count, 0);
}

TEST_F(WorldPoolsTest, AreaQueryAsksTheChosenFamiliesInOrder) {
  const int32_t mine = Make(E_MINE1, 0, 0, Vec3i{1000, -1000, 0});
  const int32_t tower = Make(E_TOWER, 0, 0, Vec3i{0, -1000, 1000});
  const int32_t farTower = Make(E_TOWER, 0, 0, Vec3i{90000, -1000, 0});
  const int32_t module = Make(E_MODULE, 0, 0, Vec3i{0, -1000, 0});
  ById(mine)->SetIdentity(mine, E_MINE1, 0, 8);
  ById(tower)->SetIdentity(tower, E_TOWER, 0, 7);
  ById(farTower)->SetIdentity(farTower, E_TOWER, 0, 7);
  ById(module)->SetIdentity(module, E_MODULE, 0, 7);

  auto asked = [&](int32_t flags, int32_t skip) {
    probe_.got.clear();
    QueryPooledObjectsInRange(probeHandle_, Vec3i{0, -1000, 0}, 5000, 1000000, flags, skip);
    std::vector<int32_t> ids;
    for (const ObjectMessage& m : probe_.got) {
      EXPECT_EQ(m.code, MSG_INRANGE);
      ids.push_back(reinterpret_cast<GameObject*>(m.arg(1))->id);
    }
    return ids;
  };
  EXPECT_EQ(asked(0x2600, 0), (std::vector<int32_t>{tower, mine, module}));
  EXPECT_EQ(asked(0x2600 | 0x11, 0), (std::vector<int32_t>{tower, module}));  // team 0 only
  EXPECT_EQ(asked(0x0400, 0), (std::vector<int32_t>{mine}));
  EXPECT_EQ(asked(0x2600, tower), (std::vector<int32_t>{mine, module}));
  // Squared distance on coordinates / 16: (1000 / 16)^2 = 62^2.
  probe_.got.clear();
  QueryPooledObjectsInRange(probeHandle_, Vec3i{0, -1000, 0}, 5000, 62 * 62 - 1, 0x2000, 0);
  EXPECT_TRUE(probe_.got.empty());
  QueryPooledObjectsInRange(probeHandle_, Vec3i{0, -1000, 0}, 0, 62 * 62, 0x2000, 0);
  EXPECT_EQ(probe_.got.size(), 1u);  // range 0: no box test; the far tower is over the limit
}

TEST_F(WorldPoolsTest, DetonatorSetsOffItsTeamsBombs) {
  std::vector<int32_t> bombs;
  for (int32_t team : {7, 8, 7}) {
    const int32_t id = Make(E_MODULE, M_BOMB);
    ById(id)->team = team;
    bombs.push_back(id);
  }
  const int32_t crate = Make(E_MODULE, M_PULSE);
  ById(crate)->team = 7;
  EXPECT_EQ(DetonateBombs(42, 7), 2);
  EXPECT_FALSE(ById(bombs[0])->alive);
  EXPECT_TRUE(ById(bombs[1])->alive);
  EXPECT_FALSE(ById(bombs[2])->alive);
  EXPECT_TRUE(ById(crate)->alive);
}

TEST_F(WorldPoolsTest, MarkersKeepOtherMarkersAway) {
  SpawnEffect(E_MARKER2, 0, -1000, 0, 0, 0);
  EXPECT_FALSE(NoMarkerNear(799, -1000, 0));
  EXPECT_TRUE(NoMarkerNear(800, -1000, 0));
  SpawnEffect(E_MARKER4, 5000, -1000, 0, 0, 0);  // 190 does not count
  EXPECT_TRUE(NoMarkerNear(5000, -1000, 0));
}

TEST_F(WorldPoolsTest, DrawingShowsEveryActiveObjectAndChangesNothing) {
  Make(E_TOWER);
  Make(E_MINE1);
  Make(E_HTANK);
  SpawnProjectile(E_BULLET, 1, 0, -2000, 0, 0, 0, 50, -1, E_PLASMA, 0, 7);
  SpawnProjectile(E_BULLET, 1, 0, -2000, 0, 0, 0, 50, -1, E_MASS, 0, 7);
  SpawnEffect(E_FLASH, 0, -1000, 0, 0, 0);
  SpawnSmoke(E_SMOKE, 0, -1000, 0, 0);
  SpawnRain(RainView{});
  const int32_t shown = 3 + 2 + 1 + 1 + 20;
  const Vec3i towerAt = P().towers.head->position;
  DrawEntities();
  EXPECT_EQ(EntitiesDrawn, shown);
  DrawEntities();
  EXPECT_EQ(EntitiesDrawn, shown);  // counted afresh each frame
  EXPECT_EQ(P().towers.head->position, towerAt);
  EXPECT_EQ(P().towers.head->age, 0);
  // Rain below its floor is not drawn.
  for (RainDrop* r = P().rain.head; r; r = r->poolNext) r->position.y = r->floor + 1;
  DrawEntities();
  EXPECT_EQ(EntitiesDrawn, shown - 20);
}

TEST_F(WorldPoolsTest, PlayAllocatesNothingAndUnloadLeavesNothing) {
  const int32_t idsAtLoad = IdCount();
  probe_.got.reserve(20000);  // the test's own probe hears every object go
  long shotsAndRecords = 0;
  long pooledObjects = 0;
  long placed = 0;
  for (int round = 0; round < 3; ++round) {
    // Shots, debris, effects, smoke and rain: past their pools' ends, ticked, drawn, cleared.
    long before = testsupport::AllocationCount();
    for (int32_t i = 0; i < 70; ++i) SpawnProjectile(E_BULLET, 1, 0, -2000, 0, 0, 0, 50, -1, E_PULSE, 0x6000, 7);
    for (int32_t i = 0; i < 250; ++i) SpawnDebris(E_FRAGMENT, 0, -1000, 0, i, 20, nullptr, 0, 0, 0);
    for (int32_t i = 0; i < 450; ++i) SpawnEffect(E_FLASH, 0, -1000, 0, 0, 0);
    for (int32_t i = 0; i < 900; ++i) SpawnSmoke(E_SMOKE, 0, -1000, 0, 0);
    for (int32_t i = 0; i < 30; ++i) SpawnRain(RainView{});
    for (int tick = 0; tick < 20; ++tick) {
      UpdateEntities();
      DrawEntities();
    }
    ClearEntities();
    // The first round may build the kind lookup tables, once per process (this case can run
    // alone): play is counted from the second round on.
    if (round > 0) shotsAndRecords += testsupport::AllocationCount() - before;

    // Pooled objects: past their pools' ends, damaged, destroyed, ticked, drawn, cleared. The id
    // map takes its records from its own block, so this allocates nothing either.
    before = testsupport::AllocationCount();
    // A tower's build delay is a timed event, whose node the event list allocates.
    const long beforeTowers = testsupport::AllocationCount();
    for (int32_t i = 0; i < kTowerPoolSize + 5; ++i) placed += Make(E_TOWER, 0, -1, Vec3i{i * 100, -1000, 0}) > 0;
    const long towerAllocations = testsupport::AllocationCount() - beforeTowers;
    for (int32_t i = 0; i < kMinePoolSize + 5; ++i) placed += Make(E_MINE1) > 0;
    for (int32_t i = 0; i < kModulePoolSize + 5; ++i) placed += Make(E_MODULE, M_PULSE) > 0;
    // A hovertank builds its unit AI core when it is placed (as a walker does): only its
    // release is checked, with the unload below.
    const long beforeTanks = testsupport::AllocationCount();
    for (int32_t i = 0; i < kHoverTankPoolSize + 5; ++i) placed += Make(E_HTANK) > 0;
    const long tankAllocations = testsupport::AllocationCount() - beforeTanks;
    for (int32_t i = 0; i < 40; ++i) SendToId(NextObjectId() - 1 - i * 3, MSG_DAMAGE, 1, 0, 1000);
    for (int tick = 0; tick < 20; ++tick) {
      UpdateEntities();
      DrawEntities();
    }
    ClearEntities();
    if (round > 0) pooledObjects += testsupport::AllocationCount() - before - tankAllocations - towerAllocations;
  }
  EXPECT_EQ(placed, 3 * (kTowerPoolSize + kMinePoolSize + kModulePoolSize + kHoverTankPoolSize));
  if (kCountingAllocations) {
    EXPECT_EQ(shotsAndRecords, 0);
    EXPECT_EQ(pooledObjects, 0);
  }
  EXPECT_EQ(IdCount(), idsAtLoad);

  FreeEntityPools();
  EXPECT_EQ(Entities(), nullptr);
  EXPECT_EQ(IdCount(), 0);
  // A second load and unload in the same run starts from scratch.
  CreateEntityPools();
  EXPECT_GT(Make(E_TOWER), 0);
  FreeEntityPools();
  EXPECT_EQ(IdCount(), 0);
  EXPECT_EQ(FreeCollisionNodeCount(), kCollisionNodeCount);
}

}  // namespace
