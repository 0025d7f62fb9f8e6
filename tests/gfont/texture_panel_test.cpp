// A panel adopting a texture of the texture database (waypoint marker, info boxes): no texture is
// made, the palette is the database picture's, and the pixel path follows the current format.
#include <gtest/gtest.h>

#include <cstring>

#include "inc/config/preferences.h"
#include "inc/startup/mission_state.h"
#include "obj3d/texture_table.h"
#include "panel_fixture.h"
#include "qpkapilib/qpkapi.h"
#include "recording_overlay.h"
#include "test_support.h"
#include "tools/imagegen/image_writers.h"
#include "tools/imagegen/pictures.h"
#include "tools/tx3pack/tx3_writer.h"

namespace {

using namespace hudtest;

TEST(HudPanelFromTexture, AdoptsTheDatabaseTextureAndItsPalette) {
  testsupport::TempDir dir{true};
  Picture picture;
  ASSERT_TRUE(MakePicture("panel", 0, 32, 16, &picture));
  Tx3Entry entry;
  entry.name = "INFO10";
  entry.kind = 2;
  entry.bytes = WritePcx(picture);
  entry.width = 32;
  entry.height = 16;
  std::string error;
  const std::string bytes = BuildTx3(102, {entry}, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  testsupport::WriteFile(dir.file("GAMEA.TX3"), bytes);
  Prefs.HiresTextures = 0;
  MapType = 7;
  CloseTextureDatabases();
  ResetTextureDatabase();
  ASSERT_EQ(QPKAPI::Init(4, 4), 1);
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  ASSERT_TRUE(LoadTextureDatabase("game"));
  const int id = TextureIdByName("INFO10");

  const struct {
    int blit, formatClass, mode;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 0}};  // blitting does not change an adopted texture's path
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blit << " " << c.formatClass);
    RendererChoice choice(0, c.blit);
    RecordingOverlay overlay;
    overlay.formatClass = c.formatClass;
    overlay.blitClass = 2;
    TestPanel panel;
    EXPECT_TRUE(panel.CreateFromTexture(32, 16, 64, 32, 100, 200, 8, 77, id));
    EXPECT_EQ(overlay.Calls(), "");
    EXPECT_TRUE(panel.created);
    EXPECT_EQ(panel.textureId, 77);
    EXPECT_EQ(panel.converter.mode(), c.mode);
    EXPECT_EQ(panel.shadowed, c.mode != 0);
    EXPECT_EQ(panel.shadow != nullptr, c.mode != 0);
    EXPECT_EQ(std::memcmp(panel.palette, picture.palette, 768), 0);
    EXPECT_EQ(panel.designedX, 100);
    EXPECT_EQ(panel.height, 32);
  }

  // Under Glide the adopted texture is drawn whole: its coordinates run over Glide's 256 on the
  // longer side as those of a made texture do (without the scale the quad showed its first texel
  // alone, the colour key's black in a label, so the world labels vanished).
  {
    RendererChoice choice(1, 0);
    RecordingOverlay overlay;
    TestPanel panel;
    ASSERT_TRUE(panel.CreateFromTexture(32, 16, 64, 32, 100, 200, 8, 77, id));
    EXPECT_EQ(overlay.Calls(), "aspect 32x16");
    EXPECT_TRUE(panel.Draw(0xFFFFFFFFu));
    const float us[4] = {0, 256, 256, 0}, vs[4] = {0, 0, 128, 128};
    ASSERT_EQ(overlay.polygon.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(overlay.polygon[i].tu, us[i]);
      EXPECT_FLOAT_EQ(overlay.polygon[i].tv, vs[i]);
    }
  }
  CloseTextureDatabases();
  ResetTextureDatabase();
}

// The labels' colour has alpha 0. Rerado3D weighs what lies behind by the colour's alpha, so the
// panel covers it; Glide weighs the panel by it and adds it, so it would add nothing: there the
// panel is drawn opaque and keyed, and the overlay's blending comes back after it. Colours with
// alpha keep the overlay's blending on both.
TEST(HudPanelFromTexture, AColourWithoutAlphaIsDrawnOpaqueOnGlide) {
  const struct {
    int glide;
    uint32_t colour;
    const char* calls;
  } cases[] = {
      {1, 0x000000FFu, "alpha 0, key 1, z 0, texture 5, polygon 4, alpha 1"},
      {1, 0x7FFFFFFFu, "texture 5, polygon 4"},
      {1, 0x01000000u, "texture 5, polygon 4"},
      {0, 0x000000FFu, "texture 5, polygon 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.glide << " " << std::hex << c.colour);
    RendererChoice choice(c.glide, 0);
    RecordingOverlay overlay;
    TestPanel panel;
    ASSERT_TRUE(panel.CreateFromTexture(64, 64, 64, 64, 0, 0, 0, 5, -1));
    BeginHud2D();  // the filter is set once, before this
    panel.Draw(c.colour);
    overlay.calls.clear();
    EXPECT_TRUE(panel.Draw(c.colour));
    EXPECT_EQ(overlay.Calls(), c.calls);
    EXPECT_EQ(overlay.polygon.at(0).color, c.colour);
  }
}

}  // namespace
