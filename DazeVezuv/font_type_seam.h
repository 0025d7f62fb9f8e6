// A light handle on a shared GFX bitmap font.
// Loading fonts by name is not built yet: every font made by name is empty.
#pragma once

struct GFX_font;

class FontType {
 public:
  FontType() = default;
  explicit FontType(GFX_font* font) : m_font(font) {}
  static FontType FontTypeByName(const char* name);
  GFX_font* GetFont() const { return m_font; }
  bool IsEmpty() const { return m_font == nullptr; }

 private:
  GFX_font* m_font = nullptr;
};
