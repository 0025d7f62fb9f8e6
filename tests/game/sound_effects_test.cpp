// Positional effects, narration and object sounds over the real sound module and mixer.
#include "game/sound/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/audio.h"
#include "game/events/timed_events.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/script/script_handle.h"
#include "game/sound/object_sound.h"
#include "game/sound/shuffle_bag.h"
#include "game/sound/sound_table.h"
#include "inc/math/angles.h"
#include "inc/math/vec3i.h"
#include "inc/startup/game_clock.h"
#include "platform/sound/ail.h"
#include "platform/sound/wav_reader.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"
#include "tools/wavgen/wav_writer.h"

namespace {

constexpr int16_t kLevel = 12700;  // every test sample holds this value: output = 100 x volume

std::vector<int16_t> Pull(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  platform::sound::MixFrames(out.data(), frames);
  return out;
}

struct ScriptInbox {
  std::vector<ObjectMessage> got;
};
intptr_t ScriptInboxHandler(void* object, const ObjectMessage& m) {
  static_cast<ScriptInbox*>(object)->got.push_back(m);
  return 0;
}

// A game directory holding every effect sample and the narration samples (one second each),
// sound on with manual mixing, the listener at the origin looking along +z.
class SoundEffects : public testing::Test {
 protected:
  void SetUp() override {
    const std::string wav = wavgen::EncodeWav({22050, 16, 1}, std::vector<int16_t>(22050, kLevel));
    std::set<std::string> written;
    for (const char* name : kSoundNames) testsupport::WriteFile(dir_.file(name), wav);
    for (const char* name : {"foroblivion.wav", "forthemaster.wav", "inhisname.wav", "for.wav", "imonit.wav",
                             "willdo.wav", "right.wav", "yessir.wav", "affirmative.wav", "chatter1.wav",
                             "chatter2.wav", "chatter3.wav", "chatter4.wav", "chatter5.wav", "chatter6.wav",
                             "chatter7.wav", "chatter8.wav", "chatter9.wav", "chatter10.wav"}) {
      testsupport::WriteFile(dir_.file(name), wav);
    }
    QPKAPI::Init(20, 4);
    QPKAPI::LogCurrentDir();
    platform::sound::SetManualMixing(true);
    ASSERT_TRUE(AudioStartup(true, false, true));
    savedClock_ = GameClock;
    savedFrameState_ = FrameState;
    GameClock = 5000;
    FrameState = 0;
    SetListener(0, 0, 0, 0);
    ResetSoundEffects();
    CreateHandleTable();
    RegisterMessageHandler(MSG_SCRIPT, &ScriptInboxHandler, &previousScript_);
    savedScriptHandle_ = ScriptHandle;
    ScriptHandle = AllocHandle(MSG_SCRIPT, &script_);
    CreateTimedEventList();
  }
  void TearDown() override {
    FreeTimedEventList();
    ScriptHandle = savedScriptHandle_;
    RegisterMessageHandler(MSG_SCRIPT, previousScript_);
    FreeHandleTable();
    GameClock = savedClock_;
    FrameState = savedFrameState_;
    AudioShutdown();
    QPKAPI::UnlogAllLibs();
  }

  ScriptInbox script_;
  testsupport::TempDir dir_{true};

 private:
  int savedClock_ = 0;
  int savedFrameState_ = 0;
  int savedScriptHandle_ = -1;
  MessageHandler previousScript_ = nullptr;
};

TEST_F(SoundEffects, VolumeAndPanFollowDistanceAndDirection) {
  // World units; the rules work on quarter units. Heading 0 looks along +z, +x is to the right.
  const struct { int32_t x, y, z, volume, pan; } cases[] = {
      {1196, 0, 0, 102, 64},        {0, 0, -1196, 102, 64},   {846, 0, -846, 102, 64},  // centred
      {0, 0, 1200, 102, 63},        {1200, 0, 0, 102, 126},   {-1200, 0, 0, 102, 0},    // by angle
      {0, 0, -1200, 102, 127},      {-1200, 0, 1200, 101, 32},
      {0, 0, 4608, 93, 63},         {0, 0, 38400, 5, 63},     {0, 0, 38800, 0, 63},     // distance
      {0, 61440, 0, 95, 63},        {0, -61440, 0, 95, 63},   {0, 768000, 0, 0, 64},    // height
      {47996, 0, 0, 0, 126},        {48000, 0, 0, 0, 64},     {INT_MAX, INT_MAX, INT_MAX, 0, 64},
      {INT_MIN, 0, INT_MIN, 0, 64},
  };
  for (const auto& c : cases) {
    const PositionalLevel level = PositionalSoundLevel(c.x, c.y, c.z);
    EXPECT_EQ(level.volume, c.volume) << c.x << "," << c.y << "," << c.z;
    if (c.volume > 0) {
      EXPECT_EQ(level.pan, c.pan) << c.x << "," << c.y << "," << c.z;
    }
  }
  // The listener's own position and heading count: turned a quarter to the right, a source
  // ahead of the old heading is now on the left.
  SetListener(4000, 0, 4000, 1024);
  EXPECT_EQ(PositionalSoundLevel(4000, 0, 5200).pan, 0);
  EXPECT_EQ(PositionalSoundLevel(4000 + 4608, 0, 4000).volume, 93);
}

TEST_F(SoundEffects, APlayedEffectIsHeardAtItsVolumeAndPan) {
  const SoundHandle h = PlayPositionalSound(27, -1200, 0, 1200, false);  // volume 101, pan 32
  ASSERT_NE(h, 0);
  const std::vector<int16_t> out = Pull(1);
  EXPECT_NEAR(out[0], kLevel * 101 / 127.0, 2.0);
  EXPECT_NEAR(out[1], kLevel * 101 / 127.0 * 32 / 64.0, 2.0);
  // It plays once.
  Pull(22049);
  EXPECT_FALSE(IsSoundPlaying(h));
}

TEST_F(SoundEffects, TheSameNumberIsNotRepeatedWithinTenTicks) {
  EXPECT_NE(PlayPositionalSound(0, 0, 0, 4608, false), 0);
  EXPECT_EQ(PlayPositionalSound(0, 0, 0, 4608, false), 0);  // same tick
  EXPECT_NE(PlayPositionalSound(1, 0, 0, 4608, false), 0);  // another number
  EXPECT_NE(PlayPositionalSound(1, 0, 0, 4608, true), 0);   // forced
  GameClock += 9;
  EXPECT_EQ(PlayPositionalSound(1, 0, 0, 4608, false), 0);
  GameClock += 1;
  EXPECT_NE(PlayPositionalSound(1, 0, 0, 4608, false), 0);
  // A silent request does not count as played.
  EXPECT_EQ(PlayPositionalSound(2, 0, 0, 38800, false), 0);
  EXPECT_NE(PlayPositionalSound(2, 0, 0, 1000, false), 0);
  for (int32_t bad : {-1, kSoundCount, INT_MAX}) {
    EXPECT_EQ(PlayPositionalSound(bad, 0, 0, 0, true), 0);
    EXPECT_EQ(PlaySoundById(bad, 127), 0);
  }
}

TEST_F(SoundEffects, ForcedSoundsLoopAndFollowTheirSource) {
  const SoundHandle h = PlayPositionalSound(28, 0, 0, 4608, true);
  Pull(22050 * 3);
  EXPECT_TRUE(IsSoundPlaying(h));
  EXPECT_EQ(UpdatePositionalSound(h, 0, 0, 38400), h);
  EXPECT_NEAR(Pull(1)[0], kLevel * 5 / 127.0, 2.0);  // left: pan 63 keeps it whole
  EXPECT_EQ(UpdatePositionalSound(h, 0, 0, 38800), 0);  // inaudible: the caller stops it
  StopSound(h);
  EXPECT_FALSE(IsSoundPlaying(h));
}

TEST_F(SoundEffects, PlaySoundByIdIsCentredAndOnce) {
  const SoundHandle h = PlaySoundById(80, 127);
  const std::vector<int16_t> out = Pull(1);
  EXPECT_EQ(out[0], kLevel);
  EXPECT_EQ(out[1], kLevel);
  Pull(22049);
  EXPECT_FALSE(IsSoundPlaying(h));
}

TEST_F(SoundEffects, ExclusiveNarrationDucksQuartersAndTellsTheScript) {
  const SoundHandle effect = PlayPositionalSound(28, 0, 0, 4608, true);  // volume 93
  FrameState = 1;
  testing::internal::CaptureStdout();
  const SoundHandle narration = PlayMultimediaSound("inhisname.wav", true, 127);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Multimedia sound effect 'inhisname.wav' triggered.\n");
  FrameState = 0;
  ASSERT_NE(narration, 0);
  // The effect was lowered to 32 at the centre; the narration plays at full volume.
  const std::vector<int16_t> out = Pull(1);
  EXPECT_NEAR(out[0], kLevel * (32 + 127) / 127.0, 3.0);
  // While it plays (1000 ms = 125 ticks) new effects are quartered.
  EXPECT_EQ(PositionalSoundLevel(0, 0, 4608).volume, 93 / 4);
  EXPECT_TRUE(IsSoundPlaying(effect));
  // The script hears event 35 at the first whole-second pass after 125 ticks.
  GameClock += 120;
  RunTimedEvents();
  EXPECT_TRUE(script_.got.empty());
  GameClock += 120;
  RunTimedEvents();
  ASSERT_EQ(script_.got.size(), 1u);
  EXPECT_EQ(script_.got[0].code, MSG_TEVENT);
  EXPECT_EQ(script_.got[0].arg(2), 35);
  EXPECT_EQ(PositionalSoundLevel(0, 0, 4608).volume, 93);
}

TEST_F(SoundEffects, RandomNarrationGroups) {
  // Group 6 is chatter at 32, not exclusive: nothing is ducked and the script hears nothing.
  const SoundHandle effect = PlayPositionalSound(28, 0, 0, 0, true);  // volume 105
  PlayRandomMultimediaSound(6);
  EXPECT_NEAR(Pull(1)[0], kLevel * (105 + 32) / 127.0, 3.0);
  EXPECT_EQ(TimedEventCount(), 0);
  // At most once per 120 ticks, whatever the group.
  PlayRandomMultimediaSound(0);
  EXPECT_EQ(TimedEventCount(), 0);
  GameClock += 120;
  PlayRandomMultimediaSound(0);  // a battle cry: exclusive, at 127
  EXPECT_EQ(TimedEventCount(), 1);
  EXPECT_TRUE(IsSoundPlaying(effect));
  // Each group's bag gives every one of its samples once before any repeats.
  std::set<int> acks;
  ShuffleBag bag;
  bag.Init(6);
  for (int i = 0; i < 6; ++i) acks.insert(bag.Next());
  EXPECT_EQ(acks.size(), 6u);
}

TEST(ShuffleBag, EachIndexOnceInEveryRound) {
  for (int n : {1, 4, 6, 10}) {
    ShuffleBag bag;
    bag.Init(n);
    for (int round = 0; round < 25; ++round) {
      std::vector<int> drawn;
      for (int i = 0; i < n; ++i) drawn.push_back(bag.Next());
      std::sort(drawn.begin(), drawn.end());
      for (int i = 0; i < n; ++i) ASSERT_EQ(drawn[i], i) << "n " << n << " round " << round;
    }
  }
  // The first round of a bag of 4, drawn by hand: the generator seeded with 4.
  uint32_t state = 4;
  std::vector<int> entries = {0, 1, 2, 3}, expected;
  for (int remaining = 4; remaining > 0; --remaining) {
    state = state * 214013u + 2531011u;
    const int i = static_cast<int>((state >> 16) & 0x7FFF) % remaining;
    expected.push_back(entries[i]);
    std::swap(entries[i], entries[remaining - 1]);
  }
  ShuffleBag bag;
  bag.Init(4);
  for (int e : expected) EXPECT_EQ(bag.Next(), e);
}

TEST_F(SoundEffects, ObjectSoundStartsReplacesAndStops) {
  Vec3i position{0, 0, 4608};
  ObjectSound sound;
  sound.Attach(69, 30, &position);
  sound.Update(true);
  const SoundHandle h = sound.handle();
  ASSERT_NE(h, 0);
  EXPECT_TRUE(IsSoundPlaying(h));
  // Moved out of hearing: noticed at the first update more than 30 ticks after the placing.
  position.z = 38800;
  GameClock += 30;
  sound.Update(true);
  EXPECT_EQ(sound.handle(), h);
  GameClock += 1;
  sound.Update(true);
  EXPECT_EQ(sound.handle(), 0);
  EXPECT_FALSE(IsSoundPlaying(h));
  // Back in hearing it starts again; switched off, it stops once the interval has passed.
  position.z = 4608;
  sound.Update(true);
  const SoundHandle again = sound.handle();
  ASSERT_NE(again, 0);
  GameClock += 10;
  sound.Update(false);
  EXPECT_TRUE(IsSoundPlaying(again));
  GameClock += 21;
  sound.Update(false);
  EXPECT_FALSE(IsSoundPlaying(again));
  EXPECT_EQ(sound.handle(), 0);
}

}  // namespace

namespace {

// The demo set's SOUNDS.QPK, as the build made it, holds a playable sample for every effect
// number, every narration sample and every voice warning of the local walker.
TEST(DemoSounds, TheArchiveHoldsEveryNamedSample) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(gameDir, nullptr);
  QPKAPI::Init(20, 4);
  ASSERT_NE(QPKAPI::LogLib((std::string(gameDir) + "/SOUNDS.QPK").c_str()), -1);
  std::vector<std::string> names(std::begin(kSoundNames), std::end(kSoundNames));
  for (const char* n : {"foroblivion.wav", "forthemaster.wav", "inhisname.wav", "for.wav", "roger.wav",
                        "imonit.wav", "willdo.wav", "right.wav", "yessir.wav", "affirmative.wav"}) {
    names.push_back(n);
  }
  for (int i = 1; i <= 10; ++i) names.push_back("chatter" + std::to_string(i) + ".wav");
  for (const char* n : {"lshield.wav", "rgshield.wav", "fshield.wav", "rshield.wav", "lhull.wav", "rghull.wav",
                        "fhull.wav", "rhull.wav", "plow.wav", "blow.wav", "tdestroy.wav", "tselect.wav",
                        "repair.wav", "rdone.wav", "deplete.wav"}) {
    names.push_back(n);
  }
  for (const std::string& name : names) {
    int size = 0;
    void* image = QPKAPI::FLOAD(name.c_str(), &size);
    ASSERT_NE(image, nullptr) << name;
    platform::sound::WavData wav;
    EXPECT_TRUE(platform::sound::ReadWav(image, static_cast<size_t>(size), &wav)) << name;
    EXPECT_GT(wav.LengthMs(), 50u) << name;
    std::free(image);
  }
  QPKAPI::UnlogAllLibs();
}

}  // namespace
