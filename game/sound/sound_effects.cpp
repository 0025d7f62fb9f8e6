/*
 * Turns effect numbers and world points into sample playback, relative to the listener that
 * SetListener last stored. PositionalSoundLevel is the shared rule: starting and re-placing an
 * effect both take volume and pan from it and treat volume 0 as inaudible. Exclusive narration
 * sets g_narrationEnd, which lowers positional levels until GameClock reaches it.
 * ResetSoundEffects clears the timers but leaves the listener and the shuffle bags as they are.
 */
#include "game/sound/sound_effects.h"

#include <cstdio>
#include <cstdlib>

#include "game/events/timed_events.h"
#include "game/script/script_handle.h"
#include "game/sound/shuffle_bag.h"
#include "game/sound/sound_table.h"
#include "inc/math/angles.h"
#include "inc/math/vec3i.h"
#include "inc/startup/game_clock.h"

namespace {

constexpr int32_t kRepeatTicks = 10;      // the same number is not repeated sooner
constexpr int32_t kFarAxis = 12000;       // quarter units on any axis
// The square of kFarAxis (12000 * 12000), so the range test needs no root.
constexpr int64_t kFarSquared = 144000000;
constexpr int32_t kCentredWithin = 300;   // quarter units
constexpr int32_t kGroupTicks = 120;
constexpr intptr_t kNarrationDone = 35;   // the script's "narration finished" event

int32_t g_listenerX = 0, g_listenerY = 0, g_listenerZ = 0, g_listenerHeading = 0;
int32_t g_lastNumber = -1;
int32_t g_lastTick = 0;
int32_t g_narrationEnd = 0;
int32_t g_lastGroupTime = 0;

const char* const kBattleCries[] = {"foroblivion.wav", "forthemaster.wav", "inhisname.wav", "for.wav"};
const char* const kAcknowledgements[] = {"roger.wav", "imonit.wav", "willdo.wav",
                                         "right.wav", "yessir.wav", "affirmative.wav"};
const char* const kChatter[] = {"chatter1.wav", "chatter2.wav", "chatter3.wav", "chatter4.wav",
                                "chatter5.wav", "chatter6.wav", "chatter7.wav", "chatter8.wav",
                                "chatter9.wav", "chatter10.wav"};

// The three narration groups' bags, made on first use.
struct NarrationGroups {
  ShuffleBag cries, acknowledgements, chatter;
  // Each bag size must equal the length of its name array, because Next() is used directly as the
  // index.
  NarrationGroups() {
    cries.Init(4);
    acknowledgements.Init(6);
    chatter.Init(10);
  }
};
NarrationGroups& Groups() {
  static NarrationGroups groups;
  return groups;
}

bool NarrationPlaying() { return GameClock < g_narrationEnd; }

}  // namespace

void SetListener(int32_t x, int32_t y, int32_t z, int32_t heading) {
  g_listenerX = x / 4;
  g_listenerY = y / 4;
  g_listenerZ = z / 4;
  g_listenerHeading = heading;
}

PositionalLevel PositionalSoundLevel(int32_t x, int32_t y, int32_t z) {
  // Quarter units; the height difference counts one sixteenth.
  const int64_t dx = int64_t{x / 4} - g_listenerX;
  const int64_t dy = (int64_t{y / 4} - g_listenerY) >> 4;
  const int64_t dz = int64_t{z / 4} - g_listenerZ;
  if (std::llabs(dx) >= kFarAxis || std::llabs(dy) >= kFarAxis || std::llabs(dz) >= kFarAxis) return {0, 64};
  const int64_t squared = dx * dx + dy * dy + dz * dz;
  if (squared >= kFarSquared) return {0, 64};
  const int32_t d = static_cast<int32_t>(IntSqrt64(static_cast<uint64_t>(squared)));
  // Falls by one per 96 quarter units: d = 960 gives 95. Without narration the cut-off at 4
  // silences sources from d = 9696, well inside the far limit.
  int32_t volume = 105 - d / 96;
  int32_t pan = 64;
  // Closer than this the pan stays at the centre, 64, as the direction of a nearby source would
  // swing abruptly. Beyond it a quarter turn is 1024: r = 512 gives 127 - 96 = 31, r = -512 gives
  // 95, and larger angles go hard to one side.
  if (d >= kCentredWithin) {
    const int32_t r = AngleDelta(Atan2Angle(static_cast<float>(dx), static_cast<float>(dz)), g_listenerHeading);
    if (r > 1024) pan = 0;
    else if (r < -1024) pan = 127;
    else if (r >= 0) pan = 127 - (64 + r * 64 / 1024);
    else pan = 127 - (64 - r * 64 / -1024);
    // At exactly a quarter turn the rule gives -1: the hard side is 0.
    if (pan < 0) pan = 0;
  }
  if (NarrationPlaying()) volume /= 4;
  if (volume <= 4) return {0, pan};
  return {volume, pan};
}

SoundHandle PlayPositionalSound(int32_t number, int32_t x, int32_t y, int32_t z, bool force) {
  if (number < 0 || number >= kSoundCount) return 0;
  // Only the last number played is remembered, so another effect in between lifts the block. An
  // inaudible attempt returns before the number is stored and blocks nothing.
  if (!force && number == g_lastNumber && GameClock - g_lastTick < kRepeatTicks) return 0;
  const PositionalLevel level = PositionalSoundLevel(x, y, z);
  if (level.volume == 0) return 0;
  const SoundHandle handle = PlaySound(kSoundNames[number], level.volume, level.pan, force ? 0 : 1, 0);
  g_lastNumber = number;
  g_lastTick = GameClock;
  return handle;
}

SoundHandle UpdatePositionalSound(SoundHandle handle, int32_t x, int32_t y, int32_t z) {
  const PositionalLevel level = PositionalSoundLevel(x, y, z);
  if (level.volume == 0) return 0;
  SetSoundVolume(handle, level.volume, level.pan);
  return handle;
}

SoundHandle PlaySoundById(int32_t number, int32_t volume) {
  if (number < 0 || number >= kSoundCount) return 0;
  return PlaySound(kSoundNames[number], volume, 64, 1, 0);
}

SoundHandle PlayMultimediaSound(const char* name, bool exclusive, int32_t volume) {
  // Ducking comes before PlaySound so that the new sample keeps its own volume. It is skipped
  // while a narration runs, which would otherwise be turned down too.
  if (exclusive && !NarrationPlaying()) SetAllSoundVolumes(32, 64);
  const SoundHandle handle = PlaySound(name, volume, 64, 1, 0);
  if (exclusive) {
    const int32_t ticks = GetSoundLength(handle) / 8;
    // A later exclusive sample overwrites this end time, while the timed event of the earlier one
    // stays queued.
    g_narrationEnd = GameClock + ticks;
    AddTimedEvent(ticks, ScriptHandle, kNarrationDone, 0);
  }
  if (FrameState != 0) std::printf("Multimedia sound effect '%s' triggered.\n", name ? name : "");
  return handle;
}

void PlayRandomMultimediaSound(int32_t group) {
  // Calls inside the interval are dropped, not queued, and don't draw from a bag.
  if (GameClock - g_lastGroupTime < kGroupTicks) return;
  g_lastGroupTime = GameClock;
  NarrationGroups& groups = Groups();
  const char* name;
  int32_t volume;
  if (group == 0 || group == 7) {
    name = kBattleCries[groups.cries.Next()];
    volume = 127;
  } else if (group == 6) {
    name = kChatter[groups.chatter.Next()];
    volume = 32;
  } else {
    name = kAcknowledgements[groups.acknowledgements.Next()];
    volume = 127;
  }
  // An odd volume marks an exclusive narration.
  PlayMultimediaSound(name, (volume & 1) != 0, volume);
}

void ResetSoundEffects() {
  g_lastNumber = -1;
  g_lastTick = 0;
  g_narrationEnd = 0;
  g_lastGroupTime = 0;
}
