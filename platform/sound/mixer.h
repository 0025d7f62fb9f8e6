// The software mixer behind the quick sample interface and CD audio: any number of loaded
// samples, each resampled to the output rate with linear interpolation and mixed with its own
// volume and pan into 16-bit stereo. Time passes only as frames are mixed, so a sample's status
// and position follow the frames pulled, never the wall clock.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/sound/wav_reader.h"

namespace platform::sound {

// Sample status as the quick interface reports it.
enum SampleStatus : int {
  kStatusUnknown = 0,  // no such handle
  kStatusDone = 2,     // loaded, never played or played to its end
  kStatusPlaying = 3,
  kStatusStopped = 4,  // halted before its end
};

// Left and right gains (Q15, 32768 = unity) for a volume and a pan, both 0..127, pan 64 the
// centre. Pan works as a balance: the far side fades out, the near side keeps full level.
struct Gains {
  int32_t left;
  int32_t right;
};
Gains GainsFor(int volume, int pan);

// Adds one sample's frames into a stereo accumulator from a 32.32 fixed-point source position,
// stepping `step` source frames (32.32) per output frame. Stops at the end of the data; returns
// the output frames written.
int MixSample(const WavData& wav, uint64_t& position, uint64_t step, Gains gains, int32_t* acc,
              int frames);

// The step (32.32 source frames per output frame) that plays `sourceRate` at `outputRate`.
uint64_t StepFor(int sourceRate, int outputRate);

// A source mixed after the samples (the CD-audio player). Called with the mixer's lock held.
class MixSource {
 public:
  virtual ~MixSource() = default;
  virtual void MixInto(int32_t* acc, int frames, int outputRate) = 0;
};

class Mixer {
 public:
  explicit Mixer(int outputRate);

  int outputRate() const { return outputRate_; }

  // A new handle for a sample read from a WAV image: never 0, and never one handed out before
  // in this process (not even by an earlier mixer), so a stale handle reaches nothing.
  int32_t Load(const WavData& wav);
  bool Unload(int32_t handle);
  void UnloadAll();
  // Starts from the current position (from the start when that is at the end); loops 0
  // repeats until halted.
  bool Play(int32_t handle, int loops);
  bool Halt(int32_t handle);
  int Status(int32_t handle);
  int32_t LengthMs(int32_t handle);
  int32_t PositionMs(int32_t handle);
  bool SetPositionMs(int32_t handle, int32_t ms);
  bool SetVolume(int32_t handle, int volume, int pan);
  // Playback rate in source frames per second.
  bool SetRate(int32_t handle, int rate);
  size_t SampleCount();

  void SetSource(MixSource* source);

  // Mixes the next frames as interleaved 16-bit stereo; `out` may be null (frames pass unheard).
  void Mix(int16_t* out, int frames);

 private:
  struct Sample {
    WavData wav;
    int status = kStatusDone;
    uint64_t position = 0;  // 32.32 source frames
    int rate = 0;
    int volume = 127;
    int pan = 64;
    int loopsLeft = 1;      // 0: for ever
  };
  Sample* Find(int32_t handle);

  const int outputRate_;
  std::mutex mutex_;
  std::map<int32_t, Sample> samples_;
  MixSource* source_ = nullptr;
  std::vector<int32_t> acc_;
};

}  // namespace platform::sound
