// The screen burst (effects flashing over the screen in nine cells) and the death sequence.
#pragma once
#include <cstdint>

struct BurstCell {
  int32_t effectKind = 0;  // 0: empty
  int32_t step = 0;
  int32_t x = 0, y = 0, size = 0;  // centre and size on a 640 x 480 screen
};

class ScreenBurst {
 public:
  static constexpr int kCells = 9;
  // False when one runs already.
  bool Start(int32_t delay, int32_t duration, int32_t style);
  // Once per world step; whether it still runs.
  bool Step();
  // Each live cell at half its step count as the frame of its effect; an ended effect frees
  // its cell.
  void Draw();

  bool running = false;
  int32_t delay = 0;
  int32_t counter = 0;
  int32_t duration = 0;
  int32_t style = 0;
  BurstCell cells[kCells];
};

extern ScreenBurst TheScreenBurst;
// The frame loop's calls on the one burst.
bool ScreenBurstStep();
void ScreenBurstDraw();
bool ScreenBurstRunning();

// The console word nuke: the view shakes, the local walker is destroyed, the burst runs and
// the mission ends 480 ticks later.
void DeathSequence();
