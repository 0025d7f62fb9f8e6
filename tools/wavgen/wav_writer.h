// Writes PCM WAV files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wavgen {

struct WavFormat {
  int rate = 22050;
  int bits = 16;     // 8 (stored unsigned) or 16
  int channels = 1;  // 1 or 2
};

// A whole RIFF/WAVE image: the "fmt " chunk (PCM) and the "data" chunk of the interleaved
// samples, each given as a signed 16-bit value (8-bit files keep the top byte).
std::string EncodeWav(const WavFormat& format, const std::vector<int16_t>& samples);

// Writes the image to a temporary file beside `path` and renames it over `path`.
bool WriteWavFile(const std::string& path, const WavFormat& format,
                  const std::vector<int16_t>& samples, std::string* error);

}  // namespace wavgen
