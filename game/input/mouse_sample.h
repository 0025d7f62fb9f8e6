// The mouse polling switch of the frame's HUD drawing and the direct mouse sample of the
// mission planner.
#pragma once
#include <cstdint>

// Button flags of a sample: the first button alone, both together, the second alone.
constexpr int32_t kMouseFirstButton = 1, kMouseBothButtons = 2, kMouseSecondButton = 4;

struct MouseSample {
  int32_t x = 0, y = 0, z = 0;  // motion since the last read, as the mouse device reports it
  int32_t reserved = 0;
  int32_t buttons = 0;
};

// While on, the per-frame input pass also reads the mouse.
void SetMousePolling(int on);
int MousePollingOn();
// Clears the sample, then reads the mouse (acquiring it again once when it lost its
// acquisition); false with the sample cleared when there is no mouse or the read fails.
bool ReadMouse(MouseSample* sample);
