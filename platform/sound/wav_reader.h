// PCM WAV files: the sample format the mixer plays.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::sound {

// A PCM sample read from a WAV image. `frames` points into the image, which must stay alive
// while the sample is used.
struct WavData {
  int rate = 0;          // frames per second
  int channels = 0;      // 1 or 2
  int bits = 0;          // 8 (unsigned) or 16 (signed little-endian)
  const uint8_t* frames = nullptr;
  uint32_t frameCount = 0;

  // One channel of one frame as a signed 16-bit value (a mono sample answers for both).
  int16_t Value(uint32_t frame, int channel) const {
    const int c = channels == 2 ? channel : 0;
    if (bits == 8) {
      const uint8_t v = frames[static_cast<size_t>(frame) * channels + c];
      return static_cast<int16_t>((v - 128) * 256);
    }
    const uint8_t* p = frames + (static_cast<size_t>(frame) * channels + c) * 2;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  uint32_t LengthMs() const {
    return rate > 0 ? static_cast<uint32_t>(uint64_t{frameCount} * 1000 / rate) : 0;
  }
};

// Reads a RIFF/WAVE image holding uncompressed PCM (8 or 16 bits, mono or stereo, any rate
// from 1 Hz to 384 kHz). False for anything else, and for a truncated file: a chunk that claims
// more bytes than the image holds, a missing "fmt " or "data" chunk.
bool ReadWav(const void* image, size_t size, WavData* out);

}  // namespace platform::sound
