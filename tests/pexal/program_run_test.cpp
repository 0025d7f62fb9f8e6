// Runs the installed front end the way a user would: headless, in a copy of the game directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/present.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class FrontEndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* gameDir = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
    ASSERT_TRUE(fs::exists(fs::path(gameDir) / "pexal.fun")) << "the front end is not built";
    for (const fs::directory_entry& e : fs::directory_iterator(gameDir))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_.path() / e.path().filename());
  }

  // Runs a program of the game directory with the environment settings; returns its exit
  // code, stderr in errors_. The timeout keeps a program that never ends from hanging the test.
  int Run(const std::string& env, const std::string& command) {
    const std::string err = (dir_.path() / "stderr.txt").string();
    const std::string line = "cd '" + dir_.path().string() +
                             "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " timeout -s KILL 60 ./" +
                             command + " 2>'" + err + "'";
    const int status = std::system(line.c_str());
    errors_ = testsupport::ReadFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  std::string Path(const char* name) const { return (dir_.path() / name).string(); }

  testsupport::TempDir dir_;
  std::string errors_;
};

// True when some pixel of the top-left 16x16 differs from the cleared (black) screen and the
// rest of the screen is black: the arrow cursor at its start position, nothing else.
bool ShowsOnlyTheArrow(const std::vector<uint32_t>& pixels, int width, int height) {
  bool arrow = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool lit = (pixels[size_t(y) * width + x] & 0xFFFFFF) != 0;
      if (x < 16 && y < 16) arrow |= lit;
      else if (lit) return false;
    }
  return arrow;
}

}  // namespace

TEST_F(FrontEndRun, UnknownOptionEndsAtOnceWithCodeOne) {
  EXPECT_EQ(Run("", "pexal.fun /bogus"), 1);
  EXPECT_NE(errors_.find("/bogus"), std::string::npos) << errors_;
}

TEST_F(FrontEndRun, LaunchStartsTheFrontEndAndBothEndWell) {
  EXPECT_EQ(Run("QUARN_MAX_FRAMES=30 QUARN_SAVE_FRAME=5:" + Path("f.png"), "launch"), 0) << errors_;
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(platform::ReadPng(Path("f.png"), &pixels, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_TRUE(ShowsOnlyTheArrow(pixels, width, height));
}

TEST_F(FrontEndRun, EscapeEndsTheFrontEnd) {
  testsupport::WriteFile(Path("esc.txt"), "10 key 27\n");
  EXPECT_EQ(Run("QUARN_INPUT=" + Path("esc.txt"), "pexal.fun"), 0) << errors_;
}
