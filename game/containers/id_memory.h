// Remembers object ids for a while: id -> (expiry tick, value), in ascending id order.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>

class IdMemory {
 public:
  // Expiry that never passes.
  static constexpr int32_t kForever = INT32_MAX;

  // `clock` answers the current tick; by default the game clock.
  explicit IdMemory(int32_t (*clock)() = nullptr);
  ~IdMemory();

  // Expiry now + duration (held at kForever); a present id keeps its value, a new one gets 0.
  void Remember(int32_t id, int32_t duration);
  // Expiry kForever; a present id keeps its old value, a new one gets `value`.
  void RememberForever(int32_t id, int32_t value);
  // True and the value when the id is present, expired or not.
  bool GetValue(int32_t id, int32_t* value) const;
  // True when an entry was erased.
  bool Forget(int32_t id);
  // True while present and unexpired; an expired entry is erased.
  bool IsRemembered(int32_t id);
  // Ticks left while positive; an expired entry is erased (0); an absent id gives 0.
  int32_t TimeLeft(int32_t id);
  // The report of every entry to the program log.
  void Dump() const;

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int32_t expiry;
    int32_t value;
  };
  int32_t Now() const;

  int32_t (*clock_)();
  std::map<int32_t, Entry> entries_;
};
