// The game directory's fonts.qpk holds every font the framework and the screens name, each
// loading through the archive library with the height its name promises (but helv22, drawn at 16
// rows so that the skirmish story, its one user, fits the screen with the demo's wide letters). The fonts are drawn
// into GameFonts.png in the test's working directory for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DazeVezuv/font_type.h"
#include "GFX/font.h"
#include "GFX/text.h"
#include "app_harness.h"
#include "qpkapilib/qpkapi.h"

namespace dvtest {
namespace {

class GameFonts : public Screen {
 protected:
  int ScreenBits() const override { return 32; }
};

TEST_F(GameFonts, EveryFontTheFrontEndNamesIsInFontsQpk) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  const std::string archive = gameDir ? std::string(gameDir) + "/fonts.qpk" : "";
  if (archive.empty() || !std::filesystem::exists(archive)) GTEST_SKIP() << "no built game directory";
  ASSERT_EQ(QPKAPI::Init(10, 1), 1);
  ASSERT_GE(QPKAPI::LogLib(archive.c_str()), 0);
  struct Case {
    const char* name;
    int height;
    int fixedWidth;  // 0: proportional
  } cases[] = {{"fix4x6", 6, 4},     {"fix5x8", 8, 5},   {"fix6x12", 12, 6}, {"fix7x13", 13, 7},
               {"fix7x14", 14, 7},   {"fix9x17", 17, 9}, {"fix14x26", 26, 14}, {"helv11", 11, 0},
               {"helv13", 13, 0},    {"helv15", 15, 0},  {"helv17", 17, 0},  {"helv22", 16, 0},
               {"helv22b", 22, 0},   {"helv29", 29, 0}};
  GFX_makeCurrentDC(screen);
  GFX_setColorRGB(255, 255, 255);
  int y = 2;
  for (const Case& c : cases) {
    const FontType font = FontType::FontTypeByName(c.name);
    ASSERT_FALSE(font.IsEmpty()) << c.name;
    EXPECT_EQ(font.Height(), c.height) << c.name;
    EXPECT_EQ(font.GetFont()->type, c.fixedWidth ? GFX_fixedFont : GFX_proportionalFont) << c.name;
    if (c.fixedWidth) {
      EXPECT_EQ(font.TextWidth("Mi"), 2 * c.fixedWidth) << c.name;
    } else {
      EXPECT_LT(font.TextWidth("i"), font.TextWidth("M")) << c.name;
    }
    ASSERT_TRUE(font.Use());
    GFX_drawStrXY(4, y, (std::string(c.name) + ": The quick brown fox jumps over the lazy dog 0123456789 !?").c_str());
    y += c.height + 2;
  }
  for (int i = 0; i < BF_MAX; ++i) EXPECT_FALSE(FontType(i).IsEmpty()) << builtin_font[i];
  EXPECT_EQ(FontType(5).GetFont(), FontType::FontTypeByName("helv11.fnt").GetFont());
  const FontType bold = FontType::FontTypeByName("helv22b"), plain = FontType::FontTypeByName("helv22");
  EXPECT_GT(bold.TextWidth("Bold"), plain.TextWidth("Bold"));
  SaveFrame("GameFonts.png");
}

}  // namespace
}  // namespace dvtest
