/*
 * Checks how a Behavior turns its type and its personality traits into orders for a Motion, a
 * FireControl and an Awareness. Build wires fresh parts around one shared walker, on team 1 with
 * id 7, and tests then call SetType, SetPersonality, ApplyTraits or DecisionRound and read the
 * parts back. Trait changes stay pending until ApplyTraits or a decision round uses them. The fake
 * world records timer events, model changes, pickups and deliveries, and its lists have to be
 * cleared between cases. Tests of random choices save the generator state and replay the draws to
 * get the expected numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "ai_test_support.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/fire_control.h"
#include "game/ai/motion.h"
#include "game/config/game_values.h"
#include "game/object/message_codes.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/random_table.h"

namespace {

using aitest::FakeObject;
using aitest::Receiver;

// A target object that answers the questions a behaviour asks before going to it.
struct TargetStub {
  // A null pointer here becomes the answer 0, which the behaviour takes as having no leader or no
  // physics object.
  FormationLeader* leader = nullptr;
  AiObject* physics = nullptr;
};

// The handle was allocated with the address of a TargetStub, so the cast is valid only for handles
// made that way in SetUp. Messages other than these two answer 0.
intptr_t TargetHandler(void* object, const ObjectMessage& m) {
  auto* t = static_cast<TargetStub*>(object);
  if (m.code == MSG_CREATELEADER) return reinterpret_cast<intptr_t>(t->leader);
  if (m.code == MSG_RPHYSICS) return reinterpret_cast<intptr_t>(t->physics);
  return 0;
}

// A computer walker's behaviour with its motion, fire control and awareness.
class AiBehavior : public aitest::AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    // Handlers are registered per message code, outside the fixture, so the previous one is kept
    // and put back in TearDown. The same goes for the global Values.postive_power, which one test
    // changes.
    RegisterMessageHandler(MSG_PHYSICS, &TargetHandler, &previousPhysics_);
    savedPower_ = Values.postive_power;
    walker = FakeObject(E_QUARNPOD, 1, 7, {100, 0, 200});
    // The number is distinctive on purpose of the check that follows: a new Behavior takes its
    // PT_TRAVEL trait from the walker.
    walker.travel = 33;
    GiveHandle(walker, walkerInbox);
    leaderTarget.leader = &formation;
    physicsTarget.physics = &physicsObject;
    // The three fixed ids cover the ways a target can answer: 500 offers a leader, 501 a physics
    // object, and 502 neither.
    RegisterId(500, AllocHandle(MSG_PHYSICS, &leaderTarget));
    RegisterId(501, AllocHandle(MSG_PHYSICS, &physicsTarget));
    RegisterId(502, AllocHandle(MSG_PHYSICS, &silentTarget));
  }
  void TearDown() override {
    // The fixture's own changes are undone before the base class takes down its part.
    Values.postive_power = savedPower_;
    RegisterMessageHandler(MSG_PHYSICS, previousPhysics_);
    AiFixture::TearDown();
  }

  // Builds the parts; without fire control when asked.
  void Build(bool withFireControl = true) {
    behavior.reset();  // it still speaks to the old Motion as it goes
    // The parts are passed on as plain pointers, and this fixture keeps ownership. A part
    // therefore has to stay alive as long as the behaviour uses it.
    motion = std::make_unique<Motion>(&walker);
    behavior = std::make_unique<Behavior>(&walker, kFastDecisionPeriod);
    behavior->SetMotion(motion.get());
    behavior->SetWalker(&walker);
    awareness = std::make_unique<Awareness>(walker.handle, 0x13900, 8, &walker, 10, 64000);
    behavior->SetAwareness(awareness.get());
    if (withFireControl) {
      fire = std::make_unique<FireControl>(E_B1FLASH, 0x13902, nullptr, awareness.get(), &walker,
                                           nullptr, nullptr, false);
      behavior->SetFireControl(fire.get());
    }
  }

  FakeObject walker;
  Receiver walkerInbox;
  FormationLeader formation;
  FakeObject physicsObject{E_TOWER, 2, 501, {9, 8, 7}};
  TargetStub leaderTarget, physicsTarget, silentTarget;
  // Declared before behavior because members are destroyed in reverse order. A Behavior still
  // speaks to its Motion while it is destroyed, so the motion must go later.
  std::unique_ptr<Motion> motion;
  std::unique_ptr<Behavior> behavior;
  std::unique_ptr<Awareness> awareness;
  std::unique_ptr<FireControl> fire;

 private:
  MessageHandler previousPhysics_ = nullptr;
  int savedPower_ = 0;
};

TEST(AiBehaviorNames, TypeAndPersonalityNames) {
  const char* types[] = {"BT_DEFAULT", "BT_STAND",  "BT_PATROL", "BT_ATTACK",
                         "BT_DEFEND",  "BT_FOLLOW", "BT_SENTRY"};
  for (int32_t t = 0; t < 7; ++t) EXPECT_STREQ(BehaviorTypeName(t), types[t]);
  // -1 and 7 lie just outside the seven types, and the two extremes show that the index is checked
  // on both sides before a name is looked up.
  for (int32_t t : {-1, 7, INT_MIN, INT_MAX}) EXPECT_STREQ(BehaviorTypeName(t), "UNKNOWN Behaviour");
  const char* traits[] = {"PT_AGGRESSIVE", "PT_STANDOFF", "PT_FREEWILL", "PT_BRAVERY",
                          "PT_EVADE",      "PT_BUDDY",    "PT_SNEAK",    "PT_TFORTIFY",
                          "PT_DFORTIFY",   "PT_GUNNERY",  "PT_TRAVEL",   "PT_KILLS",
                          "PT_SORTIES",    "PT_WAGES",    "PT_PRICE",    "PT_UNIQUE",
                          "PT_CHASSIS"};
  for (int32_t i = 0; i < kTraitCount; ++i) EXPECT_STREQ(PersonalityName(i), traits[i]);
  // There are 17 traits, so 16 is the last valid index and 17 the first that gets the fallback
  // text.
  for (int32_t i : {-1, 17, INT_MIN}) EXPECT_STREQ(PersonalityName(i), "UNKNOWN Personality");
}

TEST_F(AiBehavior, StartsOnPatrolWithInitialTraitsAndAJitteredTimer) {
  quarn::srand(77);
  // Build draws from the generator, so the state is saved before it and restored after it. The
  // draw below then repeats the one that set the timer.
  uint32_t state = quarn::RandState();
  Build();
  quarn::srand(state);
  int32_t expectedDelay = kFastDecisionPeriod + quarn::rand() % kFastDecisionPeriod;

  EXPECT_EQ(behavior->type(), BT_PATROL);
  // A new behaviour counts its initial traits as changed, so the first use of them applies the
  // whole set.
  EXPECT_TRUE(behavior->traitsChanged());
  EXPECT_TRUE(IsLiveHandle(behavior->handle()));
  // In the order of the names above: aggressive 90, free will 50, tower fortifying 2, gunnery 90,
  // travel 33 from the walker and chassis 1. The others start at 0.
  const int32_t initial[kTraitCount] = {90, 0, 50, 0, 0, 0, 0, 2, 0, 90, 33, 0, 0, 0, 0, 0, 1};
  for (int32_t i = 0; i < kTraitCount; ++i) EXPECT_EQ(behavior->Personality(i), initial[i]) << i;
  // Reading outside the table answers 0 instead of touching memory beyond it.
  EXPECT_EQ(behavior->Personality(-1), 0);
  EXPECT_EQ(behavior->Personality(17), 0);

  ASSERT_EQ(world.events.size(), 1u);
  EXPECT_EQ(world.events[0].delay, expectedDelay);
  EXPECT_EQ(world.events[0].handle, behavior->handle());

  // Same period: nothing; a new one replaces the pending event; no period, no timer.
  behavior->SetTimer(kFastDecisionPeriod);
  EXPECT_EQ(world.events.size(), 1u);
  behavior->SetTimer(kSlowDecisionPeriod);
  ASSERT_EQ(world.events.size(), 2u);
  EXPECT_EQ(world.cancelled, (std::vector<int32_t>{1}));
  // The delay is the period plus a random part smaller than the period, so it lies from one period
  // up to, but not including, two.
  EXPECT_GE(world.events[1].delay, kSlowDecisionPeriod);
  EXPECT_LT(world.events[1].delay, 2 * kSlowDecisionPeriod);
  behavior->SetTimer(0);
  behavior->SetTimer(-5);
  EXPECT_EQ(world.events.size(), 2u);
  // A period of 0 or less cancels what was pending and leaves 0 as the mark for no event.
  EXPECT_EQ(behavior->pendingEvent(), 0);

  // Destruction cancels the pending event and frees the handle.
  behavior->SetTimer(60);
  // The handle and the event id are copied first, because the object that holds them is gone after
  // the reset.
  ObjectHandle h = behavior->handle();
  int32_t pending = behavior->pendingEvent();
  behavior.reset();
  EXPECT_EQ(world.cancelled.back(), pending);
  EXPECT_FALSE(IsLiveHandle(h));
}

TEST_F(AiBehavior, LocalPlayerStartsNoTimer) {
  walker.localPlayer = true;
  Build();
  EXPECT_TRUE(world.events.empty());
}

TEST_F(AiBehavior, SetTypeEffects) {
  struct Case {
    int32_t type;
    int32_t target;
    int32_t goMode;      // -1: no go-position
    int32_t engage;      // the motion's engagement switch afterwards (starts 7)
    int32_t forced;
    int32_t fortify;
    bool inFormation;
  };
  // Attack, defend and follow ask the target for a leader first and join its formation; without
  // one they head for its physics object's position. With neither, the type and the forced target
  // are still set, but no go-position is given. BT_DEFAULT and the unknown type 99 change only the
  // type itself.
  const Case cases[] = {
      {BT_DEFAULT, 500, -1, 7, 42, 2, false},
      {BT_STAND, 500, M_STOPPED, 0, -1, 2, false},
      {BT_PATROL, 500, -1, 1, -1, 2, false},
      {BT_ATTACK, 500, M_FORMATION, 1, 500, 2, true},
      {BT_ATTACK, 501, M_GOPOSITION, 1, 501, 2, false},
      {BT_ATTACK, 502, -1, 1, 502, 2, false},  // the target answers neither question
      {BT_ATTACK, 999, -1, 1, 999, 2, false},  // no such object
      {BT_DEFEND, 501, M_GOPOSITION, 1, -1, 2, false},
      {BT_FOLLOW, 500, M_FORMATION, 0, -1, 2, true},
      {BT_SENTRY, 500, M_STOPPED, 1, -1, 1, false},
      {99, 500, -1, 7, 42, 2, false},
  };
  for (const Case& c : cases) {
    Build();
    // 7 and 42 are values that SetType does not produce in these cases. If they are still there
    // afterwards, the switch and the forced target were left alone.
    motion->SetEngageAllowed(7);
    awareness->SetForcedTarget(42, 0);
    behavior->SetType(c.type, c.target);
    SCOPED_TRACE(std::to_string(c.type) + " -> " + std::to_string(c.target));
    EXPECT_EQ(behavior->type(), c.type);
    EXPECT_EQ(motion->lastGoMode(), c.goMode);
    EXPECT_EQ(motion->engageAllowed(), c.engage);
    EXPECT_EQ(awareness->forcedTarget(), c.forced);
    EXPECT_EQ(awareness->forcedExpiry(), 0);
    EXPECT_EQ(behavior->Personality(PT_TFORTIFY), c.fortify);
    EXPECT_EQ(motion->formation() == &formation, c.inFormation);
    if (c.goMode == M_GOPOSITION) {
      EXPECT_EQ(motion->targetPosition(), physicsObject.position);
    }
    // Only the id that belongs to the current type holds the target; the other two read -1.
    EXPECT_EQ(behavior->attackId(), c.type == BT_ATTACK ? c.target : -1);
    EXPECT_EQ(behavior->defendId(), c.type == BT_DEFEND ? c.target : -1);
    EXPECT_EQ(behavior->followId(), c.type == BT_FOLLOW ? c.target : -1);
  }
}

// A target without a leader, answered by the game object's own handler: the unit heads for the
// object's position, whatever the object's layout.
TEST_F(AiBehavior, GoesToWhereATowerStands) {
  MessageHandler previousTower = nullptr;
  // Replaces the handler for tower handles with the game's own, so the answer comes from a real
  // GameObject and not from a stub. It is put back at the end of the test, because TearDown
  // restores only the MSG_PHYSICS handler.
  RegisterMessageHandler(MSG_TOWER, &GameObjectMessageHandler, &previousTower);
  GameObject tower;
  tower.SetIdentity(0, E_TOWER, 0, 2);
  tower.position = Vec3i{1234, -500, 4321};
  tower.handle = AllocHandle(MSG_TOWER, static_cast<void*>(&tower));
  // The handle must exist before it can be bound to an id, and the id that RegisterId returns is
  // the one passed to SetType below.
  tower.id = RegisterId(0, tower.handle);
  for (int32_t type : {BT_ATTACK, BT_DEFEND, BT_FOLLOW}) {
    Build();
    behavior->SetType(type, tower.id);
    EXPECT_EQ(motion->lastGoMode(), M_GOPOSITION) << type;
    EXPECT_EQ(motion->targetPosition(), (Vec3i{1234, -500, 4321})) << type;
  }
  RegisterMessageHandler(MSG_TOWER, previousTower);
}

// SetType adjusts the fortify trait, for example to 1 for BT_SENTRY, but a value of 0 is kept by
// the types tried here. The engagement switch is changed only when a fire control is present.
TEST_F(AiBehavior, FortifyingOffStaysOffAndNoFireControlLeavesTheSwitch) {
  Build(false);
  behavior->SetPersonality(PT_TFORTIFY, 0);
  motion->SetEngageAllowed(7);
  for (int32_t t : {BT_STAND, BT_PATROL, BT_ATTACK, BT_DEFEND, BT_FOLLOW, BT_SENTRY}) {
    behavior->SetType(t, 501);
    EXPECT_EQ(behavior->Personality(PT_TFORTIFY), 0) << t;
    EXPECT_EQ(motion->engageAllowed(), 7) << t;
  }
}

TEST_F(AiBehavior, GunneryShapesTheFireControl) {
  struct Case {
    int32_t gunnery;
    int32_t aggressive;
    bool jitter;
    bool lead;
    int32_t spread;
  };
  // Jitter is used below 90 and lead above 60, so the rows stand on both sides of each limit. The
  // spread is (100 - gunnery) / 3 in whole numbers, at least 1: 90 gives 10 / 3 = 3, 61 gives 39 /
  // 3 = 13, and 100 gives 1. Values above 100 count as 100.
  const Case cases[] = {
      {100, 90, false, true, 1},  {95, 90, false, true, 1},   {90, 0, false, true, 3},
      {89, 1, true, true, 3},     {61, 90, true, true, 13},   {60, 90, true, false, 13},
      {0, 90, true, false, 33},   {200, 90, false, true, 1},  {INT_MIN, 90, true, false, 33},  // kept to 0
  };
  for (const Case& c : cases) {
    Build();
    behavior->SetPersonality(PT_GUNNERY, c.gunnery);
    behavior->SetPersonality(PT_AGGRESSIVE, c.aggressive);
    behavior->SetPersonality(PT_TRAVEL, 44);
    behavior->ApplyTraits();
    SCOPED_TRACE(c.gunnery);
    EXPECT_FALSE(behavior->traitsChanged());
    EXPECT_EQ(walker.travel, 44);
    // An aggressiveness of 0 switches the fire control off; 1 is already enough to keep it on.
    EXPECT_EQ(fire->IsActive(), c.aggressive != 0);
    EXPECT_EQ(behavior->jitter() != nullptr, c.jitter);
    // Both hold the same table, and both are null when the aim is good enough to need none.
    EXPECT_EQ(fire->jitter(), behavior->jitter());
    EXPECT_EQ(fire->lead(), c.lead);
    EXPECT_EQ(fire->spread(), c.spread);
    if (c.jitter) {
      // Widened to 64 bits so that the subtraction cannot overflow for an extreme trait value. For
      // gunnery 89 the quarter is 11 / 4 = 2, and the values must lie from -2 up to 1.
      int64_t quarter = (100 - static_cast<int64_t>(behavior->Personality(PT_GUNNERY))) / 4;
      auto [lo, hi] = std::minmax_element(std::begin(behavior->jitter()->values),
                                          std::end(behavior->jitter()->values));
      EXPECT_GE(*lo, -quarter);
      EXPECT_LT(*hi, quarter);
    }
  }
  // Without a fire control only the travel is applied, and the change stays pending.
  Build(false);
  behavior->SetPersonality(PT_TRAVEL, 5);
  behavior->ApplyTraits();
  EXPECT_EQ(walker.travel, 5);
  EXPECT_TRUE(behavior->traitsChanged());
}

TEST_F(AiBehavior, ChassisChangesTheWalkerModel) {
  struct Case {
    int32_t value;
    int32_t model;  // 0: no change
  };
  // 1 to 4 pick the matching model, 0 asks for no change, and values beyond the range fall back to
  // the first model.
  const Case cases[] = {{0, 0},           {1, E_POD_MK1}, {2, E_POD_MK2}, {3, E_POD_MK3},
                        {4, E_POD_MK4},   {5, E_POD_MK1}, {-1, E_POD_MK1}};
  for (const Case& c : cases) {
    Build();
    // Clears the pending mark left by construction, so that the check below shows what
    // SetPersonality itself did.
    behavior->ApplyTraits();
    world.models.clear();
    // The walker is returned when the trait was stored. The result is null for an index outside
    // the table, and for this trait when there is no walker.
    EXPECT_EQ(behavior->SetPersonality(PT_CHASSIS, c.value), &walker);
    EXPECT_TRUE(behavior->traitsChanged());
    if (c.model == 0) {
      EXPECT_TRUE(world.models.empty());
    } else {
      ASSERT_EQ(world.models.size(), 1u);
      EXPECT_EQ(world.models[0], std::make_pair(7, c.model));
    }
  }
  // Indexes outside the table change nothing.
  behavior->ApplyTraits();
  EXPECT_EQ(behavior->SetPersonality(17, 1), nullptr);
  EXPECT_EQ(behavior->SetPersonality(-1, 1), nullptr);
  EXPECT_FALSE(behavior->traitsChanged());
  behavior->SetWalker(nullptr);
  EXPECT_EQ(behavior->SetPersonality(PT_CHASSIS, 3), nullptr);
}

TEST_F(AiBehavior, DecisionRoundsWithASeededGenerator) {
  quarn::srand(12345);
  Build();
  // The rounds draw two numbers each time the countdown has run out.
  for (int round = 0; round < 3; ++round) {
    // Looks ahead at the two numbers the round will draw, then puts the generator back. The order
    // counts: the first becomes the heading, the second the countdown.
    uint32_t state = quarn::RandState();
    int32_t r1 = quarn::rand();
    int32_t r2 = quarn::rand();
    quarn::srand(state);
    ASSERT_EQ(behavior->HandleMessage({behavior->handle(), MSG_TEVENT}), kFastDecisionPeriod);
    // The countdown starts between 8 and 15; a remainder of 3, for instance, gives 11.
    EXPECT_EQ(behavior->countdown(), r2 % 8 + 8);
    EXPECT_EQ(motion->wanderHeading(), r1 % 4096);
    // Counting down draws nothing and keeps the heading.
    int32_t rounds = behavior->countdown();
    uint32_t before = quarn::RandState();
    // Each timer event takes one off the countdown. It ends at 0 without a new draw, so the next
    // pass of the outer loop is the one that draws again.
    for (int32_t k = 0; k < rounds; ++k) SendToObject(behavior->handle(), MSG_TEVENT, 1);
    EXPECT_EQ(behavior->countdown(), 0);
    EXPECT_EQ(quarn::RandState(), before);
    EXPECT_EQ(motion->wanderHeading(), r1 % 4096);
  }
  EXPECT_FALSE(behavior->traitsChanged());  // applied by the first round
}

TEST_F(AiBehavior, DecisionRoundPickupsAndTowerRequests) {
  Values.postive_power = 100;
  struct Case {
    int32_t fortify;
    int32_t type;
    int32_t ticksSinceDelivery;
    int32_t towers;
    bool towerNear;
    int32_t power;
    bool pickup;
    bool tower;
  };
  // With fortify 1 a pickup needs more than 600 ticks since the last delivery, so 600 fails and
  // 601 passes. With fortify 2 a tower is ordered while the power is below twice postive_power:
  // 199 passes and 200 fails. A tower nearby stops the order in both modes.
  const Case cases[] = {
      {1, BT_PATROL, 600, 3, false, 0, false, true},
      {1, BT_PATROL, 601, 4, false, 0, true, false},
      {1, BT_PATROL, 0, 0, true, 0, false, false},
      {1, BT_STAND, 0, 0, false, 0, false, false},
      {2, BT_PATROL, 0, 0, false, 199, false, true},
      {2, BT_PATROL, 0, 0, false, 200, false, false},
      {2, BT_PATROL, 0, 0, true, 0, false, false},
      {0, BT_PATROL, 0, 0, false, 0, false, false},
  };
  for (const Case& c : cases) {
    Build();
    behavior->SetType(c.type, -1);
    // Set after SetType, which may itself write this trait.
    behavior->SetPersonality(PT_TFORTIFY, c.fortify);
    world.ticksSinceDelivery = c.ticksSinceDelivery;
    world.towersWithin = c.towers;
    world.towerNear = c.towerNear;
    world.moduleEffect = c.power;
    world.pickups.clear();
    world.deliveries.clear();
    behavior->DecisionRound();
    // The distance from the start of the table is the row number, which names the failing case.
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(world.pickups, c.pickup ? std::vector<int32_t>{7} : std::vector<int32_t>{});
    EXPECT_EQ(world.deliveries.size(), c.tower ? 1u : 0u);
    if (c.tower) {
      EXPECT_EQ(world.deliveries[0], std::make_pair(7, int32_t{E_TOWER}));
    }
  }
  // The local player's walker and a unit without a walker only apply their traits.
  for (bool local : {true, false}) {
    Build();
    // Long enough since the last delivery for a pickup, so an empty list shows that the round
    // stopped early.
    world.ticksSinceDelivery = 9999;
    world.pickups.clear();
    if (local) {
      walker.localPlayer = true;
    } else {
      behavior->SetWalker(nullptr);
    }
    uint32_t before = quarn::RandState();
    behavior->DecisionRound();
    EXPECT_TRUE(world.pickups.empty());
    // An unchanged state means that no heading or countdown was drawn.
    EXPECT_EQ(quarn::RandState(), before);
    EXPECT_FALSE(behavior->traitsChanged());
    // The walker is shared by later builds, so the mark must not stay set for the next pass.
    walker.localPlayer = false;
  }
}

TEST_F(AiBehavior, LosingTheAttackedOrDefendedTargetReturnsToPatrol) {
  struct Case {
    int32_t type;
    int32_t target;
    intptr_t gone;
    int32_t after;
  };
  // Only losing the object attacked or defended ends the order; a follower keeps its type. In the
  // last row -1 means no target, and a departed id of -1 must not count as a match for it.
  const Case cases[] = {
      {BT_ATTACK, 500, 500, BT_PATROL}, {BT_DEFEND, 500, 500, BT_PATROL},
      {BT_ATTACK, 500, 501, BT_ATTACK}, {BT_FOLLOW, 500, 500, BT_FOLLOW},
      {BT_ATTACK, -1, -1, BT_ATTACK},
  };
  for (const Case& c : cases) {
    Build();
    behavior->SetType(c.type, c.target);
    int32_t seen = motion->messagesSeen();
    ObjectMessage gone{behavior->handle(), MSG_OBJECTGONE};
    gone.args[0] = c.gone;
    behavior->HandleMessage(gone);
    EXPECT_EQ(behavior->type(), c.after) << c.type;
    EXPECT_EQ(motion->messagesSeen(), seen + 1);  // passed on in every case
    if (c.after == BT_PATROL) {
      EXPECT_EQ(c.type == BT_ATTACK ? behavior->attackId() : behavior->defendId(), -1);
      // Target 500 had put the unit in a formation, and the return to patrol has to take it out
      // again.
      EXPECT_EQ(motion->formation(), nullptr);
    }
  }
}

TEST_F(AiBehavior, LeaderRecordAndReport) {
  Build();
  FormationLeader* leader = behavior->CreateLeader();
  ASSERT_NE(leader, nullptr);
  // The record is made once and then reused, so repeated calls give the same pointer.
  EXPECT_EQ(behavior->CreateLeader(), leader);
  EXPECT_EQ(leader->leader, &walker);
  // This one was given no parts through its setters and no timer period, and it gets no leader
  // record.
  Behavior lone(&walker, 0);
  EXPECT_EQ(lone.CreateLeader(), nullptr);

  behavior->SetPersonality(PT_KILLS, 12);
  std::string report = behavior->Report();
  // Searching backwards from position 0 can only match at the start, which makes this a check of
  // the prefix.
  EXPECT_EQ(report.rfind("Behavior report for:", 0), 0u);
  EXPECT_NE(report.find("Current behavior BT_PATROL\n"), std::string::npos);
  EXPECT_NE(report.find("Personality PT_KILLS is 12\n"), std::string::npos);
  EXPECT_NE(report.find("Personality PT_CHASSIS is 1\n"), std::string::npos);
}

}  // namespace
