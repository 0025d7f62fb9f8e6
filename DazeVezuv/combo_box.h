// A button that shows the selected entry of a set of texts and, when clicked, opens a pop-up
// list of all entries under itself; choosing an entry closes the list, makes it the selection
// and tells the parent with a ComboSelectMemo. Entries are unique and in natural order (numbers
// inside the texts compare by value).
#pragma once
#include <set>
#include <string>

#include "DazeVezuv/button_gadget.h"

class PopUp;

// Compares texts with the numbers inside them taken by value: below 0, 0 or above 0.
// "Level 2" < "Level 10", "007" > "07" > "7", "-12" < "-3", and a number sorts before any
// other text.
int NaturalCompare(const char* a, const char* b);
bool NaturalLess(const std::string& a, const std::string& b);

struct NaturalOrder {
  bool operator()(const std::string& a, const std::string& b) const { return NaturalLess(a, b); }
};

class ComboBox : public ButtonGadget {
 public:
  // Plain look: drawn as a button, without the field and the arrow.
  ComboBox(const char* name, bool plainLook);
  ~ComboBox() override;

  // Takes an open pop-up with it.
  void Destroy() override;
  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  intptr_t HandleMemo(GadgetMemo* memo) override;
  // Opens the pop-up list.
  void Click(int value) override;
  void SizeToContent() override;
  void DrawUp(const GadRect& clip) override;
  void DrawDown(const GadRect& clip) override;
  void DrawHover(const GadRect& clip) override;
  void DrawDisabled(const GadRect& clip) override;
  // What the user sees for a key; the key itself by default.
  virtual std::string ItemText(const std::string& key) const { return key; }

  // The first key added becomes the selection (with a memo).
  void AddItem(const std::string& key);
  void RemoveItem(const std::string& key);
  void Clear();
  // A key that is not present changes nothing; notify posts the memo even for the same entry.
  void SetSelection(const std::string& key, bool notify);
  // The selected key, "" when nothing is selected.
  std::string GetSelection() const { return m_hasSelection ? m_selection : std::string(); }
  bool HasItem(const std::string& key) const { return m_items.count(key) != 0; }
  const std::set<std::string, NaturalOrder>& GetItems() const { return m_items; }
  PopUp* GetPopUp() const { return m_popUp; }

 private:
  void CloseList();
  // The field with the (cut) caption and, when the box is wider than high, the arrow.
  void DrawFieldAndArrow(bool disabled, bool sunkenArrow);

  std::set<std::string, NaturalOrder> m_items;
  std::string m_selection;
  bool m_hasSelection = false;
  PopUp* m_popUp = nullptr;
  uint8_t m_plainLook;
};
