/*
 * Runs a burst of effects over a three by three grid of cells, and the death sequence that uses
 * it. Step fills empty cells and advances the others; Draw shows them and empties those whose
 * effect has ended, which the next Step fills again.
 */
#include "game/messages/screen_burst.h"

#include "game/messages/game_messages.h"
#include "game/pods/pod_manager.h"
#include "game/view/view_shake.h"
#include "inc/math/random.h"
#include "inc/startup/game_clock.h"
#include "obj3d/sprite_material.h"

ScreenBurst TheScreenBurst;

namespace {
// The effect kinds of the two styles.
constexpr int32_t kStyle1Kinds[] = {148, 143, 141};
constexpr int32_t kStyle0Kinds[] = {141, 142, 144, 145};
constexpr int32_t kCellWidth = 213, kCellHeight = 160;
}  // namespace

bool ScreenBurst::Start(int32_t startDelay, int32_t frames, int32_t burstStyle) {
  if (running) return false;
  counter = 0;
  delay = startDelay;
  duration = frames;
  style = burstStyle;
  for (BurstCell& cell : cells) cell = BurstCell{};
  running = true;
  return true;
}

bool ScreenBurst::Step() {
  if (!running) return false;
  // The count includes the delay. Started with delay 1 and duration 240, the first step only
  // waits, the second fills the cells and the 240th ends the burst.
  if (++counter >= duration) {
    running = false;
    return false;
  }
  if (delay > 0) {
    --delay;
    return true;
  }
  for (int i = 0; i < kCells; ++i) {
    BurstCell& cell = cells[i];
    if (cell.effectKind) {
      ++cell.step;
      continue;
    }
    cell.effectKind = style == 1 ? kStyle1Kinds[quarn::rand() % 3] : kStyle0Kinds[quarn::rand() % 4];
    cell.step = 0;
    // Cell 5 is column 2, row 1, so its centre is 2 * 213 + 106 = 532 across and 160 + 80 = 240
    // down.
    cell.x = kCellWidth * (i % 3) + 106;
    cell.y = kCellHeight * (i / 3) + 80;
    cell.size = style == 1 ? 213 : 426;
  }
  return true;
}

void ScreenBurst::Draw() {
  if (!running) return;
  for (BurstCell& cell : cells)
    if (cell.effectKind && !DrawEffectFrame(cell.effectKind, cell.step / 2, cell.x, cell.y, cell.size))
      cell = BurstCell{};
}

bool ScreenBurstStep() { return TheScreenBurst.Step(); }
void ScreenBurstDraw() { TheScreenBurst.Draw(); }
bool ScreenBurstRunning() { return TheScreenBurst.running; }

void DeathSequence() {
  StartShake(120, 30, 30);
  if (const int32_t id = PlayerPodId(); id != -1) KillById(id);
  TheScreenBurst.Start(1, 240, 0);
  // Replaces any earlier deadline.
  GameOverTime = GameClock + 480;
  EndMissionReport();
}
