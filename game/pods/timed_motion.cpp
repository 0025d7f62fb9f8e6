/*
 * Runs a short counted animation and keeps a list of recent attackers. Start sets the length and
 * growth of a motion, Step advances its scale and phases, and CountDown alone shortens the
 * remaining time from which FadeValue takes its brightness, so an owner has to call both.
 * AttackerList gathers damage per attacker with Record, and TopAttacker reads the list without
 * changing it.
 */
#include "game/pods/timed_motion.h"

#include "game/world/game_object.h"
#include "inc/math/random_table.h"

namespace {

RandomIntTable& PhaseTable() {
  static RandomIntTable table;
  static bool filled = false;
  if (!filled) {
    table.Fill(-40, 41);
    filled = true;
  }
  return table;
}

}  // namespace

void TimedMotion::Start(bool longRun) {
  countDownStep = 1;
  scale = 1.0f;
  if (longRun) {
    remaining = 90;
    scaleSpeed = 0.01f;
    scaleAcceleration = 0.04f;
  } else {
    remaining = 24;
    scaleSpeed = 0;
    scaleAcceleration = 0;
  }
  RandomIntTable& table = PhaseTable();
  for (int i = 0; i < 3; ++i) {
    // The mask wraps the cursor, which needs a table size that is a power of two. The cursor is
    // kept between starts, so the next motion takes other steps.
    table.cursor = (table.cursor + 1) & (kRandomTableSize - 1);
    phaseStep[i] = table.values[table.cursor];
    phaseSum[i] = 0;
  }
}

void TimedMotion::Step() {
  for (int i = 0; i < 3; ++i) phaseSum[i] += phaseStep[i];
  // The scale grows before its speed does: a long run goes from 1.0 to 1.01 and then to 1.06.
  scale += scaleSpeed;
  scaleSpeed += scaleAcceleration;
}

int32_t TimedMotion::CountDown() {
  if (remaining != 0) {
    remaining -= countDownStep;
    if (remaining < 0) remaining = 0;
  }
  return remaining;
}

uint32_t TimedMotion::FadeValue(int32_t colourType) const {
  // Full brightness holds down to 16 remaining; 15 gives 240 and 1 gives 16.
  uint32_t i = remaining * 16 > 240 ? 255u : static_cast<uint32_t>(remaining * 16);
  uint32_t r = 0, g = 0, b = 0;
  switch (colourType) {
    case 0: r = i; b = i; break;
    case 1: r = i; break;
    case 2: g = i; break;
    case 3: r = i / 8; g = i / 8; b = i; break;
    default: r = g = b = i; break;
  }
  return 0xFF000000u | r << 16 | g << 8 | b;
}

void AttackerList::Clear() {
  for (AttackerEntry& e : entries) e = AttackerEntry{};
}

void AttackerList::Record(int32_t attackerId, int32_t amount, int32_t now) {
  AttackerEntry* oldest = nullptr;
  for (AttackerEntry& e : entries) {
    if (!oldest || e.tick < oldest->tick) oldest = &e;
    // Entries fill from the front and are emptied only together, so the first empty one proves
    // that the attacker is not further on.
    if (e.attackerId == 0) {
      e = AttackerEntry{attackerId, amount, now};
      return;
    }
    if (e.attackerId == attackerId) {
      e.damage += amount;
      e.tick = now;
      return;
    }
  }
  *oldest = AttackerEntry{attackerId, amount, now};
}

int32_t AttackerList::TopAttacker(int32_t now) const {
  const AttackerEntry* recent = nullptr;
  const AttackerEntry* older = nullptr;
  for (const AttackerEntry& e : entries) {
    if (e.attackerId == 0 || !PhysicsOfId(e.attackerId)) continue;
    // Each entry competes only within its own age group, so 50 recent damage wins over 500 older
    // damage.
    const AttackerEntry*& best = now - e.tick < 1800 ? recent : older;
    if (!best || e.damage > best->damage) best = &e;
  }
  if (recent) return recent->attackerId;
  if (older) return older->attackerId;
  return -1;
}
