// The process-wide registry of radio groups: from a group name (case-sensitive) to the group's
// members and its one selected box. A group comes into being with its first member and is
// erased only when the removal of its selected box leaves it empty.
#pragma once
#include <map>
#include <set>
#include <string>

class RadioBox;

struct RadioGroup {
  std::string name;
  RadioBox* selected = nullptr;
  std::set<RadioBox*> members;
};

class RadioGroupMap {
 public:
  // Creates the group when the name is new, then adds the box to its members.
  static void Add(const std::string& groupName, RadioBox* box);
  // The group must exist. Takes the box out; when it was the selected box the selection goes,
  // and a group left without members is erased.
  static void Remove(const std::string& groupName, RadioBox* box);
  // The group must exist and the box be a member of it.
  static void SetSelected(const std::string& groupName, RadioBox* box);
  // The group must exist; null when nothing is selected.
  static RadioBox* GetSelected(const std::string& groupName);

  static bool HasGroup(const std::string& groupName);
  static bool IsMember(const std::string& groupName, const RadioBox* box);
  static size_t MemberCount(const std::string& groupName);

 private:
  static std::map<std::string, RadioGroup>& Groups();
};
