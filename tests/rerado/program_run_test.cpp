// Runs the installed program the way a user would: headless, in a copy of the game directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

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
    for (const fs::directory_entry& e : fs::directory_iterator(gameDir))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_.path() / e.path().filename());
    fs::permissions(dir_.path() / "quarn2.fun", fs::perms::owner_exec, fs::perm_options::add);
    fs::remove(dir_.path() / "VK.CFG");
  }

  // Runs quarn2.fun with the arguments; returns its exit code, stderr in errors_.
  int Run(const std::string& args, int frames = 300) {
    const std::string err = (dir_.path() / "stderr.txt").string();
    const std::string command = "cd '" + dir_.path().string() +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=" +
                                std::to_string(frames) + " ./quarn2.fun " + args + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    errors_ = testsupport::ReadFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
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

TEST_F(ProgramRun, CommandLineKeywordsAreSavedIntoPreferences) {
  EXPECT_EQ(Run("script default mode 3 window notimer", 50), 0) << errors_;
  const std::string vk = testsupport::ReadFile((dir_.path() / "VK.CFG").string());
  EXPECT_NE(vk.find("\r\nmode 3\r\n"), std::string::npos);
  EXPECT_NE(vk.find("\r\nFullScreen 0\r\n"), std::string::npos);
}

TEST_F(ProgramRun, FailuresStopWithAMessageAndNonZeroCode) {
  struct Case {
    const char* name;
    const char* removeFile;
    const char* args;
    const char* message;
  } cases[] = {
      {"missing game archive", "GAME.QPK", "script default", "SHUTDOWN: Failed to log game.qpk\n"},
      {"missing low-resolution archive", "LORES.QPK", "script default", "SHUTDOWN: Failed to load lores.qpk\n"},
      {"unknown script library", nullptr, "script nosuch.vkx", "SHUTDOWN: Failed to log script library.\n"},
      {"no Glide run-time", nullptr, "script default glide", "No Glide run-time could be opened.\n"},
  };
  // The glide keyword wins over a preference file that asks for Rerado3D.
  testsupport::WriteFile((dir_.path() / "VK.CFG").string(), "Rerado3D 1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path saved;
    if (c.removeFile) {
      saved = dir_.path() / (std::string(c.removeFile) + ".away");
      fs::rename(dir_.path() / c.removeFile, saved);
    }
    EXPECT_NE(Run(c.args), 0);
    EXPECT_EQ(errors_, c.message);
    if (c.removeFile) fs::rename(saved, dir_.path() / c.removeFile);
  }
}
