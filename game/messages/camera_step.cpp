#include "game/messages/camera_step.h"

#include <algorithm>

#include "game/hud/hud_interface.h"
#include "game/input/control_tables.h"
#include "game/input/input_state.h"
#include "game/input/key_queue.h"
#include "game/messages/follow_camera.h"
#include "game/messages/screen_burst.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/sound/sound_effects.h"
#include "game/view/view_shake.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/math/transform.h"
#include "inc/startup/game_clock.h"

int SlewMode = 0;

namespace {

constexpr int kInputRange = 30;
constexpr int32_t kQuarterTurn = 1024;
constexpr int32_t kEyeRaise = 500;
constexpr int kNarrationGroup = 6;
constexpr int kMiddleClickGap = 30;

// The devices' input pass, as the step reads it.
PlayerInput DeviceInput(int range, int typing) {
  const InputState& state = PollInput(range, typing);
  PlayerInput in;
  in.flags = state.flags;
  in.cameraFlags = state.cameraFlags;
  in.turn = state.turn;
  in.pitch = state.pitch;
  in.x = state.x;
  in.y = state.y;
  in.twist = state.twist;
  in.fourth = state.fourth;
  in.buttons = state.joyButtons;
  in.mouseX = state.mouseX;
  in.mouseY = state.mouseY;
  in.mouseButtons = state.mouseButtons;
  in.shift = ShiftHeld() != 0;
  return in;
}
PlayerInputSource source = DeviceInput;

Transform camera;
Vec3i freePosition;
int32_t freeHeading = 0, freePitch = 0;
bool robotView = false;
int lastMiddleClick = -1000;

// The follow camera's keys while Shift is held: flag, orbit turn, distance and height steps.
struct CameraKey {
  int32_t flag;
  int32_t turn, zoom, raise;
};
constexpr CameraKey kCameraKeys[] = {
    {0x1, -90, 0, 0},     // left
    {0x2, 90, 0, 0},      // right
    {0x100, 0, -200, 0},  // Page Up: closer
    {0x10000, 0, 200, 0}, // Page Down: farther
    {0x4, 0, 0, -100},    // up: higher
    {0x8, 0, 0, 100},     // down: lower
    {0x40, 0, 0, -156},   // keypad +: higher, faster
    {0x4000, 0, 0, 156},  // keypad -: lower, faster
};
constexpr int32_t kFollowOn = 0x80, kFollowOff = 0x8000;
constexpr int kCameraKeyTicks = 4;

void SlewLocalWalker(const PlayerInput& in) {
  PodObject* pod = GetPlayerPod();
  if (!pod) return;
  pod->heading += in.turn / 4;
  const int32_t forward = -in.y;
  if (in.buttons & 2) {
    pod->position.y -= 2 * forward;
  } else {
    pod->position = PolarOffset(pod->position, forward, pod->heading);
  }
  pod->position = PolarOffset(pod->position, in.twist, pod->heading + kQuarterTurn);
}

// The clock of the last camera key step while camera keys are held; -1 while none is.
int cameraKeyClock = -1;

// How many steps the held camera keys move the orbit in this input pass: one at once when they
// are pressed, then one a world step (4 ticks) however many frames the world step takes. At
// hundreds of frames a second a step a frame sent the camera round several times a second.
int CameraKeySteps() {
  if (cameraKeyClock < 0 || GameClock < cameraKeyClock) {
    cameraKeyClock = GameClock;
    return 1;
  }
  const int steps = (GameClock - cameraKeyClock) / kCameraKeyTicks;
  cameraKeyClock += steps * kCameraKeyTicks;
  return steps;
}

// The mouse's motion turns the local walker and moves its view up or down by its counts, the
// same angle a count both ways, up to the view's limits. A motion up or down ends a pending
// view centring and the view's levelling, as the look keys do.
void MouseLook(int32_t dx, int32_t dy) {
  PodObject* pod = GetPlayerPod();
  if (!pod || (dx == 0 && dy == 0)) return;
  pod->heading = (pod->heading + dx * kMouseAngleStep) & kAngleMask;
  if (dy == 0) return;
  const int32_t pitch = std::clamp(AngleDelta(0, pod->pitch) - dy * kMouseAngleStep, -kTurretLimit, kTurretLimit);
  pod->SetPitch(pitch);
  pod->viewReset = 0;
  pod->autoLevel = 0;
  pod->pitchTargetMode = 0;
}

}  // namespace

void SetPlayerInputSource(PlayerInputSource s) { source = s ? s : DeviceInput; }

void PlayerInputStep() { ApplyPlayerInput(source(kInputRange, ChatTypingActive() ? 1 : 0)); }

void ApplyPlayerInput(const PlayerInput& in) {
  if (in.cameraFlags) {
    if (in.cameraFlags & kFollowOn) FollowCameraOn = 1;
    if (in.cameraFlags & kFollowOff) FollowCameraOn = 0;
    const int steps = CameraKeySteps();
    if (FollowCameraOn)
      for (const CameraKey& k : kCameraKeys)
        if (in.cameraFlags & k.flag) {
          TheFollowCamera.Turn(k.turn * steps);
          for (int i = 0; i < steps; ++i) TheFollowCamera.Zoom(k.zoom);
          TheFollowCamera.Raise(k.raise * steps);
        }
    return;
  }
  cameraKeyClock = -1;
  if (in.shift && (in.mouseButtons || in.mouseX || in.mouseY)) {
    if (in.mouseButtons == 2 && GameClock - lastMiddleClick > kMiddleClickGap) {
      lastMiddleClick = GameClock;
      FollowCameraOn = !FollowCameraOn;
    }
    TheFollowCamera.Turn(in.mouseX / 16);
    TheFollowCamera.Zoom(in.mouseY / 4);
    return;
  }
  if (SlewMode) return SlewLocalWalker(in);
  // Every control reaches the walker through its input record's button bits, the record that
  // a walker driven over the network gets; no control flag is taken as a record bit as it is.
  const PodInputRecord record{in.x + in.turn, in.y + in.pitch, in.twist, in.fourth, WalkerRecordButtons(in.flags)};
  ApplyPodInput(-1, 0, record);
  MouseLook(in.mouseX, in.mouseY);
}

void SetFreeCamera(int32_t x, int32_t y, int32_t z, int32_t heading, int32_t pitch) {
  freePosition = Vec3i{x, y, z};
  freeHeading = heading;
  freePitch = pitch;
}

void PlaceCamera() {
  Vec3i stored = freePosition;
  int32_t heading = freeHeading, pitch = freePitch;
  PodCameraTarget view;
  // The follow camera, once switched on, takes the view from the walker's own eye: the eye view
  // would otherwise always win while the local walker exists, and the follow camera could never
  // be seen.
  const bool following = FollowCameraOn && !ScreenBurstRunning() && TheFollowCamera.Update(true);
  robotView = !following && !ScreenBurstRunning() && GetPodCameraTarget(-1, nullptr, &view);
  if (robotView) {
    stored = Vec3i{view.eye.x, view.eye.y - kEyeRaise, view.eye.z};
    // This camera looks along its heading (heading 0 along +z), as a walker walks and aims along
    // its own: the view looks where the guns point. Turned by a half turn, as a camera that looks
    // along -z would need, the player saw behind the walker and shot at what was out of sight.
    heading = view.heading + view.turret;
    pitch = view.pitch;
  } else if (following) {
    TheFollowCamera.Place(&stored, &heading, &pitch);
  }
  if (ShakeRunning()) {
    int32_t dx, dy, dz, da, db;
    ShakeOffsets(&dx, &dy, &dz, &da, &db);
    stored = Vec3i{stored.x + dx, stored.y + dy, stored.z + dz};
    pitch += da;
    heading += db;
  } else if (!robotView && !following && GameClock - AmbientSoundTime >= AmbientSoundPeriod) {
    if (AmbientSoundTime != 0) PlayRandomMultimediaSound(kNarrationGroup);
    AmbientSoundTime = GameClock;
    AmbientSoundPeriod = quarn::rand() % 1440 + 960;
  }
  SetListener(stored.x / 4, stored.y / 4, stored.z / 4, heading);
  camera.SetPosition(stored.x, stored.y, stored.z);
  // Heading turns about the vertical (the third angle), pitch about the sideways axis, as for
  // every object; the second angle would roll the view.
  camera.SetAngles(pitch, 0, heading);
  camera.SetWorldToInverse();
}

bool RobotViewActive() { return robotView; }
const Transform& CameraTransform() { return camera; }

void BindFollowCamera() {
  TheFollowCamera.SetTarget(false, PlayerPodId(), Vec3i{});
  TheFollowCamera.ResetOrbit();
}
