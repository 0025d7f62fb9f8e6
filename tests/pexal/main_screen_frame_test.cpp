// The main screen as the user sees it with the mouse on "Campaign": the whole frame drawn from
// the demo content (the JPEG background, the help tag in the front end's font) compared with a
// stored reference.
//
// Renew the reference on purpose (after a change meant to alter the picture) with
//   QUARN_RENEW_REFERENCE=1 ctest --test-dir build -R MainScreenFrameMatchesTheReference
// which writes tests/pexal/reference/main_screen_campaign.png from the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DazeVezuv/button_gadget.h"
#include "DazeVezuv/help_tag.h"
#include "pexal/quarn_screen.h"
#include "pexal/screen_frame.h"
#include "platform/win32/present.h"

namespace {

namespace fs = std::filesystem;

class MainScreenFrame : public pexaltest::QuarnScreen {
 protected:
  // The 5:6:5 screen as 0x00RRGGBB.
  std::vector<uint32_t> Pixels() const {
    const GFX_DC* rec = GFX_recordOf(screen);
    std::vector<uint32_t> out(800 * 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        uint16_t v = 0;
        std::memcpy(&v, rec->surface + size_t(y) * size_t(rec->bytesPerLine) + size_t(x) * 2, 2);
        const uint32_t r = (v >> 11) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63, b = (v & 31) * 255 / 31;
        out[size_t(y) * 800 + size_t(x)] = r << 16 | g << 8 | b;
      }
    return out;
  }
};

TEST_F(MainScreenFrame, MainScreenFrameMatchesTheReference) {
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path reference = fs::path(source) / "tests/pexal/reference/main_screen_campaign.png";
  testsupport::WriteFile("game.cfg", "x\r\n");  // no first-run box
  app->SetCursorVisible(false);
  Root().GoToScreen(QuarnRoot::kMainScreen);
  Frame();
  GFX_event e{};
  e.x = 400;
  e.y = 300;
  GameApp::OnMouseMove(&e);
  ASSERT_NE(ButtonGadget::ShownHelpTag(), nullptr);
  ASSERT_STREQ(ButtonGadget::ShownHelpTag()->GetText(), "Campaign");
  Frame();
  const std::vector<uint32_t> frame = Pixels();
  ASSERT_TRUE(platform::WritePng("main.png", frame.data(), 800, 600, 800 * 4));
  // The background fills the frame: a black or empty frame is a failure, not a picture.
  const auto lit = std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return p > 0x080808; });
  EXPECT_GT(lit, long(frame.size()) * 9 / 10);
  if (std::getenv("QUARN_RENEW_REFERENCE")) {
    fs::copy_file("main.png", reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference renewed: " << reference;
  }
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng(reference.string(), &expected, &w, &h)) << reference;
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  for (uint32_t& p : expected) p &= 0xFFFFFF;
  EXPECT_LE(pexaltest::DifferingPixels(frame, expected), 800 * 600 / 200) << "see main.png in " << fs::current_path();
  // Without the tag the picture differs where the tag was.
  Frame();
  GameApp::OnMouseMove(&(e = GFX_event{}, e.x = 100, e.y = 40, e));
  Frame();
  EXPECT_GT(pexaltest::DifferingPixels(Pixels(), expected), 100);
}

}  // namespace
