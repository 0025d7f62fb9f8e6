// HudPanel on the software Rerado3D device through the renderer's own back end: for each texture
// format the device offers and each texture mode, the texture holds the painted picture in the
// format it was made with.
#include <gtest/gtest.h>

#include <cstring>

#include "obj3d/d3d_backend.h"
#include "font_fixture.h"
#include "obj3d/d3d_rig.h"
#include "panel_fixture.h"
#include "recording_overlay.h"

namespace {

namespace pr = platform::rerado;
using namespace hudtest;

// The 8-bit picture, painted on a recording back end's plain path.
std::vector<uint8_t> PlainPicture(const uint8_t* palette) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  TestPanel panel;
  EXPECT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
  PaintPicture(panel);
  return overlay.textures[0].memory;
}

TEST(HudPanelOnDevice, EachFormatHoldsThePaintedPicture) {
  UseTestFont();
  uint8_t palette[768];
  TestPalette(palette);
  const std::vector<uint8_t> picture = PlainPicture(palette);
  const struct {
    const char* name;
    int textureMode, blit;
    std::vector<DDPIXELFORMAT> formats;
    int formatClass;  // of the panel's texture
  } cases[] = {
      {"8-bit offered", 0, 0, {}, 0},
      {"5-6-5 only", 0, 0, {pr::Format565()}, 1},
      {"5-5-5 only", 0, 0, {pr::Format555()}, 2},
      {"alpha 1-5-5-5", 12, 0, {}, 2},
      {"alpha 4-4-4-4", 3, 0, {}, 3},
      {"blit, alpha mode", 12, 1, {}, 1},
      {"blit, 8-bit textures", 0, 1, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d3drig::Rig rig(false, c.textureMode, c.formats);
    RendererChoice choice(0, c.blit);
    TestPanel panel;
    ASSERT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
    EXPECT_EQ(panel.converter.mode(), c.formatClass);
    PaintPicture(panel);
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(D3DLockTexture(panel.textureId, &pixels, &pitch));
    int wrong = 0;
    for (int y = 0; y < kTexH; ++y)
      for (int x = 0; x < kTexW; ++x) {
        const uint8_t index = picture[static_cast<size_t>(y) * kTexW + x];
        const uint8_t* at = static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch;
        if (c.formatClass == 0) {
          wrong += at[x] != index;
        } else {
          uint16_t v;
          std::memcpy(&v, at + x * 2, 2);
          wrong += v != Packed(palette, index, c.formatClass);
        }
      }
    D3DUnlockTexture(panel.textureId);
    EXPECT_EQ(wrong, 0);

    // On the screen (64 x 64): the filled block in palette entry 200's colour, to the precision
    // of the texture format, over the cleared back buffer.
    D3DBeginFrame(0);
    BeginHud2D();
    EXPECT_TRUE(panel.Draw(0xFFFFFFFF));
    EndHud2D();
    D3DEndFrame();
    const uint32_t shown = rig.back->PixelArgb(10, 5);
    const int channels[3] = {palette[600], palette[601], palette[602]};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(static_cast<int>((shown >> (16 - 8 * k)) & 0xFF), channels[k], 17) << k << " " << std::hex << shown;
  }
}

}  // namespace
