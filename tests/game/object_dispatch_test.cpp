#include <gtest/gtest.h>

#include <vector>

#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_dispatch.h"

namespace {

// A receiver that records what reached it and answers with a fixed value.
struct Probe {
  int id = 0;
  intptr_t answer = 0;
  std::vector<ObjectMessage> got;
};

std::vector<int>* g_order = nullptr;

intptr_t ProbeHandler(void* object, const ObjectMessage& m) {
  auto* p = static_cast<Probe*>(object);
  p->got.push_back(m);
  if (g_order) g_order->push_back(p->id);
  return p->answer;
}

// Installs the probe handler for a set of types and restores the earlier handlers after.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateHandleTable();
    CreateIdMap();
    for (int32_t t = 1; t < MSG_LAST; ++t) {
      MessageHandler old = nullptr;
      if (RegisterMessageHandler(t, &ProbeHandler, &old)) saved_.push_back({t, old});
    }
  }
  void TearDown() override {
    for (auto& [t, h] : saved_) RegisterMessageHandler(t, h);
    SetRaytraceReceiver(savedRaytrace_);
    SetGroundBroadcastReceiver(savedGround_);
    g_order = nullptr;
    FreeIdMap();
    FreeHandleTable();
  }

  std::vector<std::pair<int32_t, MessageHandler>> saved_;
  GlobalReceiver savedRaytrace_ = SetRaytraceReceiver(nullptr);
  GlobalReceiver savedGround_ = SetGroundBroadcastReceiver(nullptr);
};

TEST_F(DispatchTest, TakeFreeAndStaleHandles) {
  Probe a{1, 11}, b{2, 22};
  ObjectHandle h1 = AllocHandle(MSG_ROBOT, &a);
  EXPECT_EQ(h1, 0x10000);  // first handle of a mission: index 0, serial 1
  EXPECT_EQ(SendToObject(h1, MSG_QUERY), 11);

  FreeHandle(h1);
  EXPECT_EQ(SendToObject(h1, MSG_QUERY), 0);  // freed record: null
  ObjectHandle h2 = AllocHandle(MSG_HTANK, &b);
  EXPECT_EQ(h2 & 0xFFFF, 0);             // same record again ...
  EXPECT_EQ(h2 >> 16, (h1 >> 16) + 1);   // ... with the next serial
  EXPECT_EQ(SendToObject(h1, MSG_QUERY), 0);  // the old handle stays stale for good
  EXPECT_EQ(SendToObject(h2, MSG_QUERY), 22);
  EXPECT_TRUE(a.got.size() == 1 && b.got.size() == 1);

  // Freeing the stale handle again must not cut the new owner off.
  FreeHandle(h1);
  EXPECT_EQ(SendToObject(h2, MSG_QUERY), 22);
  // Out-of-range and negative handles are refused quietly.
  FreeHandle(0x10000 | 2500);
  FreeHandle(-7);
  EXPECT_EQ(SendToObject(0x10000 | 2500, MSG_QUERY), 0);
  EXPECT_EQ(SendToObject(0x10000 | 0xFFFF, MSG_QUERY), 0);
  EXPECT_TRUE(IsLiveHandle(h2));
}

TEST_F(DispatchTest, FreeListOrderAndExhaustion) {
  Probe p;
  std::vector<ObjectHandle> hs;
  for (int i = 0; i < kHandleCount; ++i) hs.push_back(AllocHandle(MSG_ENTITY, &p));
  for (int i = 0; i < kHandleCount; ++i) ASSERT_EQ(hs[i] & 0xFFFF, i);
  EXPECT_EQ(TheHandleTable()->freeHead, nullptr);
  FreeHandle(hs[7]);
  FreeHandle(hs[3]);
  EXPECT_EQ(AllocHandle(MSG_ENTITY, &p) & 0xFFFF, 3);  // last freed, first taken
  EXPECT_EQ(AllocHandle(MSG_ENTITY, &p) & 0xFFFF, 7);
  EXPECT_EXIT(AllocHandle(MSG_ENTITY, &p), ::testing::ExitedWithCode(1), "failed to allocate message");
}

TEST_F(DispatchTest, SerialsWrapWithoutTurningNegative) {
  Probe p{0, 5};
  ObjectHandle last = 0;
  // Take and free one record 0x7FFF + 3 times: the serial runs 1..0x7FFF and starts at 1 again.
  for (int i = 1; i <= kMaxHandleSerial + 3; ++i) {
    last = AllocHandle(MSG_MINE, &p);
    ASSERT_GT(last, 0) << i;
    ASSERT_NE(last >> 16, 0) << i;
    if (i == kMaxHandleSerial) {
      EXPECT_EQ(last >> 16, kMaxHandleSerial);
    }
    if (i == kMaxHandleSerial + 1) {
      EXPECT_EQ(last >> 16, 1);
    }
    EXPECT_EQ(SendToObject(last, MSG_UPDATE), 5);
    FreeHandle(last);
  }
  EXPECT_EQ(last >> 16, 3);
}

TEST_F(DispatchTest, DispatchByHandlerTypeAndArguments) {
  Probe walker{1, 100}, script{2, 200};
  ObjectHandle hw = AllocHandle(MSG_ROBOT, &walker);
  ObjectHandle hs = AllocHandle(MSG_SCRIPT, &script);

  // A different handler per type: the walker's type gets its own.
  static Probe* seen = nullptr;
  MessageHandler old = nullptr;
  ASSERT_TRUE(RegisterMessageHandler(MSG_ROBOT, [](void* o, const ObjectMessage&) -> intptr_t {
    seen = static_cast<Probe*>(o);
    return 77;
  }, &old));
  EXPECT_EQ(old, &ProbeHandler);
  EXPECT_EQ(SendToObject(hw, MSG_QUERY), 77);
  EXPECT_EQ(seen, &walker);
  EXPECT_EQ(SendToObject(hs, MSG_QUERY), 200);
  RegisterMessageHandler(MSG_ROBOT, &ProbeHandler);

  // Arguments arrive unchanged, pointer-sized; unused ones are -1.
  int32_t position[3] = {1, 2, 3};
  SendToObject(hw, MSG_OBJECTGONE, 42, reinterpret_cast<intptr_t>(&walker),
               reinterpret_cast<intptr_t>(position), hw);
  const ObjectMessage& m = walker.got.back();
  EXPECT_EQ(m.code, MSG_OBJECTGONE);
  EXPECT_EQ(m.handle, hw);
  EXPECT_EQ(m.arg(1), 42);
  EXPECT_EQ(reinterpret_cast<Probe*>(m.arg(2)), &walker);
  EXPECT_EQ(reinterpret_cast<int32_t*>(m.arg(3))[2], 3);
  EXPECT_EQ(m.arg(4), hw);
  for (int n = 5; n <= 10; ++n) EXPECT_EQ(m.arg(n), -1);

  // Types without a handler, the receiver-less types and types past the end give null.
  struct Case { int32_t type; bool registrable; };
  const Case cases[] = {{MSG_PROTECT, false}, {MSG_XENTRY, false}, {MSG_NULL, false},
                        {MSG_LAST, false}, {99, false}, {MSG_HANDG, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterMessageHandler(c.type, &ProbeHandler), c.registrable) << c.type;
    Probe odd{9, 9};
    ObjectHandle h = AllocHandle(c.type, &odd);
    EXPECT_EQ(SendToObject(h, MSG_QUERY), c.registrable ? 9 : 0) << c.type;
    EXPECT_EQ(odd.got.size(), c.registrable ? 1u : 0u);
    FreeHandle(h);
  }
  // A record without an object reaches nothing.
  ObjectHandle empty = AllocHandle(MSG_ROBOT, nullptr);
  EXPECT_EQ(SendToObject(empty, MSG_QUERY), 0);
}

TEST_F(DispatchTest, FixedNegativeReceivers) {
  static std::vector<ObjectMessage> traced;
  traced.clear();
  SetRaytraceReceiver([](const ObjectMessage& m) -> intptr_t {
    traced.push_back(m);
    return 3;
  });
  EXPECT_EQ(SendToObject(kRaytraceHandle, MSG_OBJECTGONE, 500), 3);
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].arg(1), 500);
  EXPECT_EQ(SendToObject(kNullHandle, MSG_QUERY), 0);
  EXPECT_EQ(SendToObject(-5, MSG_QUERY), 0);
  EXPECT_EQ(SendToObject(-1, MSG_QUERY), 0);
  EXPECT_EQ(traced.size(), 1u);
}

TEST_F(DispatchTest, Broadcasts) {
  static std::vector<int> order;
  static int groundCalls = 0, traceCalls = 0;
  order.clear();
  groundCalls = traceCalls = 0;
  g_order = &order;
  SetRaytraceReceiver([](const ObjectMessage& m) -> intptr_t {
    ++traceCalls;
    EXPECT_EQ(m.code, MSG_XMESHGONE);
    return 0;
  });
  SetGroundBroadcastReceiver([](const ObjectMessage& m) -> intptr_t {
    ++groundCalls;
    EXPECT_EQ(m.code, MSG_XMESHGONE);
    return 0;
  });

  // The ground receiver is reached even with no record taken.
  EXPECT_EQ(BroadcastToAll(MSG_XMESHGONE), 0);
  EXPECT_EQ(groundCalls, 1);
  EXPECT_EQ(traceCalls, 1);

  Probe a{1, 0}, b{2, 20}, c{3, 30}, d{4, 40};
  ObjectHandle ha = AllocHandle(MSG_TOWER, &a);
  AllocHandle(MSG_RAVEN, &b);
  AllocHandle(MSG_TOWER, &c);
  AllocHandle(MSG_TOWER, &d);
  FreeHandle(ha);
  ha = AllocHandle(MSG_TOWER, &a);  // back at index 0

  order.clear();
  EXPECT_EQ(BroadcastToType(MSG_TOWER, MSG_QUERY), 30);  // first non-null, all reached
  EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(BroadcastToType(MSG_MINE, MSG_QUERY), 0);

  order.clear();
  EXPECT_EQ(BroadcastToAll(MSG_XMESHGONE, 5), 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(groundCalls, 2);
  EXPECT_EQ(traceCalls, 2);
  EXPECT_EQ(b.got.back().arg(1), 5);
}

TEST_F(DispatchTest, BroadcastSkipsRecordsFreedOnTheWay) {
  static ObjectHandle victim;
  struct Killer {
    static intptr_t Handle(void*, const ObjectMessage&) {
      FreeHandle(victim);
      return 1;
    }
  };
  Probe first{1, 0}, second{2, 0};
  static int killerObject;
  MessageHandler old = nullptr;
  RegisterMessageHandler(MSG_EFORCE, &Killer::Handle, &old);
  AllocHandle(MSG_EFORCE, &killerObject);
  victim = AllocHandle(MSG_ENTITY, &second);
  BroadcastToAll(MSG_QUERY);
  EXPECT_TRUE(second.got.empty());
  RegisterMessageHandler(MSG_EFORCE, old);
}

TEST_F(DispatchTest, IdMapRegistrationAndLookup) {
  Probe a{1, 1}, b{2, 2};
  ObjectHandle ha = AllocHandle(MSG_ROBOT, &a);
  ObjectHandle hb = AllocHandle(MSG_HTANK, &b);
  EXPECT_EQ(RegisterId(0, ha), 100);
  EXPECT_EQ(RegisterId(-3, hb), 101);
  EXPECT_EQ(RegisterId(7, ha), 7);
  EXPECT_EQ(RegisterId(7, hb), 7);  // already present: keeps its first handle
  EXPECT_EQ(LookupId(7)->handle, ha);
  EXPECT_EQ(IdCount(), 3);
  EXPECT_EQ(LookupId(12345), nullptr);
  EXPECT_EQ(UnregisterId(7), 1);
  EXPECT_EQ(UnregisterId(7), 0);
  EXPECT_EQ(IdCount(), 2);

  SetNextObjectId(5000, 6000);
  EXPECT_EQ(RegisterId(0, hb), 5000);
  EXPECT_EQ(ObjectIdRangeEnd(), 6000);
  EXPECT_EQ(RegisterId(0, hb), 5001);  // the range end is not enforced here
  // An assigned start at the top of the range, or one that is no id, wraps to the first id
  // (100 and 101 are taken: they keep their first handles).
  SetNextObjectId(INT32_MAX, 0);
  EXPECT_EQ(RegisterId(0, hb), INT32_MAX);
  EXPECT_EQ(RegisterId(0, hb), 100);
  SetNextObjectId(-5, 0);
  EXPECT_EQ(RegisterId(0, hb), 100);
  EXPECT_EQ(RegisterId(0, hb), 101);
  EXPECT_EQ(UnregisterId(INT32_MAX), 1);

  EXPECT_EQ(SendToId(101, MSG_QUERY, 9), 2);
  EXPECT_EQ(b.got.back().arg(1), 9);
  EXPECT_EQ(SendToId(999, MSG_DESTROY, 100), 0);  // unknown id: nothing sent
  EXPECT_EQ(SendToId(100, MSG_DESTROY, 101), 1);
  EXPECT_EQ(a.got.back().code, MSG_DESTROY);

  // An id whose object let its handle go reaches nothing.
  FreeHandle(ha);
  EXPECT_EQ(SendToId(100, MSG_QUERY), 0);
}

TEST_F(DispatchTest, DamageById) {
  Probe a{1, 1};
  RegisterId(300, AllocHandle(MSG_HTANK, &a));
  DamageById(300, 100, 4, 250, 11, 12, 99);
  ASSERT_EQ(a.got.size(), 1u);
  const ObjectMessage& m = a.got[0];
  EXPECT_EQ(m.code, MSG_DAMAGE);
  const intptr_t expected[10] = {100, 4, 250, 11, 12, -1, -1, -1, -1, -1};
  for (int n = 0; n < 10; ++n) EXPECT_EQ(m.args[n], expected[n]) << n;
  DamageById(301, 100, 4, 250, 11, 12, 99);  // unknown: nothing
  EXPECT_EQ(a.got.size(), 1u);
}

}  // namespace
