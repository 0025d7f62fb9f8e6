/*
 * Checks how an Awareness keeps its record of other objects and answers questions about them. Most
 * tests build one with Make, feed it through ReportContact, then read it back by accessor calls or
 * by HandleMessage with a message code. The owner is on team 0, with id 1 and heading 0, and
 * messages sent to its handle land in ownerInbox, where tests count them. Time moves only when a
 * test changes world.tick, so ageing, expiry and ignore periods can be checked to the exact tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai_test_support.h"
#include "game/ai/awareness.h"
#include "game/ai/search_flags.h"
#include "game/ai/threat.h"
#include "game/kinds/kind_descriptions.h"
#include "game/object/message_codes.h"
#include "game/world/game_object.h"
#include "inc/kinds/kind_names.h"

namespace {

using aitest::FakeObject;
using aitest::Receiver;

class AiAwareness : public aitest::AiFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first, then the owner is replaced as a whole. The handle has to be given
    // after that assignment, because a handle set earlier would be overwritten by the new object's
    // value.
    AiFixture::SetUp();
    owner = FakeObject(E_QUARNPOD, 0, 1);
    GiveHandle(owner, ownerInbox);
  }

  // The awareness gets the owner twice: as a handle, through which its messages reach ownerInbox,
  // and as a pointer to the object itself. The caller owns the result, and the fixture's owner
  // outlives it.
  std::unique_ptr<Awareness> Make(int32_t capacity, uint32_t flags = 0x13900) {
    return std::make_unique<Awareness>(owner.handle, flags, capacity, &owner, 10, 64000);
  }

  // Walks the records from NextContact(nullptr) until it returns null. The ids come out in storage
  // order, so a test can see which record a new object took.
  std::vector<int32_t> Ids(const Awareness& a) {
    std::vector<int32_t> ids;
    for (Contact* c = a.NextContact(nullptr); c; c = a.NextContact(c)) ids.push_back(c->objectId);
    return ids;
  }

  int CountCodes(int32_t code) {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of messages with this code since the
    // inbox was last cleared.
    for (const ObjectMessage& m : ownerInbox.got) n += m.code == code;
    return n;
  }

  FakeObject owner;
  Receiver ownerInbox;
};

TEST_F(AiAwareness, FullStorageRecyclesTheFarthestUnselectedContact) {
  auto a = Make(3);
  // The third argument of ReportContact is a squared distance: the report test below prints 10000
  // as 100. Only the order matters here: 100, 400, 900.
  FakeObject near(E_QUARNPOD, 1, 10), mid(E_HTANK, 1, 11), far(E_QUARNPOD, 1, 12),
      late(E_BASED, 1, 13);
  a->ReportContact(kReportSeen, &near, 100, 0);
  a->ReportContact(kReportSeen, &mid, 400, 0);
  a->ReportContact(kReportSeen, &far, 900, 0);
  ASSERT_EQ(a->HandleMessage(MSG_TARGETSELECT, 12), 12);

  // The farthest is selected: the next farthest record takes the new object, in its place.
  a->ReportContact(kReportConfirm, &late, 50, 7);
  // Object 12 at 900 is the farthest but selected, so object 11 at 400 gives up its record. The
  // new id 13 therefore stands second, and the count stays at 3.
  EXPECT_EQ(Ids(*a), (std::vector<int32_t>{10, 13, 12}));
  Contact* c = a->FindContact(13);
  ASSERT_NE(c, nullptr);
  // A recycled record does not inherit the seen state of the object it held before.
  EXPECT_EQ(c->state, kContactRangeOnly);
  EXPECT_EQ(c->kind, E_BASED);
  EXPECT_EQ(c->kindFlag, S_BASED);
  EXPECT_EQ(c->extra, 7);
  EXPECT_EQ(c->tick, world.tick);
  EXPECT_EQ(a->count(), 3);
}

// Being selected or being the spare protects a record from recycling. With two records, both
// protected, the new object is refused although its 10 is nearer than 100 and 200.
TEST_F(AiAwareness, ReportIsDroppedWhenOnlySelectedAndSpareRemain) {
  auto a = Make(2);
  FakeObject x(E_QUARNPOD, 1, 10), y(E_QUARNPOD, 1, 11), z(E_QUARNPOD, 1, 12);
  a->ReportContact(kReportSeen, &x, 100, 0);
  a->ReportContact(kReportSeen, &y, 200, 0);
  a->HandleMessage(MSG_TARGETSELECT, 10);
  a->SetSpare(a->FindContact(11));
  a->ReportContact(kReportSeen, &z, 10, 0);
  EXPECT_EQ(Ids(*a), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(a->FindContact(12), nullptr);

  auto none = Make(0);  // no storage at all: every report is dropped
  none->ReportContact(kReportSeen, &x, 100, 0);
  EXPECT_EQ(none->count(), 0);
}

// Ageing, unlike recycling, does not spare the selected or spare contact. Object 10 is both, so
// its removal also has to clear both references, or they would point at a freed record.
TEST_F(AiAwareness, ContactsAgeOutAfter480Ticks) {
  auto a = Make(4);
  FakeObject x(E_QUARNPOD, 1, 10), y(E_QUARNPOD, 1, 11);
  world.tick = 1000;
  a->ReportContact(kReportSeen, &x, 100, 0);
  world.tick = 1100;
  a->ReportContact(kReportSeen, &y, 100, 0);
  a->HandleMessage(MSG_TARGETSELECT, 10);
  a->SetSpare(a->FindContact(10));

  struct Step {
    int32_t tick;
    std::vector<int32_t> left;
  };
  // A contact is kept while its age is at most 480. Object 10, reported at 1000, survives the scan
  // at 1480 and goes at 1481; object 11, reported at 1100, survives 1580 and goes at 1581.
  const Step steps[] = {
      {1000, {10, 11}}, {1480, {10, 11}}, {1481, {11}}, {1580, {11}}, {1581, {}}};
  for (const Step& s : steps) {
    world.tick = s.tick;
    a->Scan();
    EXPECT_EQ(Ids(*a), s.left) << "tick " << s.tick;
  }
  EXPECT_EQ(a->selectedContact(), nullptr);
  EXPECT_EQ(a->selectedTarget(), -1);
  EXPECT_EQ(a->spareContact(), nullptr);
  EXPECT_EQ(CountCodes(MSG_AWARENESS), 5);  // every scan tells the owner

  // Freed records are taken again.
  a->ReportContact(kReportSeen, &x, 100, 0);
  EXPECT_EQ(a->count(), 1);
}

TEST_F(AiAwareness, ReportCodesStealthAndConfirmation) {
  FakeObject cloaked(E_QUARNPOD, 1, 20);
  // With this status bit set, range-only and confirm reports from an ordinary owner create no
  // contact, while a sighting does. An owner in god mode gets the range-only contact as well.
  cloaked.status = 0x80;
  FakeObject plain(E_QUARNPOD, 1, 21);
  struct Case {
    int32_t first;       // 0: no earlier report
    int32_t code;
    bool stealthy;
    bool god;
    int32_t state;       // 0: no contact
  };
  // A confirm report keeps the state an existing contact has and starts a new one as range only. A
  // range-only report sets the state outright, so it lowers a seen contact.
  const Case cases[] = {
      {0, kReportRangeOnly, true, false, 0},
      {0, kReportConfirm, true, false, 0},
      {0, kReportSeen, true, false, kContactSeen},  // a sighting always counts
      {0, kReportRangeOnly, true, true, kContactRangeOnly},
      {0, kReportConfirm, false, false, kContactRangeOnly},
      {kReportSeen, kReportConfirm, false, false, kContactSeen},
      {kReportRangeOnly, kReportConfirm, false, false, kContactRangeOnly},
      {kReportSeen, kReportRangeOnly, false, false, kContactRangeOnly},
  };
  for (const Case& c : cases) {
    owner.godMode = c.god;
    // Each case needs an empty awareness, since a contact left from the case before would act as
    // an earlier report.
    auto a = Make(4);
    FakeObject* object = c.stealthy ? &cloaked : &plain;
    if (c.first) a->ReportContact(c.first, object, 10, 0);
    a->ReportContact(c.code, object, 10, 0);
    Contact* found = a->FindContact(object->id);
    EXPECT_EQ(found ? found->state : 0, c.state) << c.first << "/" << c.code << "/" << c.stealthy;
    // The message gives the same state number as the record, and 0 for an object that has no
    // contact.
    EXPECT_EQ(a->HandleMessage(MSG_AWARESTATE, object->id), c.state);
  }
  auto a = Make(2);
  EXPECT_EQ(a->FindContact(-1), nullptr);
  a->ReportContact(kReportSeen, nullptr, 10, 0);
  EXPECT_EQ(a->count(), 0);
}

TEST_F(AiAwareness, TargetListOrderAndTargetNextWrapAround) {
  auto a = Make(8);
  // Bearings from the owner (heading 0 looks along +z): 0, 512 right, 256 left.
  FakeObject ahead(E_QUARNPOD, 1, 30, {0, 0, 1000});
  FakeObject right(E_QUARNPOD, 2, 31, {1000, 0, 1000});
  // Bearings here run 4096 to the full circle, so 45 degrees is 512. 414 / 1000 is about the
  // tangent of 22.5 degrees, which makes 256.
  FakeObject left(E_QUARNPOD, 3, 32, {-414, 0, 1000});
  FakeObject friendWalker(E_QUARNPOD, 0, 33, {0, 0, 500});
  FakeObject tank(E_HTANK, 1, 34, {0, 0, 800});
  // The reporting order differs from the order by aim, so the expected answers cannot come from
  // storage order alone.
  for (FakeObject* o : {&right, &ahead, &left, &friendWalker, &tank}) {
    a->ReportContact(kReportSeen, o, 100, 0);
  }
  // Type 1: walkers of other teams, nearest to the aim first.
  EXPECT_EQ(a->HandleMessage(MSG_TARGETLIST, kListEnemyWalkers), 30);
  EXPECT_EQ(a->listCount(), 3);
  struct Step {
    int32_t step;
    int32_t answer;
  };
  // The list is 30, 32, 31 by bearing 0, 256, 512. Steps forward go through index 1 and 2 and wrap
  // to 0; steps back then go 2, 1, 0 and wrap to 2 again.
  const Step steps[] = {{+1, 32}, {+1, 31}, {+1, 30}, {-1, 31}, {-1, 32}, {-1, 30}, {-1, 31}};
  for (const Step& s : steps) EXPECT_EQ(a->HandleMessage(MSG_TARGETNEXT, s.step), s.answer);
  // From index 0 a step back goes to the last entry.
  a->HandleMessage(MSG_TARGETLIST, kListEnemyWalkers);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETNEXT, -1), 31);
  EXPECT_EQ(a->listIndex(), 2);
  // A step of any size moves one entry; a departed contact is skipped.
  a->HandleMessage(MSG_OBJECTGONE, 30);
  // The index stands at 2. One entry forward wraps to 0, but object 30 is gone, so the search
  // moves on to index 1 and answers 32.
  EXPECT_EQ(a->HandleMessage(MSG_TARGETNEXT, 1000), 32);
  a->HandleMessage(MSG_OBJECTGONE, 32);
  a->HandleMessage(MSG_OBJECTGONE, 31);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETNEXT, 1), -1);

  // Type 2: own team's walkers; any other type keeps every contact.
  EXPECT_EQ(a->HandleMessage(MSG_TARGETLIST, kListFriendlyWalkers), 33);
  EXPECT_EQ(a->listCount(), 1);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETLIST, 0), 33);  // both straight ahead: list order
  EXPECT_EQ(a->listCount(), 2);
}

// A cloaked object of another team is a contact but is left out of the enemy list, while a cloaked
// team-mate is listed. God mode on the owner lets the cloaked enemy in.
TEST_F(AiAwareness, TargetListHidesCloakedEnemiesAndRebuildsWhenEmpty) {
  auto a = Make(4);
  FakeObject cloaked(E_QUARNPOD, 1, 40, {0, 0, 100});
  cloaked.status = 0x20;
  FakeObject cloakedFriend(E_QUARNPOD, 0, 41, {0, 0, 100});
  cloakedFriend.status = 0x80;
  a->ReportContact(kReportSeen, &cloaked, 10, 0);
  a->ReportContact(kReportSeen, &cloakedFriend, 10, 0);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETLIST, kListEnemyWalkers), -1);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETLIST, kListFriendlyWalkers), 41);
  owner.godMode = true;
  // An empty list is rebuilt with the last type on the next step.
  a->HandleMessage(MSG_TARGETLIST, kListEnemyWalkers);
  a->HandleMessage(MSG_OBJECTGONE, 40);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETNEXT, 1), -1);
  a->ReportContact(kReportSeen, &cloaked, 10, 0);
  // The entry for 40 outlives its contact. While the contact is missing the step answers -1, and
  // after a new report the same id is found again.
  EXPECT_EQ(a->listCount(), 1);
  EXPECT_EQ(a->HandleMessage(MSG_TARGETNEXT, 1), 40);  // the one entry is still listed
}

TEST_F(AiAwareness, QueryAnswers) {
  auto a = Make(4);
  FakeObject aimedSeen(E_QUARNPOD, 1, 50, {0, 0, 1000});
  FakeObject offSeen(E_QUARNPOD, 1, 51, {1000, 0, 0});  // 90 degrees off the aim
  FakeObject rangeOnly(E_QUARNPOD, 1, 52, {0, 0, 1000});
  a->ReportContact(kReportSeen, &aimedSeen, 10, 0);
  a->ReportContact(kReportSeen, &offSeen, 10, 0);
  a->ReportContact(kReportRangeOnly, &rangeOnly, 10, 0);
  struct Case {
    int32_t sub;
    int32_t id;
    int32_t answer;
  };
  // Sub-code 42 asks for a seen contact, 43 for a seen one that is also near the aim, and 44 for a
  // contact in either state. Unknown ids and the other sub-codes tried here answer 0.
  const Case cases[] = {
      {41, 50, 0}, {42, 50, 1}, {42, 51, 1}, {42, 52, 0}, {42, 99, 0},
      {43, 50, 1}, {43, 51, 0}, {43, 52, 0}, {44, 50, 1}, {44, 52, 1},
      {44, 99, 0}, {44, -1, 0}, {45, 50, 0}, {0, 50, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a->HandleMessage(MSG_QUERY, c.sub, c.id), c.answer) << c.sub << " " << c.id;
  }
  // Sub-code 43 on a seen contact that is not the selected one asks the owner to select it.
  std::vector<intptr_t> selects;
  for (const ObjectMessage& m : ownerInbox.got) {
    if (m.code == MSG_TARGETSELECT) selects.push_back(m.arg(1));
  }
  // Object 51 is requested although its answer was 0 for being off the aim. Object 52 is only
  // known by range, so it causes no request.
  EXPECT_EQ(selects, (std::vector<intptr_t>{50, 51}));
  ownerInbox.got.clear();
  a->HandleMessage(MSG_TARGETSELECT, 50);
  a->HandleMessage(MSG_QUERY, 43, 50);
  EXPECT_EQ(CountCodes(MSG_TARGETSELECT), 0);
}

TEST_F(AiAwareness, SelectionObjectGoneAndForcedTarget) {
  auto a = Make(4);
  FakeObject x(E_QUARNPOD, 1, 60, {0, 0, 1000}), y(E_QUARNPOD, 1, 61, {100, 0, 1000});
  a->ReportContact(kReportSeen, &x, 10, 0);
  a->ReportContact(kReportSeen, &y, 10, 0);
  struct Case {
    intptr_t id;
    intptr_t answer;
  };
  // Selecting an id without a contact clears the earlier selection instead of keeping it: after
  // 61, the id 0 leaves -1. An id wider than 32 bits must not be cut down to match something.
  const Case cases[] = {{61, 61}, {0, -1}, {-5, -1}, {99, -1}, {60, 60}, {intptr_t{1} << 40, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(a->HandleMessage(MSG_TARGETSELECT, c.id), c.answer);
    EXPECT_EQ(a->selectedTarget(), c.answer);
  }
  // Object 60 is the selected and the forced target at once, so its departure has to clear the
  // contact, the selection and the forced id, with one message to the owner.
  a->SetForcedTarget(60, 0);
  a->HandleMessage(MSG_OBJECTGONE, 60);
  EXPECT_EQ(a->FindContact(60), nullptr);
  EXPECT_EQ(a->selectedContact(), nullptr);
  EXPECT_EQ(a->forcedTarget(), -1);
  EXPECT_EQ(CountCodes(MSG_AWARENESS), 1);

  // A forced target with an expiry is dropped by the first report after it.
  a->SetForcedTarget(61, 100);
  world.tick += 100;
  a->ReportContact(kReportSeen, &y, 10, 0);
  EXPECT_EQ(a->forcedTarget(), 61);
  world.tick += 1;
  a->ReportContact(kReportSeen, &y, 10, 0);
  EXPECT_EQ(a->forcedTarget(), -1);
}

TEST_F(AiAwareness, NearestByAimAndNearestHostile) {
  auto a = Make(8, 0x13900);
  FakeObject wide(E_QUARNPOD, 1, 70, {1000, 0, 1000});     // 512 off
  FakeObject close(E_QUARNPOD, 2, 71, {200, 0, 1000});     // about 126 off
  FakeObject mate(E_QUARNPOD, 0, 72, {0, 0, 1000});        // straight ahead, own team
  FakeObject faraway(E_QUARNPOD, 3, 73, {-1000, 0, 1000}); // 512 off
  a->ReportContact(kReportSeen, &wide, 5000, 0);
  a->ReportContact(kReportSeen, &close, 900, 0);
  a->ReportContact(kReportSeen, &mate, 10, 0);
  a->ReportContact(kReportRangeOnly, &faraway, 1, 0);
  EXPECT_EQ(a->HandleMessage(MSG_NEARESTENEMY), 71);
  // The awareness's own flags carry no team bit: every team counts, the team-mate ahead too.
  EXPECT_EQ(a->HandleMessage(MSG_NEARESTAWARE), 72);
  // S_TEAM3 stands for team index 2, one less than its number. Object 71 on team 2 matches; the
  // team-mate on team 0 does not, though it is straight ahead.
  auto teamOnly = Make(8, S_QUARNPOD | S_TEAM3);
  teamOnly->ReportContact(kReportSeen, &close, 900, 0);
  teamOnly->ReportContact(kReportSeen, &mate, 10, 0);
  EXPECT_EQ(teamOnly->HandleMessage(MSG_NEARESTAWARE), 71);
  a->ignoreSet().Remember(71, 4);
  EXPECT_EQ(a->HandleMessage(MSG_NEARESTENEMY), 70);
  a->SetForcedTarget(73, 0);
  // Object 73 is known by range only and still wins once forced. The ignore set outranks even
  // that, as the next two lines show.
  EXPECT_EQ(a->HandleMessage(MSG_NEARESTENEMY), 73);  // forced: at once
  a->ignoreSet().RememberForever(73, 0);
  EXPECT_EQ(a->HandleMessage(MSG_NEARESTENEMY), 70);
  // An ignore memory runs out on the AI world's clock.
  world.tick += 4;
  EXPECT_EQ(a->HandleMessage(MSG_NEARESTENEMY), 71);
  a->ignoreSet().Remember(71, 4);

  uint32_t enemies = EnemyTeamMask(0) | S_QUARNPOD;
  // Seen only, below (range / 4)^2, matching, not ignored.
  EXPECT_EQ(a->NearestHostile(enemies, nullptr, 400)->objectId, 71);  // limit 10000
  EXPECT_EQ(a->NearestHostile(enemies, nullptr, 120), nullptr);       // limit 900: not below
  EXPECT_EQ(a->NearestHostile(enemies, &a->ignoreSet(), 400)->objectId, 70);
  EXPECT_EQ(a->NearestHostile(S_QUARNPOD | S_TEAM1, nullptr, 400)->objectId, 72);
}

TEST_F(AiAwareness, FindUnitTargetingAndDecisionBroadcast) {
  FakeObject other(E_QUARNPOD, 1, 2);
  auto mine = Make(4);
  // This awareness has no owner handle but does have an owner object, whose id 2 is what
  // FindUnitTargeting answers. The object is declared first so that it outlives the awareness.
  auto theirs = std::make_unique<Awareness>(-1, 0x13900, 4, &other, 10, 64000);
  FakeObject target(E_HTANK, 3, 80);
  mine->ReportContact(kReportSeen, &target, 10, 0);
  theirs->ReportContact(kReportSeen, &target, 10, 0);
  theirs->HandleMessage(MSG_TARGETSELECT, 80);
  EXPECT_EQ(FindUnitTargeting(80, -1, -1), 2);
  EXPECT_EQ(FindUnitTargeting(80, 2, -1), -1);  // excluded by id
  EXPECT_EQ(FindUnitTargeting(80, -1, 1), -1);  // excluded by group
  mine->HandleMessage(MSG_TARGETSELECT, 80);
  EXPECT_EQ(FindUnitTargeting(80, 2, -1), 1);
  theirs.reset();
  EXPECT_EQ(FindUnitTargeting(80, 1, -1), -1);  // a destroyed awareness leaves the list

  Receiver decider;
  ObjectHandle h = AllocHandle(MSG_ROBOT, &decider);
  FakeObject walker(E_QUARNPOD, 3, 81);
  mine->ReportContact(kReportSeen, &walker, 5000, 0);
  mine->DecisionBroadcast(S_HTANK | S_QUARNPOD, 100, h);
  // Both contacts match the kind flags, but only object 80, at squared distance 10, is passed on;
  // the walker at 5000 is not. The message carries a pointer to the awareness's own record, so it
  // is read while mine is alive.
  ASSERT_EQ(decider.got.size(), 1u);
  EXPECT_EQ(reinterpret_cast<Contact*>(decider.got[0].arg(1))->objectId, 80);
}

TEST_F(AiAwareness, HandleLifetimeAndActiveFlag) {
  auto a = Make(4);
  ObjectHandle h = a->handle();
  EXPECT_TRUE(IsLiveHandle(h));
  FakeObject x(E_QUARNPOD, 1, 90);
  a->ReportContact(kReportSeen, &x, 10, 0);
  // The awareness answers through its own handle too.
  EXPECT_EQ(SendToObject(h, MSG_AWARESTATE, 90), 2);
  a->SetActive(false);
  EXPECT_FALSE(a->threat()->IsActive());
  // Switching off reaches the threat part and adds a line to the report, but the contacts stay
  // listed.
  EXPECT_NE(a->Report().find("Awareness is *INACTIVE*!\n"), std::string::npos);
  EXPECT_NE(a->Report().find("(1) "), std::string::npos);
  a.reset();
  EXPECT_FALSE(IsLiveHandle(h));
}

TEST_F(AiAwareness, ReportLinesNameTheContactPriority) {
  auto a = Make(4, S_QUARNPOD | S_BASED);
  world.tick = 1234;
  FakeObject walker(E_QUARNPOD, 1, 90), defence(E_BASED, 2, 91);
  // The report prints the whole part of the square root: 10000 gives 100, and 99 gives 9.
  a->ReportContact(kReportSeen, &walker, 10000, P_ENEMY_QUARNPOD);
  a->ReportContact(kReportRangeOnly, &defence, 99, 99);  // a priority without a name
  std::string expected = "Search flags: S_QUARNPOD,S_BASED,\n";
  expected += std::string("(1) ") + KindName(E_QUARNPOD) +
              " 90 on team: 1 at time: 1234 dist: 100 : PRIORITY=P_ENEMY_QUARNPOD : stype"
              " [QUARNPOD] : astate = Visual confirmation.\n";
  expected += std::string("(2) ") + KindName(E_BASED) +
              " 91 on team: 2 at time: 1234 dist: 9 : PRIORITY=" + PriorityName(99) +
              " : stype [BASED] : astate = Range only confirmation.\n";
  EXPECT_EQ(a->Report(), expected);
}

TEST_F(AiAwareness, QueryObjectsInRangeSplitsWalkersFromPooledObjects) {
  struct Case {
    uint32_t flags;
    int32_t range;
    size_t pods, pooled;
    int32_t squared;
  };
  // The range is divided by 16 and then squared: 1600 gives 100^2 = 10000, and 160 gives 100. The
  // flags choose the queries: S_QUARNPOD starts the walker query, other kinds the pooled one, and
  // 0xFF alone starts neither.
  const Case cases[] = {
      {S_QUARNPOD | S_TEAM1, 1600, 1, 0, 10000},
      {S_HTANK | S_TOWER | S_TEAM2, 160, 0, 1, 100},
      {0x13900 | 0xFF, 0, 1, 1, 0},
      {0xFF, 1600, 0, 0, 0},
      {S_QUARNPOD, 0x7FFFFFFF, 1, 0, 0x7FFFFFFF},  // the square is capped, never wraps
  };
  for (const Case& c : cases) {
    world.podQueries.clear();
    world.pooledQueries.clear();
    QueryObjectsInRange(owner.handle, {}, c.range, c.flags, 0);
    EXPECT_EQ(world.podQueries.size(), c.pods) << c.flags;
    EXPECT_EQ(world.pooledQueries.size(), c.pooled) << c.flags;
    if (!world.pooledQueries.empty()) {
      // The walker bit is taken out of the pooled query, so one call does not ask for walkers in
      // both places.
      EXPECT_EQ(world.pooledQueries[0].first & S_QUARNPOD, 0u);
      EXPECT_EQ(world.pooledQueries[0].second, c.squared);
    }
    if (!world.podQueries.empty()) {
      EXPECT_EQ(world.podQueries[0].second, c.squared);
    }
  }
}

}  // namespace
