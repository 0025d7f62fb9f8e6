// HudPanel on a recording back end: the pixel path chosen for each renderer and texture format,
// the texture calls and the converted pixels, the quad or blit each frame, the overlay states,
// fills and blits cut at every edge, refresh timing and screen placement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "font_fixture.h"
#include "gfont/hud_panel.h"
#include "inc/render_globals.h"
#include "inc/startup/game_clock.h"
#include "panel_fixture.h"
#include "recording_overlay.h"

namespace {

using hudtest::Bitmap;
using hudtest::RecordingOverlay;

using hudtest::PaintPicture;
using hudtest::Packed;
using hudtest::RendererChoice;
using hudtest::TestPalette;
using hudtest::TestPanel;
using hudtest::kTexW;
using hudtest::kTexH;
using hudtest::Checksum;

// Puts the test font in slot 0 and fills a palette before each test. The tests then declare a
// RendererChoice, a RecordingOverlay and a TestPanel in that order, so the panel is destroyed
// first and the renderer choice last. Painting lands in the overlay's textures and every back-end
// call is logged as text, so a test can compare both pixels and call order.
class HudPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hudtest::UseTestFont();
    TestPalette(palette);
  }
  // Three bytes for each of 256 entries, so entry 200 starts at byte 600.
  uint8_t palette[768];
};

// Each path: the texture calls made, whether painting goes through a shadow buffer, and the
// texture memory after a paint compared with the 8-bit picture converted by the format tables.
TEST_F(HudPanelTest, PixelPathForEachRendererAndFormat) {
  // The 8-bit picture, painted on the plain 8-bit path.
  std::vector<uint8_t> picture;
  {
    RendererChoice choice(0, 0);
    RecordingOverlay overlay;
    TestPanel panel;
    ASSERT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
    PaintPicture(panel);
    // Copied out because the overlay and its texture memory end with this block, while every case
    // below converts from this picture.
    picture = overlay.textures[0].memory;
  }
  const struct {
    const char* name;
    // formatClass and blitClass go to the overlay as they stand. Where the two differ, the
    // expected mode shows which one the panel read: "blit, first 5-5-5" has 3 and 2 and expects 2,
    // so the blit path takes blitClass. Glide keeps 8-bit pixels although its formatClass is 2.
    int glide, blit, formatClass, blitClass;
    int mode;  // 0: the 8-bit pixels themselves
    const char* createCalls;
  } cases[] = {
      {"Glide", 1, 0, 2, 2, 0, "create 64x32 blit 0, aspect 64x32"},
      {"class 0", 0, 0, 0, 1, 0, "create 64x32 blit 0"},
      {"class 1 5-6-5", 0, 0, 1, 1, 1, "create 64x32 blit 0"},
      {"class 2 1-5-5-5", 0, 0, 2, 1, 2, "create 64x32 blit 0"},
      {"class 3 4-4-4-4", 0, 0, 3, 1, 3, "create 64x32 blit 0"},
      {"blit, first 5-6-5", 0, 1, 0, 1, 1, "create 64x32 blit 1"},
      {"blit, first 5-5-5", 0, 1, 3, 2, 2, "create 64x32 blit 1"},
      {"blit, 8-bit textures", 0, 1, 2, 0, 0, "create 64x32 blit 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RendererChoice choice(c.glide, c.blit);
    RecordingOverlay overlay;
    overlay.formatClass = c.formatClass;
    overlay.blitClass = c.blitClass;
    // Must agree with the expected mode, since the 16-bit modes store two bytes for each pixel and
    // mode 0 stores one.
    overlay.bytesPerPixel = c.mode ? 2 : 1;
    overlay.padding = 6;  // rows of the locked texture are longer than the panel
    TestPanel panel;
    ASSERT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
    EXPECT_EQ(overlay.Calls(), c.createCalls);
    // Only the 16-bit modes paint into a shadow buffer first; in mode 0 the painted index is
    // already the texture's byte.
    EXPECT_EQ(panel.shadowed, c.mode != 0);
    EXPECT_EQ(panel.converter.mode(), c.mode);
    // Drops the creation calls, so the next check sees just the one lock and one unlock that a
    // whole paint may cost.
    overlay.calls.clear();
    PaintPicture(panel);
    EXPECT_EQ(overlay.Calls(), "lock 0, unlock 0");
    EXPECT_EQ(overlay.textures[0].locked, 0);

    const hudtest::Texture& t = overlay.textures[0];
    // Starting from the filler value and overwriting only real pixels lets the full comparison
    // below catch a write that runs past the end of a row.
    std::vector<uint8_t> expected(t.memory.size(), 0xAB);  // padding untouched
    for (int y = 0; y < kTexH; ++y)
      for (int x = 0; x < kTexW; ++x) {
        const uint8_t index = picture[static_cast<size_t>(y) * kTexW + x];
        // Rows advance by the texture's pitch, not the panel's width. In a 16-bit mode pixel (3,
        // 1) is at pitch + 6, in 8-bit mode at pitch + 3.
        uint8_t* out = &expected[static_cast<size_t>(y) * t.pitch + static_cast<size_t>(x) * (c.mode ? 2 : 1)];
        if (c.mode) {
          const uint16_t v = Packed(palette, index, c.mode);
          // memcpy writes the 16-bit value in the machine's own byte order without needing the
          // byte buffer to be aligned for it.
          std::memcpy(out, &v, 2);
        } else {
          *out = index;
        }
      }
    EXPECT_EQ(t.memory, expected);
    // Printed for comparing runs by eye; no expectation depends on it.
    std::printf("[ checksum ] %-18s %08x\n", c.name, Checksum(t.memory));
  }
}

TEST_F(HudPanelTest, PictureOfThePlainPath) {
  // What the common picture holds, spot-checked against the operations that made it.
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  TestPanel panel;
  ASSERT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
  PaintPicture(panel);
  const std::vector<uint8_t>& m = overlay.textures[0].memory;
  // Using kTexW as the row length holds only because this overlay is given no padding.
  auto at = [&](int x, int y) { return m[static_cast<size_t>(y) * kTexW + x]; };
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(2, 2), 200);
  // The block's right edge is inclusive: column 40 is still filled and column 41 shows the
  // background again.
  EXPECT_EQ(at(40, 12), 200);
  EXPECT_EQ(at(41, 12), 1);
  EXPECT_EQ(at(63, 20), 90);
  EXPECT_EQ(at(63, 31), 255);
  EXPECT_EQ(at(0, 28), 32);  // block column 2 of row 0
  EXPECT_EQ(at(1, 30), 30 + 8 + 3);
  EXPECT_EQ(at(4, 14), 240);  // the top of A at (3, 14): .#.
}

TEST_F(HudPanelTest, TheFirstTextureContentsAreRowNumbers) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  TestPanel panel;
  // 300 rows, more than a byte can count, so the row number has to wrap: row 299 holds 43.
  ASSERT_TRUE(panel.Create(8, 300, 8, 300, 0, 0, palette, 0, __FILE__, __LINE__));
  const std::vector<uint8_t>& m = overlay.textures[0].memory;
  EXPECT_EQ(m[0], 0);
  EXPECT_EQ(m[8 * 7 + 3], 7);
  EXPECT_EQ(m[8 * 299], 299 % 256);
}

TEST_F(HudPanelTest, FailedCreationLeavesEveryOperationInert) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  overlay.failCreate = true;
  TestPanel panel;
  EXPECT_FALSE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 5, __FILE__, __LINE__));
  EXPECT_FALSE(panel.created);
  // The failed attempt may have logged a call of its own; after this, the empty log expected below
  // proves that no later operation reached the back end.
  overlay.calls.clear();
  EXPECT_FALSE(panel.BeginPaint());
  panel.Clear(3);
  panel.FillRect(0, 0, 5, 5, 3);
  panel.DrawText("A", 0, 0, 3);
  EXPECT_FALSE(panel.EndPaint());
  EXPECT_FALSE(panel.Draw(0xFFFFFFFF));
  EXPECT_FALSE(panel.NeedsUpdate());
  panel.Refresh();
  // Refresh must not run the panel's repaint hook when there is no texture to paint.
  EXPECT_EQ(panel.refreshed, 0);
  EXPECT_EQ(panel.TextWidth("AB"), 0);
  EXPECT_EQ(overlay.Calls(), "");
  EXPECT_FALSE(panel.Create(0, kTexH, kTexW, kTexH, 0, 0, palette, 5, __FILE__, __LINE__));
}

TEST_F(HudPanelTest, FailedLockSkipsPainting) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  TestPanel panel;
  ASSERT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
  // Set after Create so that only the paint fails, not the creation.
  overlay.failLock = true;
  EXPECT_FALSE(panel.BeginPaint());
  panel.Clear(9);  // no paint target: nothing written
  // Byte 0 still has its creation value, row number 0; a Clear that went through would have left
  // 9.
  EXPECT_EQ(overlay.textures[0].memory[0], 0);
  EXPECT_FALSE(panel.EndPaint());
}

// The shadow buffer must grow from 16 x 16 = 256 pixels to 64 x 64 = 4096. If the first one were
// kept, Clear and the conversion would run past its end.
TEST_F(HudPanelTest, CreatingAgainAtAnotherSizeRebuildsTheShadowBuffer) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  overlay.formatClass = 1;
  overlay.bytesPerPixel = 2;
  TestPanel panel;
  ASSERT_TRUE(panel.Create(16, 16, 16, 16, 0, 0, palette, 0, __FILE__, __LINE__));
  ASSERT_TRUE(panel.Create(64, 64, 64, 64, 0, 0, palette, 0, __FILE__, __LINE__));
  ASSERT_TRUE(panel.BeginPaint());
  panel.Clear(200);
  EXPECT_TRUE(panel.EndPaint());
  uint16_t last;
  // The second Create makes a new texture, entry 1. Its last two bytes are the bottom-right pixel,
  // the one farthest beyond the old buffer's size.
  std::memcpy(&last, &overlay.textures[1].memory[overlay.textures[1].memory.size() - 2], 2);
  EXPECT_EQ(last, Packed(palette, 200, 1));
}

// Fills and blits partly outside the texture write only inside it; the texture's memory is
// exactly its size, and the inside matches a reference drawn into a larger bitmap.
TEST_F(HudPanelTest, FillsAndBlitsAreCutAtEveryEdge) {
  RendererChoice choice(0, 0);
  // The margin must exceed the farthest overhang, here 30 columns to the left, because the
  // reference bitmap is written without any clipping.
  const int w = 16, h = 12, margin = 40;
  Bitmap source(24, 20);
  // Values run from 1 to 250 and are never 0, so a copied pixel can't be mistaken for the cleared
  // background.
  for (size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = static_cast<uint8_t>(1 + i % 250);
  const struct {
    // Both corners are inclusive. {5, 5, 5, 5} fills one pixel, {4, 6, 2, 8} has its right edge
    // left of its left edge and fills none, and {16, 0, 20, 5} starts one column past the last,
    // 15.
    int x1, y1, x2, y2;
  } rects[] = {{-5, 2, 4, 6}, {10, -3, 20, 4}, {-9, -9, 30, 30}, {3, 8, 8, 15}, {-20, 0, -1, 5}, {16, 0, 20, 5},
               {5, 5, 5, 5}, {4, 6, 2, 8}};
  const struct {
    // Cutting the destination must move the source too: {0, 0, -3, -2, 8, 6} shows 5 x 4 pixels
    // beginning with source (3, 2). The source is cut as well: {-2, -1, 1, 1, 5, 5} first draws
    // source (0, 0) at (3, 2), and {20, 0, 0, 0, 10, 3} finds only 4 columns.
    int srcX, srcY, dstX, dstY, width, rows;
  } blits[] = {{0, 0, -3, -2, 8, 6}, {2, 1, 12, 9, 8, 8}, {0, 0, -30, 0, 8, 6}, {0, 0, 16, 0, 4, 4},
               {-2, -1, 1, 1, 5, 5},  {20, 0, 0, 0, 10, 3}, {0, 0, -8, -8, 24, 20}};
  // Round 0 runs the fills and round 1 the blits, each on a fresh texture so that no case hides
  // another's stray pixels.
  for (int round = 0; round < 2; ++round) {
    const int count = round == 0 ? static_cast<int>(std::size(rects)) : static_cast<int>(std::size(blits));
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(testing::Message() << (round ? "blit " : "fill ") << i);
      RecordingOverlay overlay;
      TestPanel panel;
      ASSERT_TRUE(panel.Create(w, h, w, h, 0, 0, palette, 0, __FILE__, __LINE__));
      ASSERT_TRUE(panel.BeginPaint());
      panel.Clear(0);
      Bitmap reference(w + 2 * margin, h + 2 * margin);
      if (round == 0) {
        const auto& r = rects[i];
        panel.FillRect(r.x1, r.y1, r.x2, r.y2, 77);
        for (int y = r.y1; y <= r.y2; ++y)
          for (int x = r.x1; x <= r.x2; ++x) reference.at(x + margin, y + margin) = 77;
      } else {
        const auto& b = blits[i];
        panel.BlitRect(source.pixels.data(), b.width, b.rows, source.width, b.srcX, b.srcY, b.dstX, b.dstY);
        for (int y = 0; y < b.rows; ++y)
          for (int x = 0; x < b.width; ++x) {
            const int sx = b.srcX + x, sy = b.srcY + y;
            // Positions outside the source leave the destination as it was, here the cleared 0.
            if (sx >= 0 && sy >= 0 && sx < source.width && sy < source.height)
              reference.at(b.dstX + x + margin, b.dstY + y + margin) = source.at(sx, sy);
          }
      }
      panel.PutPixel(-1, 0, 99);
      panel.PutPixel(0, h, 99);
      // Without a bounds check this would wrap to (0, 1), the start of the next row, inside the
      // memory and so visible only to the comparison below.
      panel.PutPixel(w, 0, 99);
      EXPECT_TRUE(panel.EndPaint());
      const std::vector<uint8_t>& m = overlay.textures[0].memory;
      // Proves that rows are w bytes apart with no padding, which the indexing below relies on.
      ASSERT_EQ(m.size(), static_cast<size_t>(w * h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(m[static_cast<size_t>(y) * w + x], reference.at(x + margin, y + margin)) << x << "," << y;
    }
  }
}

TEST_F(HudPanelTest, CopiesAndRemaps) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  TestPanel panel;
  ASSERT_TRUE(panel.Create(8, 4, 8, 4, 0, 0, palette, 0, __FILE__, __LINE__));
  Bitmap src(8, 4);
  for (size_t i = 0; i < src.pixels.size(); ++i) src.pixels[i] = static_cast<uint8_t>(i);
  uint8_t remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(255 - i);
  ASSERT_TRUE(panel.BeginPaint());
  panel.CopyPixels(src.pixels.data());
  // Checked before EndPaint: on the 8-bit path the copy is already in the texture's memory.
  EXPECT_EQ(overlay.textures[0].memory, src.pixels);
  Bitmap wide(12, 6);  // wider and taller than the texture: cut to it
  for (size_t i = 0; i < wide.pixels.size(); ++i) wide.pixels[i] = static_cast<uint8_t>(i);
  panel.CopyPixelsRemap(wide.pixels.data(), remap, 12, 6);
  EXPECT_TRUE(panel.EndPaint());
  EXPECT_EQ(overlay.textures[0].memory[0], 255);
  // The source must be stepped by its own width of 12: texture pixel (7, 3) reads source index 12
  // * 3 + 7 = 43, which maps to 212. Stepping by the texture's 8 would read 31 and give 224.
  EXPECT_EQ(overlay.textures[0].memory[8 * 3 + 7], 255 - (12 * 3 + 7));
}

TEST_F(HudPanelTest, TextCallsNeedAFontAndCentre) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  TestPanel panel;
  ASSERT_TRUE(panel.Create(kTexW, kTexH, kTexW, kTexH, 0, 0, palette, 0, __FILE__, __LINE__));
  ASSERT_TRUE(panel.BeginPaint());
  panel.Clear(0);
  panel.DrawText("A", 0, 0, 5);  // no font selected for this panel
  EXPECT_EQ(panel.TextWidth("A"), 0);
  // There is no font in slot 12, so nothing is selected and null comes back.
  EXPECT_EQ(panel.SetFont(12), nullptr);
  ASSERT_NE(panel.SetFont(0), nullptr);
  panel.DrawTextChecked(nullptr, 0, 0, 0, 5, 0);
  // A and B are 3 wide with one column between them, 7 in all, and 7 / 2 rounds down to 3.
  panel.DrawTextCentered("AB", 20, 1, 5);  // width 7: starts at 20 - 3
  EXPECT_EQ(panel.TextWidth("AB"), 7);
  EXPECT_TRUE(panel.EndPaint());
  const std::vector<uint8_t>& m = overlay.textures[0].memory;
  // An A drawn at (0, 0) would have set this pixel, so the call made without a font wrote nothing.
  EXPECT_EQ(m[0 * kTexW + 1], 0);
  EXPECT_EQ(m[1 * kTexW + 18], 5);  // A's top row .#. at x 17
  EXPECT_EQ(m[1 * kTexW + 17], 0);
}

// The quad (or blit) each frame on each renderer.
TEST_F(HudPanelTest, DrawSubmitsOneQuadOrBlit) {
  {
    RendererChoice choice(1, 0);
    RecordingOverlay overlay;
    TestPanel panel;
    ASSERT_TRUE(panel.Create(64, 32, 100, 50, 10, 20, palette, 0, __FILE__, __LINE__));
    BeginHud2D();  // no filter remembered from earlier panels
    overlay.calls.clear();
    EXPECT_TRUE(panel.Draw(0x80402010u));
    EXPECT_EQ(overlay.Calls(), "filter 0, texture 0, polygon 4");
    // Corners run clockwise from the top left. The 64 x 32 texture is stretched to 100 x 50 on
    // screen, and on Glide the coordinates span 256 along the longer side and 128 along the
    // shorter.
    const float xs[4] = {10, 110, 110, 10}, ys[4] = {20, 20, 70, 70}, us[4] = {0, 256, 256, 0}, vs[4] = {0, 0, 128, 128};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(overlay.polygon[i].sx, xs[i]);
      EXPECT_FLOAT_EQ(overlay.polygon[i].sy, ys[i]);
      EXPECT_FLOAT_EQ(overlay.polygon[i].tu, us[i]);
      EXPECT_FLOAT_EQ(overlay.polygon[i].tv, vs[i]);
      EXPECT_FLOAT_EQ(overlay.polygon[i].rhw, 1.0f);
      EXPECT_EQ(overlay.polygon[i].color, 0x80402010u);
    }
    EXPECT_TRUE(panel.DrawClipped(0xFFFFFFFF, 25));
    // 25 of the 50 screen rows: the bottom edge moves to 20 + 25 = 45, and v shrinks in step so
    // that the picture is cut, not squashed.
    EXPECT_FLOAT_EQ(overlay.polygon[2].sy, 45);
    EXPECT_FLOAT_EQ(overlay.polygon[2].tv, 64);  // half the rows: half of v
  }
  {
    RendererChoice choice(0, 0);
    RecordingOverlay overlay;
    TestPanel panel;
    ASSERT_TRUE(panel.Create(64, 32, 64, 32, 5, 6, palette, 0, __FILE__, __LINE__));
    BeginHud2D();
    overlay.calls.clear();
    EXPECT_TRUE(panel.Draw(0xFFFFFFFF));
    EXPECT_EQ(overlay.Calls(), "filter 0, texture 0, polygon 4");
    // Vertex 2 is the bottom-right corner, 5 + 64 and 6 + 32. Off Glide, texture coordinates run
    // from 0 to 1.
    EXPECT_FLOAT_EQ(overlay.polygon[2].sx, 69);
    EXPECT_FLOAT_EQ(overlay.polygon[2].sy, 38);
    EXPECT_FLOAT_EQ(overlay.polygon[2].tu, 1);
    EXPECT_FLOAT_EQ(overlay.polygon[2].tv, 1);
    EXPECT_FLOAT_EQ(overlay.polygon[2].sz, 1);
    EXPECT_EQ(overlay.polygon[2].color, 0xFFFFFFFFu);
    EXPECT_EQ(overlay.polygon[2].specular, 0u);
  }
  {
    RendererChoice choice(0, 1);
    RecordingOverlay overlay;
    TestPanel panel;
    ASSERT_TRUE(panel.Create(64, 32, 64, 32, 5, 6, palette, 0, __FILE__, __LINE__));
    overlay.calls.clear();
    EXPECT_TRUE(panel.Draw(0x12345678));
    EXPECT_TRUE(panel.DrawClipped(0, 10));
    // The blit path needs no quad or filter call. DrawClipped simply passes fewer rows, 10 instead
    // of 32.
    EXPECT_EQ(overlay.Calls(), "blit 0 5 6 64 32, blit 0 5 6 64 10");
  }
}

TEST_F(HudPanelTest, OverlayStatesAndTheRememberedFilter) {
  const struct {
    int glide, blit;
    const char* calls;
  } cases[] = {
      {1, 0, "z 0, alpha 1, filter 0, key 1, filter 1, texture 0, polygon 4, texture 1, polygon 4, "
             "alpha 0, z 1, filter 1, key 0"},
      {0, 0, "z 0, alpha 1, filter 0, key 1, filter 1, texture 0, polygon 4, texture 1, polygon 4, "
             "alpha 0, z 1, filter 1, key 0"},
      {0, 1, "blit 0 0 0 8 8, blit 1 0 0 8 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.glide << c.blit);
    RendererChoice choice(c.glide, c.blit);
    RecordingOverlay overlay;
    TestPanel a, b;
    ASSERT_TRUE(a.Create(8, 8, 8, 8, 0, 0, palette, 0, __FILE__, __LINE__));
    ASSERT_TRUE(b.Create(8, 8, 8, 8, 0, 0, palette, 0, __FILE__, __LINE__));
    a.filter = b.filter = 1;
    overlay.calls.clear();
    BeginHud2D();
    a.Draw(0xFFFFFFFF);
    b.Draw(0xFFFFFFFF);  // the same filter: no second state change
    EndHud2D();
    EXPECT_EQ(overlay.Calls(), c.calls);
  }
}

TEST_F(HudPanelTest, RefreshTiming) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  // GameClock is a global shared with other tests. Both ASSERTs come before it is changed, so an
  // early return can't leave it altered.
  const int savedClock = GameClock;
  TestPanel onChange, timed;
  ASSERT_TRUE(onChange.Create(8, 8, 8, 8, 0, 0, palette, 0, __FILE__, __LINE__));
  ASSERT_TRUE(timed.Create(8, 8, 8, 8, 0, 0, palette, 30, __FILE__, __LINE__));
  GameClock = 1000;
  EXPECT_FALSE(onChange.NeedsUpdate());  // period 0: only after Refresh
  onChange.Refresh();
  EXPECT_EQ(onChange.refreshed, 1);
  // A true answer also clears the dirty flag, which is why the same question asked again gives
  // false.
  EXPECT_TRUE(onChange.NeedsUpdate());
  EXPECT_FALSE(onChange.NeedsUpdate());

  EXPECT_TRUE(timed.NeedsUpdate());  // 1000 - 0 > 30
  EXPECT_EQ(timed.lastUpdate, 1000);
  GameClock = 1030;
  EXPECT_FALSE(timed.NeedsUpdate());  // not more than the period
  GameClock = 1031;
  EXPECT_TRUE(timed.NeedsUpdate());
  GameClock = 1040;
  // Only 9 ticks have passed since 1031, well within the period of 30, so the answer below can
  // come only from the dirty flag.
  timed.Refresh();
  EXPECT_TRUE(timed.NeedsUpdate());  // dirty: at once, and the clock restarts
  EXPECT_EQ(timed.lastUpdate, 1040);
  EXPECT_FALSE(timed.dirty);
  GameClock = savedClock;
}

TEST_F(HudPanelTest, ScaleToScreenAndScreenPos) {
  RendererChoice choice(0, 0);
  RecordingOverlay overlay;
  const struct {
    int designedX, designedY, screenW, screenH, x, y;
  } cases[] = {
      {100, 120, 640, 480, 100, 120},  {100, 120, 1280, 960, 200, 240}, {101, 121, 800, 600, 126, 151},
      {600, 450, 640, 480, 576, 448},  // pushed inside the right and bottom edges
      {384, 224, 1024, 768, 614, 358}, {0, 0, 320, 200, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.designedX << "," << c.designedY << " at " << c.screenW << "x" << c.screenH);
    TestPanel panel;
    ASSERT_TRUE(panel.Create(64, 32, 64, 32, c.designedX, c.designedY, palette, 0, __FILE__, __LINE__));
    panel.ScaleToScreen(c.screenW, c.screenH);
    EXPECT_EQ(panel.x, c.x);
    EXPECT_EQ(panel.y, c.y);
  }
  TestPanel panel;
  ASSERT_TRUE(panel.Create(64, 32, 64, 32, 100, 120, palette, 0, __FILE__, __LINE__));
  const int savedW = ScreenWidth, savedH = ScreenHeight;
  int sx = 0, sy = 0;
  panel.ScaleToScreen(1280, 960);
  ScreenWidth = 1280, ScreenHeight = 960;
  // The point's offset from the panel's designed corner, (10, 5), is added unscaled to the panel's
  // scaled corner (200, 240).
  panel.ScreenPos(110, 125, &sx, &sy);
  EXPECT_EQ(sx, 210);
  EXPECT_EQ(sy, 245);
  ScreenWidth = 640, ScreenHeight = 480;
  // At 640 x 480 the point comes back unchanged, even though the panel still holds its scaled
  // position.
  panel.ScreenPos(110, 125, &sx, &sy);
  EXPECT_EQ(sx, 110);
  EXPECT_EQ(sy, 125);
  ScreenWidth = savedW, ScreenHeight = savedH;
}

TEST(HudPalette, DarkestAndBrightestSearchOnlyEntries1To252) {
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) HudPanel::SetPaletteEntry(palette, i, 100, 100, 100);
  HudPanel::SetPaletteEntry(palette, 0, 0, 0, 0);          // darkest overall, never chosen
  HudPanel::SetPaletteEntry(palette, 255, 255, 255, 255);  // brightest overall, never chosen
  HudPanel::SetPaletteEntry(palette, 253, 1, 1, 1);
  // Entry 253 is nearly black yet is not chosen, so the search must stop at 252.
  EXPECT_EQ(HudPanel::DarkestEntry(palette), 1);  // all equal: the lowest index
  EXPECT_EQ(HudPanel::BrightestEntry(palette), 1);
  HudPanel::SetPaletteEntry(palette, 40, 10, 0, 0);
  HudPanel::SetPaletteEntry(palette, 41, 0, 10, 0);  // a tie: the lower index stays
  HudPanel::SetPaletteEntry(palette, 252, 200, 0, 0);
  HudPanel::SetPaletteEntry(palette, 7, 0, 0, 200);
  EXPECT_EQ(HudPanel::DarkestEntry(palette), 40);
  // Entries 252 and 7 tie and the lower index wins. Both must also beat the grey entries, which a
  // plain sum of channels would not allow: 100 + 100 + 100 is more than 200.
  EXPECT_EQ(HudPanel::BrightestEntry(palette), 7);
  // Entry 256 would occupy bytes 768 to 770, just past the end of the array.
  HudPanel::SetPaletteEntry(palette, 256, 1, 2, 3);  // outside the palette: ignored
}

}  // namespace
