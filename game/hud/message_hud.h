// The message panel: the 256 x 256 panel in the top left corner with the last game messages
// (newest at the bottom), the line being typed, and while a menu is open its title and up to 40
// lettered lines in two columns. A second mode shows a page of 24 fixed lines (the statistics
// and debug pages).
#pragma once
#include <string>

#include "gfont/hud_panel.h"

constexpr int kMessageLineCount = 24;
constexpr int kMessageLineSize = 100;  // 99 characters and the end
constexpr int kMenuSlotCount = 40;

struct MessageMenuSlot {
  bool used = false;
  std::string text;  // the panel's own copy
  int key = 0;
  bool selectable = false;
};

class MessageHud : public HudPanel {
 public:
  // Palette (that of "menu.pcx", or a green ramp without it), every line and menu slot cleared,
  // the picture kept, the 256 x 256 texture made at (0, 0).
  void Init(int refreshPeriod);
  void Update() override;
  using HudPanel::Draw;
  void Draw() override;

  // A message into the ring (99 characters at most, cut to 256 pixels in the panel font).
  void AddLine(const char* text);
  // Null hides the typed line and answers false; otherwise true when the text had to be cut.
  bool SetTypedLine(const char* text);
  // Menu slot index gets the key ('A' + index for 0), the text and whether it can be chosen.
  void SetMenuItem(int key, const char* text, int index, const char* title, bool selectable);
  // Clears the 40 slots and opens the menu under the title.
  void ClearMenu(const char* title);
  // Page line n (0..23) := text and page mode on; any other call leaves page mode.
  void SetLine(const char* text, int n);
  void SetFontNumber(int n) { fontNumber = n; }
  void SetHighlight(int row);

  bool HasBackground() const { return image != nullptr; }
  // The row below the menu (title and lines) that messages may not go above, as last painted.
  int MenuBottom() const { return menuBottom_; }

  int head = 0;
  char messages[kMessageLineCount][kMessageLineSize] = {};
  char pageLines[kMessageLineCount][kMessageLineSize] = {};
  char typedLine[kMessageLineSize] = {};
  int lastMessageTime = 0;
  int fadeA = 255;  // kept, not used for drawing
  int fadeB = 255;
  MessageMenuSlot menuLines[kMenuSlotCount];
  bool menuOpen = false;
  std::string menuTitle;
  int highlight = -1;
  bool typedShown = false;
  bool pageMode = false;
  int fontNumber = 9;
  int backgroundWidth = 0;

 private:
  // Copies at most 99 characters and cuts them to 256 pixels; true when anything was cut.
  bool Store(char* line, const char* text);
  // Draws the title bar and the menu lines; the lowest row messages may use.
  int DrawMenu();

  int menuBottom_ = 0;
};

// The mission's message panel.
MessageHud& TheMessageHud();
