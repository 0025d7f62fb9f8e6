// The mission list: one entry for each mission library of the player's clan that the archive
// layer can open ("<clan word><n>.qpk", n from 1 to 49); a pick prepares the player for that
// mission and opens its briefing, Cancel goes back to mission control.
#pragma once
#include <cstdint>

#include "DazeVezuv/gadget.h"

class ButtonGadget;
class ListBox;

class Launch : public Gadget {
 public:
  enum { FIRST_MISSION = 1, LAST_MISSION = 49 };

  // Lays out the list and the Cancel button for the size, then fills the list.
  Launch(const char* name, int width, int height);

  // Lists the clan's mission libraries afresh.
  void FillScriptList();
  // Adds the entry for a library name (".qpk" cut off), unless one of that name is listed.
  void AddEntry(const char* name);
  ListBox* GetList() const { return m_list; }

  intptr_t HandleMemo(GadgetMemo* memo) override;
  // Grey behind the list and the button.
  void Draw(const GadRect& clip) override;
  void Tick(uint32_t) override {}
  bool IsA(const char* className) const override { return className == ClassName() || Gadget::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

  // The mission number of an entry: its text from the first digit on, or 1 without a digit.
  static int32_t MissionNumber(const char* entry);

 private:
  static constexpr char kClassName[] = "Launch";
  ListBox* m_list = nullptr;
  ButtonGadget* m_cancel = nullptr;
  FontType m_font;
};
