// The mission's sound effects: numbered samples placed at world positions (volume from the
// distance to the listener, pan from the direction), narration samples that duck the rest, and
// the random narration groups.
#pragma once
#include <cstdint>

#include "common/audio.h"

// The listener (the camera): world position and heading, set once a frame.
void SetListener(int32_t x, int32_t y, int32_t z, int32_t heading);

// Plays effect `number` (0..90) at a world point. Not repeated within 10 ticks of the same
// number unless forced; a forced sound loops until the caller (who holds its handle) stops it.
// The handle, or 0 when nothing plays.
SoundHandle PlayPositionalSound(int32_t number, int32_t x, int32_t y, int32_t z, bool force);
// Re-places a playing sample; 0 when it has become inaudible (the caller stops it).
SoundHandle UpdatePositionalSound(SoundHandle handle, int32_t x, int32_t y, int32_t z);
// Effect `number` centred at the volume given, once.
SoundHandle PlaySoundById(int32_t number, int32_t volume);
// A narration sample, centred. An exclusive one ducks the others (when no narration plays),
// quarters the effects until it ends and tells the script when it has played.
SoundHandle PlayMultimediaSound(const char* name, bool exclusive, int32_t volume);
// A random sample of a narration group, at most once per 120 ticks.
void PlayRandomMultimediaSound(int32_t group);

// The volume (0 = silent) and pan of a source at a world point for the current listener, by
// the distance and angle rules of the effects.
struct PositionalLevel {
  int32_t volume;
  int32_t pan;
};
PositionalLevel PositionalSoundLevel(int32_t x, int32_t y, int32_t z);

// Mission load: forgets the last sound, the narration and the group time.
void ResetSoundEffects();
