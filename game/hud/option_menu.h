// The keyboard menu base: a page title and up to 40 lettered lines, shown in the message panel;
// a pressed key runs the derived menu's handler for the line with that key.
#pragma once
#include <string>

constexpr int kMenuLineCount = 40;

// Value types of a line: plain, disabled (no suffix, not selectable) and the value lines.
enum MenuValueType {
  kMenuPlain = 0,
  kMenuDisabled = 1,
  kMenuOnOff = 2,
  kMenuLowHigh = 3,
  kMenuMapKind = 4,
  kMenuHeadingKind = 5,
  kMenuTextureDepth = 6,
  kMenuDetailLevel = 7,
};

// What the handler of a line answers.
enum MenuAnswer {
  kMenuClose = 0,         // handled; the menu goes back to its first page
  kMenuValueChanged = 1,  // handled; the line's value changed and the line is shown again
  kMenuStay = 2,          // handled; the page stays
};

struct MenuLine {
  std::string label;  // owned copy of the text given
  std::string line;   // the label followed by the value suffix, as shown
  int valueType = kMenuPlain;
  const int* value = nullptr;  // the int a value line shows; null: no suffix
  int id = 0;                  // what the handler receives
  int index = 0;
  char key = 0;
};

// The suffix a value line shows for its value ("" when there is none).
const char* MenuValueSuffix(int valueType, const int* value);

class OptionMenu {
 public:
  OptionMenu() = default;
  virtual ~OptionMenu() = default;
  OptionMenu(const OptionMenu&) = delete;
  OptionMenu& operator=(const OptionMenu&) = delete;

  // Clears every line, keeps the title and shows it as the message panel's page.
  void SetTitle(const char* title);
  // The new line count, or 0 when 40 lines exist. Key 0 gives 'A' + the line's index.
  int AddItem(int key, const char* label, int valueType, const int* value, int id);
  // The key (with its modifier bits) upper-cased picks the first line with that key: 0 when its
  // handler closed the menu, 1 when the page stays; the key unchanged when no line has it.
  // Keys past 'Z' (those of lines 27 and later) pick no line.
  int HandleKey(int key);

  std::string title;
  int count = 0;
  MenuLine lines[kMenuLineCount];

 protected:
  // The handler of a chosen line: one of MenuAnswer.
  virtual int OnItem(int id, int key);
  // Sends a line to the message panel.
  void ShowLine(const MenuLine& line) const;
};
