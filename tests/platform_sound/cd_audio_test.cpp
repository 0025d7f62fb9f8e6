// CD audio from "music/trackNN.wav", driven frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sound/ail.h"
#include "sound_test_support.h"
#include "test_support.h"

namespace {

using soundtest::ConstantWav;
using soundtest::Pull;

// A music folder with tracks of 1000, 500 and 250 ms at 8000 Hz holding the values 1000,
// 2000 and 3000, so the output tells which track plays.
void MakeDisc(const testsupport::TempDir& dir) {
  // The files last 1000, 500 and 250 ms, so the disc is 1750 ms long. The ranges in the cases
  // below are worked out from these lengths.
  std::filesystem::create_directory(dir.path() / "music");
  testsupport::WriteFile(dir.file("music/track01.wav"), ConstantWav(8000, 8000, 1000));
  testsupport::WriteFile(dir.file("music/track02.wav"), ConstantWav(8000, 4000, 2000));
  testsupport::WriteFile(dir.file("music/track03.wav"), ConstantWav(8000, 2000, 3000));
}

// Every case starts in manual mixing, so the disc moves on only when Pull mixes frames and
// positions can be checked to the exact frame.
class CdAudio : public testing::Test {
 protected:
  void SetUp() override { platform::sound::SetManualMixing(true); }
};

TEST_F(CdAudio, WithoutAMusicFolderThereIsNoDrive) {
  testsupport::TempDir dir(true);
  EXPECT_EQ(AIL_redbook_open(0), 0);
  std::filesystem::create_directory(dir.path() / "music");
  testsupport::WriteFile(dir.file("music/track02.wav"), ConstantWav(8000, 10, 1));  // no track 1
  EXPECT_EQ(AIL_redbook_open(0), 0);
  // A rate of 0 means that no output is running: a refused open must not leave one behind.
  EXPECT_EQ(platform::sound::OutputRate(), 0);
  // Calls on a drive that is not open answer 0.
  EXPECT_EQ(AIL_redbook_tracks(1), 0);
  EXPECT_EQ(AIL_redbook_status(1), 0);
  AIL_redbook_play(1, 0, 100);
}

TEST_F(CdAudio, TracksLieEndToEnd) {
  testsupport::TempDir dir(true);
  MakeDisc(dir);
  const AilHandle drive = AIL_redbook_open(0);
  ASSERT_NE(drive, 0);
  EXPECT_EQ(AIL_redbook_tracks(drive), 3);
  // Positions are milliseconds on one line through the whole disc. Track 2 starts where track 1
  // ends, at 1000, and ends at 1000 + 500 = 1500; track 3 ends at 1500 + 250 = 1750.
  const struct { int track; uint32_t start, end; } expected[] = {{1, 0, 1000}, {2, 1000, 1500}, {3, 1500, 1750}};
  for (const auto& e : expected) {
    // Preset to 99 so that a call which leaves its results unwritten fails, even for track 1,
    // whose start is 0.
    uint32_t start = 99, end = 99;
    AIL_redbook_track_info(drive, e.track, &start, &end);
    EXPECT_EQ(start, e.start) << e.track;
    EXPECT_EQ(end, e.end) << e.track;
  }
  uint32_t start = 99, end = 99;
  AIL_redbook_track_info(drive, 4, &start, &end);
  EXPECT_EQ(start + end, 0u);
  EXPECT_NE(AIL_redbook_id(drive), 0u);
  AIL_redbook_close(drive);
  EXPECT_EQ(platform::sound::OutputRate(), 0);
}

TEST_F(CdAudio, PlaysARangeAcrossTracksAndStopsAtItsEnd) {
  testsupport::TempDir dir(true);
  MakeDisc(dir);
  const AilHandle drive = AIL_redbook_open(0);
  ASSERT_NE(drive, 0);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookStopped);
  AIL_redbook_play(drive, 900, 1200);  // the last 100 ms of track 1, the first 200 of track 2
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookPlaying);
  EXPECT_EQ(AIL_redbook_track(drive), 1);
  EXPECT_EQ(AIL_redbook_position(drive), 900u);
  EXPECT_EQ(Pull(1)[0], 1000);
  // One of the 2205 frames has been pulled already, so 2204 more bring the position exactly to
  // 1000 ms, where track 2 takes over.
  Pull(2205 - 1);  // 100 ms at 22050
  EXPECT_EQ(AIL_redbook_track(drive), 2);
  EXPECT_EQ(Pull(1)[1], 2000);
  AIL_redbook_pause(drive);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookPaused);
  // While paused the output is silent and the position holds. If these 100 frames counted, the
  // range would end too early for the checks below.
  EXPECT_EQ(Pull(100)[0], 0);
  AIL_redbook_resume(drive);
  // The 200 ms of track 2 are 4410 frames. One went before the pause and 4408 go here, so a single
  // frame is left and the drive still plays; the next pull crosses the end.
  Pull(4410 - 2);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookPlaying);
  Pull(2);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookStopped);
  EXPECT_EQ(AIL_redbook_position(drive), 1200u);
  EXPECT_EQ(Pull(1)[0], 0);
  AIL_redbook_close(drive);
}

TEST_F(CdAudio, VolumeEjectAndEmptyRanges) {
  testsupport::TempDir dir(true);
  MakeDisc(dir);
  const AilHandle drive = AIL_redbook_open(0);
  ASSERT_NE(drive, 0);
  EXPECT_EQ(AIL_redbook_volume(drive), 127);
  AIL_redbook_set_volume(drive, 64);
  AIL_redbook_play(drive, 1500, 99999);  // track 3 to the end of the disc
  // 3000 * 64 / 127 is about 1511.8, and the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(Pull(1)[0], 3000 * 64 / 127.0, 1.0);
  AIL_redbook_stop(drive);
  AIL_redbook_play(drive, 1750, 1800);  // past the end: nothing
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookStopped);
  AIL_redbook_play(drive, 500, 500);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookStopped);
  AIL_redbook_eject(drive);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookTrayOpen);
  EXPECT_EQ(AIL_redbook_tracks(drive), 0);
  AIL_redbook_play(drive, 0, 100);
  EXPECT_EQ(AIL_redbook_status(drive), kRedbookTrayOpen);
  AIL_redbook_retract(drive);
  EXPECT_EQ(AIL_redbook_tracks(drive), 3);
  AIL_redbook_close(drive);
}

TEST_F(CdAudio, KeepsTheOutputWhileTheQuickInterfaceStops) {
  testsupport::TempDir dir(true);
  MakeDisc(dir);
  ASSERT_EQ(AIL_quick_startup(1, 0, 22050, 16, 2), 1);
  const AilHandle drive = AIL_redbook_open(0);
  ASSERT_NE(drive, 0);
  // The drive opened while the quick interface had the output running. The output must outlast
  // this shutdown and end only when the drive closes.
  AIL_quick_shutdown();
  AIL_redbook_play(drive, 0, 1000);
  EXPECT_EQ(Pull(1)[0], 1000);
  AIL_redbook_close(drive);
  EXPECT_EQ(platform::sound::OutputRate(), 0);
}

TEST_F(CdAudio, ABadTrackEndsTheDisc) {
  testsupport::TempDir dir(true);
  MakeDisc(dir);
  // Four bytes are not a usable WAV. Tracks are counted up to the first bad one, so the good track
  // 3 behind it is not counted either.
  testsupport::WriteFile(dir.file("music/track02.wav"), "RIFF");
  const AilHandle drive = AIL_redbook_open(0);
  ASSERT_NE(drive, 0);
  EXPECT_EQ(AIL_redbook_tracks(drive), 1);
  AIL_redbook_close(drive);
}

}  // namespace
