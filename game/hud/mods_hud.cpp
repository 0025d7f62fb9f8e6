/*
 * Paints the module list panel and turns module key words into actions on the player's walker.
 * HandleCommand offers a word to the number keys, then the programmed F keys, then the group F
 * keys, and hands it back when none takes it. The handlers act on the pod's bays or edit fkeyKinds
 * and groups, which go back to Prefs as hexadecimal text; Init reads that text, so it has to run
 * first. Update paints from bayView, programRow and fkeyKinds, and the free functions at the end
 * forward to one shared panel.
 */
#include "game/hud/mods_hud.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/entities/entity_create.h"
#include "game/kinds/kind_descriptions.h"
#include "game/messages/game_messages.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "obj3d/image_file.h"

const int32_t kDefaultFKeyKinds[kFKeyCount] = {M_REPAIR,   M_PHAY,    M_JUMPJET, M_ROCKETFUEL,
                                               M_GRENADES, M_ROCKEYE, M_CLUSTER, M_TROCKET};

namespace {

constexpr int kShift = 0x10000, kControl = 0x20000;
constexpr int kKeyF1 = 0x70;  // virtual key codes F1..F12 follow one another
constexpr int kPanelSize = 128;
// Drawn at a bay's key column while the bay is chosen for programming.
constexpr char kProgramMarker[] = ">";

// Parses one hexadecimal field; false (and *end untouched) when it holds no number.
bool HexField(const char*& p, int32_t* value) {
  char* end = nullptr;
  const long v = std::strtol(p, &end, 16);
  // strtol leaves end at p when it finds no digits. A number that is negative or above FFFF still
  // uses up its field but reads as 0, so the fields after it keep their places.
  if (end == p) return false;
  *value = (v >= 0 && v <= 0xFFFF) ? static_cast<int32_t>(v) : 0;
  p = end;
  return true;
}

// Kinds 37, 0, 103 become "25,0,67"; an empty list gives an empty string.
std::string HexList(const int32_t* kinds, size_t n) {
  std::string out;
  char field[16];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(field, sizeof field, "%x", static_cast<unsigned>(kinds[i]));
    if (i) out += ',';
    out += field;
  }
  return out;
}

// Text past 127 characters is cut. The longest group text fits: four groups of ten two-digit kinds
// take 4 x 29 characters plus 3 colons, 119 in all.
void Store(char (&dest)[128], const std::string& text) { std::snprintf(dest, sizeof dest, "%s", text.c_str()); }

}  // namespace

bool IsBindableModuleKind(int32_t kind) { return kind >= kFirstOrderableModule && kind <= kLastOrderableModule; }

// True means only that there was text, even if no field could be read. "25,5,30" gives 37, 0, 48
// and five empty keys, as 5 is outside the bindable range.
bool ParseModFKeys(const char* text, int32_t kinds[kFKeyCount]) {
  std::fill(kinds, kinds + kFKeyCount, 0);
  if (!text || !*text) return false;
  const char* p = text;
  for (int k = 0; k < kFKeyCount; ++k) {
    int32_t kind = 0;
    if (!HexField(p, &kind)) break;
    if (IsBindableModuleKind(kind)) kinds[k] = kind;
    if (*p != ',') break;
    ++p;
  }
  return true;
}

std::string FormatModFKeys(const int32_t kinds[kFKeyCount]) { return HexList(kinds, kFKeyCount); }

void ParseWeaponGroups(const char* text, WeaponGroups& groups) {
  for (auto& g : groups) g.clear();
  if (!text) return;
  const char* p = text;
  for (int g = 0; g < kWeaponGroupCount && *p; ++g) {
    // One group: kinds up to the next ":" (a field that is no number ends the group).
    while (*p && *p != ':') {
      int32_t kind = 0;
      if (!HexField(p, &kind)) break;
      // Kinds beyond the bay count are read but dropped, which keeps the parser in step with the
      // text.
      if (IsBindableModuleKind(kind) && groups[g].size() < kBayCount) groups[g].push_back(kind);
      if (*p != ',') break;
      ++p;
    }
    // After an unreadable field this skips the rest of that group only: "25,zz,26:30" gives 37 in
    // the first group and 48 in the second.
    p = std::strchr(p, ':');
    if (!p) break;
    ++p;
  }
}

std::string FormatWeaponGroups(const WeaponGroups& groups) {
  std::string out;
  for (int g = 0; g < kWeaponGroupCount; ++g) {
    // Empty groups still get their separator (":::" when all four are empty), so each group is
    // read back at its own index.
    if (g) out += ':';
    out += HexList(groups[g].data(), groups[g].size());
  }
  return out;
}

void ModsHud::Init(int period) {
  image.reset();
  uint8_t pal[768] = {};
  ImageFile picture("modlist.pcx", false);
  if (picture.pixels && picture.width > 0 && picture.height > 0) {
    picture.GetPalette(pal);
    // The picture is kept texture-sized so that it copies as a whole.
    image = std::make_unique<uint8_t[]>(kPanelSize * kPanelSize);
    std::memset(image.get(), 0, kPanelSize * kPanelSize);
    // A larger picture is cropped to the panel; a smaller one leaves index 0 to its right and
    // below it.
    const int w = std::min(picture.width, kPanelSize), h = std::min(picture.height, kPanelSize);
    for (int r = 0; r < h; ++r) std::memcpy(&image[r * kPanelSize], &picture.pixels[size_t(r) * picture.width], w);
  } else {
    for (int i = 0; i < 256; ++i) SetPaletteEntry(pal, i, 0, i, 0);
    SetPaletteEntry(pal, 1, 1, 1, 1);
    SetPaletteEntry(pal, 250, 255, 255, 0);
    SetPaletteEntry(pal, 251, 255, 0, 0);
  }
  Create(kPanelSize, kPanelSize, kPanelSize, kPanelSize, 511, 0, pal, period, __FILE__, __LINE__);
  bayView = nullptr;
  Refresh();
  programRow = -1;
  // Only an empty preference takes the default kinds, and they are stored at once. An empty
  // weapfkey just leaves the four groups empty.
  if (!ParseModFKeys(Prefs.modfkey, fkeyKinds)) {
    std::copy(kDefaultFKeyKinds, kDefaultFKeyKinds + kFKeyCount, fkeyKinds);
    Store(Prefs.modfkey, FormatModFKeys(fkeyKinds));
  }
  ParseWeaponGroups(Prefs.weapfkey, groups);
}

// The pointer is kept and Update reads the bays through it, so the walker has to outlive its
// listing; pass null or another walker before it goes away.
void ModsHud::SetNotice(PodObject* view) {
  bayView = view;
  Refresh();
}

int ModsHud::HandleCommand(int word) {
  // Word 0x13100 splits into key 0x31, the '1' key, and the Shift flag, which drops the module in
  // bay 0.
  const int key = (word >> 8) & 0xFF;
  const int flags = word & (kShift | kControl);
  PodObject* pod = GetPlayerPod();
  if (BayKey(key, flags, pod)) return 0;
  if (key >= kKeyF1 && key < kKeyF1 + kFKeyCount) {
    // The handler reads programRow, so it is cleared only afterwards. Any F key press ends
    // programming, whether or not a binding was made.
    ModuleFKey(key - kKeyF1, flags, pod);
    programRow = -1;
    return 0;
  }
  if (key >= kKeyF1 + kFKeyCount && key < kKeyF1 + kFKeyCount + kWeaponGroupCount) {
    GroupFKey(key - kKeyF1 - kFKeyCount, flags, pod);
    programRow = -1;
    return 0;
  }
  return word;
}

bool ModsHud::BayKey(int key, int flags, PodObject* pod) {
  if (key < '0' || key > '9') return false;
  const int bay = key == '0' ? 9 : key - '1';
  // Control is tested before Shift, so with both held the key chooses a bay for programming. This
  // works without a pod.
  if (flags & kControl) {
    programRow = bay;
    Refresh();
  } else if (flags & kShift) {
    if (pod) pod->DropModule(bay);
  } else if (pod) {
    pod->UseModule(bay);
  }
  return true;
}

bool ModsHud::ModuleFKey(int k, int flags, PodObject* pod) {
  const int32_t kind = fkeyKinds[k];
  if (flags & kControl) {
    if (programRow < 0) return true;
    const int32_t bayKind = pod ? pod->bays[programRow].kind : NULLTYPE;
    if (!IsBindableModuleKind(bayKind)) {
      DisplayMessage("Failed to alter Programming.");
      return true;
    }
    // The kind is taken off every key before it is put on key k, so it ends up on one key only.
    // With 37 on F1, programming it to F3 empties F1 and overwrites what F3 held.
    std::replace(fkeyKinds, fkeyKinds + kFKeyCount, bayKind, 0);
    fkeyKinds[k] = bayKind;
    Store(Prefs.modfkey, FormatModFKeys(fkeyKinds));
    Refresh();
    return true;
  }
  if (flags & kShift) {
    if (kind == NULLTYPE) return true;
    const int32_t bay = pod ? pod->FindBayOfKind(kind) - 1 : -1;  // FindBayOfKind counts bays from 1
    // A bay index of 0 or more implies a pod, so the access needs no null test. An order goes out
    // when no bay was found or the one found is active.
    if (bay >= 0 && !pod->bays[bay].active) return true;
    RequestModuleDelivery(kind);
    return true;
  }
  const int32_t bay = (pod && kind != NULLTYPE) ? pod->FindBayOfKind(kind) - 1 : -1;
  if (bay < 0) {
    DisplayMessage("Module not found in current bay loadout.");
    return true;
  }
  pod->UseModule(bay);
  return true;
}

bool ModsHud::GroupFKey(int g, int flags, PodObject* pod) {
  std::vector<int32_t>& group = groups[g];
  if (flags & kControl) {
    group.clear();
    // Without a pod the group is recorded as empty.
    if (pod)
      for (const ModuleInfo& bay : pod->bays)
        if (bay.active && IsBindableModuleKind(bay.kind)) group.push_back(bay.kind);
    Store(Prefs.weapfkey, FormatWeaponGroups(groups));
    return true;
  }
  if (flags & kShift) {
    // Each stored entry makes its own request, so a kind recorded from two active bays is ordered
    // twice.
    for (int32_t kind : group) RequestModuleDelivery(kind);
    return true;
  }
  if (!pod) return true;
  for (ModuleInfo& bay : pod->bays) {
    if (!IsBindableModuleKind(bay.kind)) continue;
    // Bays are matched by kind, so bays of one kind switch together. An empty group switches every
    // bindable bay off, while other bays keep their state.
    bay.active = std::find(group.begin(), group.end(), bay.kind) != group.end() ? 1 : 0;
  }
  pod->RebuildModuleWord();
  pod->RefreshFireMode();
  Refresh();
  return true;
}

void ModsHud::Update() {
  SetFont(9);
  if (!BeginPaint()) return;
  if (image) CopyPixels(image.get());
  if (bayView) {
    DrawText("Modules", 13, 1, 8);
    char text[64];
    for (int i = 0; i < kBayCount; ++i) {
      const ModuleInfo& bay = bayView->bays[i];
      // An empty bay leaves a gap, which keeps each row at the height of its bay number: bay 0 at
      // 10, bay 9 at 118.
      if (bay.kind == NULLTYPE) continue;
      const int y = 10 + 12 * i;
      const int colour = i == bayView->selectedBay ? 18 : bay.active ? 16 : 17;
      std::snprintf(text, sizeof text, "%s", KindName(bay.kind));
      // Starting at 13, a width of 90 ends at 103, before the count column at 105.
      canvas.FitText(text, 90);
      DrawText(text, 13, y, colour);
      if (bay.count != 0) {
        std::snprintf(text, sizeof text, "%d", bay.count);
        canvas.FitText(text, 23);
        DrawText(text, 105, y, colour);
      }
      if (i == programRow) {
        DrawText(kProgramMarker, 118, y, 20);
      } else {
        for (int k = 0; k < kFKeyCount; ++k) {
          if (fkeyKinds[k] == NULLTYPE || fkeyKinds[k] != bay.kind) continue;
          // F1 to F8 use character codes 129 to 136. The first key bound to the kind is the one
          // shown.
          const char symbol[2] = {static_cast<char>(129 + k), '\0'};
          DrawText(symbol, 118, y, 20);
          break;
        }
      }
    }
  }
  EndPaint();
}

void ModsHud::Draw() { HudPanel::Draw(0xFFFFFFFFu); }

ModsHud& TheModsHud() {
  static ModsHud panel;
  return panel;
}

void ModsHudInit(int period) { TheModsHud().Init(period); }
void ModsHudUpdate() {
  ModsHud& panel = TheModsHud();
  if (panel.NeedsUpdate()) panel.Update();
}
void ModsHudDraw() { TheModsHud().Draw(); }
void ModsHudSetNotice(PodObject* view) { TheModsHud().SetNotice(view); }
int ModsHudHandleCommand(int key) { return TheModsHud().HandleCommand(key); }
void ModsHud::Layout(int screenWidth, int screenHeight) {
  // This comes first because x is replaced below. With designedX at 511, a screen 1024 wide gives
  // x = 1024 - 129 = 895.
  ScaleToScreen(screenWidth, screenHeight);
  // Its texture is wider than the list it shows: kept inside the screen by the texture, the
  // list would stop short of the right edge.
  x = screenWidth - (640 - designedX);
}

void ModsHudLayout(int width, int height) { TheModsHud().Layout(width, height); }
