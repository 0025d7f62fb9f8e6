// Ending the program while sound plays, and stopping the sound without waiting for the device
// thread. The exit case runs this program again with one child case, so that the exit is the
// program's own, with its static objects destroyed as a mission program's are.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/sound/ail.h"
#include "real_display.h"
#include "sound_test_support.h"

namespace {

constexpr const char* kChildVariable = "QUARN_SOUND_EXIT_CHILD";

// A sound image and the handle a static object stops at exit, as the owner of a looping effect
// does. Both exist before the sound system starts, so they are destroyed after its own statics.
std::string g_exitImage;
struct StopsAtExit {
  AilHandle handle = 0;
  ~StopsAtExit() {
    if (!handle) return;
    AIL_quick_halt(handle);
    if (AIL_quick_status(handle) != kAilStopped) _exit(3);
  }
} g_stopsAtExit;

TEST(ExitWithSoundPlaying, Child) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by ExitWithSoundPlaying.TheProgramEnds";
  platform::sound::SetManualMixing(false);
  ASSERT_EQ(AIL_quick_startup(1, 0, 22050, 16, 2), 1);
  g_exitImage = soundtest::ConstantWav(22050, 2205, 1000);
  g_stopsAtExit.handle = AIL_quick_load_mem(g_exitImage.data(), static_cast<uint32_t>(g_exitImage.size()));
  ASSERT_EQ(AIL_quick_play(g_stopsAtExit.handle, 0), 1);
  // The device thread mixes the sample when it has moved.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AIL_quick_ms_position(g_stopsAtExit.handle) == 0 && std::chrono::steady_clock::now() < end) {
  }
  EXPECT_NE(AIL_quick_ms_position(g_stopsAtExit.handle), 0);
}

// Seen when the display went away under a message box: the exit's handlers waited for ever on
// the freed mixer's lock, and the device thread went on mixing from freed samples.
TEST(ExitWithSoundPlaying, TheProgramEnds) {
  EXPECT_EQ(testsupport::RunCaseAlone(kChildVariable, "ExitWithSoundPlaying.Child", 60), 0)
      << "-1: it never ended; 3: the sample still played";
}

// A buffer lasts a second at 1000 frames a second, and the device thread sleeps that long
// between pulls: a stop that waited for it cost up to that much at every program's end.
TEST(QuickInterface, ShutdownDoesNotWaitForTheDeviceThread) {
  platform::sound::SetManualMixing(false);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(AIL_quick_startup(1, 0, 1000, 16, 2), 1);
    const auto start = std::chrono::steady_clock::now();
    AIL_quick_shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "round " << round;
    EXPECT_EQ(platform::sound::OutputRate(), 0);
  }
  // Another format, and manual mixing, still get an output of their own.
  ASSERT_EQ(AIL_quick_startup(1, 0, 22050, 8, 1), 1);
  EXPECT_EQ(platform::sound::OutputRate(), 22050);
  EXPECT_EQ(platform::sound::MixFrames(nullptr, 10), 0);  // the device thread mixes
  AIL_quick_shutdown();
  platform::sound::SetManualMixing(true);
  ASSERT_EQ(AIL_quick_startup(1, 0, 22050, 8, 1), 1);
  EXPECT_EQ(platform::sound::MixFrames(nullptr, 10), 10);
  AIL_quick_shutdown();
}

}  // namespace
