// The radar: a 128 x 128 HUD panel in the lower left that shows the contacts the player walker's
// awareness knows, turned so that the walker's heading points up, inside a compass ring. Four
// range steps; team colours; shapes for some object kinds; a ring around the current target; the
// blips jitter while the walker is jammed.
#pragma once
#include <cstdint>
#include <vector>

#include "gfont/hud_panel.h"
#include "inc/math/vec3i.h"

class Awareness;

// A point list: count, x and y coordinates.
struct HudArrayPair {
  int count = 0;
  std::vector<float> x;
  std::vector<float> y;
};

// Panel size, place and the palette entries written over the picture's.
constexpr int kRadarSize = 128;
constexpr int kRadarX = 10;
constexpr int kRadarY = 342;
constexpr int kRadarTargetColour = 204;
constexpr int kRadarLetterColour = 63;
// A repaint when the walker turned by this many steps; otherwise every kRadarRepaintEvery updates.
constexpr int kRadarTurnSteps = 45;
constexpr int kRadarRepaintEvery = 8;
constexpr int kRadarRandomCount = 1024;

// The colour of a contact's team: 0/7 magenta 200, 1/8 red 201, 2/9 green 202, 3/10 blue 203,
// any other yellow 204.
int RadarTeamColour(int team);

// The points of a bit-font glyph drawn as a compass letter: every set bit of its rows down to the
// last non-empty one, centred across by half the advance width and moved down by base.
HudArrayPair RadarLetterPoints(int code, int base, bool mirrorX, bool mirrorY);

// Where a contact at offset (dx, dz) = player - contact shows on a radar drawn at a heading and a
// range step (1..4): false when it is beyond the radar; the waypoint kind stays on the ring.
bool RadarBlipCentre(double dx, double dz, int kind, int rangeStep, int drawnHeading, int* x, int* y);

class RadarHud : public HudPanel {
 public:
  RadarHud();
  ~RadarHud() override;

  // Loads "radar.pcx" and makes the texture; a missing picture leaves the radar cleared.
  void Init(int refreshPeriod);
  void Update() override;
  void Draw() override;
  using HudPanel::Draw;
  void NextRange();
  void PrevRange();

  // One contact at position c of a kind, team and id, seen from the player at p.
  void DrawContact(const Vec3i& p, const Vec3i& c, int kind, int team, int id, bool jitter);
  void DrawCompass();

  // A heading no walker has: the next update repaints whatever the turn.
  static constexpr int kNoHeading = 0x7FFFFFFF;

  int imageWidth = 0;
  int imageHeight = 0;
  int drawnHeading = kNoHeading;
  int updateCount = 0;
  Awareness* awareness = nullptr;  // the player walker's; null draws nothing
  int rangeStep = 1;
  int randomTable[kRadarRandomCount] = {};
  int randomIndex = 0;

  // "n", "s", "e" (mirrored left-right), "w" (mirrored top-bottom), built at the first Init.
  static HudArrayPair letters[4];

 private:
  void Repaint(int heading, bool jammed);
};

// The game's radar.
RadarHud& TheRadarHud();
