// WAV images and output helpers for the sound tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/ail.h"
#include "tools/wavgen/wav_writer.h"

namespace soundtest {

// A mono 16-bit image holding the same value in every frame.
inline std::string ConstantWav(int rate, int frames, int16_t value, int channels = 1) {
  wavgen::WavFormat format;
  format.rate = rate;
  format.channels = channels;
  return wavgen::EncodeWav(format, std::vector<int16_t>(static_cast<size_t>(frames) * channels, value));
}

// A mono 16-bit image whose frame i holds i * step (a ramp, to see positions in the output).
inline std::string RampWav(int rate, int frames, int step) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) v[i] = static_cast<int16_t>(i * step);
  wavgen::WavFormat format;
  format.rate = rate;
  return wavgen::EncodeWav(format, v);
}

// Mixes frames and returns them (interleaved stereo).
inline std::vector<int16_t> Pull(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  platform::sound::MixFrames(out.data(), frames);
  return out;
}

// The quick interface at 22050 Hz with manual mixing, shut down at the end of the scope.
class ManualOutput {
 public:
  explicit ManualOutput(int rate = 22050) {
    platform::sound::SetManualMixing(true);
    started_ = AIL_quick_startup(1, 0, static_cast<uint32_t>(rate), 16, 2) == 1;
  }
  ~ManualOutput() { AIL_quick_shutdown(); }
  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace soundtest
