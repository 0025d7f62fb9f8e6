// The sound module over the frame-driven mixer, in the build this executable links.
#include "common/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound/ail.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"
#include "tools/qpkpack/qpk_writer.h"
#include "tools/wavgen/wav_writer.h"

namespace {

constexpr int kRate = 22050;  // the module's output rate

// A mono sample of `ms` milliseconds at the output rate holding one value.
std::string Sample(int ms, int16_t value = 8000) {
  return wavgen::EncodeWav({kRate, 16, 1}, std::vector<int16_t>(static_cast<size_t>(kRate) * ms / 1000, value));
}

std::vector<int16_t> Pull(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  platform::sound::MixFrames(out.data(), frames);
  return out;
}

size_t CacheSize() {
#if defined(COMMON_FRONT_END)
  return sound_map ? sound_map->size() : 0;
#else
  return sound_map.size();
#endif
}

bool Listed(SoundHandle h) {
  return std::find(PlayingHandles.begin(), PlayingHandles.end(), h) != PlayingHandles.end();
}

// A scratch game directory, logged, holding "click.wav" (1 s) and "short.wav" (100 ms); sound
// started with manual mixing.
class SoundModule : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteFile(dir_.file("click.wav"), Sample(1000));
    testsupport::WriteFile(dir_.file("short.wav"), Sample(100));
    testsupport::WriteFile(dir_.file("bad.wav"), "RIFF\x04\0\0\0WAVE");
    QPKAPI::Init(20, 4);
    QPKAPI::LogCurrentDir();
    platform::sound::SetManualMixing(true);
    ASSERT_TRUE(AudioStartup(true, false, true));
  }
  void TearDown() override {
    AudioShutdown();
    QPKAPI::UnlogAllLibs();
  }
  testsupport::TempDir dir_{true};
};

TEST_F(SoundModule, ASoundAskedForAgainWhilePlayingOverlaps) {
  const SoundHandle first = PlaySound("click.wav", 127, 64, 1, 0);
  const SoundHandle second = PlaySound("click.wav", 127, 64, 1, 0);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(IsSoundPlaying(first));
  EXPECT_TRUE(IsSoundPlaying(second));
  const SoundHandle third = PlaySound("click.wav", 127, 64, 1, 0);
  EXPECT_NE(third, 0);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  // All three are heard: the mixed level is three times the sample's.
  EXPECT_EQ(Pull(1)[0], 3 * 8000 > 32767 ? 32767 : 24000);
  EXPECT_EQ(CacheSize(), 1u);  // one file read, one cache entry
}

TEST_F(SoundModule, AFinishedSoundRestartsOnItsOwnHandle) {
  const SoundHandle first = PlaySound("short.wav", 127, 64, 1, 0);
  Pull(kRate / 10);
  EXPECT_FALSE(IsSoundPlaying(first));
  EXPECT_EQ(PlaySound("short.wav", 127, 64, 1, 0), first);
  EXPECT_EQ(FindOrLoadSound("short.wav")->handle, first);
}

TEST_F(SoundModule, StopSoundAnswersThePositionReached) {
  const SoundHandle h = PlaySound("click.wav", 127, 64, 1, 0);
  Pull(kRate / 5);
  EXPECT_EQ(StopSound(h), 200);
  EXPECT_FALSE(IsSoundPlaying(h));
  EXPECT_FALSE(Listed(h));
  // Narration resumes from a remembered position.
  const SoundHandle again = PlaySound("click.wav", 127, 64, 1, 200);
  EXPECT_EQ(again, h);
  EXPECT_EQ(GetSoundPosition(again), 200);
  EXPECT_EQ(GetSoundLength(again), 1000);
}

// A start at or past the end has nothing left to play: no handle, no sound, no slot taken.
TEST_F(SoundModule, AStartAtOrPastTheEndPlaysNothing) {
  struct Case {
    int ms;
    bool plays;
  };
  const Case cases[] = {{100, false}, {1000, false}, {99, true}, {0, true}};
  for (const Case& c : cases) {
    const SoundHandle h = PlaySound("short.wav", 127, 64, 1, c.ms);
    EXPECT_EQ(h != 0, c.plays) << c.ms;
    EXPECT_EQ(Pull(1)[0], c.plays ? 8000 : 0) << c.ms;
    if (h) StopSound(h);
  }
  EXPECT_TRUE(PlayingHandles.empty());
}

TEST_F(SoundModule, LoopsZeroPlaysUntilStopped) {
  const SoundHandle h = PlaySound("short.wav", 127, 64, 0, 0);
  Pull(kRate * 3 + kRate / 25);
  EXPECT_TRUE(IsSoundPlaying(h));
  EXPECT_EQ(StopSound(h), 40);
  EXPECT_FALSE(IsSoundPlaying(h));
}

TEST_F(SoundModule, The65thSecondPlayingIsRefused) {
  const SoundHandle own = PlaySound("click.wav", 127, 64, 1, 0);
  ASSERT_NE(own, 0);
  for (int i = 0; i < kSecondHandleSlots; ++i) {
    ASSERT_NE(PlaySound("click.wav", 127, 64, 1, 0), 0) << "second playing " << i + 1;
  }
  EXPECT_EQ(PlaySound("click.wav", 127, 64, 1, 0), 0);
  EXPECT_EQ(PlayingHandles.size(), 65u);
  // Once one of them has finished, its slot is found again.
  StopSound(SecondHandles[10]);
  EXPECT_NE(PlaySound("click.wav", 127, 64, 1, 0), 0);
}

TEST_F(SoundModule, SetAllSoundVolumesTouchesOnlyWhatStillPlays) {
  const SoundHandle done = PlaySound("short.wav", 127, 64, 1, 0);
  const SoundHandle playing = PlaySound("click.wav", 127, 64, 1, 0);
  Pull(kRate / 5);
  ASSERT_TRUE(Listed(done));  // finished, but nothing pruned the list yet
  SetAllSoundVolumes(32, 64);
  EXPECT_FALSE(Listed(done));
  EXPECT_TRUE(Listed(playing));
  EXPECT_NEAR(Pull(1)[0], 8000 * 32 / 127.0, 2.0);
  // The finished sound kept its own volume: restarted without one it would play at 32.
  EXPECT_TRUE(SetSoundVolume(playing, 127, 0));
  const std::vector<int16_t> out = Pull(1);
  EXPECT_EQ(out[0], 8000);
  EXPECT_EQ(out[1], 0);
}

TEST_F(SoundModule, MissingOrRefusedFilesAreNotCached) {
  EXPECT_EQ(PlaySound("missing.wav", 127, 64, 1, 0), 0);
  EXPECT_EQ(PlaySound("bad.wav", 127, 64, 1, 0), 0);
  EXPECT_EQ(FindOrLoadSound("bad.wav"), nullptr);
  EXPECT_EQ(CacheSize(), 0u);
  // Logging a library that holds it makes a later call find it.
  testsupport::TempDir elsewhere;
  const std::string wav = elsewhere.file("m.wav");
  testsupport::WriteFile(wav, Sample(100));
  std::string error;
  ASSERT_TRUE(qpkpack::WriteQpk(elsewhere.file("EXTRA.QPK"), {{"missing.wav", wav}}, &error)) << error;
  EXPECT_EQ(PlaySound("missing.wav", 127, 64, 1, 0), 0);
  ASSERT_NE(QPKAPI::LogLib(elsewhere.file("EXTRA.QPK").c_str()), -1);
  EXPECT_NE(PlaySound("missing.wav", 127, 64, 1, 0), 0);
  EXPECT_EQ(CacheSize(), 1u);
}

TEST_F(SoundModule, NamesAreKeysExactlyAsGiven) {
  ASSERT_NE(FindOrLoadSound("click.wav"), nullptr);
  ASSERT_NE(FindOrLoadSound("CLICK.WAV"), nullptr);
  EXPECT_NE(FindOrLoadSound("click.wav"), FindOrLoadSound("CLICK.WAV"));
  EXPECT_EQ(CacheSize(), 2u);
}

TEST_F(SoundModule, ShutdownStopsSoundAndTheBuildsKeepDifferentState) {
  PlaySound("click.wav", 127, 64, 1, 0);
  ASSERT_EQ(CacheSize(), 1u);
  AudioShutdown();
  EXPECT_EQ(PlaySound("click.wav", 127, 64, 1, 0), 0);
  EXPECT_FALSE(SetSoundVolume(1, 1, 1));
  EXPECT_EQ(GetSoundLength(1), 0);
#if defined(COMMON_FRONT_END)
  EXPECT_EQ(sound_map, nullptr);  // dropped with its entries
  EXPECT_TRUE(PlayingHandles.empty());
#else
  EXPECT_EQ(CacheSize(), 1u);  // the mission program keeps its cache for the run
#endif
  // A new start-up restarts cleanly and plays again (the mission program's old cache would
  // only answer handles the restarted sound system does not know).
  ASSERT_TRUE(AudioStartup(true, true, false));
  const SoundHandle h = PlaySound("click.wav", 127, 64, 1, 0);
  EXPECT_TRUE(IsSoundPlaying(h));
  EXPECT_EQ(Pull(1)[0], 8000);
}

TEST(SoundModuleOff, StartingWithSoundOffPlaysNothingAndReadsNoFile) {
  testsupport::TempDir dir(true);
  testsupport::WriteFile(dir.file("click.wav"), Sample(100));
  QPKAPI::Init(20, 4);
  QPKAPI::LogCurrentDir();
  EXPECT_TRUE(AudioStartup(false, false, true));
  EXPECT_EQ(PlaySound("click.wav", 127, 64, 1, 0), 0);
  EXPECT_EQ(CacheSize(), 0u);
  EXPECT_EQ(StopSound(1), 0);
  EXPECT_FALSE(IsSoundPlaying(1));
  AudioShutdown();
  QPKAPI::UnlogAllLibs();
}

TEST(SoundModuleOff, AFailedStartLeavesSoundOff) {
  SetAudioConfig(true, true, 0, 16, 2);  // a rate the sound system refuses
  platform::sound::SetManualMixing(true);
  EXPECT_FALSE(AudioStartup(true, false, true));
  EXPECT_EQ(PlaySound("click.wav", 127, 64, 1, 0), 0);
  SetAudioConfig(true, true, 22050, 16, 2);
  EXPECT_TRUE(AudioStartup(true, false, true));
  AudioShutdown();
}

#if defined(COMMON_FRONT_END)
TEST(SoundModuleOff, LookingUpBeforeStartUpStopsTheCheckingBuild) {
  EXPECT_DEATH(FindOrLoadSound("click.wav"), "Assertion failed: sound_map != NULL, file audio");
}
#endif

// CD audio ----------------------------------------------------------------------------------

TEST(CdAudioModule, WithoutAMusicFolderNoDriveOpens) {
  testsupport::TempDir dir(true);
  platform::sound::SetManualMixing(true);
  EXPECT_FALSE(CDOpen(0));
  EXPECT_EQ(CDHandle, 0);
  EXPECT_EQ(CDGetTrackCount(), 0);
  EXPECT_FALSE(CDPlayTrack(1));
  EXPECT_FALSE(CDStop());
  EXPECT_FALSE(CDClose());
  EXPECT_EQ(CDGetStatus(), 0);
}

TEST(CdAudioModule, PlaysTracksFromTheMusicFolder) {
  testsupport::TempDir dir(true);
  std::filesystem::create_directory(dir.path() / "music");
  testsupport::WriteFile(dir.file("music/track01.wav"), Sample(200, 1000));
  testsupport::WriteFile(dir.file("music/track02.wav"), Sample(300, 2000));
  platform::sound::SetManualMixing(true);
  ASSERT_TRUE(CDOpen(3));
  const int count = CDGetTrackCount();
  ASSERT_EQ(count, 2);
  int start = -1, end = -1;
  const struct { int track; bool on; } cases[] = {{0, false}, {1, true}, {count, true}, {count + 1, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(CDGetTrackInfo(c.track, &start, &end), c.on) << c.track;
  EXPECT_FALSE(CDPlayTrack(count + 1));
  ASSERT_TRUE(CDGetTrackInfo(2, &start, &end));
  EXPECT_EQ(start, 200);
  EXPECT_EQ(end, 500);
  ASSERT_TRUE(CDPlayTrack(2));
  EXPECT_EQ(CDGetStatus(), 1);
  EXPECT_EQ(CDGetTrack(), 2);
  EXPECT_EQ(Pull(1)[0], 2000);
  EXPECT_TRUE(CDSetVolume(0));
  EXPECT_EQ(Pull(1)[0], 0);
  EXPECT_EQ(CDGetVolume(), 0);
  EXPECT_TRUE(CDPause());
  EXPECT_EQ(CDGetStatus(), 2);
  EXPECT_TRUE(CDResume());
  EXPECT_TRUE(CDEject());
  EXPECT_EQ(CDGetStatus(), 0);  // an open tray is no status the module passes on
  EXPECT_TRUE(CDRetract());
  EXPECT_EQ(CDGetStatus(), 3);
  EXPECT_NE(CDGetId(), 0u);
  EXPECT_TRUE(CDClose());
  EXPECT_EQ(CDHandle, 0);
  EXPECT_EQ(CDGetPosition(), 0);
}

}  // namespace
