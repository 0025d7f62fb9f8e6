/*
 * Keeps all groups in one map and finds them by name. Add alone creates an entry; the lookups use
 * find or count, so asking for an unknown name leaves the map as it was. Remove, SetSelected and
 * GetSelected assert that the group exists, while the remaining queries accept any name.
 */
#include "DazeVezuv/radio_group_map.h"

#include "DazeVezuv/dv_assert.h"

namespace {

// Built before main and destroyed at exit; every box has left it by then.
std::map<std::string, RadioGroup> g_groups;

}  // namespace

std::map<std::string, RadioGroup>& RadioGroupMap::Groups() { return g_groups; }

void RadioGroupMap::Add(const std::string& groupName, RadioBox* box) {
  RadioGroup& group = Groups()[groupName];
  group.name = groupName;
  // The members form a set, so adding the same box twice keeps one entry.
  group.members.insert(box);
}

void RadioGroupMap::Remove(const std::string& groupName, RadioBox* box) {
  auto it = Groups().find(groupName);
  DV_ASSERT(it != Groups().end());
  RadioGroup& group = it->second;
  group.members.erase(box);
  // Removing an unselected box ends here, so HasGroup can be true while MemberCount is 0.
  if (group.selected != box) return;
  group.selected = nullptr;
  if (group.members.empty()) Groups().erase(it);
}

void RadioGroupMap::SetSelected(const std::string& groupName, RadioBox* box) {
  auto it = Groups().find(groupName);
  DV_ASSERT(it != Groups().end());
  DV_ASSERT(it->second.members.count(box) != 0);
  it->second.selected = box;
}

RadioBox* RadioGroupMap::GetSelected(const std::string& groupName) {
  auto it = Groups().find(groupName);
  DV_ASSERT(it != Groups().end());
  return it->second.selected;
}

bool RadioGroupMap::HasGroup(const std::string& groupName) { return Groups().count(groupName) != 0; }

bool RadioGroupMap::IsMember(const std::string& groupName, const RadioBox* box) {
  auto it = Groups().find(groupName);
  return it != Groups().end() && it->second.members.count(const_cast<RadioBox*>(box)) != 0;
}

size_t RadioGroupMap::MemberCount(const std::string& groupName) {
  auto it = Groups().find(groupName);
  return it == Groups().end() ? 0 : it->second.members.size();
}
