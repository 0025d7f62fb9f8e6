// The ten HUD fonts: ".fon" images loaded whole at mission load and drawn from as they are.
//
// A ".fon" image (little-endian): byte 0 the font height; from byte 1 one 3-byte entry for each
// code 33..255 (u16 glyph offset, 0 = no glyph; s8 vertical offset from the baseline row); a
// glyph is u8 width, u8 height and then its rows from the bottom up, ceil(width / 2) bytes a
// row, two pixels a byte (high nibble left): 0 the text colour, 0xF transparent, 1..14 blend.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kHudFontCount = 10;
constexpr int kHudFontFirstCode = 33;
constexpr int kHudFontHeaderSize = 1 + (256 - kHudFontFirstCode) * 3;  // 670
static_assert(kHudFontHeaderSize == 670);

// The file of each font number.
extern const char* const kHudFontFiles[kHudFontCount];

// One glyph as it sits in the image.
struct HudGlyph {
  int width = 0;
  int height = 0;
  int verticalOffset = 0;
  int rowBytes = 0;
  const uint8_t* rows = nullptr;  // bottom row first
};

// A font image, checked against its size before any glyph is read from it.
class HudFont {
 public:
  // False (and the font stays empty) when the image is shorter than its header.
  bool Load(std::vector<uint8_t> image);
  bool Loaded() const { return !image_.empty(); }
  int Height() const { return image_.empty() ? 0 : image_[0]; }
  // The glyph of a code; false when the font has none, or its size or rows do not fit the image.
  bool Glyph(int code, HudGlyph& glyph) const;
  const std::vector<uint8_t>& Image() const { return image_; }

 private:
  std::vector<uint8_t> image_;
};

// Loads the ten files in table order; a file that cannot be loaded stops the program with
// "Failed to load " and its name.
void LoadHudFonts();
// Shutdown hook: the images live until the program ends.
void ReleaseHudFonts();
// Font n (0..9), or null for another number or a font not loaded.
const HudFont* HudFontAt(int n);
// Puts an image into a slot of the table directly (tests and tools); false when it is refused.
bool SetHudFontImage(int n, std::vector<uint8_t> image);
