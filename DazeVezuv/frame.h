// A filled rectangle with an optional border; the option panels, the help tag and the pop-up
// derive from it.
#pragma once
#include "DazeVezuv/gadget.h"

class Frame : public Gadget {
 public:
  explicit Frame(const char* name);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // The clip filled with the back colour; with the border on, the outline of the whole frame.
  void Draw(const GadRect& clip) override;

  void SetBackColor(const GadColor& colour);
  void SetBorderColor(const GadColor& colour);
  void SetBorder(bool on);
  GadColor GetBackColor() const { return m_backColour; }
  GadColor GetBorderColor() const { return m_borderColour; }
  bool HasBorder() const { return m_border != 0; }

 private:
  GadColor m_backColour{0, 0, 0};
  GadColor m_borderColour{255, 255, 255};
  uint8_t m_border = 0;
};
