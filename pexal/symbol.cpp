/*
 * Draws line figures, labels and pulsing rings over a zoomed map and animates them. Positions stay
 * in map units; SetMapTransform stores the scales, and ToScreen applies them whenever a symbol is
 * drawn. Tick advances each symbol's own clock, which times blinking and bursts, and mobile
 * symbols also use it to follow a leader or travel along a path. Leaders are plain pointers, so a
 * list of living symbols, shared by them all, lets the destructor clear references to the one that
 * goes.
 */
#include "pexal/symbol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gadget.h"
#include "pexal/map_events.h"
#include "pexal/text_helpers.h"
#include "pexal/zoom_pan_bitmap.h"

namespace {

// The shapes of the symbol classes.
constexpr GadPoint kPodPoints[] = {{5, 0}, {-3, -3}, {-3, 3}};
// A line list holds indexes into the point array, each joined to the next; -1 lifts the pen. Here
// 0, 1, 2, 0 closes a triangle.
constexpr int kPodLines[] = {0, 1, 2, 0};
constexpr GadPoint kTankPoints[] = {{-5, 3}, {4, 3}, {-5, -3}, {4, -3}, {-2, 0}, {7, 0}};
// The body is the closed run 0, 1, 3, 2, 0; after the -1 a separate stroke joins points 4 and 5.
constexpr int kTankLines[] = {0, 1, 3, 2, 0, -1, 4, 5};
constexpr GadPoint kAircraftPoints[] = {{-7, -2}, {-4, 0}, {1, -3}, {7, 0}, {1, 3}, {-7, 2}};
constexpr int kAircraftLines[] = {0, 1, 2, 3, 4, 1, 5, 0};
constexpr GadPoint kTowerPoints[] = {{-6, -6}, {7, -6}, {0, -5}, {1, -5}, {3, -3},
                                     {3, 6},   {5, 8},  {-4, 8}, {-2, 6}, {-2, -3}};
constexpr int kTowerLines[] = {0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
constexpr GadPoint kDefensePoints[] = {{-1, -4}, {2, -4}, {5, -1}, {5, 2},  {2, 5},
                                       {-1, 5},  {-4, 2}, {-4, -1}, {-7, 2}, {-7, -1}};
constexpr int kDefenseLines[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, -1, 6, 8, -1, 7, 9};
constexpr GadPoint kObjectivePoints[] = {{-4, -6}, {0, -7}, {1, -6}, {5, -7}, {-4, 0},
                                         {0, -1},  {1, 0},  {5, -1}, {5, 8}};
constexpr int kObjectiveLines[] = {7, 6, 5, 4, 0, 1, 2, 3, 8};
constexpr GadPoint kWaypointPoints[] = {{0, -2}, {0, -7}, {2, 2}, {7, 7}, {-2, 2}, {-7, 7}};
constexpr int kWaypointLines[] = {0, 1, -1, 2, 3, -1, 4, 5};

// The bursts: 8 radial strokes, point 2k to point 2k + 1.
constexpr GadPoint kSmallBurst[16] = {{3, 0},  {6, 0},   {2, 2},   {4, 4},   {0, 3},  {0, 6},  {-2, 2}, {-4, 4},
                                      {-3, 0}, {-6, 0},  {-2, -2}, {-4, -4}, {0, -3}, {0, -6}, {2, -2}, {4, -4}};
constexpr GadPoint kLargeBurst[16] = {{5, 0},  {8, 0},   {4, 4},   {7, 7},   {0, 5},  {0, 8},  {-4, 4}, {-7, 7},
                                      {-5, 0}, {-8, 0},  {-4, -4}, {-7, -7}, {0, -5}, {0, -8}, {4, -4}, {7, -7}};
constexpr GadColor kBurstColor{255, 64, 64};
constexpr GadColor kShadow{0, 0, 0};

// The counts come from sizeof, so the arguments must be the arrays themselves, not pointers. The
// shape only points at them, which works because they are static.
#define SHAPE(points, lines) \
  SymbolShape { points, int(sizeof(points) / sizeof(points[0])), lines, int(sizeof(lines) / sizeof(lines[0])) }
const SymbolShape kPodShape = SHAPE(kPodPoints, kPodLines);
const SymbolShape kTankShape = SHAPE(kTankPoints, kTankLines);
const SymbolShape kAircraftShape = SHAPE(kAircraftPoints, kAircraftLines);
const SymbolShape kTowerShape = SHAPE(kTowerPoints, kTowerLines);
const SymbolShape kDefenseShape = SHAPE(kDefensePoints, kDefenseLines);
const SymbolShape kObjectiveShape = SHAPE(kObjectivePoints, kObjectiveLines);
const SymbolShape kWaypointShape = SHAPE(kWaypointPoints, kWaypointLines);
#undef SHAPE

constexpr const char* kTextFonts[Symbol::NUMTEXTFONTS] = {"fix5x8.fnt", "fix7x13.fnt"};
constexpr const char* kWaypointFont = "fix5x8.fnt";

// Positions are kept within a range where the shapes, the zoom and the paths cannot overflow.
constexpr double kMaxCoord = 1 << 20;
// Clamps before the cast, since converting a double outside int's range is undefined. The cast
// drops the fraction toward zero: 7.9 gives 7 and -7.9 gives -7.
int Coord(double v) { return int(std::clamp(v, -kMaxCoord, kMaxCoord)); }

// Every symbol alive, so that followers drop a leader that goes.
std::vector<Symbol*>& Living() {
  // A local static is built at first use, so the list exists even for a symbol constructed during
  // static initialization.
  static std::vector<Symbol*> all;
  return all;
}

// Runs fn with a 1 x 1 pen, restoring the pen afterwards.
template <class F>
void WithThinPen(F fn) {
  int h = 1, w = 1;
  Gadget::GetPenSize(&h, &w);
  Gadget::SetPenSize(1, 1);
  fn();
  Gadget::SetPenSize(h, w);
}

}  // namespace

int Symbol::s_textSize = 0;

Symbol::Symbol(int x, int y, const GadColor& color) : m_x(Coord(x)), m_y(Coord(y)), m_color(color) { Living().push_back(this); }

// The symbol takes itself off the list first, so the loop reaches only the others; a follower left
// with the old pointer would read freed memory in its next Tick.
Symbol::~Symbol() {
  auto& all = Living();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  for (Symbol* s : all) s->DropLeader(this);
}

// The size indexes kTextFonts and is shared by the class. A TextSymbol picks its font in its
// constructor, so a later change does not reach it here.
void Symbol::SetTextSize(int size) {
  DV_ASSERT(size >= 0 && size < NUMTEXTFONTS);
  s_textSize = size;
}

// Returns a new object that the caller must delete, or null for a null or unknown icon. The angle
// goes only to the mobile kinds and TEXT, the text only to WAYPOINT and TEXT.
Symbol* Symbol::Create(const char* icon, int x, int y, const GadColor& color, int angle, const char* text) {
  if (!icon) return nullptr;
  if (StrICmp(icon, "QUARNPOD") == 0) return new QuarnpodSymbol(x, y, color, angle);
  if (StrICmp(icon, "HOVERTANK") == 0) return new HovertankSymbol(x, y, color, angle);
  if (StrICmp(icon, "AIRCRAFT") == 0) return new AircraftSymbol(x, y, color, angle);
  if (StrICmp(icon, "TOWER") == 0) return new TowerSymbol(x, y, color);
  if (StrICmp(icon, "DEFENSE") == 0) return new DefenseSymbol(x, y, color);
  if (StrICmp(icon, "MISSIONOBJECTIVE") == 0) return new ObjectiveSymbol(x, y, color);
  if (StrICmp(icon, "WAYPOINT") == 0) return new WaypointSymbol(x, y, color, text);
  if (StrICmp(icon, "TEXT") == 0) return new TextSymbol(x, y, color, angle, text);
  return nullptr;
}

void Symbol::SetMapTransform(const GadRect& sourceRect, int width, int height) {
  m_source = sourceRect;
  // The map keeps the shown part at least one pixel; an empty one shows at its own size.
  const int w = sourceRect.right - sourceRect.left, h = sourceRect.bottom - sourceRect.top;
  // Showing 200 map units across 400 pixels gives a scale of 2.
  m_xScale = w > 0 ? double(width) / w : 1.0;
  m_yScale = h > 0 ? double(height) / h : 1.0;
}

void Symbol::SetPosition(int x, int y) {
  m_x = Coord(x);
  m_y = Coord(y);
}

// Blinking starts with the hidden phase, so the symbol vanishes at once and comes back after
// offMs.
void Symbol::BlinkOn(uint32_t onMs, uint32_t offMs) {
  m_blinking = true;
  m_hidden = true;
  m_onTime = onMs;
  m_offTime = offMs;
  m_nextToggle = m_time + offMs;
}

void Symbol::BlinkOff() {
  m_blinking = false;
  m_hidden = false;
}

void Symbol::Explode() {
  m_exploding = true;
  m_explodeTime = m_time;
}

void Symbol::Tick(uint32_t ms) {
  m_time += ms;
  UpdateBlink();
}

void Symbol::UpdateBlink() {
  // At most one toggle happens per tick, and the next is timed from now, so a long tick does not
  // cause a burst of catch-up flips.
  if (!m_blinking || m_time < m_nextToggle) return;
  m_hidden = !m_hidden;
  m_nextToggle = m_time + (m_hidden ? m_offTime : m_onTime);
}

// These do nothing for symbols that cannot move, so a caller can use them on any Symbol without
// knowing its kind.
void Symbol::SetPath(const MapPath*, uint32_t, ZoomPanBitmap*) {}
void Symbol::SetLeader(Symbol*, int, int) {}
void Symbol::SetLeader(Symbol*) {}

// With the shown part starting at 100 and a scale of 2, map x 150 lands on pixel 100.
GadPoint Symbol::ToScreen(int px, int py) const {
  return GadPoint{Coord((double(px) - m_source.left) * m_xScale), Coord((double(py) - m_source.top) * m_yScale)};
}

void Symbol::DrawScreenShape(const SymbolShape& shape, const GadPoint* screen) const {
  // The shadow pass, one pixel right and down, must come first so that the coloured lines lie on
  // top of it.
  for (const auto& [colour, offset] : {std::pair{kShadow, 1}, std::pair{m_color, 0}}) {
    Gadget::SetColor(colour);
    for (int i = 0; i + 1 < shape.numLines; ++i) {
      const int a = shape.lines[i], b = shape.lines[i + 1];
      if (a < 0 || b < 0) continue;
      Gadget::DrawLine(screen[a].x + offset, screen[a].y + offset, screen[b].x + offset, screen[b].y + offset);
    }
  }
}

void Symbol::DrawFixedShape(const SymbolShape& shape) const {
  // The buffer limits a shape to 16 points; the line lists must not index beyond the points filled
  // in here.
  GadPoint screen[16];
  for (int i = 0; i < shape.numPoints && i < 16; ++i)
    screen[i] = ToScreen(m_x + shape.points[i].x, m_y + shape.points[i].y);
  DrawScreenShape(shape, screen);
}

void Symbol::DrawBurst() const {
  if (!m_exploding) return;
  // The stroke ends are offsets in map units, so the burst grows with the zoom. Its age is
  // measured on the symbol's own clock and switches from the small to the large figure at
  // kSmallBurstMs.
  const GadPoint* burst = m_time - m_explodeTime < kSmallBurstMs ? kSmallBurst : kLargeBurst;
  Gadget::SetColor(kBurstColor);
  for (int k = 0; k < 8; ++k) {
    const GadPoint a = ToScreen(m_x + burst[2 * k].x, m_y + burst[2 * k].y);
    const GadPoint b = ToScreen(m_x + burst[2 * k + 1].x, m_y + burst[2 * k + 1].y);
    Gadget::DrawLine(a.x, a.y, b.x, b.y);
  }
}

// ---- Fixed symbols ----

void FixedSymbol::Draw() {
  if (m_hidden) return;
  WithThinPen([this] {
    // The burst is drawn outside this test, so it can appear even when the shape is not shown.
    if (ShapeShown()) DrawFixedShape(*m_shape);
    DrawBurst();
  });
}

TowerSymbol::TowerSymbol(int x, int y, const GadColor& color) : FixedSymbol(x, y, color, &kTowerShape) {}
DefenseSymbol::DefenseSymbol(int x, int y, const GadColor& color) : FixedSymbol(x, y, color, &kDefenseShape) {}
ObjectiveSymbol::ObjectiveSymbol(int x, int y, const GadColor& color)
    : FixedSymbol(x, y, color, &kObjectiveShape) {}

WaypointSymbol::WaypointSymbol(int x, int y, const GadColor& color, const char* label)
    : FixedSymbol(x, y, color, &kWaypointShape), m_label(label ? label : ""), m_font(Gadget::MakeFont(kWaypointFont)) {}

void WaypointSymbol::Draw() {
  // Tested again here because the return inside FixedSymbol::Draw would not stop the label from
  // being drawn.
  if (m_hidden) return;
  FixedSymbol::Draw();
  if (!ShapeShown()) return;
  // The label's offset is in map units and scales with the zoom, while the font keeps its size.
  const GadPoint at = ToScreen(m_x + 6, m_y - 10);
  Gadget::UseFont(m_font);
  Gadget::SetColor(kShadow);
  Gadget::DrawText(at.x + 1, at.y + 1, m_label.c_str());
  Gadget::SetColor(m_color);
  Gadget::DrawText(at.x, at.y, m_label.c_str());
}

// ---- Mobile symbols ----

MobileSymbol::MobileSymbol(int x, int y, const GadColor& color, int angleDegrees, const SymbolShape* shape)
    : Symbol(x, y, color), m_shape(shape), m_from{x, y}, m_exactX(x), m_exactY(y), m_heading(DegToRad(angleDegrees)) {
  // Fills m_rotated now, so GetRotatedPoint has values before the first Draw or Tick.
  Rotate();
}

// Only the segment times are owned; the path, map and leader are borrowed.
MobileSymbol::~MobileSymbol() { delete[] m_segmentTimes; }

void MobileSymbol::DropLeader(const Symbol* gone) {
  if (m_leader == gone) m_leader = nullptr;
}

// The exact position must follow too, or the next step along a path would jump back to the old
// one.
void MobileSymbol::SetPosition(int x, int y) {
  Symbol::SetPosition(x, y);
  m_exactX = x;
  m_exactY = y;
}

void MobileSymbol::Rotate() {
  if (!m_shape) return;
  const double c = std::cos(m_heading), s = std::sin(m_heading);
  for (int i = 0; i < m_shape->numPoints && i < 16; ++i) {
    const double px = m_shape->points[i].x, py = m_shape->points[i].y;
    // Screen y grows downward, so the sine's signs make positive headings turn counter-clockwise:
    // at 90 degrees and scale 1, point (5, 0) becomes (0, -5), straight up.
    m_rotated[i] = GadPoint{Coord((px * c + py * s) * m_xScale), Coord((-px * s + py * c) * m_yScale)};
  }
}

GadPoint MobileSymbol::GetRotatedPoint(int i) const {
  if (!m_shape || i < 0 || i >= m_shape->numPoints) return GadPoint{0, 0};
  return m_rotated[i];
}

void MobileSymbol::Draw() {
  if (m_hidden || !m_shape) return;
  Rotate();  // follows the zoom
  WithThinPen([this] {
    if (ShapeShown()) {
      const GadPoint at = ToScreen(m_x, m_y);
      // The rotated points are already scaled, so only the symbol's screen position is added.
      GadPoint screen[16];
      for (int i = 0; i < m_shape->numPoints && i < 16; ++i)
        screen[i] = GadPoint{at.x + m_rotated[i].x, at.y + m_rotated[i].y};
      DrawScreenShape(*m_shape, screen);
    }
    DrawBurst();
  });
}

// Shares totalMs among the segments by length: for lengths 30 and 10 and 4000 ms they get 3000 and
// 1000. The path and map are kept by pointer and must stay alive while the symbol uses them.
void MobileSymbol::SetPath(const MapPath* path, uint32_t totalMs, ZoomPanBitmap* map) {
  DV_ASSERT(map != NULL);
  DV_ASSERT(path != NULL);
  if (!path || !map) return;
  m_path = path;
  m_map = map;
  delete[] m_segmentTimes;
  const int n = path->GetNumPoints();
  m_segmentTimes = new int[size_t(std::max(n, 1))];
  // Segment i runs from the point before (the present position for the first) to point i.
  std::vector<double> lengths(size_t(std::max(n, 1)), 0.0);
  double total = 0;
  GadPoint prev{m_x, m_y};
  for (int i = 0; i < n; ++i) {
    const GadPoint p = path->GetPoint(i);
    lengths[size_t(i)] = std::hypot(double(p.x - prev.x), double(p.y - prev.y));
    total += lengths[size_t(i)];
    prev = p;
  }
  // A path of no length gives segments of no time: the symbol snaps to each point.
  for (int i = 0; i < n; ++i)
    m_segmentTimes[i] = total > 0 ? int(std::trunc(double(totalMs) * lengths[size_t(i)] / total)) : 0;
  m_from = GadPoint{m_x, m_y};
  m_exactX = m_x;
  m_exactY = m_y;
  m_segment = 0;
  StartSegment();
}

// Sets the target and the speed in map units per millisecond: 60 units in 3000 ms gives 0.02.
// After the last point this asks the path for one more and relies on a negative x to mark the end.
void MobileSymbol::StartSegment() {
  m_to = m_path ? m_path->GetPoint(m_segment) : GadPoint{-1, -1};
  m_segmentClock = 0;
  if (m_to.x < 0) {
    m_velX = m_velY = 0;
    m_segmentTime = 0;
    return;
  }
  // Read only after the end test above, because the array has no entry for the index past the last
  // point.
  const int t = m_segmentTimes ? m_segmentTimes[m_segment] : 0;
  m_segmentTime = uint32_t(std::max(t, 0));
  m_velX = t > 0 ? double(m_to.x - m_from.x) / t : 0.0;
  m_velY = t > 0 ? double(m_to.y - m_from.y) / t : 0.0;
}

// The bearing is in degrees relative to the leader's heading, so the follower swings round as the
// leader turns.
void MobileSymbol::SetLeader(Symbol* leader, int bearing, int distance) {
  m_leader = leader;
  m_bearing = bearing;
  m_distance = distance;
}

// Keeps the present formation by deriving distance and bearing from where both stand now: a leader
// at (100, 100) and a follower at (130, 140) give a distance of 50. Null ends the following.
void MobileSymbol::SetLeader(Symbol* leader) {
  m_leader = leader;
  if (!leader) return;
  const double dx = m_x - leader->GetX(), dy = m_y - leader->GetY();
  m_distance = Coord(std::sqrt(dx * dx + dy * dy));
  const double direction = AngleBetween(leader->GetX(), leader->GetY(), m_x, m_y);
  m_bearing = int(std::lround(RadToDeg(NormalizeAngle(direction - leader->GetAngle()))));
}

void MobileSymbol::Tick(uint32_t ms) {
  Symbol::Tick(ms);
  if (m_leader) {
    if (m_turns) m_heading = m_leader->GetAngle();
    // Distance 50 and bearing 90 from a leader at (100, 100) with heading 0 give (100, 50), above
    // it.
    const double a = NormalizeAngle(m_leader->GetAngle() + DegToRad(m_bearing));
    // Rounded: the sine and cosine of whole-degree bearings are a hair off, and truncation
    // would move the follower a pixel.
    SetPosition(Coord(std::round(m_leader->GetX() + m_distance * std::cos(a))),
                Coord(std::round(m_leader->GetY() - m_distance * std::sin(a))));
    Rotate();
  }
  // An exploding symbol stops travelling its path, though the leader step above still moves it.
  if (m_exploding || m_to.x < 0) return;
  if (m_turns) {
    // Taken from the segment's two ends rather than the present position, so the heading stays
    // steady along the segment.
    m_heading = AngleBetween(m_from.x, m_from.y, m_to.x, m_to.y);
    Rotate();
  }
  m_segmentClock += ms;
  // Landing exactly on the point removes the error left by whole-millisecond times. Time beyond
  // the segment is not carried into the next one.
  if (m_segmentClock > m_segmentTime) {
    Symbol::SetPosition(m_to.x, m_to.y);
    m_exactX = m_to.x;
    m_exactY = m_to.y;
    // Must precede StartSegment, which works out the speed from m_from.
    m_from = m_to;
    ++m_segment;
    StartSegment();
  } else {
    m_exactX += ms * m_velX;
    m_exactY += ms * m_velY;
    // Calls the base version on purpose: the override would overwrite the exact position with
    // whole numbers, and steps below one unit would be lost.
    Symbol::SetPosition(Coord(m_exactX), Coord(m_exactY));
  }
  if (m_map && m_turns && m_pan && m_map->IsSymbolPanningAllowed()) m_map->CenterOn(m_x, m_y);
}

QuarnpodSymbol::QuarnpodSymbol(int x, int y, const GadColor& color, int angle)
    : MobileSymbol(x, y, color, angle, &kPodShape) {}
HovertankSymbol::HovertankSymbol(int x, int y, const GadColor& color, int angle)
    : MobileSymbol(x, y, color, angle, &kTankShape) {}
AircraftSymbol::AircraftSymbol(int x, int y, const GadColor& color, int angle)
    : MobileSymbol(x, y, color, angle, &kAircraftShape) {}

// ---- Text ----

TextSymbol::TextSymbol(int x, int y, const GadColor& color, int angle, const char* text)
    : MobileSymbol(x, y, color, angle, nullptr), m_text(text ? text : ""),
      m_font(Gadget::MakeFont(kTextFonts[GetTextSize()])) {
  // Keeps Tick from changing the heading and from centring the map on a label.
  m_turns = false;
}

void TextSymbol::Draw() {
  if (m_hidden || !ShapeShown()) return;
  Gadget::UseFont(m_font);
  const GadPoint at = ToScreen(m_x, m_y);
  // Centres the text on the position; its width is measured with the font selected just above.
  const int x = at.x - Gadget::TextWidth(m_text.c_str()) / 2;
  Gadget::SetColor(kShadow);
  Gadget::DrawText(x + 1, at.y + 1, m_text.c_str());
  Gadget::SetColor(m_color);
  Gadget::DrawText(x, at.y, m_text.c_str());
}

// ---- Highlight ----

HighlightSymbol::HighlightSymbol(int x, int y, const GadColor& color, int startRadius, int finalRadius,
                                 uint32_t timeMs)
    : Symbol(x, y, color), m_low(Coord(finalRadius) - 2), m_high(Coord(finalRadius) + 2) {
  DV_ASSERT(startRadius > finalRadius);
  m_shrinking = timeMs > 0;
  m_exactRadius = m_shrinking ? Coord(startRadius) : Coord(finalRadius);
  // Start 40, final 10 and 1000 ms give a rate of 0.03 per millisecond, with pulse bounds of 8 and
  // 12. A zero time skips this division and begins at the final radius.
  if (m_shrinking) m_shrinkRate = (double(Coord(startRadius)) - Coord(finalRadius)) / timeMs;
  m_radius = int(m_exactRadius);
}

void HighlightSymbol::Tick(uint32_t ms) {
  Symbol::Tick(ms);
  if (m_shrinking) {
    m_exactRadius -= ms * m_shrinkRate;
    // Shrinking runs on past the final radius to the low bound, so it lasts slightly longer than
    // timeMs.
    if (m_exactRadius <= m_low) {
      m_exactRadius = m_low;
      m_pulseRate = kPulseRate;  // back out from the low bound
      m_shrinking = false;
    }
  } else {
    m_exactRadius += ms * m_pulseRate;
    // Clamping at either bound keeps a long tick from carrying the radius outside the range.
    if (m_exactRadius >= m_high) {
      m_exactRadius = m_high;
      m_pulseRate = -kPulseRate;
    } else if (m_exactRadius <= m_low) {
      m_exactRadius = m_low;
      m_pulseRate = kPulseRate;
    }
  }
  // The exact radius keeps the fractions, so slow changes still add up over short ticks.
  m_radius = int(m_exactRadius);
}

void HighlightSymbol::Draw() {
  if (m_hidden) return;
  // The radius is in map units and both corners are transformed, so the ring scales with the zoom
  // and becomes an ellipse if the two scales differ.
  const GadPoint a = ToScreen(m_x - m_radius, m_y - m_radius);
  const GadPoint b = ToScreen(m_x + m_radius, m_y + m_radius);
  WithThinPen([&] {
    Gadget::SetColor(kShadow);
    Gadget::DrawEllipseLTRB(a.x + 1, a.y + 1, b.x + 1, b.y + 1);
    Gadget::SetColor(m_color);
    Gadget::DrawEllipseLTRB(a.x, a.y, b.x, b.y);
  });
}
