// The load and save screen: the saved games of the current directory listed by their
// descriptions; a pick loads one into the player, Save writes a new one, Exit goes back.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class ListBox;
class StaticTextGadget;

class LoadSave : public StaticBitmap {
 public:
  LoadSave(const char* name, const char* background, bool transparent);

  // The screen that opened it, where "exit" returns; saving is not offered to the main screen.
  void SetPreviousState(int state);
  int GetPreviousState() const { return m_previousState; }
  // Lists the saved games afresh.
  void FillList();
  ListBox* GetList() const { return m_list; }
  // The line under the buttons that tells what the last load or save did.
  const char* GetStatusText() const;

  intptr_t HandleMemo(GadgetMemo* memo) override;
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 protected:
  ButtonGadget* m_load = nullptr;
  ButtonGadget* m_save = nullptr;
  ButtonGadget* m_exit = nullptr;
  ListBox* m_list = nullptr;
  StaticTextGadget* m_status = nullptr;
  int m_previousState = 0;

 private:
  // Writes the lowest free "save%d.sav", described "<name> - Mission <n>".
  void Save();

  static constexpr char kClassName[] = "LoadSave";
};
