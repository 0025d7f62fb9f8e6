/*
 * Keeps an integer value and the thumb's pixel position in step. Arrows, paging and SetValue
 * change the value and let PlaceThumb derive the position; DragThumb goes the other way and
 * derives the value from the position. Both directions rely on Scale. The child buttons report
 * through HandleMemo, which tells them apart by name, and PostScroll then informs the parent.
 * SetValue itself sends no memo, so the parent can set the value without being called back.
 */
#include "DazeVezuv/scroll_bar.h"

#include <algorithm>
#include <utility>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"

namespace {

const char kScrollBarClass[] = "ScrollBar";
const char kScrollBarButtonClass[] = "ScrollBarButton";

// The arrow buttons repeat their step while held.
constexpr int kArrowRepeatMs = 150;
constexpr int kArrowBevel = 4;
constexpr int kThumbBevel = 2;
// How far the mouse may leave the bar across during a drag before the thumb jumps back.
constexpr int kDragBand = 50;

// A track shade: each component scaled, fractions dropped, at most 255.
GadColor Shade(const GadColor& c, double factor) {
  // The limit is applied before the narrowing to 8 bits, which would otherwise wrap: 230 at 1.2
  // gives 255, not 20.
  auto scale = [factor](uint8_t v) { return uint8_t(std::min(255, int(v * factor))); };
  return GadColor{scale(c.r), scale(c.g), scale(c.b)};
}

bool NameIs(const GadgetMemo* memo, const char* name) {
  // A memo without a gadget matches no name, so HandleMemo answers it with 0.
  return memo->GetGadget() && StrICmp(memo->GetGadget()->GetName(), name) == 0;
}

}  // namespace

// ---- ScrollBarButton ----

ScrollBarButton::ScrollBarButton(int direction, const char* name, const char* caption, const char* upBitmap,
                                 const char* downBitmap, const char* hoverBitmap, const char* disabledBitmap)
    : ButtonGadget(name, caption, upBitmap, downBitmap, hoverBitmap, disabledBitmap), m_direction(direction) {}

const char* ScrollBarButton::ClassName() { return kScrollBarButtonClass; }

bool ScrollBarButton::IsA(const char* className) const {
  return className == ClassName() || ButtonGadget::IsA(className);
}

void ScrollBarButton::Draw(const GadRect& clip) {
  ButtonGadget::Draw(clip);
  const int w = Width(), h = Height();
  // Each pass draws one line of the triangle, starting at the tip and growing by a pixel on both
  // sides. For an up arrow of 15 x 15 the lines run from row 5, x 7 alone, to row 9, x 3 to 11.
  for (int i = 0; i < h / 3; ++i) {
    switch (m_direction) {
      case kUp:
        DrawLine(w / 2 - i, h / 3 + i, w / 2 + i, h / 3 + i);
        break;
      case kDown:
        DrawLine(w / 2 - i, 2 * h / 3 - i, w / 2 + i, 2 * h / 3 - i);
        break;
      case kLeft:
        DrawLine(w / 3 + i, h / 2 - i, w / 3 + i, h / 2 + i);
        break;
      case kRight:
        DrawLine(2 * w / 3 - i, h / 2 - i, 2 * w / 3 - i, h / 2 + i);
        break;
      default:
        return;
    }
  }
}

// ---- ScrollBar ----

ScrollBar::ScrollBar(const char* name, int width, int height, bool horizontal)
    : Gadget(name), m_horizontal(horizontal ? 1 : 0) {
  m_value = m_min;
  SetSize(width, height);
  // HandleMemo recognises the children by the names "Up", "Down" and "Thumb", so the names must
  // change in both places together.
  m_upButton = new ScrollBarButton(horizontal ? ScrollBarButton::kLeft : ScrollBarButton::kUp, "Up", "");
  m_downButton = new ScrollBarButton(horizontal ? ScrollBarButton::kRight : ScrollBarButton::kDown, "Down", "");
  m_thumb = new ButtonGadget("Thumb", "");
  for (ButtonGadget* b : {static_cast<ButtonGadget*>(m_upButton), static_cast<ButtonGadget*>(m_downButton), m_thumb}) {
    b->SetFaceColor(m_trackColour);
    b->SetTextColor(m_lineColour);
    AddLastChild(b);
    b->Show(true);
  }
  m_upButton->SetBevelWidth(kArrowBevel);
  m_downButton->SetBevelWidth(kArrowBevel);
  m_thumb->SetBevelWidth(kThumbBevel);
  m_upButton->SetRepeatInterval(kArrowRepeatMs);
  m_downButton->SetRepeatInterval(kArrowRepeatMs);
  // The layout needs all three children, so it comes after their creation.
  InvalidateAll();
}

const char* ScrollBar::ClassName() { return kScrollBarClass; }

bool ScrollBar::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void ScrollBar::Enable(bool on) {
  Gadget::Enable(on);
  if (m_upButton) m_upButton->Enable(on);
  if (m_downButton) m_downButton->Enable(on);
  if (m_thumb) m_thumb->Enable(on);
  Invalidate();
}

void ScrollBar::MoveAlong(Gadget* g, int along) {
  if (m_horizontal)
    g->SetPosition(along, 0);
  else
    g->SetPosition(0, along);
}

void ScrollBar::InvalidateAll() {
  if (m_upButton && m_downButton && m_thumb) {
    const int t = Thickness(), l = Length();
    // All three become T x T squares at the origin; the up button stays there and the other two
    // are moved along.
    for (Gadget* b : {static_cast<Gadget*>(m_upButton), static_cast<Gadget*>(m_downButton), static_cast<Gadget*>(m_thumb)})
      b->SetLocalRect(GadRect(0, 0, t, t));
    MoveAlong(m_downButton, l - t);
    // The thumb stands for the value at the new size too.
    PlaceThumb();
  }
  Invalidate();
}

void ScrollBar::SetHorizontal(bool on) {
  m_horizontal = on ? 1 : 0;
  InvalidateAll();
  PlaceThumb();
}

double ScrollBar::Scale() const {
  // The two arrows and the thumb take 3T of the length. A bar of length 100 and thickness 15
  // leaves 55 pixels of travel, so the range 0 to 9 gives about 6.11 pixels per unit.
  const int travel = Length() - 3 * Thickness();
  if (m_max <= m_min || travel <= 0) return 0.0;
  return double(travel) / double(m_max - m_min);
}

int ScrollBar::Clamped(int v) const { return std::max(std::min(v, m_max), m_min); }

int ScrollBar::ThumbPos() const {
  if (!m_thumb) return Thickness();
  return m_horizontal ? m_thumb->GetX() : m_thumb->GetY();
}

void ScrollBar::PlaceThumb() {
  if (!m_thumb) return;
  // With those sizes value 3 lies 18.33 pixels into the travel, cut to 18, so the thumb stands at
  // 33.
  MoveAlong(m_thumb, Thickness() + int(double(m_value - m_min) * Scale()));
  Invalidate();
}

void ScrollBar::SetValue(int v) {
  m_value = Clamped(v);
  PlaceThumb();
}

void ScrollBar::SetStep(int n) {
  if (n == 0) return;
  m_step = n;
  Invalidate();
}

void ScrollBar::SetFaceColor(const GadColor& colour) {
  m_upButton->SetFaceColor(colour);
  m_downButton->SetFaceColor(colour);
  m_thumb->SetFaceColor(colour);
  Invalidate();
}

void ScrollBar::SetTextColor(const GadColor& colour) {
  m_upButton->SetTextColor(colour);
  m_downButton->SetTextColor(colour);
  m_thumb->SetTextColor(colour);
  Invalidate();
}

void ScrollBar::SetBevelWidths(int up, int thumb, int down) {
  m_upButton->SetBevelWidth(up);
  m_thumb->SetBevelWidth(thumb);
  m_downButton->SetBevelWidth(down);
  Invalidate();
}

void ScrollBar::PostScroll() {
  // The memo lives only for this call, so the parent must read what it needs while handling it.
  ScrollMemo memo(this);
  NotifyParent(&memo);
}

// ---- Mouse ----

void ScrollBar::MouseDown(int x, int y, int button) {
  Gadget::MouseDown(x, y, button);
  const int press = m_horizontal ? x : y;
  // Paging moves by whole steps: a page of 10 with a step of 4 moves 8.
  const int pageMove = (m_page / m_step) * m_step;
  // The side must be decided before the value changes, because PlaceThumb moves the thumb that the
  // press is compared with.
  if (press <= ThumbPos()) {
    m_value -= pageMove;
    m_trackPress = 2;
  } else {
    m_value += pageMove;
    m_trackPress = 1;
  }
  m_value = Clamped(m_value);
  PlaceThumb();
  // The memo goes out even when clamping left the value as it was.
  PostScroll();
  Invalidate();
}

void ScrollBar::MouseUp(int x, int y, int button) {
  Gadget::MouseUp(x, y, button);
  m_trackPress = 0;
  Invalidate();
}

void ScrollBar::DragThumb(int along, int across) {
  const int t = Thickness(), l = Length();
  const double scale = Scale();
  if (across < -kDragBand || across > t + kDragBand) {
    // The mouse left the bar: back to where the drag began.
    m_value = scale > 0 ? Clamped(m_min + int(double(m_dragAnchor - t) / scale + 0.5)) : m_min;
    PlaceThumb();
    PostScroll();
    return;
  }
  int pos = ThumbPos();
  const int half = t / 2;
  // The mouse position is relative to the thumb, so these two lines bring the thumb's middle under
  // the mouse. With thickness 15 half is 7, and an along of 12 moves the thumb 5 pixels on.
  if (along < half && pos > t) pos -= half - along;
  if (along > half && pos < l - 2 * t) pos += along - half;
  pos = std::max(std::min(pos, l - 2 * t), t);
  if (scale <= 0) pos = t;  // nothing to choose: the thumb stays at the start
  // The thumb stays at the mouse's pixel during the drag, even between two values; the release
  // snaps it to the value.
  MoveAlong(m_thumb, pos);
  // Rounds to the nearest whole step counted from the minimum. With step 2 at 6.11 pixels per
  // unit, position 36 is 21 pixels in, or 1.72 steps, giving value 4. The clamp is needed because
  // rounding can pass the end: step 5 in 0 to 9 yields 10 there.
  m_value = scale > 0 ? Clamped(m_min + m_step * int(double(pos - t) / (double(m_step) * scale) + 0.5)) : m_min;
  PostScroll();
  Invalidate();
}

intptr_t ScrollBar::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(ClickMemo::ClassName())) {
    if (NameIs(memo, "Up")) {
      // The value is updated before the memo is sent, so the parent already reads the new one.
      SetValue(m_value - m_step);
      PostScroll();
      return 1;
    }
    if (NameIs(memo, "Down")) {
      SetValue(m_value + m_step);
      PostScroll();
      return 1;
    }
    return 0;
  }
  if (!NameIs(memo, "Thumb")) return 0;
  if (memo->IsA(MouseDownMemo::ClassName())) {
    // Kept in pixels; DragThumb turns it back into a value, adding 0.5 because PlaceThumb cut the
    // fraction. Position 33 gives 18 / 6.11 + 0.5, about 3.4, so value 3.
    m_dragAnchor = ThumbPos();
    return 1;
  }
  if (memo->IsA(MouseUpMemo::ClassName())) {
    PlaceThumb();
    Invalidate();
    return 1;
  }
  if (memo->IsA(MouseMoveMemo::ClassName())) {
    auto* move = static_cast<MouseMoveMemo*>(memo);
    if ((move->GetButtons() & 1) == 0) return 0;
    // The coordinates are swapped for a vertical bar, so DragThumb needs no case for the
    // direction.
    if (m_horizontal)
      DragThumb(move->GetX(), move->GetY());
    else
      DragThumb(move->GetY(), move->GetX());
    return 1;
  }
  return 0;
}

// ---- Drawing ----

void ScrollBar::Draw(const GadRect& clip) {
  const GadColor dark = Shade(m_trackColour, 0.6);
  const GadColor light = Shade(m_trackColour, 1.2);
  if (m_trackPress == 0) {
    SetColor(dark);
    FillRect(clip.left, clip.top, clip.right, clip.bottom);
    return;
  }
  // The track is split at the thumb; the held side is lit.
  const int thumb = ThumbPos(), t = Thickness();
  // Both parts start as the clip and are cut back to the thumb's edges, leaving out the square the
  // thumb covers.
  GadRect before = clip, after = clip;
  if (m_horizontal) {
    before.right = std::min(clip.right, thumb);
    after.left = std::max(clip.left, thumb + t);
  } else {
    before.bottom = std::min(clip.bottom, thumb);
    after.top = std::max(clip.top, thumb + t);
  }
  const GadRect& held = m_trackPress == 2 ? before : after;
  const GadRect& other = m_trackPress == 2 ? after : before;
  for (const auto& [part, colour] : {std::pair<GadRect, GadColor>{held, light}, {other, dark}}) {
    // A clip wholly on one side of the thumb turns the other part inside out: rows 0 to 10 with
    // the thumb at 33 give an after part from 48 to 10.
    if (part.left >= part.right || part.top >= part.bottom) continue;
    SetColor(colour);
    FillRect(part.left, part.top, part.right, part.bottom);
  }
}
