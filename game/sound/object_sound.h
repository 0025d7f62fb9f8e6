// A looping effect that follows a moving object (an engine, the servos).
#pragma once
#include <cstdint>

#include "common/audio.h"

struct Vec3i;

class ObjectSound {
 public:
  ~ObjectSound() { Stop(); }

  // Stops a running sample, then follows `position` with effect `number`, re-placed at most
  // every `interval` ticks.
  void Attach(int32_t number, int32_t interval, const Vec3i* position);
  void Stop();
  // On: starts the sample, or re-places it once the interval has passed (stopping it when it
  // has become inaudible). Off: stops a running sample once the interval has passed.
  void Update(bool on);

  SoundHandle handle() const { return handle_; }

 private:
  int32_t number_ = -1;
  const Vec3i* position_ = nullptr;
  SoundHandle handle_ = 0;
  int32_t placedTick_ = 0;
  int32_t interval_ = 0;
};
