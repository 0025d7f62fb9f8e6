// The connection layer's own clock and its polled callback timers: nothing runs in the
// background, timers run only inside RunDue.
#pragma once
#include <cstdint>
#include <list>

class NetTimers {
 public:
  using Callback = void (*)(int id, void* context);

  // Takes the clock base from the system time; now 0, ids count from 1 again.
  void Initialise();
  // Refreshes and returns the milliseconds since the base.
  uint32_t Now();
  // A timer due period ms from now; returns its id (from 1 up).
  int Add(uint32_t periodMs, Callback callback, void* context, bool periodic);
  // Unlinks the timer and returns its context; null for an unknown id.
  void* Remove(int id);
  // Due again one period from now.
  void Restart(int id);
  // Runs the timers that are due, each at most once in this call, in due order.
  void RunDue();
  // Milliseconds until the first due time: 0 when overdue, INT32_MAX without a timer.
  int32_t TimeToNext();
  bool Exists(int id) const;
  // The due time of a timer (ms since the base), or -1 for an unknown id.
  int64_t DueOf(int id) const;

 private:
  struct Timer {
    uint32_t created = 0;
    uint32_t due = 0;
    uint32_t period = 0;
    int id = 0;
    Callback callback = nullptr;
    void* context = nullptr;
    uint32_t flags = 0;  // bit 0: periodic
  };
  void Insert(const Timer& timer);

  uint32_t base_ = 0;
  uint32_t now_ = 0;
  int nextId_ = 1;
  std::list<Timer> timers_;  // ordered by due time; equal due times keep their insertion order
};

// The one timer list of the connection layer.
NetTimers& ConnectionTimers();
