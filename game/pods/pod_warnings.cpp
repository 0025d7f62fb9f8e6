/*
 * Plays one of fifteen warning samples by index and holds back repeats by the game clock.
 * PlayWarning finds the row, tests its rule against the sample's own last time and, for rules A
 * and B, the shared lastAny; a refused call returns before it changes any state. The icon bits and
 * their end tick stay as set until the next rule A or B warning or a reset, so a reader must
 * compare the tick itself.
 */
#include "game/pods/pod_warnings.h"
#include "inc/startup/game_clock.h"

#include "game/sound/sound_effects.h"
#include "game/world/game_object.h"

namespace {

enum Rule { kRuleA, kRuleB, kRuleC, kAlways };

struct Warning {
  const char* file;
  Rule rule;
  int32_t icons;
};

constexpr Warning kWarnings[15] = {
    {"lshield.wav", kRuleA, 32}, {"rgshield.wav", kRuleA, 32}, {"fshield.wav", kRuleA, 32},
    {"rshield.wav", kRuleA, 32}, {"lhull.wav", kRuleA, 2},     {"rghull.wav", kRuleA, 2},
    {"fhull.wav", kRuleA, 2},    {"rhull.wav", kRuleA, 2},     {"plow.wav", kRuleB, 64},
    {"blow.wav", kRuleA, 1},     {"tdestroy.wav", kAlways, 0}, {"tselect.wav", kRuleC, 0},
    {"repair.wav", kAlways, 0},  {"rdone.wav", kAlways, 0},    {"deplete.wav", kRuleA, 1},
};

int32_t lastPlayed[15] = {};
int32_t lastAny = 0;
int32_t iconBits = 0;
int32_t iconsUntil = 0;

}  // namespace

void PlayWarning(int32_t n) {
  if (n < 0 || n >= 15) return;
  const Warning& w = kWarnings[n];
  const int32_t now = GameClock;
  switch (w.rule) {
    case kAlways:
      break;
    case kRuleC:
      if (now - lastPlayed[n] <= 1800) return;
      lastPlayed[n] = now;
      break;
    case kRuleA:
    case kRuleB:
      // Both gaps must have passed. A rule A sample played at tick 5000 is refused up to tick
      // 7400, and any other rule A or B sample up to tick 6800.
      if (now - lastPlayed[n] <= (w.rule == kRuleA ? 2400 : 3600) || now - lastAny <= 1800) return;
      lastPlayed[n] = lastAny = now;
      iconBits = w.icons;
      iconsUntil = now + 120;
      break;
  }
  PlayMultimediaSound(w.file, true, 127);
}

void ResetWarnings() {
  for (int32_t& t : lastPlayed) t = 0;
  lastAny = 0;
  iconBits = iconsUntil = 0;
}

int32_t WarningIconBits() { return iconBits; }
int32_t WarningIconsUntil() { return iconsUntil; }
