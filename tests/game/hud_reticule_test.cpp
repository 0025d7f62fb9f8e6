// The reticule: placed centred on the 640 x 480 screen at the picture's size, the picture
// copied into it and drawn nearly opaque; without "reticule.pcx" it is never made, also when an
// earlier picture is gone.
#include <gtest/gtest.h>

#include <vector>

#include "game/hud/reticule_hud.h"
#include "gfont/recording_overlay.h"
#include "qpkapilib/qpkapi.h"
#include "tests/game/pods_test_support.h"
#include "tests/test_support.h"
#include "tools/imagegen/image_writers.h"

namespace {

class ReticuleTest : public ::testing::Test {
 protected:
  void SetUp() override { QPKAPI::Init(4, 4); }
  void TearDown() override { QPKAPI::Init(4, 4); }
  void Install(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.resize(size_t(w) * h);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i * 7 % 5);
    for (int i = 0; i < 768; ++i) p.palette[i] = uint8_t((i * 8) & 0xFC);
    picture = p.pixels;
    testsupport::WriteFile(dir.file("reticule.pcx"), WritePcx(p));
    QPKAPI::Init(4, 4);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }
  testsupport::TempDir dir{true};
  hudtest::RecordingOverlay overlay;
  std::vector<uint8_t> picture;
};

TEST_F(ReticuleTest, CentredAtThePictureSizeAndCopied) {
  const struct {
    int w, h, x, y;
  } cases[] = {{32, 32, 304, 224}, {21, 9, 310, 236}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Install(c.w, c.h);
    ReticuleHud panel;
    panel.Init(0);
    ASSERT_TRUE(panel.created);
    EXPECT_EQ(panel.x, c.x);
    EXPECT_EQ(panel.y, c.y);
    EXPECT_EQ(panel.textureWidth, c.w);
    EXPECT_EQ(panel.textureHeight, c.h);
    EXPECT_EQ(panel.width, c.w);
    EXPECT_EQ(panel.height, c.h);
    ASSERT_TRUE(panel.NeedsUpdate());
    panel.Update();
    const hudtest::Texture& t = overlay.textures.at(panel.textureId);
    EXPECT_EQ(t.locked, 0);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(t.memory[size_t(y) * t.pitch + x], picture[size_t(y) * c.w + x]);
    EXPECT_FALSE(panel.NeedsUpdate());  // period 0: only after a refresh
    panel.Draw();
    ASSERT_EQ(overlay.polygon.size(), 4u);
    EXPECT_EQ(overlay.polygon[0].color, 0xF0FFFFFFu);
  }
}

TEST_F(ReticuleTest, WithoutThePictureNeverMade) {
  ReticuleHud panel;
  panel.Init(0);
  EXPECT_FALSE(panel.created);
  panel.Update();
  panel.Draw();
  EXPECT_EQ(overlay.Calls(), "");

  // Made from a picture, then made again after the picture went: nothing is drawn.
  Install(16, 16);
  panel.Init(0);
  ASSERT_TRUE(panel.created);
  QPKAPI::Init(4, 4);
  panel.Init(0);
  EXPECT_FALSE(panel.created);
  overlay.calls.clear();
  panel.Update();
  panel.Draw();
  EXPECT_EQ(overlay.Calls(), "");
}

class ReticuleDemoTest : public PodTest {};

// The demo's "reticule.pcx" from the built archives: an aiming cross on black.
TEST_F(ReticuleDemoTest, DemoPictureLoads) {
  hudtest::RecordingOverlay overlay;
  ReticuleHud panel;
  panel.Init(0);
  ASSERT_TRUE(panel.created);
  EXPECT_EQ(panel.x + panel.width / 2, 320);
  EXPECT_EQ(panel.y + panel.height / 2, 240);
  panel.Update();
  const hudtest::Texture& t = overlay.textures.at(panel.textureId);
  EXPECT_EQ(t.memory[0], 0);  // the corner is the colour key
  EXPECT_NE(t.memory[size_t(panel.height / 2) * t.pitch + panel.width / 2], 0);  // the centre dot
}

}  // namespace
