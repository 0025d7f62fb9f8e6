// A label: a text in one font and colour, wrapped at word boundaries into the gadget's width
// and aligned left, centred or right, lines from the top. It reports mouse activity to its
// parent as memos, so a screen can use it as a hot spot.
#pragma once
#include <string>

#include "DazeVezuv/gadget.h"

class StaticTextGadget : public Gadget {
 public:
  // Alignment codes act on each line: 1, 4, 7 centre it; 2, 5, 8 put it at the right; any other
  // value at the left.
  StaticTextGadget(const char* name, const char* text);
  ~StaticTextGadget() override = default;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Enable(bool on) override;
  void Draw(const GadRect& clip) override;
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  void MouseMove(int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

  void SetText(const char* text);
  const char* GetText() const { return m_hasText ? m_text.c_str() : nullptr; }
  void SetFont(const char* fontName) { m_font = FontType::FontTypeByName(fontName); }
  void SetFontType(const FontType& font) { m_font = font; }
  const FontType& GetFontType() const { return m_font; }
  void SetColorRGB(int r, int g, int b);
  void SetColor(const GadColor& colour);
  void SetBackColor(const GadColor& colour);
  void SetAlignment(int code) { m_alignment = code; }
  int GetAlignment() const { return m_alignment; }

  // Wrapped lines at the current width; their height in the font; the gadget made that high.
  int LineCount();
  int TextHeight();
  void FitHeight();

  // One wrapped line: where it starts and how many characters it draws.
  struct Line {
    const char* start;
    int length;
  };
  // The line from start at the width limit in the current font, and where the next one starts.
  // A line takes at least one character, so wrapping always ends.
  static Line BreakLine(const char* start, int limit, const char** next);

 protected:
  // Draws (or only counts) the wrapped lines of text; the number of lines.
  int Wrap(const char* text, bool draw);
  void DrawLine(int index, const Line& line);

 private:
  std::string m_text;
  bool m_hasText = false;
  GadColor m_textColour{};
  GadColor m_backColour{};
  FontType m_font;
  int m_alignment = 0;
};
