// The "Video" tab of the options screen: the 3D video card, the 3D device, the resolution and
// ten graphics options, each choice written into the screen's GameConfig. Choosing a card shows
// and takes that card's defaults and greys what it cannot use; choosing a device decides between
// Rerado3D and Glide and which resolutions are offered.
#pragma once
#include <string>
#include <vector>

#include "DazeVezuv/frame.h"
#include "pexal/device_list.h"
#include "pexal/game_config.h"
#include "pexal/video_card_list.h"

class CheckBox;
class ComboBox;
class RadioBox;
class StaticTextGadget;
class ComboSelectMemo;

class VideoOptions : public Frame {
 public:
  explicit VideoOptions(const char* name);

  void Destroy() override;
  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo* memo) override;

  // Keeps the record and fills the boxes from it, running the card, device and resolution
  // choices for what it holds.
  void SetSettings(GameConfig* config);

  // The name of the device at the index; for -1 (none chosen) the last device whose name holds
  // "3DFX" or "VOODOO" in any case. Empty when there is none.
  static std::string DefaultDeviceName(int32_t index);
  // The four resolutions the Glide entry offers.
  static const std::vector<DisplayMode>& GlideModes();

  // The resolution index's mode name in the current source, or "".
  std::string ModeName(int32_t index) const;
  // The resolution index of the named mode (2 when unknown).
  int32_t ModeIndexOf(const std::string& text) const;

  ComboBox* GetCards() const { return m_cards; }
  ComboBox* GetDrivers() const { return m_drivers; }
  ComboBox* GetResolutions() const { return m_resolutions; }
  const VideoCard& GetCurrentCard() const { return m_currentCard; }
  bool IsHiresMissing() const { return m_hiresMissing; }

 private:
  bool OnComboSelect(ComboSelectMemo* memo);
  void FillVideoCards();
  void FillDrivers();
  void FillResolutions(const std::string& deviceName);
  void ApplyCardFlags();
  // The modes offered for the current device: its own, or the Glide list.
  const std::vector<DisplayMode>* ModeSource() const;
  // Sets the record's field from a clicked box; false for other gadgets.
  bool OnClick(Gadget* gadget);

  static constexpr char kClassName[] = "VideoOptions";

  GameConfig* m_config = nullptr;
  StaticTextGadget* m_cardsLabel = nullptr;
  ComboBox* m_cards = nullptr;
  StaticTextGadget* m_driversLabel = nullptr;
  ComboBox* m_drivers = nullptr;
  StaticTextGadget* m_resolutionsLabel = nullptr;
  ComboBox* m_resolutions = nullptr;
  RadioBox* m_hires = nullptr;
  RadioBox* m_lores = nullptr;
  RadioBox* m_8bit = nullptr;
  RadioBox* m_16bit = nullptr;
  CheckBox* m_autoHead = nullptr;
  CheckBox* m_fog = nullptr;
  CheckBox* m_dynamicLighting = nullptr;
  CheckBox* m_skyDome = nullptr;
  CheckBox* m_filter = nullptr;
  CheckBox* m_glow = nullptr;
  CheckBox* m_detailMap = nullptr;
  bool m_hiresMissing = false;
  VideoCardList m_cardList;
  VideoCard m_currentCard;
  // While a box is being filled its selection memos change nothing: what was saved stays.
  bool m_filling = false;
  // While the saved card is shown its defaults change the boxes only: the saved options follow.
  bool m_settingUp = false;
};
