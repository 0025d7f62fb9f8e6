// The quick sample interface over the mixer, driven frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/ail.h"
#include "sound_test_support.h"

namespace {

using soundtest::ConstantWav;
using soundtest::ManualOutput;
using soundtest::Pull;

TEST(QuickInterface, StatusAndPositionFollowMixedFramesOnly) {
  ManualOutput output;
  ASSERT_TRUE(output.started());
  const std::string image = ConstantWav(22050, 22050, 1000);  // one second
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  ASSERT_NE(h, 0);
  // A sample that was loaded but not yet played already reports done; stopped is kept for one that
  // was halted.
  EXPECT_EQ(AIL_quick_status(h), kAilDone);
  EXPECT_EQ(AIL_quick_ms_length(h), 1000);
  ASSERT_EQ(AIL_quick_play(h, 1), 1);
  EXPECT_EQ(AIL_quick_status(h), kAilPlaying);
  EXPECT_EQ(AIL_quick_ms_position(h), 0);
  // 11025 of the 22050 frames are half of the one-second sample, so 500 ms. The next pull brings
  // the total to 22049, one frame short of the end, to show that the status changes on the last
  // frame and not before.
  Pull(11025);
  EXPECT_EQ(AIL_quick_status(h), kAilPlaying);
  EXPECT_EQ(AIL_quick_ms_position(h), 500);
  Pull(11024);
  EXPECT_EQ(AIL_quick_status(h), kAilPlaying);
  Pull(1);
  EXPECT_EQ(AIL_quick_status(h), kAilDone);
  // Played again, it starts over.
  AIL_quick_play(h, 1);
  EXPECT_EQ(AIL_quick_ms_position(h), 0);
  Pull(2205);
  EXPECT_EQ(AIL_quick_ms_position(h), 100);
}

TEST(QuickInterface, LoopCountsAndHalting) {
  ManualOutput output;
  const std::string image = ConstantWav(22050, 2205, 1000);  // 100 ms
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  AIL_quick_play(h, 3);
  // Three passes of 2205 frames are 6615. Pulling 6614 leaves one frame of the last pass, so a
  // loop count that is off by one shows up here.
  Pull(2205 * 3 - 1);
  EXPECT_EQ(AIL_quick_status(h), kAilPlaying);
  Pull(1);
  EXPECT_EQ(AIL_quick_status(h), kAilDone);

  AIL_quick_play(h, 0);  // until halted
  // Fifty whole passes and 1103 frames more. The position counts within the current pass: 1103 /
  // 22050 s is 50 ms, not the 5050 ms played in all.
  Pull(2205 * 50 + 1103);
  EXPECT_EQ(AIL_quick_status(h), kAilPlaying);
  EXPECT_EQ(AIL_quick_ms_position(h), 50);
  AIL_quick_halt(h);
  EXPECT_EQ(AIL_quick_status(h), kAilStopped);
  const std::vector<int16_t> silent = Pull(100);
  EXPECT_EQ(silent[0], 0);
  EXPECT_EQ(AIL_quick_ms_position(h), 50);  // a halted sample keeps its place
}

TEST(QuickInterface, StartPositionAndResampling) {
  ManualOutput output(22050);
  // 11025 Hz ramp: each source frame spans two output frames, the second one interpolated.
  const std::string image = soundtest::RampWav(11025, 11025, 2);
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  // The position is set before the play, which must start from there and not from the beginning.
  AIL_quick_set_ms_position(h, 200);  // source frame 2205
  AIL_quick_play(h, 1);
  const std::vector<int16_t> out = Pull(4);
  // The output is interleaved stereo, so indexes 0, 2 and 4 are the left side of three frames in a
  // row. Source frame 2205 holds 4410 and frame 2206 holds 4412; the output frame between them is
  // their midpoint, 4411.
  EXPECT_EQ(out[0], 2205 * 2);
  EXPECT_EQ(out[2], 2205 * 2 + 1);
  EXPECT_EQ(out[4], 2206 * 2);
  EXPECT_EQ(out[1], out[0]);  // mono: the same on both sides
  // A whole second of the source takes 22050 output frames.
  Pull(22050 - 4 - 4410 - 1);
  // The skipped 2205 source frames stand for 4410 output frames, which leaves 17640. Four were
  // pulled above and 17635 just now, so one frame remains and the sample still plays.
  EXPECT_EQ(AIL_quick_status(h), kAilPlaying);
  Pull(2);
  EXPECT_EQ(AIL_quick_status(h), kAilDone);

  // Playing at twice the rate halves the time.
  AIL_quick_set_speed(h, 22050);
  AIL_quick_set_ms_position(h, 0);
  AIL_quick_play(h, 1);
  // At 22050 Hz each of the 11025 source frames fills one output frame, so the whole sample ends
  // within this pull.
  Pull(11025);
  EXPECT_EQ(AIL_quick_status(h), kAilDone);
}

TEST(QuickInterface, VolumeAndPanShapeTheMixedOutput) {
  ManualOutput output;
  const int16_t value = 20000;
  const std::string image = ConstantWav(22050, 22050, value);
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  // Independent reference: level volume/127, and a balance that fades only the far side.
  struct Case { int volume, pan; };
  // Centre, both ends and points between them. The last two cases lie outside the range and must
  // act as the nearest limit: {200, -5} as {127, 0}, and {-3, 300} as {0, 127}.
  const Case cases[] = {{127, 64}, {64, 64}, {1, 64}, {0, 64}, {127, 0}, {127, 127},
                        {127, 32}, {127, 96}, {100, 20}, {200, -5}, {-3, 300}};
  AIL_quick_play(h, 0);
  for (const Case& c : cases) {
    // The sample is already playing, so a new volume and pan must reach the frames mixed after
    // this call.
    AIL_quick_set_volume(h, c.volume, c.pan);
    const int volume = std::clamp(c.volume, 0, 127), pan = std::clamp(c.pan, 0, 127);
    const double level = value * volume / 127.0;
    // The divisors differ because the centre is 64: there are 63 steps up to 127 and 64 steps down
    // to 0, so each end silences its far side completely. Pan 96 gives left 20000 * 31 / 63, about
    // 9841, while right stays at 20000.
    const double left = level * (pan <= 64 ? 1.0 : (127 - pan) / 63.0);
    const double right = level * (pan >= 64 ? 1.0 : pan / 64.0);
    const std::vector<int16_t> out = Pull(8);
    // Indexes 14 and 15 are the left and right of the eighth frame pulled.
    EXPECT_NEAR(out[14], left, 2.0) << "volume " << c.volume << " pan " << c.pan;
    EXPECT_NEAR(out[15], right, 2.0) << "volume " << c.volume << " pan " << c.pan;
  }
}

TEST(QuickInterface, VoicesAddUpAndSaturate) {
  ManualOutput output;
  const std::string image = ConstantWav(22050, 1000, 12000);
  std::vector<AilHandle> handles;
  for (int i = 0; i < 3; ++i) {
    // Loading the same image again gives a separate handle, so one sound can play several times at
    // once.
    handles.push_back(AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_NE(handles.back(), 0);
  }
  EXPECT_NE(handles[0], handles[1]);
  AIL_quick_play(handles[0], 1);
  AIL_quick_play(handles[1], 1);
  EXPECT_EQ(Pull(1)[0], 24000);
  AIL_quick_play(handles[2], 1);
  // Three voices add up to 36000, above the 16-bit limit. Wrapped, the sum would come out as
  // -29536, a loud click.
  EXPECT_EQ(Pull(1)[0], 32767);  // clipped, not wrapped
}

TEST(QuickInterface, StereoSamplesKeepTheirSides) {
  ManualOutput output;
  wavgen::WavFormat format{22050, 16, 2};
  // Two frames with opposite signs, so that swapped or blended sides cannot pass for the right
  // ones.
  const std::string image = wavgen::EncodeWav(format, {1000, -2000, 1000, -2000});
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  AIL_quick_play(h, 1);
  const std::vector<int16_t> out = Pull(1);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -2000);
}

TEST(QuickInterface, BadHandlesAndImagesAnswerZero) {
  const std::string image = ConstantWav(22050, 100, 1);
  // Not started: nothing loads.
  EXPECT_EQ(AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size())), 0);
  ManualOutput output;
  // The size passed is one byte short of what the image's own headers promise.
  EXPECT_EQ(AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()) - 1), 0);  // truncated
  EXPECT_EQ(AIL_quick_load_mem(nullptr, 100), 0);
  const std::string notWav = "RIFF....AVI LIST";
  EXPECT_EQ(AIL_quick_load_mem(notWav.data(), static_cast<uint32_t>(notWav.size())), 0);
  // 0 is what a failed load returns, so callers may pass it on unchecked. Calls without a result
  // have nothing to compare here; they only have to return.
  for (AilHandle h : {0, 12345678, -1}) {
    EXPECT_EQ(AIL_quick_play(h, 1), 0);
    EXPECT_EQ(AIL_quick_status(h), 0);
    EXPECT_EQ(AIL_quick_ms_length(h), 0);
    EXPECT_EQ(AIL_quick_ms_position(h), 0);
    AIL_quick_halt(h);
    AIL_quick_set_volume(h, 1, 1);
    AIL_quick_set_speed(h, 1);
    AIL_quick_set_ms_position(h, 1);
    AIL_quick_unload(h);
  }
  // An unloaded handle is unknown from then on, and is never handed out again.
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  AIL_quick_unload(h);
  EXPECT_EQ(AIL_quick_status(h), 0);
  // Reusing the number would let a stale copy of the old handle control the new sample.
  EXPECT_NE(AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size())), h);
}

TEST(QuickInterface, StartUpChecksItsArgumentsAndShutdownForgetsSamples) {
  platform::sound::SetManualMixing(true);
  EXPECT_EQ(AIL_quick_startup(0, 0, 22050, 16, 2), 0);  // no digital output asked for
  EXPECT_EQ(AIL_quick_startup(1, 0, 22050, 12, 2), 0);
  EXPECT_EQ(AIL_quick_startup(1, 0, 0, 16, 2), 0);
  EXPECT_EQ(AIL_quick_startup(1, 0, 22050, 16, 3), 0);
  // None of the refused start-ups may leave an output running.
  EXPECT_EQ(platform::sound::OutputRate(), 0);
  ASSERT_EQ(AIL_quick_startup(2, 2, 11025, 8, 1), 1);
  EXPECT_EQ(platform::sound::OutputRate(), 11025);
  EXPECT_EQ(AIL_quick_startup(1, 0, 44100, 16, 2), 1);  // running: unchanged
  EXPECT_EQ(platform::sound::OutputRate(), 11025);
  // Preset to null so that the check proves the call wrote a driver.
  void* driver = nullptr;
  AIL_quick_handles(&driver);
  EXPECT_NE(driver, nullptr);
  const std::string image = ConstantWav(11025, 100, 1);
  const AilHandle h = AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size()));
  AIL_quick_shutdown();
  EXPECT_EQ(platform::sound::OutputRate(), 0);
  // Manual mixing is still on, but without an output there is nothing to mix, so the count of
  // frames is 0.
  EXPECT_EQ(platform::sound::MixFrames(nullptr, 10), 0);
  AIL_quick_startup(1, 0, 22050, 16, 2);
  EXPECT_EQ(AIL_quick_status(h), 0);  // the old handle reaches nothing
  AIL_quick_shutdown();
}

TEST(QuickInterface, OpensARealDeviceWithTheDummyDriver) {
  platform::sound::SetManualMixing(false);
  ASSERT_EQ(AIL_quick_startup(1, 0, 22050, 16, 2), 1) << "SDL_AUDIODRIVER=" << (std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "");
  // The device thread mixes; the test may not pull frames itself.
  EXPECT_EQ(platform::sound::MixFrames(nullptr, 10), 0);
  // Loading must also work while the device thread is running, not only under manual mixing.
  const std::string image = ConstantWav(22050, 100, 1);
  EXPECT_NE(AIL_quick_load_mem(image.data(), static_cast<uint32_t>(image.size())), 0);
  AIL_quick_shutdown();
  EXPECT_EQ(platform::sound::OutputRate(), 0);
  platform::sound::SetManualMixing(true);
}

}  // namespace
