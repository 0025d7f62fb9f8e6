#include "game/input/input_state.h"

#include <algorithm>

#include "game/input/control_tables.h"
#include "game/input/input_devices.h"
#include "game/input/key_queue.h"
#include "game/input/mouse_sample.h"

InputState LocalInput;

namespace {

// A counter that counts up to its limit while held and falls back when released.
int Count(bool held, int count, int limit, int fallBack) {
  return held ? std::min(limit, count + 1) : std::max(0, count - fallBack);
}

void KeyboardTurn(InputState& s, int32_t flags) {
  const KeyboardTurnKeys& k = kKeyboardTurn;
  s.leftCount = Count(flags & k.left, s.leftCount, k.turnLimit, k.turnLimit);
  s.rightCount = Count(flags & k.right, s.rightCount, k.turnLimit, k.turnLimit);
  s.turn = s.leftCount ? -k.turnStep * s.leftCount : k.turnStep * s.rightCount;
  s.pitchUpCount = Count(flags & k.pitchUp, s.pitchUpCount, k.pitchLimit, k.pitchFallBack);
  s.pitchDownCount = Count(flags & k.pitchDown, s.pitchDownCount, k.pitchLimit, k.pitchFallBack);
  s.pitch = k.pitchStep * (s.pitchDownCount - s.pitchUpCount);
}

}  // namespace

int32_t PollJoystick(InputState& s, int range) {
  s.x = s.y = s.twist = s.fourth = s.joyButtons = 0;
  if (!Input.joystickOn || !Input.joystick) return 0;
  // A joystick gives new values only when polled, and is polled only while acquired.
  if (Input.joystickPolled && Input.joystickPolled->Poll() < 0 && Input.joystick->Acquire() >= 0)
    Input.joystickPolled->Poll();
  DIJOYSTATE j;
  if (!ReadDeviceState(Input.joystick, sizeof j, &j)) return 0;
  s.x = std::clamp<int32_t>(j.lX, -range, range);
  s.y = std::clamp<int32_t>(j.lY, -range, range);
  s.twist = std::clamp<int32_t>(j.lRz, -3 * range, 3 * range);
  s.fourth = std::clamp<int32_t>(j.rglSlider[0], -range, range);
  const DeviceMapping& m = kDeviceMapping;
  int32_t flags = 0;
  const int32_t edge = range * m.axisFlagPercent / 100;
  if (s.x < -edge) flags |= m.axisLeft;
  if (s.x > edge) flags |= m.axisRight;
  if (s.y < -edge) flags |= m.axisForward;
  if (s.y > edge) flags |= m.axisBack;
  for (int i = 0; i < 32; ++i) {
    if (!(j.rgbButtons[i] & 0x80)) continue;
    s.joyButtons |= int32_t(1u << i);
    if (i < 8) flags |= m.buttons[i];
  }
  // The first hat: each of its four directions (diagonals give two).
  const DWORD pov = j.rgdwPOV[0];
  if (pov != 0xFFFFFFFFu) {
    const int angle = int(pov / 100) % 360;
    if (angle > 270 || angle < 90) flags |= m.hat[0];
    if (angle > 0 && angle < 180) flags |= m.hat[1];
    if (angle > 90 && angle < 270) flags |= m.hat[2];
    if (angle > 180) flags |= m.hat[3];
  }
  return flags;
}

int32_t PollMouse(InputState& s) {
  MouseSample sample;
  ReadMouse(&sample);
  s.mouseX = sample.x;
  s.mouseY = sample.y;
  s.mouseButtons = sample.buttons;
  const DeviceMapping& m = kDeviceMapping;
  int32_t flags = 0;
  if (sample.buttons == kMouseFirstButton) flags |= m.mouseFirstButton;
  if (sample.buttons == kMouseSecondButton) flags |= m.mouseSecondButton;
  if (sample.buttons == kMouseBothButtons) flags |= m.mouseBothButtons;
  return flags;
}

const InputState& PollInput(int range, int typing) {
  InputState& s = LocalInput;
  s.flags = PollKeyboard(typing);
  s.cameraFlags = 0;
  if (ShiftHeld()) {
    s.cameraFlags = s.flags;
    s.flags = 0;
  }
  // The keyboard turns and walks through the counters, the joystick through its axes' values;
  // the mouse's motion is handed on as it is (the player input step turns the walker by it).
  s.mouseX = s.mouseY = s.mouseButtons = 0;
  if (MousePollingOn()) s.flags |= PollMouse(s);
  KeyboardTurn(s, s.flags);
  s.flags |= PollJoystick(s, range);
  return s;
}

void ResetInputState() {
  LocalInput = InputState();
  SetMousePolling(0);
}
