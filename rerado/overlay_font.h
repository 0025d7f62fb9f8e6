// The small font of the framework's frame-rate overlay: 5 x 7 glyphs in 6 x 12 cells, scaled by
// a whole factor: digits, letters in both cases and a few signs; characters it lacks draw as blanks.
#pragma once
#include <cstdint>

int OverlayTextWidth(const char* text, int scale);
int OverlayTextHeight(int scale);
// The width of the text up to its last character that is not a blank.
int OverlayInkWidth(const char* text, int scale);
// Draws text from the top-left corner: glyph pixels in ink, the rest of each cell in paper.
// bytesPerPixel is 2, 3 or 4; pixels outside width x height are skipped.
void DrawOverlayString(uint8_t* pixels, int pitch, int width, int height, int bytesPerPixel, uint32_t ink,
                       uint32_t paper, const char* text, int scale);

// The overlay's place, where the HUD has no panel: right of the message panel (the top left
// 256 x 256 pixels), left of the module list (at 511/640 of the width), above the target and
// debug panels (from 150/480 of the height). The scale of its text
// on a screen of that width (the large text over 600 pixels, unless it would not fit there) and
// its left edge.
int OverlayScaleFor(int screenWidth);
int OverlayLeftFor(int scale);
