#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai_test_support.h"
#include "game/ai/formation.h"
#include "game/object/message_codes.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "nav_test_units.h"

namespace {

using aitest::AiFixture;
using aitest::FakeObject;
using aitest::Receiver;

// The place a slot should have, from the distance and angle behind the leader.
Vec3i Expected(const Vec3i& at, int32_t angle, int32_t distance) {
  return Vec3i{AddSin(static_cast<float>(at.x), static_cast<float>(distance), angle & 0xFFF), at.y,
               AddCos(static_cast<float>(at.z), static_cast<float>(distance), angle & 0xFFF)};
}

TEST(Formation, WalkersStandInAVAndOtherUnitsInAFile) {
  InitSinCosTables();
  const Vec3i at{1000, -300, 2000};
  struct Case {
    int32_t heading, slot;
    bool walker;
    int32_t angleOffset, distance;
  } cases[] = {
      {0, 1, true, 2336, 900},    {0, 2, true, 1760, 900},    {0, 3, true, 2336, 1800},
      {0, 4, true, 1760, 1800},   {0, 16, true, 1760, 7200},  {1024, 1, true, 2336, 900},
      {3000, 3, true, 2336, 1800}, {0, 1, false, 2048, 3000}, {500, 4, false, 2048, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " slot " << c.slot);
    const Vec3i place = FormationPlace(at, c.heading, c.slot, c.walker);
    EXPECT_EQ(place, Expected(at, c.heading + c.angleOffset, c.distance));
    EXPECT_EQ(place.y, at.y);
  }
  // Heading 0 faces +z: slot 1 stands behind (smaller z) and to one side, slot 2 mirrored.
  const Vec3i one = FormationPlace(Vec3i{}, 0, 1, true);
  const Vec3i two = FormationPlace(Vec3i{}, 0, 2, true);
  EXPECT_LT(one.z, 0);
  EXPECT_EQ(one.z, two.z);
  EXPECT_EQ(one.x, -two.x);
}

class FormationRecords : public AiFixture {};

TEST_F(FormationRecords, SlotsFillInOrderAndTheSeventeenthIsRefused) {
  FakeObject leaderUnit(E_QUARNPOD, 1, 100, Vec3i{0, 0, 0});
  FormationLeader record(&leaderUnit, nullptr);
  EXPECT_EQ(record.leaderId, 100);
  std::vector<std::unique_ptr<FakeObject>> units;
  std::vector<std::unique_ptr<FormationMember>> members;
  for (int i = 0; i < 17; ++i) {
    units.push_back(std::make_unique<FakeObject>(E_QUARNPOD, 1, 200 + i));
    members.push_back(std::make_unique<FormationMember>(units.back().get(), nullptr));
    EXPECT_EQ(record.Add(*members.back()), i < 16) << i;
  }
  EXPECT_EQ(record.MemberCount(), 16);
  EXPECT_EQ(members[0]->slot, 1);
  EXPECT_EQ(members[15]->slot, 16);
  EXPECT_EQ(members[16]->slot, 0);
  EXPECT_EQ(members[16]->leaderRecord, nullptr);

  // A gone unit frees its slot, which the next member takes.
  record.RemoveId(203);
  EXPECT_EQ(members[3]->leaderRecord, nullptr);
  EXPECT_TRUE(record.Add(*members[16]));
  EXPECT_EQ(members[16]->slot, 4);
  // A member destroyed leaves the record.
  members[0].reset();
  EXPECT_EQ(record.members[0], nullptr);
  EXPECT_EQ(record.MemberCount(), 15);

  // TakeFirst hands out the lowest slot; TakeAll moves the rest to another leader.
  FormationMember* first = record.TakeFirst();
  EXPECT_EQ(first, members[1].get());
  EXPECT_EQ(first->leaderRecord, nullptr);
  FakeObject heir(E_QUARNPOD, 1, 300);
  FormationLeader next(&heir, nullptr);
  next.TakeAll(record);
  EXPECT_EQ(record.MemberCount(), 0);
  EXPECT_EQ(next.MemberCount(), 14);
  EXPECT_EQ(members[2]->leaderRecord, &next);
  EXPECT_EQ(members[2]->slot, 1);
  // A leader's record that goes lets its members go: none keeps a pointer to it.
  {
    FormationLeader brief(&heir, nullptr);
    brief.TakeAll(next);
    EXPECT_EQ(members[2]->leaderRecord, &brief);
  }
  EXPECT_EQ(members[2]->leaderRecord, nullptr);
  EXPECT_EQ(members[2]->slot, 0);
}

TEST_F(FormationRecords, PlaceAndRecentFireFollowTheLeader) {
  FakeObject leaderUnit(E_QUARNPOD, 1, 100, Vec3i{5000, -100, 5000});
  leaderUnit.aimHeading = 1024;
  FormationLeader record(&leaderUnit, nullptr);
  FakeObject walker(E_QUARNPOD, 1, 101), tank(E_HTANK, 1, 102);
  FormationMember a(&walker, nullptr), b(&tank, nullptr);
  record.Add(a);
  record.Add(b);
  bool fired = true;
  EXPECT_EQ(record.PlaceOf(a, 0, &fired), FormationPlace(leaderUnit.position, 1024, 1, true));
  EXPECT_FALSE(fired);  // a new record's leader has not shot
  EXPECT_EQ(record.PlaceOf(b, 0, &fired), FormationPlace(leaderUnit.position, 1024, 2, false));
  record.lastShotTick = 1000;
  record.PlaceOf(a, 2799, &fired);
  EXPECT_TRUE(fired);
  record.PlaceOf(a, 2800, &fired);
  EXPECT_FALSE(fired);
}

TEST_F(FormationRecords, ActionsReachOnlyMembersThatFollowThem) {
  FakeObject leaderUnit(E_QUARNPOD, 1, 100);
  FormationLeader record(&leaderUnit, nullptr);
  FakeObject u1(E_QUARNPOD, 1, 101), u2(E_QUARNPOD, 1, 102);
  Receiver r1, r2;
  GiveHandle(u1, r1);
  GiveHandle(u2, r2);
  FormationMember m1(&u1, nullptr), m2(&u2, nullptr);
  m1.followsActions = true;
  record.Add(m1);
  record.Add(m2);
  record.RelayAction(4);
  ASSERT_EQ(r1.got.size(), 1u);
  EXPECT_EQ(r1.got[0].code, MSG_ACTION);
  EXPECT_EQ(r1.got[0].arg(1), 4);
  EXPECT_TRUE(r2.got.empty());
}

// A follower steered by its member record behind a leader that the test drives.
class FormationSteering : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    InitSinCosTables();
    leader = MakeUnit(100, Vec3i{0, 0, 0}, -1);
    follower = MakeUnit(101, Vec3i{0, 0, 0}, -1);
    record = std::make_unique<FormationLeader>(leader.get(), nullptr);
    member = std::make_unique<FormationMember>(follower.get(), nullptr);
    ASSERT_TRUE(record->Add(*member));
  }
  void TearDown() override {
    member.reset();
    record.reset();
    AiFixture::TearDown();
  }
  // Slot 1 of a hovertank-like follower: 3000 straight behind the leader.
  Vec3i Place() const { return FormationPlace(leader->position, leader->heading, 1, false); }

  std::unique_ptr<GameObject> leader, follower;
  std::unique_ptr<FormationLeader> record;
  std::unique_ptr<FormationMember> member;
};

TEST_F(FormationSteering, TheFollowerMatchesTheLeadersSpeedNearItsPlace) {
  struct Case {
    int32_t leaderSpeed, away, travel;
  } cases[] = {
      {80, 1000, 80},    // near: the leader's speed
      {80, 3000, 100},   // beyond 2000: a quarter more
      {20, 1000, 60},    // never below 60
      {80, 5000, 120},   // far: its own speed (here its maximum)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "leader speed " << c.leaderSpeed << ", " << c.away << " away");
    leader->speed = c.leaderSpeed;
    const Vec3i place = Place();
    follower->position = Vec3i{place.x + c.away, 0, place.z};
    member->atPlace = false;
    member->Step();
    EXPECT_EQ(member->place, place);
    EXPECT_EQ(member->lastDistance, follower->position.DistanceXZ(place));
    EXPECT_FALSE(member->atPlace);
    EXPECT_EQ(follower->travel, c.travel);
  }
}

TEST_F(FormationSteering, AFollowerFallsInBehindAndStaysWhileTheLeaderStands) {
  leader->heading = 1024;  // facing +x
  follower->position = Vec3i{-9000, 0, 2500};
  // The leader walks off: the follower, far behind, closes at its own speed.
  int32_t closest = follower->position.DistanceXZ(Place());
  for (int tick = 0; tick < 300; ++tick) {
    leader->wantedSpeed = 60;
    MoveUnit(*leader);
    member->Step();
    MoveUnit(*follower);
    closest = std::min(closest, member->lastDistance);
  }
  EXPECT_LT(closest, 4000);
  // The leader stops: the follower walks into its place, faces the leader's way and stands.
  for (int tick = 0; tick < 600 && !member->atPlace; ++tick) {
    leader->wantedSpeed = 0;
    MoveUnit(*leader);
    member->Step();
    MoveUnit(*follower);
  }
  ASSERT_TRUE(member->atPlace);
  EXPECT_LE(follower->position.DistanceXZ(Place()), kAtPlaceRadius);
  for (int tick = 0; tick < 40; ++tick) {
    member->Step();
    MoveUnit(*follower);
  }
  EXPECT_TRUE(member->atPlace);
  EXPECT_EQ(follower->wantedSpeed, 0);  // it takes the leader's speed
  EXPECT_LE(std::abs(AngleDelta(follower->heading, leader->heading)), 8);
}

TEST_F(FormationSteering, AStuckFollowerIsAtPlaceNearbyAndSearchesFromAfar) {
  struct Case {
    int32_t away;
    bool atPlace, needsSearch;
  } cases[] = {{5000, true, false}, {7000, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.away << " away");
    const Vec3i place = Place();
    follower->position = Vec3i{place.x, 0, place.z - c.away};
    member->atPlace = false;
    member->needsSearch = false;
    member->mover.Clear();
    for (int i = 0; i < 100 && !member->atPlace && !member->needsSearch; ++i) {
      follower->blocked = 1;  // pushing against something that does not give
      member->Step();
    }
    EXPECT_EQ(member->atPlace, c.atPlace);
    EXPECT_EQ(member->needsSearch, c.needsSearch);
  }
}

}  // namespace
