/*
 * Holds a slot's modules in the inherited item list and its pilot and walker in two pointers that
 * the slot owns. While GetContainer() is non-null the slot is on screen, and changes are carried
 * into that list box too. Locks are kept on the slot as well as on the item, so they outlast a
 * change of pilot or walker.
 */
#include "pexal/campaign/pod_inventory_list.h"

#include <algorithm>

#include "DazeVezuv/gadget.h"
#include "DazeVezuv/list_box.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign/module_container.h"
#include "pexal/campaign/pilot_item.h"
#include "pexal/campaign/pod.h"

PodInventoryList::~PodInventoryList() {
  // Hide reads both pointers, so it has to run before they are deleted.
  PodInventoryList::Hide();
  delete m_pilot;
  delete m_pod;
}

bool PodInventoryList::Accepts(const InventoryItem* item) const {
  if (item->GetType() != InventoryItem::MODULE) return false;
  if (Count() >= MAX_MODULES || item->GetFilter() == DEFENCE_FILTER) return false;
  for (const InventoryItem* entry : m_items)
    if (entry->GetId() == item->GetId()) return false;
  return true;
}

int32_t PodInventoryList::Add(InventoryItem* item) {
  if (!item || item->GetType() != InventoryItem::MODULE) return 0;
  const Module* module = static_cast<const Module*>(item);
  for (InventoryItem* entry : m_items) {
    if (entry->GetType() != InventoryItem::MODULE || entry->GetId() != item->GetId()) continue;
    // An entry at 70 of a normal 100 asks for 30. MoveStock takes a count of 0 as everything, so a
    // full entry must return before asking.
    const int32_t missing = static_cast<Module*>(entry)->GetNormalAmount() - entry->GetQuantity();
    if (missing <= 0 || item->IsEmpty()) return 0;  // full, or nothing to give
    const int32_t moved = entry->TakeFrom(item, missing);
    if (GetContainer()) UpdateItem(entry);
    return moved;
  }
  if (!Accepts(item)) return 0;
  InventoryItem* copy = AppendCopy(item, std::min(item->GetQuantity(), module->GetNormalAmount()));
  // The new module's line may land behind the crew, so the crew is shown again after it.
  if (GetContainer()) ShowCrew();
  return copy->GetQuantity();
}

void PodInventoryList::ShowCrew() {
  for (InventoryItem* crew : {static_cast<InventoryItem*>(m_pilot), static_cast<InventoryItem*>(m_pod)}) {
    if (!crew) continue;
    // The old line goes first, otherwise the crew member would keep its former place.
    if (Gadget* line = crew->GetGadget()) GetContainer()->RemoveItem(line);
    if (IsFilterShown(crew->GetFilter())) ShowItem(crew, &ModuleContainer::CompareVehiclesFirst);
  }
}

void PodInventoryList::ShowIn(ListBox* container) {
  ModuleList::ShowIn(container);
  ShowCrew();
}

void PodInventoryList::Hide() {
  if (!GetContainer()) return;
  if (m_pilot) WithdrawItem(m_pilot);
  if (m_pod) WithdrawItem(m_pod);
  ModuleList::Hide();
}

void PodInventoryList::SetPilot(PilotItem* pilot) {
  // Setting the pilot already held must not delete it, or the slot would keep a dangling pointer.
  if (m_pilot && m_pilot != pilot) delete m_pilot;
  m_pilot = pilot;
  if (!pilot) return;
  pilot->SetLocked(m_pilotLocked);
  if (GetContainer() && IsFilterShown(pilot->GetFilter())) ShowItem(pilot, &ModuleContainer::CompareVehiclesFirst);
}

void PodInventoryList::SetPod(Pod* pod) {
  if (m_pod && m_pod != pod) delete m_pod;
  m_pod = pod;
  if (!pod) return;
  pod->SetLocked(m_podLocked);
  if (GetContainer() && IsFilterShown(pod->GetFilter())) ShowItem(pod, &ModuleContainer::CompareVehiclesFirst);
}

void PodInventoryList::TakeOutOfBox(InventoryItem* item) {
  if (GetContainer() && item->GetGadget()) GetContainer()->RemoveItem(item->GetGadget());
}

PilotItem* PodInventoryList::TakePilot() {
  // Either lock is enough to refuse: the slot's own or the item's.
  if (!m_pilot || m_pilotLocked || m_pilot->IsLocked()) return nullptr;
  PilotItem* pilot = m_pilot;
  m_pilot = nullptr;  // the caller owns it now
  TakeOutOfBox(pilot);
  return pilot;
}

Pod* PodInventoryList::TakePod() {
  if (!m_pod || m_podLocked || m_pod->IsLocked()) return nullptr;
  Pod* pod = m_pod;
  m_pod = nullptr;
  TakeOutOfBox(pod);
  return pod;
}

void PodInventoryList::SetPilotLock(bool locked) {
  // The flag is stored even for an empty slot, and SetPilot hands it to the next pilot.
  m_pilotLocked = locked;
  if (m_pilot) m_pilot->SetLocked(locked);
}

void PodInventoryList::SetPodLock(bool locked) {
  m_podLocked = locked;
  if (m_pod) m_pod->SetLocked(locked);
}
