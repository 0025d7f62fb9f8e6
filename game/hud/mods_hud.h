// The module list: a 128 x 128 panel in the top right corner listing the player walker's ten
// module bays, and the module keys: the number keys use bays, F1..F8 use programmed modules,
// F9..F12 switch weapon groups; Shift and Control select each key's other two actions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfont/hud_panel.h"

class PodObject;

constexpr int kFKeyCount = 8;
constexpr int kWeaponGroupCount = 4;
using WeaponGroups = std::vector<int32_t>[kWeaponGroupCount];

// The module kinds the key bindings take (37..103).
bool IsBindableModuleKind(int32_t kind);
// "modfkey": up to 8 hexadecimal kinds separated by ","; a field that is no number ends the
// list, a kind that is not bindable leaves its key empty. False for an empty text.
bool ParseModFKeys(const char* text, int32_t kinds[kFKeyCount]);
std::string FormatModFKeys(const int32_t kinds[kFKeyCount]);
// "weapfkey": 4 groups separated by ":", each a ","-separated list of hexadecimal kinds.
void ParseWeaponGroups(const char* text, WeaponGroups& groups);
std::string FormatWeaponGroups(const WeaponGroups& groups);

// The F-key kinds used while "modfkey" is empty.
extern const int32_t kDefaultFKeyKinds[kFKeyCount];

class ModsHud : public HudPanel {
 public:
  void Init(int refreshPeriod);
  // The walker whose bays are listed (null: none).
  void SetNotice(PodObject* view);
  // 0 when a module key took the word (key code in bits 8..15, Shift 0x10000, Control
  // 0x20000), else the word.
  int HandleCommand(int word);
  void Update() override;
  void Draw() override;
  using HudPanel::Draw;
  // Places the list for a screen size: against the right edge, as at 640 x 480.
  void Layout(int screenWidth, int screenHeight);

  PodObject* bayView = nullptr;
  int programRow = -1;
  int32_t fkeyKinds[kFKeyCount] = {};
  WeaponGroups groups;

 private:
  bool BayKey(int key, int flags, PodObject* pod);
  bool ModuleFKey(int k, int flags, PodObject* pod);
  bool GroupFKey(int g, int flags, PodObject* pod);
};

// The game's module list.
ModsHud& TheModsHud();
