// fuzz-libs: platform_sound
// The WAV reader over arbitrary bytes; whatever it accepts must be playable: every frame it
// reports lies inside the input, and the mixer can run it through to the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past its end is caught.
  std::vector<uint8_t> image(data, data + size);
  platform::sound::WavData wav;
  if (!platform::sound::ReadWav(image.data(), image.size(), &wav)) return 0;
  const size_t bytesPerFrame = static_cast<size_t>(wav.channels) * wav.bits / 8;
  if (wav.frames < image.data() ||
      wav.frames + static_cast<size_t>(wav.frameCount) * bytesPerFrame > image.data() + image.size()) {
    std::abort();
  }
  int64_t sum = 0;
  for (uint32_t f = 0; f < wav.frameCount; ++f) sum += wav.Value(f, 0) + wav.Value(f, 1);
  // Mixed at a rate far from its own, in small pieces, to the end.
  platform::sound::Mixer mixer(7919);
  const int32_t handle = mixer.Load(wav);
  mixer.SetVolume(handle, 127, static_cast<int>(sum & 127));
  mixer.Play(handle, 2);
  int16_t out[2 * 64];
  for (int i = 0; i < 4096 && mixer.Status(handle) == platform::sound::kStatusPlaying; ++i) mixer.Mix(out, 64);
  return 0;
}
