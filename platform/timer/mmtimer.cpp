#include "platform/timer/mmtimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::timer {
namespace {

// One periodic event. Its thread holds a reference too, so a thread let go by a kill from its
// own callback can still read the stop flag.
struct Event {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

// Null: the host's monotonic clock.
std::atomic<TimerClock*> currentClock{nullptr};

std::mutex eventsMutex;
std::map<unsigned int, std::shared_ptr<Event>> events;
unsigned int nextId = 1;
std::once_flag atExitOnce;

int64_t Now(TimerClock* clock) {
  if (clock) return clock->Now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Waits until the deadline or a kill; answers whether the event is still running. The host
// clock's wait is on the event's condition, so a kill wakes it at once; an injected clock
// does its own waiting.
bool WaitUntil(Event& e, TimerClock* clock, int64_t deadline) {
  if (clock) clock->SleepUntil(deadline);
  std::unique_lock<std::mutex> lock(e.mutex);
  if (!clock) {
    const std::chrono::steady_clock::time_point at{std::chrono::nanoseconds(deadline)};
    e.wake.wait_until(lock, at, [&] { return e.stop; });
  }
  return !e.stop;
}

// Stops an event taken out of the table and waits for its thread, unless that thread is the
// caller (a callback killing its own event): that thread ends once the callback returns.
void Stop(const std::shared_ptr<Event>& e) {
  {
    std::lock_guard<std::mutex> lock(e->mutex);
    e->stop = true;
  }
  e->wake.notify_all();
  if (e->thread.get_id() == std::this_thread::get_id())
    e->thread.detach();
  else
    e->thread.join();
}

// At exit, events still running are stopped before anything they may touch is destroyed.
void StopAll() {
  std::map<unsigned int, std::shared_ptr<Event>> running;
  {
    std::lock_guard<std::mutex> lock(eventsMutex);
    running.swap(events);
  }
  for (auto& entry : running) Stop(entry.second);
}

}  // namespace

void SetTimerClock(TimerClock* clock) { currentClock = clock; }

}  // namespace platform::timer

using namespace platform::timer;

unsigned int timeSetEvent(unsigned int delay, unsigned int /*resolution*/, TimerCallback callback,
                          uintptr_t user, unsigned int flags) {
  if (delay == 0 || !callback || !(flags & TIME_PERIODIC)) return 0;
  std::call_once(atExitOnce, [] { std::atexit(StopAll); });
  std::lock_guard<std::mutex> lock(eventsMutex);
  const unsigned int id = nextId++;
  auto event = std::make_shared<Event>();
  TimerClock* clock = currentClock.load();
  const int64_t period = int64_t(delay) * 1000000;
  try {
    event->thread = std::thread([=] {
      // Absolute deadlines: a late wake-up does not push the later ones back.
      int64_t deadline = Now(clock) + period;
      while (WaitUntil(*event, clock, deadline)) {
        callback(id, 0, user, 0, 0);
        deadline += period;
      }
    });
  } catch (const std::system_error&) {
    return 0;
  }
  events.emplace(id, std::move(event));
  return id;
}

MMRESULT timeKillEvent(unsigned int id) {
  std::shared_ptr<Event> event;
  {
    std::lock_guard<std::mutex> lock(eventsMutex);
    auto it = events.find(id);
    if (it == events.end()) return MMSYSERR_INVALPARAM;
    event = std::move(it->second);
    events.erase(it);
  }
  Stop(event);
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(unsigned int periodMs) { return periodMs ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(unsigned int periodMs) { return periodMs ? TIMERR_NOERROR : TIMERR_NOCANDO; }
