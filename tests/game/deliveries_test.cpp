// Creation at a point and delivery requests: tower variants, modules as crates, every check
// that refuses a request (and who hears of it), free delivery, the transport queues with their
// choice of raven, duplicate requests and acknowledgements, and one delivery end to end.
#include "game/entities/entity_create.h"

#include "game/events/timed_events.h"
#include "game/inventory/inventory.h"
#include "game/kinds/module_info.h"
#include "game/messages/game_messages.h"
#include "game/towers/tower_list.h"
#include "game/transport/transport_manager.h"
#include "game/world/game_ai_world.h"
#include "tests/game/pods_test_support.h"

namespace {

// A transport that only stands somewhere and says whether it is free.
struct StandIn : TransportUnit {
  bool available = true;
  bool IsAvailable() const override { return available; }
};

class DeliveryTest : public PodTest {
 protected:
  // The global lists must exist before the player is made and before any request. TearDown frees
  // the transports first, then the entities, and the inventory and event list only after that.
  void SetUp() override {
    PodTest::SetUp();
    CreateTimedEventList();
    CreateInventory();
    CreateTransportList();
    ClearDisplayedMessages();
    ground_.dropPointsGood = true;
    SetModuleAvailable(M_PULSE, 1);
    player_ = MakePlayer();
    ASSERT_NE(player_, nullptr);
    const Vec3i drop{2000, 0, 0};
    SetDropPoint(&drop);
  }
  void TearDown() override {
    SetDropPoint(nullptr);
    FreeTransportList();
    ClearEntities();
    FreeInventory();
    FreeTimedEventList();
    PodTest::TearDown();
  }
  // A kind with no entry reads as 0, so the tests need not tell a missing entry from an empty one.
  int32_t Held(int32_t kind, int32_t team = 1) {
    const InventoryEntry* e = TheInventory()->Find(kind, team, 0);
    return e ? e->quantity : 0;
  }
  // A raven record standing at a point, answered by the probe.
  TransportRecord* StandInAt(StandIn* unit, const Vec3i* at, int32_t team = 1) {
    const int32_t id = RegisterId(0, probeHandle_);
    return AddTransport(team, id, unit, at);
  }

  PodObject* player_ = nullptr;
};

TEST_F(DeliveryTest, CreationGivesTowerVariantsTheirExtraValue) {
  struct Case {
    int32_t kind, team;
    uint32_t extra;
  };
  // All four kinds become E_TOWER. The variant sits in the top two bits of the extra value and the
  // team in the low bits: 0x80000003 is a leech tower of team 3, and a plain tower of team 2 is
  // just 2.
  const Case cases[] = {{E_TOWER, 2, 2}, {E_MEGATOWER, 1, 0x40000001u}, {E_LEECHTOWER, 3, 0x80000003u},
                        {E_SHIELDTOWER, 8, 0xC0000008u}};
  for (const Case& c : cases) {
    const int32_t id = CreateEntityAt(c.kind, 0, 0, 0, c.team);
    const GameObject* o = ById(id);
    ASSERT_NE(o, nullptr) << c.kind;
    EXPECT_EQ(o->kind, E_TOWER);
    EXPECT_EQ(static_cast<uint32_t>(o->extraValue), c.extra);
    EXPECT_EQ(o->team, c.team);
  }
  // With the top bit set the value is negative as an int32_t, hence the cast on the expected side.
  EXPECT_EQ(TowerExtraValue(E_SHIELDTOWER, 8), static_cast<int32_t>(0xC0000008u));
}

TEST_F(DeliveryTest, CreationMakesOrderableModulesAsCrates) {
  const int32_t id = CreateEntityAt(M_PULSE, 100, -50, 200, 1);
  const GameObject* crate = ById(id);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->kind, E_MODULE);
  EXPECT_EQ(crate->subKind, M_PULSE);
  EXPECT_EQ(crate->extraValue, ModuleInfo(M_PULSE).count);
  // Two different failures: 0 for a known module that cannot be ordered, and -1 for a kind that no
  // family creates.
  EXPECT_EQ(CreateEntityAt(M_RAPIDFIRE, 0, 0, 0, 1), 0) << "cannot be ordered";
  EXPECT_EQ(CreateEntityAt(E_HUMAN, 0, 0, 0, 1), -1) << "no family";
}

TEST_F(DeliveryTest, RefusalsTellOnlyTheLocalPlayer) {
  // Stock of both units makes sure that their refusals come from the condition each case spoils,
  // not from an empty inventory.
  TheInventory()->AddItem(E_TOWER, 1, 5, 0, 0);
  TheInventory()->AddItem(E_HTANK, 1, 5, 0, 0);
  struct Case {
    const char* name;
    int32_t kind;
    void (*arrange)(FakeGround&);
    const char* message;
  };
  // Each arrange step breaks one condition and leaves the others good, so the message shows which
  // check refused.
  const Case cases[] = {
      {"nothing held", M_GAUSS, [](FakeGround&) {}, "Item not available for delivery."},
      {"unit on a bad point", E_HTANK, [](FakeGround& g) { g.dropPointsGood = false; }, "Bad drop point."},
      {"tower on a bad point", E_TOWER, [](FakeGround& g) { g.dropPointsGood = false; }, "Bad drop point."},
      {"no drop point marked", E_TOWER, [](FakeGround&) { SetDropPoint(nullptr); }, "Bad drop point."},
      {"32 towers", E_TOWER,
       [](FakeGround&) {
         // These towers start at x = 100000, far from the drop point at 2000, so the refusal can
         // come only from their number and not from the spacing.
         for (int32_t i = 0; i < 32; ++i) AddTower(900 + i, 100000 + i * 10000, 0, 1);
       },
       "No towers left."},
      {"a tower too near", E_TOWER, [](FakeGround&) { AddTower(77, 2000 + 1599, 0, 1); },
       "Bad drop point, too close to existing tower."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(ground_);
    ClearDisplayedMessages();
    const int32_t before = Held(c.kind);
    EXPECT_FALSE(RequestDelivery(c.kind, player_->id));
    EXPECT_STREQ(LastDisplayedMessage(), c.message);
    EXPECT_EQ(Held(c.kind), before) << "a refusal changes nothing";
    // Put the world back for the next case.
    ground_.dropPointsGood = true;
    const Vec3i drop{2000, 0, 0};
    SetDropPoint(&drop);
    // Towers added by one case would otherwise count against the number and spacing checks of the
    // next.
    FreeTowerList();
    CreateTowerList();
  }
  // A tower just outside the spacing is no obstacle (the point must still find a raven).
  AddTower(78, 2000 + 1600, 0, 1);
  ClearDisplayedMessages();
  // True says that the checks passed, not that a raven took the order: none exists here, and only
  // the message tells the player.
  EXPECT_TRUE(RequestDelivery(E_TOWER, player_->id));
  EXPECT_STREQ(LastDisplayedMessage(), "No raven available.");
}

TEST_F(DeliveryTest, ARobotsRefusalIsSilent) {
  PodObject* robot = MakeRobot(1);
  ASSERT_NE(robot, nullptr);
  ClearDisplayedMessages();
  EXPECT_FALSE(RequestDelivery(M_GAUSS, robot->id));
  EXPECT_FALSE(RequestDelivery(E_TOWER, robot->id));
  EXPECT_EQ(DisplayedMessageCount(), 0);
  // An id that belongs to no walker is refused like any other bad request.
  EXPECT_FALSE(RequestDelivery(M_GAUSS, 99999)) << "no such walker";
}

TEST_F(DeliveryTest, InNetworkPlayATowerRequestGoesToTheServerUnchecked) {
  // Thirty-two towers crowd the drop point and the ground is bad as well. Each of these would
  // refuse the order in local play, yet the call succeeds without a word.
  for (int32_t i = 0; i < 32; ++i) AddTower(900 + i, 2000 + i * 10, 0, 1);
  Multiplayer = 1;
  ground_.dropPointsGood = false;
  ClearDisplayedMessages();
  EXPECT_TRUE(RequestDelivery(E_TOWER, player_->id));
  EXPECT_EQ(DisplayedMessageCount(), 0);
  EXPECT_EQ(TheTransportManager()->count, 0) << "the server answers it";
  // The flag is global. The checks above are all EXPECT, which never end the test early, so this
  // reset is reached even when one fails.
  Multiplayer = 0;
}

TEST_F(DeliveryTest, FreeDeliveryWithGodGivesModulesAtOnceButUnitsStillFly) {
  Values.god = 1;
  TheInventory()->AddItem(M_PULSE, 1, 2, 0, 0);
  TheInventory()->AddItem(E_HTANK, 1, 1, 0, 0);
  // No transport has been added yet, so the module can only have come straight to the player. It
  // still costs one from stock, 2 down to 1.
  EXPECT_TRUE(RequestDelivery(M_PULSE, player_->id));
  EXPECT_TRUE(player_->CarriesKind(M_PULSE));
  EXPECT_EQ(Held(M_PULSE), 1);
  StandIn raven;
  const Vec3i at{0, 0, 0};
  TransportRecord* r = StandInAt(&raven, &at);
  EXPECT_TRUE(RequestDelivery(E_HTANK, player_->id));
  EXPECT_EQ(r->pending, 1) << "a unit goes by transport";
  // The stock is charged when the order is placed, while the raven still has it pending.
  EXPECT_EQ(Held(E_HTANK), 0);
}

TEST_F(DeliveryTest, TheIdleRavenIsChosenOverANearBusyOne) {
  StandIn far, near;
  const Vec3i farAt{2000 + 5000, 0, 0};
  const Vec3i nearAt{2000 + 100, 0, 0};
  TransportRecord* idle = StandInAt(&far, &farAt);
  TransportRecord* busy = StandInAt(&near, &nearAt);
  ASSERT_TRUE(RequestTransport(M_GAUSS, 1, player_->id, Vec3i{2100, 0, 900000}));
  ASSERT_EQ(busy->served, -1) << "the far request went to the nearer raven first";
  ASSERT_EQ(idle->pending + busy->pending, 1);
  TransportRecord* first = idle->pending ? idle : busy;
  TransportRecord* other = first == idle ? busy : idle;
  ASSERT_GE(first->served, 0);
  // The busy one now counts 20000 farther; the other stands 5000 or 100 away.
  ASSERT_TRUE(RequestTransport(M_GAUSS, 1, player_->id, Vec3i{2000, 0, 0}));
  // Even if the free raven is the one 5000 away, it wins, because 5000 is less than 100 + 20000.
  EXPECT_EQ(other->pending, 1);
  // Both records remain in the list, so this refusal comes from IsAvailable alone.
  near.available = far.available = false;
  ClearDisplayedMessages();
  EXPECT_FALSE(RequestTransport(M_GAUSS, 1, player_->id, Vec3i{2000, 0, 0}));
  EXPECT_STREQ(LastDisplayedMessage(), "No raven available.");
}

TEST_F(DeliveryTest, ADuplicateUnitOrTowerRequestNearbyIsRefused) {
  StandIn raven;
  const Vec3i at{0, 0, 0};
  TransportRecord* r = StandInAt(&raven, &at);
  EXPECT_TRUE(RequestTransport(E_TOWER, 1, player_->id, Vec3i{5000, 0, 0}));
  // 5900 is 900 from the queued order at 5000. Since it is refused it leaves nothing behind, and
  // 6100, which is 1100 away from 5000, is accepted next. Had 5900 been queued, 6100 would have
  // been only 200 from it.
  EXPECT_FALSE(RequestTransport(E_TOWER, 1, player_->id, Vec3i{5900, 0, 0})) << "within 1000";
  EXPECT_TRUE(RequestTransport(E_TOWER, 1, player_->id, Vec3i{6100, 0, 0}));
  EXPECT_TRUE(RequestTransport(E_TOWER, 2, player_->id, Vec3i{5000, 0, 0}) == false) << "team 2 has no raven";
  EXPECT_TRUE(RequestTransport(M_GAUSS, 1, player_->id, Vec3i{5000, 0, 0}));
  EXPECT_TRUE(RequestTransport(M_GAUSS, 1, player_->id, Vec3i{5000, 0, 0})) << "modules may repeat";
  // Two towers and two modules were accepted, and the refusals added nothing to the queue.
  EXPECT_EQ(r->pending, 4);
  EXPECT_TRUE(IsTowerWithin(1, Vec3i{5500, 0, 0}, 1000)) << "a tower on its way counts";
  // No tower stands here. The two queued orders, 500 and 600 away from 5500, are what is counted.
  EXPECT_EQ(CountTowersWithin(1, Vec3i{5500, 0, 0}, 1000), 2);
  // Kinds outside the valid range must be turned away before they are looked up or queued.
  for (int32_t kind : {0, -1, 213, 100000}) EXPECT_FALSE(RequestTransport(kind, 1, player_->id, Vec3i{})) << kind;
}

TEST_F(DeliveryTest, AcknowledgementsOfOtherIndexesAreIgnored) {
  StandIn raven;
  const Vec3i at{0, 0, 0};
  TransportRecord* r = StandInAt(&raven, &at);
  ASSERT_TRUE(RequestTransport(M_PULSE, 1, player_->id, Vec3i{3000, 0, 0}));
  ASSERT_TRUE(RequestTransport(M_PULSE, 1, player_->id, Vec3i{9000, 0, 0}));
  // served holds the index of the order being flown. The raven has been told of that one only, so
  // one message has gone out although two orders wait.
  ASSERT_EQ(r->served, 0);
  EXPECT_EQ(probe_.Count(MSG_GUPPYDEST), 1);
  // Index 1 is a real waiting order but not the one being flown. Accepting it would make a crate
  // at a place the raven has not reached.
  for (int32_t index : {-1, 1, 100, 5000, -7}) TransportArrived(r, index, 0);
  EXPECT_EQ(r->pending, 2);
  EXPECT_EQ(P().modules.count, 0);
  GameClock = 4000;
  TransportArrived(r, 0, -25);
  EXPECT_EQ(r->pending, 1);
  EXPECT_EQ(P().modules.count, 1) << "the crate is made at the drop point";
  EXPECT_EQ(P().modules.head->position.x, 3000);
  EXPECT_EQ(r->served, 1) << "the next request is sent at once";
  EXPECT_EQ(probe_.Count(MSG_GUPPYDEST), 2);
  // An arrival stamps the team's delivery time with the clock, so the count starts at 0 at 4000
  // and reads 100 at 4100.
  EXPECT_EQ(TicksSinceDelivery(1), 0);
  GameClock = 4100;
  EXPECT_EQ(TicksSinceDelivery(1), 100);
}

TEST_F(DeliveryTest, WalkersDrawTheirGridPowerFromTheTowers) {
  player_->position = Vec3i{0, 0, 0};
  // Several updates run before the power is read, so the result does not depend on which of them
  // refreshes it.
  for (int32_t i = 0; i < 32; ++i) UpdateAllPods();
  EXPECT_EQ(player_->power.gridRecharge, Values.postive_power) << "no tower: the base power alone";
  AddTower(5, 1000, 0, 1);
  // The clock jumps by the tower's time before the due events run, because the tower's share is
  // expected only after that.
  GameClock += Values.tower_time * 120;
  RunTimedEvents();
  for (int32_t i = 0; i < 16; ++i) UpdateAllPods();
  // The expected share comes from the same rule function the game uses, so this checks that the
  // walker receives it, not the formula itself.
  const int64_t tower = TowerPowerContribution(Vec3i{1000, 0, 0}, TT_NORMAL, 1, player_->position, 1, 0);
  // With a share of 0 the comparison below would pass even if no tower were counted.
  ASSERT_GT(tower, 0);
  EXPECT_EQ(player_->power.gridRecharge, Values.postive_power + tower);
}

TEST_F(DeliveryTest, AnExplosionDamagesWhatStandsNearIt) {
  InstallGameAiWorld();
  auto* near = static_cast<PooledObject*>(ById(Make(E_MINE1, 0, 0, Vec3i{300, 0, 0})));
  auto* far = static_cast<PooledObject*>(ById(Make(E_MINE1, 0, 0, Vec3i{90000, 0, 0})));
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  near->hull = 1000000000;  // it outlives both blasts
  SpawnExplosion(E_MORTAR, 0, player_->id, 0, 0, 0);
  EXPECT_GT(near->damage, 0);
  EXPECT_EQ(far->damage, 0) << "out of the blast's reach";
  // Damage adds up on the mine, so the second blast can be seen only as a rise over this reading.
  const int32_t before = near->damage;
  Projectile* shell = P().projectiles.Alloc();
  ASSERT_TRUE(shell->Launch(E_BULLET, player_->id, 0, 0, 0, 0, 0, 0, 100, -1, E_MORTAR, 0, 1));
  shell->Explode();  // a shot explodes as its sub-kind
  EXPECT_GT(near->damage, before);
  // The shell was taken from the pool by hand, so the test also has to remove it and give it back.
  shell->Remove();
  P().projectiles.Free(shell);
  RemoveGameAiWorld();
}

TEST_F(DeliveryTest, OneModuleDeliveredByRavenEndToEnd) {
  InstallGameAiWorld();
  player_->position = Vec3i{0, 0, 0};  // standing on the ground, 2000 from the drop point
  TheInventory()->AddItem(M_PULSE, 1, 2, 0, 0);
  const int32_t ravenId = CreateEntityAt(E_RAVEN, 30000, 0, 12000, 1);
  auto* raven = static_cast<Raven*>(ById(ravenId));
  ASSERT_NE(raven, nullptr);
  ASSERT_NE(FindTransport(ravenId), nullptr);

  ASSERT_TRUE(RequestDelivery(M_PULSE, player_->id));
  EXPECT_EQ(Held(M_PULSE), 1) << "one taken for the order";
  EXPECT_TRUE(raven->destinationActive);

  int32_t ticks = 0;
  // The limit keeps a raven that never arrives from hanging the test. The check after the loop
  // then reports where it got to.
  while (P().modules.count == 0 && ticks < 3000) {
    UpdateEntities();
    ++ticks;
  }
  ASSERT_EQ(P().modules.count, 1) << "after " << ticks << " ticks the raven is at " << raven->position.x
                                  << "," << raven->position.z;
  EXPECT_LT(raven->position.DistanceXZ(Vec3i{2000, 0, 0}), 400) << "the raven flew to the drop point";
  // The raven starts 28000 away in x and 12000 in z, about 30460 in all. Even if it drops the
  // crate 400 short it has flown more than 28000, so this bound holds for any direct path.
  EXPECT_GE(ticks, 28000 / Values.guppy_v) << "no faster than its top speed";
  const GameObject* crate = P().modules.head;
  EXPECT_EQ(crate->subKind, M_PULSE);
  EXPECT_EQ(crate->position.x, 2000);
  EXPECT_EQ(crate->position.z, 0);
  EXPECT_FALSE(raven->destinationActive);
  EXPECT_EQ(raven->deliveries, 1);

  for (int32_t i = 0; i < 30; ++i) UpdateEntities();  // the crate settles
  // The player must not have the module yet, or the checks after the pickup would prove nothing.
  ASSERT_FALSE(player_->CarriesKind(M_PULSE));
  // The test never walks the player to the crate: the pickup has to reach it from where the player
  // was left, about 2000 away.
  EXPECT_TRUE(PodPickupModule(player_->id));
  EXPECT_TRUE(player_->CarriesKind(M_PULSE));
  UpdateEntities();
  // The count is read after one more update, which gives the collected crate time to leave the
  // pool.
  EXPECT_EQ(P().modules.count, 0) << "the crate is gone";
  // The order was paid for when it was placed, so collecting the crate takes nothing more from
  // stock.
  EXPECT_EQ(Held(M_PULSE), 1);
  RemoveGameAiWorld();
}

}  // namespace
