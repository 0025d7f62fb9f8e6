/*
 * Holds the lines of one menu page and turns a key press into a call of the derived menu's OnItem.
 * A page is built with SetTitle first and AddItem after it, since SetTitle empties the table.
 * HandleKey finds the line and lets the handler's answer decide whether to close, stay or show the
 * line again.
 */
#include "game/hud/option_menu.h"

#include "game/messages/game_messages.h"

namespace {

// The suffixes of value types 2..6 for the values 0 and non-zero.
constexpr const char* kTwoWaySuffixes[][2] = {
    {" : off", " : on"},
    {" : low", " : high"},
    {" : powermap", " : players"},
    {" : cardinal", " : degrees"},
    {" : 8 bit paletized", " : 16 bit textures"},
};
// Value type 7 by value 0..3; other values show none.
constexpr const char* kDetailSuffixes[] = {" : off", " : low", " : medium", " : high"};

constexpr int kKeyCharacterMask = 0xFFFF;  // a key code without its modifier bits

}  // namespace

const char* MenuValueSuffix(int valueType, const int* value) {
  if (!value) return "";
  if (valueType >= kMenuOnOff && valueType <= kMenuTextureDepth)
    return kTwoWaySuffixes[valueType - kMenuOnOff][*value != 0 ? 1 : 0];
  if (valueType == kMenuDetailLevel && *value >= 0 && *value < 4) return kDetailSuffixes[*value];
  return "";
}

void OptionMenu::SetTitle(const char* text) {
  for (MenuLine& l : lines) l = MenuLine{};
  count = 0;
  title = text ? text : "";
  SetMessagePanelPage(title.c_str());
}

int OptionMenu::AddItem(int key, const char* label, int valueType, const int* value, int id) {
  if (count >= kMenuLineCount) return 0;
  MenuLine& l = lines[count];
  l.label = label ? label : "";
  l.valueType = valueType;
  // The pointer is kept and read again after a change, so the int has to outlive the line.
  l.value = value;
  l.id = id;
  l.index = count;
  // Index 0 gives 'A' and index 25 gives 'Z'.
  l.key = static_cast<char>(key ? key : 'A' + count);
  l.line = l.label + MenuValueSuffix(valueType, value);
  ++count;
  ShowLine(l);
  return count;
}

int OptionMenu::HandleKey(int key) {
  int c = key & kKeyCharacterMask;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c > 'Z') return key;
  for (int i = 0; i < count; ++i) {
    MenuLine& l = lines[i];
    if (l.key != c) continue;
    // The handler receives the key with its modifier bits and original case, although the match
    // ignored both.
    switch (OnItem(l.id, key)) {
      case kMenuClose: return 0;
      case kMenuValueChanged:
        // The suffix is part of the stored text, so it is rebuilt from the new value before the
        // line is sent.
        l.line = l.label + MenuValueSuffix(l.valueType, l.value);
        ShowLine(l);
        return 1;
      default: return 1;
    }
  }
  return key;
}

int OptionMenu::OnItem(int, int) { return kMenuClose; }

void OptionMenu::ShowLine(const MenuLine& l) const {
  MenuMessage(l.key, l.line.c_str(), l.index, title.c_str(), l.valueType != kMenuDisabled);
}
