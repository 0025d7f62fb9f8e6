// Writes the HUD's ".fon" font images from a bitmap glyph sheet (tools/fontmake's format).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontmake/font_writer.h"

namespace fonbuild {

// The sheet's height is the font height; each glyph of a code 33..255 is stored trimmed to its
// drawn rows, bottom row first, placed so that sheet row r lands on the text line's row r.
// '#' is the text colour, '.' transparent. Fails for vector sheets, heights outside 1..127,
// widths above 255 or an image past 64 KB (the glyph offsets are 16-bit).
bool WriteFon(const fontmake::Sheet& sheet, std::vector<uint8_t>& out, std::string& error);

}  // namespace fonbuild
