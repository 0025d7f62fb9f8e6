#include "platform/timer/mmtimer.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::timer {
namespace {

class HostClock : public TimerClock {
 public:
  int64_t Now() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }
  void SleepUntil(int64_t deadline) override {
    timespec ts{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }
};

HostClock hostClock;
std::atomic<TimerClock*> currentClock{&hostClock};

struct Event {
  std::atomic<bool> stop{false};
  std::thread thread;
};

std::mutex eventsMutex;
std::map<unsigned int, std::unique_ptr<Event>> events;
unsigned int nextId = 1;

}  // namespace

void SetTimerClock(TimerClock* clock) { currentClock = clock ? clock : &hostClock; }

}  // namespace platform::timer

using namespace platform::timer;

unsigned int timeSetEvent(unsigned int delay, unsigned int /*resolution*/, TimerCallback callback,
                          uintptr_t user, unsigned int flags) {
  if (delay == 0 || !callback || !(flags & TIME_PERIODIC)) return 0;
  std::lock_guard<std::mutex> lock(eventsMutex);
  const unsigned int id = nextId++;
  auto event = std::make_unique<Event>();
  Event* e = event.get();
  TimerClock* clock = currentClock.load();
  const int64_t period = int64_t(delay) * 1000000;
  try {
    e->thread = std::thread([=] {
      // Absolute deadlines: a late wake-up does not push the later ones back.
      int64_t deadline = clock->Now() + period;
      while (!e->stop.load(std::memory_order_acquire)) {
        clock->SleepUntil(deadline);
        if (e->stop.load(std::memory_order_acquire)) break;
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
  std::unique_ptr<Event> event;
  {
    std::lock_guard<std::mutex> lock(eventsMutex);
    auto it = events.find(id);
    if (it == events.end()) return MMSYSERR_INVALPARAM;
    event = std::move(it->second);
    events.erase(it);
  }
  event->stop.store(true, std::memory_order_release);
  event->thread.join();
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(unsigned int periodMs) { return periodMs ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(unsigned int periodMs) { return periodMs ? TIMERR_NOERROR : TIMERR_NOCANDO; }
