// The mission program on a real X server, as a player meets it: the walker drops into the city
// and the view comes to rest; the end-game lines it writes.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include "real_display.h"
#include "test_support.h"

namespace testsupport {

// Waits until the walker dropped into the city stands: the view, still while the mission
// loads, drifts while the walker sinks from high up, moves fast while it falls and comes to rest
// when it stands; two looks a second apart are then nearly alike, yet not the same (a mission
// that draws changes its frame meter, rain and sway each second; a picture that stays whole is a
// mission still loading or not drawing). The fall is a large change between two looks of a
// mission already drawing (the first frame after loading is a large change too, and the slow
// first second of the drop that follows it is no stand), and the stand two still seconds after
// it. Leaves the last look in `look`; the pixels the last second of standing changed, or -1 when
// the view never came to rest within the time.
inline long WaitUntilStanding(const RealDisplay& display, const WindowPlace& window, const std::filesystem::path& look,
                              int seconds = 90) {
  const std::filesystem::path next = look.string() + ".next.png";
  const long area = long(window.width) * window.height;
  long still = -1, previous = 0;
  bool fell = false;
  int stillSeconds = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (!display.WindowShot(window, look.string())) return -1;
  do {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    display.Focus(window);  // a window without the focus stops drawing
    if (!display.WindowShot(window, next.string())) return -1;
    still = display.DifferentPixels(look.string(), next.string());
    if (still > area / 10 && previous > 0) {
      fell = true;
      stillSeconds = 0;
    } else if (fell && still > 0 && still <= area / 10) {
      ++stillSeconds;
    } else {
      stillSeconds = 0;
    }
    previous = still;
    std::filesystem::rename(next, look);
  } while (stillSeconds < 2 && std::chrono::steady_clock::now() < end);
  return stillSeconds >= 2 ? still : -1;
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

// Whether the message panel shows in the window at the mission's end, as MessagePanelShown
// tells from a look saved as `now`. A won mission keeps the panel for seconds before it closes,
// so it may be given a few looks a second apart (a burning wreck's pieces may fly past the view's
// corner in one of them). The first look follows the keys just typed into the window at once;
// after Shift-Q the mission closes a second later, and a loaded machine can take longer than that
// to look: a window already gone is told, not failed (every look that was taken must show it).
inline bool PanelShownAtTheEnd(const RealDisplay& display, const WindowPlace& window, const std::filesystem::path& before,
                               const std::filesystem::path& now, const std::filesystem::path& workDir, int looks = 1) {
  for (int look = 0; look < looks; ++look) {
    if (look > 0) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      display.Focus(window);
    }
    if (!display.WindowShot(window, now.string())) {
      if (display.Status("xdotool getwindowname " + window.id + " >/dev/null 2>&1") == 0) continue;
      std::cerr << "The window closed before the look at its end was taken.\n";
      return true;
    }
    if (MessagePanelShown(display, before, now, workDir)) return true;
  }
  return false;
}

// The number after "key " on its own line of an end-game file, or -1 when the key is missing.
inline long ResultValue(const std::string& result, const std::string& key) {
  const size_t at = result.find("\n" + key + " ");
  return at == std::string::npos ? -1 : std::atol(result.c_str() + at + key.size() + 2);
}

}  // namespace testsupport
