// The two drawing paths draw the same mission: the installed program, headless, draws the same
// scenes from fixed cameras at a fixed frame on Rerado3D and on the Glide 3 run-time, and the
// pictures agree below the frame-rate overlay (whose texts differ by path and by run).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/present.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The overlay's two lines of small text and their margins take the top 36 rows.
constexpr int kOverlayRows = 36;
// Virtual keys typing "'/nuke" and Enter into the chat line: the local walker's death burst.
constexpr const char* kNukeKeys = "0xDE 0xBF 0x4E 0x55 0x4B 0x45 0x0D";

struct Scene {
  const char* name;
  const char* mission;
  const char* camera;
  int frame;
  const char* keys;  // typed from the fifth turn on, one a turn; null for none
  bool hires = false;  // the high-resolution textures, as the front end starts missions
};

// The street and the map corner, the HUD and the lamps' glows (with either texture set), the city
// from above, the sun overhead, the death burst's flames over the street.
constexpr Scene kScenes[] = {
    {"a street corner", "default", "20000,-3000,-20000,1500,-50", 30, nullptr},
    {"the city from above a corner", "default", "-75000,-50000,-75000,512,-200", 30, nullptr},
    {"the lamps and the sun over the city", "default", "-75000,-50000,-75000,512,0", 30, nullptr},
    {"the same with the high-resolution textures", "default", "-75000,-50000,-75000,512,0", 30, nullptr, true},
    {"the sun overhead", "default", "0,-3000,0,300,700", 30, nullptr},
    {"the death burst", "default", "20000,-3000,-20000,1500,-50", 50, kNukeKeys},
};

class PathAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* gameDir = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
    source_ = gameDir;
    ASSERT_TRUE(fs::exists(source_ / "glide3x.dll")) << "the Glide run-time is not built";
    testsupport::CopyGameFiles(source_, dir_.path());
  }

  // Frame `scene.frame` of the scene on one path; false when the program failed.
  bool Render(const Scene& scene, bool glide, std::vector<uint32_t>* frame, int* w, int* h) {
    // A mission deletes its start file at its end: each run starts from the built files.
    for (const char* name : {"CITY.CFG", "PATROL.CFG"}) {
      if (fs::exists(source_ / name))
        fs::copy_file(source_ / name, dir_.path() / name, fs::copy_options::overwrite_existing);
    }
    fs::remove(dir_.path() / "VK.CFG");
    fs::remove(dir_.path() / "game.cfg");
    if (scene.hires) testsupport::WriteFile(dir_.file("game.cfg"), "HiresTextures 1\n");
    std::string input;
    if (scene.keys) {
      std::string keys = scene.keys, lines;
      int turn = 5;
      for (size_t at = 0; at < keys.size();) {
        const size_t end = std::min(keys.find(' ', at), keys.size());
        lines += std::to_string(turn++) + " key " + keys.substr(at, end - at) + "\n";
        at = end + 1;
      }
      input = dir_.file("input.txt");
      testsupport::WriteFile(input, lines);
    }
    const std::string file = glide ? "glide.png" : "software.png";
    fs::remove(dir_.path() / file);
    const std::string command = "cd '" + dir_.path().string() +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=" +
                                std::to_string(scene.frame + 10) + " QUARN_SAVE_FRAME=" +
                                std::to_string(scene.frame) + ":" + file + " QUARN_CAMERA=" + scene.camera +
                                (input.empty() ? "" : " QUARN_INPUT='" + input + "'") +
                                " timeout -s KILL 120 ./quarn2.fun script " + scene.mission + " notimer" +
                                (glide ? " glide" : "") + " 2>/dev/null";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return platform::ReadPng((dir_.path() / file).string(), frame, w, h);
  }

  fs::path source_;
  testsupport::TempDir dir_;
};

// Pixels below the overlay with a channel more than 32 apart, and their number.
std::pair<int, int> Disagreeing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
  int differing = 0, total = 0;
  for (size_t i = size_t(w) * kOverlayRows; i < a.size() && i < b.size(); ++i, ++total) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int((a[i] >> (8 * c)) & 0xFF) - int((b[i] >> (8 * c)) & 0xFF)) > 32) {
        ++differing;
        break;
      }
    }
  }
  return {differing, total};
}

}  // namespace

// At most 1 % of the pixels below the overlay may differ by more than 32 in a channel: the
// run-time keeps a W-buffer of its own, so edges where two surfaces meet in depth may fall
// apart by a pixel. Glide that added translucent things by their alpha instead of weighing the
// picture behind them missed the fire, the sun and the map corner's backing by far more.
TEST_F(PathAgreement, GlideDrawsTheScenesAsRerado3DDoes) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    std::vector<uint32_t> software, glide;
    int w = 0, h = 0, gw = 0, gh = 0;
    ASSERT_TRUE(Render(scene, false, &software, &w, &h));
    ASSERT_TRUE(Render(scene, true, &glide, &gw, &gh));
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    // A black or empty picture agrees with nothing worth having.
    const auto lit = std::count_if(software.begin(), software.end(), [](uint32_t p) { return (p & 0xFFFFFF) > 0x080808; });
    EXPECT_GT(lit, long(software.size()) / 2);
    const auto [differing, total] = Disagreeing(software, glide, w);
    EXPECT_LE(differing, total / 100) << differing << " of " << total << " pixels differ";
  }
}
