// The modal message box: a text and one dismiss button over whatever screen is current, shown
// by any screen through ShowMessageBox and optionally followed by a screen change. While it is
// shown only the box receives mouse hits.
#pragma once
#include <cstdint>

#include "DazeVezuv/static_bitmap.h"

class ButtonGadget;
class StaticTextGadget;

class GadgetMessageBox : public StaticBitmap {
 public:
  // Placed at (35, 140) and pushed on the application's modal stack.
  GadgetMessageBox(const char* name, const char* background, bool transparent);

  void SetText(const char* text);
  const char* GetText() const;
  // After dismissal the root goes to this state.
  void SetReturnScreen(int state);
  bool GoesOn() const { return m_goOn; }
  int GetReturnScreen() const { return m_returnState; }

  // A click of "ok" closes the box (and changes the screen when a return state was given).
  intptr_t HandleMemo(GadgetMemo* memo) override;
  // Closes the box; "ok" then changes the screen when a return state was given. Escape closes
  // it where it stands: the player stays on the screen under it.
  void Dismiss(bool goOn);
  bool IsA(const char* className) const override { return className == ClassName() || StaticBitmap::IsA(className); }
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName() { return kClassName; }

 private:
  static constexpr char kClassName[] = "GadgetMessageBox";
  StaticTextGadget* m_text = nullptr;
  ButtonGadget* m_button = nullptr;
  bool m_goOn = false;
  int m_returnState = 0;
};

// Shows a message box in front of everything on the root; a return state of 0 only closes it.
// Returns at once; the box stays until dismissed.
void ShowMessageBox(const char* text, int returnState);
