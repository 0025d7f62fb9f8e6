// The HUD fonts and text routines: the font writer's images read back and drawn, the widths and
// cuts the panels rely on, malformed images, and text cut at every edge of its target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "font_fixture.h"
#include "gfont/hud_canvas.h"

namespace {

using hudtest::Bitmap;

constexpr uint8_t kInk = 7;

class HudText : public ::testing::Test {
 protected:
  void SetUp() override {
    hudtest::UseTestFont();
    ASSERT_TRUE(SelectHudFont(0));
  }
  // Draws text into a fresh bitmap through the program's text state.
  Bitmap Drawn(const char* text, int x, int y, int w = 40, int h = 24) {
    Bitmap b(w, h);
    SetTextTarget(b.pixels.data(), w, h, w, 1);
    DrawHudText(text, x, y, kInk);
    return b;
  }
  // The sheet's drawing of a run of glyphs (no spaces or controls) starting at (x, y).
  Bitmap Reference(const char* text, int x, int y, int w = 40, int h = 24) {
    Bitmap b(w, h);
    const fontmake::Sheet sheet = hudtest::TestSheet();
    for (const char* p = text; *p; ++p) {
      hudtest::ReferenceGlyph(b, sheet, *p, x, y, kInk);
      for (const fontmake::Glyph& g : sheet.glyphs)
        if (g.code == *p) x += g.width + 1;
    }
    return b;
  }
};

TEST_F(HudText, FontImageRoundTripsThroughTheWriterGlyphByGlyph) {
  const std::vector<uint8_t> image = hudtest::TestFon();
  ASSERT_GE(image.size(), static_cast<size_t>(kHudFontHeaderSize));
  EXPECT_EQ(image[0], 6);
  HudFont font;
  ASSERT_TRUE(font.Load(image));
  for (const char* text : {"A", "B", "g", "!", "W", "AB!gW"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Drawn(text, 3, 2).pixels, Reference(text, 3, 2).pixels);
  }
  HudGlyph g;
  EXPECT_FALSE(font.Glyph('Z', g));  // no glyph: offset 0
  ASSERT_TRUE(font.Glyph('W', g));
  EXPECT_EQ(g.width, 7);
  EXPECT_EQ(g.rowBytes, 4);
  EXPECT_EQ(g.rows[g.rowBytes - 1] & 0x0F, 0x0F);  // the unused low nibble of an odd row
}

TEST_F(HudText, WidthsOfTheTextCases) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},       {" ", 2},    // 3 x spacing - spacing
      {"A", 3},      {"!", 1},    {"AB", 7},  {"A B", 10},
      {"AZ", 4},     // no glyph for Z: nothing but the spacing
      {"A\tB", 7},   // codes below 32 count nothing
      {"\xC8", 0},   // 200: no glyph, and the spacing taken off again
  };
  for (const auto& c : cases) EXPECT_EQ(HudTextWidth(c.text), c.width) << '"' << c.text << '"';
}

TEST_F(HudText, MissingGlyphDrawsNothingAndDoesNotAdvance) {
  EXPECT_EQ(Drawn("AZB", 0, 0).pixels, Reference("AB", 0, 0).pixels);
}

TEST_F(HudText, ControlCodes) {
  // A tab ends the text; 27 is skipped; a new line starts at the clip left, a line height lower.
  EXPECT_EQ(Drawn("A\tB", 0, 0).pixels, Reference("A", 0, 0).pixels);
  EXPECT_EQ(Drawn("A\x1b" "B", 0, 0).pixels, Reference("AB", 0, 0).pixels);
  Bitmap expected = Reference("A", 5, 1);
  hudtest::ReferenceGlyph(expected, hudtest::TestSheet(), 'B', 0, 1 + 7, kInk);
  EXPECT_EQ(Drawn("A\nB", 5, 1).pixels, expected.pixels);
  EXPECT_EQ(Drawn("A\rB", 5, 1).pixels, expected.pixels);
}

TEST_F(HudText, FitHudTextLimits) {
  char text[16];
  std::strcpy(text, "AB!");  // width 9
  EXPECT_FALSE(FitHudText(text, 10));
  EXPECT_STREQ(text, "AB!");
  EXPECT_TRUE(FitHudText(text, 9));  // cut until below the limit
  EXPECT_STREQ(text, "AB");
  EXPECT_TRUE(FitHudText(text, 1));  // a single glyph is never narrower than 1
  EXPECT_STREQ(text, "");
}

TEST_F(HudText, SelectingAnUnknownFontKeepsTheCurrentOne) {
  EXPECT_FALSE(SelectHudFont(10));
  EXPECT_FALSE(SelectHudFont(-1));
  EXPECT_EQ(HudTextWidth("AB"), 7);
  HudCanvas fresh;
  EXPECT_EQ(fresh.TextWidth("AB"), 0);  // no font: nothing measured or drawn
}

// Glyph images that lie about their sizes, built by hand on the header of the test font.
TEST_F(HudText, GlyphsThatDoNotFitTheImageDrawNothingAndDoNotAdvance) {
  const std::vector<uint8_t> good = hudtest::TestFon();
  const size_t entryB = static_cast<size_t>('B' - kHudFontFirstCode) * 3 + 1;
  const size_t offsetB = good[entryB] | (good[entryB + 1] << 8);
  using Edit = void (*)(std::vector<uint8_t>&, size_t entry, size_t offset);
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"offset past the end", [](std::vector<uint8_t>& f, size_t e, size_t) { f[e + 1] = 0xFF; }},
      {"rows past the end", [](std::vector<uint8_t>& f, size_t, size_t o) { f[o + 1] = 0xFF; }},
      {"height 0", [](std::vector<uint8_t>& f, size_t, size_t o) { f[o + 1] = 0; }},
      {"width past the end", [](std::vector<uint8_t>& f, size_t, size_t o) { f[o] = 0xFF; }},
      {"image ends inside the rows", [](std::vector<uint8_t>& f, size_t, size_t o) { f.resize(o + 3); }},
      {"image ends inside the sizes", [](std::vector<uint8_t>& f, size_t, size_t o) { f.resize(o + 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = good;
    c.edit(image, entryB, offsetB);
    ASSERT_TRUE(SetHudFontImage(1, image));
    ASSERT_TRUE(SelectHudFont(1));
    HudGlyph g;
    EXPECT_FALSE(HudFontAt(1)->Glyph('B', g));
    EXPECT_EQ(Drawn("ABA", 0, 0).pixels, Reference("AA", 0, 0).pixels);
  }
  EXPECT_FALSE(SetHudFontImage(1, std::vector<uint8_t>(good.begin(), good.begin() + kHudFontHeaderSize - 1)));
  EXPECT_EQ(HudFontAt(1), nullptr);
}

TEST_F(HudText, BlendLevelsLeaveTheTargetPixel) {
  // One glyph for '!' of 15 pixels holding nibbles 0..14 in a row; only nibble 0 is drawn.
  std::vector<uint8_t> image(kHudFontHeaderSize, 0);
  image[0] = 4;
  const size_t entry = static_cast<size_t>('!' - kHudFontFirstCode) * 3 + 1;
  image[entry] = static_cast<uint8_t>(image.size());
  image[entry + 1] = static_cast<uint8_t>(image.size() >> 8);
  image[entry + 2] = static_cast<uint8_t>(-4);  // bottom row on the line's top row
  image.push_back(15);
  image.push_back(1);
  for (int i = 0; i < 15; i += 2) image.push_back(static_cast<uint8_t>(i << 4 | (i + 1 < 15 ? i + 1 : 0xF)));
  ASSERT_TRUE(SetHudFontImage(2, image));
  ASSERT_TRUE(SelectHudFont(2));
  Bitmap b = Drawn("!", 0, 0, 20, 4);
  Bitmap expected(20, 4);
  expected.at(0, 0) = kInk;
  EXPECT_EQ(b.pixels, expected.pixels);
}

// Text partly outside its target at every edge writes only inside: the bitmap is exactly its
// size, and what is inside matches the same text drawn whole into a larger bitmap.
TEST_F(HudText, TextIsCutAtEveryEdgeOfItsTarget) {
  const int w = 12, h = 8, margin = 16;
  const struct {
    int x, y;
  } places[] = {{-4, 2}, {8, 2}, {2, -3}, {2, 5}, {-5, -4}, {9, 6}, {-40, 0}, {0, 30}, {-2, -2}};
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    const char* text = "WgA\nB!";
    Bitmap cut(w, h);
    SetTextTarget(cut.pixels.data(), w, h, w, 1);
    DrawHudText(text, p.x, p.y, kInk);
    // The whole drawing: a line break returns to the target's left edge, at margin in the big one.
    Bitmap whole(w + 2 * margin, h + 2 * margin + 8);
    SetTextTarget(whole.pixels.data(), whole.width, whole.height, whole.width, 1);
    HudTextState.clip.left = margin;
    HudTextState.DrawText(text, p.x + margin, p.y + margin, kInk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(cut.at(x, y), whole.at(x + margin, y + margin)) << x << "," << y;
  }
}

TEST_F(HudText, SixteenBitTargetsTakeTheColourValue) {
  std::vector<uint16_t> target(10 * 8, 0);
  SetTextTarget(reinterpret_cast<uint8_t*>(target.data()), 10, 8, 20, 2);
  DrawHudText("A", 8, 1, 0xBEEF);  // partly past the right edge
  const Bitmap reference = Reference("A", 8, 1, 10, 8);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(target[i], reference.pixels[i] ? 0xBEEF : 0) << i;
}

TEST(BitFont, CapitalARecordAndSmallLetters) {
  const uint8_t* a = BitFontGlyph('A');
  const uint8_t rows[5] = {0x70, 0x88, 0xF8, 0x88, 0x88};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(a[1 + r], rows[r]) << r;
  for (int r = 5; r < 13; ++r) EXPECT_EQ(a[1 + r], 0) << r;
  EXPECT_LE(a[0], 8);
  EXPECT_EQ(std::memcmp(BitFontGlyph('a'), a, kBitFontRecordSize), 0);
  EXPECT_EQ(std::memcmp(BitFontGlyph(5), BitFontGlyph(' '), kBitFontRecordSize), 0);
  for (int c = 32; c < 128; ++c) EXPECT_LE(BitFontGlyph(c)[0], 8) << c;
}

TEST(BitFont, DrawingStaysInsideTheScreenBitmap) {
  // An exact 640 x 480 bitmap: texts at the bottom and right limits and above the top.
  Bitmap screen(640, 480);
  DrawBitFontText("AAAAAAAA", 620, 469, 3, screen.pixels.data(), 640);
  DrawBitFontText("A", 0, -3, 3, screen.pixels.data(), 640);  // rows 0..2 of the glyph are cut
  DrawBitFontText("A", 0, 470, 3, screen.pixels.data(), 640);  // y + 10 past 479: nothing
  DrawBitFontText("A", 640, 0, 3, screen.pixels.data(), 640);  // x past 639: nothing
  EXPECT_EQ(screen.at(621, 469), 3);  // A's top row: .###.
  EXPECT_EQ(screen.at(620, 470), 3);
  EXPECT_EQ(screen.at(638, 470), 3);  // the fourth A, cut after its second column
  EXPECT_EQ(screen.at(639, 469), 3);
  EXPECT_EQ(screen.at(0, 0), 3);  // the glyph's row 3 (#...#) on the top row
  EXPECT_EQ(screen.at(4, 0), 3);
  EXPECT_EQ(screen.at(1, 0), 0);
  int set = 0;
  for (uint8_t v : screen.pixels) set += v != 0;
  EXPECT_GT(set, 0);
  // A narrower bitmap (pitch 16) is not written past its rows.
  Bitmap narrow(16, 480);
  DrawBitFontText("AAAA", 10, 0, 3, narrow.pixels.data(), 16);
  EXPECT_EQ(narrow.at(10, 1), 3);
}

}  // namespace

namespace {

// The font writer refuses what a ".fon" image cannot hold.
TEST(FonWriter, RefusesSheetsTheImageCannotHold) {
  std::string error;
  std::vector<uint8_t> image;
  fontmake::Sheet vector = hudtest::TestSheet();
  vector.type = 1;
  EXPECT_FALSE(fonbuild::WriteFon(vector, image, error));
  fontmake::Sheet tall = hudtest::TestSheet();
  tall.height = 128;  // the vertical offsets are signed bytes
  EXPECT_FALSE(fonbuild::WriteFon(tall, image, error));
  EXPECT_NE(error.find("128"), std::string::npos);
  // 223 glyphs of 255 x 127 pixels pass the 16-bit glyph offsets.
  fontmake::Sheet huge;
  huge.height = 127;
  for (int c = 33; c < 256; ++c) {
    fontmake::Glyph g;
    g.code = c;
    g.width = 255;
    g.rows.assign(127, std::string(255, '#'));
    huge.glyphs.push_back(g);
  }
  EXPECT_FALSE(fonbuild::WriteFon(huge, image, error));
  EXPECT_NE(error.find("64 KB"), std::string::npos);
  // A glyph with nothing drawn keeps one transparent row; codes below 33 are not stored.
  fontmake::Sheet blank = hudtest::TestSheet();
  blank.glyphs[0].rows.assign(6, "."), blank.glyphs[0].code = '#';
  fontmake::Glyph space;
  space.code = 32;
  space.width = 4;
  blank.glyphs.insert(blank.glyphs.begin(), space);
  ASSERT_TRUE(fonbuild::WriteFon(blank, image, error)) << error;
  HudFont font;
  ASSERT_TRUE(font.Load(image));
  HudGlyph g;
  ASSERT_TRUE(font.Glyph('#', g));
  EXPECT_EQ(g.height, 1);
  EXPECT_EQ(g.rows[0], 0xFF);
}

}  // namespace
