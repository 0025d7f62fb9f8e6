/*
 * Turns a RIFF/WAVE image in memory into a WavData that points back into that image, so no samples
 * are copied. The chunks are walked in file order: the format chunk fills in the sample layout,
 * which the data chunk needs to count its frames, and the first data chunk ends the walk. The
 * caller's record is written on success alone.
 */
#include "platform/sound/wav_reader.h"

#include <cstring>

namespace platform::sound {
namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kMaxRate = 384000;

}  // namespace

bool ReadWav(const void* image, size_t size, WavData* out) {
  if (!image || !out || size < 12) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(image);
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;

  WavData wav;
  bool haveFormat = false;
  size_t at = 12;
  // at never passes size, so the subtraction cannot wrap.
  while (size - at >= 8) {
    const uint8_t* chunk = bytes + at;
    const uint32_t length = Le32(chunk + 4);
    const size_t body = at + 8;
    if (length > size - body) return false;  // truncated
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return false;
      const uint8_t* f = bytes + body;
      const uint16_t format = Le16(f);
      const uint16_t channels = Le16(f + 2);
      const uint32_t rate = Le32(f + 4);
      const uint16_t blockAlign = Le16(f + 12);
      const uint16_t bits = Le16(f + 14);
      if (format != kFormatPcm) return false;
      if (channels != 1 && channels != 2) return false;
      if (bits != 8 && bits != 16) return false;
      if (rate == 0 || rate > kMaxRate) return false;
      // WavData::Value steps by channels and bits alone, so the block size must match them: 16-bit
      // stereo needs 2 * 16 / 8 = 4.
      if (blockAlign != channels * bits / 8) return false;
      wav.rate = static_cast<int>(rate);
      wav.channels = channels;
      wav.bits = bits;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      wav.frames = bytes + body;
      // A partial frame at the end is dropped: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames.
      wav.frameCount = length / static_cast<uint32_t>(wav.channels * wav.bits / 8);
      *out = wav;
      return true;
    }
    // Chunks are padded to an even length.
    const size_t next = body + length + (length & 1);
    // The length test above leaves only the pad byte able to pass the end.
    if (next > size) break;
    at = next;
  }
  return false;
}

}  // namespace platform::sound
