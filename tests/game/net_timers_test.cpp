// The connection layer's polled timers on an injected clock.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/net/net_timers.h"
#include "platform/win32/clock.h"

namespace {

// Context handed to the callbacks. Each run appends one entry, so a test can check both how many
// timers ran and in which order. RemoveSelf dereferences timers, so that pointer has to be set
// before such a timer runs.
struct Log {
  std::vector<std::string> runs;
  NetTimers* timers = nullptr;
};

void Note(int id, void* context) { static_cast<Log*>(context)->runs.push_back("t" + std::to_string(id)); }
void RemoveSelf(int id, void* context) {
  Log* log = static_cast<Log*>(context);
  log->runs.push_back("self" + std::to_string(id));
  log->timers->Remove(id);
}

// scoped_ holds the address of clock_, so clock_ is declared first and outlives it. The clock
// starts at 5000 rather than 0, which lets a test tell time since Initialise from the raw clock
// value.
class NetTimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timers_.Initialise();
    log_.timers = &timers_;
  }
  platform::FakeClock clock_{5000};
  platform::ScopedClock scoped_{&clock_};
  NetTimers timers_;
  Log log_;
};

TEST_F(NetTimersTest, ClockCountsFromTheInitialisation) {
  EXPECT_EQ(timers_.Now(), 0u);
  clock_.Advance(1234);
  EXPECT_EQ(timers_.Now(), 1234u);
  timers_.Initialise();
  EXPECT_EQ(timers_.Now(), 0u);
  EXPECT_EQ(timers_.Add(10, Note, &log_, false), 1) << "ids count from 1 again";
}

TEST_F(NetTimersTest, SameDueTimeRunsInTheOrderAdded) {
  const int a = timers_.Add(100, Note, &log_, false);
  const int b = timers_.Add(100, Note, &log_, false);
  const int early = timers_.Add(50, Note, &log_, false);
  // One poll finds all three due. The timer due at 50 runs first although it was added last; the
  // two due at 100 keep their order of adding.
  clock_.Advance(100);
  timers_.RunDue();
  EXPECT_EQ(log_.runs, (std::vector<std::string>{"t" + std::to_string(early), "t" + std::to_string(a),
                                                 "t" + std::to_string(b)}));
  EXPECT_FALSE(timers_.Exists(a)) << "a one-shot timer is freed after it ran";
}

TEST_F(NetTimersTest, NotYetDueTimerWaits) {
  timers_.Add(100, Note, &log_, false);
  // One millisecond short of the due time. The bound is inclusive: at exactly 100 the timer runs.
  clock_.Advance(99);
  timers_.RunDue();
  EXPECT_TRUE(log_.runs.empty());
  clock_.Advance(1);
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 1u);
}

TEST_F(NetTimersTest, CallbackThatRemovesItsOwnTimerIsNotRearmed) {
  const int id = timers_.Add(100, RemoveSelf, &log_, true);
  // Ten periods pass, so a rearmed timer would still be overdue and would run in the second poll.
  // A single entry shows that the removal inside the callback held.
  clock_.Advance(1000);
  timers_.RunDue();
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 1u);
  EXPECT_FALSE(timers_.Exists(id));
}

TEST_F(NetTimersTest, LatePeriodicTimerRunsOncePerPollAndCatchesUp) {
  const int id = timers_.Add(500, Note, &log_, true);
  // The timer was first due at 500. Each run moves the due time by one period from the old due
  // time, not from now: 500 to 1000, then 1500. As 1500 is past 1300, the third poll runs nothing.
  clock_.Advance(1300);
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 1u);
  EXPECT_EQ(timers_.DueOf(id), 1000);
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 2u) << "still overdue: the next poll runs it again";
  EXPECT_EQ(timers_.DueOf(id), 1500);
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 2u);
}

TEST_F(NetTimersTest, RemoveRestartAndTimeToNext) {
  EXPECT_EQ(timers_.TimeToNext(), INT32_MAX);
  int context = 7;
  const int id = timers_.Add(300, Note, &context, false);
  EXPECT_EQ(timers_.TimeToNext(), 300);
  clock_.Advance(200);
  // Restart counts the whole interval from now: 200 + 300 = 500.
  timers_.Restart(id);
  EXPECT_EQ(timers_.DueOf(id), 500);
  // The time is now 800, 300 past the due time, yet the answer is 0 and not -300.
  clock_.Advance(600);
  EXPECT_EQ(timers_.TimeToNext(), 0) << "overdue";
  // Remove hands back the context given to Add. No poll runs in this test, so Note never casts
  // this int to a Log.
  EXPECT_EQ(timers_.Remove(id), &context);
  EXPECT_EQ(timers_.Remove(id), nullptr) << "an unknown id";
  EXPECT_EQ(timers_.TimeToNext(), INT32_MAX);
}

TEST_F(NetTimersTest, TimerAddedByACallbackWaitsForTheNextPoll) {
  struct Adder {
    NetTimers* timers;
    Log* log;
  } adder{&timers_, &log_};
  timers_.Add(10, [](int, void* c) {
    auto* a = static_cast<Adder*>(c);
    a->log->runs.push_back("adder");
    // An interval of 0 makes the new timer due at once, so only the rule that a poll leaves out
    // timers added during it keeps Note from running in the first RunDue.
    a->timers->Add(0, Note, a->log, false);
  }, &adder, false);
  clock_.Advance(10);
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 1u);
  timers_.RunDue();
  EXPECT_EQ(log_.runs.size(), 2u);
}

}  // namespace
