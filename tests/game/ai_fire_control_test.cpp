#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai_test_support.h"
#include "game/ai/awareness.h"
#include "game/ai/engage_seam.h"
#include "game/ai/fire_control_seam.h"
#include "game/ai/weapon_use.h"
#include "game/config/game_values.h"
#include "game/kinds/kind_names.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"

namespace {

using aitest::AiFixture;
using aitest::FakeObject;
using aitest::FakeWorld;

// A projectile spawner that hands out tokens and remembers what it launched.
struct SpawningWorld : FakeWorld {
  struct Launch {
    ShotRequest shot;
    ObjectHandle watcher;
    intptr_t token;
  };
  std::vector<Launch> launched;
  intptr_t nextToken = 500;
  intptr_t SpawnShot(const ShotRequest& shot, ObjectHandle watcher) override {
    launched.push_back({shot, watcher, nextToken});
    return nextToken++;
  }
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
    previous_ = SetAiWorld(&spawner);
    owner.position = Vec3i{100, -50, 200};
    WeaponUse::RecomputeThresholds();
  }
  void TearDown() override {
    SetAiWorld(previous_);
    AiFixture::TearDown();
  }
  std::unique_ptr<FireControl> Make(Engage* engage) {
    return std::make_unique<FireControl>(E_MASS, 0x13902, nullptr, nullptr, &owner, nullptr,
                                         engage, false);
  }
  // The projectile's answers as it sends them.
  intptr_t Hit(FireControl& fc, intptr_t token, int32_t hitId) {
    return SendToObject(fc.handle(), MSG_BHIT, E_MASS, hitId, 400, 0, 0, token);
  }
  intptr_t Miss(FireControl& fc, intptr_t token) {
    return SendToObject(fc.handle(), MSG_BMISS, E_MASS, 0, token);
  }

  SpawningWorld spawner;
  FakeObject owner{E_HTANK, 1, 10};

 private:
  AiWorld* previous_ = nullptr;
};

TEST_F(FireControlPhantoms, AHitPhantomConfirmsTheTarget) {
  auto fc = Make(nullptr);
  fc->SetAim(1000, 20);
  fc->Acquire(77);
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
  Hit(*fc, spawner.launched[0].token, 78);  // counts as a miss without an engagement
  EXPECT_EQ(fc->targetId(), -1);
  EXPECT_TRUE(fc->searching());
  EXPECT_TRUE(fc->IsIgnored(77));
  spawner.tick += kDroppedTargetIgnore;
  EXPECT_FALSE(fc->IsIgnored(77));
}

TEST_F(FireControlPhantoms, UnansweredPhantomsTimeOutAfter3600Ticks) {
  auto fc = Make(nullptr);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  spawner.tick += kPhantomTimeout - 1;
  fc->Step();
  EXPECT_EQ(fc->targetId(), 77);
  EXPECT_EQ(fc->phantomCount(), 1);
  spawner.tick += 1;
  fc->Step();
  EXPECT_EQ(fc->targetId(), -1);
  EXPECT_EQ(fc->phantomCount(), 0);
  EXPECT_TRUE(fc->IsIgnored(77));
  spawner.tick += 3;
  EXPECT_TRUE(fc->IsIgnored(77));
  spawner.tick += 1;
  EXPECT_FALSE(fc->IsIgnored(77));
}

TEST_F(FireControlPhantoms, OneVolleyTakesAtMostSixSlots) {
  Engage engage(&owner);
  auto fc = Make(&engage);
  WeaponUse use;
  use.flags1 = 0x1FFF;
  ASSERT_EQ(use.Choose(12000, true, 5000, E_QUARNPOD), 6);  // lobbed kinds and rockets
  fc->SetAim(0, 10);
  fc->Acquire(77);
  fc->FirePhantoms(&use);
  ASSERT_EQ(spawner.launched.size(), 6u);
  EXPECT_EQ(fc->phantomCount(), 6);
  EXPECT_EQ(spawner.launched[2].shot.subKind, E_GRENADE1);
  EXPECT_EQ(spawner.launched[2].shot.pitch, 10 + use.entry(2).elevation);
  // The rocket carries the target id with the phantom bit.
  EXPECT_EQ(spawner.launched[4].shot.flags, kPhantomShotFlag | 77);
  // A seventh phantom finds no slot and is not fired.
  fc->FirePhantoms(nullptr);
  EXPECT_EQ(spawner.launched.size(), 6u);
  EXPECT_EQ(fc->phantomCount(), 6);
  // Only the first direct weapon gets a phantom.
  fc->DropTarget();
  spawner.launched.clear();
  WeaponUse direct;
  direct.flags1 = kWeaponBitMass | kWeaponBitPulse;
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
  fc->FirePhantoms(nullptr);
  ASSERT_EQ(fc->phantomCount(), 2);
  const intptr_t first = spawner.launched[0].token;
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
  EXPECT_EQ(fc->phantomCount(), 0);
}

TEST_F(FireControlPhantoms, RealMissesSpendTheBudgetAndAHitRestoresIt) {
  auto fc = Make(nullptr);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  Hit(*fc, spawner.launched[0].token, 77);
  ASSERT_FALSE(fc->searching());
  for (int i = 0; i < 4; ++i) Miss(*fc, 1);  // real shots: not phantoms
  EXPECT_EQ(fc->missBudget(), 0);
  Hit(*fc, 2, 77);
  EXPECT_EQ(fc->missBudget(), 4);
  for (int i = 0; i < 5; ++i) Miss(*fc, 1);
  EXPECT_EQ(fc->targetId(), -1);  // below 0: dropped
}

TEST_F(FireControlPhantoms, AnEngagementWithoutAWeaponDropsTheConfirmedTarget) {
  Engage engage(&owner);
  auto fc = Make(&engage);
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  Hit(*fc, spawner.launched[0].token, 77);
  EXPECT_EQ(engage.messagesSeen(), 1);  // every answer reaches the engagement first
  EXPECT_EQ(fc->targetId(), -1);
}

TEST_F(FireControlPhantoms, TheLocalPlayersFireControlIgnoresAnswers) {
  owner.localPlayer = true;
  auto fc = Make(nullptr);
  EXPECT_TRUE(fc->userControl());
  fc->Acquire(77);
  fc->FirePhantoms(nullptr);
  Hit(*fc, spawner.launched[0].token, 77);
  EXPECT_EQ(fc->phantomCount(), 1);
  EXPECT_TRUE(fc->searching());
}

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
    FireControl f(E_MASS, c.start, nullptr, nullptr, &owner, nullptr, nullptr, false);
    f.SetAllowedTargets(c.merge);
    EXPECT_EQ(f.allowedTargets(), c.result) << std::hex << c.merge;
  }
}

}  // namespace
