// The skirmish set-up screen (state 18): a story of eleven sentences in which combo boxes stand
// for the words to choose. The boxes and their entries come from "skirmish.dat"; Launch writes
// the choices to "skirmish.cfg" and returns to the main screen, Back only returns.
#pragma once
#include <string>
#include <vector>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class SkirmCombo;

class Skirmish : public StaticBitmap {
 public:
  // Places the screen over the whole display with its launch and back buttons.
  Skirmish(const char* name, const char* background, bool transparent);
  ~Skirmish() override;

  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }
  intptr_t HandleMemo(GadgetMemo* memo) override;
  // The picture, then the story with each combo box placed at its slot.
  void Draw(const GadRect& clip) override;

  // Sets the story template and reads the combo boxes from "skirmish.dat".
  void Setup();
  // One block of the data file: the box's name and its entry keys in file order; a block the
  // file never closes is not finished.
  struct Block {
    std::string name;
    std::vector<std::string> entries;
    bool finished = false;
  };
  // The blocks of a data file read through the archives; an entry line before any block is
  // fatal (an authoring error).
  static std::vector<Block> ReadBlocks(const char* fileName);
  // Makes a combo box per block (hidden until the story is drawn); only finished blocks take
  // part in the story.
  void ReadData(const char* fileName);
  // Writes "name code" per combo box, CR LF ended, through a temporary file; false when the
  // file could not be written (the old one is then kept).
  bool WriteConfig(const char* fileName) const;
  // The text of WriteConfig.
  std::string ConfigText() const;

  const std::string& GetTemplate() const { return m_template; }
  const std::vector<SkirmCombo*>& GetCombos() const { return mCombos; }

  static constexpr const char* kDataFile = "skirmish.dat";
  static constexpr const char* kConfigFile = "skirmish.cfg";
  static constexpr const char* kNoComboText = "Got comboline without having a combobox to add data to.";

 private:
  static constexpr char kClassName[] = "Skirmish";

  ButtonGadget* m_launch = nullptr;
  ButtonGadget* m_back = nullptr;
  std::string m_template;
  std::vector<SkirmCombo*> mCombos;  // slot n of the story is entry n
};
