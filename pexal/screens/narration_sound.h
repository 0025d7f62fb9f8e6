// The four sound-module calls a narrated screen makes, behind one object so that tests can
// record them and answer them on their own clock. By default they go to the sound module.
#pragma once
#include <cstdint>

#include "common/audio.h"

class NarrationSound {
 public:
  virtual ~NarrationSound() = default;
  virtual SoundHandle Play(const char* name, int volume, int pan, int loops, int msPosition) {
    return PlaySound(name, volume, pan, loops, msPosition);
  }
  virtual int32_t Stop(SoundHandle handle) { return StopSound(handle); }
  virtual bool IsPlaying(SoundHandle handle) { return IsSoundPlaying(handle); }
  virtual int32_t Length(SoundHandle handle) { return GetSoundLength(handle); }
};

// The object in use; null puts the sound module back.
NarrationSound& TheNarrationSound();
void SetNarrationSound(NarrationSound* sound);
