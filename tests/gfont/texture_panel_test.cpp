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
  CloseTextureDatabases();
  ResetTextureDatabase();
}

}  // namespace
