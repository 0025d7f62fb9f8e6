// The demo set's ten HUD fonts as the mission load finds them in the built game archive, with
// the printable characters and the key symbols.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfont/hud_canvas.h"
#include "gfont/hud_font.h"
#include "qpkapilib/qpkapi.h"

TEST(DemoFonts, AllTenLoadAndDrawEveryPrintableCharacter) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(dir, nullptr);
  QPKAPI::Init(4, 1);
  ASSERT_GE(QPKAPI::LogLib((std::string(dir) + "/GAME.QPK").c_str()), 0);
  LoadHudFonts();  // a missing one would stop the test program
  for (int n = 0; n < kHudFontCount; ++n) {
    SCOPED_TRACE(kHudFontFiles[n]);
    const HudFont* font = HudFontAt(n);
    ASSERT_NE(font, nullptr);
    EXPECT_GE(font->Height(), 8);
    EXPECT_LE(font->Height(), 14);
    for (int c = 33; c < 127; ++c) {
      HudGlyph g;
      EXPECT_TRUE(font->Glyph(c, g)) << c;
    }
    // The module list's F1..F8 key symbols.
    for (int c = 129; c <= 136; ++c) {
      HudGlyph g;
      EXPECT_TRUE(font->Glyph(c, g)) << c;
    }
    ASSERT_TRUE(SelectHudFont(n));
    EXPECT_GT(HudTextWidth("Attack my target"), HudTextWidth("Attack"));
  }
  // The message panel's font fits a menu line's 10-row background.
  ASSERT_TRUE(SelectHudFont(9));
  EXPECT_LE(HudTextState.fontHeight, 10);
}
