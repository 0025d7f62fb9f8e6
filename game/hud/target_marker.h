// Overlays drawn straight into the 3D view (not through panels): the target marker, four
// arrow brackets around the player's current target; screen markers, chevrons on a circle
// around the screen centre pointing toward objects the game wants found; and the attitude
// ladder, the torso-twist and pitch scales of the player walker. Lines and triangles go
// through the active render back end.
#pragma once
#include <cstdint>

#include "inc/math/vec3.h"
#include "inc/math/vec3i.h"

class GameObject;

// The screen the overlays are laid out on (SetHudScreenSize, declared in hud_interface.h).
struct HudScreenSize {
  int width = 640;
  int height = 480;
  int halfWidth = 320;
  int halfHeight = 240;
};
const HudScreenSize& HudScreen();

// A line from (x1, y1) to (x2, y2) relative to the screen centre.
void DrawScreenLine(float x1, float y1, float x2, float y2, uint32_t colour);

struct MarkerColour {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  uint32_t packed = 0;  // 0xAARRGGBB
};

// A chevron that points from the player walker toward an object or a world point (a marker
// entity that is no game object, such as the waypoint's); every marker is a node of one list
// (newest first), unlinked when it is destroyed.
class ScreenMarker {
 public:
  ScreenMarker() = default;
  ~ScreenMarker();
  ScreenMarker(const ScreenMarker&) = delete;
  ScreenMarker& operator=(const ScreenMarker&) = delete;

  void Init(GameObject* object, const MarkerColour& colour);
  void Init(GameObject* object, uint32_t packedColour);
  void InitAt(const Vec3i* point, uint32_t packedColour);
  // Null hides the chevron.
  void SetObject(GameObject* object);
  void SetPoint(const Vec3i* point) { point_ = point; }
  void SetColor(uint32_t packedColour);
  void Unlink();

  // The point followed (the object's position); null while inactive.
  const Vec3i* point() const { return point_; }
  const MarkerColour& colour() const { return colour_; }
  bool linked() const { return linked_; }
  ScreenMarker* next() const { return next_; }
  static ScreenMarker* Head();

 private:
  const Vec3i* point_ = nullptr;  // null: inactive
  MarkerColour colour_;
  ScreenMarker* prev_ = nullptr;
  ScreenMarker* next_ = nullptr;
  bool linked_ = false;
};

// The chevron's angle on the circle for a marker at bearing `bearing` from a walker with a
// heading and torso twist (12-bit, masked so it is never negative).
int ScreenMarkerAngle(int bearing, int heading, int twist);
// One marker's chevron at an angle, in a packed colour.
void DrawScreenMarkerAt(int angle, uint32_t colour);
// The debug key's white test marker (DrawTestMarker places it, DrawScreenMarkers draws it each
// frame from then on): where it stands, false while none was placed; ClearTestMarker takes it
// away.
bool TestMarkerPoint(Vec3i* at);
void ClearTestMarker();
// The two scales for a torso twist and a pitch (any 12-bit angles; folded to -2048..2047).
void DrawAttitudeLadder(int twist, int pitch);

constexpr uint32_t kLadderColour = 0xFF00FF00u;
constexpr int kBracketSteps = 15;
constexpr int kBracketSpeed = 42;
constexpr int kPulseSteps = 17;  // the pulse counter runs 0..16

// The brackets' animation and what they are drawn around.
class TargetTracker {
 public:
  struct Bracket {
    float x = 0, y = 0;    // offset from the resting place
    float vx = 0, vy = 0;  // per animation step
  };

  // The target's screen place, the view-space point it was projected from, its team and
  // whether it was clamped to the screen edge. A new id restarts the brackets.
  void Set(int id, float screenX, float screenY, const Vec3& viewPoint, int targetTeam, bool offScreen);
  void Tick();
  void Draw() const;

  // Bracket spacing and arm size as drawn now; the colour for the team.
  int Spacing() const;
  int ArmSize() const;
  uint32_t Colour() const;
  // Corners of bracket i (tip first); false when the bracket is not drawn (a corner off screen).
  bool Corners(int i, float out[3][2]) const;

  int id = -1;
  Bracket brackets[4];
  int stepsLeft = 0;
  int pulse = 0;
  float x = 0, y = 0;
  float distance = 0;
  int team = 0;
  bool offScreen = false;
};

class TargetMarker {
 public:
  // Follows the player's current target: a target that no longer answers clears the player's
  // target; its place is projected to the screen each update.
  void Update();
  void Draw() const;
  void Tick();
  // Forgets the target (the player's target was cleared).
  void Clear();

  int targetId = -1;
  GameObject* target = nullptr;  // found again by id each update
  int targetTeam = 0;
  TargetTracker tracker;
};

TargetMarker& TheTargetMarker();
