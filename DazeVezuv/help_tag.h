// The small framed text a button shows while the mouse rests on it, just below the button (or
// above it near the bottom of the screen). The button creates, places and destroys it; only one
// is shown at a time.
#pragma once
#include <string>

#include "DazeVezuv/frame.h"

class HelpTag : public Frame {
 public:
  // The owner is the gadget the tag describes and must not be null.
  HelpTag(const char* name, const char* text, Gadget* owner);
  ~HelpTag() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // The frame, then the text in the border colour at (3, 3).
  void Draw(const GadRect& clip) override;

  void SetFont(const char* fontName) { m_font = FontType::FontTypeByName(fontName); }
  void SetFontType(const FontType& font) { m_font = font; }
  // Sizes the tag to its text and places it under its owner, inside the screen.
  void Layout();

  const char* GetText() const { return m_text.c_str(); }
  Gadget* GetOwner() const { return m_owner; }

 private:
  GadColor m_spareA{}, m_spareB{};  // kept black, not drawn
  FontType m_font;
  Gadget* m_owner;
  std::string m_text;
};
