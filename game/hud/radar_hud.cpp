/*
 * Plots the contacts of the player walker's awareness as blips on a heading-up disc.
 * RadarHudUpdate hands the panel its current awareness before calling Update, which decides
 * whether a repaint is due. Repaint then lays down the picture, the compass, the contacts and the
 * waypoint, each over the last. The compass and the blips both turn by drawnHeading, so they agree
 * until the next repaint; the same field, set to kNoHeading, forces that repaint.
 */
#include "game/hud/radar_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/config/game_values.h"
#include "game/messages/player_target.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "gfont/hud_canvas.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "obj3d/image_file.h"

namespace {

constexpr int kCentre = kRadarSize / 2;
constexpr int kLetterBase = 54;
constexpr int kGlyphRows = 13;
constexpr double kMaxDistance = 64000.0;
constexpr double kWaypointRing = 58.0;
constexpr double kMaxRadius = 64.0;
constexpr int kRandomSpan = 16000;
// Team 6 has no case in RadarTeamColour, so the waypoint gets the default yellow, 204.
constexpr int kWaypointTeam = 6;
constexpr int kWaypointId = -2;
// Awareness flags that hide an enemy contact from the radar.
constexpr uint32_t kHiddenFlags = 0x20 | 0x80;

int Trunc(double v) { return static_cast<int>(v); }  // toward zero

}  // namespace

HudArrayPair RadarHud::letters[4];

int RadarTeamColour(int team) {
  switch (team) {
    case 0: case 7: return 200;
    case 1: case 8: return 201;
    case 2: case 9: return 202;
    case 3: case 10: return 203;
    default: return 204;
  }
}

// The glyph's first byte is its width, then come 13 rows with the leftmost pixel in the top bit.
// Row j lands at base + j, so the top row is nearest the centre; mirrorY reverses this within the
// k used rows. With base 54 and k = 7, row 0 then lands at 60 and row 6 at 54.
HudArrayPair RadarLetterPoints(int code, int base, bool mirrorX, bool mirrorY) {
  HudArrayPair list;
  const uint8_t* glyph = BitFontGlyph(code);
  const int width = glyph[0];
  const uint8_t* rows = glyph + 1;
  int k = 0;  // rows down to the last non-empty one
  for (int j = 0; j < kGlyphRows; ++j) {
    if (rows[j]) k = j + 1;
  }
  for (int j = 0; j < k; ++j) {
    for (int l = 0; l < 8; ++l) {
      if (!(rows[j] & (0x80 >> l))) continue;
      const int x = l - width / 2;
      list.x.push_back(static_cast<float>(mirrorX ? -x : x));
      list.y.push_back(static_cast<float>(mirrorY ? base + k - j - 1 : base + j));
    }
  }
  list.count = static_cast<int>(list.x.size());
  return list;
}

bool RadarBlipCentre(double dx, double dz, int kind, int rangeStep, int drawnHeading, int* x, int* y) {
  double distance = std::sqrt(dx * dx + dz * dz);
  if (distance > kMaxDistance) {
    if (kind != E_WAYPOINT) return false;
    distance = kMaxDistance;
  }
  // The clamp also keeps the shift below from going negative. Each step doubles the scale, so
  // radius 64 stands for 64000, 32000, 16000 or 8000 units. A contact 9000 away is at radius 36 on
  // step 3, but at 72 on step 4 and is dropped.
  const int step = std::clamp(rangeStep, 1, 4);
  double r = distance * 0.001 * (1 << (step - 1));
  // A waypoint 30000 away on step 2 would be at radius 60 and is held at 58.
  if (kind == E_WAYPOINT && r >= kWaypointRing) r = kWaypointRing;
  if (r > kMaxRadius) return false;
  const int bearing = Atan2Angle(static_cast<float>(dx), static_cast<float>(dz));
  // Masked, so a heading past the bearing never gives a negative table index.
  const int a = (bearing + 1024 - drawnHeading) & kAngleMask;
  *x = kCentre + Trunc(r * TableCos(a));
  *y = kCentre + Trunc(r * TableSin(a));
  return true;
}

// Fills the jitter table with offsets from -16000 to 16000. This takes 1024 numbers from the
// shared generator when the panel is constructed, at the first call of TheRadarHud.
RadarHud::RadarHud() {
  for (int& v : randomTable) v = quarn::rand() % (2 * kRandomSpan + 1) - kRandomSpan;
}

RadarHud::~RadarHud() = default;

void RadarHud::Init(int period) {
  image.reset();
  imageWidth = imageHeight = 0;
  drawnHeading = kNoHeading;
  updateCount = 0;
  // The letters are static and depend only on the font, so a later Init keeps them.
  static bool lettersBuilt = false;
  if (!lettersBuilt) {
    lettersBuilt = true;
    letters[0] = RadarLetterPoints('n', kLetterBase, false, false);
    letters[1] = RadarLetterPoints('s', kLetterBase, false, false);
    letters[2] = RadarLetterPoints('e', kLetterBase, true, false);
    letters[3] = RadarLetterPoints('w', kLetterBase, false, true);
  }
  uint8_t pal[768] = {};
  ImageFile picture("radar.pcx", false);
  if (picture.pixels) {
    imageWidth = picture.width;
    imageHeight = picture.height;
    image = std::move(picture.pixels);
    picture.GetPalette(pal);
  }
  // Written after the picture's palette is read, which would otherwise overwrite these entries.
  SetPaletteEntry(pal, 200, 255, 0, 255);
  SetPaletteEntry(pal, 201, 255, 0, 0);
  SetPaletteEntry(pal, 202, 0, 255, 0);
  SetPaletteEntry(pal, 203, 0, 0, 255);
  SetPaletteEntry(pal, 204, 255, 255, 0);
  SetPaletteEntry(pal, 205, 255, 255, 0);
  Create(kRadarSize, kRadarSize, kRadarSize, kRadarSize, kRadarX, kRadarY, pal, period, __FILE__, __LINE__);
  Refresh();
}

// Repaint dereferences awareness->owner() without a check, so the null tests here must come first.
void RadarHud::Update() {
  if (!awareness || !awareness->owner()) return;
  const auto* walker = dynamic_cast<const PodObject*>(awareness->owner());
  if (!walker) return;
  const int heading = walker->heading;
  const bool jammed = walker->jammed != 0;
  if (drawnHeading != kNoHeading) {
    const int d = std::abs(AngleDelta(drawnHeading, heading));
    // A jammed walker gets no early repaint for turning, so its blips jump only on every eighth
    // update. The count returns early seven times and repaints on the eighth.
    if (d < kRadarTurnSteps || jammed) {
      if (++updateCount < kRadarRepaintEvery) return;
    }
  }
  updateCount = 0;
  Repaint(heading, jammed);
}

void RadarHud::Repaint(int heading, bool jammed) {
  // Must be set before any drawing, since DrawCompass and DrawContact read it.
  drawnHeading = heading;
  if (!BeginPaint()) return;
  if (image && imageWidth == kRadarSize && imageHeight == kRadarSize) {
    CopyPixels(image.get());
  } else {
    // A picture of another size is cut to the panel, the rest cleared.
    Clear(0);
    if (image) BlitRect(image.get(), std::min(imageWidth, kRadarSize), std::min(imageHeight, kRadarSize), imageWidth, 0, 0, 0, 0);
  }
  DrawCompass();
  const AiObject* walker = awareness->owner();
  const Vec3i p = walker->Position();
  const int team = walker->Team();
  for (Contact* c = awareness->NextContact(nullptr); c; c = awareness->NextContact(c)) {
    if (!c->object) continue;
    // Own-team contacts show whatever their flags; others need both hidden bits clear, unless
    // Values.god is set.
    if (c->team == team || !(c->object->StatusFlags() & kHiddenFlags) || Values.god != 0) {
      DrawContact(p, c->object->Position(), c->kind, c->team, c->objectId, jammed);
    }
  }
  Vec3i waypoint;
  // The waypoint is never jittered, even while the walker is jammed.
  if (GetActiveWaypoint(&waypoint)) DrawContact(p, waypoint, E_WAYPOINT, kWaypointTeam, kWaypointId, false);
  EndPaint();
}

void RadarHud::DrawCompass() {
  const int h = ((drawnHeading + 1024) & kAngleMask) * 360 / 4096;
  for (int b = 0; b < 360; b += 15) {
    // Degrees are turned back into 4096ths of a turn, and the mask wraps negative differences.
    // With heading 0, h is 90, so the tick for b = 180 gets angle 1024, a quarter turn.
    const int a = ((b * 4096 - h * 4096) / 360) & kAngleMask;
    const double cs = TableCos(a), sn = TableSin(a);
    // Quarter ticks cover radii 50 to 52 only, which leaves room for the letters starting at 54;
    // the 45 degree ticks reach 54.
    const int n = b % 90 == 0 ? 3 : b % 45 == 0 ? 5 : 4;
    for (int i = 0; i < n; ++i) {
      const double r = 50 + i;
      PutPixel(kCentre + Trunc(r * cs), kCentre + Trunc(r * sn), 35 - 2 * i);
    }
    if (b % 90 != 0) continue;
    // s at 0, w at 90, n at 180, e at 270 degrees.
    static constexpr int kLetterAt[4] = {1, 3, 0, 2};
    const HudArrayPair& letter = letters[kLetterAt[b / 90]];
    for (int k = 0; k < letter.count; ++k) {
      const double px = letter.x[k], py = letter.y[k];
      // Letter points extend along y, not x, so this rotation puts the letter a quarter turn past
      // tick b. It still sits over a short tick, because all four quarters have one.
      PutPixel(kCentre + Trunc(px * cs - py * sn), kCentre + Trunc(py * cs + px * sn), kRadarLetterColour);
    }
  }
}

// Draws the target ring two pixels out, clear of the shapes, which reach one pixel from the centre
// except for the waypoint's cross.
void RadarHud::DrawContact(const Vec3i& p, const Vec3i& c, int kind, int team, int id, bool jitter) {
  double dx = static_cast<double>(p.x) - c.x;
  double dz = static_cast<double>(p.z) - c.z;
  if (jitter) {
    // Each call uses up two table entries, so successive contacts get different offsets. At range
    // step 1 an offset moves a blip by up to 16 pixels on each axis, and it can push a contact off
    // the radar altogether.
    dx += randomTable[(randomIndex + 1) % kRadarRandomCount];
    dz += randomTable[(randomIndex + 2) % kRadarRandomCount];
    randomIndex = (randomIndex + 2) % kRadarRandomCount;
  }
  int x = 0, y = 0;
  if (!RadarBlipCentre(dx, dz, kind, rangeStep, drawnHeading, &x, &y)) return;
  const int colour = RadarTeamColour(team);
  if (id == PlayerTargetId) {
    PutPixel(x - 2, y, kRadarTargetColour);
    PutPixel(x + 2, y, kRadarTargetColour);
    PutPixel(x, y - 2, kRadarTargetColour);
    PutPixel(x, y + 2, kRadarTargetColour);
  }
  switch (kind) {
    case E_MODULE:
      PutPixel(x, y, kRadarTargetColour);
      break;
    case E_RAVEN:
      PutPixel(x - 1, y, colour);
      PutPixel(x + 1, y, colour);
      PutPixel(x, y - 1, colour);
      PutPixel(x, y + 1, colour);
      break;
    case E_HTANK:
    case E_HFREIGHT:
      PutPixel(x, y, colour);
      PutPixel(x, y - 1, colour);
      PutPixel(x, y + 1, colour);
      break;
    case E_BASED:
    case E_MONOD:
    case E_DUALD:
    case E_AIRD:
      PutPixel(x, y, colour);
      PutPixel(x - 1, y, colour);
      PutPixel(x + 1, y, colour);
      break;
    case E_QUARNPOD: {
      // A walker above the player points up, one below points down.
      const int64_t t = (static_cast<int64_t>(c.y) - p.y) >> 10;
      PutPixel(x, y, colour);
      PutPixel(x - 1, y, colour);
      PutPixel(x + 1, y, colour);
      // Height differences of 0 to 1023 shift to 0 and draw both tips, making a full plus.
      if (t >= 0) PutPixel(x, y + 1, colour);
      if (t <= 0) PutPixel(x, y - 1, colour);
      break;
    }
    case E_WAYPOINT:
      PutPixel(x, y, colour);
      for (int s = 1; s <= 2; ++s) {
        PutPixel(x - s, y, colour);
        PutPixel(x + s, y, colour);
        PutPixel(x, y - s, colour);
        PutPixel(x, y + s, colour);
      }
      break;
    default:
      PutPixel(x, y, colour);
      break;
  }
}

void RadarHud::Draw() { HudPanel::Draw(0xFFFFFFFFu); }

void RadarHud::NextRange() {
  rangeStep = std::min(rangeStep + 1, 4);
  // The new range is shown at the next update, not after up to eight of them.
  drawnHeading = kNoHeading;
  Refresh();
}

void RadarHud::PrevRange() {
  rangeStep = std::max(rangeStep - 1, 1);
  drawnHeading = kNoHeading;
  Refresh();
}

RadarHud& TheRadarHud() {
  static RadarHud panel;
  return panel;
}

void RadarHudInit(int period) { TheRadarHud().Init(period); }
void RadarHudUpdate() {
  RadarHud& panel = TheRadarHud();
  // The radar shows what the player's walker knows, whichever walker that is now.
  const PodObject* walker = GetPlayerPod();
  // Fetched anew at every update, as the panel only borrows the pointer; a walker without an ai
  // leaves it null and Update returns at once.
  panel.awareness = walker && walker->ai ? walker->ai->awareness() : nullptr;
  if (panel.NeedsUpdate()) panel.Update();
}
void RadarHudDraw() { TheRadarHud().Draw(); }
void RadarHudNextRange() { TheRadarHud().NextRange(); }
void RadarHudPrevRange() { TheRadarHud().PrevRange(); }
void RadarHudLayout(int width, int height) { TheRadarHud().ScaleToScreen(width, height); }
