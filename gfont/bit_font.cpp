// The built-in bit font: capitals, digits and signs 5 rows high; small letters draw as capitals.
#include <array>
#include <cstring>

#include "gfont/hud_canvas.h"

namespace {

constexpr int kFirst = 32;
constexpr int kCount = 96;  // 32..127
constexpr int kMaxX = 640;
constexpr int kMaxY = 480;
// Of the 13 rows in a record only the first 10 are drawn. The drawings below use at most 5, so
// nothing is lost.
constexpr int kDrawnRows = 10;

// Rows from the top separated by '|', '#' set; the advance is the widest row plus one.
struct Drawing {
  char code;
  const char* rows;
};
// Each drawing is at most 5 columns wide, which fits the single byte a record has for a row. Rows
// left out at the end stay blank, but blank rows at the top must be written, as in '-', or the
// sign would move up.
constexpr Drawing kDrawings[] = {
    {' ', "...."},
    {'!', "#|#|#|.|#"},
    {'"', "#.#|#.#"},
    {'#', ".#.#.|#####|.#.#.|#####|.#.#."},
    {'$', ".####|#.#..|.###.|..#.#|####."},
    {'%', "##..#|##.#.|..#..|.#.##|#..##"},
    {'&', ".##..|#..#.|.##.#|#..#.|.##.#"},
    {'\'', "#|#"},
    {'(', ".#|#.|#.|#.|.#"},
    {')', "#.|.#|.#|.#|#."},
    {'*', "#.#|.#.|#.#"},
    {'+', "...|.#.|###|.#."},
    {',', "..|..|..|.#|#."},
    {'-', "...|...|###"},
    {'.', ".|.|.|.|#"},
    {'/', "....#|...#.|..#..|.#...|#...."},
    {'0', ".###.|#..##|#.#.#|##..#|.###."},
    {'1', ".#.|##.|.#.|.#.|###"},
    {'2', "###.|...#|.##.|#...|####"},
    {'3', "###.|...#|.##.|...#|###."},
    {'4', "#..#|#..#|####|...#|...#"},
    {'5', "####|#...|###.|...#|###."},
    {'6', ".##.|#...|###.|#..#|.##."},
    {'7', "####|...#|..#.|.#..|.#.."},
    {'8', ".##.|#..#|.##.|#..#|.##."},
    {'9', ".##.|#..#|.###|...#|.##."},
    {':', ".|#|.|#|."},
    {';', "..|.#|..|.#|#."},
    {'<', "..#|.#.|#..|.#.|..#"},
    {'=', "...|###|...|###"},
    {'>', "#..|.#.|..#|.#.|#.."},
    {'?', "###.|...#|.##.|....|.#.."},
    {'@', ".###.|#.###|#.#.#|#.##.|.###."},
    {'A', ".###.|#...#|#####|#...#|#...#"},
    {'B', "####.|#...#|####.|#...#|####."},
    {'C', ".####|#....|#....|#....|.####"},
    {'D', "####.|#...#|#...#|#...#|####."},
    {'E', "#####|#....|####.|#....|#####"},
    {'F', "#####|#....|####.|#....|#...."},
    {'G', ".####|#....|#..##|#...#|.####"},
    {'H', "#...#|#...#|#####|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|#..#.|.##.."},
    {'K', "#...#|#..#.|###..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#...#|#...#"},
    {'N', "#...#|##..#|#.#.#|#..##|#...#"},
    {'O', ".###.|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|####.|#....|#...."},
    {'Q', ".###.|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|####.|#..#.|#...#"},
    {'S', ".####|#....|.###.|....#|####."},
    {'T', "#####|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|.#.#.|.#.#.|..#.."},
    {'W', "#...#|#...#|#.#.#|##.##|#...#"},
    {'X', "#...#|.#.#.|..#..|.#.#.|#...#"},
    {'Y', "#...#|.#.#.|..#..|..#..|..#.."},
    {'Z', "#####|...#.|..#..|.#...|#####"},
    {'[', "##|#.|#.|#.|##"},
    {'\\', "#....|.#...|..#..|...#.|....#"},
    {']', "##|.#|.#|.#|##"},
    {'^', ".#.|#.#"},
    {'_', "....|....|....|....|####"},
    {'`', "#.|.#"},
    {'{', ".##|.#.|#..|.#.|.##"},
    {'|', "#|#|#|#|#"},
    {'}', "##.|.#.|..#|.#.|##."},
    {'~', ".#.#|#.#."},
};

// Turns the drawings into fixed-size records, so that a glyph is found by multiplication instead
// of a search. The table starts zeroed, which the OR below and the unlisted rows depend on.
std::array<uint8_t, kCount * kBitFontRecordSize> BuildTable() {
  std::array<uint8_t, kCount * kBitFontRecordSize> table{};
  for (const Drawing& d : kDrawings) {
    // 'A' is code 65, so its record starts at (65 - 32) * 14 = 462.
    uint8_t* record = &table[static_cast<size_t>(d.code - kFirst) * kBitFontRecordSize];
    int row = 0, column = 0, widest = 0;
    for (const char* p = d.rows; *p; ++p) {
      if (*p == '|') {
        ++row;
        column = 0;
        continue;
      }
      // Column 0 is the top bit. The '1' becomes the rows 0x40, 0xC0, 0x40, 0x40, 0xE0, with an
      // advance of 4.
      if (*p == '#') record[1 + row] |= static_cast<uint8_t>(0x80 >> column);
      // Dots count towards the width as well; that is how the space, drawn as four dots, gets its
      // advance of 5.
      if (++column > widest) widest = column;
    }
    record[0] = static_cast<uint8_t>(widest + 1);
  }
  // Small letters draw as the capitals.
  for (int c = 'a'; c <= 'z'; ++c)
    std::memcpy(&table[static_cast<size_t>(c - kFirst) * kBitFontRecordSize],
                &table[static_cast<size_t>(c - 'a' + 'A' - kFirst) * kBitFontRecordSize], kBitFontRecordSize);
  // 127 has no drawing: a blank of the space's width.
  table[static_cast<size_t>(127 - kFirst) * kBitFontRecordSize] = table[0];
  return table;
}

// Filled during static initialisation, so a static initialiser in another source file must not
// count on it being ready.
const std::array<uint8_t, kCount * kBitFontRecordSize> kTable = BuildTable();

}  // namespace

const uint8_t* BitFontGlyph(int code) {
  // Codes outside 32..127 fall back to the space, so the result is never null and always points at
  // a whole record.
  if (code < kFirst || code >= kFirst + kCount) code = kFirst;
  return &kTable[static_cast<size_t>(code - kFirst) * kBitFontRecordSize];
}

// Text too low is refused whole, while text too high is cut row by row. With 10 rows, y = 469 is
// the last start accepted at the bottom, and y = -9 still shows the glyph's last drawn row. The
// pitch is in bytes, one for each pixel.
void DrawBitFontText(const char* text, int x, int y, int colour, uint8_t* pixels, int pitch) {
  if (!text || !pixels || y + kDrawnRows < 0 || y + kDrawnRows >= kMaxY || x < 0 || x >= kMaxX) return;
  const int right = pitch < kMaxX ? pitch : kMaxX;  // a narrower bitmap is not written past its rows
  // Read as unsigned, so that bytes above 127 do not turn negative; they move on by a space.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && x < kMaxX; ++p) {
    // Control codes, line breaks included, are passed over without moving x.
    if (*p < kFirst) continue;
    const uint8_t* glyph = BitFontGlyph(*p);
    for (int r = 0; r < kDrawnRows; ++r) {
      const int py = y + r;
      if (py < 0) continue;  // a text starting above the bitmap keeps its rows inside it
      for (int i = 0; i < 8; ++i) {
        // Clear bits leave the bitmap as it was, so the text has no background. The test against
        // right is made for each pixel, because a glyph may begin inside the edge and end beyond
        // it.
        if ((glyph[1 + r] & (0x80 >> i)) && x + i < right)
          pixels[static_cast<ptrdiff_t>(py) * pitch + x + i] = static_cast<uint8_t>(colour);
      }
    }
    // The advance already holds the one-pixel gap: 'H' moves x by 6 and 'i', drawn as 'I', by 4.
    x += glyph[0];
  }
}
