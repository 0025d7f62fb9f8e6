/*
 * Turns a text glyph sheet into the bytes of a font file in one of two binary layouts. ReadSheet
 * parses the text, sorts the glyphs by code and checks the result; ScaleSheet can derive another
 * bitmap sheet from it. Both writers check the sheet again, collect the glyph data first because
 * the tables need its offsets, and then assemble the output in file order. They rely on ReadSheet
 * for distinct codes in 0..255 in ascending order. Problems come back as false with a message.
 */
#include "tools/fontmake/font_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "GFX/byte_order.h"
#include "GFX/font.h"
#include "GFX/text.h"

namespace fontmake {

namespace {

// The whole word must be a number: strtol stops at the x of "12x", so *end is not zero. An empty
// word would pass that test and has its own. The range limit keeps the conversion to int exact,
// and value is untouched on failure.
bool ParseInt(const std::string& word, int& value) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || v < -100000 || v > 100000) return false;
  value = int(v);
  return true;
}

// One character, or a decimal code of two or more digits.
bool ParseCode(const std::string& word, int& code) {
  // The length decides, so "7" is the digit's own code 55 while "07" is code 7.
  if (word.size() == 1) {
    code = static_cast<unsigned char>(word[0]);
    return true;
  }
  // A number such as 300 is already in code when this returns false; callers may use code only on
  // success.
  return ParseInt(word, code) && code >= 0 && code <= 255;
}

bool Fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// The pointer leads into s.glyphs and holds only until that vector changes; null when no glyph has
// the code.
const Glyph* Find(const Sheet& s, int code) {
  for (const Glyph& g : s.glyphs)
    if (g.code == code) return &g;
  return nullptr;
}

// Without a default the sheet needs at least one glyph, which Check ensures before the writers
// call this.
int DefaultCode(const Sheet& s) { return s.defaultChar >= 0 ? s.defaultChar : s.glyphs.front().code; }

// Rows that are missing or shorter than the glyph read as clear, so a sheet may leave them out.
// Negative positions are not tested here; callers keep row and x at 0 or above.
bool Pixel(const Glyph& g, int row, int x) {
  return row < int(g.rows.size()) && x < int(g.rows[row].size()) && g.rows[row][x] == '#';
}

// The glyph's rows as the library stores them: rows of byteWidth / 8 bytes, top bit leftmost.
std::vector<uint8_t> RowBits(const Glyph& g, int height) {
  // A glyph 10 wide takes 2 bytes a row, and its column 9 is bit 0x40 of the second byte.
  const int columns = (g.width + 7) / 8;
  std::vector<uint8_t> bits(size_t(columns) * height, 0);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < g.width; ++x)
      if (Pixel(g, row, x)) bits[row * columns + x / 8] |= uint8_t(0x80 >> (x % 8));
  return bits;
}

bool Check(const Sheet& s, std::string& error) {
  if (s.glyphs.empty()) return Fail(error, 0, "no glyphs");
  if (s.name.size() > 57) return Fail(error, 0, "name longer than 57 characters");
  if (s.height < 0 || s.height > 255) return Fail(error, 0, "height outside 0..255");
  if (s.defaultChar >= 0 && !Find(s, s.defaultChar)) return Fail(error, 0, "the default character has no glyph");
  for (const Glyph& g : s.glyphs) {
    // 248 is the widest multiple of 8 that fits a byte: a width of 249 would round up to 256 in
    // the byte width table.
    if (g.width < 0 || g.width > 248) return Fail(error, 0, "glyph width outside 0..248");
    if (s.type == 2 && g.width != s.glyphs.front().width) return Fail(error, 0, "a fixed font's glyphs differ in width");
  }
  return true;
}

}  // namespace

// Scales in two passes, first across into columns, then down into rows, and bolds last. out must
// not be the base itself, since it is cleared before the base is read.
bool ScaleSheet(const Sheet& base, const ScaleSpec& wanted, Sheet& out, std::string& error) {
  if (base.type == 1) return Fail(error, 0, "only bitmap sheets are scaled");
  if (base.height <= 0 || base.glyphs.empty()) return Fail(error, 0, "the base sheet has no glyphs");
  if (wanted.height <= 0 || wanted.height > 255 || wanted.cellWidth < 0 || wanted.cellWidth > 255)
    return Fail(error, 0, "the scaled height is 1..255 and the cell width 0..255");
  int baseCell = 0;  // the widest glyph: what a fixed cell stands for
  for (const Glyph& g : base.glyphs) baseCell = std::max(baseCell, g.width);
  out = Sheet();
  out.name = wanted.name.empty() ? base.name : wanted.name;
  out.type = wanted.cellWidth ? 2 : 3;
  out.height = wanted.height;
  // Adding half the divisor rounds to nearest: ascent 11 of height 14 scaled to 20 rows gives 227
  // / 14 = 16.
  out.ascent = (base.ascent * wanted.height + base.height / 2) / base.height;
  out.leading = base.leading;
  out.defaultChar = base.defaultChar;
  for (const Glyph& g : base.glyphs) {
    Glyph s;
    s.code = g.code;
    // Source columns covered by the new glyph, and its width before bolding.
    int srcWidth = g.width, width = std::max(1, (g.width * wanted.height + base.height / 2) / base.height);
    int srcLeft = 0;
    if (wanted.cellWidth) {
      srcWidth = baseCell;
      // In a cell of 8, a glyph 4 wide starts at -2: source columns -2 and -1 are skipped below,
      // and 4 and 5 read as clear.
      srcLeft = -(baseCell - g.width) / 2;  // narrow glyphs sit in the middle of the cell
      width = wanted.cellWidth;
    }
    // A proportional glyph gets an extra column for the widened stroke. A fixed cell keeps its
    // width, so bolding stops at its right edge.
    const int drawn = wanted.bold && !wanted.cellWidth ? width + 1 : width;
    s.width = drawn;
    // Enlarged, each new pixel takes the source pixel under its centre. Shrunk, each source
    // pixel goes to the new pixel under its centre instead: taking centres the other way
    // dropped whole source columns or rows, and with them one-pixel strokes (the stem of a 1).
    std::vector<std::string> columns(size_t(base.height), std::string(size_t(width), '.'));
    for (int row = 0; row < base.height; ++row) {
      // Growing from 4 to 8 columns, x 5 reads source column 11 * 4 / 16 = 2. Shrinking from 8 to
      // 3, source column 5 goes to 11 * 3 / 16 = 2. Multiplying before dividing keeps the fraction
      // until the end.
      if (width >= srcWidth) {
        for (int x = 0; x < width; ++x) {
          const int srcX = srcLeft + (2 * x + 1) * srcWidth / (2 * width);
          if (srcX >= 0 && Pixel(g, row, srcX)) columns[size_t(row)][size_t(x)] = '#';
        }
      } else {
        for (int cell = 0; cell < srcWidth; ++cell) {
          const int srcX = srcLeft + cell;
          if (srcX >= 0 && Pixel(g, row, srcX)) columns[size_t(row)][size_t((2 * cell + 1) * width / (2 * srcWidth))] = '#';
        }
      }
    }
    std::vector<std::string> rows(size_t(wanted.height), std::string(size_t(drawn), '.'));
    // The same choice for rows. Only the first width characters are replaced, so the extra bold
    // column stays clear until the bolding.
    if (wanted.height >= base.height) {
      for (int row = 0; row < wanted.height; ++row)
        rows[size_t(row)].replace(0, size_t(width), columns[size_t((2 * row + 1) * base.height / (2 * wanted.height))]);
    } else {
      for (int srcRow = 0; srcRow < base.height; ++srcRow) {
        // Several source rows can share a line: from 14 rows to 10, rows 8 and 9 both land on 6.
        // Only set pixels are copied, so a later row does not erase an earlier one.
        std::string& line = rows[size_t((2 * srcRow + 1) * wanted.height / (2 * base.height))];
        for (int x = 0; x < width; ++x)
          if (columns[size_t(srcRow)][size_t(x)] == '#') line[size_t(x)] = '#';
      }
    }
    // Bolding goes from right to left so that each pixel looks at a neighbour not yet widened; the
    // other way one pixel would smear to the end of the line.
    for (std::string& line : rows) {
      if (wanted.bold)
        for (int x = drawn - 1; x > 0; --x)
          if (line[size_t(x - 1)] == '#') line[size_t(x)] = '#';
      s.rows.push_back(line);
    }
    out.glyphs.push_back(s);
  }
  // Scaled widths are known only now, and enlarging can take them past the limit.
  return Check(out, error);
}

// A line whose word or values fit no branch ends in the "cannot read" error. The order of lines
// matters: height and type must precede the glyph rows or strokes, which are tested against the
// values read so far.
bool ReadSheet(const std::string& text, Sheet& sheet, std::string& error) {
  sheet = Sheet{};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Glyph* glyph = nullptr;
  while (std::getline(in, line)) {
    ++number;
    // The file is read in binary, so lines ending in CR LF still carry the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == ';') continue;
    std::string a, b;
    int x = 0, y = 0;
    if (word == "name") {
      std::getline(words >> std::ws, sheet.name);
    } else if (word == "type" && words >> a) {
      if (a == "vector") sheet.type = 1;
      else if (a == "fixed") sheet.type = 2;
      else if (a == "proportional") sheet.type = 3;
      else return Fail(error, number, "type is fixed, proportional or vector");
    } else if ((word == "height" || word == "ascent" || word == "leading") && words >> a && ParseInt(a, x)) {
      (word == "height" ? sheet.height : word == "ascent" ? sheet.ascent : sheet.leading) = x;
    } else if (word == "default" && words >> a && ParseCode(a, x)) {
      sheet.defaultChar = x;
    } else if (word == "glyph" && words >> a >> b && ParseCode(a, x) && ParseInt(b, y)) {
      if (Find(sheet, x)) return Fail(error, number, "glyph given twice");
      sheet.glyphs.push_back(Glyph{x, y, {}, {}});
      // Taken anew for each glyph, because push_back may move the earlier ones.
      glyph = &sheet.glyphs.back();
    } else if ((word == "move" || word == "draw") && glyph && sheet.type == 1 && words >> a >> b && ParseInt(a, x) &&
               ParseInt(b, y)) {
      if (x < -64 || x > 63 || y < -64 || y > 63) return Fail(error, number, "stroke point outside -64..63");
      glyph->strokes.push_back(Stroke{x, y, word == "move"});
    } else if (glyph && sheet.type != 1 && word.find_first_not_of("#.") == std::string::npos) {
      if (int(word.size()) > glyph->width) return Fail(error, number, "row longer than the glyph's width");
      if (int(glyph->rows.size()) >= sheet.height) return Fail(error, number, "more rows than the font's height");
      glyph->rows.push_back(word);
    } else {
      return Fail(error, number, "cannot read \"" + line + "\"");
    }
  }
  // WriteWindowsFont takes its first and last code from the ends of this list, and the default
  // falls back to the front.
  std::sort(sheet.glyphs.begin(), sheet.glyphs.end(), [](const Glyph& p, const Glyph& q) { return p.code < q.code; });
  // Waits for the end because the default line may come before the glyph it names.
  return Check(sheet, error);
}

bool WriteLibraryFont(const Sheet& s, std::vector<uint8_t>& out, std::string& error) {
  if (!Check(s, error)) return false;
  const bool vector = s.type == GFX_vectorFont;
  int widths[256] = {}, offsets[256], byteWidths[256] = {};
  std::fill(offsets, offsets + 256, int(GFX_noGlyph));
  std::vector<uint8_t> data;
  // For vector fonts left starts above the largest stroke x of 63, so the first point replaces it.
  int right = 0, left = vector ? 127 : 0, widest = 0;
  for (const Glyph& g : s.glyphs) {
    widths[g.code] = g.width;
    // Offsets 0xFFFE and 0xFFFF mean "no glyph" to the library.
    if (data.size() >= 0xFFFE) return Fail(error, 0, "glyph data larger than 65533 bytes");
    offsets[g.code] = int(data.size());
    widest = std::max(widest, g.width);
    if (vector) {
      for (const Stroke& st : g.strokes) {
        const uint16_t word = GFX_encodeStroke({st.x, st.y, st.move});
        data.push_back(uint8_t(word));
        data.push_back(uint8_t(word >> 8));
        right = std::max(right, st.x);
        left = std::min(left, st.x);
      }
      // Two zero bytes follow the strokes, so even a glyph without strokes, such as a space, has
      // data of its own.
      data.push_back(0), data.push_back(0);
    } else {
      byteWidths[g.code] = (g.width + 7) / 8 * 8;
      const std::vector<uint8_t> bits = RowBits(g, s.height);
      data.insert(data.end(), bits.begin(), bits.end());
    }
  }
  if (!vector) right = widest;
  // Happens only when a vector font has no strokes at all and left is still 127.
  if (left > right) left = 0;
  const int d = DefaultCode(s);
  // Code 0 shares the default glyph's data instead of storing a copy.
  widths[0] = widths[d], offsets[0] = offsets[d], byteWidths[0] = byteWidths[d];

  out.assign(GFX_fontFileHeaderSize, 0);
  std::memcpy(out.data(), GFX_fontSignature, sizeof GFX_fontSignature);
  std::memcpy(out.data() + GFX_fontNameOffset, s.name.data(), s.name.size());
  // The seventh field is zero or negative for an ascent within the height: ascent 11 of height 14
  // gives -3.
  const int fields[8] = {s.type, right, left, widest, s.height, s.ascent, s.ascent - s.height, s.leading};
  uint8_t tables[GFX_fontTablesSize];
  for (int i = 0; i < 8; ++i) GFX_putLE16(tables + 2 * i, uint32_t(fields[i]));
  for (int c = 0; c < 256; ++c) {
    tables[GFX_fontFieldsSize + c] = uint8_t(widths[c]);
    GFX_putLE16(tables + GFX_fontFieldsSize + 256 + 2 * c, uint32_t(offsets[c]));
  }
  out.insert(out.end(), tables, tables + sizeof tables);
  if (!vector) {
    for (int c = 0; c < 256; ++c) out.push_back(uint8_t(byteWidths[c]));
    out.insert(out.end(), 256, 0);  // left offsets
  }
  out.insert(out.end(), data.begin(), data.end());
  return true;
}

bool WriteWindowsFont(const Sheet& s, std::vector<uint8_t>& out, std::string& error) {
  if (!Check(s, error)) return false;
  if (s.type == GFX_vectorFont) return Fail(error, 0, "Windows raster fonts hold bitmap glyphs only");
  const int first = s.glyphs.front().code, last = s.glyphs.back().code;
  // Codes 32..126 make 96 entries, 95 characters and the closing one.
  const int entries = last - first + 2;  // with the closing entry
  const size_t bitsOffset = GFX_winFontHeaderSize + 4 * size_t(entries);
  std::vector<uint8_t> table(4 * size_t(entries)), bits;
  int widest = 0, total = 0;
  for (int c = first; c <= last + 1; ++c) {
    const Glyph* g = c <= last ? Find(s, c) : nullptr;
    const int width = g ? g->width : 0;
    GFX_putLE16(table.data() + 4 * (c - first), uint32_t(width));
    // Offsets count from the start of the file, so the table's size must be known before the loop.
    // A code without a glyph gets width 0 and the offset where the next bits begin.
    GFX_putLE16(table.data() + 4 * (c - first) + 2, uint32_t(bitsOffset + bits.size()));
    if (!g) continue;
    // Glyph bits column by column: all rows of the first byte column, then the next.
    const std::vector<uint8_t> rows = RowBits(*g, s.height);
    const int columns = (width + 7) / 8;
    // A glyph 10 wide and 14 high gives 14 bytes for columns 0..7, then 14 for the rest.
    for (int col = 0; col < columns; ++col)
      for (int row = 0; row < s.height; ++row) bits.push_back(rows[row * columns + col]);
    widest = std::max(widest, width);
    total += width;
  }
  const size_t face = bitsOffset + bits.size();
  const size_t size = face + s.name.size() + 1;
  // The offsets only grow and face equals the closing entry's, so this one test covers the whole
  // table.
  if (face > 0xFFFF) return Fail(error, 0, "glyph bits end past 64K, which the 16-bit table cannot address");
  const int d = DefaultCode(s);
  out.assign(GFX_winFontHeaderSize, 0);
  // Points into out's buffer, so the header must be finished before the inserts below, which may
  // move it.
  uint8_t* h = out.data();
  GFX_putLE16(h, GFX_winFontVersion);
  GFX_putLE32(h + 2, uint32_t(size));
  GFX_putLE16(h + 66, 0);  // raster
  GFX_putLE16(h + 68, uint32_t(s.height));
  GFX_putLE16(h + 70, 96);
  GFX_putLE16(h + 72, 96);
  GFX_putLE16(h + 74, uint32_t(s.ascent));
  GFX_putLE16(h + 78, uint32_t(s.leading));
  GFX_putLE16(h + 83, 400);
  GFX_putLE16(h + 86, s.type == GFX_fixedFont ? uint32_t(widest) : 0);
  GFX_putLE16(h + 88, uint32_t(s.height));
  // The average is over the sheet's glyphs, not the empty codes between them.
  GFX_putLE16(h + 91, uint32_t(total / int(s.glyphs.size())));
  GFX_putLE16(h + 93, uint32_t(widest));
  h[95] = uint8_t(first);
  h[96] = uint8_t(last);
  // Stored relative to the first code: with first 32, a default of '?' (63) is 31.
  h[97] = uint8_t(d - first);
  h[98] = uint8_t(first <= ' ' && ' ' <= last ? ' ' - first : 0);
  GFX_putLE32(h + 105, uint32_t(face));
  GFX_putLE32(h + 113, uint32_t(bitsOffset));
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), bits.begin(), bits.end());
  out.insert(out.end(), s.name.begin(), s.name.end());
  out.push_back(0);
  return true;
}

bool LoadSheetFile(const std::string& path, const ScaleSpec* wanted, Sheet& sheet, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that did not open. An empty one passes and is then reported by Check as having
  // no glyphs.
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  if (!wanted) return ReadSheet(text.str(), sheet, error);
  Sheet base;
  return ReadSheet(text.str(), base, error) && ScaleSheet(base, *wanted, sheet, error);
}

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  bool written;
  {
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The flush brings write errors into the result while they can still be reported; the block
    // then closes the file before the rename.
    written = bool(out.flush());
  }
  // The rename runs only after a complete write, so a partial file does not get the final name.
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace fontmake
