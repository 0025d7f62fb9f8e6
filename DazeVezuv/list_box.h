// A scrollable list: a list area ("ListArea", a SimpleList holding the item gadgets) with a
// vertical scroll bar "VBar" and a horizontal one "HBar" that the list box creates, lays out
// and removes as the content needs them, and keeps in step with the list's scroll offsets.
// A bar's maximum lies one step past the end of the content, so the view can scroll one step
// beyond the last item.
#pragma once
#include "DazeVezuv/simple_list.h"

class ScrollBar;

class ListBox : public Gadget {
 public:
  ListBox(const char* name, int width, int height);
  explicit ListBox(const char* name);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  // Scroll memos of the bars scroll the list; clicks of the list reach the parent from the list
  // box; anything else is passed on and answered as not handled.
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void Draw(const GadRect&) override {}
  // Lays out the list area and the bars for the list box's size.
  void InvalidateAll() override;

  // The item's index (sorted by the compare function when one is given), -1 without list area.
  int AddItem(Gadget* item, SimpleList::CompareFunc compare = nullptr);
  void InsertItem(int index, Gadget* item);
  void RemoveAt(int index, bool destroy);
  void DeleteItem(Gadget* item);
  void RemoveItem(Gadget* item);
  void Clear();
  int GetCount() const;
  Gadget* GetItem(int index) const;
  int IndexOf(const Gadget* item) const;
  Gadget* GetSelectedItem() const;
  int GetSelectedIndex() const { return m_selectedIndex; }
  void Select(int index);
  void SelectItem(Gadget* item);
  SimpleList* GetList() const { return m_list; }
  ScrollBar* GetVBar() const { return m_vBar; }
  ScrollBar* GetHBar() const { return m_hBar; }
  int GetScrollY() const { return m_scrollY; }
  int GetScrollX() const { return m_scrollX; }

  void SetBackColor(const GadColor& colour);
  void SetForeColor(const GadColor& colour);
  void SetVBarWidth(int n);
  void SetHBarHeight(int n);
  int GetVBarWidth() const { return m_vBarWidth; }
  // The steps are divisors: a step of 0 is refused (the old one stays).
  void SetVStep(int n);
  void SetHStep(int n);
  int GetVStep() const { return m_vStep; }
  int GetHStep() const { return m_hStep; }
  void SetBarBevels(int up, int thumb, int down);
  // Keep: a list that fits keeps its bar, disabled at 0, instead of losing it.
  void SetVBarMode(bool keep);
  void SetHBarMode(bool keep);
  void SetBarsAllowed(bool vertical, bool horizontal);
  // Items added while the view is at the end keep the end in view.
  void SetFollowEnd(bool on) { m_followEnd = on ? 1 : 0; }

  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void LineLeft();
  void LineRight();
  void PageLeft();
  void PageRight();
  // Scrolls by an amount the list area asks for, vertically (the list area stacks its items).
  void ScrollBy(int amount);

  int GetClientWidth() const { return Width() - m_vBarWidth - 1; }
  int GetClientHeight() const { return Height() - m_hBarHeight - 1; }

 private:
  void MakeListArea();
  // The list area and the present bars sized for the list box.
  void SizeChildren();
  ScrollBar* MakeBar(bool horizontal);
  // Creates, keeps or removes a bar by need; force runs the steps even when the shown state
  // did not change.
  void ShowVBar(bool needed, bool force = false);
  void ShowHBar(bool needed, bool force = false);
  // After a change of the items; a removal does not jump to the end.
  void UpdateBars(bool removal);
  void ScrollVertically(int delta, bool page);
  void ScrollHorizontally(int delta, bool page);

  GadColor m_backColour{127, 127, 127};
  GadColor m_foreColour{0, 0, 0};
  uint8_t m_vBarAllowed = 1;
  uint8_t m_hBarAllowed = 1;
  int m_selectedIndex = -1;
  int m_vBarWidth = 15;
  int m_hBarHeight = 15;
  int m_scrollY = 0, m_scrollX = 0;
  SimpleList* m_list = nullptr;
  ScrollBar* m_vBar = nullptr;
  ScrollBar* m_hBar = nullptr;
  int m_vStep = 1, m_hStep = 1;
  int m_bevels[3] = {2, 1, 2};
  uint8_t m_keepVBar = 0, m_keepHBar = 0;
  uint8_t m_followEnd = 0;
  uint8_t m_vBarShown = 0, m_hBarShown = 0;
};
