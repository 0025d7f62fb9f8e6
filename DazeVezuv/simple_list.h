// A list of gadgets stacked top to bottom: the item area of the list box. Its items are its
// children (index 0 the first); it keeps the selection, tells items when they are selected or
// unselected, reports clicks to its parent and scrolls by moving the items. An item is shown
// only while some part of it lies inside the list.
#pragma once
#include "DazeVezuv/gadget.h"

class SimpleList : public Gadget {
 public:
  // Orders an item against a child: below 0 puts the item before the child.
  using CompareFunc = int (*)(Gadget* item, Gadget* child);

  explicit SimpleList(const char* name);
  SimpleList(const char* name, int width, int height);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void Draw(const GadRect&) override {}
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  void MouseMove(int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void InvalidateAll() override;

  // Links the item before `before` (a child of this list), or appends it; its index.
  int Insert(Gadget* item, Gadget* before = nullptr);
  // Links the item before the first child it compares below; the end without a function.
  int InsertSorted(Gadget* item, CompareFunc compare);
  void Remove(int index, bool destroy);
  void Clear();
  // -1 drops the selection without a click; else selects the item and reports a click.
  void Select(int index);
  int GetSelectedIndex() const { return m_selectedIndex; }
  Gadget* GetSelectedItem() const { return m_selectedItem; }
  int GetCount() const { return m_ListCount; }
  // Null for an index outside 0 .. count - 1.
  Gadget* ItemAt(int index) const;
  int ContentHeight() const;
  int ContentWidth() const;
  bool NeedsVBar();
  bool NeedsHBar();
  void ScrollY(int offset);
  void ScrollX(int offset);
  // The change of scroll position that brings the selected item wholly into view.
  int OffsetToShowSelected() const;
  void Layout();

 private:
  int Completed(Gadget* item, bool appended);
  int IndexOf(const Gadget* item) const;
  void ShowIfInside(Gadget* item);
  void UnselectCurrent();
  void SelectFromMemo(GadgetMemo* memo);

  int m_selectedIndex = -1;
  Gadget* m_selectedItem = nullptr;
  int m_ListCount = 0;
  uint8_t m_needsVBar = 0;
  uint8_t m_needsHBar = 0;
};
