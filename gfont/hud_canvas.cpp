/*
 * Writes and measures HUD text with the loaded fonts. SetTarget fixes the bitmap and clip,
 * SelectFont the font and its measures, and DrawText then walks the characters, passing each
 * glyph's pixels through one clip test. Without a font or a target no pixel is written. The free
 * functions at the end share HudTextState, so a font or target set through them stays for later
 * callers.
 */
#include "gfont/hud_canvas.h"

#include <cstring>

HudCanvas HudTextState;

void HudCanvas::SetTarget(uint8_t* pixels, int width, int height, int rowPitch, int pixelBytes) {
  target = pixels;
  pitch = rowPitch;
  bytesPerPixel = pixelBytes == 2 ? 2 : 1;
  // The edges are inclusive, so a width or height of 0 gives -1 and no pixel passes the clip.
  clip = HudRect{0, 0, width - 1, height - 1};
}

void HudCanvas::SetSource(const uint8_t* pixels, int width, int height) {
  source = pixels;
  sourceRect = HudRect{0, 0, width - 1, height - 1};
}

bool HudCanvas::SelectFont(int n) {
  const HudFont* f = HudFontAt(n);
  if (!f) return false;
  font = f;
  fontHeight = f->Height();
  // A quarter of the height is added between lines, rounded down: height 10 gives 12.
  lineHeight = fontHeight + fontHeight / 4;
  spacing = 1;
  return true;
}

void HudCanvas::PutTextPixel(int px, int py) {
  if (!target || px < clip.left || px > clip.right || py < clip.top || py > clip.bottom) return;
  uint8_t* p = target + static_cast<ptrdiff_t>(py) * pitch + static_cast<ptrdiff_t>(px) * bytesPerPixel;
  if (bytesPerPixel == 2) {
    const uint16_t value = static_cast<uint16_t>(colour);
    // Copied bytewise, so the address need not be aligned for 16-bit access.
    std::memcpy(p, &value, 2);
  } else {
    *p = static_cast<uint8_t>(colour);
  }
}

bool HudCanvas::DrawGlyph(int code) {
  HudGlyph g;
  if (!font->Glyph(code, g)) return false;
  // The first stored row is the glyph's bottom row; blend levels (1..14) and 0xF leave the target.
  const int bottom = y + fontHeight + g.verticalOffset;
  for (int r = 0; r < g.height; ++r) {
    const uint8_t* row = g.rows + static_cast<ptrdiff_t>(r) * g.rowBytes;
    for (int i = 0; i < g.width; ++i) {
      // Even columns take the high nibble, odd ones the low.
      const int nibble = (i & 1) ? row[i / 2] & 0x0F : row[i / 2] >> 4;
      if (nibble == 0) PutTextPixel(x + i, bottom - r);
    }
  }
  x += g.width + spacing;
  return true;
}

void HudCanvas::DrawText(const char* text, int atX, int atY, int textColour) {
  colour = textColour;
  x = atX;
  y = atY;
  if (!font || !text) return;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const int c = *p;
    if (c == 13 || c == 10) {
      x = clip.left;
      y += lineHeight;
    } else if (c == 27) {
      continue;
    } else if (c < 32) {
      return;
    } else if (c == 32) {
      // The fonts start at code 33, so the space has no glyph and takes a fixed step, the same one
      // TextWidth counts.
      x += 3 * spacing;
    } else {
      DrawGlyph(c);
    }
  }
}

int HudCanvas::TextWidth(const char* text) const {
  if (!font || !text) return 0;
  int width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == 32) {
      width += 3 * spacing;
    } else if (*p > 32) {
      HudGlyph g;
      width += (font->Glyph(*p, g) ? g.width : 0) + spacing;
    }
  }
  // Drops the gap after the last character. Widths 5 and 4 with a space between, at spacing 1,
  // give 6 + 3 + 5 - 1 = 13.
  return width != 0 ? width - spacing : 0;
}

// The limit is strict: text exactly maxWidth wide still loses a character. The caller's buffer is
// shortened in place, down to an empty string if need be.
bool HudCanvas::FitText(char* text, int maxWidth) const {
  if (!text || TextWidth(text) < maxWidth) return false;
  size_t length = std::strlen(text);
  while (length > 0 && TextWidth(text) >= maxWidth) text[--length] = 0;
  return true;
}

bool SelectHudFont(int n) { return HudTextState.SelectFont(n); }
void SetTextTarget(uint8_t* pixels, int width, int height, int pitch, int bytesPerPixel) {
  HudTextState.SetTarget(pixels, width, height, pitch, bytesPerPixel);
}
void DrawHudText(const char* text, int x, int y, int colour) { HudTextState.DrawText(text, x, y, colour); }
int HudTextWidth(const char* text) { return HudTextState.TextWidth(text); }
bool FitHudText(char* text, int maxWidth) { return HudTextState.FitText(text, maxWidth); }
