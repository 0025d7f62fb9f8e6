/*
 * Keeps a 0-or-1 polling switch and turns one DirectInput mouse state into a MouseSample.
 */
#include "game/input/mouse_sample.h"

#include "game/input/input_devices.h"

namespace {
unsigned char mousePolling = 0;
}

void SetMousePolling(int on) { mousePolling = on ? 1 : 0; }
int MousePollingOn() { return mousePolling; }

bool ReadMouse(MouseSample* sample) {
  *sample = MouseSample();
  DIMOUSESTATE state;
  if (!ReadDeviceState(Input.mouse, sizeof state, &state)) return false;
  sample->x = state.lX;
  sample->y = state.lY;
  sample->z = state.lZ;
  const bool first = (state.rgbButtons[0] & 0x80) != 0;
  const bool second = (state.rgbButtons[1] & 0x80) != 0;
  // Both must be tested first, since either single test would match too; the result is then 2, not
  // 1 + 4.
  if (first && second)
    sample->buttons = kMouseBothButtons;
  else if (first)
    sample->buttons = kMouseFirstButton;
  else if (second)
    sample->buttons = kMouseSecondButton;
  return true;
}
