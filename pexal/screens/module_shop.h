// The module shop: the market on the left, the player's storage on the right, the money at the
// top right. Items are bought and sold with "Buy" and "Sell", by double clicks or by dragging
// between the two boxes; seven category buttons hide categories in both boxes. Market lines that
// cost more than the money are locked. Every move changes the player at once.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class InventoryItem;
class ListBox;
class ModuleList;
class StaticTextGadget;
class TwoStateButton;

class ModuleShop : public StaticBitmap {
 public:
  enum : int32_t { FROM_NOWHERE = -1, FROM_MARKET = 0, FROM_STORAGE = 1 };
  enum : int { CATEGORY_COUNT = 7, ITEM_WIDTH = 295, BOX_HEIGHT = 380, BOX_HEIGHT_DESCRIBING = 160 };

  // The picture name is not used: the background is always "supplies.bmp".
  ModuleShop(const char* name, const char* picture, bool transparent);
  // An item still held goes back where it came from; both lists leave their boxes.
  ~ModuleShop() override;

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void Tick(uint32_t) override {}
  void MouseUp(int x, int y, int button) override;

  void ChangeMoney(int32_t delta);
  InventoryItem* TakeSelected(ModuleList* list);
  void PutInMarket();
  void PutInStorage();
  void ReturnHeld();
  void OnDoubleClick(GadgetMemo* memo);

  const InventoryItem* GetHeld() const { return m_held; }
  int32_t GetHeldOrigin() const { return m_heldOrigin; }
  ListBox* GetMarketBox() const { return m_marketBox; }
  ListBox* GetStorageBox() const { return m_storageBox; }

 private:
  // Locks every market line that costs more than the money and unlocks the others.
  void UpdateLocks();
  void ShowMoney();
  // The list box of a list's side.
  ListBox* BoxOf(const ModuleList* list) const;
  // A pilot may not join the market when a pilot of that name is there already.
  bool MarketRefusesPilot(const InventoryItem* item) const;
  void Buy();
  void Sell();
  // Puts the held item into the side's list (FROM_MARKET or FROM_STORAGE) and settles the
  // money; what that list does not take goes back where it came from.
  void Land(int32_t side);
  // Takes from the list and pays (from the market) or is paid (from the storage) at once.
  InventoryItem* TakeAndPay(ModuleList* list);
  void Leave();
  // Ends a drag over the gadget under the release: into the box there, else back.
  void DropAt(Gadget* under);

  static constexpr char kClassName[] = "ModuleShop";
  ButtonGadget* m_back = nullptr;
  ButtonGadget* m_buy = nullptr;
  ButtonGadget* m_sell = nullptr;
  StaticTextGadget* m_money = nullptr;
  TwoStateButton* m_categories[CATEGORY_COUNT] = {};
  ListBox* m_marketBox = nullptr;
  ListBox* m_storageBox = nullptr;
  ModuleList* m_market = nullptr;
  ModuleList* m_storage = nullptr;
  InventoryItem* m_held = nullptr;
  int32_t m_heldOrigin = FROM_NOWHERE;
};
