// The mission program on a real X server, as a player meets it: the walker drops into the city
// and the view comes to rest; the end-game lines it writes.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "real_display.h"
#include "test_support.h"

namespace testsupport {

// Waits until the walker dropped into the city stands: the view, still while the mission
// loads, moves while it falls; two looks a second apart are then nearly alike, yet not the same
// (a mission that draws changes its frame meter, rain and sway each second; a picture that stays
// whole is a mission still loading or not drawing). Leaves the last look in `look`; the pixels
// a second of standing changes, or -1 when the view never came to rest within the time.
inline long WaitUntilStanding(const RealDisplay& display, const WindowPlace& window, const std::filesystem::path& look,
                              int seconds = 90) {
  const std::filesystem::path next = look.string() + ".next.png";
  const long area = long(window.width) * window.height;
  long still = -1;
  bool fell = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (!display.WindowShot(window, look.string())) return -1;
  do {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    display.Focus(window);  // a window without the focus stops drawing
    if (!display.WindowShot(window, next.string())) return -1;
    still = display.DifferentPixels(look.string(), next.string());
    fell = fell || still > area / 10;
    std::filesystem::rename(next, look);
  } while ((!fell || still <= 0 || still > area / 10) && std::chrono::steady_clock::now() < end);
  return fell && still > 0 && still <= area / 10 ? still : -1;
}

// Whether the message panel (the command menu above its lines, in the window's top left corner
// in every layout) shows in the picture `now` as it does in `before`, a picture of the running
// mission. The panel lets the world show through, so a loose comparison: with the panel in both,
// about a quarter of the corner's pixels differ where the world behind it moved; with the world
// alone in one of them, well over half.
inline bool MessagePanelShown(const RealDisplay& display, const std::filesystem::path& before,
                              const std::filesystem::path& now, const std::filesystem::path& workDir) {
  const std::filesystem::path a = workDir / "corner_before.png", b = workDir / "corner_now.png";
  for (const auto& [from, to] : {std::pair{before, a}, std::pair{now, b}})
    if (display.Status("convert '" + from.string() + "' -crop 20%x30%+0+0 +repage '" + to.string() + "'") != 0)
      return false;
  const std::string size = display.Shell("identify -format '%w %h' '" + a.string() + "'");
  const long area = std::atol(size.c_str()) * std::atol(size.c_str() + size.find(' ') + 1);
  const std::string out = display.Shell("compare -metric AE -fuzz 35% '" + a.string() + "' '" + b.string() + "' null: 2>&1");
  char* end = nullptr;
  const double changed = std::strtod(out.c_str(), &end);
  return area > 0 && end != out.c_str() && changed < 0.4 * double(area);
}

// The number after "key " on its own line of an end-game file, or -1 when the key is missing.
inline long ResultValue(const std::string& result, const std::string& key) {
  const size_t at = result.find("\n" + key + " ");
  return at == std::string::npos ? -1 : std::atol(result.c_str() + at + key.size() + 2);
}

}  // namespace testsupport
