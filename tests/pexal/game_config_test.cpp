// game.cfg as the options screen reads and writes it: the 18 lines byte for byte, the reading
// rules (key case, separators, numbers, words, long lines), and a write that fails keeping the
// file the user had.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "pexal/game_config.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const char kDefaults[] =
    "AutoHeadTracking 0\r\nHiresTextures 1\r\nFog 1\r\n8bitTextures 0\r\nDynamicLighting 1\r\nSkyDome 1\r\n"
    "Rerado3D 1\r\nFilter 1\r\nGlow 1\r\nDetailMap 1\r\nFullScreen 1\r\nChipSet 0\r\nDevice -1\r\nMode 2\r\n"
    "JoyMode 0\r\nJoy_ZTwist 0\r\nJoy_TurnRev 0\r\nVideoCard \r\n";

// The defaults with one line replaced.
std::string With(const std::string& from, const std::string& to) {
  std::string text = kDefaults;
  const size_t at = text.find(from + "\r\n");
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(GameCfg, TheDefaultsAndEveryChangedFieldWriteTheirLine) {
  EXPECT_EQ(GameCfgText(GameConfig()), kDefaults);
  struct Case {
    std::function<void(GameConfig&)> change;
    const char* from;
    const char* to;
  } cases[] = {
      {[](GameConfig& c) { c.autoHeadTracking = true; }, "AutoHeadTracking 0", "AutoHeadTracking 1"},
      {[](GameConfig& c) { c.hiresTextures = false; }, "HiresTextures 1", "HiresTextures 0"},
      {[](GameConfig& c) { c.fog = false; }, "Fog 1", "Fog 0"},
      {[](GameConfig& c) { c.eightBitTextures = true; }, "8bitTextures 0", "8bitTextures 1"},
      {[](GameConfig& c) { c.dynamicLighting = false; }, "DynamicLighting 1", "DynamicLighting 0"},
      {[](GameConfig& c) { c.skyDome = false; }, "SkyDome 1", "SkyDome 0"},
      {[](GameConfig& c) { c.rerado3D = false; }, "Rerado3D 1", "Rerado3D 0"},
      {[](GameConfig& c) { c.filter = false; }, "Filter 1", "Filter 0"},
      {[](GameConfig& c) { c.glow = false; }, "Glow 1", "Glow 0"},
      {[](GameConfig& c) { c.detailMap = false; }, "DetailMap 1", "DetailMap 0"},
      {[](GameConfig& c) { c.chipSet = 3; }, "ChipSet 0", "ChipSet 3"},
      {[](GameConfig& c) { c.device = 2; }, "Device -1", "Device 2"},
      {[](GameConfig& c) { c.mode = 3; }, "Mode 2", "Mode 3"},
      {[](GameConfig& c) { c.joyMode = 2; }, "JoyMode 0", "JoyMode 2"},
      {[](GameConfig& c) { c.joyZTwist = 1; }, "Joy_ZTwist 0", "Joy_ZTwist 1"},
      {[](GameConfig& c) { c.joyTurnRev = 2; }, "Joy_TurnRev 0", "Joy_TurnRev 2"},
      {[](GameConfig& c) { c.videoCard = "3Dfx Reference Card"; }, "VideoCard ", "VideoCard 3Dfx Reference Card"},
      {[](GameConfig& c) { c.resolutionName = "640x480 16bit color"; }, "Mode 2", "Mode 2"},  // never written
  };
  for (const Case& c : cases) {
    GameConfig config;
    c.change(config);
    EXPECT_EQ(GameCfgText(config), With(c.from, c.to)) << c.to;
  }
}

// The mission program's preference test reads this very text (tests/game/config_file_test.cpp,
// FrontEndGameCfgReadsAsPreferences): the options screen writes it for these settings.
TEST(GameCfg, TheTextTheMissionProgramIsTestedWithIsWhatTheScreenWrites) {
  GameConfig c;
  c.hiresTextures = true;
  c.fog = c.dynamicLighting = c.skyDome = c.rerado3D = c.filter = c.glow = c.detailMap = false;
  c.eightBitTextures = true;
  c.chipSet = 4;
  c.mode = 3;
  c.joyMode = 2;
  c.joyZTwist = 1;
  c.joyTurnRev = 2;
  c.videoCard = "3Dfx Reference Card";
  EXPECT_EQ(GameCfgText(c),
            "AutoHeadTracking 0\r\nHiresTextures 1\r\nFog 0\r\n8bitTextures 1\r\n"
            "DynamicLighting 0\r\nSkyDome 0\r\nRerado3D 0\r\nFilter 0\r\nGlow 0\r\n"
            "DetailMap 0\r\nFullScreen 1\r\nChipSet 4\r\nDevice -1\r\nMode 3\r\n"
            "JoyMode 2\r\nJoy_ZTwist 1\r\nJoy_TurnRev 2\r\nVideoCard 3Dfx Reference Card\r\n");
}

TEST(GameCfg, ReadingRules) {
  testsupport::TempDir dir(true);
  struct Case {
    const char* name;
    std::string file;
    std::function<bool(const GameConfig&)> check;
  } cases[] = {
      {"lower-case keys", "fog 0\nmode 1\njoy_ztwist 2\n",
       [](const GameConfig& c) { return !c.fog && c.mode == 1 && c.joyZTwist == 2; }},
      {"= and \" = \"", "Mode=3\r\nJoyMode = 1\r\n", [](const GameConfig& c) { return c.mode == 3 && c.joyMode == 1; }},
      {"a word is false", "Fog yes\nGlow true\n", [](const GameConfig& c) { return !c.fog && !c.glow; }},
      {"leading digits", "Mode 3abc\nFog 2\n", [](const GameConfig& c) { return c.mode == 3 && c.fog; }},
      {"a negative device", "Device -1\n", [](const GameConfig& c) { return c.device == -1; }},
      {"numbers saturate", "Device 99999999999\nMode -99999999999\n",
       [](const GameConfig& c) { return c.device == INT_MAX && c.mode == INT_MIN; }},
      {"a card name with blanks", "VideoCard 3Dfx Reference Card\r\n",
       [](const GameConfig& c) { return c.videoCard == "3Dfx Reference Card"; }},
      {"the last line counts", "Mode 1\nMode 0\nVideoCard A\nVideoCard B",
       [](const GameConfig& c) { return c.mode == 0 && c.videoCard == "B"; }},
      {"recomputed keys are not read", "Rerado3D 0\nChipSet 7\nFullScreen 0\n",
       [](const GameConfig& c) { return c.rerado3D && c.chipSet == 0; }},
      {"unknown keys and blank lines", "\n\nWhatever 1\n# Fog 0\n", [](const GameConfig& c) { return c.fog; }},
      // The rest of a line over 255 characters is skipped, never read as a line of its own.
      {"a long line", "VideoCard " + std::string(245, 'x') + "Fog 0\nMode 1\n",
       [](const GameConfig& c) { return c.fog && c.mode == 1 && c.videoCard == std::string(245, 'x'); }},
      // A zero byte cuts only its own line short: the line after it is read.
      {"zero bytes", std::string("Fog 0\n\0junk\nGlow 0\nZZ\0Mode 3\nMode 1\n", 36),
       [](const GameConfig& c) { return !c.fog && !c.glow && c.mode == 1; }},
  };
  for (const Case& c : cases) {
    testsupport::WriteFile("game.cfg", c.file);
    GameConfig config;
    EXPECT_TRUE(ReadGameCfg(config)) << c.name;
    EXPECT_TRUE(c.check(config)) << c.name << ":\n" << GameCfgText(config);
  }
  // Without the file the record keeps what it holds.
  fs::remove("game.cfg");
  GameConfig config;
  config.mode = 1;
  EXPECT_FALSE(ReadGameCfg(config));
  EXPECT_EQ(config.mode, 1);
}

TEST(GameCfg, WrittenReadBackAndAFullScreenOfZeroIsNotKept) {
  testsupport::TempDir dir(true);
  testsupport::WriteFile("GAME.CFG", "FullScreen 0\nFog 0\n");
  GameConfig config;
  ASSERT_TRUE(ReadGameCfg(config));  // the name matches whatever its case
  ASSERT_TRUE(WriteGameCfg(config));
  EXPECT_EQ(testsupport::ReadFile("GAME.CFG"), With("Fog 1", "Fog 0"));
  EXPECT_FALSE(fs::exists("game.cfg"));  // the file the user had, not a second one
  EXPECT_FALSE(fs::exists("GAME.CFG.tmp"));
}

TEST(GameCfg, AFailedWriteKeepsTheOldFile) {
  testsupport::TempDir dir(true);
  testsupport::WriteFile("game.cfg", "Fog 0\n");
  fs::create_directory("game.cfg.tmp");  // the temporary file cannot be made
  GameConfig config;
  EXPECT_FALSE(WriteGameCfg(config));
  EXPECT_EQ(testsupport::ReadFile("game.cfg"), "Fog 0\n");
}

}  // namespace
