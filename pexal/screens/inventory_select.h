// The arming screen: the player's warehouse on the left and, on the right, the Raven list, the
// hover-tank list or one of the eight pod slots. Walkers in the slots stand in the hangar as pod
// buttons. Items move with the move buttons, by double clicks or by dragging onto a list, a
// selection button, a pod button or the hangar floor; every move changes the player at once.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class InventoryItem;
class ListBox;
class ModuleList;
class PodInventoryList;
class TwoStateButton;
class VehicleSellectButton;

class InventorySelect : public StaticBitmap {
 public:
  enum : int32_t { MAX_PODS_LOADING = 8, FILTER_COUNT = 7, ITEM_WIDTH = 139 };
  // Where the held item came from; a walker picked up from pod button i is FROM_POD + i.
  enum : int32_t { FROM_NOWHERE = -1, FROM_WAREHOUSE = 0, FROM_RIGHT = 1, FROM_POD = 10 };

  // The picture name is not used: the background is always "Hanger.jpg".
  InventorySelect(const char* name, const char* picture, bool transparent);
  // An item still held goes back where it came from; both lists leave their boxes.
  ~InventorySelect() override;

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo* memo) override;
  void MouseUp(int x, int y, int button) override;

  void BuildGadgets();
  void BuildPodButtons();
  InventoryItem* TakeSelected(ModuleList* list);
  InventoryItem* TakeWarehousePilot();
  void PutInWarehouse();
  void PutInRightList();
  void ReturnHeld();
  void ShowRavens();
  void ShowTanks();
  void PlaceNewPod();
  int FindEmptySlot() const;
  void UnloadPod(int index);

  const InventoryItem* GetHeld() const { return m_held; }
  int32_t GetHeldOrigin() const { return m_heldOrigin; }
  ModuleList* GetRightList() const { return m_right; }
  ListBox* GetWarehouseBox() const { return m_warehouseBox; }
  ListBox* GetRightBox() const { return m_rightBox; }
  VehicleSellectButton* GetPodButton(int i) const { return m_podButtons[i]; }

 private:
  // Drops the held item on the gadget under the screen point.
  void Drop(int x, int y);
  void DropOnPod(int slot);
  // A held vehicle that no target takes: back to its list, or a picked-up walker let go.
  void Refuse();
  // A pod slot refused the held module: a message box tells the player why.
  void TellPodRefusal();
  void LetGo();
  // The right side shows the Ravens or the tanks as if their button had been clicked.
  void SwitchTo(VehicleSellectButton* button);
  void ShowVehicles(ModuleList* list, VehicleSellectButton* on, VehicleSellectButton* off);
  void ShowRight(ModuleList* list);
  void SelectPod(int slot);
  // The slot whose pod button this is, or -1.
  int PodIndexOf(const Gadget* button) const;
  // The slot shown on the right, or -1.
  int RightSlot() const;
  // Exchanges a held pilot with the slot's pilot; false when the slot keeps its own.
  bool SwapPilot(int slot);
  VehicleSellectButton* MakePodButton(int slot);
  void RemovePodButton(int slot);
  // Takes from a list as the held item, remembering the list for a return.
  void Hold(InventoryItem* item, int32_t origin, ModuleList* from);
  void ClearHeld();
  void Describe(const InventoryItem* item);
  void MoveAcross(bool right);
  void Leave();

  static constexpr char kClassName[] = "INVENTORYSELECT";
  ButtonGadget* m_back = nullptr;
  ButtonGadget* m_moveRight = nullptr;
  ButtonGadget* m_moveLeft = nullptr;
  TwoStateButton* m_filters[FILTER_COUNT] = {};
  VehicleSellectButton* m_ravenButton = nullptr;
  VehicleSellectButton* m_tankButton = nullptr;
  VehicleSellectButton* m_podButtons[MAX_PODS_LOADING] = {};
  ListBox* m_warehouseBox = nullptr;
  ListBox* m_rightBox = nullptr;
  ModuleList* m_warehouse = nullptr;
  ModuleList* m_right = nullptr;
  InventoryItem* m_held = nullptr;
  int32_t m_heldOrigin = FROM_NOWHERE;
  ModuleList* m_heldFrom = nullptr;  // the list of origin 0 or 1 when the item was taken
};
