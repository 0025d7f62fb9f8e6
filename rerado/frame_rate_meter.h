// Frames per game second, sampled once a second and averaged over the last four samples.
#pragma once

class FrameRateMeter {
 public:
  void CountFrame() { ++frames_; }
  // When 120 ticks or more have passed since the last sample: rate = frames per 120 ticks,
  // rounded, into the four-sample ring. Returns the last rate.
  int Sample(int clock);
  int Average() const { return average_; }

 private:
  int lastTime_ = 0;
  int frames_ = 0;
  int lastRate_ = 0;
  int position_ = 0;
  int average_ = 30;
  int samples_[4] = {30, 30, 30, 30};
};
