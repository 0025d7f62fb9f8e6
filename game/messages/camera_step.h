// The frame's camera step (robot view, follow camera, view shake, free camera with ambient
// narration, sound listener) and the per-frame player input step.
#pragma once
#include <cstdint>

class Transform;

// What one input pass gives the player input step: the walker's control flags, the flags of
// the keys held with Shift (the camera's), the keyboard turn and pitch, the joystick, the mouse.
struct PlayerInput {
  int32_t flags = 0;
  int32_t cameraFlags = 0;
  int32_t turn = 0, pitch = 0;
  int32_t x = 0, y = 0, twist = 0, fourth = 0, buttons = 0;
  int32_t mouseX = 0, mouseY = 0, mouseButtons = 0;  // mouse buttons: 1 first, 4 second, 2 both
  bool shift = false;
};
// The input pass the step polls (range of the joystick axes, typing masks the typing keys).
using PlayerInputSource = PlayerInput (*)(int range, int typing);
// Null restores the default, the devices' input pass.
void SetPlayerInputSource(PlayerInputSource source);

// Polls the input and drives the follow camera or the local walker.
void PlayerInputStep();
// The step's rules for one polled input.
void ApplyPlayerInput(const PlayerInput& input);

// Places the camera for the frame and the sound listener with it.
void PlaceCamera();
// True when the last PlaceCamera took the robot view.
bool RobotViewActive();
// The camera's transform: its last position and angles are the viewpoint of the visibility
// entries and the sound listener.
const Transform& CameraTransform();
// The free camera (used when no other view applies).
void SetFreeCamera(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch);
// Binds the follow camera to the local walker (mission load).
void BindFollowCamera();

// 1 while the player input moves the local walker directly.
extern int SlewMode;
