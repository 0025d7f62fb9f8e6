#include "GFX/drivers/packed/pack_generic.h"

#include <algorithm>

#include "GFX/drivers/packed/pack_rotate.h"
#include "GFX/font.h"
#include "GFX/regions.h"
#include "GFX/row_buffer.h"
#include "GFX/text.h"

namespace {

enum Direction { kLeftward = 0, kUpward = 1, kRightward = 2, kDownward = 3 };

// v x num / den truncated toward zero; a zero denominator leaves v unscaled.
int Ratio(int v, int num, int den) { return den ? int(int64_t(v) * num / den) : v; }

// The glyph a character draws with: its own, or the default glyph (entry 0).
int GlyphOf(const GFX_font* f, int c) { return GFX_isNoGlyph(f->offsets[c & 255]) ? 0 : c & 255; }

// The screen point of text-space (u along the text, v across it downward) from the origin.
void Place(uint32_t direction, int ox, int oy, int u, int v, int& x, int& y) {
  switch (direction) {
    case kLeftward: x = ox - u, y = oy - v; break;
    case kUpward: x = ox + v, y = oy - u; break;
    case kDownward: x = ox - v, y = oy + u; break;
    default: x = ox + u, y = oy + v; break;
  }
}

// Makes dc current for the life of the object, and the previous context current again after.
class CurrentFor {
 public:
  explicit CurrentFor(GFX_DC* dc) {
    if (dc != &GFX_currentDC && !GFX_isCurrentDC(dc)) {
      previous_ = GFX_makeCurrentDC(dc);
      switched_ = true;
    }
  }
  ~CurrentFor() {
    if (switched_) GFX_makeCurrentDC(previous_);
  }
  CurrentFor(const CurrentFor&) = delete;
  CurrentFor& operator=(const CurrentFor&) = delete;

 private:
  GFX_DC* previous_ = nullptr;
  bool switched_ = false;
};

}  // namespace

const uint16_t* PACK_drawCharVector(int x, int y, const uint16_t* strokes, int xNum, int yNum, int xDen, int yDen) {
  const GFX_DC& s = GFX_currentDC;
  int px = x, py = y;
  for (; GFX_isStrokeWord(*strokes); ++strokes) {
    const GFX_stroke st = GFX_decodeStroke(*strokes);
    const int nx = x + Ratio(st.x, xNum, xDen), ny = y - Ratio(st.y, yNum, yDen);
    if (!st.move) {
      if (nx < px) s.r.active.line(GFX_fixed(nx) << 16, GFX_fixed(ny) << 16, GFX_fixed(px) << 16, GFX_fixed(py) << 16);
      else s.r.active.line(GFX_fixed(px) << 16, GFX_fixed(py) << 16, GFX_fixed(nx) << 16, GFX_fixed(ny) << 16);
    }
    px = nx;
    py = ny;
  }
  return strokes + 1;
}

int PACK_charWidth(const GFX_font* font, int character) { return font->widths[GlyphOf(font, character)]; }
int PACK_fontHeight(const GFX_font* font) { return font->height; }

void PACK_drawCharBitmap(int x, int y, int character) {
  GFX_DC& s = GFX_currentDC;
  const GFX_font* f = s.font;
  if (!f || f->type == GFX_vectorFont) return;
  const int glyph = GlyphOf(f, character), width = f->widths[glyph];
  if (width == 0 || GFX_isNoGlyph(f->offsets[glyph])) return;
  s.r.dev.putMonoImage(&s, x + s.viewport.left, y + s.viewport.top, (width + 7) / 8, f->height,
                       GFX_fontGlyphBits(f) + f->offsets[glyph]);
}

void PACK_drawStrBitmapDir(int x, int y, const char* text) {
  GFX_DC& s = GFX_currentDC;
  const GFX_font* f = s.font;
  if (!f || !text || f->type == GFX_vectorFont || f->height <= 0) return;
  const uint32_t direction = s.textDirection & 3;
  const int height = f->height;
  // Rows from the point down to the glyphs' top row: top, centre, bottom row, baseline.
  const int above = s.textJustV == 0 ? 0 : s.textJustV == 1 ? (height - 1) / 2 : s.textJustV == 2 ? height - 1 : f->ascent;
  const int width = GFX_textWidth(text);
  const int along = s.textJustH == 1 ? -width / 2 : s.textJustH == 2 ? -width : 0;
  // Room for the largest turned glyph: at most 31 bytes a row (glyphs are at most 248 wide).
  GFX_rowBuffer turned(size_t(32) * size_t(height + 8));
  int pen = along;
  for (const char* p = text; *p; ++p) {
    const int c = static_cast<unsigned char>(*p), glyph = GlyphOf(f, c);
    const int advance = GFX_charWidth(c);
    const int byteWidth = GFX_fontByteWidths(f)[glyph] / 8;
    if (f->widths[glyph] == 0 || byteWidth == 0 || GFX_isNoGlyph(f->offsets[glyph]) || !turned.data()) {
      pen += advance;
      continue;
    }
    const uint8_t* bits = GFX_fontGlyphBits(f) + f->offsets[glyph];
    int bw = byteWidth, rows = height;
    if (direction != kRightward) {
      PACK_rotateImage(turned.data(), bits, &bw, &rows, direction == kLeftward ? 0 : int(direction));
      bits = turned.data();
    }
    // The screen box of the glyph's cells u in [pen, pen + 8 byteWidth), v in [-above, -above + height):
    // its top-left corner is where the turned image starts.
    int x0, y0, x1, y1;
    Place(direction, x, y, pen, -above, x0, y0);
    Place(direction, x, y, pen + 8 * byteWidth - 1, -above + height - 1, x1, y1);
    int left = std::min(x0, x1), top = std::min(y0, y1);
    // A clockwise turn keeps its clear columns on the left, beyond the glyph's last row.
    if (direction == kDownward) left -= bw * 8 - height;
    s.r.dev.putMonoImage(&s, left, top, bw, rows, bits);
    pen += advance;
  }
}

void PACK_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  if (bytesPerRow <= 0 || rows <= 0) return;
  CurrentFor current(dc);
  GFX_DC& d = GFX_currentDC;
  const GFX_box& clip = d.clipRectDev;
  const int64_t right = int64_t(x) + int64_t(bytesPerRow) * 8, bottom = int64_t(y) + rows;
  if (x >= clip.right || y >= clip.bottom || right <= clip.left || bottom <= clip.top) return;
  const bool inside = x >= clip.left && y >= clip.top && right <= clip.right && bottom <= clip.bottom;
  d.r.dev.beginPixel();
  for (int r = 0; r < rows; ++r) {
    const int py = y + r;
    if (!inside && (py < clip.top || py >= clip.bottom)) continue;
    for (int i = 0; i < bytesPerRow * 8; ++i) {
      if (!(bits[intptr_t(r) * bytesPerRow + (i >> 3)] & (0x80 >> (i & 7)))) continue;
      const int px = x + i;
      if (inside || (px >= clip.left && px < clip.right)) d.r.dev.putPixel(px, py);
    }
  }
  d.r.dev.endPixel();
}

void PACK_putCursor(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* andMask,
                    const uint8_t* xorMask, uint32_t color) {
  CurrentFor current(dc);
  GFX_DC& d = GFX_currentDC;
  const GFX_box clip = d.clipRectDev;
  const uint32_t mode = d.writeMode, savedColor = d.color, savedValue = d.colorValue;
  d.clipRectDev = {0, 0, d.maxX + 1, d.maxY + 1};
  d.writeMode = 0;
  d.color = d.colorValue = 0;
  d.r.dev.putMonoImage(&d, x, y, bytesPerRow, rows, andMask);
  d.writeMode = 3;
  d.color = d.colorValue = color;
  d.r.dev.putMonoImage(&d, x, y, bytesPerRow, rows, xorMask);
  d.writeMode = mode;
  d.color = savedColor;
  d.colorValue = savedValue;
  d.clipRectDev = clip;
}

void PACK_fillRect(int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) GFX_currentDC.r.active.scanLine(y, left, right);
}

void PACK_drawRegion(const GFX_region* region, int xOffset, int yOffset) {
  if (!region) return;
  const auto span = GFX_currentDC.r.active.scanLine;
  if (!region->rows) {
    if (region->right <= region->left) return;
    for (int y = region->top; y < region->bottom; ++y) span(y + yOffset, region->left + xOffset, region->right + xOffset);
    return;
  }
  for (const GFX_row* row = region->rows; row && row->next; row = row->next) {
    for (int y = row->y; y < row->next->y; ++y)
      for (const GFX_edge* e = row->edges; e && e->next; e = e->next->next)
        span(y + yOffset, e->x + xOffset, e->next->x + xOffset);
  }
}
