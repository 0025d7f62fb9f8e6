/*
 * Turns a PPM picture or a text description into an image of 0x00RRGGBB pixels, and such an image
 * into a complete BMP file in memory. Both readers fill the same image type, so the writer does
 * not depend on where the pixels came from. The writer first settles the channel masks and, for
 * indexed depths, the palette, then works out the sizes, and only then fills headers, palette or
 * masks, and rows. Failures return false with a message in error.
 */
#include "tools/bmpmake/bmp_writer.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "GFX/byte_order.h"

namespace bmpmake {

namespace {

// Channel masks (red, green, blue) of the layout the options ask for; empty for indexed depths.
bool MasksFor(const Options& o, uint32_t masks[3], std::string& error) {
  switch (o.bits) {
    case 1:
    case 4:
    case 8:
      // The masks stay as the caller set them; indexed pixels never use them.
      return true;
    case 16:
      if (o.redMask == 0) {
        masks[0] = 0x7C00, masks[1] = 0x3E0, masks[2] = 0x1F;
      } else if (o.redMask == 0xF800) {
        masks[0] = 0xF800, masks[1] = 0x7E0, masks[2] = 0x1F;
      } else {
        error = "16-bit bit fields take the red mask 0xF800";
        return false;
      }
      return true;
    case 24:
      // Masks 0 and 0xFF0000 place the channels alike here. They differ in WriteBmp, which stores
      // the masks in the file only when redMask is not 0.
      if (o.redMask == 0 || o.redMask == 0xFF0000) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      } else if (o.redMask == 0xFF) {
        masks[0] = 0xFF, masks[1] = 0xFF00, masks[2] = 0xFF0000;
      } else {
        error = "24-bit bit fields take the red mask 0xFF or 0xFF0000";
        return false;
      }
      return true;
    case 32:
      switch (o.redMask) {
        case 0:
        case 0xFF0000: masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF; return true;
        case 0xFF: masks[0] = 0xFF, masks[1] = 0xFF00, masks[2] = 0xFF0000; return true;
        case 0xFF00: masks[0] = 0xFF00, masks[1] = 0xFF0000, masks[2] = 0xFF000000; return true;
        case 0xFF000000: masks[0] = 0xFF000000, masks[1] = 0xFF0000, masks[2] = 0xFF00; return true;
        default: error = "32-bit bit fields take the red mask 0xFF, 0xFF00, 0xFF0000 or 0xFF000000"; return false;
      }
    default:
      error = "depth must be 1, 4, 8, 16, 24 or 32";
      return false;
  }
}

// A channel value 0..255 placed under its mask (the mask's width keeps the top bits).
uint32_t Place(int value, uint32_t mask) {
  // The mask needs at least one set bit, or the search for the lowest one has no end, and a run of
  // at most 8 bits, or the shift by 8 - width goes negative. For example, mask 0x7E0 gives shift 5
  // and width 6, so value 200 becomes 50 << 5 = 0x640.
  int shift = 0, width = 0;
  while (!(mask >> shift & 1)) ++shift;
  while (shift + width < 32 && (mask >> (shift + width) & 1)) ++width;
  return uint32_t(value >> (8 - width)) << shift;
}

int Bytes(int bits) { return bits / 8; }

}  // namespace

bool ReadPpm(const std::string& bytes, Image& image, std::string& error) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  // Reads one header number, skipping white space and any run of '#' comment lines before it.
  auto next = [&](int& v) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    return bool(in >> v);
  };
  if (!(in >> magic) || magic != "P6" || !next(width) || !next(height) || !next(maxValue) || maxValue != 255 ||
      width <= 0 || height <= 0) {
    error = "not a binary PPM of maximum 255";
    return false;
  }
  // Exactly one byte is taken, because the first sample may itself have the value of a white-space
  // character.
  in.get();  // the one white-space byte before the samples
  const size_t count = size_t(width) * size_t(height);
  const size_t start = size_t(in.tellg());
  // Testing start first keeps the subtraction from wrapping. If the file ends right after the
  // header, get() fails and tellg() returns -1, which makes start huge, so this test refuses that
  // too.
  if (bytes.size() < start || bytes.size() - start < 3 * count) {
    error = "PPM samples end early";
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start + 3 * i);
    image.pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  return true;
}

bool ReadText(const std::string& text, Image& image, std::string& error) {
  std::map<char, uint32_t> colours;
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    std::string a, b;
    char* end = nullptr;
    // The comma expression runs strtoul first so that end is set, then requires that all six
    // characters were used.
    if (word == "colour" && words >> a >> b && a.size() == 1 && b.size() == 6 &&
        (std::strtoul(b.c_str(), &end, 16), *end == 0)) {
      // A repeated character takes its last colour. Rows are looked up only after the whole text
      // is read, so colour lines may also follow the rows that use them.
      colours[a[0]] = uint32_t(std::strtoul(b.c_str(), nullptr, 16));
    } else if (word == "row" && words >> a) {
      rows.push_back(a);
    } else {
      error = "line " + std::to_string(number) + ": expected \"colour C RRGGBB\" or \"row ...\"";
      return false;
    }
  }
  if (rows.empty()) {
    error = "no rows";
    return false;
  }
  // The first row sets the width. Rows come from words read with >>, so none is empty and the
  // width is at least 1.
  image.width = int(rows[0].size());
  image.height = int(rows.size());
  image.pixels.clear();
  for (const std::string& row : rows) {
    if (int(row.size()) != image.width) {
      error = "rows differ in length";
      return false;
    }
    for (char c : row) {
      auto it = colours.find(c);
      if (it == colours.end()) {
        error = std::string("no colour for '") + c + "'";
        return false;
      }
      image.pixels.push_back(it->second);
    }
  }
  return true;
}

bool WriteBmp(const Image& image, const Options& o, std::vector<uint8_t>& out, std::string& error) {
  uint32_t masks[3] = {};
  if (!MasksFor(o, masks, error)) return false;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height)) {
    error = "empty image";
    return false;
  }
  const bool indexed = o.bits <= 8;
  std::vector<uint32_t> palette;
  std::map<uint32_t, int> index;
  if (indexed) {
    // emplace succeeds only for a colour not met before, so each index equals the colour's place
    // in the palette: pixels red, blue, red give 0, 1, 0.
    for (uint32_t p : image.pixels)
      if (index.emplace(p, int(palette.size())).second) palette.push_back(p);
    if (palette.size() > (size_t(1) << o.bits)) {
      error = "the image has " + std::to_string(palette.size()) + " colours, more than " + std::to_string(o.bits) +
              " bits hold";
      return false;
    }
  }
  const bool bitFields = !indexed && o.redMask != 0;
  const size_t paletteEntries = indexed ? (o.compactPalette ? palette.size() : size_t(1) << o.bits) : 0;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes for 15 of data.
  const size_t rowBytes = (size_t(image.width) * o.bits + 31) / 32 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header. The three masks take another 12
  // bytes.
  const size_t headerBytes = 54 + 4 * paletteEntries + (bitFields ? 12 : 0);
  const size_t imageBytes = rowBytes * size_t(image.height);
  // out is left untouched until every check has passed. The zero fill matters later: indexed
  // pixels are ORed in, and row padding is never written.
  out.assign(headerBytes + imageBytes, 0);
  uint8_t* h = out.data();
  h[0] = 'B', h[1] = 'M';
  GFX_putLE32(h + 2, uint32_t(out.size()));
  GFX_putLE32(h + 10, uint32_t(headerBytes));
  GFX_putLE32(h + 14, 40);
  GFX_putLE32(h + 18, uint32_t(image.width));
  GFX_putLE32(h + 22, uint32_t(o.topDown ? -image.height : image.height));
  GFX_putLE16(h + 26, 1);
  GFX_putLE16(h + 28, uint32_t(o.bits));
  GFX_putLE32(h + 30, bitFields ? 3 : 0);
  GFX_putLE32(h + 34, uint32_t(imageBytes));
  // A count of 0 means the full 2^bits entries. Above 8 bits the palette is empty, so
  // compactPalette changes nothing.
  GFX_putLE32(h + 46, o.compactPalette ? uint32_t(palette.size()) : 0);
  uint8_t* p = h + 54;
  for (size_t i = 0; i < paletteEntries; ++i, p += 4) GFX_putLE32(p, i < palette.size() ? palette[i] : 0);
  if (bitFields)
    for (int i = 0; i < 3; ++i, p += 4) GFX_putLE32(p, masks[i]);
  for (int y = 0; y < image.height; ++y) {
    // Without topDown the bottom row comes first in the file: at height 3, image row 0 goes to
    // file row 2.
    const int fileRow = o.topDown ? y : image.height - 1 - y;
    uint8_t* row = out.data() + headerBytes + size_t(fileRow) * rowBytes;
    for (int x = 0; x < image.width; ++x) {
      const uint32_t rgb = image.pixels[size_t(y) * image.width + x];
      if (indexed) {
        const int v = index[rgb];
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 gets shift 4 and x = 1 gets
        // shift 0 in the same byte.
        const int perByte = 8 / o.bits, shift = 8 - o.bits * (x % perByte + 1);
        row[x / perByte] |= uint8_t(v << shift);
        continue;
      }
      const int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
      const uint32_t v = Place(r, masks[0]) | Place(g, masks[1]) | Place(b, masks[2]);
      // The pixel goes out low byte first, so with red mask 0xFF0000 the file holds blue, green,
      // red.
      for (int i = 0; i < Bytes(o.bits); ++i) row[x * Bytes(o.bits) + i] = uint8_t(v >> (8 * i));
    }
  }
  return true;
}

}  // namespace bmpmake
