// A light handle on a GFX bitmap font. Fonts are loaded once per file name through the archive
// library and shared by every handle; copying a handle copies the pointer only.
#pragma once
#include <cstddef>

struct GFX_font;

// The built-in fonts, by index.
enum { BF_MAX = 10 };
extern const char* const builtin_font[BF_MAX];

class FontType {
 public:
  FontType() = default;
  explicit FontType(GFX_font* font) : m_font(font) {}
  // Loads builtin_font[index]; a bad index or a font that cannot be loaded stops the program.
  explicit FontType(int index);

  // An empty handle for null; else the named font, which must load. A name without a dot
  // gets ".fnt".
  static FontType FontTypeByName(const char* name);

  bool Use() const;
  int TextWidth(const char* text) const;
  int Height() const;
  int LineHeight() const { return Height(); }
  GFX_font* GetFont() const { return m_font; }
  bool IsEmpty() const { return m_font == nullptr; }

  // The number of fonts in the cache (for tests of sharing).
  static size_t CacheSize();

 private:
  // The cached or newly loaded font; false (handle empty) when it cannot be loaded.
  bool Load(const char* name);

  GFX_font* m_font = nullptr;
};
