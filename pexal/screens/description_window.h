// The item description pop-up: the item's name with a raised look, an icon of its kind and either
// the module's description from the price list or, for a pilot, a bar chart of the six
// statistics. It closes at the next mouse-button release anywhere and tells its parent with a
// click memo.
#pragma once
#include "DazeVezuv/static_bitmap.h"

class InventoryItem;

class DescriptionWindow : public StaticBitmap {
 public:
  // The background is always "DescBack.bmp", drawn transparent, whatever picture and flag are
  // passed. The item is not owned and must outlive the window.
  DescriptionWindow(const char* name, const char* picture, bool transparent, const InventoryItem* item);

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo*) override { return 0; }
  void Draw(const GadRect& clip) override;
  void Tick(uint32_t) override {}
  void MouseDown(int, int, int) override {}
  // Reports the release to the parent, then leaves the tree.
  void MouseUp(int x, int y, int button) override;
  void MouseMove(int, int) override {}

  const InventoryItem* GetItem() const { return m_item; }
  // The kind icon of a filter value.
  static const char* IconFor(int32_t filter);

 private:
  static constexpr char kClassName[] = "DescriptionWindow";
  const InventoryItem* m_item;
};

// Makes a description window for the item as the screen's first child, placed at (x, y) and
// given the mouse; null (nothing made) without an item or for a module whose ID counts to no row
// of the price list.
DescriptionWindow* OpenDescription(Gadget* screen, const InventoryItem* item, int x, int y);
