/*
 * Keeps a vertical stack of child gadgets in step with a selection and a scroll position. An
 * insertion links the item and ends in Completed, which places it, shows or hides it, refreshes
 * the scroll bar flags and raises the count. No scroll offset is stored: it lives in the items'
 * own positions, which ScrollY and ScrollX rewrite and Layout reads back from the first item.
 * Clicks arrive through HandleMemo, change the selection and go on to the parent as memos that
 * name the list.
 */
#include "DazeVezuv/simple_list.h"

#include <algorithm>

#include "DazeVezuv/dv_assert.h"
#include "DazeVezuv/gadget_memo.h"

SimpleList::SimpleList(const char* name) : Gadget(name) {}

SimpleList::SimpleList(const char* name, int width, int height) : Gadget(name) { SetSize(width, height); }

const char* SimpleList::ClassName() { return "SimpleList"; }

// Compares addresses, not text, so callers pass SimpleList::ClassName() rather than a string of
// their own.
bool SimpleList::IsA(const char* className) const { return className == ClassName() || Gadget::IsA(className); }

void SimpleList::Enable(bool on) {
  Gadget::Enable(on);
  Invalidate();
}

int SimpleList::Insert(Gadget* item, Gadget* before) {
  if (!before) return InsertSorted(item, nullptr);
  Gadget* ref = before;
  DV_ASSERT(ref->Parent() == this);
  item->InsertBefore(ref);
  return Completed(item, false);
}

// The scan stops at the first child the item compares below, so an item equal to a child goes
// behind it.
int SimpleList::InsertSorted(Gadget* item, CompareFunc compare) {
  Gadget* before = nullptr;
  if (compare)
    for (Gadget* child = FirstChild(); child; child = child->NextSibling())
      if (compare(item, child) < 0) {
        before = child;
        break;
      }
  if (before)
    item->InsertBefore(before);
  else
    AddLastChild(item);
  return Completed(item, !compare);
}

int SimpleList::Completed(Gadget* item, bool appended) {
  item->Show(false);
  // Found by walking the children, because m_ListCount, which bounds ItemAt, does not cover the
  // new item yet.
  const int counter = IndexOf(item);
  DV_ASSERT(counter != -1);
  // An item added at the end takes its x from the item above and the y just below it, so nothing
  // else moves. Any other insertion, and the first item of all, needs a full Layout.
  Gadget* previous = item->PrevSibling();
  if (previous && appended)
    item->SetPosition(previous->GetX(), previous->GetY() + previous->Height());
  else
    Layout();
  ShowIfInside(item);
  NeedsVBar();
  NeedsHBar();
  ++m_ListCount;
  return counter;
}

int SimpleList::IndexOf(const Gadget* item) const {
  int index = 0;
  for (const Gadget* child = FirstChild(); child; child = child->NextSibling(), ++index)
    if (child == item) return index;
  return -1;
}

void SimpleList::ShowIfInside(Gadget* item) {
  // The near edges are inclusive: an item 20 high is shown at y -20 but hidden at -21, and hidden
  // again once y equals the list's height.
  const bool inside = item->GetY() + item->Height() >= 0 && item->GetY() < Height() &&
                      item->GetX() + item->Width() >= 0 && item->GetX() < Width();
  item->Show(inside);
}

// Only sends the memo. Callers replace or clear m_selectedItem afterwards, so this has to run
// while the old item is still set.
void SimpleList::UnselectCurrent() {
  if (!m_selectedItem) return;
  ListItemUnSelectMemo memo(this);
  m_selectedItem->HandleMemo(&memo);
}

void SimpleList::Remove(int remIndex, bool destroy) {
  DV_ASSERT(remIndex >= 0);
  DV_ASSERT(remIndex < m_ListCount);
  Gadget* item = ItemAt(remIndex);
  DV_ASSERT(item != NULL);
  // The item hears that it lost the selection before it is unlinked or destroyed, and the pointer
  // is dropped so that it cannot dangle.
  if (item == m_selectedItem) {
    UnselectCurrent();
    m_selectedIndex = -1;
    m_selectedItem = nullptr;
  }
  item->Unlink();
  if (destroy) item->Destroy();
  --m_ListCount;
  NeedsVBar();
  NeedsHBar();
}

void SimpleList::Clear() {
  while (m_ListCount > 0 && FirstChild()) Remove(0, true);
  // Remove recomputes the flags, and in a list of zero height 0 >= 0 would leave them set.
  m_needsVBar = m_needsHBar = 0;
}

void SimpleList::Select(int selIndex) {
  if (selIndex == -1) {
    UnselectCurrent();
    m_selectedIndex = -1;
    m_selectedItem = nullptr;
    return;
  }
  DV_ASSERT(selIndex >= 0);
  DV_ASSERT(selIndex < m_ListCount);
  Gadget* item = ItemAt(selIndex);
  DV_ASSERT(item != NULL);
  UnselectCurrent();
  // The fields change before the memos go out, so a handler that asks the list finds the new
  // selection.
  m_selectedIndex = selIndex;
  m_selectedItem = item;
  ListItemSelectMemo selected(this, item->GetX(), item->GetY());
  item->HandleMemo(&selected);
  ClickMemo click(this, 1);
  NotifyParent(&click);
}

Gadget* SimpleList::ItemAt(int index) const {
  if (index < 0 || index >= m_ListCount) return nullptr;
  Gadget* child = FirstChild();
  for (int i = 0; child && i < index; ++i) child = child->NextSibling();
  return child;
}

int SimpleList::ContentHeight() const {
  int height = 0;
  for (const Gadget* child = FirstChild(); child; child = child->NextSibling()) height += child->Height();
  return height;
}

int SimpleList::ContentWidth() const {
  int width = 0;
  for (const Gadget* child = FirstChild(); child; child = child->NextSibling()) width = std::max(width, child->Width());
  return width;
}

bool SimpleList::NeedsVBar() {
  // An exact fit counts too: five items of 20 in a list 100 high give true.
  m_needsVBar = ContentHeight() >= Height();
  return m_needsVBar;
}

bool SimpleList::NeedsHBar() {
  m_needsHBar = ContentWidth() >= Width();
  return m_needsHBar;
}

// The offset counts from the top of the content, not from the current position: with items 20
// high, offset 30 puts them at -30, -10, 10 and hides the first.
void SimpleList::ScrollY(int offset) {
  int y = 0;
  for (Gadget* child = FirstChild(); child; child = child->NextSibling()) {
    child->SetPosition(child->GetX(), y - offset);
    y += child->Height();
    ShowIfInside(child);
  }
  Invalidate();
}

void SimpleList::ScrollX(int offset) {
  for (Gadget* child = FirstChild(); child; child = child->NextSibling()) child->SetPosition(-offset, child->GetY());
  Invalidate();
}

int SimpleList::OffsetToShowSelected() const {
  if (!m_selectedItem) return 0;
  // The result is the distance the item has to move: in a list 100 high, an item 20 high gives -10
  // at y 90 and 15 at y -15.
  const int y = m_selectedItem->GetY(), h = m_selectedItem->Height(), H = Height();
  if (y + h > H) return H - (y + h);
  if (y < 0) return -y;
  return 0;
}

void SimpleList::Layout() {
  Gadget* first = FirstChild();
  if (!first) return;
  // Content that fills the list keeps the first item's y as its scroll position; shorter content
  // returns to the top.
  int y = ContentHeight() >= Height() ? first->GetY() : 0;
  for (Gadget* child = first; child; child = child->NextSibling()) {
    child->SetPosition(0, y);
    y += child->Height();
  }
  // With the first item at -40 this is ScrollY(40): the positions stay as just set, but which
  // items are shown is worked out again.
  ScrollY(-first->GetY());
}

void SimpleList::SelectFromMemo(GadgetMemo* memo) {
  // The sender may be nested inside an item, so the loop climbs to the direct child of the list.
  // No click is reported here, which lets HandleMemo send either a click or a double click.
  Gadget* source = memo->GetGadget();
  while (source && source->Parent() != this) source = source->Parent();
  DV_ASSERT(source);
  const int index = IndexOf(source);
  DV_ASSERT(index != -1);
  UnselectCurrent();
  m_selectedIndex = index;
  m_selectedItem = source;
  ListItemSelectMemo selected(this, memo->GetGadget()->GetX(), memo->GetGadget()->GetY());
  source->HandleMemo(&selected);
}

intptr_t SimpleList::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(ClickMemo::ClassName())) {
    SelectFromMemo(memo);
    ClickMemo click(this, 1);
    NotifyParent(&click);
    return 1;
  }
  if (memo->IsA(DblClickMemo::ClassName())) {
    SelectFromMemo(memo);
    DblClickMemo dbl(this, 1);
    NotifyParent(&dbl);
    return 1;
  }
  NotifyParent(memo);
  return 0;
}

void SimpleList::MouseDown(int x, int y, int button) {
  Gadget::MouseDown(x, y, button);
  MouseDownMemo memo(this, x, y, button);
  NotifyParent(&memo);
  Invalidate();
}

void SimpleList::MouseUp(int x, int y, int button) {
  Gadget::MouseUp(x, y, button);
  MouseUpMemo memo(this, x, y, button);
  NotifyParent(&memo);
}

void SimpleList::MouseMove(int x, int y) {
  Gadget::MouseMove(x, y);
  MouseMoveMemo memo(this, x, y, 1);
  NotifyParent(&memo);
}

void SimpleList::MouseEnter() {
  Gadget::MouseEnter();
  MouseEnterMemo memo(this);
  NotifyParent(&memo);
}

void SimpleList::MouseLeave() {
  Gadget::MouseLeave();
  MouseLeaveMemo memo(this);
  NotifyParent(&memo);
}

void SimpleList::InvalidateAll() {
  // Layout returns early for an empty list, so the redraw is also requested here.
  Layout();
  Invalidate();
}
