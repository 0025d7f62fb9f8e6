/*
 * Drives a fire control against a fake world whose clock the tests move by hand. A new target is
 * first tested with phantom shots. The fake world records each launch with a token, and the tests
 * send that token back in a hit or miss message, which confirms the target or drops it. Once the
 * target is confirmed, Step tells by its return value whether a shot is due, and Shoot launches
 * it. A dropped target is ignored for a few ticks, so tests that reuse one awareness must forget
 * it before choosing it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ai_test_support.h"
#include "game/ai/awareness.h"
#include "game/ai/engage.h"
#include "game/ai/fire_control.h"
#include "game/ai/search_flags.h"
#include "game/ai/weapon_use.h"
#include "game/config/game_values.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"

namespace {

using aitest::AiFixture;
using aitest::FakeObject;
using aitest::FakeWorld;
using aitest::Receiver;

// A unit that moves: its speed and last step feed the lead and the shot's speed.
struct MovingObject : FakeObject {
  using FakeObject::FakeObject;
  // Added to the projectile's speed at launch. It must also be 0 before the fire control shoots at
  // a target behind a blocked line.
  int32_t speed = 0;
  Vec3i step;
  int32_t size = 0;
  int32_t Speed() const override { return speed; }
  Vec3i Velocity() const override { return step; }
  int32_t SizeValue() const override { return size; }
};

// A projectile spawner that hands out tokens and remembers what it launched.
struct SpawningWorld : FakeWorld {
  struct Launch {
    ShotRequest shot;
    ObjectHandle watcher;
    intptr_t token;
  };
  // Kept in firing order, so tests index it to find a given shot. Clearing it also makes
  // IsPhantomShot forget the earlier tokens.
  std::vector<Launch> launched;
  // Starts at 500 so that the hand-written tokens 1, 2 and 999 in the tests match no launch.
  intptr_t nextToken = 500;
  // Stores the token before advancing it, so the recorded token is the one the caller gets: the
  // first launch records and returns 500, the second 501.
  intptr_t SpawnShot(const ShotRequest& shot, ObjectHandle watcher) override {
    launched.push_back({shot, watcher, nextToken});
    return nextToken++;
  }
  // The shots counted for the mission's statistics: shooter id and team.
  std::vector<std::pair<int32_t, int32_t>> counted;
  void CountShot(int32_t shooterId, int32_t shooterTeam) override { counted.emplace_back(shooterId, shooterTeam); }
  // An unknown token counts as a real shot. Tests rely on this when they answer with token 1 or 2
  // without having launched anything under it.
  bool IsPhantomShot(intptr_t projectile) override {
    for (const Launch& l : launched) {
      if (l.token == projectile) return (l.shot.flags & kPhantomShotFlag) != 0;
    }
    return false;
  }
};

class FireControlPhantoms : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    // The swap hands back the world that was installed before, which TearDown needs to put back.
    previous_ = SetAiWorld(&spawner);
    owner.position = Vec3i{100, -50, 200};
    WeaponUse::RecomputeThresholds();
  }
  void TearDown() override {
    // The spawner dies with the fixture, so the global world must stop pointing at it before then.
    SetAiWorld(previous_);
    AiFixture::TearDown();
  }
  std::unique_ptr<FireControl> Make(Engage* engage) {
    // There is no awareness here, so tests name the target themselves with Acquire. There is no
    // energy store either, and the engagement may be null.
    return std::make_unique<FireControl>(E_MASS, 0x13902, nullptr, nullptr, &owner, nullptr,
                                         engage, false);
  }
  // The projectile's answers as it sends them.
  intptr_t Hit(FireControl& fc, intptr_t token, int32_t hitId) {
    // The token is the sixth argument of a hit but the third of a miss. The second argument of a
    // hit is the id of the object struck.
    return SendToObject(fc.handle(), MSG_BHIT, E_MASS, hitId, 400, 0, 0, token);
  }
  intptr_t Miss(FireControl& fc, intptr_t token) {
    return SendToObject(fc.handle(), MSG_BMISS, E_MASS, 0, token);
  }

  SpawningWorld spawner;
  MovingObject owner{E_HTANK, 1, 10};

 private:
  AiWorld* previous_ = nullptr;
};

// Follows one phantom from launch to answer. It leaves along the set aim with the phantom flag,
// and the hit reports id 77, the same as the acquired target, so the search ends and the target
// stays.
TEST_F(FireControlPhantoms, AHitPhantomConfirmsTheTarget) {
  auto fc = Make(nullptr);
  fc->SetAim(1000, 20);
  fc->Acquire(77);
  // Without a weapon choice one phantom goes out, carrying the fire control's own kind as its
  // sub-kind.
  fc->FirePhantoms(nullptr);
  ASSERT_EQ(spawner.launched.size(), 1u);
  const ShotRequest& shot = spawner.launched[0].shot;
  EXPECT_EQ(shot.kind, E_B1FLASH);
  EXPECT_EQ(shot.subKind, E_MASS);
  EXPECT_EQ(shot.flags, kPhantomShotFlag);
  EXPECT_EQ(shot.heading, 1000);
  EXPECT_EQ(shot.pitch, 20);
  EXPECT_EQ(shot.ownerId, 10);
  EXPECT_EQ(shot.from, owner.position);
  EXPECT_EQ(spawner.launched[0].watcher, fc->handle());
  EXPECT_EQ(fc->phantomCount(), 1);
  EXPECT_TRUE(fc->searching());

  Hit(*fc, spawner.launched[0].token, 77);
  EXPECT_EQ(fc->phantomCount(), 0);
  EXPECT_FALSE(fc->searching());
  EXPECT_EQ(fc->targetId(), 77);
}

TEST_F(FireControlPhantoms, APhantomHittingAnotherObjectDropsTheTarget) {
  auto fc = Make(nullptr);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  // The struck id 78 is not the target 77, and no other phantom is out that could still confirm
  // it, so the target goes at once.
  Hit(*fc, spawner.launched[0].token, 78);  // counts as a miss without an engagement
  EXPECT_EQ(fc->targetId(), -1);
  EXPECT_TRUE(fc->searching());
  EXPECT_TRUE(fc->IsIgnored(77));
  // The ignore time ends exactly kDroppedTargetIgnore ticks after the drop; on that tick the id
  // may be chosen again.
  spawner.tick += kDroppedTargetIgnore;
  EXPECT_FALSE(fc->IsIgnored(77));
}

TEST_F(FireControlPhantoms, UnansweredPhantomsTimeOutAfter3600Ticks) {
  auto fc = Make(nullptr);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  // One tick short of the timeout, Step still keeps the phantom and the target. The next tick
  // reaches the limit, and Step then clears both.
  spawner.tick += kPhantomTimeout - 1;
  fc->Step();
  EXPECT_EQ(fc->targetId(), 77);
  EXPECT_EQ(fc->phantomCount(), 1);
  spawner.tick += 1;
  fc->Step();
  EXPECT_EQ(fc->targetId(), -1);
  EXPECT_EQ(fc->phantomCount(), 0);
  EXPECT_TRUE(fc->IsIgnored(77));
  // Ignored 3 ticks after the drop and free again on the 4th.
  spawner.tick += 3;
  EXPECT_TRUE(fc->IsIgnored(77));
  spawner.tick += 1;
  EXPECT_FALSE(fc->IsIgnored(77));
}

TEST_F(FireControlPhantoms, OneVolleyTakesAtMostSixSlots) {
  Engage engage(&owner);
  auto fc = Make(&engage);
  WeaponUse use;
  // Sets the low thirteen weapon bits, so that the choice yields enough weapons to fill the six
  // phantom slots.
  use.flags1 = 0x1FFF;
  ASSERT_EQ(use.Choose(12000, true, 5000, E_QUARNPOD), 6);  // lobbed kinds and rockets
  fc->SetAim(0, 10);
  fc->Acquire(77);
  fc->FirePhantoms(&use);
  ASSERT_EQ(spawner.launched.size(), 6u);
  EXPECT_EQ(fc->phantomCount(), 6);
  EXPECT_EQ(spawner.launched[2].shot.subKind, E_GRENADE1);
  // Launches follow the order of the chosen entries, so launch 2 belongs to entry 2. Its own
  // elevation is added to the aim pitch of 10.
  EXPECT_EQ(spawner.launched[2].shot.pitch, 10 + use.entry(2).elevation);
  // The rocket carries the target id with the phantom bit.
  EXPECT_EQ(spawner.launched[4].shot.flags, kPhantomShotFlag | 77);
  // A seventh phantom finds no slot and is not fired.
  fc->FirePhantoms(nullptr);
  // Slots stay taken until their phantoms are answered, time out or the target is dropped, so
  // another volley before that launches nothing.
  EXPECT_EQ(spawner.launched.size(), 6u);
  EXPECT_EQ(fc->phantomCount(), 6);
  // Only the first direct weapon gets a phantom.
  fc->DropTarget();
  // Emptied so that index 0 below is the first launch of the new volley.
  spawner.launched.clear();
  WeaponUse direct;
  direct.flags1 = kWeaponBitMass | kWeaponBitPulse;
  // Three entries are chosen, yet the volley below launches one phantom, because direct weapons
  // share a single test.
  ASSERT_EQ(direct.Choose(20000, true, 5000, E_QUARNPOD), 3);
  fc->Acquire(77);
  fc->FirePhantoms(&direct);
  ASSERT_EQ(spawner.launched.size(), 1u);
  EXPECT_EQ(spawner.launched[0].shot.subKind, E_MASS);
}

TEST_F(FireControlPhantoms, AnswersOfPhantomsWeDidNotFireAndBGone) {
  auto fc = Make(nullptr);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  // A second call adds to the phantoms already out instead of replacing them, so two tokens now
  // await answers.
  fc->FirePhantoms(nullptr);
  ASSERT_EQ(fc->phantomCount(), 2);
  const intptr_t first = spawner.launched[0].token;
  // This message only asks whether the token is still awaited: 1 for one of ours, 0 for a
  // stranger. It does not count the phantom as answered, since the miss below still brings the
  // count from 2 to 1.
  EXPECT_EQ(SendToObject(fc->handle(), MSG_BGONE, first), 1);  // still ours
  EXPECT_EQ(SendToObject(fc->handle(), MSG_BGONE, 999), 0);
  // A miss with another phantom still out changes nothing more.
  Miss(*fc, first);
  EXPECT_EQ(fc->phantomCount(), 1);
  EXPECT_EQ(fc->targetId(), 77);
  EXPECT_TRUE(fc->searching());
  // The last one missing too drops the target.
  Miss(*fc, spawner.launched[1].token);
  EXPECT_EQ(fc->targetId(), -1);
  // An answer after all were counted is logged and ignored.
  Miss(*fc, spawner.launched[1].token);
  // The count stays at 0 rather than going negative when an answer comes twice.
  EXPECT_EQ(fc->phantomCount(), 0);
}

TEST_F(FireControlPhantoms, RealMissesSpendTheBudgetAndAHitRestoresIt) {
  auto fc = Make(nullptr);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  Hit(*fc, spawner.launched[0].token, 77);
  ASSERT_FALSE(fc->searching());
  // Token 1 was never launched, so these are misses of real shots. Each takes one from the budget:
  // 4, 3, 2, 1, 0. At 0 the target is still held.
  for (int i = 0; i < 4; ++i) Miss(*fc, 1);  // real shots: not phantoms
  EXPECT_EQ(fc->missBudget(), 0);
  Hit(*fc, 2, 77);
  EXPECT_EQ(fc->missBudget(), 4);
  // Starting again from 4, the fourth miss leaves 0 and the fifth goes below it, which drops the
  // target.
  for (int i = 0; i < 5; ++i) Miss(*fc, 1);
  EXPECT_EQ(fc->targetId(), -1);  // below 0: dropped
}

TEST_F(FireControlPhantoms, AnEngagementWithoutAWeaponDropsTheConfirmedTarget) {
  Engage engage(&owner);
  auto fc = Make(&engage);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  // The struck id matches the target, which would confirm it without an engagement. This
  // engagement has no weapon to use, so the target is dropped all the same.
  Hit(*fc, spawner.launched[0].token, 77);
  EXPECT_EQ(engage.messagesSeen(), 1);  // every answer reaches the engagement first
  EXPECT_EQ(fc->targetId(), -1);
}

TEST_F(FireControlPhantoms, TheLocalPlayersFireControlIgnoresAnswers) {
  // Set before Make so that the fire control is built for a player's unit.
  owner.localPlayer = true;
  auto fc = Make(nullptr);
  EXPECT_TRUE(fc->userControl());
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  Hit(*fc, spawner.launched[0].token, 77);
  Miss(*fc, 1);
  // The phantom stays out although its token was answered, and budget and target are untouched:
  // under user control neither message has an effect.
  EXPECT_EQ(fc->phantomCount(), 1);
  EXPECT_EQ(fc->confirmedTargets(), 0);
  EXPECT_EQ(fc->missBudget(), kMissBudget);
  EXPECT_EQ(fc->targetId(), 77);
}

// The flag word has two groups, kind bits and team bits, and a merge replaces just the groups that
// the new word fills. Merging 0x00004 into 0x13902 swaps the team bits 2 for 4 and keeps 0x13900,
// which gives 0x13904.
TEST_F(FireControlPhantoms, AllowedTargetMergesKeepWhatTheNewWordLacks) {
  auto fc = Make(nullptr);
  struct Case {
    uint32_t start, merge, result;
  } cases[] = {
      {0x13902, 0x000, 0x13902},   // nothing: the old flags stay entirely
      {0x13902, 0x00004, 0x13904}, // team bits only
      {0x13902, 0x20000, 0x20002}, // kind bits only
      {0x13902, 0x20004, 0x20004}, // both
  };
  for (const Case& c : cases) {
    // A new fire control for each row, because a merge changes the stored flags and would carry
    // over into the next case.
    FireControl f(E_MASS, c.start, nullptr, nullptr, &owner, nullptr, nullptr, false);
    f.SetAllowedTargets(c.merge);
    EXPECT_EQ(f.allowedTargets(), c.result) << std::hex << c.merge;
  }
}


// A tank-like owner with an awareness that sees one hostile tank 10000 ahead.
class FireControlShooting : public FireControlPhantoms {
 protected:
  void SetUp() override {
    FireControlPhantoms::SetUp();
    InitSinCosTables();
    // The base SetUp moved the owner elsewhere. At the origin the target is straight ahead at
    // distance 10000, which the lead test counts on.
    owner.position = Vec3i{0, 0, 0};
    owner.kind = E_HTANK;
    // The owner needs its handle before the awareness is built, because the awareness is given
    // that handle.
    GiveHandle(owner, ownerMessages);
    target.position = Vec3i{0, 0, 10000};
    GiveHandle(target, targetMessages);
    awareness = std::make_unique<Awareness>(owner.handle, kTankMask, 8, &owner, 15, 60000);
    awareness->ReportContact(kReportSeen, &target, 100, 0);
  }
  void TearDown() override {
    // Released before the base puts the old world back, so the awareness ends while the spawner is
    // still installed.
    awareness.reset();
    FireControlPhantoms::TearDown();
  }
  std::unique_ptr<FireControl> MakeAware(int32_t kind = E_MASS, void* energy = nullptr) {
    // The team flag for 2 is that of the hostile tank, so the target passes both the kind and the
    // team test.
    return std::make_unique<FireControl>(kind, kTankMask | TeamSearchFlag(2), nullptr,
                                         awareness.get(), &owner, energy, nullptr, false);
  }
  // Chooses the target, fires the phantom and answers it with a hit.
  void Confirm(FireControl& fc) {
    // A failed ASSERT in here returns from this helper alone; the calling test goes on.
    fc.ChooseTarget();
    ASSERT_EQ(fc.targetId(), target.id);
    // Returns false because this step launches the phantom, and a phantom is not a shot that is
    // due.
    ASSERT_FALSE(fc.Step());
    ASSERT_EQ(fc.phantomCount(), 1);
    // Takes the latest launch, since a test may call this helper again after earlier shots.
    Hit(fc, spawner.launched.back().token, target.id);
    ASSERT_FALSE(fc.searching());
  }

  static constexpr uint32_t kTankMask = 0x13900;
  Receiver ownerMessages, targetMessages;
  MovingObject target{E_HTANK, 2, 77};
  std::unique_ptr<Awareness> awareness;
};

TEST_F(FireControlShooting, AConfirmedTargetIsShotAtTheFireInterval) {
  auto fc = MakeAware();
  ASSERT_GT(fc->projectileSpeed(), 0);
  fc->SetLead(false);
  owner.speed = 0;
  fc->ChooseTarget();
  EXPECT_EQ(awareness->selectedTarget(), target.id);  // the primary selects it
  // An aim well off the target's heading, so the checks can tell a phantom flying straight at the
  // target from one that follows the aim.
  fc->SetAim(1000, 40);
  EXPECT_FALSE(fc->Step());
  ASSERT_EQ(spawner.launched.size(), 1u);
  // The phantom flies straight at the target; the aim itself is left where it was.
  EXPECT_EQ(spawner.launched[0].shot.heading, HeadingTo(owner.position, target.position));
  EXPECT_EQ(fc->aimHeading(), 1000);
  EXPECT_FALSE(fc->HasTargetInFocus());
  EXPECT_TRUE(spawner.counted.empty()) << "a phantom is no shot";
  Hit(*fc, spawner.launched[0].token, target.id);
  EXPECT_EQ(fc->confirmedTargets(), 1);

  // Confirmed: in focus, the aim turns toward the target and a shot is due at once.
  fc->SetAim(1000, 40);
  ASSERT_TRUE(fc->Step());
  EXPECT_TRUE(fc->HasTargetInFocus());
  EXPECT_NE(fc->aimHeading(), 1000);
  fc->Shoot();
  ASSERT_EQ(spawner.launched.size(), 2u);
  const SpawningWorld::Launch& real = spawner.launched[1];
  EXPECT_EQ(real.shot.kind, E_BULLET);
  EXPECT_EQ(real.shot.subKind, E_MASS);
  EXPECT_EQ(real.shot.flags & kPhantomShotFlag, 0);
  // A real shot leaves along the current aim, unlike the phantom, even if the aim is still turning
  // toward the target.
  EXPECT_EQ(real.shot.heading, fc->aimHeading());
  EXPECT_EQ(real.shot.pitch, fc->aimPitch());
  EXPECT_EQ(real.shot.ownerId, owner.id);
  EXPECT_EQ(real.watcher, fc->handle());  // a computer unit hears how its shots went
  EXPECT_EQ(fc->shotsFired(), 1);
  EXPECT_EQ(spawner.counted, (std::vector<std::pair<int32_t, int32_t>>{{owner.id, owner.Team()}}));

  // The next shot waits for the interval.
  if (fc->fireInterval() > 0) {
    // Shoot started the interval. With an interval of 10 and a shot at tick T, Step says no at T
    // and T + 9 and yes at T + 10.
    EXPECT_FALSE(fc->Step());
    spawner.tick += fc->fireInterval() - 1;
    EXPECT_FALSE(fc->Step());
  }
  spawner.tick += 1;
  EXPECT_TRUE(fc->Step());
}

TEST_F(FireControlShooting, TheShotCarriesTheOwnersSpeedAndTheLocalPlayerHearsNothingBack) {
  owner.localPlayer = true;
  owner.speed = 35;
  auto fc = MakeAware();
  ASSERT_TRUE(fc->userControl());
  EXPECT_FALSE(fc->searching());  // the player's shots need no test
  fc->SetAim(300, 0);
  ASSERT_TRUE(fc->Step());
  fc->Shoot();
  ASSERT_EQ(spawner.launched.size(), 1u);
  EXPECT_EQ(spawner.launched[0].shot.speed, fc->projectileSpeed() + 35);
  EXPECT_EQ(spawner.launched[0].shot.heading, 300);  // aimed by hand
  // No handle is passed as watcher, so hits and misses are not reported back to a player's fire
  // control. The shot still counts for the statistics.
  EXPECT_EQ(spawner.launched[0].watcher, -1);
  EXPECT_EQ(spawner.counted, (std::vector<std::pair<int32_t, int32_t>>{{owner.id, owner.Team()}}));
}

TEST_F(FireControlShooting, ABlockedLineHoldsFireUntilTheOwnerStandsLongEnough) {
  auto fc = MakeAware();
  Confirm(*fc);
  // A range-only report replaces the sighting, so the line no longer counts as clear although the
  // target stays confirmed.
  awareness->ReportContact(kReportRangeOnly, &target, 100, 0);
  ASSERT_FALSE(fc->LineClear());
  // The wait is measured from the last tick in focus, so the test sets the clock from this value
  // instead of adding to it.
  const int32_t focus = fc->lastFocusTick();
  spawner.tick = focus + kBlindShotDelay - 1;
  EXPECT_FALSE(fc->Step());
  spawner.tick = focus + kBlindShotDelay;
  owner.speed = 20;
  EXPECT_FALSE(fc->Step());  // never blind while moving
  owner.speed = 0;
  EXPECT_TRUE(fc->Step());
  // A blind shot counts as focus, so it moves the tick from which the next wait is measured.
  EXPECT_EQ(fc->lastFocusTick(), spawner.tick);
  // A seen target is shot at once again.
  awareness->ReportContact(kReportSeen, &target, 100, 0);
  // Due again in the same tick: Shoot was not called after the last Step, so no fire interval is
  // running.
  EXPECT_TRUE(fc->Step());
}

TEST_F(FireControlShooting, LeadAimsWhereAMovingTargetWillBe) {
  auto fc = MakeAware();
  Confirm(*fc);
  target.speed = 40;
  target.step = Vec3i{40, 0, 0};
  fc->Step();
  // Flight time in ticks over the 10000 to the target. At a projectile speed of 500 it would be
  // 20, putting the aim point at x = 20 * 40 = 800.
  const double t = 10000.0 / fc->projectileSpeed();
  ASSERT_GE(t, 4.0);
  EXPECT_EQ(fc->aimPoint(), (Vec3i{static_cast<int32_t>(t * 40), 0, 10000}));
  // Without lead the aim point is the target itself.
  fc->SetLead(false);
  fc->Step();
  EXPECT_EQ(fc->aimPoint(), target.position);
}

TEST_F(FireControlShooting, LosingTheTargetOrItsEnergyDropsIt) {
  auto fc = MakeAware();
  Confirm(*fc);
  // The awareness no longer selects it: focus is lost and the target ignored a moment.
  awareness->HandleMessage(MSG_TARGETSELECT, -1);
  EXPECT_FALSE(fc->Step());
  EXPECT_EQ(fc->targetId(), -1);
  EXPECT_TRUE(fc->searching());
  EXPECT_TRUE(fc->IsIgnored(target.id));

  // A weapon whose energy store cannot pay drops the target instead of shooting.
  int32_t store = 0;
  auto paid = MakeAware(E_PLASMA, &store);
  if (paid->energyCost() == 0) GTEST_SKIP() << "the plasma gun costs no energy";
  // The ignore set belongs to the awareness, which both fire controls share. Without this the
  // second one could not choose the target that the first one dropped.
  awareness->ignoreSet().Forget(target.id);
  Confirm(*paid);
  EXPECT_FALSE(paid->Step());
  EXPECT_EQ(paid->targetId(), -1);
  store = paid->energyCost();
  awareness->ignoreSet().Forget(target.id);
  Confirm(*paid);
  EXPECT_TRUE(paid->Step());
  // Step itself takes the energy when it reports a due shot, before Shoot is called. A store
  // holding exactly the cost is enough.
  EXPECT_EQ(store, 0);  // paid for
}

TEST_F(FireControlShooting, SwitchingOnDropsTheTargetAndTheReportTellsTheState) {
  auto fc = MakeAware();
  Confirm(*fc);
  const std::string report = fc->Report();
  EXPECT_NE(report.find("UserControl: 0 Phantom: 0 Phantom Count: 0 HitCount: 4\n"), std::string::npos);
  EXPECT_NE(report.find("Tracking report.\n"), std::string::npos);
  fc->SetActive(false);
  EXPECT_FALSE(fc->Step());
  fc->SetActive(true);
  EXPECT_EQ(fc->targetId(), -1);
  EXPECT_NE(fc->Report().find("We don't have a current target selected!\n"), std::string::npos);
}

TEST_F(FireControlShooting, TheOwnersTeamBitNeverMakesAFriendATarget) {
  // On the owner's team and at 2000 instead of 10000, so a choice by distance alone would take it.
  MovingObject friendly{E_HTANK, owner.team, 78, Vec3i{0, 0, 2000}};
  awareness->ReportContact(kReportSeen, &friendly, 10, 0);  // nearer than the enemy
  struct Case {
    const char* what;
    uint32_t allowed;
    int32_t chosen;
  } cases[] = {
      {"the owner's own team bit", kTankMask | TeamSearchFlag(owner.team), target.id},
      {"no team bits", kTankMask, target.id},
      {"the enemy's team bit", kTankMask | TeamSearchFlag(2), target.id},
      {"a kind the enemy is not", S_QUARNPOD | TeamSearchFlag(owner.team), -1},
  };
  for (const Case& c : cases) {
    FireControl fc(E_MASS, c.allowed, nullptr, awareness.get(), &owner, nullptr, nullptr, false);
    fc.ChooseTarget();
    EXPECT_EQ(fc.targetId(), c.chosen) << c.what;
    // Dropping puts the target on the shared ignore list, so it is forgotten right after;
    // otherwise the next row would find nothing to choose.
    fc.DropTarget();
    awareness->ignoreSet().Forget(target.id);
  }
}

TEST_F(FireControlShooting, PhantomsAimAtTheHeightTheTargetIsShotAt) {
  for (int32_t size : {0, -1000}) {
    SCOPED_TRACE(size);
    target.size = size;  // its middle 1000 above its position
    auto fc = MakeAware();
    fc->ChooseTarget();
    spawner.launched.clear();
    fc->Step();
    ASSERT_EQ(spawner.launched.size(), 1u);
    int32_t pitch = 0;
    BearingTo(owner.position, target.position, nullptr, &pitch, size, nullptr);
    // Angles wrap at 4096, so a negative pitch from BearingTo, such as -50, is launched as 4046.
    EXPECT_EQ(spawner.launched[0].shot.pitch, pitch & 0xFFF);
    fc->DropTarget();
    awareness->ignoreSet().Forget(target.id);
  }
}

}  // namespace
