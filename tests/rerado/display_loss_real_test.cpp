// The display going away under a running mission: the X library ends the program through exit()
// with the mission still loaded, so its world, its units' AI and the sounds that static objects
// own are left to the static destructors, which run in no order of the mission's choosing. The
// program must end without touching what one of them already freed (the sanitizer build reports
// it on standard error).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "real_display.h"
#include "real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

TEST(DisplayLossRealInput, TheMissionProgramEndsWithoutTouchingFreedObjects) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  for (const bool glide : {false, true}) {
    SCOPED_TRACE(glide ? "Glide" : "Rerado3D");
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir.path())) << "QUARN_GAME_DIR is not set";
    fs::remove(dir.path() / "VK.CFG");
    auto display = std::make_unique<testsupport::RealDisplay>();
    ASSERT_TRUE(display->ok()) << "Xvfb did not start";
    testsupport::RealRun run(*display, dir.path().string(), "", std::string("quarn2.fun script patrol window") + (glide ? " glide" : ""));
    // The Glide path's window is the one its board opens, under a title of its own.
    const testsupport::WindowPlace window = display->Window(glide ? "Halvenmarch 2 - QuarnPods" : "Halvenmarch 2");
    ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
    ASSERT_GT(testsupport::WaitUntilStanding(*display, window, dir.path() / "standing.png"), 0)
        << "the mission never stood\n" << run.Errors();
    display.reset();  // the X server ends
    EXPECT_NE(run.Wait(60), -1) << "the program did not end\n" << run.Errors();
    const std::string errors = run.Errors();
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  }
}
