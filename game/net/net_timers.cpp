#include "game/net/net_timers.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/win32/systime.h"

void NetTimers::Initialise() {
  base_ = timeGetTime();
  now_ = 0;
  nextId_ = 1;
  timers_.clear();
}

uint32_t NetTimers::Now() {
  now_ = timeGetTime() - base_;
  return now_;
}

void NetTimers::Insert(const Timer& timer) {
  auto at = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return int32_t(t.due - timer.due) > 0; });
  timers_.insert(at, timer);
}

int NetTimers::Add(uint32_t periodMs, Callback callback, void* context, bool periodic) {
  Timer timer;
  timer.created = Now();
  timer.due = now_ + periodMs;
  timer.period = periodMs;
  timer.id = nextId_++;
  timer.callback = callback;
  timer.context = context;
  timer.flags = periodic ? 1u : 0u;
  Insert(timer);
  return timer.id;
}

void* NetTimers::Remove(int id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->id != id) continue;
    void* context = it->context;
    timers_.erase(it);
    return context;
  }
  return nullptr;
}

void NetTimers::Restart(int id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->id != id) continue;
    Timer timer = *it;
    timers_.erase(it);
    timer.due = Now() + timer.period;
    Insert(timer);
    return;
  }
}

bool NetTimers::Exists(int id) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
}

int64_t NetTimers::DueOf(int id) const {
  for (const Timer& t : timers_) {
    if (t.id == id) return t.due;
  }
  return -1;
}

void NetTimers::RunDue() {
  Now();
  // The due set is fixed on entry: a periodic timer that is still overdue after its re-arm, or
  // a timer added by a callback, waits for the next poll.
  std::vector<int> due;
  for (const Timer& t : timers_) {
    if (int32_t(t.due - now_) > 0) break;
    due.push_back(t.id);
  }
  for (int id : due) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;  // removed by an earlier callback
    const Callback callback = it->callback;
    void* const context = it->context;
    callback(id, context);
    it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;  // the callback removed it
    Timer timer = *it;
    timers_.erase(it);
    if (timer.flags & 1u) {
      timer.due += timer.period;
      Insert(timer);
    }
  }
}

int32_t NetTimers::TimeToNext() {
  if (timers_.empty()) return INT32_MAX;
  const int32_t left = int32_t(timers_.front().due - Now());
  return left > 0 ? left : 0;
}

NetTimers& ConnectionTimers() {
  // Never destroyed: a connection held in static storage still unlinks its timers from this
  // list while the process exits, whatever order the static objects go in.
  static NetTimers* const timers = new NetTimers;
  return *timers;
}
