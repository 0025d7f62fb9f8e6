/*
 * Measures and draws strings with the font and text settings of the current state. GFX_drawStr and
 * GFX_drawStrXY send vector fonts to VectorEngine and other types to the driver's drawStrBitmap.
 * VectorEngine places the baseline, and for each character DrawGlyph rotates the strokes and gives
 * them to the driver or, where clipping or the pen calls for it, to GFX_lineCoord. GFX_vecFontPath
 * hands the strokes to the caller's functions instead of drawing.
 */
#include "GFX/text.h"

#include <algorithm>
#include <cstring>

#include "GFX/byte_order.h"
#include "GFX/dc.h"
#include "GFX/font.h"
#include "GFX/memory.h"
#include "GFX/result.h"
#include "GFX/state.h"

namespace {

// The values are quarter turns clockwise, so adding 1 and masking with 3 turns right: from
// rightward to downward.
enum Direction { kLeftward = 0, kUpward = 1, kRightward = 2, kDownward = 3 };

GFX_DC& S() { return GFX_currentDC; }

// v x num / den truncated toward zero; a zero denominator leaves v unscaled.
int Ratio(int v, int num, int den) { return den ? int(int64_t(v) * num / den) : v; }

// The glyph a character draws with: its own, or the default glyph (entry 0).
int GlyphOf(const GFX_font* f, int c) { return GFX_isNoGlyph(f->offsets[c]) ? 0 : c; }

// A vector glyph's stroke words rotated into the text direction, in a copy of its own.
class RotatedGlyph {
 public:
  RotatedGlyph(const GFX_font* f, int glyph, uint32_t direction) {
    if (GFX_isNoGlyph(f->offsets[glyph])) return;
    const uint8_t* at = GFX_fontData(f) + f->offsets[glyph];
    size_t count = 0;
    while (GFX_isStrokeWord(GFX_getLE16(at + 2 * count))) ++count;  // ends inside: checked on load
    // The closing zero needs a place too, so 255 strokes still fit local_, while 256 take a block
    // of 257 words.
    words_ = count < kLocal ? local_ : own_ = static_cast<uint16_t*>(GFX_malloc((count + 1) * 2));
    if (!words_) {
      GFX_resultCode = grNoMem;
      return;
    }
    for (size_t i = 0; i < count; ++i) {
      GFX_stroke s = GFX_decodeStroke(GFX_getLE16(at + 2 * i));
      const int x = s.x, y = s.y;
      // Stroke y grows upward here, and GlyphLines turns it over for the screen. For upward text
      // (3, 0) becomes (0, 3), so a stroke to the right now climbs.
      switch (direction) {
        case kLeftward: s.x = -x, s.y = -y; break;
        case kUpward: s.x = -y, s.y = x; break;
        case kDownward: s.x = y, s.y = -x; break;
        default: break;
      }
      words_[i] = GFX_encodeStroke(s);
    }
    words_[count] = 0;
  }
  ~RotatedGlyph() { GFX_free(own_); }
  RotatedGlyph(const RotatedGlyph&) = delete;
  RotatedGlyph& operator=(const RotatedGlyph&) = delete;

  const uint16_t* words() const { return words_; }

 private:
  static constexpr size_t kLocal = 256;
  uint16_t local_[kLocal];
  uint16_t* own_ = nullptr;
  uint16_t* words_ = nullptr;
};

// The four scale factors applied to rotated stroke x and y.
struct Scales {
  int xNum, yNum, xDen, yDen;
};

// Draws the rotated glyph at the screen point with scaled lines through the line primitive.
void GlyphLines(int px, int py, const uint16_t* words, const Scales& k) {
  const GFX_DC& s = S();
  int prevX = px, prevY = py;
  for (; GFX_isStrokeWord(*words); ++words) {
    const GFX_stroke st = GFX_decodeStroke(*words);
    const int x = px + Ratio(st.x, k.xNum, k.xDen), y = py - Ratio(st.y, k.yNum, k.yDen);
    // GFX_lineCoord works in viewport coordinates, so the viewport corner is taken off the screen
    // points here.
    if (!st.move)
      GFX_lineCoord(prevX - s.viewport.left, prevY - s.viewport.top, x - s.viewport.left, y - s.viewport.top);
    prevX = x;
    prevY = y;
  }
}

// The screen box (inclusive) of the lines a rotated glyph draws at (px, py), from its real
// stroke points: a font file's declared extents need not hold its strokes. False when the glyph
// draws no line.
bool StrokeBox(int px, int py, const uint16_t* words, const Scales& k, GFX_box& b) {
  int prevX = px, prevY = py;
  bool any = false;
  for (; GFX_isStrokeWord(*words); ++words) {
    const GFX_stroke st = GFX_decodeStroke(*words);
    const int x = px + Ratio(st.x, k.xNum, k.xDen), y = py - Ratio(st.y, k.yNum, k.yDen);
    if (!st.move) {
      if (!any) b = {prevX, prevY, prevX, prevY};
      any = true;
      b = {std::min({b.left, prevX, x}), std::min({b.top, prevY, y}), std::max({b.right, prevX, x}),
           std::max({b.bottom, prevY, y})};
    }
    prevX = x;
    prevY = y;
  }
  return any;
}

void DrawGlyph(const GFX_font* f, int glyph, int px, int py, uint32_t direction) {
  GFX_DC& s = S();
  RotatedGlyph rotated(f, glyph, direction);
  if (!rotated.words()) return;
  const bool sideways = direction == kUpward || direction == kDownward;
  // In upward and downward text a glyph's width lies along screen y, so the factors change places:
  // with x doubled, (3, 0) turned to (0, 3) is scaled to (0, 6).
  const Scales k = sideways ? Scales{s.textNumY, s.textNumX, s.textDenY, s.textDenX}
                            : Scales{s.textNumX, s.textNumY, s.textDenX, s.textDenY};
  if (s.penStyle != 0 || s.penWidthM1 > 0 || s.penHeightM1 > 0) return GlyphLines(px, py, rotated.words(), k);
  // The driver's glyph routine does not clip: it only gets glyphs wholly inside the clip.
  GFX_box b;
  if (!StrokeBox(px, py, rotated.words(), k, b)) return;
  const GFX_box& c = s.clipRectDev;
  // The stroke box includes its right and bottom edges but the clip does not: with a clip right
  // edge of 100, a box ending at 99 is inside and one ending at 100 is drawn with GlyphLines.
  if (b.right < c.left || b.left >= c.right || b.bottom < c.top || b.top >= c.bottom) return;
  if (b.left >= c.left && b.right < c.right && b.top >= c.top && b.bottom < c.bottom)
    s.r.more.drawCharVector(px, py, rotated.words(), k.xNum, k.yNum, k.xDen, k.yDen);
  else
    GlyphLines(px, py, rotated.words(), k);
}

// Moves (x, y) by d along the text direction.
void Advance(uint32_t direction, int d, int& x, int& y) {
  switch (direction) {
    case kLeftward: x -= d; break;
    case kUpward: y -= d; break;
    case kDownward: y += d; break;
    default: x += d; break;
  }
}

int HorizontalOffset(int justify, int width) { return justify == 1 ? width / 2 : justify == 2 ? width : 0; }

void VectorEngine(int x, int y, const char* text) {
  const GFX_DC& s = S();
  const GFX_font* f = s.font;
  const uint32_t direction = s.textDirection & 3;
  const int ascent = Ratio(f->ascent, s.textNumY, s.textDenY), descent = Ratio(f->descent, s.textNumY, s.textDenY);
  // v is the distance from the given point to the baseline, moved downward for rightward text.
  // With ascent 20 and descent -5 after scaling, y of 100 puts the baseline at 120 for setting 0,
  // 108 for 1 and 95 for 2.
  const int v = s.textJustV == 0 ? ascent : s.textJustV == 1 ? (descent + 1 + ascent) / 2 : s.textJustV == 2 ? descent : 0;
  // Vertical justification moves across the text direction, horizontal against it.
  Advance((direction + 1) & 3, v, x, y);
  Advance(direction, -HorizontalOffset(s.textJustH, GFX_textWidth(text)), x, y);
  for (const char* p = text; *p; ++p) {
    const int c = static_cast<unsigned char>(*p);
    DrawGlyph(f, GlyphOf(f, c), x, y, direction);
    Advance(direction, GFX_charWidth(c), x, y);
  }
}

}  // namespace

GFX_stroke GFX_decodeStroke(uint16_t word) {
  auto signed7 = [](int v) { return v & 0x40 ? v - 0x80 : v; };
  return {signed7(word >> 1 & 0x7F), signed7(word >> 9 & 0x7F), (word & 0x100) != 0};
}

// Bit 0 is set in each stroke word, x fills bits 1 to 7, bit 8 marks a move and y fills bits 9 to
// 15. A move to (3, -1) gives 0xFF07, which GFX_decodeStroke turns back.
uint16_t GFX_encodeStroke(const GFX_stroke& s) {
  return uint16_t(1 | (s.x & 0x7F) << 1 | (s.move ? 0x100 : 0) | (s.y & 0x7F) << 9);
}

int GFX_textHeight() {
  const GFX_DC& s = S();
  const GFX_font* f = s.font;
  if (!f) return 0;
  // descent is subtracted, so one below the baseline is negative: ascent 20, descent -5 and
  // leading 2 give 28.
  const int h = f->ascent - f->descent + f->leading + 1;
  switch (f->type) {
    case GFX_vectorFont: return Ratio(h, s.textNumY, s.textDenY);
    case GFX_fixedFont:
    case GFX_proportionalFont: return h;
    default: return 0;
  }
}

// A missing character takes the default glyph's width, as it is drawn with that glyph. Fixed fonts
// ignore spaceExtra, which lets GFX_textWidth simply multiply.
int GFX_charWidth(int character) {
  const GFX_DC& s = S();
  const GFX_font* f = s.font;
  if (!f) return 0;
  const int width = f->widths[GlyphOf(f, character & 255)];
  switch (f->type) {
    case GFX_vectorFont: return Ratio(width, s.textNumX, s.textDenX) + s.spaceExtra;
    case GFX_fixedFont: return f->fixedWidth;
    default: return width + s.spaceExtra;
  }
}

int GFX_textWidth(const char* text) {
  const GFX_font* f = S().font;
  if (!f || !text) return 0;
  if (f->type == GFX_fixedFont) return int(std::strlen(text)) * f->fixedWidth;
  int width = 0;
  for (const char* p = text; *p; ++p) width += GFX_charWidth(static_cast<unsigned char>(*p));
  return width;
}

void GFX_drawStrXY(int x, int y, const char* text) {
  GFX_DC& s = S();
  if (!s.font || !text) return;
  x += s.viewport.left;
  y += s.viewport.top;
  if (s.font->type == GFX_vectorFont)
    VectorEngine(x, y, text);
  else
    s.r.more.drawStrBitmap(x, y, text);
}

void GFX_drawStr(const char* text) {
  GFX_DC& s = S();
  if (!s.font || !text) return;
  GFX_drawStrXY(s.cpX, s.cpY, text);
  // The position moves only for justify 0; centred or right-justified text leaves it where it was.
  if (s.textJustH == 0) Advance(s.textDirection & 3, GFX_textWidth(text), s.cpX, s.cpY);
}

// Gives the strokes unscaled and unrotated, with y growing upward, leaving scaling and turning to
// the caller. The text size is set to 1 before widths are read, as GFX_charWidth scales by it, and
// the saved settings go back at the end. A null move or draw is skipped.
void GFX_vecFontPath(int x, int y, const char* text, GFX_pathProc move, GFX_pathProc draw) {
  const GFX_font* f = S().font;
  if (!f || f->type != GFX_vectorFont || !text) return;
  GFX_textSettings saved;
  GFX_getTextSettings(&saved);
  GFX_setTextSize(1, 1, 1, 1);
  const GFX_DC& s = S();
  x -= HorizontalOffset(s.textJustH, GFX_textWidth(text));
  const int v = s.textJustV == 0   ? f->ascent
                : s.textJustV == 1 ? (f->ascent + f->descent) / 2
                : s.textJustV == 2 ? f->descent
                                   : 0;
  for (const char* p = text; *p; ++p) {
    const int c = static_cast<unsigned char>(*p), glyph = GlyphOf(f, c);
    if (!GFX_isNoGlyph(f->offsets[glyph])) {
      for (const uint8_t* at = GFX_fontData(f) + f->offsets[glyph]; GFX_isStrokeWord(GFX_getLE16(at)); at += 2) {
        const GFX_stroke st = GFX_decodeStroke(GFX_getLE16(at));
        GFX_pathProc call = st.move ? move : draw;
        if (call) call(x + st.x, y - v + st.y);
      }
    }
    x += GFX_charWidth(c);
  }
  GFX_setTextSettings(&saved);
}
