// Two small records walkers embed: TimedMotion, a short counted-down animation (the shield hit
// flash), and AttackerList, the last eight objects that damaged a walker.
#pragma once
#include <cstdint>

struct TimedMotion {
  int32_t remaining = 0;
  float scale = 0;
  float scaleSpeed = 0;
  float scaleAcceleration = 0;
  int32_t phaseStep[3] = {};
  int32_t phaseSum[3] = {};
  int32_t countDownStep = 1;

  void Clear() { remaining = 0; }
  void Start(bool longRun);
  void Step();
  // Remaining time after one count-down (never below 0).
  int32_t CountDown();
  // An opaque ARGB colour fading with the remaining time; walkers pass their team index.
  uint32_t FadeValue(int32_t colourType) const;
};

struct AttackerEntry {
  int32_t attackerId = 0;  // 0: empty
  int32_t damage = 0;
  int32_t tick = 0;
};

struct AttackerList {
  static constexpr int kEntries = 8;
  AttackerEntry entries[kEntries];

  void Clear();
  // Adds damage for an attacker at the current tick (the oldest entry gives way when full).
  void Record(int32_t attackerId, int32_t amount, int32_t now);
  // The attacker credited with a kill: among attackers that still exist, the largest damage
  // less than 1800 ticks old, else the largest older one; -1 when none.
  int32_t TopAttacker(int32_t now) const;
};
