/*
 * Keeps the font images in one fixed table and finds glyphs in them. LoadHudFonts fills the table,
 * HudFontAt hands out its slots, and Glyph checks offsets and sizes before returning a view. That
 * view points into the image itself, so loading another image into the slot leaves it dangling.
 */
#include "gfont/hud_font.h"

#include <cstdlib>
#include <string>

#include "inc/codec/cmp_file.h"
#include "inc/startup/fatal_stop.h"

const char* const kHudFontFiles[kHudFontCount] = {"688.fon", "avant.fon",  "hv10.fon",   "hv12.fon",  "hv9.fon",
                                                  "hvbold.fon", "memo12.fon", "memo8.fon", "ny9.fon", "tinyfont.fon"};

namespace {
HudFont fonts[kHudFontCount];
}

bool HudFont::Load(std::vector<uint8_t> image) {
  if (image.size() < static_cast<size_t>(kHudFontHeaderSize)) {
    // A refused image also drops the one held before.
    image_.clear();
    return false;
  }
  image_ = std::move(image);
  return true;
}

bool HudFont::Glyph(int code, HudGlyph& glyph) const {
  if (image_.empty() || code < kHudFontFirstCode || code > 255) return false;
  // Code 255 gives entry 667, whose third byte, 669, is the last of the 670-byte header that Load
  // insists on.
  const size_t entry = static_cast<size_t>(code - kHudFontFirstCode) * 3 + 1;
  const size_t offset = image_[entry] | (static_cast<size_t>(image_[entry + 1]) << 8);
  if (offset == 0 || offset + 2 > image_.size()) return false;
  const int width = image_[offset];
  const int height = image_[offset + 1];
  // Odd widths round up: 5 pixels take 3 bytes.
  const int rowBytes = (width + 1) / 2;
  if (height < 1 || offset + 2 + static_cast<size_t>(rowBytes) * height > image_.size()) return false;
  glyph.width = width;
  glyph.height = height;
  // Signed: 0xFE means -2.
  glyph.verticalOffset = static_cast<int8_t>(image_[entry + 2]);
  glyph.rowBytes = rowBytes;
  glyph.rows = image_.data() + offset + 2;
  return true;
}

void LoadHudFonts() {
  for (int n = 0; n < kHudFontCount; ++n) {
    int size = 0;
    uint8_t* data = CmpLoadFile(kHudFontFiles[n], size, false);
    bool loaded = false;
    if (data && size > 0) loaded = fonts[n].Load(std::vector<uint8_t>(data, data + size));
    // The font holds its own copy by now.
    std::free(data);
    if (!loaded) FatalShutdown(("Failed to load " + std::string(kHudFontFiles[n])).c_str());
  }
}

void ReleaseHudFonts() {}

const HudFont* HudFontAt(int n) {
  if (n < 0 || n >= kHudFontCount || !fonts[n].Loaded()) return nullptr;
  return &fonts[n];
}

bool SetHudFontImage(int n, std::vector<uint8_t> image) {
  if (n < 0 || n >= kHudFontCount) return false;
  return fonts[n].Load(std::move(image));
}
