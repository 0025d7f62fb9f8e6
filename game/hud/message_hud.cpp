#include "game/hud/message_hud.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/hud/hud_interface.h"
#include "gfont/hud_canvas.h"
#include "inc/startup/game_clock.h"
#include "obj3d/image_file.h"

namespace {

constexpr int kPanelSize = 256;
constexpr int kLineStep = 12;    // rows between message and page lines
constexpr int kBottomLine = 244;  // y of the newest message, the typed line and page line 0
constexpr int kMenuColumnWidth = 128;
constexpr int kMenuColumnRows = 20;
constexpr int kMenuTop = 9;      // y of the first menu line, below the title bar
constexpr int kMenuLineStep = 11;
constexpr int kMenuTextX = 30;   // the text's x inside a column; the key label is centred at 13
constexpr int kTitleBarRows = 9;
constexpr int kLineBackgroundRow = 10;  // the picture's row of the menu line background
constexpr int kLineBackgroundRows = 10;
constexpr int kNoMenuBottom = 11;

// Colour indices (the page and typed colours differ without the picture's palette).
constexpr int kPageColour = 10, kPageColourPlain = 253;
constexpr int kTypedColour = 13, kTypedColourPlain = 250;
constexpr int kMessageColour = 14;
constexpr int kTitleColour = 8;
constexpr int kKeyColour = 9;
constexpr int kMenuTextColour = 10, kHighlightColour = 11, kUnselectableColour = 12;

constexpr int kEnterKey = 13;

}  // namespace

void MessageHud::Init(int period) {
  uint8_t pal[768];
  ImageFile picture("menu.pcx", false);
  image.reset();
  backgroundWidth = 0;
  // The picture gives the title bar and the line backgrounds from its top 128 x 20 pixels.
  if (picture.pixels && picture.width >= kMenuColumnWidth && picture.height >= kLineBackgroundRow + kLineBackgroundRows) {
    picture.GetPalette(pal);
    image = std::move(picture.pixels);
    backgroundWidth = picture.width;
  } else {
    for (int i = 0; i < 256; ++i) SetPaletteEntry(pal, i, 0, i, 0);
    SetPaletteEntry(pal, 249, 90, 90, 90);
    SetPaletteEntry(pal, 250, 255, 255, 0);
  }
  std::memset(messages, 0, sizeof messages);
  std::memset(pageLines, 0, sizeof pageLines);
  std::memset(typedLine, 0, sizeof typedLine);
  head = 0;
  for (MessageMenuSlot& s : menuLines) s = MessageMenuSlot{};
  menuOpen = false;
  Create(kPanelSize, kPanelSize, kPanelSize, kPanelSize, 0, 0, pal, period, __FILE__, __LINE__);
  Refresh();
  typedShown = false;
  fontNumber = 9;
}

bool MessageHud::Store(char* line, const char* text) {
  const size_t length = std::strlen(text);
  const size_t kept = std::min(length, size_t(kMessageLineSize - 1));
  std::memmove(line, text, kept);  // the text may be the line itself
  line[kept] = '\0';
  SetFont(fontNumber);
  const bool narrowed = FitHudText(line, kPanelSize);
  return narrowed || kept < length;
}

void MessageHud::AddLine(const char* text) {
  if (!text) return;
  lastMessageTime = GameClock;
  Store(messages[head], text);
  head = (head + 1) % kMessageLineCount;
  Refresh();
}

bool MessageHud::SetTypedLine(const char* text) {
  Refresh();
  typedShown = text != nullptr;
  if (!text) return false;
  return Store(typedLine, text);
}

void MessageHud::SetMenuItem(int key, const char* text, int index, const char* title, bool selectable) {
  if (text && index >= 0 && index < kMenuSlotCount) {
    MessageMenuSlot& s = menuLines[index];
    s.used = true;
    s.key = key ? key : 'A' + index;
    s.text = text;
    s.selectable = selectable;
    menuTitle = title ? title : "";
  }
  Refresh();
}

void MessageHud::ClearMenu(const char* title) {
  for (MessageMenuSlot& s : menuLines) s = MessageMenuSlot{};
  menuOpen = true;
  menuTitle = title ? title : "";
  Refresh();
}

void MessageHud::SetLine(const char* text, int n) {
  if (text && n >= 0 && n < kMessageLineCount) {
    Store(pageLines[n], text);
    pageMode = true;
    Refresh();
    return;
  }
  // Leaving page mode repaints the messages; staying out of it (every frame) does not.
  if (pageMode) Refresh();
  pageMode = false;
}

void MessageHud::SetHighlight(int row) {
  highlight = row;
  Refresh();
}

void MessageHud::Update() {
  SetFont(fontNumber);
  if (!BeginPaint()) return;
  Clear(0);
  if (pageMode) {
    const int colour = HasBackground() ? kPageColour : kPageColourPlain;
    for (int i = 0; i < kMessageLineCount; ++i) DrawText(pageLines[i], 0, kBottomLine - kLineStep * i, colour);
  } else {
    const int lowest = DrawMenu();
    int y = kBottomLine;
    if (typedShown) {
      DrawText(typedLine, 0, kBottomLine, HasBackground() ? kTypedColour : kTypedColourPlain);
      y -= kLineStep;
    }
    int slot = head;
    for (int n = 0; n < kMessageLineCount && y >= lowest; ++n, y -= kLineStep) {
      slot = (slot + kMessageLineCount - 1) % kMessageLineCount;
      DrawText(messages[slot], 0, y, kMessageColour);
    }
  }
  EndPaint();
}

int MessageHud::DrawMenu() {
  const uint8_t* picture = image.get();
  if (picture) BlitRect(picture, kMenuColumnWidth, kTitleBarRows, backgroundWidth, 0, 0, 0, 0);
  if (!menuTitle.empty()) DrawText(menuTitle.c_str(), kMenuTextX, 0, kTitleColour);
  // Messages stop below the lowest menu line drawn (in either column), else below the title bar.
  int lowest = kNoMenuBottom;
  for (int i = 0; i < kMenuSlotCount; ++i) {
    const MessageMenuSlot& s = menuLines[i];
    if (!s.used) continue;
    const int x0 = i < kMenuColumnRows ? 0 : kMenuColumnWidth;
    const int y = kMenuTop + kMenuLineStep * (i % kMenuColumnRows);
    if (picture) BlitRect(picture, kMenuColumnWidth, kLineBackgroundRows, backgroundWidth, 0, kLineBackgroundRow, x0, y);
    int colour = kUnselectableColour;
    if (s.selectable) {
      char label[8];
      if (s.key == kEnterKey) std::snprintf(label, sizeof label, "ENT");
      else std::snprintf(label, sizeof label, "(%c)", static_cast<char>(s.key));
      DrawTextCentered(label, x0 + 13, y + 1, kKeyColour);
      colour = i == highlight ? kHighlightColour : kMenuTextColour;
    }
    char text[kMessageLineSize];
    std::snprintf(text, sizeof text, "%s", s.text.c_str());
    // A left-column text runs on over the right column where that column's row is empty (the
    // demo's module names are wider than a column); the right column ends at the panel's edge.
    const bool besideUsed = i < kMenuColumnRows && i + kMenuColumnRows < kMenuSlotCount && menuLines[i + kMenuColumnRows].used;
    FitHudText(text, (besideUsed ? x0 + kMenuColumnWidth : kPanelSize) - x0 - kMenuTextX);
    DrawText(text, x0 + kMenuTextX, y, colour);
    lowest = std::max(lowest, y + kLineStep);
  }
  menuBottom_ = lowest;
  return lowest;
}

void MessageHud::Draw() { HudPanel::Draw(0xFFFFFFFFu); }

MessageHud& TheMessageHud() {
  static MessageHud panel;
  return panel;
}

void MessageHudInit(int period) { TheMessageHud().Init(period); }
void MessageHudDraw() {
  MessageHud& panel = TheMessageHud();
  if (panel.NeedsUpdate()) panel.Update();
  panel.Draw();
}
void MessageHudLayout(int width, int height) { TheMessageHud().ScaleToScreen(width, height); }
void MessageHudSetLine(int n, const char* text) { TheMessageHud().SetLine(text, n); }
void MessageHudAddLine(const char* text) { TheMessageHud().AddLine(text); }
void MessageHudSetTypedLine(const char* text) { TheMessageHud().SetTypedLine(text); }
void MessageHudMenuEvent(int key, const char* text, int index, const char* title, int selectable) {
  TheMessageHud().SetMenuItem(key, text, index, title, selectable != 0);
}
void MessageHudSetPage(const char* title) { TheMessageHud().ClearMenu(title); }
void MessageHudSetHighlight(int row) { TheMessageHud().SetHighlight(row); }
