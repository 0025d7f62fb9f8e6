/*
 * Runs one camera shake at a time from state shared by all callers. ShakeOffsets draws fresh
 * offsets on each call and is also what ends the shake, so ShakeRunning stays true past the
 * duration until ShakeOffsets is called again.
 */
#include "game/view/view_shake.h"

#include "inc/math/random.h"
#include "inc/startup/game_clock.h"

namespace {

bool g_running = false;
int32_t g_duration = 0;
int32_t g_start = 0;
int32_t g_amplitude1 = 0;
int32_t g_amplitude2 = 0;

// rand() % a - a/2; an amplitude of 0 or less shakes nothing (and divides by nothing).
int32_t Offset(int32_t amplitude) {
  if (amplitude <= 0) return 0;
  // For a non-negative random number, an amplitude of 10 gives -5..4 and an amplitude of 1 gives
  // 0.
  return quarn::rand() % amplitude - amplitude / 2;
}

}  // namespace

void StartShake(int32_t duration, int32_t amplitude1, int32_t amplitude2) {
  if (g_running) return;
  g_running = true;
  g_duration = duration;
  g_start = GameClock;
  g_amplitude1 = amplitude1;
  g_amplitude2 = amplitude2;
}

void ShakeOffsets(int32_t* x, int32_t* y, int32_t* z, int32_t* angle1, int32_t* angle2) {
  int32_t values[5] = {0, 0, 0, 0, 0};
  if (g_running && GameClock - g_start < g_duration) {
    for (int i = 0; i < 3; ++i) values[i] = Offset(g_amplitude1);
    for (int i = 3; i < 5; ++i) values[i] = Offset(g_amplitude2);
  } else {
    g_running = false;
  }
  int32_t* outputs[5] = {x, y, z, angle1, angle2};
  for (int i = 0; i < 5; ++i) {
    if (outputs[i]) *outputs[i] = values[i];
  }
}

// Changes the strength of a running shake but not its time; the next shake that starts overwrites
// both values.
void SetShakeAmplitudes(int32_t amplitude1, int32_t amplitude2) {
  g_amplitude1 = amplitude1;
  g_amplitude2 = amplitude2;
}

bool ShakeRunning() { return g_running; }
