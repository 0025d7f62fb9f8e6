// A horizontal or vertical scroll bar: an arrow button at each end and a square thumb between
// them. It keeps an integer value in a range; the arrows step it, a press on the track pages it
// and dragging the thumb sets it. Every change is reported to the parent with a ScrollMemo.
//
// Along and across: for a horizontal bar "along" is x and width, for a vertical bar y and height.
// L is the bar's length along, T its thickness across; the thumb is a T x T square whose position
// along runs from T to L - 2T.
#pragma once
#include "DazeVezuv/button_gadget.h"

// An arrow button of the scroll bar: a plain button with an arrow drawn over its face.
class ScrollBarButton : public ButtonGadget {
 public:
  enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

  ScrollBarButton(int direction, const char* name, const char* caption, const char* upBitmap = nullptr,
                  const char* downBitmap = nullptr, const char* hoverBitmap = nullptr,
                  const char* disabledBitmap = nullptr);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // The button, then the arrow in the colour the button's drawing left current.
  void Draw(const GadRect& clip) override;

  int GetDirection() const { return m_direction; }

 private:
  int m_direction;
};

class ScrollBar : public Gadget {
 public:
  ScrollBar(const char* name, int width, int height, bool horizontal);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  // Only recorded: the bar is always drawn opaque.
  void SetTransparent(bool on) override { m_transparentAsked = on ? 1 : 0; }
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void Draw(const GadRect& clip) override;
  // A press on the track pages the value towards the press.
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  // Lays out the buttons for the bar's size.
  void InvalidateAll() override;

  void SetHorizontal(bool on);
  bool IsHorizontal() const { return m_horizontal != 0; }
  // Limited to max, then raised to min (min wins when min > max); the thumb follows.
  void SetValue(int v);
  int GetValue() const { return m_value; }
  // A step of 0 is refused (the old one stays): the paging and the drag divide by it.
  void SetStep(int n);
  int GetStep() const { return m_step; }
  // The range and the page are the owner's to set; the value is not clamped until the next
  // SetValue.
  void SetMin(int n) { m_min = n; }
  void SetMax(int n) { m_max = n; }
  void SetPage(int n) { m_page = n; }
  int GetMin() const { return m_min; }
  int GetMax() const { return m_max; }
  int GetPage() const { return m_page; }
  void SetFaceColor(const GadColor& colour);
  void SetTextColor(const GadColor& colour);
  void SetBevelWidths(int up, int thumb, int down);
  int GetTrackPress() const { return m_trackPress; }
  // The thumb's position along the bar.
  int ThumbPos() const;

 private:
  int Length() const { return m_horizontal ? Width() : Height(); }
  int Thickness() const { return m_horizontal ? Height() : Width(); }
  // Pixels per unit of value; 0 when the range is empty or the thumb cannot travel.
  double Scale() const;
  int Clamped(int v) const;
  void MoveAlong(Gadget* g, int along);
  void PlaceThumb();
  void PostScroll();
  void DragThumb(int along, int across);

  int m_horizontal;
  GadColor m_trackColour{128, 128, 128};
  GadColor m_lineColour{0, 0, 0};
  int m_min = 0, m_max = 9, m_step = 1, m_page = 3, m_value = 0;
  int m_dragAnchor = 0;
  int m_trackPress = 0;  // 1: the track after the thumb is held, 2: the track before it
  uint8_t m_transparentAsked = 0;
  ScrollBarButton* m_upButton = nullptr;
  ScrollBarButton* m_downButton = nullptr;
  ButtonGadget* m_thumb = nullptr;
};
