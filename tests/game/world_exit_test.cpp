// A mission program that ends through exit() with its mission still loaded (a fatal stop, the
// display going away) leaves the world to the static destructors, which run in no order the
// world chose. The case runs this program again with one child case, so that the exit is the
// program's own; under the sanitizers a freed object touched on the way out ends it with an error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "real_display.h"
#include "world_test_support.h"

namespace {

constexpr const char* kChildVariable = "QUARN_WORLD_EXIT_CHILD";

class ExitWithAMissionLoaded : public WorldTest {
 protected:
  // The child leaves without the fixture's unload.
  void TearDown() override {
    if (!std::getenv(kChildVariable)) WorldTest::TearDown();
  }
};

TEST_F(ExitWithAMissionLoaded, Child) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by ExitWithAMissionLoaded.TheProgramEnds";
  // Units with their AI (awareness, motion, fire control) and the shots and effects they leave.
  for (int32_t i = 0; i < 3; ++i) ASSERT_GT(Make(E_HTANK, 0, 0, Vec3i{i * 400, -1000, 0}), 0);
  ASSERT_GT(Make(E_TOWER, 0, -1, Vec3i{0, -1000, 2000}), 0);
  for (int tick = 0; tick < 10; ++tick) UpdateEntities();
  std::exit(0);
}

TEST_F(ExitWithAMissionLoaded, TheProgramEnds) {
  EXPECT_EQ(testsupport::RunCaseAlone(kChildVariable, "ExitWithAMissionLoaded.Child", 60), 0)
      << "-1: it never ended; else the child's error is above";
}

}  // namespace
