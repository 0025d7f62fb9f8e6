// A computer walker's engagement: target and weapon choice, the shots' answers, the tactical
// steps, the reactions to damage and the guards on the personality values.
#include <gtest/gtest.h>

#include <memory>

#include "ai_test_support.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/engage.h"
#include "game/ai/motion.h"
#include "game/ai/search_flags.h"
#include "game/ai/weapon_use.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"
#include "nav_test_units.h"
#include "tests/game/world_test_support.h"

namespace {

using aitest::AiFixture;
using aitest::Receiver;

constexpr uint32_t kEnemies = S_TEAM2 | S_QUARNPOD | S_HTANK | S_TOWER;

class EngageTest : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    InitSinCosTables();
    walker = MakeUnit(7, Vec3i{0, 0, 0}, AllocHandle(MSG_ROBOT, &walkerMessages));
    walker->kind = E_QUARNPOD;
    RegisterId(walker->id, walker->handle);
    behavior = std::make_unique<Behavior>(walker.get(), 0);
    awareness = std::make_unique<Awareness>(walker->handle, kEnemies, 32, walker.get(), 10, 64000);
    engage = std::make_unique<Engage>(walker.get(), &weapons, awareness.get(), behavior.get());
    engage->SetMayFire(true);
  }
  void TearDown() override {
    engage.reset();
    awareness.reset();
    behavior.reset();
    walker.reset();
    AiFixture::TearDown();
  }

  // An enemy of the kind at a distance straight ahead, seen and selected.
  aitest::FakeObject& Enemy(int32_t kind, int32_t distance) {
    enemy = aitest::FakeObject(kind, 1, 40, Vec3i{0, 0, distance});
    GiveHandle(enemy, enemyMessages);
    awareness->ReportContact(kReportSeen, &enemy, distance, 0);
    awareness->HandleMessage(MSG_TARGETSELECT, enemy.id);
    return enemy;
  }
  void Tell(int32_t code, intptr_t a1 = kNoArg, intptr_t a2 = kNoArg, intptr_t a3 = kNoArg,
            intptr_t a4 = kNoArg) {
    ObjectMessage m;
    m.code = code;
    for (intptr_t& a : m.args) a = kNoArg;
    m.args[0] = a1;
    m.args[1] = a2;
    m.args[2] = a3;
    m.args[3] = a4;
    engage->HandleMessage(m);
  }
  int CountMessages(const Receiver& r, int32_t code, intptr_t a1) const {
    int n = 0;
    for (const ObjectMessage& m : r.got) n += m.code == code && m.arg(1) == a1;
    return n;
  }

  Receiver walkerMessages, enemyMessages;
  std::unique_ptr<GameObject> walker;
  std::unique_ptr<Behavior> behavior;
  std::unique_ptr<Awareness> awareness;
  WeaponUse weapons;
  std::unique_ptr<Engage> engage;
  aitest::FakeObject enemy;
};

// Each case takes one step at the first distance (a new target), then moves the target to the
// second, which the watcher measures on its fourth step; that step's decision is checked.
// Speeds are halved by PT_EVADE 0.
TEST_F(EngageTest, TacticalStepsByDistance) {
  struct Case {
    const char* what;
    int32_t kind;
    bool keepDistance;  // ranges set for a contact that is not a walker
    int32_t standoff;
    int32_t first, second;
    bool answer;
    int32_t speedMode;
    int32_t wantedSpeed;
    int32_t holdLow, holdHigh;  // the hold countdown's range
    bool jumps;
  };
  const Case cases[] = {
      {"far enough to stand", E_QUARNPOD, false, 50, 35000, 35000, true, kSpeedStop, 0, 0, 0, false},
      {"closing inside 2000, keeping distance: full reverse", E_TOWER, true, 0, 1700, 1500, true,
       kSpeedFullReverse, -60, 20, 39, false},
      {"closing inside 2000: half speed, turned off the aim", E_QUARNPOD, false, 0, 1700, 1500, true,
       kSpeedHalf, 30, 20, 20, false},
      {"closing inside 1000 on a standing target: jump", E_QUARNPOD, false, 0, 900, 700, true, -1, 0,
       20, 39, true},
      {"closing inside 500: full reverse", E_QUARNPOD, false, 0, 600, 400, true, kSpeedFullReverse, -60,
       30, 30, false},
      {"keeping distance without a focus gives control back", E_TOWER, true, 0, 12000, 12000, false,
       kSpeedStop, 0, 0, 0, false},
      {"open range: strafing at some speed", E_QUARNPOD, false, 0, 12000, 12000, true, -1, 0, 0, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    behavior->SetPersonality(PT_STANDOFF, c.standoff);
    Enemy(c.kind, c.first);
    if (c.keepDistance) {
      engage->SetRanges();
      ASSERT_TRUE(engage->keepDistance());
    }
    engage->TacticalStep(nullptr);
    enemy.position.z = c.second;
    bool answer = false;
    for (int step = 0; step < 3; ++step) {
      walker->wantedSpeed = 0;
      walkerMessages.got.clear();
      answer = engage->TacticalStep(nullptr);
    }
    EXPECT_EQ(answer, c.answer);
    if (c.speedMode >= 0) {
      EXPECT_EQ(engage->speedMode(), c.speedMode);
      EXPECT_EQ(walker->wantedSpeed, c.wantedSpeed);
    } else {
      EXPECT_GE(engage->speedMode(), kSpeedFull);
      EXPECT_LE(engage->speedMode(), kSpeedTwoThirds);
    }
    EXPECT_GE(engage->holdCountdown(), c.holdLow);
    EXPECT_LE(engage->holdCountdown(), c.holdHigh);
    EXPECT_EQ(CountMessages(walkerMessages, MSG_ACTION, 4), c.jumps ? 1 : 0);
    EXPECT_EQ(engage->targetId(), 40);
  }
}

// A running hold keeps the last decision; a target out of sight with no search to go by is
// given up and ignored for a while.
TEST_F(EngageTest, HoldsThenGivesUpAnUnseenTarget) {
  Enemy(E_QUARNPOD, 600);
  engage->TacticalStep(nullptr);
  enemy.position.z = 400;
  for (int step = 0; step < 3; ++step) ASSERT_TRUE(engage->TacticalStep(nullptr));
  ASSERT_EQ(engage->holdCountdown(), 30);
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(engage->TacticalStep(nullptr));
  EXPECT_EQ(engage->holdCountdown(), 0);

  awareness->ReportContact(kReportRangeOnly, &enemy, 400, 0);
  EXPECT_FALSE(engage->TacticalStep(nullptr));
  EXPECT_EQ(engage->refusal(), kRefusedNoRoute);
  EXPECT_EQ(engage->targetId(), -1);
  EXPECT_EQ(awareness->selectedTarget(), -1);
  EXPECT_EQ(engage->ignoreSet().TimeLeft(40), 600);
  // Decide without a selected contact resets quietly.
  EXPECT_FALSE(engage->Decide(M_PATHFOLLOW, nullptr));
  EXPECT_EQ(engage->refusal(), kRefusedNoContact);
}

// The fire control's question finds the contact with a weapon; phantom answers decide the
// weapon, which the walker is told to select; ranges follow the lobbed weapon.
TEST_F(EngageTest, ChoosesATargetAndTakesTheWeaponThePhantomsConfirm) {
  weapons.flags1 = kWeaponBitGrenade;
  aitest::FakeObject far(E_QUARNPOD, 1, 41, Vec3i{0, 0, 20000});  // beyond the grenade's band
  GiveHandle(far, enemyMessages);
  awareness->ReportContact(kReportSeen, &far, 20000, 0);
  Enemy(E_QUARNPOD, 5000);
  awareness->HandleMessage(MSG_TARGETSELECT, -1);

  IdMemory ignore;
  Contact* chosen = engage->ChooseTarget(kEnemies, &ignore, nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->objectId, 40);
  EXPECT_EQ(awareness->selectedTarget(), 40);
  EXPECT_TRUE(engage->needsChoice());
  EXPECT_FALSE(ignore.IsRemembered(40));

  // Nothing confirmed yet: no weapon.
  EXPECT_FALSE(engage->TakeWeapon());
  Tell(MSG_BHIT, E_GRENADE1, 40);
  EXPECT_TRUE(weapons.entry(0).usable);
  walkerMessages.got.clear();
  ASSERT_TRUE(engage->TakeWeapon());
  EXPECT_EQ(CountMessages(walkerMessages, MSG_WEAPONSELECT, E_GRENADE1), 1);
  EXPECT_EQ(engage->shotsLeft(), 4);
  EXPECT_FALSE(engage->keepDistance());
  EXPECT_EQ(engage->approachRange(), weapons.entry(0).rangeLimit);
  EXPECT_EQ(engage->farRange(), weapons.entry(0).minimum);
  EXPECT_EQ(engage->evadeTime(), 0);
  EXPECT_EQ(engage->damageLimit(), 22000);

  // The projectile reports its end point through a pointer: a lobbed shot landing on the target
  // counts as a hit and keeps the weapon; a lobbed miss far from the target forgets it.
  const Vec3i onTarget = enemy.position;
  Tell(MSG_BMISS, E_GRENADE1, reinterpret_cast<intptr_t>(&onTarget));
  EXPECT_TRUE(engage->hasWeapon());
  const Vec3i farAway{0, 0, 20000};
  Tell(MSG_BMISS, E_GRENADE1, reinterpret_cast<intptr_t>(&farAway));
  EXPECT_FALSE(engage->hasWeapon());
  // The target going away resets with a short ignore.
  engage->TacticalStep(nullptr);
  Tell(MSG_OBJECTGONE, 40);
  EXPECT_EQ(engage->refusal(), kRefusedTargetGone);
  EXPECT_EQ(engage->targetId(), -1);
}

// Nothing is chosen while the walker may not fire, stands, or has no aggression; a contact
// without a reachable weapon is remembered and selected without an answer.
TEST_F(EngageTest, ChooseTargetRefusals) {
  Enemy(E_QUARNPOD, 50000);
  awareness->HandleMessage(MSG_TARGETSELECT, -1);
  IdMemory ignore;
  engage->SetMayFire(false);
  EXPECT_EQ(engage->ChooseTarget(kEnemies, &ignore, nullptr), nullptr);
  engage->SetMayFire(true);
  behavior->SetPersonality(PT_AGGRESSIVE, 0);
  EXPECT_EQ(engage->ChooseTarget(kEnemies, &ignore, nullptr), nullptr);
  behavior->SetPersonality(PT_AGGRESSIVE, 90);
  EXPECT_EQ(awareness->selectedTarget(), -1);
  EXPECT_EQ(engage->ChooseTarget(kEnemies, &ignore, nullptr), nullptr);  // no weapon reaches it
  EXPECT_EQ(awareness->selectedTarget(), 40);
  EXPECT_TRUE(ignore.IsRemembered(40));
}

TEST_F(EngageTest, SpeedModesAreSharesOfTheTopSpeedScaledByEvasion) {
  struct Case {
    int32_t evade, mode, speed;
  } cases[] = {
      {100, kSpeedFull, 120}, {100, kSpeedFullReverse, -120}, {100, kSpeedThird, 39},
      {100, kSpeedHalf, 60},  {100, kSpeedTwoThirds, 79},     {100, 9, 0},
      {0, kSpeedFull, 60},    {0, kSpeedThird, 19},
  };
  for (const Case& c : cases) {
    behavior->SetPersonality(PT_EVADE, c.evade);
    engage->SetSpeedMode(c.mode);
    EXPECT_EQ(walker->wantedSpeed, c.speed) << c.evade << " " << c.mode;
    EXPECT_GE(engage->speedMode(), 0);
  }
}

// Evasion without a positive trait is none (the trait is the modulus), the stress cap never
// goes below zero, and script-set traits keep to their range.
TEST_F(EngageTest, GuardsOnThePersonality) {
  for (int32_t e : {0, -5}) {
    engage->NewEvade(e);
    EXPECT_EQ(engage->evadeOffset(), 0) << e;
  }
  engage->NewEvade(10);
  EXPECT_GE(engage->evadeOffset(), 0);
  EXPECT_LT(engage->evadeOffset(), 20480);
  EXPECT_GE(engage->evadeTime(), 500);
  EXPECT_LT(engage->evadeTime(), 1500);
  EXPECT_EQ(engage->heavyDamageLimit(), 1100);

  struct Trait {
    int32_t index, value, stored;
  } traits[] = {{PT_BRAVERY, 150, 100}, {PT_EVADE, -20, 0},  {PT_FREEWILL, 1000, 100},
                {PT_GUNNERY, 250, 100}, {PT_PRICE, 5000, 5000}, {PT_CHASSIS, 3, 3}};
  for (const Trait& t : traits) {
    behavior->SetPersonality(t.index, t.value);
    EXPECT_EQ(behavior->Personality(t.index), t.stored) << PersonalityName(t.index);
  }

  aitest::FakeObject attacker(E_QUARNPOD, 1, 50);
  Receiver attackerMessages;
  GiveHandle(attacker, attackerMessages);
  struct Stress {
    int32_t bravery, evade, hits, stress;
  } stresses[] = {{100, 50, 3, 0}, {90, 20, 1, 20}, {90, 20, 3, 30}, {0, 100, 4, 300}};
  for (const Stress& s : stresses) {
    TearDown();
    SetUp();
    behavior->SetPersonality(PT_BRAVERY, s.bravery);
    behavior->SetPersonality(PT_EVADE, s.evade);
    for (int i = 0; i < s.hits; ++i) Tell(MSG_DAMAGE, 50, 0, 10);
    EXPECT_EQ(engage->stress(), s.stress) << s.bravery << " " << s.evade << " " << s.hits;
    EXPECT_EQ(engage->damageTaken(), 10 * s.hits);
  }
}

// Damage from another team makes the attacker the forced target (at most once per 240 ticks);
// the walker's own shots do nothing.
TEST_F(EngageTest, DamageTurnsTheWalkerOnItsAttacker) {
  aitest::FakeObject attacker(E_HTANK, 1, 50);
  Receiver attackerMessages;
  GiveHandle(attacker, attackerMessages);
  attackerMessages.answer = reinterpret_cast<intptr_t>(static_cast<AiObject*>(&attacker));  // MSG_RPHYSICS
  Tell(MSG_DAMAGE, walker->id, 0, 500);
  EXPECT_EQ(engage->damageTaken(), 0);
  Tell(MSG_DAMAGE, 50, 0, 500);
  EXPECT_EQ(awareness->forcedTarget(), 50);
  EXPECT_EQ(awareness->forcedExpiry(), world.tick + 1200);
  awareness->SetForcedTarget(-1, 0);
  world.tick += 100;
  Tell(MSG_EDAMAGE, 50, 0, 500);
  EXPECT_EQ(awareness->forcedTarget(), -1);  // too soon
  world.tick += 200;
  Tell(MSG_EDAMAGE, 50, 0, 500);
  EXPECT_EQ(awareness->forcedTarget(), 50);
  EXPECT_EQ(engage->damageTaken(), 1500);
  EXPECT_EQ(engage->damageSinceEngaging(), 1500);
}

class AttackerMemoryTest : public WorldTest {};

// The memory answers what the walker's kill credit answers: recent damage first, ties to the
// earlier entry, only attackers that still exist.
TEST_F(AttackerMemoryTest, StrongestIsTheKillCreditsAttacker) {
  const int32_t a = Make(E_MINE1), b = Make(E_MINE1);
  AttackerMemory memory;
  memory.Clear();
  EXPECT_EQ(memory.Strongest(0), -1);
  memory.Record(a, 300, 1900);
  memory.Record(b, 300, 1950);
  memory.Record(9999, 5000, 1960);  // gone
  EXPECT_EQ(memory.Strongest(2000), a);
  memory.Record(b, 1, 1990);
  EXPECT_EQ(memory.Strongest(2000), b);
  EXPECT_EQ(memory.Strongest(2000), memory.TopAttacker(2000));
}

}  // namespace
