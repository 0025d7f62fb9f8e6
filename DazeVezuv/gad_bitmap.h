// A gadget picture: an image file loaded once per file name into a GFX memory bitmap or a memory
// DC in the display's format, shared through a process-wide cache that is emptied whenever the
// graphics are switched off.
#pragma once
#include <cstdint>
#include <string>

struct GFX_bitmap;
struct GFX_DC;

class GadBitmap {
 public:
  // Largest side and pixel count of a picture that is loaded at all.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  GadBitmap(const char* name, bool asDC);
  // Frees the name only: the cache keeps the image.
  ~GadBitmap();
  GadBitmap(const GadBitmap&) = delete;
  GadBitmap& operator=(const GadBitmap&) = delete;

  // From the cache, or read from the file when the cache has no picture of the asked kind;
  // false (and empty) when the file cannot be read. Pixels that cannot be read after a good
  // size stop the program.
  bool Load(const char* name, bool asDC);
  // Loads the picture again, as a DC; nothing for an empty name.
  bool Reload();

  // Unloads every cached picture and empties the cache; every GadBitmap that still exists is
  // emptied too and draws nothing until it is loaded again.
  static void ReleaseCache();
  // How often the cache was released (for tests of the graphics switch).
  static int ReleaseCount();
  // How many files were read (for tests of sharing).
  static int FileLoadCount();

  const char* GetName() const { return m_name.c_str(); }
  uint32_t GetTransparentColor() const { return m_transparent; }
  GFX_bitmap* GetBitmap() const { return m_bitmap; }
  GFX_DC* GetDC() const { return m_dc; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsLoaded() const { return m_bitmap || m_dc; }

 private:
  void Empty();

  std::string m_name;
  uint32_t m_transparent = 0;  // the colour of the top-left pixel
  GFX_bitmap* m_bitmap = nullptr;
  GFX_DC* m_dc = nullptr;
  int m_width = 0, m_height = 0;
};
