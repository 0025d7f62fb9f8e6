/*
 * Turns entry point arguments into what Board takes: a checked texture shape, a download of some
 * rows, a vertex.
 */
#include "platform/glide/glide_entries.h"

#include <algorithm>

namespace platform::glide {

// Side 256 with aspect 3 gives 256 x 32; side 4 gives 4 x 1, as 4 >> 3 is 0 and is raised to 1.
// Refused input comes back with valid false.
TextureShape ShapeOf(int longerSide, int aspectLog2, int format) {
  TextureShape s;
  if (longerSide < 1 || longerSide > 256 || aspectLog2 < -3 || aspectLog2 > 3) return s;
  const bool eightBit = format >= 0 && format <= 7 && format != 6 && format != 7;
  const bool sixteenBit = format >= 8 && format <= 0xE;
  if (!eightBit && !sixteenBit) return s;
  s.width = aspectLog2 >= 0 ? longerSide : std::max(1, longerSide >> -aspectLog2);
  s.height = aspectLog2 >= 0 ? std::max(1, longerSide >> aspectLog2) : longerSide;
  s.format = format;
  s.valid = true;
  return s;
}

bool DownloadRows(FxU32 start, const TextureShape& level, int format, const void* data, int first, int last) {
  if (!level.valid || !data || first < 0 || last < first || last >= level.height) return false;
  // Formats from 8 up take two bytes a texel: row 8 of a 256-wide level starts 8 x 512 = 4096
  // bytes in.
  const FxU32 row = FxU32(level.width) * (format >= 8 ? 2u : 1u);
  TextureShape rows = level;
  rows.height = last - first + 1;
  return Board::Get().Download(start + FxU32(first) * row, rows, data);
}

BoardVertex FromRecord(const GrVertex& v) {
  BoardVertex b;
  b.x = v.x;
  b.y = v.y;
  b.ooz = v.ooz;
  b.oow = v.oow;
  b.r = v.r;
  b.g = v.g;
  b.b = v.b;
  b.a = v.a;
  b.sow = v.tmu[0].sow;
  b.tow = v.tmu[0].tow;
  return b;
}

}  // namespace platform::glide
