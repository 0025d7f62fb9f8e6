#include "game/events/timed_events.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "inc/startup/game_clock.h"

namespace {

// A receiver whose reply to each MSG_TEVENT comes from a function of the message.
struct EventReceiver {
  std::vector<ObjectMessage> got;
  std::function<intptr_t(const ObjectMessage&)> reply = [](const ObjectMessage&) { return intptr_t{0}; };
};

intptr_t EventHandler(void* object, const ObjectMessage& m) {
  auto* r = static_cast<EventReceiver*>(object);
  r->got.push_back(m);
  return r->reply(m);
}

class TimedEvents : public testing::Test {
 protected:
  void SetUp() override {
    CreateHandleTable();
    RegisterMessageHandler(MSG_PHYSICS, &EventHandler, &previous_);
    handle_ = AllocHandle(MSG_PHYSICS, &receiver_);
    savedClock_ = GameClock;
    GameClock = 1000;
    CreateTimedEventList();
  }
  void TearDown() override {
    FreeTimedEventList();
    GameClock = savedClock_;
    RegisterMessageHandler(MSG_PHYSICS, previous_);
    FreeHandleTable();
  }
  // The frame loop's pass once a game second.
  void NextSecond() {
    GameClock += 120;
    RunTimedEvents();
  }

  EventReceiver receiver_;
  ObjectHandle handle_ = 0;

 private:
  MessageHandler previous_ = nullptr;
  int savedClock_ = 0;
};

TEST_F(TimedEvents, DelaysResolveToTheSecondPass) {
  const struct { int32_t delay; int passesBeforeFiring; } cases[] = {
      {0, 0}, {1, 1}, {119, 1}, {120, 1}, {121, 2}, {240, 2}, {-50, 0}};
  for (const auto& c : cases) {
    receiver_.got.clear();
    const int32_t id = AddTimedEvent(c.delay, handle_, 7, 8);
    RunTimedEvents();  // the pass in this same tick
    int passes = 0;
    while (receiver_.got.empty() && passes < 5) {
      NextSecond();
      ++passes;
    }
    EXPECT_EQ(passes, c.passesBeforeFiring) << "delay " << c.delay;
    ASSERT_EQ(receiver_.got.size(), 1u);
    EXPECT_EQ(receiver_.got[0].code, MSG_TEVENT);
    EXPECT_EQ(receiver_.got[0].arg(1), id);
    EXPECT_EQ(receiver_.got[0].arg(2), 7);
    EXPECT_EQ(receiver_.got[0].arg(3), 8);
    EXPECT_EQ(TimedEventCount(), 0);  // a zero reply removes it
  }
}

TEST_F(TimedEvents, ANonZeroReplyReArmsTheEvent) {
  int calls = 0;
  receiver_.reply = [&calls](const ObjectMessage&) { return intptr_t{++calls < 3 ? 200 : 0}; };
  AddTimedEvent(1, handle_, 0, 0);
  for (int i = 0; i < 10; ++i) NextSecond();
  // Fired at passes 1, 3 (now + 200 is due at the second pass after) and 5, then removed.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(TimedEventCount(), 0);
}

TEST_F(TimedEvents, IdsCountUpAndCancelRemovesOnlyPendingEvents) {
  const int32_t a = AddTimedEvent(10, handle_, 0, 0);
  const int32_t b = AddTimedEvent(10, handle_, 0, 0);
  EXPECT_NE(a, 0);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(TimedEventCount(), 2);
  EXPECT_TRUE(CancelTimedEvent(a));
  EXPECT_FALSE(CancelTimedEvent(a));
  EXPECT_FALSE(CancelTimedEvent(0));
  EXPECT_EQ(TimedEventCount(), 1);
  NextSecond();
  ASSERT_EQ(receiver_.got.size(), 1u);
  EXPECT_EQ(receiver_.got[0].arg(1), b);
}

TEST_F(TimedEvents, FiringNowSendsTheIdOnlyAndKeepsTheRule) {
  receiver_.reply = [](const ObjectMessage&) { return intptr_t{500}; };
  const int32_t id = AddTimedEvent(10000, handle_, 7, 8);
  EXPECT_TRUE(FireTimedEventNow(id));
  ASSERT_EQ(receiver_.got.size(), 1u);
  EXPECT_EQ(receiver_.got[0].arg(1), id);
  EXPECT_EQ(receiver_.got[0].arg(2), kNoArg);
  EXPECT_EQ(TimedEventCount(), 1);  // re-armed for now + 500
  for (int i = 0; i < 4; ++i) NextSecond();
  EXPECT_EQ(receiver_.got.size(), 1u);
  NextSecond();
  EXPECT_EQ(receiver_.got.size(), 2u);
  receiver_.reply = [](const ObjectMessage&) { return intptr_t{0}; };
  EXPECT_TRUE(FireTimedEventNow(id));
  EXPECT_FALSE(FireTimedEventNow(id));
  EXPECT_EQ(TimedEventCount(), 0);
}

TEST_F(TimedEvents, RepliesBeyondInt32AreHeldAtItsEnds) {
  receiver_.reply = [](const ObjectMessage&) { return static_cast<intptr_t>(INT64_C(1) << 40); };
  AddTimedEvent(0, handle_, 0, 0);
  RunTimedEvents();
  // Far in the future, not wrapped into the past: the next passes do not fire it.
  for (int i = 0; i < 3; ++i) NextSecond();
  EXPECT_EQ(receiver_.got.size(), 1u);
  EXPECT_EQ(TimedEventCount(), 1);
  // A delay near the limit does not wrap either.
  receiver_.got.clear();
  AddTimedEvent(INT_MAX, handle_, 0, 0);
  NextSecond();
  EXPECT_TRUE(receiver_.got.empty());
}

TEST_F(TimedEvents, HandlersMayCancelAddAndFireDuringTheWalk) {
  // The first event's handler cancels itself, cancels the next event, fires the third and adds
  // a new one due at once; the walk goes on safely and the new event waits for the next pass.
  int32_t first = 0, second = 0, third = 0, added = 0;
  receiver_.reply = [&](const ObjectMessage& m) -> intptr_t {
    if (m.arg(1) == first) {
      EXPECT_TRUE(CancelTimedEvent(first));
      EXPECT_TRUE(CancelTimedEvent(second));
      EXPECT_FALSE(FireTimedEventNow(first));  // being delivered (and cancelled)
      EXPECT_TRUE(FireTimedEventNow(third));
      added = AddTimedEvent(0, handle_, 0, 0);
      return 60;  // ignored: the event is gone
    }
    if (m.arg(1) == added) AddTimedEvent(0, handle_, 0, 0);  // re-arming with 0 each time
    return 0;
  };
  first = AddTimedEvent(0, handle_, 0, 0);
  second = AddTimedEvent(0, handle_, 0, 0);
  third = AddTimedEvent(0, handle_, 0, 0);
  RunTimedEvents();
  std::vector<intptr_t> ids;
  for (const ObjectMessage& m : receiver_.got) ids.push_back(m.arg(1));
  // first, then third fired from inside it; second was cancelled; third is gone, added waits.
  EXPECT_EQ(ids, (std::vector<intptr_t>{first, third}));
  EXPECT_EQ(TimedEventCount(), 1);
  receiver_.got.clear();
  RunTimedEvents();  // the same tick: added is due now and runs; what it adds waits again
  ASSERT_EQ(receiver_.got.size(), 1u);
  EXPECT_EQ(receiver_.got[0].arg(1), added);
  EXPECT_EQ(TimedEventCount(), 1);
}

TEST_F(TimedEvents, AHandlerMayFreeTheWholeList) {
  receiver_.reply = [](const ObjectMessage&) -> intptr_t {
    FreeTimedEventList();
    return 10;
  };
  AddTimedEvent(0, handle_, 0, 0);
  AddTimedEvent(0, handle_, 0, 0);
  RunTimedEvents();
  EXPECT_EQ(receiver_.got.size(), 1u);  // the second was cancelled with the list
  EXPECT_EQ(TimedEventCount(), 0);
  // The list comes back on first use.
  receiver_.reply = [](const ObjectMessage&) { return intptr_t{0}; };
  EXPECT_NE(AddTimedEvent(0, handle_, 0, 0), 0);
  RunTimedEvents();
  EXPECT_EQ(receiver_.got.size(), 2u);
}

TEST_F(TimedEvents, WithoutAListNothingRunsAndNothingIsFound) {
  FreeTimedEventList();
  RunTimedEvents();
  EXPECT_FALSE(CancelTimedEvent(1));
  EXPECT_FALSE(FireTimedEventNow(1));
  EXPECT_EQ(TimedEventCount(), 0);
}

}  // namespace
