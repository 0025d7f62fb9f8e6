// The 2D drawing context the HUD's text is written through: a target bitmap with its clip
// rectangle, a source picture, and the text state (font, position, colour, spacing). Every
// pixel written lands inside the target: text partly outside it is cut at each edge.
#pragma once
#include <cstdint>

#include "gfont/hud_font.h"

// A rectangle with inclusive right and bottom edges.
struct HudRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
};

class HudCanvas {
 public:
  // Sets the target and the clip rectangle (0, 0, width - 1, height - 1); bytesPerPixel 1 or 2.
  void SetTarget(uint8_t* pixels, int width, int height, int pitch, int bytesPerPixel);
  // The source picture (width x height, 8-bit, pitch = width) and its rectangle.
  void SetSource(const uint8_t* pixels, int width, int height);
  // Selects font n (0..9): height, line height, spacing 1. False (the font kept) for another n
  // or a font not loaded.
  bool SelectFont(int n);
  // Draws a text with its top-left at (x, y) in a colour (a palette index, or a 16-bit value for
  // 2-byte targets). 13 and 10 start a new line at the clip left, 27 is skipped, any other
  // code below 32 ends the text.
  void DrawText(const char* text, int x, int y, int colour);
  // Width in pixels in the current font (0 without one).
  int TextWidth(const char* text) const;
  // Cuts characters off the end until the width is below maxWidth; true when it cut.
  bool FitText(char* text, int maxWidth) const;

  uint8_t* target = nullptr;
  int pitch = 0;
  int bytesPerPixel = 1;
  HudRect clip;
  const uint8_t* source = nullptr;
  HudRect sourceRect;
  int x = 0;
  int y = 0;
  int colour = 0;
  const HudFont* font = nullptr;
  int fontHeight = 0;
  int lineHeight = 0;
  int spacing = 1;

 private:
  // One glyph at the current position; false when it does not fit its image (no advance).
  bool DrawGlyph(int code);
  void PutTextPixel(int px, int py);
};

// The program's text state, which the free text routines below work on.
extern HudCanvas HudTextState;

bool SelectHudFont(int n);
void SetTextTarget(uint8_t* pixels, int width, int height, int pitch, int bytesPerPixel);
void DrawHudText(const char* text, int x, int y, int colour);
int HudTextWidth(const char* text);
bool FitHudText(char* text, int maxWidth);

// The built-in bit font: a 14-byte record a code from 32 upward (advance width, then 13 rows
// from the top, the most significant bit leftmost); codes outside the table give the space.
constexpr int kBitFontRecordSize = 14;
const uint8_t* BitFontGlyph(int code);
// Draws with the built-in font into an 8-bit bitmap of 640 x 480 at most (nothing when y + 10
// or x falls outside it; pixels beyond 640 x 480 are never written).
void DrawBitFontText(const char* text, int x, int y, int colour, uint8_t* pixels, int pitch);
