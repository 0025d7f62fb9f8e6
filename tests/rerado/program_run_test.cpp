// Runs the installed program the way a user would: headless, in a copy of the game directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "named_mission.h"
#include "platform/win32/present.h"
#include "test_support.h"
#include "tools/imagegen/pictures.h"

namespace fs = std::filesystem;

namespace {

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* gameDir = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
    ASSERT_TRUE(fs::exists(fs::path(gameDir) / "quarn2.fun")) << "the program is not built";
    ASSERT_TRUE(fs::exists(fs::path(gameDir) / "GAME.QPK")) << "the demo content is not built";
    // The game directory is flat: programs, archives and loose files.
    testsupport::CopyGameFiles(gameDir, dir_.path());
    fs::permissions(dir_.path() / "quarn2.fun", fs::perms::owner_exec, fs::perm_options::add);
    fs::remove(dir_.path() / "VK.CFG");
  }

  // Runs quarn2.fun with the arguments; returns its exit code, stderr in errors_.
  // The program is killed after killSeconds (a hung run; below ctest's 600 s): the patrol
  // mission's three game minutes take about 2,700 frames, which a sanitizer build on a loaded
  // machine draws slowly.
  int Run(const std::string& args, int frames = 300, int killSeconds = 120) {
    const std::string err = (dir_.path() / "stderr.txt").string();
    const std::string command = "cd '" + dir_.path().string() +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=" +
                                std::to_string(frames) + " timeout -s KILL " + std::to_string(killSeconds) + " ./quarn2.fun " + args + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    errors_ = testsupport::ReadFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  // Runs the mission two frames past the numbered one, which is saved into the folder as the
  // file, from the camera given (QUARN_CAMERA; none when null), and reads that picture back.
  void RenderFrame(const std::string& args, int frameNumber, const std::string& file, const char* camera,
                   std::vector<uint32_t>* frame, int* w, int* h) {
    setenv("QUARN_SAVE_FRAME", (std::to_string(frameNumber) + ":" + file).c_str(), 1);
    if (camera) setenv("QUARN_CAMERA", camera, 1);
    const int code = Run(args, frameNumber + 2);
    unsetenv("QUARN_SAVE_FRAME");
    unsetenv("QUARN_CAMERA");
    ASSERT_EQ(code, 0) << errors_;
    ASSERT_TRUE(platform::ReadPng((dir_.path() / file).string(), frame, w, h));
  }

  testsupport::TempDir dir_;
  std::string errors_;
};

}  // namespace

TEST_F(ProgramRun, DefaultMissionRunsAndEndsWell) {
  EXPECT_EQ(Run("script default"), 0) << errors_;
  EXPECT_EQ(errors_, "");
  // The preferences are saved at shutdown.
  const std::string vk = testsupport::ReadFile((dir_.path() / "VK.CFG").string());
  EXPECT_EQ(vk.rfind("# Configuration file 'VK.CFG'\r\n", 0), 0u);
}

// The demo's patrol mission ends by itself (without the timer, so its three minutes pass
// quickly): victory or defeat, then the game-over delay; the results carry the script's end-game
// lines. The frame limit is far beyond the run.
TEST_F(ProgramRun, PatrolMissionEndsByItself) {
  EXPECT_EQ(Run("script patrol notimer", 1000000, 540), 0) << errors_;
  EXPECT_EQ(errors_, "");
  const std::string results = testsupport::ReadFile((dir_.path() / "GamesOut.cfg").string());
  const bool won = results.rfind("PRIMARY_END_GAME=1\r\nSECONDARY_END_GAME=0\r\n", 0) == 0;
  const bool lost = results.rfind("PRIMARY_END_GAME=0\r\nSECONDARY_END_GAME=0\r\n", 0) == 0;
  EXPECT_TRUE(won || lost) << results;
}

// The demo fight as a user starts it, headless and without the timer (so a game second takes
// 15 frames), the player's walker left standing where it drops (the guard waits for it): the
// AI's debug output shows units walking their paths, the units sent against the towers
// searching their way and following it, the computer walkers choosing targets, phantom hits
// confirming them and real shots following, and the mission ending by itself in victory.
class DemoMission : public ProgramRun {
 protected:
  // The numbers of each debug line that matches the pattern, in order.
  std::vector<std::vector<int>> Lines(const std::string& pattern) const {
    std::vector<std::vector<int>> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(errors_.begin(), errors_.end(), re), end; it != end; ++it) {
      std::vector<int> numbers;
      for (size_t i = 1; i < it->size(); ++i) numbers.push_back(std::stoi((*it)[i].str()));
      found.push_back(numbers);
    }
    return found;
  }
};

TEST_F(DemoMission, PatrolRunsItsUnitsAndEndsByItself) {
  setenv("QUARN_DEBUG_OUTPUT", "1", 1);
  const int code = Run("script patrol notimer", 1000000, 540);
  unsetenv("QUARN_DEBUG_OUTPUT");
  ASSERT_EQ(code, 0) << errors_;
  const std::string results = testsupport::ReadFile((dir_.path() / "GamesOut.cfg").string());
  EXPECT_EQ(results.rfind("PRIMARY_END_GAME=", 0), 0u) << results;
  // Units walked their paths beyond the point they start on (the patrol until the squad is sent
  // on against the towers: at the sixtieth second, as no player comes).
  std::set<int> movers;
  for (const auto& n : Lines("AI: unit (\\d+) reached point (\\d+) of (\\d+)\n")) {
    if (n[1] >= 2) movers.insert(n[0]);
  }
  EXPECT_GE(movers.size(), 2u) << "the walker and the hovertanks of team 0 move\n" << errors_;
  // A search toward a tower found a path of several nodes, and a unit that found one followed
  // it node by node (the fight that starts on the way stops it before the end; a path followed
  // to its end through the city is the demo map test's).
  std::set<std::pair<int, int>> searched;
  for (const auto& n : Lines("AI: unit (\\d+) found a path of (\\d+) nodes\n")) {
    if (n[1] >= 3) searched.insert({n[0], n[1]});
  }
  EXPECT_FALSE(searched.empty()) << errors_;
  bool followed = false;
  for (const auto& n : Lines("AI: unit (\\d+) reached path node (\\d+) of (\\d+)\n")) {
    followed = followed || (n[1] >= 3 && searched.count({n[0], n[2]}) > 0);
  }
  EXPECT_TRUE(followed) << errors_;
  // The computer walkers of both teams chose a target.
  std::set<int> choosers;
  for (const auto& n : Lines("AI: walker (\\d+) chose target (\\d+)\n")) choosers.insert(n[0]);
  EXPECT_GE(choosers.size(), 2u) << errors_;
  // A walker's phantom hit confirmed its target, its Engage took a weapon against it, and the
  // walker's real shots followed.
  bool confirmedThenFired = false;
  for (const auto& n : Lines("AI: walker (\\d+) phantom hit on (\\d+)\n")) {
    const std::string walker = std::to_string(n[0]);
    const size_t hit = errors_.find("AI: walker " + walker + " phantom hit on ");
    const size_t took = errors_.find("AI: walker " + walker + " took weapon ", hit);
    const size_t fired = errors_.find("AI: unit " + walker + " fired its first shot\n", hit);
    confirmedThenFired = confirmedThenFired || (took != std::string::npos && fired != std::string::npos);
  }
  EXPECT_TRUE(confirmedThenFired) << errors_;
  // The hovertanks fired too, the shots did damage, and team 0 cleared the street: victory,
  // long before the three minutes ran out.
  EXPECT_GE(Lines("AI: unit (\\d+) fired its first shot\n").size(), 3u) << errors_;
  EXPECT_EQ(results.rfind("PRIMARY_END_GAME=1\r\n", 0), 0u) << results << errors_;
  const std::regex inflicted("\ndamage_inflicted_by_squad (\\d+)\r");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(results, m, inflicted)) << results;
  EXPECT_GT(std::stoi(m[1].str()), 0) << results;
}

// The front end starts a campaign mission by its compiled script's name: the library, the
// script and the start file are named without the extension, and the start file it wrote is
// taken (removed when the results are written).
TEST_F(ProgramRun, ACampaignMissionNamedByItsCompiledScriptRuns) {
  const fs::path start = dir_.path() / "terall50.cfg";
  testsupport::WriteFile(start.string(), "");
  EXPECT_EQ(Run("script terall50.vkx", 50), 0) << errors_;
  EXPECT_EQ(errors_, "");
  EXPECT_FALSE(fs::exists(start));
  const std::string results = testsupport::ReadFile((dir_.path() / "GamesOut.cfg").string());
  EXPECT_NE(results.find("END_GAMESOUT.CFG"), std::string::npos) << results;
}

TEST_F(ProgramRun, CommandLineKeywordsAreSavedIntoPreferences) {
  EXPECT_EQ(Run("script default mode 3 window notimer", 50), 0) << errors_;
  const std::string vk = testsupport::ReadFile((dir_.path() / "VK.CFG").string());
  EXPECT_NE(vk.find("\r\nmode 3\r\n"), std::string::npos);
  EXPECT_NE(vk.find("\r\nFullScreen 0\r\n"), std::string::npos);
}

TEST_F(ProgramRun, FailuresStopWithAMessageAndNonZeroCode) {
  struct Case {
    const char* name;
    std::vector<const char*> removeFiles;
    const char* args;
    const char* message;
  } cases[] = {
      {"missing game archive", {"GAME.QPK"}, "script default", "SHUTDOWN: Failed to log game.qpk\n"},
      {"missing low-resolution archive", {"LORES.QPK"}, "script default", "SHUTDOWN: Failed to load lores.qpk\n"},
      {"unknown script library", {}, "script nosuch.vkx", "SHUTDOWN: Failed to log script library.\n"},
      {"no Glide run-time", {"glide2x.dll", "glide3x.dll"}, "script default glide", "No Glide run-time could be opened.\n"},
      {"no game server", {}, "host 127.0.0.1 port 4000", "SHUTDOWN: no connection\n"},
  };
  // The glide keyword wins over a preference file that asks for Rerado3D.
  testsupport::WriteFile((dir_.path() / "VK.CFG").string(), "Rerado3D 1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : c.removeFiles) fs::rename(dir_.path() / file, dir_.path() / (std::string(file) + ".away"));
    EXPECT_NE(Run(c.args), 0);
    // A network stop follows the connection's traffic statistics, and its reason is shown to the
    // player in the program's message box (here its text on standard error) before the stop.
    const std::string netStats = "NetStats:\nIn: Cur: 0  Ave: -1.000000  Max: 0\nOut: Cur: 0  Ave: -1.000000  Max: 0\n";
    const std::string shown = "Halvenmarch 2 message\nno connection\n";
    const bool network = std::string(c.args).find("host") != std::string::npos;
    EXPECT_EQ(errors_, network ? netStats + shown + c.message : std::string(c.message));
    for (const char* file : c.removeFiles) fs::rename(dir_.path() / (std::string(file) + ".away"), dir_.path() / file);
  }
}

TEST_F(ProgramRun, ScriptLibraryWithoutGoodScriptStops) {
  const char* bin = std::getenv("QUARN_TEST_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string packer = std::string(bin) + "/tools/qpkpack/qpkpack";
  const fs::path work = dir_.path();
  testsupport::WriteFile((work / "BAD.VKX").string(), "not a compiled script");
  testsupport::WriteFile((work / "notes.txt").string(), "no script here");
  const std::string pack = "cd '" + work.string() + "' && '" + packer + "' bad.qpk BAD.VKX && '" +
                           packer + "' empty.qpk notes.txt && rm BAD.VKX notes.txt";
  ASSERT_EQ(std::system(pack.c_str()), 0);

  EXPECT_NE(Run("script bad.vkx"), 0);
  EXPECT_EQ(errors_, "SHUTDOWN: Failed to load script.\n");
  EXPECT_NE(Run("script empty.vkx"), 0);
  EXPECT_EQ(errors_, "SHUTDOWN: Unable to locate script.\n");
}

TEST_F(ProgramRun, MissingHudFontStopsTheMissionLoad) {
  // A game archive without the HUD fonts: the load stops at the first of them.
  const char* bin = std::getenv("QUARN_TEST_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string packer = std::string(bin) + "/tools/qpkpack/qpkpack";
  testsupport::WriteFile((dir_.path() / "notes.txt").string(), "no fonts here");
  const std::string pack = "cd '" + dir_.path().string() + "' && rm GAME.QPK && '" + packer +
                           "' GAME.QPK notes.txt && rm notes.txt";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  EXPECT_NE(Run("script default", 50), 0);
  EXPECT_EQ(errors_, "SHUTDOWN: Failed to load 688.fon\n");
}

TEST_F(ProgramRun, NamedMissionRunsAndEndsWell) {
  ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir_.path()));
  // The demo set holds map 7 only; a map without its world mesh is a fatal stop.
  EXPECT_EQ(Run("script WALK city 7 team 2", 50), 0) << errors_;
  EXPECT_EQ(errors_, "");
}

TEST_F(ProgramRun, FailedPreferenceSaveIsReported) {
  testsupport::WriteFile((dir_.path() / "VK.CFG").string(), "Fog 0\r\n");
  fs::create_directory(dir_.path() / "VK.CFG.tmp");  // the temporary file cannot be made
  EXPECT_EQ(Run("script default", 20), 0);
  EXPECT_EQ(errors_, "Could not write VK.CFG.\n");
  EXPECT_EQ(testsupport::ReadFile((dir_.path() / "VK.CFG").string()), "Fog 0\r\n");
}

TEST_F(ProgramRun, MeshMissingFromTheArtArchiveStopsNamingIt) {
  // ART.QPK packed again from the generated models, without "bomb".
  const std::string bin = std::getenv("QUARN_TEST_BIN");
  const fs::path models = fs::path(bin) / "content" / "art_models";
  std::string command = "'" + bin + "/tools/qpkpack/qpkpack' '" + (dir_.path() / "ART.QPK").string() + "'";
  for (const fs::directory_entry& e : fs::directory_iterator(models)) {
    const std::string name = e.path().filename().string();
    if (name != "bomb.3DB" && name != "stamp") command += " '" + e.path().string() + "'";
  }
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(Run("script default", 20), 0);
  EXPECT_EQ(errors_, "SHUTDOWN: Failed to load 3d mesh 'bomb'\n");
}

TEST_F(ProgramRun, FirstFrameShowsTheLogoPicture) {
  ASSERT_EQ(setenv("QUARN_SAVE_FRAME", "1:logo.png", 1), 0);
  const int code = Run("script default", 5);
  unsetenv("QUARN_SAVE_FRAME");
  ASSERT_EQ(code, 0) << errors_;
  std::vector<uint32_t> frame;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::ReadPng((dir_.path() / "logo.png").string(), &frame, &w, &h));
  // The reference: the demo logo picture as imagegen draws it (256 x 256), stretched over the frame.
  Picture logo;
  ASSERT_TRUE(MakePicture("logo", 0, 256, 256, &logo));
  int close = 0, lit = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t got = frame[size_t(y) * size_t(w) + size_t(x)];
      const int index = logo.pixels[size_t(y * 256 / h) * 256 + size_t(x * 256 / w)];
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int expected = logo.palette[index * 3 + c];
        const int actual = int(got >> (16 - 8 * c)) & 0xFF;
        worst = std::max(worst, std::abs(expected - actual));
      }
      if (worst <= 24) ++close;
      if (got != 0) ++lit;
    }
  const int total = w * h;
  EXPECT_GT(lit, total * 99 / 100) << "the logo frame is blank";
  // Edges of the letters may fall one texel apart and the frame-rate text sits on top.
  EXPECT_GT(close, total * 95 / 100) << close << " of " << total << " pixels match the logo";
}

namespace {

// The demo mission seen from a fixed camera above a corner of the city (the whole city, the
// plain round it and the sky above), at frame 30 of a run without the timer (so every run
// steps the world alike).
constexpr const char* kCityCamera = "-75000,-50000,-75000,512,-200";
// The same camera looking level: the sun above the city and the street lamps' glows in view.
constexpr const char* kReferenceCamera = "-75000,-50000,-75000,512,0";
constexpr const char* kOtherSideCamera = "75000,-50000,75000,-1536,-200";

struct FrameDifference {
  int differing = 0;  // pixels with a channel more than 24 apart
  int total = 0;
};

FrameDifference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  FrameDifference d;
  d.total = int(a.size());
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int((a[i] >> (8 * c)) & 0xFF) - int((b[i] >> (8 * c)) & 0xFF)));
    if (worst > 24) ++d.differing;
  }
  return d;
}

}  // namespace

// Renew the reference on purpose (after a change that is meant to alter the picture) with
//   QUARN_RENEW_REFERENCE=1 ctest --test-dir build -R CityFrameMatchesTheReference
// which writes tests/rerado/reference/city_frame30.png from the run.
TEST_F(ProgramRun, CityFrameMatchesTheReference) {
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path reference = fs::path(source) / "tests/rerado/reference/city_frame30.png";
  auto render = [&](const char* camera, const char* file, std::vector<uint32_t>* frame, int* w, int* h) {
    RenderFrame("script default notimer", 30, file, camera, frame, w, h);
  };
  std::vector<uint32_t> frame, expected, other;
  int w = 0, h = 0, ew = 0, eh = 0, ow = 0, oh = 0;
  render(kReferenceCamera, "city.png", &frame, &w, &h);
  // The city fills most of the picture: a black or empty frame is a failure, not a picture.
  const auto lit = std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return (p & 0xFFFFFF) > 0x080808; });
  EXPECT_GT(lit, long(frame.size()) * 3 / 4);
  if (std::getenv("QUARN_RENEW_REFERENCE")) {
    fs::copy_file(dir_.path() / "city.png", reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference renewed: " << reference;
  }
  ASSERT_TRUE(platform::ReadPng(reference.string(), &expected, &ew, &eh)) << reference;
  ASSERT_EQ(w, ew);
  ASSERT_EQ(h, eh);
  // Tolerance: the frame-rate text of the overlay changes from run to run (about 0.2 %).
  const FrameDifference same = Compare(frame, expected);
  EXPECT_LE(same.differing, same.total / 100) << same.differing << " of " << same.total << " pixels differ";
  // The camera control works: the other side of the city is another picture.
  render(kOtherSideCamera, "other.png", &other, &ow, &oh);
  const FrameDifference across = Compare(other, expected);
  EXPECT_GT(across.differing, across.total / 10) << across.differing << " of " << across.total;
}

// The video card "Software Rasteriser" writes ChipSet 3: textures in the 4-4-4-4 alpha format and
// no fog table. The city is drawn lit there as with ChipSet 0, not in an unset fog colour: the
// middle of the view, all buildings, holds hardly a black pixel under either.
TEST_F(ProgramRun, TheCityIsDrawnLitUnderTheAlphaTextureMode) {
  for (const char* config : {"ChipSet 0\r\n", "ChipSet 3\r\n"}) {
    SCOPED_TRACE(config);
    testsupport::WriteFile((dir_.path() / "game.cfg").string(), config);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(RenderFrame("script default notimer", 30, "chipset.png", kCityCamera, &frame, &w, &h));
    int black = 0, area = 0;
    for (int y = h * 40 / 100; y < h * 80 / 100; ++y)
      for (int x = w * 20 / 100; x < w * 75 / 100; ++x, ++area) black += (frame[size_t(y) * w + x] & 0xF0F0F0) == 0;
    EXPECT_LT(black, area / 20) << black << " of " << area << " pixels black";
  }
}

// The Glide path as a user starts it: on Glide 3, on Glide 2 when only its run-time is there,
// each drawing the reference frame of the software path, the sun, the map pane and the frame-rate
// overlay with it. The run-times draw with the same rasteriser but keep a 16-bit W-buffer of their
// own, and the overlay's texts differ (the run-time's name, the frame rate): at most 1 % of the
// pixels below the overlay may differ (a channel more than 24 apart).
TEST_F(ProgramRun, GlidePathDrawsTheReferenceFrameOnBothRunTimes) {
  constexpr int kOverlayRows = 36;
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::vector<uint32_t> expected;
  int ew = 0, eh = 0;
  ASSERT_TRUE(platform::ReadPng((fs::path(source) / "tests/rerado/reference/city_frame30.png").string(), &expected, &ew, &eh));
  for (const char* version : {"Glide 3", "Glide 2"}) {
    SCOPED_TRACE(version);
    if (std::string(version) == "Glide 2") fs::remove(dir_.path() / "glide3x.dll");
    const std::string file = std::string(version[6] == '3' ? "g3" : "g2") + ".png";
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(RenderFrame("script default notimer glide", 30, file, kReferenceCamera, &frame, &w, &h));
    EXPECT_EQ(errors_, "");
    ASSERT_EQ(w, ew);
    ASSERT_EQ(h, eh);
    const size_t overlay = size_t(w) * kOverlayRows;
    const FrameDifference below = Compare(std::vector<uint32_t>(frame.begin() + long(overlay), frame.end()),
                                          std::vector<uint32_t>(expected.begin() + long(overlay), expected.end()));
    EXPECT_LE(below.differing, below.total / 100) << below.differing << " of " << below.total;
    // The overlay names the run-time in yellow where the software path names its device.
    const auto yellow = std::count_if(frame.begin(), frame.begin() + long(overlay), [](uint32_t p) {
      return ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0 && (p & 0xFF) < 0x20;
    });
    EXPECT_GT(yellow, 50) << "no overlay text";
  }
}

// The walkers' floating labels and the waypoint marker are panels painted into textures of the
// texture database and drawn with the objects at their entities; a label's text is light grey
// on nothing, which in the middle of the view only the label texts and the reticule are. At
// frame 135 of the patrol without the timer (its ninth second) the player looks down the street
// at the guard: its label ("Guard" over the distance) and the waypoint ring stand in the middle
// of the view. The Glide path, as a player who starts from the hub plays it, shows them in the
// same places.
TEST_F(ProgramRun, GlidePathDrawsTheWorldLabelsWhereRerado3DDoes) {
  auto render = [&](const std::string& args, const std::string& file, std::vector<uint32_t>* frame, int* w, int* h) {
    RenderFrame(args, 135, file, nullptr, frame, w, h);
  };
  auto isLabel = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    const int low = std::min({r, g, b}), high = std::max({r, g, b});
    return low >= 192 && high - low < 32;
  };
  std::vector<uint32_t> software, glide;
  int w = 0, h = 0, gw = 0, gh = 0;
  render("script patrol notimer", "software.png", &software, &w, &h);
  render("script patrol notimer glide", "glide.png", &glide, &gw, &gh);
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  int labelled = 0, alsoOnGlide = 0, onGlide = 0;
  // The middle of the view, between the panels of the HUD.
  for (int y = h / 4; y < 3 * h / 4; ++y)
    for (int x = w / 3; x < 2 * w / 3; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (isLabel(glide[i])) ++onGlide;
      if (!isLabel(software[i])) continue;
      ++labelled;
      if (isLabel(glide[i])) ++alsoOnGlide;
    }
  // The two texts take a couple of hundred pixels, the reticule a few tens.
  EXPECT_GT(labelled, 150) << "no labels on the software frame";
  EXPECT_GE(alsoOnGlide, labelled * 9 / 10) << alsoOnGlide << " of " << labelled << " label pixels on the Glide frame";
  EXPECT_LE(onGlide, labelled + labelled / 10) << onGlide << " label pixels on the Glide frame, " << labelled << " expected";
}

// The console words reach the loaded world mesh: the city's glass penthouses (translucent) and
// the towers' canopies (the 0x200 group) vanish at the second word of each; the first clears
// the hidden bit, as the polygons are at load, and changes nothing.
TEST_F(ProgramRun, ConsoleWordsHideTheWorldMeshGroups) {
  int width = 0;
  auto render = [&](const std::string& args, std::vector<uint32_t>* frame) {
    int h = 0;
    RenderFrame(args, 30, "words.png", kCityCamera, frame, &width, &h);
  };
  std::vector<uint32_t> plain;
  ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir_.path()));
  render("script WALK city 7 team 2 notimer", &plain);
  const struct {
    const char* words;
    bool changed;
  } cases[] = {
      {"  pushs \"translucent\"\n  config\n", false},
      {"  pushs \"translucent\"\n  config\n  pushs \"translucent\"\n  config\n", true},
      {"  pushs \"canopy\"\n  config\n  pushs \"canopy\"\n  config\n", true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir_.path(), c.words));
    std::vector<uint32_t> frame;
    render("script WALK city 7 team 2 notimer", &frame);
    // Below the overlay's two text lines (which change from run to run): a group that vanished
    // changes well over a thousand pixels; otherwise nothing but a stray pixel may differ.
    const size_t skip = size_t(width) * 64;
    ASSERT_GT(frame.size(), skip);
    const FrameDifference d = Compare(std::vector<uint32_t>(frame.begin() + long(skip), frame.end()),
                                      std::vector<uint32_t>(plain.begin() + long(skip), plain.end()));
    if (c.changed) {
      EXPECT_GT(d.differing, 1000) << c.words;
    } else {
      EXPECT_LE(d.differing, 20) << c.words;
    }
  }
}

namespace {

// Looking down a street of map 7 at its destructible building (the low one of the block just
// off the centre), whose roof fills the middle of the lower half of the frame.
constexpr const char* kBuildingCamera = "8625,-22000,-2000,0,-500";

struct Region {
  int x0, y0, x1, y1;
};

// Pixels of the region with a channel more than 24 apart.
int DifferingIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, const Region& r) {
  int differing = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int((a[i] >> (8 * c)) & 0xFF) - int((b[i] >> (8 * c)) & 0xFF)));
      if (worst > 24) ++differing;
    }
  return differing;
}

// Pixels in the rain's dark teal (red 0, green and blue 42: 0, 40, 41 as the display's 16 bits
// keep them).
int RainPixels(const std::vector<uint32_t>& frame) {
  return int(std::count_if(frame.begin(), frame.end(), [](uint32_t p) {
    const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
    return r == 0 && std::abs(g - 40) <= 2 && std::abs(b - 41) <= 2;
  }));
}

}  // namespace

// At its fifth second the patrol mission blows up the city's destructible building: before it
// the roof stands where the default mission shows it, after it the ground behind shows through;
// it rains in both. Frames 40 and 130 of runs without the timer (15 frames a second).
TEST_F(ProgramRun, PatrolBlowsUpTheCityBuildingAndItRains) {
  auto render = [&](const char* mission, int frameNumber, std::vector<uint32_t>* frame, int* w, int* h) {
    const std::string file = std::string(mission) + std::to_string(frameNumber) + ".png";
    RenderFrame(std::string("script ") + mission + " notimer", frameNumber, file, kBuildingCamera, frame, w, h);
  };
  std::vector<uint32_t> calmBefore, calmAfter, patrolBefore, patrolAfter;
  int w = 0, h = 0;
  render("default", 40, &calmBefore, &w, &h);
  render("default", 130, &calmAfter, &w, &h);
  render("patrol", 40, &patrolBefore, &w, &h);
  render("patrol", 130, &patrolAfter, &w, &h);
  ASSERT_EQ(patrolAfter.size(), size_t(w) * size_t(h));
  const Region roof{w * 3 / 8, h * 5 / 8, w * 5 / 8, h * 15 / 16};
  const int area = (roof.x1 - roof.x0) * (roof.y1 - roof.y0);
  // Before the blast only rain streaks cross the roof; after it, most of it is gone.
  const int before = DifferingIn(patrolBefore, calmBefore, w, roof);
  const int after = DifferingIn(patrolAfter, calmAfter, w, roof);
  EXPECT_LT(before, area / 10) << before << " of " << area;
  EXPECT_GT(after, area / 2) << after << " of " << area;
  // Map 7's environment brings rain: streaks of its colour (which nothing else in the city has)
  // cross every frame.
  for (const auto* frame : {&calmBefore, &calmAfter, &patrolBefore, &patrolAfter}) EXPECT_GT(RainPixels(*frame), 500);
}

namespace {

// Level cameras of the demo missions: in the rain of a street, along a wall, pressed against a
// building, and beside a tower whose light falls on the walls (which the pipeline then cuts
// into smaller, lit triangles).
struct FixedCamera {
  const char* name;
  const char* mission;
  const char* camera;
};
constexpr FixedCamera kStreetCameras[] = {
    {"in the rain", "default", "8625,-1500,-2000,0,0"},
    {"along a wall", "default", "1200,-1500,3000,0,0"},
    {"pressed against a building", "default", "1470,-1500,3000,300,-100"},
    {"beside a lit tower", "patrol", "-23900,-1500,-5000,150,0"},
};

}  // namespace

// The fast span loops draw the demo's street scenes as the per-pixel reference rasteriser does
// (QUARN_RASTER=reference), within the bound the reference frame tests use.
TEST_F(ProgramRun, StreetFramesMatchTheReferenceRasteriser) {
  for (const FixedCamera& c : kStreetCameras) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> frames[2];
    for (int reference = 0; reference < 2; ++reference) {
      if (reference) setenv("QUARN_RASTER", "reference", 1);
      int w = 0, h = 0;
      RenderFrame(std::string("script ") + c.mission + " notimer", 10, "street.png", c.camera, &frames[reference], &w, &h);
      unsetenv("QUARN_RASTER");
      ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    const FrameDifference d = Compare(frames[0], frames[1]);
    EXPECT_LE(d.differing, d.total / 100) << d.differing << " of " << d.total << " pixels differ";
  }
}

namespace {

// Pixels of the view's middle, clear of the HUD's panels, with a channel more than 4 apart from
// their right or lower neighbour, and the middle's size.
std::pair<int, int> ChangingPixels(const std::vector<uint32_t>& f, int w, int h) {
  auto apart = [&](int x0, int y0, int x1, int y1) {
    const uint32_t a = f[size_t(y0) * size_t(w) + size_t(x0)], b = f[size_t(y1) * size_t(w) + size_t(x1)];
    for (int c = 0; c < 3; ++c)
      if (std::abs(int((a >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF)) > 4) return true;
    return false;
  };
  int changing = 0, area = 0;
  for (int y = h * 35 / 100; y < h * 65 / 100; ++y)
    for (int x = w * 28 / 100; x < w * 72 / 100; ++x, ++area)
      if (apart(x, y, x + 1, y) || apart(x, y, x, y + 1)) ++changing;
  return {changing, area};
}

}  // namespace

// A walker pressed against a building sees the wall a few hundred units away, where one texel of
// the facade picture covers dozens of pixels: the detail pass lays the walls' grain over it. The
// view's middle then changes from pixel to pixel (a tenth of it and more; the bare picture, a few
// large smooth texels, changes at one pixel in forty), the fast span loops drawing it as the
// reference rasteriser does. With the hi-res textures that the front end starts missions with:
// the lo-res databases carry no detail pictures. The eye stands where the robot view puts it when
// the walker is pressed against the brick wall east of the first street, with a light near
// enough that the wall is cut into lit triangles, which take the detail pass too. The detailmap
// preference (the options screen's "Detail Mapping") switched off leaves the bare picture.
TEST_F(ProgramRun, AWallPressedAgainstShowsItsGrain) {
  auto render = [&](const std::string& config, bool reference, std::vector<uint32_t>* frame, int* w, int* h) {
    testsupport::WriteFile((dir_.path() / "game.cfg").string(), config);
    if (reference) setenv("QUARN_RASTER", "reference", 1);
    RenderFrame("script patrol notimer", 10, "wall.png", "1158,-870,2622,990,0", frame, w, h);
    unsetenv("QUARN_RASTER");
  };
  std::vector<uint32_t> frames[2];
  int w = 0, h = 0;
  for (int reference = 0; reference < 2; ++reference) render("HiresTextures 1\n", reference, &frames[reference], &w, &h);
  ASSERT_EQ(frames[0].size(), frames[1].size());
  const FrameDifference d = Compare(frames[0], frames[1]);
  EXPECT_LE(d.differing, d.total / 100) << d.differing << " of " << d.total << " pixels differ";
  const auto [changing, area] = ChangingPixels(frames[0], w, h);
  EXPECT_GE(changing, area / 10) << changing << " of " << area << " pixels differ from a neighbour";

  std::vector<uint32_t> bare;
  render("HiresTextures 1\ndetailmap 0\n", false, &bare, &w, &h);
  const auto [bareChanging, bareArea] = ChangingPixels(bare, w, h);
  EXPECT_LT(bareChanging, bareArea / 20) << bareChanging << " of " << bareArea << " pixels differ from a neighbour";
}

// A rain streak falls straight down: seen from a level camera it is a vertical run of pixels.
// A streak with an end beside, above or behind the view is cut where it leaves the view, not
// drawn from a stand-in point (long slanted lines fanning out from the top edge's middle).
TEST_F(ProgramRun, RainStreaksStandUprightFromALevelCamera) {
  for (const char* camera : {"8625,-1500,-2000,0,0", "1200,-1500,3000,0,0"}) {
    SCOPED_TRACE(camera);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_NO_FATAL_FAILURE(RenderFrame("script default notimer", 30, "rain.png", camera, &frame, &w, &h));
    auto rain = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < w && y < h && RainPixels({frame[size_t(y) * size_t(w) + size_t(x)]}) == 1;
    };
    // Rain pixels with neither neighbour above nor below in the rain's colour: only the ends of
    // the shortest streaks.
    int drops = 0, alone = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!rain(x, y)) continue;
        ++drops;
        if (!rain(x, y - 1) && !rain(x, y + 1)) ++alone;
      }
    EXPECT_GT(drops, 200);
    EXPECT_LE(alone, drops / 10) << alone << " of " << drops << " rain pixels stand alone";
  }
}
