// What the panel tests share: a panel with empty contents, the renderer choice for one test, a
// palette, the format tables' 16-bit values, and one picture painted with every paint call.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfont/hud_panel.h"
#include "inc/render_globals.h"

namespace hudtest {

class TestPanel : public HudPanel {
 public:
  void Update() override {}
  void Draw() override {}
  void OnRefresh() override { ++refreshed; }
  using HudPanel::Draw;
  int refreshed = 0;
};

// The renderer choice for one test, restored afterwards.
struct RendererChoice {
  RendererChoice(int glide, int blit) : savedGlide(UseGlide), savedBlit(HudBlitMode) {
    UseGlide = glide;
    HudBlitMode = blit;
  }
  ~RendererChoice() {
    UseGlide = savedGlide;
    HudBlitMode = savedBlit;
  }
  int savedGlide, savedBlit;
};

// A palette with black at 0 and distinct colours elsewhere, some dark enough to pack to 0.
inline void TestPalette(uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<uint8_t>(i);
    palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    palette[i * 3 + 2] = static_cast<uint8_t>(i * 7);
  }
  palette[0] = palette[1] = palette[2] = 0;
  palette[3] = palette[4] = palette[5] = 5;  // entry 1: every channel at 7 or below
}

// The 16-bit value of a palette entry in each converted mode, from the format tables.
inline uint16_t Packed(const uint8_t* palette, int index, int mode) {
  const int r = palette[index * 3], g = palette[index * 3 + 1], b = palette[index * 3 + 2];
  int v = 0;
  if (mode == 1) {
    v = (r >> 3) << 11 | (g >> 3) << 6 | b >> 3;
    if (r > 7 || g > 7 || b > 7) v |= 0x20;
  } else if (mode == 2) {
    v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    if (v) v |= 0x8000;
  } else if (mode == 3) {
    v = (r >> 4) << 8 | (g & 0xF0) | b >> 4;
    if (v) v |= 0xF000;
  }
  return static_cast<uint16_t>(v);
}

inline uint32_t Checksum(const std::vector<uint8_t>& bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

constexpr int kTexW = 64, kTexH = 32;

// Paints the same picture on any panel: a clear, fills, pixels, a blit and text.
inline void PaintPicture(TestPanel& panel) {
  ASSERT_TRUE(panel.BeginPaint());
  panel.Clear(1);
  panel.FillRect(2, 2, 40, 12, 200);
  panel.FillRect(50, 20, 70, 40, 90);  // past the right and bottom edges
  panel.PutPixel(63, 31, 255);
  uint8_t block[4 * 3];
  for (int i = 0; i < 12; ++i) block[i] = static_cast<uint8_t>(30 + i);
  panel.BlitRect(block, 4, 3, 4, 0, 0, -2, 28);  // cut at the left and bottom
  panel.SetFont(0);
  panel.DrawText("AB!gW", 3, 14, 240);
  EXPECT_TRUE(panel.EndPaint());
}

}  // namespace hudtest
