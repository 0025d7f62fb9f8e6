// The patrol played with the real keyboard and mouse on a real X server: 'x' shows the walker
// from outside with the guard's label over the guard; the mouse turns the walker by the distance
// it moves, however fast (300 pixels right in a fifth of a second, then 300 left in two seconds,
// and the view is back where it was); each mortar round fired counts down in the module list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "real_display.h"
#include "real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace controls_real_test {

// The pixels of a picture (or of a crop of it, "WxH+X+Y") as 8-bit grey values, after an
// ImageMagick -fx expression when one is given; empty when it could not be read.
std::vector<uint8_t> Grey(const testsupport::RealDisplay& display, const fs::path& picture, const std::string& crop,
                          const std::string& fx = "") {
  std::string command = "convert '" + picture.string() + "'";
  if (!crop.empty()) command += " -crop " + crop + " +repage";
  if (!fx.empty()) command += " -fx '" + fx + "'";
  command += " -colorspace Gray -depth 8 gray:- 2>/dev/null";
  const std::string out = display.Shell(command);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// The pixels of a label's text (light grey, which the street, the sky and the buildings are not)
// in the top middle of a picture, where the follow camera shows the guard up the street; -1 when
// the picture cannot be read.
long LabelTextPixels(const testsupport::RealDisplay& display, const fs::path& picture) {
  const std::string out = display.Shell(
      "convert '" + picture.string() + "' -gravity North -crop 34%x50%+0+0 +repage"
      " -fx '(min(r,min(g,b))>0.75 && max(r,max(g,b))-min(r,min(g,b))<0.12) ? 1 : 0'"
      " -format '%[fx:round(mean*w*h)]' info: 2>/dev/null");
  char* end = nullptr;
  const long n = std::strtol(out.c_str(), &end, 10);
  return end == out.c_str() ? -1 : n;
}

// How far (in pixels, positive to the right) the scene of `after` lies from that of `before`,
// two looks of a width x height window from one place: a band of the sky and the buildings
// between the panels of the HUD is matched at each sideways shift up to `range`; the shift with
// the least mean difference wins, and that difference (grey levels a pixel) says how well the
// two match at all.
struct Shift {
  int pixels = 0;
  double meanDifference = 1e30;
};
Shift SceneShift(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width, int height,
                 int range) {
  const int top = height / 12, bottom = height / 4, left = width / 4, right = 3 * width / 4;
  Shift best;
  for (int s = -range; s <= range; ++s) {
    if (left + s < 0 || right + s > width) continue;
    double cost = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        cost += std::abs(int(before[size_t(y) * width + x]) - int(after[size_t(y) * width + x + s]));
    cost /= double(bottom - top) * (right - left);
    if (cost < best.meanDifference) best = Shift{s, cost};
  }
  return best;
}

// The mouse moved sideways by `pixels` in steps of `step` pixels 20 ms apart, by xdotool in one go.
void MoveMouse(const testsupport::RealDisplay& display, int pixels, int step) {
  std::string moves;
  for (int done = 0; done < std::abs(pixels); done += std::abs(step))
    moves += " mousemove_relative -- " + std::to_string(step) + " 0 sleep 0.02";
  display.Tool(moves);
}

TEST(ControlsRealInput, ThePatrolsFollowCameraMouseAndMortarsWorkAsAPlayerUsesThem) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir.path())) << "QUARN_GAME_DIR is not set";
  ASSERT_TRUE(fs::exists(dir.path() / "PATROL.CFG")) << "the patrol's start file is not built";
  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir.path().string(), "", "quarn2.fun script patrol window");
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path standing = dir.path() / "standing.png";
  ASSERT_GT(testsupport::WaitUntilStanding(display, window, standing), 0) << "the walker never stood\n"
                                                                          << run.Errors();
  const int w = window.width, h = window.height;
  // The looks are kept beside the test.
  auto look = [](const std::string& name) { return fs::current_path() / ("controls_" + name + ".png"); };
  const std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+0+0";

  // The follow camera: the guard up the street keeps its label over it.
  {
    SCOPED_TRACE("the follow camera");
    display.Key("x");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    display.Focus(window);
    const fs::path outside = look("follow_camera");
    ASSERT_TRUE(display.WindowShot(window, outside.string()));
    EXPECT_GT(display.DifferentPixels(standing.string(), outside.string()), long(w) * h / 4)
        << "the view did not leave the walker's eye";
    EXPECT_GT(LabelTextPixels(display, outside), 50) << "no label over the guard";
    display.Key("x");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }

  // The mouse: right fast, left slowly, by the same distance.
  {
    SCOPED_TRACE("the mouse");
    display.Focus(window);
    const fs::path before = look("mouse_before"), turned = look("mouse_turned"), back = look("mouse_back");
    ASSERT_TRUE(display.WindowShot(window, before.string()));
    MoveMouse(display, 300, 30);  // a fifth of a second
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(display.WindowShot(window, turned.string()));
    MoveMouse(display, 300, -3);  // two seconds
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(display.WindowShot(window, back.string()));
    EXPECT_GT(display.DifferentPixels(before.string(), turned.string()), long(w) * h / 4)
        << "300 pixels of the mouse did not turn the walker";
    const std::vector<uint8_t> a = Grey(display, before, crop), c = Grey(display, back, crop);
    ASSERT_EQ(a.size(), size_t(w) * h);
    ASSERT_EQ(c.size(), size_t(w) * h);
    // The view turned right by the first motion and back by the second: what is left is less than
    // a tenth of the turn. A turn of angle t moves the scene 2 tan(t) half widths; 300 counts turn
    // the walker 600 of the 4096 steps of a full turn.
    const double tenth = 0.1 * 600 * 2 * std::numbers::pi / 4096;
    const int limit = int(2 * std::tan(tenth) * w / 2);
    const Shift shift = SceneShift(a, c, w, h, w / 4);
    // Looks of one view differ by a grey level or two a pixel (rain); other views by tens.
    ASSERT_LT(shift.meanDifference, 8) << "the view did not come back near where it was";
    EXPECT_LT(std::abs(shift.pixels), limit) << "the slow motion turned the walker " << shift.pixels
                                             << " pixels of the view further than the fast one";
  }

  // The mortars (bay 2, three rounds): each round fired counts down in the module list.
  {
    SCOPED_TRACE("the mortar rounds");
    display.Focus(window);
    display.Key("2");
    // The count of the second bay's row in the module list (the top right corner); its text.
    const std::string cell = "24x12+" + std::to_string(w - 24) + "+22";
    const std::string text = "(r>0.9 && g>0.9) ? 1 : 0";
    std::vector<std::vector<uint8_t>> counts;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(3 - round) + " rounds left");
      // A loaded machine may draw a frame a second: the cell is looked at until it shows a count
      // other than the last one, for up to 20 s.
      const fs::path shot = look("mortars_" + std::to_string(3 - round));
      std::vector<uint8_t> count;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        display.Focus(window);
        ASSERT_TRUE(display.WindowShot(window, shot.string()));
        count = Grey(display, shot, cell, text);
        ASSERT_EQ(count.size(), size_t(24 * 12));
      } while ((std::count(count.begin(), count.end(), 255) <= 5 || (!counts.empty() && count == counts.back())) &&
               std::chrono::steady_clock::now() < end);
      counts.push_back(count);
      EXPECT_GT(std::count(count.begin(), count.end(), 255), 5) << "no count in the list";
      display.Hold("space", 300);  // one round
    }
    EXPECT_NE(counts[0], counts[1]) << "3 and 2 read alike";
    EXPECT_NE(counts[1], counts[2]) << "2 and 1 read alike";
    EXPECT_NE(counts[0], counts[2]) << "3 and 1 read alike";
  }

  display.Focus(window);
  display.Key("shift+q");
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
}

}  // namespace controls_real_test
