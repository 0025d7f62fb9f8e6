// The Rerado3D back end on the software display: texture modes, format choice, clear colour,
// render states, the surface cache and its report, upload counts and lock failures.
#include "obj3d/d3d_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rerado/config.h"
#include "d3d_rig.h"

namespace pr = platform::rerado;

namespace {

using d3drig::Rig;
using d3drig::logLines;


TEST(D3DBackend, TextureModesGiveTheirAlphaKeyModes) {
  const int alphaKey[13] = {0, 0, 0, 2, 2, 2, 0, 0, 2, 0, 2, 2, 1};
  const bool hasAlpha[13] = {false, false, false, true, true, true, false, false, false, true, true, true, true};
  for (int mode = 0; mode <= 12; ++mode) {
    D3DSetTextureMode(mode);
    EXPECT_EQ(D3DAlphaKeyMode(), alphaKey[mode]) << mode;
    EXPECT_EQ(D3DTextureModeHasAlpha(), hasAlpha[mode]) << mode;
  }
  D3DSetTextureMode(13);
  EXPECT_EQ(D3DGetTextureMode(), 12) << "values outside 0..12 change nothing";
  D3DSetTextureMode(0);
}

TEST(D3DBackend, FormatChoiceFollowsTheOfferedListAndTheTextureMode) {
  struct Case {
    const char* name;
    int textureMode;
    std::vector<DDPIXELFORMAT> formats;
    bool direct;
    const char* line;
  } cases[] = {
      {"8-bit listed last wins in key mode 0", 0, {pr::Format565(), pr::Format8Palettized()}, false,
       "Found and am using 8 bit texture format!\n"},
      {"the first 16-bit format wins over an earlier 8-bit one", 0, {pr::Format8Palettized(), pr::Format565()}, true,
       "Treating as 565\n"},
      {"alpha 4444 in key mode 2", 3, {pr::Format565(), pr::Format4444(), pr::Format8Palettized()}, true,
       "Found alpha 4444 alpha texture format.\n"},
      {"alpha 1555 in key mode 1", 12, {pr::Format555(), pr::Format1555()}, true,
       "Found alpha 1555 alpha texture format.\n"},
  };
  for (const Case& c : cases) {
    Rig rig(false, c.textureMode, c.formats);
    EXPECT_EQ(D3DUsesDirectColourTextures(), c.direct) << c.name;
    bool found = false;
    for (const std::string& l : logLines) found |= l == c.line;
    EXPECT_TRUE(found) << c.name;
    EXPECT_EQ(logLines.front().rfind("FindTexture: ", 0), 0u);
  }
}

TEST(D3DBackend, ClearColourPacksAs555Or565) {
  {
    Rig rig(false, 0, {pr::Format555()});
    D3DSetFog(0.001f, 0xFF8040);
    EXPECT_EQ(D3DPackedClearColour(), ((0xF8 << 7) | (0x80 << 2) | (0x40 >> 3)));
  }
  {
    Rig rig(false, 0, {pr::Format565()});
    D3DSetFog(0.001f, 0xFF8040);
    // Five green bits in bits 6..10.
    EXPECT_EQ(D3DPackedClearColour(), ((0xF8 << 8) | (0x80 << 3) | (0x40 >> 3)));
  }
}

TEST(D3DBackend, StatesFollowTheTextureMode) {
  Rig rig(false, 8);
  // The background's depth mode passes only behind what is drawn, in every texture mode (the
  // sky is drawn after the opaque world).
  for (int mode : {8, 0}) {
    D3DSetTextureMode(mode);
    D3DZmode(1);
    D3DZmode(2);
    EXPECT_EQ(rig.State(D3DRENDERSTATE_ZFUNC), DWORD(D3DCMP_GREATEREQUAL)) << "mode " << mode;
    EXPECT_EQ(rig.State(D3DRENDERSTATE_ZWRITEENABLE), 1u) << "mode " << mode;
  }
  D3DSetTextureMode(3);
  D3DColorKey(1);
  EXPECT_EQ(D3DLastAlphaState(), 2) << "colour key in an alpha mode is alpha state 2";
  EXPECT_EQ(rig.State(D3DRENDERSTATE_TEXTUREMAPBLEND), DWORD(D3DTBLEND_MODULATEMASK));
  EXPECT_EQ(rig.State(D3DRENDERSTATE_BLENDENABLE), 1u);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_SRCBLEND), DWORD(D3DBLEND_ONE)) << "the source blend is never set";
  D3DSetTextureMode(0);
  D3DAlphaState(0);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_BLENDENABLE), 0u);
  D3DColorKey(1);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_COLORKEYENABLE), 1u);
}

TEST(D3DBackend, SelectingNoTextureClearsTheHandleOnce) {
  Rig rig(false);
  const int slot = rig.Texture();
  ASSERT_GE(slot, 0);
  D3DBeginFrame(0);
  D3DSetTexture(slot);
  EXPECT_NE(rig.State(D3DRENDERSTATE_TEXTUREHANDLE), 0u);
  D3DSetTexture(-1);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_TEXTUREHANDLE), 0u);
  rig.device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 77);  // a second call must not touch it
  D3DSetTexture(-1);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_TEXTUREHANDLE), 77u);
  D3DEndFrame();
}

// Video memory for the back buffer and one 8 x 8 texture: the second texture waits for a
// surface from the cache.
TEST(D3DBackend, CacheLendsSurfacesOnlyAcrossFramesAndCountsUploads) {
  Rig rig(true, 0, {pr::Format565()}, 64 * 64 * 2 + 8 * 16);
  const int a = rig.Texture();
  const int b = rig.Texture();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_NE(D3DTextureSlotAt(a)->device, nullptr);
  ASSERT_EQ(D3DTextureSlotAt(b)->device, nullptr);
  EXPECT_EQ(rig.Texture(8, 1), -1) << "a device-only texture needs its surface";

  D3DBeginFrame(0);
  D3DSetTexture(a);
  const DWORD handleA = rig.State(D3DRENDERSTATE_TEXTUREHANDLE);
  D3DSetTexture(b);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_TEXTUREHANDLE), 0u) << "a's surface was used this frame";
  EXPECT_EQ(D3DTextureSlotAt(b)->device, nullptr);
  D3DEndFrame();
  // The shortage was logged with the cache report.
  ASSERT_GE(logLines.size(), 3u);
  EXPECT_EQ(logLines[logLines.size() - 3], "Unable to load a texture needed of size 8,8!!!\n");
  EXPECT_EQ(logLines[logLines.size() - 2], "Texture Cache Report of 1 unique sizes.\n");
  EXPECT_EQ(logLines.back(), "TEXTURE: 1 of size (8,8). 1 used. 0 unused. Bytes Used: 64 Bytes Unused: 0\n");

  D3DBeginFrame(0);
  D3DSetTexture(b);
  EXPECT_EQ(rig.State(D3DRENDERSTATE_TEXTUREHANDLE), handleA) << "b took a's surface";
  EXPECT_EQ(D3DTextureSlotAt(a)->device, nullptr);
  int selected = 0, uploads = 0;
  D3DGetCounters(&selected, &uploads);
  EXPECT_EQ(selected, 1);
  D3DEndFrame();
  D3DSecondTick();
  D3DGetCounters(&selected, &uploads);
  EXPECT_EQ(uploads, 1) << "the cache load counts as an upload";

  // A locked and unlocked texture is uploaded again on its next selection.
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(D3DLockTexture(b, &pixels, &pitch), 1);
  EXPECT_EQ(pitch, 16);
  ASSERT_EQ(D3DUnlockTexture(b), 1);
  D3DBeginFrame(0);
  D3DSetTexture(b);
  D3DSetTexture(b);
  D3DEndFrame();
  D3DSecondTick();
  D3DGetCounters(&selected, &uploads);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(selected, 2);
}

TEST(D3DBackend, LocksThatKeepFailingGiveUp) {
  Rig rig(false);
  const int slot = rig.Texture();
  ASSERT_GE(slot, 0);
  pr::FailNextLocks(1 << 20);
  EXPECT_EQ(rig.Texture(), -1);
  void* pixels = nullptr;
  int pitch = 0;
  EXPECT_EQ(D3DLockTexture(slot, &pixels, &pitch), 0);
  pr::FailNextLocks(0);
  EXPECT_EQ(D3DLockTexture(slot, &pixels, &pitch), 1);
  D3DUnlockTexture(slot);
  EXPECT_EQ(D3DLockTexture(kD3DTextureSlots, &pixels, &pitch), 0);
}

TEST(D3DBackend, BlitOnlyTexturesOnASoftwareDeviceHaveASource) {
  Rig rig(false);
  std::vector<uint8_t> pixels(16 * 16, 1);
  const int slot = D3DCreateTexture(pixels.data(), 16, 16, rig.palette, 1, 0, 1, __FILE__, __LINE__);
  ASSERT_GE(slot, 0);
  EXPECT_NE(D3DTextureSlotAt(slot)->source, nullptr);
  EXPECT_EQ(D3DTextureSlotAt(slot)->device, nullptr);
  D3DBeginFrame(0);
  D3DBlitTexture(slot, 4, 4, 8, 8);
  D3DEndFrame();
  // Palette entry 1 is red: the blit left it in the back buffer.
  EXPECT_EQ(rig.back->PixelArgb(5, 5), 0xFFFF0000u);
  EXPECT_EQ(rig.back->PixelArgb(12, 12), 0xFF000000u);
}

// A texture made of index 0 everywhere (the blank textures of the cache) is left as the new
// surface came, zero, only where palette entry 0 converts to zero; where entry 0 is a colour, its
// texels hold that colour, and a texture with one other texel converts every texel.
TEST(D3DBackend, TexturesOfIndexZeroHoldPaletteEntryZero) {
  Rig rig(false);
  struct Case {
    uint8_t entry0[3];
    int otherAt;  // a texel of index 1, or -1
  };
  const Case cases[] = {{{0, 0, 0}, -1}, {{0, 0, 255}, -1}, {{0, 0, 0}, 255}, {{0, 0, 0}, 0}};
  for (const Case& c : cases) {
    uint8_t palette[768] = {};
    std::copy(c.entry0, c.entry0 + 3, palette);
    palette[3] = 255;  // entry 1: red
    std::vector<uint8_t> pixels(16 * 16, 0);
    if (c.otherAt >= 0) pixels[size_t(c.otherAt)] = 1;
    const int slot = D3DCreateTexture(pixels.data(), 16, 16, palette, 1, 0, 0, __FILE__, __LINE__);
    ASSERT_GE(slot, 0);
    IReradoDrawSurface* texels = D3DTextureSlotAt(slot)->source;
    ASSERT_NE(texels, nullptr);
    for (int i = 0; i < 16 * 16; ++i) {
      const uint32_t expected = i == c.otherAt ? 0xFF0000u : uint32_t(c.entry0[0]) << 16 | c.entry0[1] << 8 | c.entry0[2];
      ASSERT_EQ(texels->PixelArgb(i % 16, i / 16) & 0xFFFFFFu, expected) << "texel " << i;
    }
    D3DReleaseTexture(slot);
  }
}

TEST(D3DBackend, PolygonsDrawOnTheDevice) {
  Rig rig(false);
  D3DBeginFrame(0);
  D3DZmode(0);
  D3DTLVERTEX v[4];
  const float xy[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
  for (int i = 0; i < 4; ++i) {
    v[i].sx = xy[i][0], v[i].sy = xy[i][1], v[i].sz = 0.5f, v[i].rhw = 1, v[i].color = 0xFF00FF00u;
  }
  D3DDrawPolygon(4, v);
  D3DDrawLine(0, 10, 64, 10, 0xFFFF0000u);
  D3DEndFrame();
  EXPECT_EQ(rig.back->PixelArgb(30, 30), 0xFF00FF00u);
  EXPECT_EQ(rig.back->PixelArgb(30, 10), 0xFFFF0000u);
}

}  // namespace

namespace d3d_backend_test {

// The mission sets its fog table once, when it loads; a device built later (a display-mode
// switch) must get it too, or fog turned on over a default table blackens the world.
TEST(D3DBackend, ANewDeviceGetsTheFogTableOfTheOldOne) {
  const uint32_t rgb = 0x405060;
  {
    d3drig::Rig first(false);
    D3DSetFog(0.25f, rgb);
    ASSERT_EQ(first.State(D3DRENDERSTATE_FOGCOLOR), rgb);
  }
  d3drig::Rig second(false);
  EXPECT_EQ(second.State(D3DRENDERSTATE_FOGCOLOR), rgb);
  EXPECT_EQ(second.State(D3DRENDERSTATE_FOGTABLEMODE), DWORD(D3DFOG_EXP2));
  EXPECT_EQ(second.State(D3DRENDERSTATE_FOGTABLEDENSITY), FloatBits(0.25f));
}

}  // namespace d3d_backend_test
