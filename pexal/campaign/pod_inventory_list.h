// One of the eight pod slots: a walker (Pod), its pilot and at most ten modules, one entry per
// module ID, each held up to its normal amount.
#pragma once
#include <cstdint>

#include "pexal/campaign/module_list.h"

class PilotItem;
class Pod;

class PodInventoryList : public ModuleList {
 public:
  enum State : int32_t { STATE_NONE = 0, STATE_LOCKED = 1, STATE_EMPTY = 2, STATE_FULL = 3, STATE_MUST_HAVE = 4 };
  enum : int32_t { MAX_MODULES = 10, DEFENCE_FILTER = 128 };

  PodInventoryList() = default;
  ~PodInventoryList() override;

  // Only modules: tops up a module of the same ID to its normal amount, or adds a copy that
  // holds the item's quantity but at most its normal amount. Answers the units added.
  int32_t Add(InventoryItem* item) override;
  void ShowIn(ListBox* container) override;
  void Hide() override;
  // Modules only, at most ten entries, no defence (filter 128), no second module of one ID.
  bool Accepts(const InventoryItem* item) const override;

  // The slot takes the item (a former one is deleted), shows it and gives it the slot's lock.
  void SetPilot(PilotItem* pilot);
  void SetPod(Pod* pod);
  // The item leaves the slot and belongs to the caller; its line leaves the list box but lives
  // on. Null when locked or empty.
  PilotItem* TakePilot();
  Pod* TakePod();
  PilotItem* GetPilot() const { return m_pilot; }
  Pod* GetPod() const { return m_pod; }
  void LockPilot() { SetPilotLock(true); }
  void UnlockPilot() { SetPilotLock(false); }
  void LockPod() { SetPodLock(true); }
  void UnlockPod() { SetPodLock(false); }
  bool IsPilotLocked() const { return m_pilotLocked; }
  bool IsPodLocked() const { return m_podLocked; }

  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  int32_t GetModel() const { return m_model; }
  void SetModel(int32_t model) { m_model = model; }
  bool IsFixed() const { return m_fixed; }
  void SetFixed(bool fixed) { m_fixed = fixed; }
  bool IsUnique() const { return m_unique; }
  void SetUnique(bool unique) { m_unique = unique; }

 private:
  void SetPilotLock(bool locked);
  void SetPodLock(bool locked);
  // Shows the pilot and the walker after the modules.
  void ShowCrew();
  void TakeOutOfBox(InventoryItem* item);

  int32_t m_state = STATE_NONE;
  int32_t m_model = 1;
  bool m_fixed = false;
  bool m_unique = false;
  PilotItem* m_pilot = nullptr;
  Pod* m_pod = nullptr;
  bool m_pilotLocked = false;
  bool m_podLocked = false;
};
