// The mission planner: a 128 x 128 panel in the lower right corner showing the city's map
// picture "map%d.gif" turned so that the walker's heading points up and zoomed around the
// walker. While the command menu shows a module page the mouse moves a cursor on it, and the
// point under the cursor becomes the delivery drop point. With the game value god set every
// walker blinks on it.
#pragma once
#include <climits>
#include <cstdint>

#include "gfont/hud_panel.h"

class PodObject;

struct MouseSample;
struct FillCorner;

constexpr int kPlannerSize = 128;
constexpr int kPlannerX = 502;
constexpr int kPlannerY = 342;
constexpr float kPlannerZoom = 0.1f;
constexpr float kPlannerZoomStep = 0.004f;
// The smallest zoom the corner fitting shrinks to, and the step it shrinks by.
constexpr float kPlannerFitZoom = 0.01f;
constexpr float kPlannerFitStep = 0.001f;
// ScaleDown stops here: a zoom of 0 or below would turn the map upside down.
constexpr float kPlannerMinZoom = 0.001f;

// Integer square root by the bit-pair method (result bits from 2^15 down): floor(sqrt(v)).
uint32_t IntSqrt(uint32_t v);

// The 16.16 map coordinate of a world coordinate for a map side of `side` pixels: world
// -196608..196608 spans the picture.
int64_t PlannerMapCoordinate(int32_t world, int side);

// Reads the drop-point chooser: false when there is none (no module page open or no mouse).
using PlannerChooser = bool (*)(MouseSample* sample);

class MPlannerHud : public HudPanel {
 public:
  // Loads "map%d.gif" for the map number; without it the panel stays uncreated.
  void Init(int refreshPeriod);
  void Update() override;
  void Draw() override;
  using HudPanel::Draw;
  void ResetView();
  // Zoom out (up) or in (down) by 0.004.
  void ScaleUp();
  void ScaleDown();

  // The view's corners in the picture (16.16), for the zoom in force, around a walker's map
  // position; false, with the zoom shrunk down to 0.01, when no zoom lets them all lie inside.
  bool FitCorners(int64_t mapX, int64_t mapZ, int heading, FillCorner out[4]);

  static constexpr int kNone = INT_MAX;

  int mapWidth = 0;
  int mapHeight = 0;
  float zoom = kPlannerZoom;
  int cursorX = 64;
  int cursorY = 50;
  int cursorX64 = 64 * 64;
  int cursorY64 = 50 * 64;
  int cursorMoved = 0;
  int buttons = 0;
  int lastX = kNone;
  int lastZ = kNone;
  int lastHeading = kNone;
  int darkest = 0;
  int brightest = 0;
  bool blink = false;
  bool painted = false;  // repainted since Init: before that the texture holds no map
  int blinkTick = 0;
  PlannerChooser chooser = nullptr;  // the mouse while a module page is open, unless a test puts its own

 private:
  // Moves the cursor by the sample and hands the drop point under it to the game.
  void ReadChooser(const MouseSample& sample, const PodObject& walker);
  void Repaint(const PodObject& walker, bool withCursor);
  // A size x size square centred on the corner of pixel (cx, cy) plus half a pixel: size 1 is
  // the pixel itself, size 2 adds the pixels left of and above it.
  void Square(int cx, int cy, int size, int colour);
  void DrawWalkers();
};

// The mission's planner.
MPlannerHud& TheMPlannerHud();
