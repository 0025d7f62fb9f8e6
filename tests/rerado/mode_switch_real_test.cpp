// A display-mode switch as a user makes it: the installed program on a real X server, the keys
// typed by xdotool. Each switch rebuilds the 3D device, which takes every texture with it; the
// mission must come back as it was (textured world, the HUD panels, the whole new screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/present.h"
#include "real_display.h"
#include "real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace mode_switch_real_test {

// The distinct colours in a part of a picture (the whole of it without `crop`), or -1.
long Colours(const testsupport::RealDisplay& display, const fs::path& picture, const std::string& crop = "") {
  const std::string cut = crop.empty() ? "" : " -crop " + crop + " +repage";
  const std::string out = display.Shell("convert '" + picture.string() + "'" + cut + " -format %k info: 2>/dev/null");
  char* end = nullptr;
  const long n = std::strtol(out.c_str(), &end, 10);
  return end == out.c_str() ? -1 : n;
}

// The size of a picture as "WxH".
std::string SizeOf(const testsupport::RealDisplay& display, const fs::path& picture) {
  return display.Shell("identify -format '%wx%h' '" + picture.string() + "' 2>/dev/null");
}

// The window of the title once its width is (or, with `other`, is no longer) the one given.
testsupport::WindowPlace WindowOfWidth(const testsupport::RealDisplay& display, int width, bool other) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  testsupport::WindowPlace w;
  do {
    w = display.Window("Halvenmarch 2", 5);
    if (!w.id.empty() && (w.width == width) != other) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < end);
  return w;
}

// A look at the window after a switch, kept beside the test as `name`.png: the first look, taken
// a second or more after the switch, that `drawn` accepts, or the last one after 30 s. A loaded
// machine may take seconds to draw the first frames of the rebuilt device.
fs::path LookAfterSwitch(const testsupport::RealDisplay& display, const testsupport::WindowPlace& w,
                         const std::string& name, const std::function<bool(const fs::path&)>& drawn) {
  const fs::path look = fs::current_path() / (name + ".png");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    display.Focus(w);  // a window without the focus stops drawing
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    fs::remove(look);
    if (display.WindowShot(w, look.string()) && drawn(look)) break;
  } while (std::chrono::steady_clock::now() < end);
  return look;
}

// The pixels of the picture's bottom left quarter (where the radar sits in every layout) that are
// clearly green, or -1.
long RadarPixels(const testsupport::RealDisplay& display, const fs::path& picture) {
  const std::string out = display.Shell("convert '" + picture.string() +
                                        "' -gravity SouthWest -crop 50%x50%+0+0 +repage"
                                        " -fx '(g>r+0.15 && g>b+0.15) ? 1 : 0'"
                                        " -format '%[fx:round(mean*w*h)]' info: 2>/dev/null");
  char* end = nullptr;
  const long n = std::strtol(out.c_str(), &end, 10);
  return end == out.c_str() ? -1 : n;
}

// The picture after a switch shows the mission as the one before it did: the textured world
// over every quarter of the screen (its texels give hundreds of colours to a quarter even of a
// 16-bit screen, the untextured polygons a handful) and the HUD (the radar's green). The
// windowed look before has the 32-bit desktop's tens of thousands of colours, a full-screen mode
// a few per cent of them (1,100-2,200 seen on a textured street).
void ExpectMissionAsBefore(const testsupport::RealDisplay& display, const fs::path& before, const fs::path& now,
                           int width, int height) {
  SCOPED_TRACE(now.filename().string());
  ASSERT_EQ(SizeOf(display, now), std::to_string(width) + "x" + std::to_string(height));
  const long whole = Colours(display, before);
  ASSERT_GT(whole, 0);
  EXPECT_GT(Colours(display, now), whole / 50) << "the world is drawn without its textures";
  const int halfW = width / 2, halfH = height / 2;
  const long quarterBefore = Colours(display, before, "50%x50%+0+0");
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{halfW, 0}, std::pair{0, halfH}, std::pair{halfW, halfH}}) {
    const std::string crop = std::to_string(halfW) + "x" + std::to_string(halfH) + "+" + std::to_string(x) + "+" +
                             std::to_string(y);
    EXPECT_GT(Colours(display, now, crop), quarterBefore / 50) << "the quarter " << crop << " is not drawn";
  }
  const long radarBefore = RadarPixels(display, before);
  ASSERT_GT(radarBefore, 0);
  EXPECT_GT(RadarPixels(display, now), radarBefore / 2) << "the HUD is gone";
}

// What a look holds, read in the test's own process (a look taken each second stays cheap): its
// size, its distinct colours and the clearly green pixels of its bottom left quarter (the radar).
struct LookSummary {
  int width = 0, height = 0;
  long colours = -1, radar = -1;
};

LookSummary Summary(const fs::path& picture) {
  std::vector<uint32_t> pixels;
  LookSummary look;
  if (!platform::ReadPng(picture.string(), &pixels, &look.width, &look.height)) return look;
  std::vector<uint32_t> colours(pixels.size());
  std::transform(pixels.begin(), pixels.end(), colours.begin(), [](uint32_t p) { return p & 0xFFFFFF; });
  std::sort(colours.begin(), colours.end());
  look.colours = long(std::unique(colours.begin(), colours.end()) - colours.begin());
  look.radar = 0;
  for (int y = look.height / 2; y < look.height; ++y)
    for (int x = 0; x < look.width / 2; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(look.width) + size_t(x)];
      const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      look.radar += g > r + 38 && g > b + 38;
    }
  return look;
}

// Whether a look of the given size shows a drawn mission: the textured world and the HUD, as
// in `before` (the first frames after a switch may still be the empty new screen).
std::function<bool(const fs::path&)> MissionDrawn(const LookSummary& before, int width, int height) {
  return [before, width, height](const fs::path& now) {
    const LookSummary look = Summary(now);
    return look.width == width && look.height == height && look.colours > before.colours / 50 &&
           look.radar > before.radar / 2;
  };
}

TEST(ModeSwitchRealInput, FullScreenAndModeStepsKeepTheTexturedMissionAndItsHud) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir.path())) << "QUARN_GAME_DIR is not set";
  fs::remove(dir.path() / "GamesOut.cfg");
  fs::remove(dir.path() / "VK.CFG");
  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir.path().string(), "", "quarn2.fun script default window");
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path before = fs::current_path() / "mode_switch_before.png";
  ASSERT_GT(testsupport::WaitUntilStanding(display, window, before), 0) << "the mission never stood\n"
                                                                        << run.Errors();
  const LookSummary beforeLook = Summary(before);
  ASSERT_GT(beforeLook.radar, 0);

  display.Key("alt+Return");
  const testsupport::WindowPlace full = WindowOfWidth(display, 1024, false);
  ASSERT_EQ(full.width, 1024) << "Alt+Enter did not make the window cover the screen\n" << run.Errors();
  ExpectMissionAsBefore(display, before,
                        LookAfterSwitch(display, full, "mode_switch_full_screen", MissionDrawn(beforeLook, 1024, 768)),
                        1024, 768);

  for (const char* key : {"alt+Next", "alt+Prior"}) {
    display.Key(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const testsupport::WindowPlace now = display.Window("Halvenmarch 2", 10);
    ASSERT_FALSE(now.id.empty()) << "the window went\n" << run.Errors();
    const fs::path look = LookAfterSwitch(display, now, std::string("mode_switch_") + (key + 4),
                                           MissionDrawn(beforeLook, now.width, now.height));
    ExpectMissionAsBefore(display, before, look, now.width, now.height);
  }

  display.Key("alt+Return");
  const testsupport::WindowPlace back = WindowOfWidth(display, 1024, true);
  ASSERT_NE(back.width, 1024) << "the second Alt+Enter did not give the window back";
  const fs::path again =
      LookAfterSwitch(display, back, "mode_switch_window_again", MissionDrawn(beforeLook, back.width, back.height));
  ExpectMissionAsBefore(display, before, again, back.width, back.height);

  // Later switches and the end of the run release the rebuilt device's textures once more.
  display.Key("alt+Return");
  ASSERT_EQ(WindowOfWidth(display, 1024, false).width, 1024) << run.Errors();
  display.Key("alt+Return");
  const testsupport::WindowPlace last = WindowOfWidth(display, 1024, true);
  ASSERT_TRUE(display.Focus(last)) << run.Errors();
  display.Key("shift+q");
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
  EXPECT_EQ(testsupport::ReadFile(dir.file("GamesOut.cfg")).rfind("PRIMARY_END_GAME=", 0), 0u);
}

// The walkers' labels are light grey text on nothing, which in the middle of the view (between
// the HUD's panels) only the label texts and the reticule are: the picture's pixels of that
// colour there, by place.
std::vector<bool> LabelPixels(const fs::path& picture) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!platform::ReadPng(picture.string(), &pixels, &w, &h)) return {};
  std::vector<bool> label(pixels.size());
  for (int y = h / 4; y < 3 * h / 4; ++y)
    for (int x = w / 3; x < 2 * w / 3; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      const int r = int(pixels[i] >> 16 & 0xFF), g = int(pixels[i] >> 8 & 0xFF), b = int(pixels[i] & 0xFF);
      const int low = std::min({r, g, b}), high = std::max({r, g, b});
      label[i] = low >= 192 && high - low < 32;
    }
  return label;
}

// The labels and the waypoint ring are painted into textures of the texture database, which a
// switch makes anew: after full screen and back they stand as they stood, not as rows of the
// database's pictures. The patrol's player looks down the street at the guard, who waits.
TEST(ModeSwitchRealInput, LabelsAndTheWaypointRingAreTheSameAfterASwitchAndBack) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir.path())) << "QUARN_GAME_DIR is not set";
  fs::remove(dir.path() / "VK.CFG");
  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir.path().string(), "", "quarn2.fun script patrol window");
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path before = fs::current_path() / "labels_before_switch.png";
  ASSERT_GT(testsupport::WaitUntilStanding(display, window, before), 0) << "the mission never stood\n" << run.Errors();
  const std::vector<bool> labelBefore = LabelPixels(before);
  const long shown = std::count(labelBefore.begin(), labelBefore.end(), true);
  ASSERT_GT(shown, 150) << "no label in view";

  display.Key("alt+Return");
  ASSERT_EQ(WindowOfWidth(display, 1024, false).width, 1024) << run.Errors();
  display.Key("alt+Return");
  const testsupport::WindowPlace back = WindowOfWidth(display, 1024, true);
  ASSERT_EQ(back.width, window.width) << "the second Alt+Enter did not give the window back";
  const auto labelsDrawn = [shown](const fs::path& look) {
    const std::vector<bool> label = LabelPixels(look);
    return std::count(label.begin(), label.end(), true) > shown / 2;
  };
  const std::vector<bool> labelAfter = LabelPixels(LookAfterSwitch(display, back, "labels_after_switch", labelsDrawn));
  ASSERT_EQ(labelAfter.size(), labelBefore.size());
  const long after = std::count(labelAfter.begin(), labelAfter.end(), true);
  // The same texts and ring in the same places: a pixel or two of the ring may fall otherwise,
  // and the standing walker's sway may carry the whole view a few pixels, so the best of the
  // small shifts counts.
  const int width = back.width, height = int(labelAfter.size()) / std::max(width, 1);
  long kept = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      long overlap = 0;
      for (int y = std::max(0, -dy); y < std::min(height, height - dy); ++y)
        for (int x = std::max(0, -dx); x < std::min(width, width - dx); ++x)
          overlap += labelBefore[size_t(y) * width + x] && labelAfter[size_t(y + dy) * width + x + dx];
      kept = std::max(kept, overlap);
    }
  EXPECT_GE(kept, shown * 9 / 10) << kept << " of " << shown << " label pixels where they were";
  EXPECT_LE(after, shown + shown / 10) << after << " label pixels after the switch, " << shown << " before";
}

}  // namespace mode_switch_real_test
