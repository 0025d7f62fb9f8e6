/*
 * Draws a strip of overlapping tabs and scrolls it when it is too wide for the bar. TabBar
 * forwards tab data to its TabList and places the list and two TabButtons in InvalidateAll; that
 * layout depends on the list's total width and offset, so it has to run again after either
 * changes. An arrow's ClickMemo comes up to TabBar::HandleMemo, which scrolls the list and repeats
 * the layout. A click on a tab ends in a TabSelectMemo, which the bar passes to its own parent.
 */
#include "DazeVezuv/tab_bar.h"

#include <algorithm>

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gadget_memo.h"

namespace {

bool SentBy(const GadgetMemo* memo, const char* name) {
  const Gadget* g = memo->GetGadget();
  return g && StrICmp(g->GetName(), name) == 0;
}

}  // namespace

// ---- TabList ----

TabList::TabList(const char* name) : Gadget(name), m_font(6) {}

const char* TabList::ClassName() { return "TabList"; }

bool TabList::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void TabList::SetTabs(int count, const char* const* labels) {
  ClearTabs();
  for (int i = 0; i < count; ++i) AddTab(labels[i]);
  // ClearTabs dropped the selection and AddTab does not set one, so it is chosen here.
  m_selected = mTabs.empty() ? -1 : 0;
}

void TabList::ClearTabs() {
  mTabs.clear();
  m_selected = -1;
  m_pressed = -1;
  Invalidate();
}

void TabList::AddTab(const char* label) {
  mTabs.emplace_back(label ? label : "");
  Invalidate();
}

// The pointer leads into the stored string and is good only until the tabs change.
const char* TabList::GetTabLabel(int index) const {
  DV_ASSERT(index >= 0 && index < int(mTabs.size()));
  return mTabs[size_t(index)].c_str();
}

void TabList::SelectTab(int index) {
  if (index < 0 || index >= int(mTabs.size())) return;
  m_selected = index;
  Invalidate();
}

void TabList::SetTabColors(const GadColor& tab, const GadColor& selected) {
  m_tabColour = tab;
  m_selectedColour = selected;
  Invalidate();
}

void TabList::SetBackColor(const GadColor& colour) {
  m_backColour = colour;
  Invalidate();
}

void TabList::SetFont(const FontType& font) {
  m_font = font;
  Invalidate();
}

void TabList::FitHeight() { SetSize(Width(), m_font.LineHeight() + 2); }

int TabList::LabelWidth(int tab) const { return m_font.TextWidth(mTabs[size_t(tab)].c_str()); }

// Neighbouring tabs overlap by one height, so the slant between them counts once. With height 20
// and labels 50 and 30 wide, the tabs span 0 to 90 and 70 to 140, and the total is 140.
int TabList::TotalWidth() const {
  const int h = Height();
  int total = h;
  for (size_t i = 0; i < mTabs.size(); ++i) total += LabelWidth(int(i)) + h;
  return total;
}

int TabList::TabWidth(int tab) const {
  DV_ASSERT(tab >= 0 && tab < int(mTabs.size()));
  return LabelWidth(tab) + 2 * Height();
}

int TabList::TabLeft(int tab) const {
  DV_ASSERT(tab >= 0 && tab < int(mTabs.size()));
  int left = 0;
  for (int i = 0; i < tab; ++i) left += LabelWidth(i) + Height();
  return left;
}

// With height 20, offset 0 and labels 50 and 30 wide, x hits tab 0 from 20 to 70 and tab 1 from 90
// to 120; 80 lies on the slants and gives -1.
int TabList::TabAt(int x) const {
  const int h = Height();
  int pos = -m_offset;
  for (size_t i = 0; i < mTabs.size(); ++i) {
    const int w = LabelWidth(int(i));
    if (pos > x) return -1;
    if (pos + h <= x && x <= pos + h + w) return int(i);
    pos += w + h;
  }
  return -1;
}

void TabList::MouseDown(int x, int, int) {
  m_pressed = TabAt(x);
  Invalidate();
}

void TabList::MouseUp(int x, int, int) {
  // A tab is chosen only when press and release fall on the same one. m_pressed is cleared and
  // m_selected set before OnSelect, so a handler sees the finished state.
  const int pressed = m_pressed;
  m_pressed = -1;
  Invalidate();
  if (pressed != -1 && TabAt(x) == pressed) {
    m_selected = pressed;
    OnSelect(pressed);
  }
}

void TabList::OnSelect(int index) {
  TabSelectMemo memo(this, index, mTabs[size_t(index)].c_str());
  NotifyParent(&memo);
}

void TabList::ScrollLeft() {
  Invalidate();
  if (TotalWidth() >= Width()) {
    m_offset -= Width() / 4;
    // A remainder smaller than one height snaps to the start, since any offset above 0 keeps the
    // bar's left arrow on screen. In a list 200 wide and 20 high, 60 becomes 10 and then 0.
    if (m_offset < Height()) m_offset = 0;
  } else {
    m_offset = 0;
  }
}

void TabList::ScrollRight() {
  Invalidate();
  const int total = TotalWidth();
  if (total >= Width()) {
    // The limit keeps four fifths of the list filled at the far end: with width 200 and total 500
    // the offset stops at 340, leaving 160 of strip in view.
    m_offset = std::min(m_offset + Width() / 4, total - (4 * Width()) / 5);
  } else {
    m_offset = 0;
  }
}

void TabList::ScrollToSelected() {
  if (m_selected < 0 || m_selected >= int(mTabs.size())) return;
  const int left = TabLeft(m_selected);
  const int right = left + TabWidth(m_selected);
  // In a list 200 wide at offset 0, a tab from 250 to 340 moves the offset to 140. The left edge
  // is tested last, so it wins when a tab is wider than the list.
  if (Width() + m_offset <= right) m_offset = std::max(0, right - Width());
  if (left < m_offset) m_offset = left;
  Invalidate();
}

// The tab's box runs from x to x + 2 * h + w, where w is the label width. Each slant crosses its
// neighbour's halfway up, and the lines that stop at h / 2 make one tab appear in front: the
// selected tab covers both neighbours, and elsewhere the left tab covers the right one.
void TabList::DrawOutline(int tab, int x, int w) {
  const int h = Height();
  if (tab != m_selected) {
    SetColor(m_tabColour);
    if (tab == 0)
      DrawLine(x, h, x + h, 0);
    else
      DrawLine(x + h / 2 + 1, h / 2 - 1, x + h, 0);
  } else {
    SetColor(m_backColour);
    DrawLine(x + 2, h - 1, x + 2 * h + w - 2, h - 1);  // the tab opens onto the base line
    // Set after the base line is erased, because the strokes below use whichever colour is
    // current.
    SetColor(m_selectedColour);
    DrawLine(x, h, x + h, 0);
  }
  DrawLine(x + h, 0, x + h + w, 0);
  // The next tab is selected and lies in front, so this side ends where the two slants cross.
  if (tab + 1 == m_selected)
    DrawLine(x + h + w, 0, x + w + 3 * h / 2, h / 2);
  else
    DrawLine(x + h + w, 0, x + 2 * h + w, h);
}

void TabList::Draw(const GadRect& clip) {
  const int h = Height();
  // Tabs, font or size may have changed since the last scroll; a strip that now fits starts at 0
  // again.
  if (m_offset > 0 && TotalWidth() < Width()) m_offset = 0;
  SetColor(m_backColour);
  FillRect(clip.left, clip.top, clip.right, clip.bottom);
  SetColor(m_selectedColour);
  // Drawn before the tabs, because the selected one wipes its own stretch of this line.
  DrawLine(0, h - 1, Width(), h - 1);
  // TextHeight and DrawText below depend on this font being current.
  UseFont(m_font);
  int pos = -m_offset;
  for (size_t i = 0; i < mTabs.size(); ++i) {
    const int tab = int(i);
    const int w = LabelWidth(tab);
    if (pos > clip.right) break;
    if (pos + w + 2 * h + 8 >= clip.left) {
      const int textY = (h - TextHeight()) / 2;
      if (tab != m_pressed) {
        SetColor(tab == m_selected ? m_selectedColour : m_tabColour);
        DrawText(pos + h, textY, mTabs[i].c_str());
        DrawOutline(tab, pos, w);
      } else {
        SetColor(m_tabColour);
        DrawOutline(tab, pos, w);
        // DrawOutline changes the current colour, so the label's colour is set after it.
        SetColor(m_selectedColour);
        DrawText(pos + h, textY, mTabs[i].c_str());
      }
    }
    pos += w + h;
  }
}

// ---- TabButton ----

TabButton::TabButton(const char* name, char type) : Gadget(name), mType(type) {
  DV_ASSERT(mType == '<' || mType == '>');
}

const char* TabButton::ClassName() { return "TabButton"; }

bool TabButton::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void TabButton::SetArrowColor(const GadColor& colour) {
  m_arrowColour = colour;
  Invalidate();
}

void TabButton::SetBackColor(const GadColor& colour) {
  m_backColour = colour;
  Invalidate();
}

void TabButton::MouseDown(int, int, int) {
  m_pressed = 1;
  Invalidate();
}

void TabButton::MouseUp(int x, int y, int button) {
  m_pressed = 0;
  Invalidate();
  // Releasing outside the button cancels the click.
  if (x >= 0 && x < Width() && y >= 0 && y < Height()) Click(button);
}

void TabButton::Click(int button) {
  ClickMemo memo(this, button);
  NotifyParent(&memo);
}

void TabButton::Draw(const GadRect& clip) {
  const int w = Width(), h = Height();
  // The two colours trade places while the button is held down.
  SetColor(m_pressed ? m_arrowColour : m_backColour);
  FillRect(clip.left, clip.top, clip.right, clip.bottom);
  SetColor(m_pressed ? m_backColour : m_arrowColour);
  DrawRect(0, 0, w, h);
  // The arrow joins quarter points: in a 20 x 20 button '<' runs from (15, 5) to (5, 10) to (15,
  // 15).
  if (mType == '<') {
    DrawLine(3 * w / 4, h / 4, w / 4, 2 * h / 4);
    DrawLine(w / 4, 2 * h / 4, 3 * w / 4, 3 * h / 4);
  } else {
    DrawLine(w / 4, h / 4, 3 * w / 4, 2 * h / 4);
    DrawLine(3 * w / 4, 2 * h / 4, w / 4, 3 * h / 4);
  }
}

// ---- TabBar ----

TabBar::TabBar(const char* name) : Gadget(name) {
  // Only the list is shown here; InvalidateAll decides about the arrows. HandleMemo also
  // recognises the buttons by the names given here.
  m_list = new TabList("tabs");
  AddLastChild(m_list);
  m_list->Show(true);
  m_left = new TabButton("left", '<');
  AddLastChild(m_left);
  m_right = new TabButton("right", '>');
  AddLastChild(m_right);
}

const char* TabBar::ClassName() { return "TabBar"; }

bool TabBar::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void TabBar::SetTabs(int count, const char* const* labels) {
  m_list->SetTabs(count, labels);
  InvalidateAll();
  Invalidate();
}

void TabBar::ClearTabs() {
  m_list->ClearTabs();
  InvalidateAll();
}

void TabBar::AddTab(const char* label) {
  m_list->AddTab(label);
  InvalidateAll();
}

void TabBar::SelectTab(int index) {
  m_list->SelectTab(index);
  // Scrolling comes before the layout, which reads the new offset to decide on the arrows.
  m_list->ScrollToSelected();
  InvalidateAll();
  Invalidate();
}

void TabBar::SetTabColors(const GadColor& tab, const GadColor& selected) {
  m_list->SetTabColors(tab, selected);
  Invalidate();
}

void TabBar::SetBackColor(const GadColor& colour) {
  m_list->SetBackColor(colour);
  m_left->SetBackColor(colour);
  m_right->SetBackColor(colour);
  Invalidate();
}

void TabBar::SetFont(const FontType& font) {
  m_list->SetFont(font);
  InvalidateAll();
}

void TabBar::FitHeight() {
  // The list works out the height from its font first, and the bar then copies it.
  m_list->FitHeight();
  SetSize(Width(), m_list->Height());
  Invalidate();
}

void TabBar::InvalidateAll() {
  Gadget::InvalidateAll();
  const int w = Width(), h = Height();
  const int total = m_list->TotalWidth();
  if (total < w) {
    m_left->Show(false);
    m_right->Show(false);
    m_list->SetLocalRect(GadRect(0, 0, w, h));
    return;
  }
  // right holds the width left for the list, not an edge. With a bar 300 x 20, total 500 and
  // offset 60, the left arrow cuts it to 280; the remaining 440 does not fit, so the right arrow
  // cuts it to 260 and the list spans 20 to 280.
  int left = 0, right = w;
  if (m_list->GetOffset() > 0) {
    m_left->SetLocalRect(GadRect(0, 0, h, h));
    m_left->Show(true);
    left = h;
    right -= h;
  } else {
    m_left->Show(false);
  }
  if (total - m_list->GetOffset() > right) {
    m_right->SetLocalRect(GadRect(w - h, 0, w, h));
    m_right->Show(true);
    right -= h;
  } else {
    m_right->Show(false);
  }
  m_list->SetLocalRect(GadRect(left, 0, left + right, h));
}

intptr_t TabBar::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(ClickMemo::ClassName())) {
    if (memo->GetGadget() == m_left || SentBy(memo, "left")) {
      m_list->ScrollLeft();
      // The new offset can make either arrow appear or vanish, which also changes the list's
      // width.
      InvalidateAll();
      return 1;
    }
    if (memo->GetGadget() == m_right || SentBy(memo, "right")) {
      m_list->ScrollRight();
      InvalidateAll();
      return 1;
    }
  } else if (memo->IsA(TabSelectMemo::ClassName())) {
    // The same memo goes up, still naming the list as its gadget, which GetTabBar relies on.
    return NotifyParent(memo);
  }
  return Gadget::HandleMemo(memo);
}

// The memo's gadget is the tab list; its parent is the bar.
TabBar* TabSelectMemo::GetTabBar() const {
  Gadget* list = GetGadget();
  Gadget* bar = list ? list->Parent() : nullptr;
  // static_cast checks nothing at run time, so the class is asserted first; a memo without a
  // gadget fails here too.
  DV_ASSERT(bar != NULL && bar->IsA(TabBar::ClassName()));
  return static_cast<TabBar*>(bar);
}
