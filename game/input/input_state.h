// The per-frame input pass: the keyboard's control flags, the keyboard turn and pitch, the
// joystick and, while mouse polling is on, the mouse, gathered for the local walker's control.
#pragma once
#include <cstdint>

struct InputState {
  int32_t flags = 0;        // the walker's control flags
  int32_t cameraFlags = 0;  // the keyboard's flags while Shift is held (the walker's are 0 then)
  int32_t turn = 0;         // keyboard turn speed: -25 x the left count or +25 x the right count
  int32_t pitch = 0;        // keyboard pitch: -10 x the up count, +10 x the down count
  // The joystick (0 without one): X and Y in -range..range, the twist (Z rotation) in
  // -3 x range..3 x range, the slider in -range..range, and the buttons as bits.
  int32_t x = 0, y = 0, twist = 0, fourth = 0;
  int32_t joyButtons = 0;
  // The last mouse sample read by the pass (0 while mouse polling is off).
  int32_t mouseX = 0, mouseY = 0, mouseButtons = 0;
  // Repeat counters of the keyboard turn and pitch.
  int leftCount = 0, rightCount = 0, pitchUpCount = 0, pitchDownCount = 0;
};

// The state the last pass filled.
extern InputState LocalInput;

// One input pass (once a frame): range limits the joystick's axes; typing masks the keys that
// type. Returns LocalInput.
const InputState& PollInput(int range, int typing);
// Reads the selected joystick into the state's axes and buttons and returns its control flags;
// 0 when there is none or it cannot be read.
int32_t PollJoystick(InputState& state, int range);
// Reads the mouse's motion and buttons into the state and returns the buttons' control flags.
int32_t PollMouse(InputState& state);
// Forgets the counters and the held flags (mission start, tests).
void ResetInputState();
