// The small vector symbols of the briefing map: walkers, hovertanks, aircraft, towers, base
// defences, objectives, waypoints, text labels and the highlight circle. A symbol lives in
// map-image pixels and is drawn with lines in its colour over a one-pixel black shadow, through
// the shown part of the map that its container passes on. It can blink and explode; the mobile
// ones travel along a path of the events file or keep station on a leader.
#pragma once
#include <cstdint>
#include <string>

#include "DazeVezuv/font_type.h"
#include "DazeVezuv/gad_types.h"

class MapPath;
class ZoomPanBitmap;

// A shape: points relative to the symbol position (x right, y down) and polylines through
// them, -1 ending a polyline.
struct SymbolShape {
  const GadPoint* points;
  int numPoints;
  const int* lines;
  int numLines;
};

class Symbol {
 public:
  static constexpr int NUMTEXTFONTS = 2;
  static constexpr uint32_t kSmallBurstMs = 250;

  Symbol(int x, int y, const GadColor& color);
  virtual ~Symbol();
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;

  virtual bool IsMobile() const { return false; }
  // The shown part of the map image and the size it is shown at.
  virtual void SetMapTransform(const GadRect& sourceRect, int width, int height);
  virtual void SetPosition(int x, int y);
  virtual void SetColor(const GadColor& color) { m_color = color; }
  // Starts hidden for the off time, then shows for the on time, and so on.
  virtual void BlinkOn(uint32_t onMs, uint32_t offMs);
  virtual void BlinkOff();
  virtual void Explode();
  virtual int GetX() const { return m_x; }
  virtual int GetY() const { return m_y; }
  // Draws in the current viewport (the map's area).
  virtual void Draw() = 0;
  virtual void Tick(uint32_t ms);
  virtual double GetAngle() const { return 0.0; }
  virtual void SetPath(const MapPath* path, uint32_t totalMs, ZoomPanBitmap* map);
  virtual void SetPan(bool) {}
  virtual void SetLeader(Symbol* leader, int bearing, int distance);
  virtual void SetLeader(Symbol* leader);
  // Forgets the symbol as a leader (it is going).
  virtual void DropLeader(const Symbol*) {}

  // The text size of text symbols made from now on: 0 small, 1 medium.
  static void SetTextSize(int size);
  static int GetTextSize() { return s_textSize; }
  // The symbol of an events-file icon word (null for an unknown word).
  static Symbol* Create(const char* icon, int x, int y, const GadColor& color, int angleDegrees, const char* text);

  uint32_t GetTime() const { return m_time; }
  bool IsHidden() const { return m_hidden; }
  bool IsBlinking() const { return m_blinking; }
  bool IsExploding() const { return m_exploding; }
  const GadColor& GetColor() const { return m_color; }
  double GetXScale() const { return m_xScale; }
  double GetYScale() const { return m_yScale; }
  // Where a map point is shown, in the map's coordinates.
  GadPoint ToScreen(int px, int py) const;

 protected:
  void UpdateBlink();
  // Whether the shape is drawn (not once the small burst is over).
  bool ShapeShown() const { return !m_exploding || m_time - m_explodeTime < kSmallBurstMs; }
  // The burst strokes around the position, when exploding.
  void DrawBurst() const;
  // A fixed shape at the position: shadow, then colour.
  void DrawFixedShape(const SymbolShape& shape) const;
  // Screen points (already placed) joined by the shape's polylines, shadow then colour.
  void DrawScreenShape(const SymbolShape& shape, const GadPoint* screen) const;

  uint32_t m_time = 0;
  int m_x, m_y;
  GadColor m_color;
  GadRect m_source{0, 0, 1, 1};
  double m_xScale = 1.0, m_yScale = 1.0;
  bool m_exploding = false;
  uint32_t m_explodeTime = 0;
  bool m_blinking = false;
  bool m_hidden = false;
  uint32_t m_nextToggle = 0;
  uint32_t m_onTime = 0, m_offTime = 0;

 private:
  static int s_textSize;
};

// A symbol that can turn and move: along a path, or keeping station on a leader.
class MobileSymbol : public Symbol {
 public:
  MobileSymbol(int x, int y, const GadColor& color, int angleDegrees, const SymbolShape* shape);
  ~MobileSymbol() override;

  bool IsMobile() const override { return true; }
  void SetPosition(int x, int y) override;
  void Draw() override;
  void Tick(uint32_t ms) override;
  double GetAngle() const override { return m_heading; }
  void SetPath(const MapPath* path, uint32_t totalMs, ZoomPanBitmap* map) override;
  void SetPan(bool on) override { m_pan = on; }
  void SetLeader(Symbol* leader, int bearing, int distance) override;
  void SetLeader(Symbol* leader) override;
  void DropLeader(const Symbol* gone) override;

  Symbol* GetLeader() const { return m_leader; }
  int GetBearing() const { return m_bearing; }
  int GetDistance() const { return m_distance; }
  bool OnPath() const { return m_to.x >= 0; }
  bool GetPan() const { return m_pan; }
  // The shape rotated for the heading and scaled for the zoom (point i).
  GadPoint GetRotatedPoint(int i) const;

 protected:
  // Text labels follow paths but never turn and never pan the map.
  bool m_turns = true;

 private:
  void Rotate();
  // Heads for the path point of the segment index from the from point.
  void StartSegment();

  const SymbolShape* m_shape;
  GadPoint m_rotated[16];
  Symbol* m_leader = nullptr;
  int m_bearing = 0;
  int m_distance = 0;
  ZoomPanBitmap* m_map = nullptr;
  int* m_segmentTimes = nullptr;
  const MapPath* m_path = nullptr;
  int m_segment = 0;
  GadPoint m_from;
  GadPoint m_to{-1, -1};
  double m_exactX = 0, m_exactY = 0;
  double m_velX = 0, m_velY = 0;
  double m_heading;
  uint32_t m_segmentTime = 0;
  uint32_t m_segmentClock = 0;  // time on the current segment
  bool m_pan = false;
};

// A symbol drawn from a fixed shape, never turning or moving by itself.
class FixedSymbol : public Symbol {
 public:
  FixedSymbol(int x, int y, const GadColor& color, const SymbolShape* shape)
      : Symbol(x, y, color), m_shape(shape) {}
  void Draw() override;

 protected:
  const SymbolShape* m_shape;
};

class QuarnpodSymbol : public MobileSymbol {
 public:
  QuarnpodSymbol(int x, int y, const GadColor& color, int angleDegrees);
};
class HovertankSymbol : public MobileSymbol {
 public:
  HovertankSymbol(int x, int y, const GadColor& color, int angleDegrees);
};
class AircraftSymbol : public MobileSymbol {
 public:
  AircraftSymbol(int x, int y, const GadColor& color, int angleDegrees);
};
class TowerSymbol : public FixedSymbol {
 public:
  TowerSymbol(int x, int y, const GadColor& color);
};
class DefenseSymbol : public FixedSymbol {
 public:
  DefenseSymbol(int x, int y, const GadColor& color);
};
class ObjectiveSymbol : public FixedSymbol {
 public:
  ObjectiveSymbol(int x, int y, const GadColor& color);
};

// A fixed waypoint mark with a label beside it.
class WaypointSymbol : public FixedSymbol {
 public:
  WaypointSymbol(int x, int y, const GadColor& color, const char* label);
  void Draw() override;
  const char* GetLabel() const { return m_label.c_str(); }

 private:
  std::string m_label;
  FontType m_font;
};

// A text label centred on its position; it follows paths but never turns.
class TextSymbol : public MobileSymbol {
 public:
  TextSymbol(int x, int y, const GadColor& color, int angleDegrees, const char* text);
  void Draw() override;
  const char* GetText() const { return m_text.c_str(); }
  const FontType& GetFont() const { return m_font; }

 private:
  std::string m_text;
  FontType m_font;
};

// A circle that shrinks to its final radius and then pulses 2 pixels around it.
class HighlightSymbol : public Symbol {
 public:
  static constexpr double kPulseRate = 0.016;  // pixels per ms

  // The start radius must be above the final one (callers check); with a time of 0 the
  // circle starts at its final radius.
  HighlightSymbol(int x, int y, const GadColor& color, int startRadius, int finalRadius, uint32_t timeMs);
  void Draw() override;
  void Tick(uint32_t ms) override;
  int GetRadius() const { return m_radius; }
  bool IsShrinking() const { return m_shrinking; }

 private:
  int m_radius;
  int m_low, m_high;
  double m_exactRadius;
  double m_shrinkRate = 0;
  double m_pulseRate = kPulseRate;
  bool m_shrinking;
};
