/*
 * Checks how an AICORE is put together and how it passes work to its parts. Creation picks the
 * Behavior, Motion, Awareness, FireControl, WeaponUse and Engage parts from the unit's kind, the
 * Multiplayer switch and whether the owner is the local player's. Messages, script events and
 * direct calls then go in through the core, and the tests read the result from the parts, the fake
 * world and the recorded script messages. Kind and local-player state belong to the shared owner
 * object, so they have to be set before the core is created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai_test_support.h"
#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/engage.h"
#include "game/ai/fire_control.h"
#include "game/ai/motion.h"
#include "game/ai/search_flags.h"
#include "game/ai/threat.h"
#include "game/ai/weapon_use.h"
#include "game/object/message_codes.h"
#include "inc/kinds/kind_names.h"

namespace {

using aitest::FakeObject;
using aitest::Receiver;

// Holds one fake owner that every core in a test is built around. The cores keep referring to
// these members, so a test keeps its cores in local variables, which are gone before the fixture
// is.
class AiCore : public aitest::AiFixture {
 protected:
  // The base fixture is set up first. The handle is given after the assignment, because assigning
  // a fresh FakeObject replaces the whole owner, handle included. Id 7 is the unit id that later
  // checks expect in script messages.
  void SetUp() override {
    AiFixture::SetUp();
    owner = FakeObject(E_QUARNPOD, 1, 7, {0, 0, 0});
    GiveHandle(owner, ownerInbox);
  }

  // Changes the kind of the shared owner before creating the core, so a second call in the same
  // test also changes the owner seen by an earlier core. Tests that build several cores stop using
  // the older one once the next is made.
  std::unique_ptr<AICORE> Make(int32_t kind) {
    owner.kind = kind;
    return AICORE::Create(kind, 0, owner.id, owner.handle, &owner, &primaryData, &secondaryData,
                          &scriptData, &owner);
  }

  FakeObject owner;
  Receiver ownerInbox;
  // Only the addresses of these go to Create; no test reads their values.
  int primaryData = 0, secondaryData = 0, scriptData = 0;
};

TEST_F(AiCore, PartsByKind) {
  // One row describes a core completely: a zero or false column means the part must be absent, not
  // merely that it goes unchecked.
  struct Case {
    int32_t kind;
    bool network;
    bool local;
    int32_t period;          // 0: no Behavior (and no Motion)
    uint32_t awareFlags;     // 0: no Awareness
    int32_t contacts;
    int32_t primaryWeapon;   // 0: no FireControl
    uint32_t allowed;
    bool walkerParts;        // secondary FireControl and WeaponUse
    bool engage;
  };
  // Rows for the same kind differ only in network and local. E_QUARNPOD shows the whole range:
  // computer-run it has every part, as the local player's it loses only the Engage, and as a
  // remote unit in a network game it has none.
  const Case cases[] = {
      {E_RAVEN, false, false, 480, 0, 0, 0, 0, false, false},
      {E_TRANSPORT, false, false, 480, 0, 0, 0, 0, false, false},
      {E_SPACESHIP, false, false, 480, 0, 0, 0, 0, false, false},
      {E_HFREIGHT, false, false, 480, 0, 0, 0, 0, false, false},
      {E_AFREIGHT, false, false, 480, 0, 0, 0, 0, false, false},
      {E_DROPSHIP, false, false, 480, 0, 0, 0, 0, false, false},
      {E_HTANK, false, false, 120, 0x13900, 8, E_MASS, 0x13902, false, false},
      {E_BASED, false, false, 0, 0x3900, 8, E_B4FLASH, 0x3902, false, false},
      {E_MONOD, false, false, 0, 0x3900, 8, E_MASS, 0x3902, false, false},
      {E_DUALD, false, false, 0, 0x3900, 8, E_GAUSS, 0x3902, false, false},
      {E_AIRD, false, false, 0, 0x3900, 8, E_TROCKET, 0x3902, false, false},
      // A computer walker's fire controls get the flag word as it is, without its team bit.
      {E_QUARNPOD, false, false, 120, 0x13900, 32, E_B1FLASH, 0x13900, true, true},
      {E_QUARNPOD, false, true, 120, 0x17F00, 128, E_B1FLASH, 0x13D02, true, false},
      {E_QUARNPOD, true, true, 120, 0x17F00, 128, E_B1FLASH, 0x13D02, true, false},
      {E_QUARNPOD, true, false, 0, 0, 0, 0, 0, false, false},
      {E_HTANK, true, false, 0, 0, 0, 0, 0, false, false},
      {E_RAVEN, true, false, 0, 0, 0, 0, 0, false, false},
      {E_HTANK, true, true, 0, 0, 0, 0, 0, false, false},  // only a local walker counts
      {E_HTANK2, false, false, 0, 0, 0, 0, 0, false, false},
      {E_TOWER, false, false, 0, 0, 0, 0, 0, false, false},
      {E_MODULE, false, false, 0, 0, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    Multiplayer = c.network ? 1 : 0;
    owner.localPlayer = c.local;
    // Events left by the previous row must go, since the timer check below counts the events of
    // this core alone.
    world.events.clear();
    auto core = Make(c.kind);
    SCOPED_TRACE(std::string(KindToName(c.kind)) + (c.network ? " network" : "") +
                 (c.local ? " local" : ""));
    EXPECT_EQ(core->kind(), c.kind);
    EXPECT_EQ(core->unitId(), 7);
    EXPECT_EQ(core->self(), core.get());
    EXPECT_EQ(core->behavior() != nullptr, c.period != 0);
    EXPECT_EQ(core->motion() != nullptr, c.period != 0);
    if (core->behavior()) {
      EXPECT_EQ(core->behavior()->motion(), core->motion());
      EXPECT_EQ(core->motion()->behavior(), core->behavior());
      // The local walker's decisions are the player's: no timer.
      EXPECT_EQ(world.events.size(), c.local ? 0u : 1u);
      if (!c.local) {
        // The period is a lower bound for the first delay, so a longer one passes too.
        EXPECT_GE(world.events[0].delay, c.period);
      }
    }
    // ASSERT rather than EXPECT: a mismatch ends the whole test, because the block below would
    // read a part that the row did not promise.
    ASSERT_EQ(core->awareness() != nullptr, c.awareFlags != 0);
    if (core->awareness()) {
      EXPECT_EQ(core->awareness()->searchFlags(), c.awareFlags);
      EXPECT_EQ(core->awareness()->capacity(), c.contacts);
      EXPECT_EQ(core->awareness()->threat()->period(), c.kind == E_QUARNPOD ? 10 : 15);
      EXPECT_EQ(core->awareness()->threat()->range(),
                c.kind == E_QUARNPOD ? 64000 : 60000);
    }
    ASSERT_EQ(core->primary() != nullptr, c.primaryWeapon != 0);
    if (core->primary()) {
      EXPECT_EQ(core->primary()->weaponKind(), c.primaryWeapon);
      // The allowed targets are derived from the search flags. For E_HTANK 0x13900 gains bit 0x2
      // and becomes 0x13902; for the local walker 0x17F00 also loses 0x4200 and becomes 0x13D02.
      EXPECT_EQ(core->primary()->allowedTargets(), c.allowed);
      EXPECT_TRUE(core->primary()->IsActive());
      // Needed because units such as E_BASED have an Awareness and a FireControl but no Behavior
      // to link them to.
      if (core->behavior()) {
        EXPECT_EQ(core->behavior()->fireControl(), core->primary());
        EXPECT_EQ(core->behavior()->awareness(), core->awareness());
      }
    }
    EXPECT_EQ(core->secondary() != nullptr, c.walkerParts);
    EXPECT_EQ(core->weaponUse() != nullptr, c.walkerParts);
    if (core->secondary()) {
      EXPECT_EQ(core->secondary()->weaponKind(), E_B6FLASH);
      // The secondary weapon starts switched off while the primary starts on, so it takes no part
      // in target choice until SetSecondaryActive.
      EXPECT_FALSE(core->secondary()->IsActive());
      EXPECT_EQ(core->behavior()->weaponUse(), core->weaponUse());
      EXPECT_EQ(core->behavior()->walker(), &owner);
      EXPECT_EQ(core->motion()->fireControl(), core->primary());
    }
    // Of all the rows, only the computer walker outside a network game has an Engage; it shares
    // the primary FireControl and the Motion with the core.
    EXPECT_EQ(core->engage() != nullptr, c.engage);
    if (core->engage()) {
      EXPECT_EQ(core->motion()->engage(), core->engage());
      EXPECT_EQ(core->engage()->fireControl(), core->primary());
      EXPECT_EQ(core->engage()->motion(), core->motion());
    }
  }
}

TEST_F(AiCore, InertNetworkCoreAnswersNothingButItself) {
  Multiplayer = 1;
  auto core = Make(E_HTANK);
  // 99 is a marker: a core without parts must leave the caller's state variable untouched.
  int32_t state = 99;
  EXPECT_FALSE(core->Tick(true, &state));
  EXPECT_EQ(state, 99);
  // Every code gets the same small integers. Some codes, such as MSG_GOPOSITION, take a pointer in
  // the second argument, so a core without a Motion has to return before it uses that argument.
  for (int32_t code = 0; code < kMessageCodeCount; ++code) {
    intptr_t answer = core->HandleMessage(code, 1, 2, 3, 4);
    EXPECT_EQ(answer, code == MSG_GETAICORE ? reinterpret_cast<intptr_t>(core.get()) : 0) << code;
  }
  EXPECT_TRUE(world.sounds.empty());
  // Path notices need no part: they still reach the script.
  ASSERT_EQ(script.got.size(), 2u);
  EXPECT_EQ(script.got[0].code, MSG_REACHED);
  EXPECT_EQ(script.got[1].code, MSG_COMPLETE);
  // Setters aimed at absent parts must be silently dropped, and the getters after them must give
  // neutral answers: 0, false, null or an empty string.
  core->SetBehavior(BT_STAND);
  core->SetPersonality(PT_GUNNERY, 1);
  core->SetTurretFlags(1, 1);
  core->SetAllowedTargets(0xFFFF);
  EXPECT_EQ(core->GetBehaviorType(), 0);
  EXPECT_EQ(core->GetPersonality(PT_GUNNERY), 0);
  EXPECT_FALSE(core->HasTargetLock());
  EXPECT_FALSE(core->GetAim(nullptr, nullptr));
  EXPECT_EQ(core->UpdateAimError(), 0);
  EXPECT_EQ(core->GetPathFollow(), nullptr);
  EXPECT_STREQ(core->StatusText(), "");
}

// Counts what each part receives, to pin down which part a message code reaches.
TEST_F(AiCore, MessageRoutingOfAComputerWalker) {
  auto core = Make(E_QUARNPOD);
  Motion& motion = *core->motion();
  Engage& engage = *core->engage();
  FireControl& primary = *core->primary();
  FireControl& secondary = *core->secondary();

  // Reached and complete go to the script with the unit's id, then to the Motion.
  EXPECT_EQ(core->HandleMessage(MSG_REACHED, 4), 0);
  EXPECT_EQ(core->HandleMessage(MSG_COMPLETE, 1, 2, 3, 4, 5), 0);
  ASSERT_EQ(script.got.size(), 2u);
  EXPECT_EQ(script.got[0].code, MSG_REACHED);
  // The unit's id is put in front, which moves the sender's arguments up by one: the 4 sent as
  // first argument arrives as the second.
  EXPECT_EQ(script.got[0].arg(1), 7);
  EXPECT_EQ(script.got[0].arg(2), 4);
  EXPECT_EQ(script.got[1].code, MSG_COMPLETE);
  EXPECT_EQ(script.got[1].arg(1), 7);
  EXPECT_EQ(motion.messagesSeen(), 2);

  // The columns are how much each counter must grow for one message, not totals.
  struct Case {
    int32_t code;
    int motion, engage, primaryChoices, secondaryChoices;
  };
  const Case cases[] = {
      {MSG_SETPATH, 1, 0, 0, 0},     {MSG_AWARENESS, 0, 0, 1, 0},  {MSG_DAMAGE, 0, 1, 0, 0},
      {MSG_EDAMAGE, 0, 1, 0, 0},     {MSG_INHERITLEADER, 1, 0, 0, 0},
      {MSG_REPORT, 0, 0, 0, 0},      {MSG_TURRET, 0, 0, 0, 0},     {MSG_DONE, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The counters run on for the life of the core, so each row compares against values taken just
    // before its own message.
    int m0 = motion.messagesSeen(), e0 = engage.messagesSeen();
    int p0 = primary.targetChoices(), s0 = secondary.targetChoices();
    EXPECT_EQ(core->HandleMessage(c.code, 1), 0);
    EXPECT_EQ(motion.messagesSeen() - m0, c.motion) << c.code;
    EXPECT_EQ(engage.messagesSeen() - e0, c.engage) << c.code;
    EXPECT_EQ(primary.targetChoices() - p0, c.primaryChoices) << c.code;
    EXPECT_EQ(secondary.targetChoices() - s0, c.secondaryChoices) << c.code;
  }
  // The secondary column is 0 even for MSG_AWARENESS because that weapon is still inactive. Once
  // it is switched on, the same message makes it choose a target, and this is its first choice.
  core->SetSecondaryActive(true);
  core->HandleMessage(MSG_AWARENESS);
  EXPECT_EQ(secondary.targetChoices(), 1);

  // Awareness messages and queries answer through the Awareness.
  FakeObject enemy(E_QUARNPOD, 2, 40, {0, 0, 1000});
  // The queries that follow depend on this contact; without it the Awareness would have no id 40
  // to answer with. Id 41 is never reported, which is why the last query expects 0.
  core->awareness()->ReportContact(kReportSeen, &enemy, 100, 0);
  EXPECT_EQ(core->HandleMessage(MSG_TARGETLIST, kListEnemyWalkers), 40);
  EXPECT_EQ(core->HandleMessage(MSG_TARGETNEXT, 1), 40);
  EXPECT_EQ(core->HandleMessage(MSG_TARGETSELECT, 40), 40);
  EXPECT_EQ(core->HandleMessage(MSG_AWARESTATE, 40), 2);
  EXPECT_EQ(core->HandleMessage(MSG_NEARESTENEMY), 40);
  EXPECT_EQ(core->HandleMessage(MSG_NEARESTAWARE), 40);
  EXPECT_EQ(core->HandleMessage(MSG_QUERY, kQueryKnown, 40), 1);
  EXPECT_EQ(core->HandleMessage(MSG_QUERY, kQuerySeen, 41), 0);

  // Leadership and the core itself.
  intptr_t leader = core->HandleMessage(MSG_CREATELEADER);
  EXPECT_NE(leader, 0);
  // Asking again returns the leader already made instead of a second one.
  EXPECT_EQ(core->HandleMessage(MSG_CREATELEADER), leader);
  EXPECT_EQ(core->HandleMessage(MSG_GETAICORE), reinterpret_cast<intptr_t>(core.get()));

  // An object that goes reaches every part (the Motion directly and through the Behavior).
  int m0 = motion.messagesSeen(), e0 = engage.messagesSeen();
  core->HandleMessage(MSG_OBJECTGONE, 40);
  EXPECT_EQ(motion.messagesSeen() - m0, 2);
  EXPECT_EQ(engage.messagesSeen() - e0, 1);
  EXPECT_EQ(primary.objectGoneCount(), 1);
  EXPECT_EQ(secondary.objectGoneCount(), 1);
  EXPECT_EQ(core->awareness()->FindContact(40), nullptr);
}

// The rows run in order on one core, so a row's expected behaviour may be what an earlier row left
// behind.
TEST_F(AiCore, CommandMessagesSetBehavioursAndAcknowledge) {
  auto core = Make(E_QUARNPOD);
  Vec3i where{10, 20, 30};
  // A goMode of -1 means the Motion's last mode is not checked for that row.
  struct Case {
    int32_t code;
    intptr_t a1, a2;
    int32_t type;
    int32_t goMode;
    bool sound;
  };
  // MSG_GOPOSITION keeps the BT_SENTRY set by the row before it, while MSG_ENGAGE changes the type
  // to BT_PATROL. The last row shows that MSG_SETBEHAVIOR stores an unlisted type such as 99 as
  // given and, like the first row, makes no sound.
  const Case cases[] = {
      {MSG_SETBEHAVIOR, BT_SENTRY, 0, BT_SENTRY, M_STOPPED, false},
      {MSG_GOPOSITION, 0, reinterpret_cast<intptr_t>(&where), BT_SENTRY, M_GOPOSITION, true},
      {MSG_ENGAGE, 55, 0, BT_PATROL, M_ENGAGED, true},
      {MSG_FOLLOW, 55, 0, BT_FOLLOW, -1, true},
      {MSG_DEFEND, 55, 0, BT_DEFEND, -1, true},
      {MSG_ATTACK, 55, 0, BT_ATTACK, -1, true},
      {MSG_SETBEHAVIOR, 99, 0, 99, -1, false},
  };
  for (const Case& c : cases) {
    world.sounds.clear();
    core->HandleMessage(c.code, c.a1, c.a2);
    EXPECT_EQ(core->GetBehaviorType(), c.type) << c.code;
    if (c.goMode != -1) {
      EXPECT_EQ(core->motion()->lastGoMode(), c.goMode) << c.code;
    }
    EXPECT_EQ(world.sounds, c.sound ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << c.code;
  }
  // Position, forced target and attack id must outlast the later rows: a change of behaviour type
  // does not clear them.
  EXPECT_EQ(core->motion()->targetPosition(), where);
  EXPECT_EQ(core->awareness()->forcedTarget(), 55);
  EXPECT_EQ(core->behavior()->attackId(), 55);
  // A go-position without a record (null or the unused-argument value) keeps the old target.
  for (intptr_t none : {intptr_t{0}, kNoArg}) {
    core->HandleMessage(MSG_GOPOSITION, 0, none);
    EXPECT_EQ(core->motion()->targetPosition(), where);
  }

  // Without a Motion the commands do nothing, not even a sound.
  auto defence = Make(E_BASED);
  world.sounds.clear();
  for (int32_t code : {MSG_GOPOSITION, MSG_ENGAGE, MSG_FOLLOW, MSG_DEFEND, MSG_ATTACK,
                       MSG_SETBEHAVIOR, MSG_CREATELEADER}) {
    EXPECT_EQ(defence->HandleMessage(code, 55, reinterpret_cast<intptr_t>(&where)), 0);
  }
  EXPECT_TRUE(world.sounds.empty());
}

TEST_F(AiCore, ScriptEventsAreRecordedAndApplied) {
  auto core = Make(E_QUARNPOD);
  FakeObject enemy(E_QUARNPOD, 2, 40, {0, 0, 1000});
  core->awareness()->ReportContact(kReportSeen, &enemy, 100, 0);
  // Sets the time at which the next command is recorded; the description shows the ticks since
  // then, so reading it at 2010 gives (10).
  world.tick = 2000;

  core->HandleMessage(MSG_SCRIPTEVENT, 18, BT_DEFEND, 501);
  EXPECT_EQ(core->GetBehaviorType(), BT_DEFEND);
  EXPECT_EQ(core->behavior()->defendId(), 501);
  world.tick = 2010;
  EXPECT_STREQ(core->DescribeLastScriptCommand(), "ET_BEHAVE: BT_DEFEND  ID: 501  (10)");

  // Event 19 selects a target. The owner is not the local player here, so the player's own target
  // list must stay empty.
  core->HandleMessage(MSG_SCRIPTEVENT, 19, 40);
  EXPECT_EQ(core->awareness()->selectedTarget(), 40);
  EXPECT_TRUE(world.playerTargets.empty());

  core->HandleMessage(MSG_SCRIPTEVENT, 20, PT_GUNNERY, 12);
  EXPECT_EQ(core->GetPersonality(PT_GUNNERY), 12);
  core->HandleMessage(MSG_SCRIPTEVENT, 20, 40, 12);  // an index outside the table
  EXPECT_EQ(core->GetPersonality(40), 0);

  struct Flags {
    intptr_t given;
    uint32_t after;
  };
  // Each row starts from the result of the one before. Kind bits and team bits are replaced as
  // separate groups: 0x0C keeps the kinds in 0x04000 and gives 0x0400C, and 0x101 then replaces
  // both groups.
  const Flags flags[] = {
      {0x000, 0x13900},   // nothing given: nothing changes
      {0x4000, 0x04000},  // kind bits replace the kinds
      {0x0C, 0x0400C},    // team bits replace the teams
      {0x100 | 0x1, 0x00101},
  };
  for (const Flags& f : flags) {
    core->HandleMessage(MSG_SCRIPTEVENT, 23, f.given);
    EXPECT_EQ(core->primary()->allowedTargets(), f.after) << f.given;
  }
  EXPECT_EQ(core->secondary()->allowedTargets(), 0x13900u);  // the script sets the primary

  // An unknown command changes nothing and is still recorded.
  int32_t type = core->GetBehaviorType();
  core->HandleMessage(MSG_SCRIPTEVENT, 77, 1, 2, 3);
  EXPECT_EQ(core->GetBehaviorType(), type);
  EXPECT_EQ(core->lastScriptCommand().code, 77);
  EXPECT_STREQ(core->DescribeLastScriptCommand(), "UNKNOWN SCRIPT COMMAND: 77 Args: 1 2 3  (0)");

  // The local player's walker focuses the player's own target.
  owner.localPlayer = true;
  auto player = Make(E_QUARNPOD);
  player->HandleMessage(MSG_SCRIPTEVENT, 19, 40);
  EXPECT_EQ(world.playerTargets, (std::vector<int32_t>{40}));

  // A unit without a Behavior or FireControl only records.
  auto tank = Make(E_BASED);
  tank->HandleMessage(MSG_SCRIPTEVENT, 18, BT_STAND, 0);
  EXPECT_STREQ(tank->DescribeLastScriptCommand(), "ET_BEHAVE, but no Behave class! (0)");
  auto raven = Make(E_RAVEN);
  raven->HandleMessage(MSG_SCRIPTEVENT, 23, 0x100);
  EXPECT_STREQ(raven->DescribeLastScriptCommand(), "ET_SETFCONTROL, but no FCONTROL class! (0)");
}

TEST_F(AiCore, TickAimAndAccessors) {
  auto core = Make(E_QUARNPOD);
  owner.aimHeading = 100;
  owner.aimPitch = 10;
  // -1 is a marker, so finding M_STOPPED shows that Tick writes the state even when it returns
  // false.
  int32_t state = -1;
  EXPECT_FALSE(core->Tick(false, &state));  // no firing allowed: the weapon is not even aimed
  EXPECT_EQ(state, M_STOPPED);
  EXPECT_EQ(core->primary()->aimHeading(), 0);
  // With firing allowed the primary weapon takes the owner's aim before it decides.
  core->Tick(true, &state);
  EXPECT_EQ(core->primary()->aimHeading(), 100);
  EXPECT_EQ(core->primary()->aimPitch(), 10);
  int32_t h = 0, p = 0;
  ASSERT_TRUE(core->GetAim(&h, &p));
  EXPECT_EQ(h, 100);
  EXPECT_EQ(p, 10);
  // The owner's aim moves without a Tick, so the primary weapon still holds 100 and 10. The error
  // is weapon minus owner: heading 100 - 4090 = -3990, which wraps by 4096 to 106, and pitch 10 -
  // 20 = -10, which is also the return value.
  owner.aimHeading = 4090;
  owner.aimPitch = 20;
  EXPECT_EQ(core->UpdateAimError(), -10);
  EXPECT_EQ(owner.aimErrorHeading, 106);  // across the wrap
  EXPECT_EQ(owner.aimErrorPitch, -10);

  core->SetFireControlMode(E_GAUSS);
  EXPECT_EQ(core->primary()->weaponKind(), E_GAUSS);
  core->SetPrimaryActive(false);
  EXPECT_FALSE(core->primary()->IsActive());
  // Unlike script event 23, which changes the primary alone, this call sets both weapons.
  core->SetAllowedTargets(0x4000);
  EXPECT_EQ(core->primary()->allowedTargets(), 0x4000u);
  EXPECT_EQ(core->secondary()->allowedTargets(), 0x4000u);
  core->SetBehavior(BT_STAND);
  EXPECT_EQ(core->GetBehaviorType(), BT_STAND);
  // PT_WAGES keeps 300 as given; it is not held to a top value of 100 as traits like PT_BRAVERY
  // are.
  core->SetPersonality(PT_WAGES, 300);
  EXPECT_EQ(core->GetPersonality(PT_WAGES), 300);

  struct Flag {
    bool set;
    uint32_t a, b;
    uint32_t word1, word2;
  };
  // The steps build on each other. Clearing 0x1 from 0x5 leaves 0x4, and b is ignored whenever a
  // is not zero; only a zero a lets b reach the second word.
  const Flag steps[] = {
      {true, 0x5, 0x8, 0x5, 0x0},  // a given: the first word only
      {true, 0, 0x8, 0x5, 0x8},    // a zero: the second word
      {false, 0x1, 0x8, 0x4, 0x8},
      {false, 0, 0x8, 0x4, 0x0},
  };
  for (const Flag& f : steps) {
    if (f.set) {
      core->SetTurretFlags(f.a, f.b);
    } else {
      core->ClearTurretFlags(f.a, f.b);
    }
    EXPECT_EQ(core->weaponUse()->flags1, f.word1);
    EXPECT_EQ(core->weaponUse()->flags2, f.word2);
  }

  EXPECT_STREQ(core->StatusText(), "");
  // The text follows the owner's current status at each call, so no Tick is needed between the
  // change and the check.
  owner.status = kStatusScriptControlled;
  EXPECT_STREQ(core->StatusText(), "*");
}

TEST_F(AiCore, DestroyReleasesHandlesAndTheTimer) {
  auto core = Make(E_QUARNPOD);
  // Handles and the pending event have to be copied out first, because Destroy removes the parts
  // and behavior() is null afterwards.
  ObjectHandle aware = core->awareness()->handle();
  ObjectHandle behave = core->behavior()->handle();
  int32_t pending = core->behavior()->pendingEvent();
  core->Destroy();
  EXPECT_FALSE(IsLiveHandle(aware));
  EXPECT_FALSE(IsLiveHandle(behave));
  // Exactly one cancellation is expected, that of the Behavior's pending timer; left running, it
  // would fire for a part that no longer exists.
  EXPECT_EQ(world.cancelled, (std::vector<int32_t>{pending}));
  EXPECT_EQ(core->behavior(), nullptr);
  // A destroyed core still accepts messages and answers 0, like one that never had an Awareness.
  EXPECT_EQ(core->HandleMessage(MSG_TARGETLIST, 0), 0);
  core.reset();  // a second tear-down is harmless
}

}  // namespace
