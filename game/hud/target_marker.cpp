/*
 * Projects the player's target to the screen and animates brackets around it, and separately draws
 * direction chevrons, the attitude scales and a test marker. For the target, Update finds the
 * object and hands its screen place to the tracker, Tick advances the animation, and Draw turns
 * the tracker's state into triangles. Chevrons come from a linked list of markers owned elsewhere,
 * walked by DrawScreenMarkers. Both paths lay themselves out on the shared screen size, so
 * SetHudScreenSize has to follow a change of resolution.
 */
#include "game/hud/target_marker.h"

#include <algorithm>
#include <cmath>

#include "game/hud/hud_interface.h"
#include "game/messages/player_target.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"
#include "inc/render_globals.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"

namespace {

// Line drawing uses the halves as its origin, while the brackets and the target's clamping use the
// full width and height.
HudScreenSize screen;
ScreenMarker* head = nullptr;

struct Segment {
  float x1, y1, x2, y2;
};

// Screen y grows downward, so the tip at (0, -10) points up before any rotation.
constexpr Segment kChevron[] = {{-10, 10, 0, -10}, {0, -10, 10, 10}, {-5, 5, 0, -5}, {0, -5, 5, 5}};
// Both pointers have their tip at (0, 0), so the offset given to DrawShape is the spot on the
// scale they point at.
constexpr Segment kTwistPointer[] = {{-5, -5, 5, -5}, {5, -5, 0, 0}, {0, 0, -5, -5}};
constexpr Segment kPitchPointer[] = {{-5, -5, -5, 5}, {-5, 5, 0, 0}, {0, 0, -5, -5}};
constexpr float kMarkerRadius = 80;
// 796 steps of twist reach the end of the 100-pixel scale; the pitch scale is 50 pixels.
constexpr float kTwistScale = 0.12562814f;
constexpr float kPitchScale = 0.06281407f;

void DrawShape(const Segment* shape, int count, float dx, float dy, uint32_t colour) {
  for (int i = 0; i < count; ++i)
    DrawScreenLine(shape[i].x1 + dx, shape[i].y1 + dy, shape[i].x2 + dx, shape[i].y2 + dy, colour);
}

// The debug key's test marker: a white post with a cross bar where the local walker stood.
bool testMarkerSet = false;
// Holds a meaningful place only while testMarkerSet is true.
Vec3i testMarker;
constexpr int32_t kTestMarkerHeight = 1500;
constexpr int32_t kTestMarkerArm = 500;
constexpr uint32_t kTestMarkerColour = 0xFFFFFFFFu;

void DrawTestMarkerLines() {
  const float x = float(testMarker.x), y = float(testMarker.y), z = float(testMarker.z);
  // World y also grows downward, so the post's top is y minus its height. The bar sits halfway up,
  // 750 above the foot, with arms along x and z so that it shows from any side.
  const float top = y - float(kTestMarkerHeight), bar = y - float(kTestMarkerHeight) / 2, arm = float(kTestMarkerArm);
  Draw3DLineInState(Vec3{x, y, z}, Vec3{x, top, z}, kTestMarkerColour);
  Draw3DLineInState(Vec3{x - arm, bar, z}, Vec3{x + arm, bar, z}, kTestMarkerColour);
  Draw3DLineInState(Vec3{x, bar, z - arm}, Vec3{x, bar, z + arm}, kTestMarkerColour);
}

// The bracket restart places and directions: from the left, right, top and bottom.
constexpr float kStart[4][4] = {{-640, 0, kBracketSpeed, 0},
                                {640, 0, -kBracketSpeed, 0},
                                {0, -640, 0, kBracketSpeed},
                                {0, 640, 0, -kBracketSpeed}};

}  // namespace

void SetHudScreenSize(int width, int height) {
  screen.width = width;
  screen.height = height;
  screen.halfWidth = width / 2;
  screen.halfHeight = height / 2;
}

const HudScreenSize& HudScreen() { return screen; }

void DrawScreenLine(float x1, float y1, float x2, float y2, uint32_t colour) {
  const float cx = float(screen.halfWidth), cy = float(screen.halfHeight);
  ActiveRenderBackend().DrawLine(x1 + cx, y1 + cy, x2 + cx, y2 + cy, colour);
}

// ---- Screen markers ---------------------------------------------------------------------

ScreenMarker::~ScreenMarker() { Unlink(); }

ScreenMarker* ScreenMarker::Head() { return head; }

void ScreenMarker::Init(GameObject* object, const MarkerColour& colour) {
  SetObject(object);
  colour_ = colour;
  Unlink();  // a second Init moves the node to the head instead of linking it twice
  next_ = head;
  prev_ = nullptr;
  // The old head needs its back link, because Unlink takes a node without one for the head of the
  // list.
  if (head) head->prev_ = this;
  head = this;
  linked_ = true;
}

void ScreenMarker::Init(GameObject* object, uint32_t packedColour) {
  Init(object, MarkerColour{});
  SetColor(packedColour);
}

void ScreenMarker::InitAt(const Vec3i* point, uint32_t packedColour) {
  Init(nullptr, packedColour);
  // Init with a null object has just cleared point_, so this has to come last. The address is
  // kept, not the coordinates, so the point must outlive its use by the marker.
  point_ = point;
}

// Keeping the address of the position lets the chevron follow a moving object without further
// calls. The object must not be destroyed while the marker still points at it.
void ScreenMarker::SetObject(GameObject* object) { point_ = object ? &object->position : nullptr; }

void ScreenMarker::SetColor(uint32_t packed) {
  colour_.packed = packed;
  colour_.alpha = uint8_t(packed >> 24);
  colour_.red = uint8_t(packed >> 16);
  colour_.green = uint8_t(packed >> 8);
  colour_.blue = uint8_t(packed);
}

void ScreenMarker::Unlink() {
  // A marker alone in the list has two null links, just like one outside it, so the flag is what
  // tells them apart. It also makes a second call, such as the destructor's, do nothing.
  if (!linked_) return;
  if (prev_) prev_->next_ = next_;
  else head = next_;
  if (next_) next_->prev_ = prev_;
  prev_ = next_ = nullptr;
  linked_ = false;
}

// For bearing 100, heading 300 and no twist the difference is -200, which the 12-bit mask wraps to
// 3896.
int ScreenMarkerAngle(int bearing, int heading, int twist) { return (bearing - heading - twist) & kAngleMask; }

void DrawScreenMarkerAt(int angle, uint32_t colour) {
  const float c = TableCos(angle & kAngleMask), s = TableSin(angle & kAngleMask);
  for (const Segment& seg : kChevron) {
    // The chevron is moved up by the radius and then turned about the screen centre. At angle 0
    // its tip is at (0, -90), straight above the centre; a quarter turn, 1024, brings it to (90,
    // 0) on the right.
    const float ay = seg.y1 - kMarkerRadius, by = seg.y2 - kMarkerRadius;
    DrawScreenLine(seg.x1 * c - ay * s, ay * c + seg.x1 * s, seg.x2 * c - by * s, by * c + seg.x2 * s, colour);
  }
}

void DrawAttitudeLadder(int twist, int pitch) {
  // Folding gives signed offsets around 0, and a scale is left out when its offset is exactly 0. A
  // t of 398 puts the twist pointer 50 pixels right of the middle; a p of 398 puts the pitch
  // pointer 25 pixels above it.
  const int t = AngleDelta(0, twist), p = AngleDelta(0, pitch);
  if (t != 0) {
    DrawScreenLine(-100, 55, 100, 55, kLadderColour);
    DrawScreenLine(-100, 55, -100, 60, kLadderColour);
    DrawScreenLine(100, 55, 100, 60, kLadderColour);
    DrawScreenLine(0, 55, 0, 60, kLadderColour);
    DrawShape(kTwistPointer, 3, float(t) * kTwistScale, 54, kLadderColour);
  }
  if (p != 0) {
    DrawScreenLine(100, -50, 100, 50, kLadderColour);
    DrawScreenLine(100, -50, 105, -50, kLadderColour);
    DrawScreenLine(100, 50, 105, 50, kLadderColour);
    DrawScreenLine(100, 0, 105, 0, kLadderColour);
    DrawShape(kPitchPointer, 3, 98, -float(p) * kPitchScale, kLadderColour);
  }
}

void DrawTestMarker(int x, int y, int z) {
  testMarkerSet = true;
  testMarker = Vec3i{x, y, z};
}

bool TestMarkerPoint(Vec3i* at) {
  if (testMarkerSet && at) *at = testMarker;
  return testMarkerSet;
}

void ClearTestMarker() { testMarkerSet = false; }

void DrawScreenMarkers() {
  RenderBackend& backend = ActiveRenderBackend();
  // Line state 1 has to be set before the test marker's 3D lines, which rely on the state already
  // in force, and it is put back to 0 at the end whether or not there is a walker.
  backend.LineState(1);
  if (testMarkerSet) DrawTestMarkerLines();
  const PodObject* walker = GetPlayerPod();
  if (walker) {
    for (ScreenMarker* m = head; m; m = m->next()) {
      // A marker without a point stays linked, so it can be given one later without another Init.
      if (!m->point()) continue;
      const int bearing = HeadingTo(walker->position, *m->point());
      DrawScreenMarkerAt(ScreenMarkerAngle(bearing, walker->heading, walker->turretAngle), m->colour().packed);
    }
    DrawAttitudeLadder(walker->turretAngle, walker->pitch);
  }
  backend.LineState(0);
}

// ---- Tracker ------------------------------------------------------------------------------

void TargetTracker::Set(int newId, float sx, float sy, const Vec3& viewPoint, int targetTeam, bool clamped) {
  // The same id just moves the brackets with the target; restarting them on each update would keep
  // them from ever arriving.
  if (newId != id) {
    id = newId;
    for (int i = 0; i < 4; ++i) brackets[i] = Bracket{kStart[i][0], kStart[i][1], kStart[i][2], kStart[i][3]};
    stepsLeft = kBracketSteps;
    pulse = 0;
  }
  x = sx;
  y = sy;
  distance = viewPoint.Length();
  team = targetTeam;
  offScreen = clamped;
}

void TargetTracker::Tick() {
  if (stepsLeft > 0) {
    for (Bracket& b : brackets) {
      // Fifteen steps of 42 cover 630 of the 640 pixels, so the bracket that starts at -640 comes
      // to rest at -10.
      b.x += b.vx;
      b.y += b.vy;
    }
    --stepsLeft;
  } else {
    pulse = (pulse + 1) % kPulseSteps;
  }
}

int TargetTracker::Spacing() const {
  if (offScreen) return 38;
  // At distance 16000 the spacing is 40, and from 48000 outward it stays at 20, so far targets get
  // tighter brackets.
  return std::clamp(int((80000 - distance) / 1600), 20, 60);
}

// The arms shrink from 23 to 8 as the brackets fly in.
int TargetTracker::ArmSize() const { return offScreen ? 16 : stepsLeft + 8; }

uint32_t TargetTracker::Colour() const {
  // The brackets brighten from 15 to 239 during the flight and settle at 130 once no steps are
  // left.
  const uint32_t b = stepsLeft > 0 ? uint32_t(std::max(0, 255 - 16 * stepsLeft)) : 130u;
  uint32_t rgb = 0;
  switch (team) {
    case 0: rgb = b << 16 | b; break;
    case 1: rgb = b << 16; break;
    case 2: rgb = b << 8; break;
    case 3: rgb = b; break;
    default: rgb = b << 16 | b << 8 | b; break;  // no team: grey
  }
  return 0xFF000000u | rgb;
}

bool TargetTracker::Corners(int i, float out[3][2]) const {
  const Bracket& b = brackets[i];
  // One velocity component is 42 or -42 and the other is 0, so dividing by the speed gives a unit
  // direction pointing away from the target's centre at rest. The bracket flying in from the left
  // therefore ends on the right: with spacing 30 its tip rests 20 pixels right of the target.
  const float ux = b.vx / kBracketSpeed, uy = b.vy / kBracketSpeed;
  const float l = float(Spacing()), s = float(ArmSize());
  float px = x + l * ux + b.x, py = y + l * uy + b.y;
  if (stepsLeft == 0) {
    // The pulse counter becomes a triangle wave, rising from 0 to 8 and falling back to 0 at 16.
    // At its peak the bracket is pushed out by 8 * 42 / 64 = 5.25 pixels.
    const int q = pulse > 7 ? kPulseSteps - 1 - pulse : pulse;
    px += float(q) * b.vx / 64;
    py += float(q) * b.vy / 64;
  }
  // The tip at the bracket's place, the base arm-size further out and arm-size wide.
  const float bx = px + s * ux, by = py + s * uy;
  const float nx = -uy * s / 2, ny = ux * s / 2;
  const float corners[3][2] = {{px, py}, {bx + nx, by + ny}, {bx - nx, by - ny}};
  for (int k = 0; k < 3; ++k) {
    out[k][0] = corners[k][0];
    out[k][1] = corners[k][1];
    // One corner off the screen drops the whole bracket. The array may be partly filled by then,
    // so callers must not use it after false.
    if (out[k][0] < 0 || out[k][1] < 0 || out[k][0] >= float(screen.width) || out[k][1] >= float(screen.height))
      return false;
  }
  return true;
}

void TargetTracker::Draw() const {
  RenderBackend& backend = ActiveRenderBackend();
  if (UseGlide) {
    backend.AlphaState(0);
    backend.DepthMode(0);
  }
  SelectRenderTexture(-1);  // through the renderer's record of the current texture
  const uint32_t colour = Colour();
  for (int i = 0; i < 4; ++i) {
    float c[3][2];
    if (!Corners(i, c)) continue;
    D3DTLVERTEX v[3];
    for (int k = 0; k < 3; ++k) {
      // D3DTLVERTEX carries points already in screen space, so the corners go in unchanged, and an
      // equal rhw leaves out any perspective.
      v[k].sx = c[k][0];
      v[k].sy = c[k][1];
      v[k].sz = 1;
      v[k].rhw = 1;
      v[k].color = colour;
    }
    backend.DrawFan(3, v);
  }
}

// ---- Target marker ------------------------------------------------------------------------

void TargetMarker::Update() {
  // No target: nothing to follow, and no brackets left behind from the last one.
  if (PlayerTargetId < 0) {
    Clear();
    return;
  }
  if (PlayerTargetId != targetId) targetId = PlayerTargetId;
  // Found again each time: a target that went away leaves no object to read.
  target = PhysicsOfId(targetId);
  if (!target) {
    Clear();
    SetPlayerTarget(-1);
    return;
  }
  targetTeam = target->TeamIndex();
  // Subtracting the offset raises the aimed point above the object's position, as world y grows
  // downward.
  const Vec3 world{float(target->position.x), float(target->position.y - target->aimOffset), float(target->position.z)};
  Vec3 view;
  view.Transform(world, WorldViewMatrix());
  float sx = 0, sy = 0;
  ProjectToScreen(view, &sx, &sy);
  const float right = float(screen.width - 1), bottom = float(screen.height - 1);
  // This test must read the projected place before the two clamps overwrite it. On a 640 x 480
  // screen the limits are 1 to 639 and 1 to 479; std::clamp needs the lower one not to exceed the
  // upper, so the screen must be at least 2 pixels each way.
  const bool clamped = sx < 1 || sx > right || sy < 1 || sy > bottom;
  sx = std::clamp(sx, 1.0f, right);
  sy = std::clamp(sy, 1.0f, bottom);
  tracker.Set(targetId, sx, sy, view, targetTeam, clamped);
}

void TargetMarker::Draw() const {
  if (targetId >= 0 && tracker.id == targetId) tracker.Draw();
}

void TargetMarker::Tick() {
  if (targetId >= 0) tracker.Tick();
}

void TargetMarker::Clear() {
  targetId = -1;
  target = nullptr;
  // Resetting the tracker's id makes the brackets fly in again even if the same target is chosen
  // next, since Set restarts them on a changed id.
  tracker.id = -1;
}

TargetMarker& TheTargetMarker() {
  static TargetMarker marker;
  return marker;
}

void TargetMarkerCreate() { TheTargetMarker().Clear(); }
void TargetMarkerTick() { TheTargetMarker().Tick(); }
void TargetMarkerUpdate() { TheTargetMarker().Update(); }
void TargetMarkerDraw() { TheTargetMarker().Draw(); }

void TargetMarkerSetObject(int id) {
  // A cleared target takes the brackets away at once; a new one is picked up by the update.
  if (id < 0) TheTargetMarker().Clear();
}
