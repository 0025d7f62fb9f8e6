/*
 * Paints the map view around the player's walker and lets the mouse choose a drop point on it.
 * Update either passes a mouse sample to ReadChooser or skips the frame when the walker has hardly
 * moved; Repaint then converts the walker's position to picture coordinates, has FitCorners find
 * the picture area to show, and fills the panel from it. The last fields hold the state last
 * painted, and kNone in one forces a repaint. The scale calls, edge pushes and FitCorners all
 * change the same zoom. Init has to load the picture before Update does anything.
 */
#include "game/hud/mplanner_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/config/game_values.h"
#include "game/hud/command_menu.h"
#include "game/hud/hud_interface.h"
#include "game/hud/poly_fill.h"
#include "game/input/mouse_sample.h"
#include "game/messages/game_messages.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/math/angles.h"
#include "inc/math/vec3i.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "obj3d/image_file.h"

namespace {

constexpr int kCentre = kPlannerSize / 2;
constexpr int64_t kOne = 65536;
constexpr int64_t kWorldHalf = 196608;
constexpr int kCursorStartY = 50;
constexpr int kCursorEdge64 = (kPlannerSize - 1) * 64;  // 8128
// Used for world units and heading units alike. The corner turns lie 1024 apart, so a full turn is
// 4096 and 20 units are about 1.8 degrees.
constexpr int kRepaintMove = 20;
// The cursor is bright for ticks 0 to 59 after a move and dark for 60 to 89, then the cycle starts
// again.
constexpr int kCursorDimAfter = 60;
constexpr int kCursorCycle = 90;
constexpr int kBlinkTicks = 10;
// The view's corners at these turns from the heading: top left, top right, bottom right,
// bottom left.
constexpr int kCornerTurns[4] = {-512, 512, 1536, -1536};
// The walker's mark in the middle of the view.
constexpr int kCentreMark[][2] = {{62, 66}, {63, 66}, {66, 66}, {65, 66}, {63, 65},
                                  {65, 65}, {63, 64}, {65, 64}, {64, 63}, {64, 62}};
constexpr int kChooserFirstButton = 1, kChooserSecondButton = 4;

// The page test comes first, so the mouse is not read while no module page is open.
bool ReadModulePageMouse(MouseSample* sample) { return CommandMenuInModulePage() && ReadMouse(sample); }

// The 64-bit parameters keep the difference from overflowing when one side is kNone, which is
// INT_MAX, and the other is negative.
bool Far(int64_t a, int64_t b) { return std::llabs(a - b) >= kRepaintMove; }

// Adds a move to a 1/64 cursor coordinate; true when it was pushed past an edge (and held).
bool MoveCursor(int* value64, int32_t delta) {
  const int64_t v = int64_t{*value64} + delta;
  if (v < 0) {
    *value64 = 0;
    return true;
  }
  // Values up to 8191 still belong to pixel 127 and count as free movement. 8190 + 5 = 8195 is a
  // push and is held at 8128.
  if (v >= int64_t{kPlannerSize} * 64) {
    *value64 = kCursorEdge64;
    return true;
  }
  *value64 = static_cast<int>(v);
  return false;
}

}  // namespace

uint32_t IntSqrt(uint32_t v) {
  uint32_t root = 0;
  for (int bit = 15; bit >= 0; --bit) {
    // Tries each bit from the top and keeps it while the square still fits: for 10, bit 2 is kept
    // (4), then 3 (9), giving 3. The largest trial, 65535, squares without overflowing 32 bits.
    const uint32_t trial = root | (1u << bit);
    if (trial * trial <= v) root = trial;
  }
  return root;
}

int64_t PlannerMapCoordinate(int32_t world, int side) {
  // Multiplying before dividing keeps the fraction. World 0 on a side of 512 gives 256 * 65536,
  // the middle. Positions outside the world are not clamped and land outside the picture.
  return (2 * int64_t{world} + 2 * kWorldHalf) * side * kOne / (4 * kWorldHalf);
}

void MPlannerHud::Init(int period) {
  image.reset();
  mapWidth = mapHeight = 0;
  painted = false;
  zoom = kPlannerZoom;
  // A chooser set before Init is kept.
  if (!chooser) chooser = ReadModulePageMouse;
  char name[32];
  std::snprintf(name, sizeof name, "map%d.gif", MapType);
  ImageFile picture(name, false);
  // With image still null, Update returns at once, and painted stays false, so MPlannerHudDraw
  // shows nothing.
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return;
  mapWidth = picture.width;
  mapHeight = picture.height;
  image = std::move(picture.pixels);
  if (!Create(kPlannerSize, kPlannerSize, kPlannerSize, kPlannerSize, kPlannerX, kPlannerY, picture.palette, period,
              __FILE__, __LINE__))
    return;
  darkest = DarkestEntry(picture.palette);
  brightest = BrightestEntry(picture.palette);
  filter = 1;
  ResetView();
  Refresh();
}

// Both cursor forms are set together because they must describe the same pixel. The zoom is left
// as it is, and the kNone values make the next Update repaint.
void MPlannerHud::ResetView() {
  cursorMoved = GameClock;
  cursorX = kCentre;
  cursorY = kCursorStartY;
  cursorX64 = cursorX * 64;
  cursorY64 = cursorY * 64;
  buttons = 0;
  lastX = lastZ = lastHeading = kNone;
}

void MPlannerHud::ScaleUp() {
  zoom += kPlannerZoomStep;
  // Without this an unmoved walker would let Update skip the repaint and the new zoom would not
  // show.
  lastHeading = kNone;
  Refresh();
}

void MPlannerHud::ScaleDown() {
  zoom = std::max(zoom - kPlannerZoomStep, kPlannerMinZoom);
  lastHeading = kNone;
  Refresh();
}

void MPlannerHud::Draw() { HudPanel::Draw(0x7FFFFFFFu); }

void MPlannerHud::Update() {
  if (!image) return;
  const PodObject* walker = GetPlayerPod();
  if (!walker) return;
  MouseSample sample;
  // The sample has no initial value, so it may be read only when the chooser returned true.
  const bool withChooser = chooser && chooser(&sample);
  if (withChooser) {
    ReadChooser(sample, *walker);
  } else if (Values.god == 0 && !Far(walker->position.x, lastX) && !Far(walker->position.z, lastZ) &&
             !Far(walker->heading, lastHeading)) {
    // The last fields keep the painted state, not the last one seen, so slow movement adds up
    // until it reaches the limit. An open chooser or god repaints on each update because their
    // marks blink.
    return;
  }
  lastX = walker->position.x;
  lastZ = walker->position.z;
  lastHeading = walker->heading;
  Repaint(*walker, withChooser);
}

void MPlannerHud::ReadChooser(const MouseSample& sample, const PodObject& walker) {
  // Bits that were set in the previous sample and are clear now: going from 5 to 4 releases button
  // 1. Acting on release runs each command once per click.
  const int released = buttons & ~sample.buttons;
  if (released & kChooserFirstButton) TheCommandMenu().ActivateCursor();
  if (released & kChooserSecondButton) TheCommandMenu().CursorDown();
  buttons = sample.buttons;
  if (sample.x || sample.y) {
    const bool pushedX = MoveCursor(&cursorX64, sample.x);
    const bool pushedY = MoveCursor(&cursorY64, sample.y);
    cursorMoved = GameClock;
    cursorX = cursorX64 >> 6;
    cursorY = cursorY64 >> 6;
    // Pushing at an edge zooms the view out.
    if (pushedX || pushedY) zoom += kPlannerZoomStep;
  }
  const int dx = cursorX - kCentre, dy = cursorY - kCentre;
  // Panel y grows downwards, so it is flipped to make up the forward direction.
  const int turn = HeadingTo(Vec3i{0, 0, 0}, Vec3i{dx, 0, kCentre - cursorY});
  // With a map 512 wide and zoom 0.1, one panel pixel is 1536 * 0.1 * 3 = 460.8 world units, so
  // the starting cursor, 14 pixels above the centre, lies about 6451 ahead. The cap at 1e9 below
  // keeps the conversion to 32 bits in range.
  const double distance = double(IntSqrt(uint32_t(dx * dx + dy * dy))) * double(4 * kWorldHalf / mapWidth) * zoom * 3;
  const Vec3i offset = PolarOffset3D(static_cast<int32_t>(std::min(distance, 1e9)), walker.heading + turn, 0);
  const Vec3i point{walker.position.x + offset.x, walker.position.y, walker.position.z + offset.z};
  SetDropPoint(&point);
  DropBeaconSetPosition(point.x, point.z);
}

bool MPlannerHud::FitCorners(int64_t mapX, int64_t mapZ, int heading, FillCorner out[4]) {
  const int64_t right = int64_t{mapWidth} * kOne, bottom = int64_t{mapHeight} * kOne;
  for (;;) {
    // Distance from the walker to each corner in 16.16 picture pixels: 513 * 0.1 = 51.3 pixels for
    // a map 512 wide.
    const double r = double(mapWidth + 1) * double(kOne) * zoom;
    bool inside = true;
    for (int i = 0; i < 4; ++i) {
      const int angle = heading + kCornerTurns[i];
      const int64_t u = mapX + std::llround(r * TableSin(angle));
      const int64_t v = mapZ + std::llround(r * TableCos(angle));
      inside = inside && u >= 0 && v >= 0 && u < right && v < bottom;
      out[i].u = static_cast<int32_t>(std::clamp<int64_t>(u, INT32_MIN, INT32_MAX));
      out[i].v = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
    if (inside) break;
    // The zoom is shrunk in place and not restored, so the view stays closer after leaving the
    // map's border. On failure x and y of the corners are not set, so the caller must not draw
    // them.
    if (zoom <= kPlannerFitZoom) return false;
    zoom -= kPlannerFitStep;
  }
  const int32_t side = kPlannerSize * int32_t{kOne};
  out[0].x = 0, out[0].y = 0;
  out[1].x = side, out[1].y = 0;
  out[2].x = side, out[2].y = side;
  out[3].x = 0, out[3].y = side;
  return true;
}

void MPlannerHud::Square(int cx, int cy, int size, int colour) {
  // Centred on the pixel's middle, size 1 covers exactly the pixel.
  const int32_t mx = cx * int32_t{kOne} + int32_t{kOne} / 2, my = cy * int32_t{kOne} + int32_t{kOne} / 2;
  // For cx = 10, size 2 spans 9.5 to 11.5, which takes in the centres of pixels 9 and 10 but not
  // 11.
  const int32_t h = size * int32_t{kOne} / 2;
  const FillCorner corners[4] = {{mx - h, my - h}, {mx + h, my - h}, {mx + h, my + h}, {mx - h, my + h}};
  FillPolygon(FillTarget{paintPixels, textureWidth, textureHeight, paintPitch}, corners, 4, static_cast<uint8_t>(colour));
}

void MPlannerHud::Repaint(const PodObject& walker, bool withCursor) {
  if (!BeginPaint(image.get(), mapWidth, mapHeight)) return;
  // When the corners do not fit, this blank ground stays and only the marks are drawn on it.
  Clear(0);
  FillCorner corners[4];
  const int64_t mapX = PlannerMapCoordinate(walker.position.x, mapWidth);
  const int64_t mapZ = PlannerMapCoordinate(walker.position.z, mapHeight);
  const bool fitted = FitCorners(mapX, mapZ, walker.heading, corners);
  if (fitted)
    FillTexturedPolygon(FillTarget{paintPixels, textureWidth, textureHeight, paintPitch}, corners, 4,
                        FillSource{image.get(), mapWidth, mapHeight});
  for (const auto& p : kCentreMark) PutPixel(p[0], p[1], brightest);
  if (withCursor) {
    int elapsed = GameClock - cursorMoved;
    if (elapsed >= kCursorCycle) {
      cursorMoved = GameClock;
      elapsed = 0;
    }
    const int colour = elapsed >= kCursorDimAfter ? darkest : brightest;
    Square(cursorX, cursorY, 1, colour);
    Square(cursorX, cursorY, 2, colour);
  }
  if (Values.god != 0 && fitted) {
    if (GameClock - blinkTick >= kBlinkTicks) {
      blink = !blink;
      blinkTick = GameClock;
    }
    // Panel position of a map position: the inverse of the view's affine map.
    const double ax = double(corners[1].u - corners[0].u) / kPlannerSize, ay = double(corners[3].u - corners[0].u) / kPlannerSize;
    const double bx = double(corners[1].v - corners[0].v) / kPlannerSize, by = double(corners[3].v - corners[0].v) / kPlannerSize;
    // Determinant of the map from panel to picture; at 0 the map cannot be inverted and the loop
    // is skipped. With ax = 2, by = -2, ay = bx = 0, offsets du = 20 and dv = -40 give px = 10, py
    // = 20.
    const double det = ax * by - ay * bx;
    for (PodObject* w = GetFirstPod(); w && det != 0; w = GetNextPod(w)) {
      const double du = double(PlannerMapCoordinate(w->position.x, mapWidth) - corners[0].u);
      const double dv = double(PlannerMapCoordinate(w->position.z, mapHeight) - corners[0].v);
      const double px = (du * by - dv * ay) / det, py = (ax * dv - bx * du) / det;
      // The margin of 2 keeps squares that only partly reach into the panel; the filler cuts them
      // at its edges.
      if (!(px >= -2 && py >= -2 && px <= kPlannerSize + 2 && py <= kPlannerSize + 2)) continue;
      const bool own = w == &walker;
      // The player's own walker and the others are in opposite phase: when one is bright, the rest
      // are dark.
      Square(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), 2, own == blink ? brightest : darkest);
    }
  }
  if (EndPaint()) painted = true;
}

MPlannerHud& TheMPlannerHud() {
  static MPlannerHud panel;
  return panel;
}

void MPlannerHudInit(int period) { TheMPlannerHud().Init(period); }
void MPlannerHudUpdate() {
  MPlannerHud& panel = TheMPlannerHud();
  if (panel.NeedsUpdate()) panel.Update();
}
// Before the frame's first update the planner shows nothing rather than its unpainted texture.
void MPlannerHudDraw() {
  if (TheMPlannerHud().painted) TheMPlannerHud().Draw();
}
void MPlannerHudResetView() { TheMPlannerHud().ResetView(); }
void MPlannerHudScaleUp() { TheMPlannerHud().ScaleUp(); }
void MPlannerHudScaleDown() { TheMPlannerHud().ScaleDown(); }
void MPlannerHudLayout(int width, int height) { TheMPlannerHud().ScaleToScreen(width, height); }
