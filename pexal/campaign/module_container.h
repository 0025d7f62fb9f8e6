// The "Item" line that shows one inventory item in an item list's list box: the item's name,
// quantity and price laid out by the line's width, a category icon that asks for the item's
// description, clicks, double clicks and the start of a drag, all reported to the parent as
// memos. The line and its item point at each other; the line does not own the item.
#pragma once
#include <cstdint>
#include <string>

#include "DazeVezuv/gadget.h"

class ButtonGadget;
class InventoryItem;

class ModuleContainer : public Gadget {
 public:
  // Two releases of the left button closer than this (by the tick clock) are a double click.
  static constexpr int32_t kDoubleClickMs = 250;
  // The pointer must leave this box around the press point to start a drag.
  static constexpr int kDragDistance = 5;

  ModuleContainer(const char* name, InventoryItem* item);
  ~ModuleContainer() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  void SetTransparent(bool on) override { m_transparent = on ? 1 : 0; }
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void Draw(const GadRect& clip) override;
  void Tick(uint32_t ms) override;
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  void MouseMove(int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void InvalidateAll() override {}

  InventoryItem* GetItem() const { return m_item; }
  // The item is going away first: the line no longer points at it.
  void ForgetItem() { m_item = nullptr; }
  bool IsDragging() const { return m_dragging != 0; }
  bool IsSelected() const { return m_selected != 0; }
  // The category icon, null once it is gone.
  ButtonGadget* GetIcon() const { return m_icon; }
  const char* GetQuantityText() const { return m_hasQuantity ? m_quantityText.c_str() : nullptr; }

  // Sort orders for ListBox::AddItem (new line, shown line): the new line goes before the
  // first shown line for which the answer is negative.
  // Ascending by category, within a category by name; a new line goes after equal ones.
  static int CompareByFilter(Gadget* a, Gadget* b);
  // Vehicles on top, then pilots, then the rest by name.
  static int CompareVehiclesFirst(Gadget* a, Gadget* b);

  // The pictures of an item category (its filter bit): the icon and the drag picture.
  static const char* IconPicture(int32_t category);
  static const char* DragPicture(int32_t category);

 private:
  void SetQuantityText();
  bool IsLocked() const;
  // The parent's parent is the list box: the salvage list has no icons and no selection.
  bool InSalvage() const;
  void Release(int x, int y, int button, bool fromIcon);

  std::string m_nameText;
  std::string m_quantityText;
  bool m_hasQuantity = false;
  std::string m_priceText;
  ButtonGadget* m_icon = nullptr;
  InventoryItem* m_item;
  int32_t m_category;  // the item's filter and kind, kept for sorting after the item is gone
  int32_t m_kind;
  uint8_t m_transparent = 0;
  uint8_t m_dragging = 0;
  uint8_t m_pressed = 0;
  int32_t m_pressX = 0, m_pressY = 0;
  uint8_t m_selected = 0;
  int32_t m_clock = 0;
  int32_t m_lastRelease = 0;
};
