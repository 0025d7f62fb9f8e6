/*
 * Keeps a GameConfig and the boxes that show it in step. SetSettings takes the record, loads the
 * card list and fills the card and driver boxes. Their selections are expected back through
 * HandleMemo as ComboSelectMemos, because OnComboSelect is where a card's flags are applied and a
 * driver's resolutions are filled in. Two flags steer this path: m_filling mutes the memos while a
 * list is being built, and m_settingUp keeps a card's defaults out of the record while saved
 * settings are shown. Clicks on the other boxes go straight into the record through OnClick.
 */
#include "pexal/screens/video_options.h"

#include <cctype>

#include "DazeVezuv/combo_box.h"
#include "DazeVezuv/debug_printf.h"
#include "DazeVezuv/gadget_memo.h"
#include "DazeVezuv/game_app.h"
#include "DazeVezuv/static_text_gadget.h"
#include "DazeVezuv/two_state_button.h"
#include "pexal/text_helpers.h"

namespace {

constexpr GadColor kGreen{0, 255, 0}, kDarkGreen{12, 25, 5}, kComboFace{0, 127, 0};
constexpr const char* kFont = "helv17.fnt";
// The card chosen when game.cfg names none.
constexpr const char* kDefaultCard = "3Dfx Reference Card";

// The four resolutions of the game.cfg Mode index, all at 16 bits.
struct Resolution {
  int32_t width, height;
};
// The position in this table is the number kept in the record's mode, so the order must not
// change: 2 is 640x480. ResolutionIndex and ModeName count on four entries.
constexpr Resolution kResolutions[] = {{512, 384}, {640, 400}, {640, 480}, {800, 600}};
constexpr int32_t kFallbackMode = 2;

// 800x600 at 16 bits gives 3; the same size at 32 bits gives -1, which keeps it out of the
// resolution box.
int32_t ResolutionIndex(const DisplayMode& m) {
  for (int32_t i = 0; i < 4; ++i)
    if (m.width == kResolutions[i].width && m.height == kResolutions[i].height && m.bitsPerPixel == 16) return i;
  return -1;
}

// Works on its own copy of the name, made upper case, so part must be given in upper case. The
// cast is needed because toupper is undefined for negative char values.
bool NameHas(std::string name, const char* part) {
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name.find(part) != std::string::npos;
}

// A null gadget matches no name, so OnClick can be given a memo's gadget unchecked.
bool Named(const Gadget* g, const char* name) { return g && StrICmp(g->GetName(), name) == 0; }

template <class G>
G* Shown(Gadget* parent, G* gadget, int x, int y, int w, int h) {
  gadget->SetLocalRect(GadRect(x, y, x + w, y + h));
  gadget->Show(true);
  parent->AddLastChild(gadget);
  return gadget;
}

StaticTextGadget* Label(Gadget* parent, const char* text, int y) {
  auto* label = new StaticTextGadget("label1", text);
  label->SetFont(kFont);
  label->SetColor(kGreen);
  return Shown(parent, label, 20, y, 250, 20);
}

ComboBox* Combo(Gadget* parent, const char* name, int y) {
  auto* combo = new ComboBox(name, false);
  combo->SetFaceColor(kComboFace);
  combo->SetTextColor(kGreen);
  combo->SetTextAlignment(0);
  combo->SetFont(kFont);
  return Shown(parent, combo, 20, y, 250, 20);
}

}  // namespace

VideoOptions::VideoOptions(const char* name) : Frame(name) {
  m_cardsLabel = Label(this, "3D Video Cards", 45);
  m_cards = Combo(this, "videocards", 65);
  m_driversLabel = Label(this, "3D Card Drivers", 95);
  m_drivers = Combo(this, "3dcards", 115);
  m_resolutionsLabel = Label(this, "Card Resolutions", 145);
  m_resolutions = Combo(this, "cardresolutions", 165);

  // The right column in three groups: texture size, texture depth, the effects.
  int y = 45;
  // y is shared by all calls, so each box lands below the one before: after a first box 20 high at
  // 45, a gap of 5 puts the next at 70. The gap of 15 parts the groups.
  auto place = [this, &y](CheckBox* box, int gap) {
    box->SetFont(kFont);
    box->SetTextColor(kGreen);
    box->SetFaceColor(kDarkGreen);
    box->SizeToContent();
    box->MoveTo(300, y);
    box->Show(true);
    AddLastChild(box);
    y += box->Height() + gap;
  };
  place(m_hires = new RadioBox("hirestextures", "texture", "Use High Resolution Textures"), 5);
  place(m_lores = new RadioBox("lorestextures", "texture", "Use Low Resolution Textures"), 15);
  place(m_8bit = new RadioBox("8bittextures", "texturepixeldepth", "Use 8 Bit Textures"), 5);
  place(m_16bit = new RadioBox("16bittextures", "texturepixeldepth", "Use 16 Bit Textures"), 15);
  place(m_autoHead = new CheckBox("autohead", "Auto Head Tracking"), 5);
  place(m_fog = new CheckBox("fog", "Fog"), 5);
  place(m_dynamicLighting = new CheckBox("dynamiclighting", "Dynamic Lighting"), 5);
  place(m_skyDome = new CheckBox("skydome", "Background Sky"), 5);
  place(m_filter = new CheckBox("filter", "Texture Filtering"), 5);
  place(m_glow = new CheckBox("glow", "Glow Effects"), 5);
  place(m_detailMap = new CheckBox("detailmap", "Detail Mapping"), 5);
  // Called for its effect alone: the shared mode list is built now unless it exists already.
  GlideModes();
}

void VideoOptions::Destroy() { Frame::Destroy(); }

bool VideoOptions::IsA(const char* className) const { return className == ClassName() || Frame::IsA(className); }

// Built on the first call and kept for the whole run, so references and pointers to it stay valid.
// The names, such as "640x480 16bit color", are also what ModeIndexOf looks up when the player
// selects one.
const std::vector<DisplayMode>& VideoOptions::GlideModes() {
  static const std::vector<DisplayMode> modes = [] {
    std::vector<DisplayMode> list;
    for (const Resolution& r : kResolutions)
      list.push_back({r.width, r.height, 16, std::to_string(r.width) + "x" + std::to_string(r.height) + " 16bit color"});
    return list;
  }();
  return modes;
}

// For -1 the name is searched for: a device with "3DFX" or "VOODOO" in its name, the last one if
// several match, or an empty string if none does. Another index outside the list gives an empty
// string too.
std::string VideoOptions::DefaultDeviceName(int32_t index) {
  if (index == -1) {
    std::string name;
    for (const DeviceRecord& r : DeviceList)
      if (NameHas(r.name, "3DFX") || NameHas(r.name, "VOODOO")) name = r.name;
    return name;
  }
  if (index < 0 || size_t(index) >= DeviceList.size()) return "";
  return DeviceList[size_t(index)].name;
}

// Without a record, or with rerado3D off, the fixed list applies; otherwise it is the saved
// device's own list. The result is null when that device is not found, so callers must test it.
const std::vector<DisplayMode>* VideoOptions::ModeSource() const {
  if (!m_config || !m_config->rerado3D) return &GlideModes();
  const DeviceRecord* device = FindDevice(DefaultDeviceName(m_config->device).c_str());
  return device ? &device->modes : nullptr;
}

// Turns a saved mode into the name the current device has for it, so the same number fits devices
// that name their modes differently. Empty means that the device does not offer it.
std::string VideoOptions::ModeName(int32_t index) const {
  const std::vector<DisplayMode>* source = ModeSource();
  if (index < 0 || index > 3 || !source) return "";
  for (const DisplayMode& m : *source)
    if (ResolutionIndex(m) == index) return m.name;
  return "";
}

// The way back from ModeName: the text finds the mode, and its size gives the index. "800x600
// 16bit color" from the fixed list gives 3; a text that is not found gives 2.
int32_t VideoOptions::ModeIndexOf(const std::string& text) const {
  const std::vector<DisplayMode>* source = ModeSource();
  if (!source) return kFallbackMode;
  for (const DisplayMode& m : *source) {
    if (m.name != text) continue;
    const int32_t index = ResolutionIndex(m);
    return index >= 0 ? index : kFallbackMode;
  }
  return kFallbackMode;
}

// With null the panel is detached: selections and clicks then change nothing, as both handlers
// test m_config.
void VideoOptions::SetSettings(GameConfig* config) {
  m_config = config;
  if (!m_config) return;
  if (!ArchiveFileExists("hires.qpk")) {
    m_hiresMissing = true;
    // The record itself is changed, so the next save stores the low-resolution choice.
    m_config->hiresTextures = false;
  }
  m_cardList = VideoCardList();
  m_cardList.Load();
  // Selecting the saved card runs ApplyCardFlags, which would otherwise write the card's defaults
  // over the saved options before they are shown below.
  m_settingUp = true;
  FillVideoCards();
  m_settingUp = false;
  // Here the handler is meant to change the record: that is how a first run gets its device and
  // mode.
  FillDrivers();
  // The boxes show what was saved, also where a card's defaults were shown above.
  m_autoHead->SetState(m_config->autoHeadTracking);
  (m_config->hiresTextures ? m_hires : m_lores)->Select();
  m_fog->SetState(m_config->fog);
  (m_config->eightBitTextures ? m_8bit : m_16bit)->Select();
  m_dynamicLighting->SetState(m_config->dynamicLighting);
  m_skyDome->SetState(m_config->skyDome);
  m_filter->SetState(m_config->filter);
  m_glow->SetState(m_config->glow);
  m_detailMap->SetState(m_config->detailMap);
  if (m_hiresMissing) {
    // Without the high-resolution archive there is no choice, whichever card is chosen.
    m_hires->Enable(false);
    m_lores->Enable(false);
  }
}

void VideoOptions::FillVideoCards() {
  const std::string wanted = m_config->videoCard.empty() ? kDefaultCard : m_config->videoCard;
  bool found = false;
  // While this is set, OnComboSelect ignores what the box reports, so a selection made by a
  // half-filled list does not reach the record.
  m_filling = true;
  // The list hands out cards until one named "END", which is a marker and not shown.
  for (VideoCard card = m_cardList.First(); card.name != "END"; card = m_cardList.Next()) {
    m_cards->AddItem(card.name);
    if (card.name == wanted) found = true;
  }
  m_filling = false;
  // A saved name that the list lacks selects nothing here, and the record keeps it.
  if (found) {
    m_cards->SetSelection(wanted, true);
  } else if (m_config->videoCard.empty() && !m_cards->GetSelection().empty()) {
    // No card saved yet: the card the box shows is the one saved, not an empty name.
    m_cards->SetSelection(m_cards->GetSelection(), true);
  }
}

void VideoOptions::FillDrivers() {
  // Read before the selections below, which change the record's device. With -1 saved, a 3DFX or
  // VOODOO device found by name is wanted here and goes before the Glide entry.
  const std::string wanted = DefaultDeviceName(m_config->device);
  bool found = false;
  std::string glide;
  m_filling = true;
  m_drivers->Clear();
  for (const DeviceRecord& r : DeviceList) {
    if (!r.is3D) continue;
    m_drivers->AddItem(r.name);
    // An empty wanted name means that no device is known, so it must not match an entry without a
    // name.
    if (!wanted.empty() && r.name == wanted) found = true;
    if (glide.empty() && r.name.find("Glide") != std::string::npos) glide = r.name;
  }
  m_filling = false;
  // A saved device that exists is shown as saved. With none (a first run) one is chosen, so that
  // its resolutions and a mode are shown and saved too: the Glide entry where there is one (the
  // renderer a new player starts on; the display's Rerado3D device is the player's choice),
  // else the first device listed.
  if (found) m_drivers->SetSelection(wanted, true);
  else if (!glide.empty()) m_drivers->SetSelection(glide, true);
  else if (!m_drivers->GetSelection().empty()) m_drivers->SetSelection(m_drivers->GetSelection(), true);
}

void VideoOptions::FillResolutions(const std::string& deviceName) {
  // ModeName looks in the list of the device now in the record, so OnComboSelect stores the new
  // driver before it calls this.
  const std::string wanted = ModeName(m_config->mode);
  const std::vector<DisplayMode>* source = &GlideModes();
  if (m_config->rerado3D) {
    const DeviceRecord* device = FindDevice(deviceName.c_str());
    if (!device) GameApp::FatalError("Couldn't find default device.");
    source = &device->modes;
  }
  m_filling = true;
  m_resolutions->Clear();
  std::string chosen, first;
  for (const DisplayMode& m : *source) {
    if (ResolutionIndex(m) < 0) continue;
    m_resolutions->AddItem(m.name);
    if (first.empty()) first = m.name;
    // Example: mode 3 is saved and the device offers only 512x384 and 640x480. Then wanted is
    // empty, nothing is chosen here, and the first name, 512x384, is taken below; its selection
    // makes the saved mode 0.
    if (m.name == wanted) chosen = m.name;
  }
  m_filling = false;
  // A saved mode the device lacks gives way to the device's first offered mode; a device with
  // nothing to offer leaves the box empty and the saved mode as it is.
  if (chosen.empty()) chosen = first;
  m_config->resolutionName = chosen;
  if (!chosen.empty()) m_resolutions->SetSelection(chosen, true);
}

void VideoOptions::ApplyCardFlags() {
  VideoCard& card = m_currentCard;
  // Marking both as disabled lets the Enable calls below grey them like choices that the card
  // itself rules out.
  if (m_hiresMissing) card.disabled[kOptHiresTextures] = card.disabled[kOptLoresTextures] = true;
  // A card the player chooses puts its defaults into the record with the boxes: what the panel
  // shows is what is saved, also for the options the card greys. While the saved settings are
  // shown, the boxes are set from the record afterwards.
  const bool hires = card.defaults[kOptHiresTextures] && !m_hiresMissing;
  if (!m_settingUp) m_config->hiresTextures = hires;
  (hires ? m_hires : m_lores)->Select();
  // Greying is applied during set-up as well: the saved record decides which options are on, the
  // card which ones can be changed.
  m_hires->Enable(!card.disabled[kOptHiresTextures]);
  m_lores->Enable(!card.disabled[kOptLoresTextures]);
  if (!m_settingUp) m_config->eightBitTextures = card.defaults[kOpt8BitTextures];
  (card.defaults[kOpt8BitTextures] ? m_8bit : m_16bit)->Select();
  m_8bit->Enable(!card.disabled[kOpt8BitTextures]);
  m_16bit->Enable(!card.disabled[kOpt16BitTextures]);
  // Each row ties a card's slot to its box and its record field, so the loop sets all three alike.
  // Auto head tracking has no row, so choosing a card leaves it as it was.
  const struct {
    int slot;
    CheckBox* box;
    bool GameConfig::*field;
  } boxes[] = {{kOptFog, m_fog, &GameConfig::fog},
               {kOptDynamicLighting, m_dynamicLighting, &GameConfig::dynamicLighting},
               {kOptSkyDome, m_skyDome, &GameConfig::skyDome},
               {kOptFilter, m_filter, &GameConfig::filter},
               {kOptGlow, m_glow, &GameConfig::glow},
               {kOptDetailMap, m_detailMap, &GameConfig::detailMap}};
  for (const auto& b : boxes) {
    if (!m_settingUp) m_config->*b.field = card.defaults[b.slot];
    b.box->SetState(card.defaults[b.slot]);
    b.box->Enable(!card.disabled[b.slot]);
  }
}

// True means that the memo came from one of this panel's boxes, even when it is ignored because a
// list is being filled or there is no record.
bool VideoOptions::OnComboSelect(ComboSelectMemo* memo) {
  Gadget* sender = memo->GetGadget();
  const bool ours = sender == m_cards || sender == m_drivers || sender == m_resolutions;
  if (!ours) return false;
  if (m_filling || !m_config) return true;
  const std::string text = memo->GetText();
  if (sender == m_cards) {
    m_config->videoCard = text;
    // The card must be looked up before ApplyCardFlags, which works on m_currentCard.
    m_currentCard = m_cardList.FindCard(text);
    m_config->chipSet = m_currentCard.enumValue;
    ApplyCardFlags();
  } else if (sender == m_drivers) {
    m_config->device = DeviceIndexOf(text.c_str());
    // Both fields are set before FillResolutions, which picks the mode list by them. A name with
    // "Glide" in it, in this spelling, turns rerado3D off and so selects the fixed list.
    m_config->rerado3D = text.find("Glide") == std::string::npos;
    FillResolutions(text);
  } else {
    m_config->mode = ModeIndexOf(text);
  }
  return true;
}

bool VideoOptions::OnClick(Gadget* g) {
  if (!m_config) return false;
  // The cast holds only for this panel's buttons, so the state is read after the name has matched
  // and not before.
  auto state = [g] { return static_cast<TwoStateButton*>(g)->GetState(); };
  if (Named(g, "autohead")) {
    m_config->autoHeadTracking = state();
  } else if (Named(g, "hirestextures")) {
    // For a radio box the click itself is the choice, so the record gets a fixed value; Select
    // then shows it. The check boxes below store their own state instead.
    m_config->hiresTextures = true;
    m_hires->Select();
  } else if (Named(g, "lorestextures")) {
    m_config->hiresTextures = false;
    m_lores->Select();
  } else if (Named(g, "fog")) {
    m_config->fog = state();
  } else if (Named(g, "8bittextures")) {
    m_config->eightBitTextures = true;
    m_8bit->Select();
  } else if (Named(g, "16bittextures")) {
    m_config->eightBitTextures = false;
    m_16bit->Select();
  } else if (Named(g, "dynamiclighting")) {
    m_config->dynamicLighting = state();
  } else if (Named(g, "skydome")) {
    m_config->skyDome = state();
  } else if (Named(g, "filter")) {
    m_config->filter = state();
  } else if (Named(g, "glow")) {
    m_config->glow = state();
  } else if (Named(g, "detailmap")) {
    m_config->detailMap = state();
  } else {
    return false;
  }
  return true;
}

// The handlers' true and false become 1 and 0, so a memo that neither of them knows is answered
// like one of another kind.
intptr_t VideoOptions::HandleMemo(GadgetMemo* memo) {
  if (memo->IsA(ComboSelectMemo::ClassName())) return OnComboSelect(static_cast<ComboSelectMemo*>(memo));
  if (memo->IsA(ClickMemo::ClassName())) return OnClick(memo->GetGadget());
  return 0;
}
