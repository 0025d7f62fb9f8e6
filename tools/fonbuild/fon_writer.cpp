/*
 * Converts a font sheet into a font image: a height byte, a table with three bytes per character
 * code, then the glyph bitmaps. Each glyph is trimmed to its drawn rows and appended, and its
 * table entry receives the bitmap's position and vertical offset. On failure out may hold a
 * partial image, so use it only when the result is true.
 */
#include "tools/fonbuild/fon_writer.h"

namespace fonbuild {

namespace {
constexpr int kFirstCode = 33;
// 223 codes of 3 bytes plus the height byte make 670 bytes.
constexpr size_t kHeaderSize = 1 + (256 - kFirstCode) * 3;

// Pixels beyond the stored rows or columns count as unset, so ragged glyphs are fine.
bool Set(const fontmake::Glyph& g, int row, int column) {
  return row < static_cast<int>(g.rows.size()) && column < static_cast<int>(g.rows[row].size()) &&
         g.rows[row][column] == '#';
}
}  // namespace

bool WriteFon(const fontmake::Sheet& sheet, std::vector<uint8_t>& out, std::string& error) {
  if (sheet.type == 1) {
    error = "a vector sheet has no bitmaps";
    return false;
  }
  const int h = sheet.height;
  if (h < 1 || h > 127) {
    error = "font height " + std::to_string(h) + " is outside 1..127";
    return false;
  }
  out.assign(kHeaderSize, 0);
  out[0] = static_cast<uint8_t>(h);
  for (const fontmake::Glyph& g : sheet.glyphs) {
    // Codes outside the table are skipped without an error; codes with no glyph keep a zero entry.
    if (g.code < kFirstCode || g.code > 255) continue;
    if (g.width < 0 || g.width > 255) {
      error = "glyph " + std::to_string(g.code) + " is wider than 255";
      return false;
    }
    // The drawn rows; a glyph with none keeps one transparent row on the baseline.
    int top = -1, bottom = -1;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < g.width; ++c) {
        if (Set(g, r, c)) {
          if (top < 0) top = r;
          bottom = r;
        }
      }
    }
    if (top < 0) top = bottom = h - 1;
    const size_t offset = out.size();
    if (offset > 0xFFFF) {
      error = "the font image passes 64 KB at glyph " + std::to_string(g.code);
      return false;
    }
    // Code 65 has its entry at (65 - 33) * 3 + 1 = 97: position in bytes 97 and 98, offset in 99.
    const size_t entry = static_cast<size_t>(g.code - kFirstCode) * 3 + 1;
    out[entry] = static_cast<uint8_t>(offset & 0xFF);
    out[entry + 1] = static_cast<uint8_t>(offset >> 8);
    // Stored row 0 lands on row y + h + offset: sheet row `bottom` there means offset bottom - h.
    out[entry + 2] = static_cast<uint8_t>(static_cast<int8_t>(bottom - h));
    out.push_back(static_cast<uint8_t>(g.width));
    out.push_back(static_cast<uint8_t>(bottom - top + 1));
    // Rows go bottom first, two pixels per byte with the left one in the high half; 0 is drawn,
    // 0xF transparent. An odd width is padded with 0xF: "#.#" becomes 0x0F, 0x0F.
    for (int r = bottom; r >= top; --r) {
      for (int c = 0; c < g.width; c += 2) {
        const uint8_t left = Set(g, r, c) ? 0x0 : 0xF;
        const uint8_t right = c + 1 < g.width && Set(g, r, c + 1) ? 0x0 : 0xF;
        out.push_back(static_cast<uint8_t>(left << 4 | right));
      }
    }
  }
  return true;
}

}  // namespace fonbuild
