/*
 * Remembers ids until an expiry time, each with a value. Nothing sweeps the table: an expired
 * entry stays until IsRemembered or TimeLeft is asked about it and erases it, and GetValue and
 * Dump still see it until then.
 */
#include "game/containers/id_memory.h"

#include <algorithm>

#include "inc/startup/fatal_stop.h"
#include "inc/startup/game_clock.h"

IdMemory::IdMemory(int32_t (*clock)()) : clock_(clock) {}

IdMemory::~IdMemory() = default;

// A null clock means the game's own clock.
int32_t IdMemory::Now() const { return clock_ ? clock_() : GameClock; }

// For a known id the new expiry replaces the old one, even if earlier, and the value is kept; a
// new id starts with value 0.
void IdMemory::Remember(int32_t id, int32_t duration) {
  // now + duration in 64 bits, saturated: a long memory must not wrap into the past.
  const int64_t expiry = std::clamp<int64_t>(int64_t{Now()} + duration, INT32_MIN, kForever);
  auto it = entries_.find(id);
  if (it != entries_.end()) {
    it->second.expiry = static_cast<int32_t>(expiry);
  } else {
    entries_.emplace(id, Entry{static_cast<int32_t>(expiry), 0});
  }
}

// The value is stored only for a new id; a known one keeps its own.
void IdMemory::RememberForever(int32_t id, int32_t value) {
  auto it = entries_.find(id);
  if (it != entries_.end()) {
    it->second.expiry = kForever;
  } else {
    entries_.emplace(id, Entry{kForever, value});
  }
}

bool IdMemory::GetValue(int32_t id, int32_t* value) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  if (value) *value = it->second.value;
  return true;
}

bool IdMemory::Forget(int32_t id) { return entries_.erase(id) != 0; }

bool IdMemory::IsRemembered(int32_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  // The expiry moment itself counts as expired: with expiry 100 the id is known at 99 and gone at
  // 100.
  if (it->second.expiry == kForever || Now() < it->second.expiry) return true;
  entries_.erase(it);
  return false;
}

int32_t IdMemory::TimeLeft(int32_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return 0;
  // Subtracted in 64 bits, since a negative clock could push the difference past 32.
  const int64_t left = int64_t{it->second.expiry} - Now();
  if (left > 0) return static_cast<int32_t>(std::min<int64_t>(left, kForever));
  entries_.erase(it);
  return 0;
}

void IdMemory::Dump() const {
  LogPrint("Memory dump report.  Current time is %d", Now());
  int n = 0;
  for (const auto& [id, entry] : entries_) LogPrint("Mem(%d) : ID: %d TIME: %d", n++, id, entry.expiry);
}
