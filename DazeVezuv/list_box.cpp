/*
 * Shows a scrollable list of gadgets: a SimpleList child holds the items, and scroll bars come and
 * go as the content needs them. Adding, removing and clearing items end in UpdateBars, which
 * decides on the bars, sets their ranges and scrolls the list. In the other direction, a bar's
 * memo reaches HandleMemo, which copies the bar's value into m_scrollX or m_scrollY and passes it
 * to the list. The bar pointers, shown flags and offsets must agree, so bars are made and removed
 * through ShowVBar and ShowHBar.
 */
#include "DazeVezuv/list_box.h"

#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/scroll_bar.h"

namespace {

// IsA compares addresses, not text, so callers must pass the pointer from ClassName().
const char kListBoxClass[] = "ListBox";

// The names are the ones MakeBar gives. The class check also has to hold before HandleMemo casts
// the sender to ScrollBar.
bool SentBy(const GadgetMemo* memo, const char* name) {
  const Gadget* from = memo->GetGadget();
  return from && from->IsA(ScrollBar::ClassName()) && StrICmp(from->GetName(), name) == 0;
}

}  // namespace

ListBox::ListBox(const char* name, int width, int height) : Gadget(name) {
  MakeListArea();
  SetSize(width, height);
  m_list->SetSize(Width() - (m_vBar ? m_vBarWidth : 0), Height() - (m_hBar ? m_hBarHeight : 0));
}

ListBox::ListBox(const char* name) : Gadget(name) { MakeListArea(); }

void ListBox::MakeListArea() {
  m_list = new SimpleList("ListArea");
  AddLastChild(m_list);
  m_list->SetPosition(0, 0);
  m_list->Show(true);
}

const char* ListBox::ClassName() { return kListBoxClass; }

bool ListBox::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void ListBox::Enable(bool on) {
  Gadget::Enable(on);
  Invalidate();
}

// ---- Layout and the bars ----

void ListBox::SizeChildren() {
  if (!m_list) return;
  // Room is taken by a bar that exists, even a disabled one. In a 200 by 100 box with both bars 16
  // thick, the list gets 184 by 84, the vertical bar spans x 184 to 200 and the horizontal one y
  // 84 to 100; the corner stays free.
  const int w = Width(), h = Height(), bw = m_vBarWidth, bh = m_hBarHeight;
  const int listW = m_vBar ? w - bw : w;
  const int listH = m_hBar ? h - bh : h;
  m_list->SetLocalRect(GadRect(0, 0, listW, listH));
  if (m_vBar) m_vBar->SetLocalRect(GadRect(w - bw, 0, w, listH));
  if (m_hBar) m_hBar->SetLocalRect(GadRect(0, h - bh, listW, h));
}

void ListBox::InvalidateAll() {
  if (m_list) {
    SizeChildren();
    UpdateBars(false);
  }
  Invalidate();
}

ScrollBar* ListBox::MakeBar(bool horizontal) {
  ScrollBar* bar;
  if (horizontal) {
    bar = new ScrollBar("HBar", Width() - (m_vBarShown ? m_vBarWidth : 0), m_hBarHeight, true);
    AddLastChild(bar);
    bar->MoveTo(0, Height() - m_hBarHeight);
    bar->SetStep(m_hStep);
  } else {
    bar = new ScrollBar("VBar", m_vBarWidth, Height() - (m_hBarShown ? m_hBarHeight : 0), false);
    AddLastChild(bar);
    bar->MoveTo(Width() - m_vBarWidth, 0);
    bar->SetStep(m_vStep);
  }
  // Bars can be destroyed and made again, so their look comes from values kept in the list box.
  bar->SetBevelWidths(m_bevels[0], m_bevels[1], m_bevels[2]);
  bar->SetFaceColor(m_backColour);
  bar->SetTextColor(m_foreColour);
  bar->Show(true);
  return bar;
}

void ListBox::ShowVBar(bool needed, bool force) {
  const uint8_t shown = (needed && m_vBarAllowed) ? 1 : 0;
  // Force is for callers that changed the bar's width or mode, where the shown flag alone would
  // not reveal that work is due.
  if (!force && shown == m_vBarShown) return;
  m_vBarShown = shown;
  if (shown || m_keepVBar) {
    if (!m_vBar) m_vBar = MakeBar(false);
    m_vBar->Show(true);
    m_vBar->Enable(shown != 0);
    if (!shown) m_vBar->SetValue(0);  // kept while the list fits: disabled at the top
  } else if (m_vBar) {
    m_vBar->Destroy();
    m_vBar = nullptr;
  }
  // The bar's coming or going changes the list's width, so the list is resized before its items
  // are laid out.
  SizeChildren();
  m_list->Layout();
  Invalidate();
}

void ListBox::ShowHBar(bool needed, bool force) {
  const uint8_t shown = (needed && m_hBarAllowed) ? 1 : 0;
  if (!force && shown == m_hBarShown) return;
  m_hBarShown = shown;
  if (shown || m_keepHBar) {
    if (!m_hBar) m_hBar = MakeBar(true);
    m_hBar->Show(true);
    m_hBar->Enable(shown != 0);
    if (!shown) m_hBar->SetValue(0);
  } else if (m_hBar) {
    m_hBar->Destroy();
    m_hBar = nullptr;
  }
  SizeChildren();
  m_list->Layout();
  Invalidate();
}

void ListBox::UpdateBars(bool removal) {
  if (!m_list) return;
  // Read before ShowVBar changes m_vBarShown: this catches the moment the content first outgrows
  // the list, when a list that follows its end must jump there.
  bool goToEnd = !removal && !m_vBarShown && m_list->NeedsVBar() && m_followEnd;
  ShowVBar(m_list->NeedsVBar());
  // Asked after ShowVBar, so the answer takes in any width the vertical bar has just taken.
  ShowHBar(m_list->NeedsHBar());

  const int contentH = m_list->ContentHeight(), listH = m_list->Height();
  if (m_vBar && m_vBarShown) {
    // The old value and maximum are compared before the new range is set; afterwards a bar that
    // stood at the end could no longer be recognised.
    if (!removal && m_followEnd && m_vBar->GetValue() == m_vBar->GetMax()) goToEnd = true;
    // The maximum lies one step past the end of the content.
    const int max = m_vStep * ((contentH - listH) / m_vStep + 1);
    m_vBar->SetMin(0);
    m_vBar->SetMax(max);
    m_vBar->SetStep(m_vStep);
    m_vBar->SetPage(listH);
    m_vBar->SetValue(goToEnd ? max : m_vBar->GetValue());
    m_scrollY = m_vBar->GetValue();
  } else if (removal || !m_list->NeedsVBar()) {
    m_scrollY = 0;
  } else if (goToEnd) {
    m_scrollY = contentH - listH;
  }
  m_list->ScrollY(m_scrollY);

  const int contentW = m_list->ContentWidth(), listW = m_list->Width();
  if (m_hBar && m_hBarShown) {
    const int max = m_hStep * ((contentW - listW) / m_hStep + 1);
    m_hBar->SetMin(0);
    m_hBar->SetMax(max);
    m_hBar->SetStep(m_hStep);
    m_hBar->SetPage(listW);
    m_hBar->SetValue(goToEnd ? max : m_hBar->GetValue());
    m_scrollX = m_hBar->GetValue();
  } else if (removal || !m_list->NeedsHBar()) {
    m_scrollX = 0;
  } else if (goToEnd) {
    m_scrollX = contentW - listW;
  }
  m_list->ScrollX(m_scrollX);
}

// ---- Items ----

int ListBox::AddItem(Gadget* item, SimpleList::CompareFunc compare) {
  if (!m_list) return -1;
  const int index = compare ? m_list->InsertSorted(item, compare) : m_list->Insert(item);
  // Inserting can shift the selected item, so its index is looked up again; with nothing selected
  // it becomes -1.
  m_selectedIndex = IndexOf(m_list->GetSelectedItem());
  UpdateBars(false);
  return index;
}

void ListBox::InsertItem(int index, Gadget* item) {
  if (!m_list) return;
  m_list->Insert(item, m_list->ItemAt(index));
  m_selectedIndex = IndexOf(m_list->GetSelectedItem());
  UpdateBars(false);
}

// DeleteItem and RemoveItem both end here and differ only in the destroy flag. UpdateBars gets
// true so that a removal never jumps to the end.
void ListBox::RemoveAt(int index, bool destroy) {
  if (!m_list) return;
  m_list->Remove(index, destroy);
  m_selectedIndex = IndexOf(m_list->GetSelectedItem());
  UpdateBars(true);
}

void ListBox::DeleteItem(Gadget* item) {
  const int index = IndexOf(item);
  if (index >= 0) RemoveAt(index, true);
}

void ListBox::RemoveItem(Gadget* item) {
  const int index = IndexOf(item);
  if (index >= 0) RemoveAt(index, false);
}

void ListBox::Clear() {
  if (!m_list) return;
  m_list->Clear();
  m_selectedIndex = -1;
  UpdateBars(true);
}

int ListBox::GetCount() const { return m_list ? m_list->GetCount() : 0; }

Gadget* ListBox::GetItem(int index) const { return m_list ? m_list->ItemAt(index) : nullptr; }

// Walks the children in order and only compares pointers, so the item itself is not read. Null or
// an unknown gadget gives -1.
int ListBox::IndexOf(const Gadget* item) const {
  if (!m_list || !item) return -1;
  int index = 0;
  for (const Gadget* child = m_list->FirstChild(); child; child = child->NextSibling(), ++index)
    if (child == item) return index;
  return -1;
}

Gadget* ListBox::GetSelectedItem() const { return m_list ? m_list->GetSelectedItem() : nullptr; }

void ListBox::Select(int index) {
  if (!m_list) return;
  m_list->Select(index);  // a chosen item comes back as a click
  // Read back from the list, so the index is the one the list settled on, not the one requested.
  m_selectedIndex = m_list->GetSelectedIndex();
}

void ListBox::SelectItem(Gadget* item) {
  const int index = IndexOf(item);
  if (index >= 0) Select(index);
}

// ---- Settings ----

void ListBox::SetBackColor(const GadColor& colour) {
  m_backColour = colour;
  if (m_vBar) m_vBar->SetFaceColor(colour);
  if (m_hBar) m_hBar->SetFaceColor(colour);
  Invalidate();
}

void ListBox::SetForeColor(const GadColor& colour) {
  m_foreColour = colour;
  if (m_vBar) m_vBar->SetTextColor(colour);
  if (m_hBar) m_hBar->SetTextColor(colour);
  Invalidate();
}

void ListBox::SetVBarWidth(int n) {
  m_vBarWidth = n;
  if (!m_vBar || !m_list) return;
  const int value = m_vBar->GetValue();
  m_vBar->Destroy();
  m_vBar = nullptr;
  // The old bar is gone but m_vBarShown still has its old value; without force, ShowVBar could
  // return before making the new bar.
  ShowVBar(m_list->NeedsVBar(), true);
  UpdateBars(false);
  if (m_vBar && m_vBarShown) {
    m_vBar->SetValue(value);  // the new bar keeps the view where it was
    m_scrollY = m_vBar->GetValue();
    m_list->ScrollY(m_scrollY);
  }
}

void ListBox::SetHBarHeight(int n) {
  m_hBarHeight = n;
  if (!m_hBar || !m_list) return;
  const int value = m_hBar->GetValue();
  m_hBar->Destroy();
  m_hBar = nullptr;
  ShowHBar(m_list->NeedsHBar(), true);
  UpdateBars(false);
  if (m_hBar && m_hBarShown) {
    m_hBar->SetValue(value);
    m_scrollX = m_hBar->GetValue();
    m_list->ScrollX(m_scrollX);
  }
}

void ListBox::SetVStep(int n) {
  // Zero is refused because UpdateBars divides by the step.
  if (n == 0) return;
  m_vStep = n;
  if (m_vBar) m_vBar->SetStep(n);
}

void ListBox::SetHStep(int n) {
  if (n == 0) return;
  m_hStep = n;
  if (m_hBar) m_hBar->SetStep(n);
}

void ListBox::SetBarBevels(int up, int thumb, int down) {
  m_bevels[0] = up;
  m_bevels[1] = thumb;
  m_bevels[2] = down;
  if (m_vBar) m_vBar->SetBevelWidths(up, thumb, down);
  if (m_hBar) m_hBar->SetBevelWidths(up, thumb, down);
}

void ListBox::SetVBarMode(bool keep) {
  m_keepVBar = keep ? 1 : 0;
  // Forced because the shown flag may not change: when the list fits and keep is turned on, it
  // stays 0, yet the disabled bar has to be made.
  if (m_list) ShowVBar(m_list->NeedsVBar(), true);
}

void ListBox::SetHBarMode(bool keep) {
  m_keepHBar = keep ? 1 : 0;
  if (m_list) ShowHBar(m_list->NeedsHBar(), true);
}

void ListBox::SetBarsAllowed(bool vertical, bool horizontal) {
  m_vBarAllowed = vertical ? 1 : 0;
  m_hBarAllowed = horizontal ? 1 : 0;
  UpdateBars(false);
}

// ---- Scrolling ----

void ListBox::ScrollVertically(int direction, bool page) {
  if (!m_list) return;
  if (m_vBar && m_vBarShown) {
    // Direction is -1 or 1. At value 40 with step 10, LineDown asks for 50; with page 84, PageDown
    // asks for 124. The offset is then read from the bar, so the two agree.
    m_vBar->SetValue(m_vBar->GetValue() + direction * (page ? m_vBar->GetPage() : m_vBar->GetStep()));
    m_scrollY = m_vBar->GetValue();
  } else {
    m_scrollY += direction * (page ? m_list->Height() : m_vStep);
  }
  m_list->ScrollY(m_scrollY);
}

void ListBox::ScrollHorizontally(int direction, bool page) {
  if (!m_list) return;
  if (m_hBar && m_hBarShown) {
    m_hBar->SetValue(m_hBar->GetValue() + direction * (page ? m_hBar->GetPage() : m_hBar->GetStep()));
    m_scrollX = m_hBar->GetValue();
  } else {
    m_scrollX += direction * (page ? m_list->Width() : m_hStep);
  }
  m_list->ScrollX(m_scrollX);
}

void ListBox::LineUp() { ScrollVertically(-1, false); }
void ListBox::LineDown() { ScrollVertically(1, false); }
void ListBox::PageUp() { ScrollVertically(-1, true); }
void ListBox::PageDown() { ScrollVertically(1, true); }
void ListBox::LineLeft() { ScrollHorizontally(-1, false); }
void ListBox::LineRight() { ScrollHorizontally(1, false); }
void ListBox::PageLeft() { ScrollHorizontally(-1, true); }
void ListBox::PageRight() { ScrollHorizontally(1, true); }

// The amount is a distance in scroll units, not a number of steps; a negative one moves towards
// the top.
void ListBox::ScrollBy(int amount) {
  if (!m_list) return;
  if (m_vBar && m_vBarShown) {
    m_vBar->SetValue(m_vBar->GetValue() + amount);
    m_scrollY = m_vBar->GetValue();
  } else {
    m_scrollY += amount;
  }
  m_list->ScrollY(m_scrollY);
}

// ---- Memos ----

intptr_t ListBox::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(ScrollMemo::ClassName())) {
    if (SentBy(memo, "VBar")) {
      m_scrollY = static_cast<ScrollBar*>(memo->GetGadget())->GetValue();
      m_list->ScrollY(m_scrollY);
      return 1;
    }
    if (SentBy(memo, "HBar")) {
      m_scrollX = static_cast<ScrollBar*>(memo->GetGadget())->GetValue();
      m_list->ScrollX(m_scrollX);
      return 1;
    }
  } else if (memo->IsA(ClickMemo::ClassName())) {
    // Updated before the parent is told, so its handler can read the new selection. The parent
    // gets a new memo naming this list box as sender; it lives only until this call returns.
    m_selectedIndex = m_list->GetSelectedIndex();
    ClickMemo click(this, 1);
    NotifyParent(&click);
    return 1;
  } else if (memo->IsA(DblClickMemo::ClassName())) {
    m_selectedIndex = m_list->GetSelectedIndex();
    DblClickMemo dbl(this, 1);
    NotifyParent(&dbl);
    return 1;
  }
  // A scroll memo from neither bar also ends up here and goes to the parent unchanged.
  NotifyParent(memo);
  return 0;
}
