// Writes the graphics library's font files (bitmap and vector) and Windows 2.0 raster font files
// from a text glyph sheet.
//
// Sheet lines (blank lines and lines starting with ';' are skipped):
//   name TEXT          the font's name (at most 57 characters)
//   type fixed | proportional | vector
//   height N, ascent N, leading N
//   default C          the glyph drawn for characters without one (default: the first glyph)
//   glyph C WIDTH      starts a glyph; C is one character or a decimal code of two or more digits
// then, for bitmap fonts, `height` rows of '#' (set) and '.' (clear), at most WIDTH long; for
// vector fonts lines "move X Y" and "draw X Y" (y upward, -64..63).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fontmake {

struct Stroke {
  int x, y;
  bool move;
};

struct Glyph {
  int code = 0;
  int width = 0;
  std::vector<std::string> rows;  // bitmap fonts
  std::vector<Stroke> strokes;    // vector fonts
};

struct Sheet {
  std::string name;
  int type = 3;  // 1 vector, 2 fixed, 3 proportional
  int height = 0, ascent = 0, leading = 0;
  int defaultChar = -1;
  std::vector<Glyph> glyphs;  // in code order
};

bool ReadSheet(const std::string& text, Sheet& sheet, std::string& error);
bool WriteLibraryFont(const Sheet& sheet, std::vector<uint8_t>& out, std::string& error);
// A bitmap font derived from a bitmap sheet by nearest-neighbour scaling to `height` rows:
// proportional (each glyph's width scaled with the height) when cellWidth is 0, else fixed with
// every glyph in a cell of cellWidth columns. Bold widens every stroke by one column. The
// ascent scales with the height; the leading is kept.
struct ScaleSpec {
  int height = 0;
  int cellWidth = 0;
  bool bold = false;
  std::string name;  // empty: the base's name
};
bool ScaleSheet(const Sheet& base, const ScaleSpec& wanted, Sheet& out, std::string& error);

// Reads a sheet file; with wanted, the sheet is scaled to it (ScaleSheet).
bool LoadSheetFile(const std::string& path, const ScaleSpec* wanted, Sheet& sheet, std::string& error);
// Writes a file through a temporary one renamed over it; false (nothing left behind) on failure.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);


// Bitmap sheets only.
bool WriteWindowsFont(const Sheet& sheet, std::vector<uint8_t>& out, std::string& error);

}  // namespace fontmake
