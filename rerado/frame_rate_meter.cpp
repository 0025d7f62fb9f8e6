/*
 * Counts frames between samples and turns them into a rate once at least 120 clock ticks have
 * passed.
 */
#include "rerado/frame_rate_meter.h"

#include <cmath>

int FrameRateMeter::Sample(int clock) {
  const int elapsed = clock - lastTime_;
  if (elapsed < 120) return lastRate_;
  // 60 frames in 240 ticks: 60 / 2.0 = 30.
  lastRate_ = static_cast<int>(std::lround(frames_ / (elapsed / 120.0)));
  frames_ = 0;
  lastTime_ = clock;
  samples_[position_] = lastRate_;
  average_ = (samples_[0] + samples_[1] + samples_[2] + samples_[3]) / 4;
  position_ = (position_ + 1) & 3;
  return lastRate_;
}
