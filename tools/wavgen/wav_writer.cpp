/*
 * Builds the whole WAV file in memory, then writes it out through a temporary file. The header
 * sizes are computed from the sample count up front, so nothing has to be patched after the
 * samples are appended.
 */
#include "tools/wavgen/wav_writer.h"

#include <cstdio>

namespace wavgen {
namespace {

// Low byte first, as RIFF requires; the shifts make this independent of the host's byte order.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::string EncodeWav(const WavFormat& format, const std::vector<int16_t>& samples) {
  const uint32_t bytesPerValue = format.bits == 8 ? 1 : 2;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * bytesPerValue;
  const uint32_t blockAlign = static_cast<uint32_t>(format.channels) * bytesPerValue;
  std::string out;
  out.reserve(44 + dataBytes + 1);
  out += "RIFF";
  // Counts everything after this field, including the pad byte: 3 data bytes give 40. The "data"
  // size below leaves the pad out.
  Put32(out, 36 + dataBytes + (dataBytes & 1));
  out += "WAVE";
  out += "fmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint32_t>(format.channels));
  Put32(out, static_cast<uint32_t>(format.rate));
  Put32(out, static_cast<uint32_t>(format.rate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, static_cast<uint32_t>(format.bits));
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : samples) {
    if (format.bits == 8) {
      // Shifts the signed top byte to unsigned: -32768 becomes 0, 0 becomes 128 and 32767 becomes
      // 255.
      out.push_back(static_cast<char>((s >> 8) + 128));
    } else {
      Put16(out, static_cast<uint16_t>(s));
    }
  }
  if (dataBytes & 1) out.push_back('\0');  // chunks are padded to an even length
  return out;
}

bool WriteWavFile(const std::string& path, const WavFormat& format,
                  const std::vector<int16_t>& samples, std::string* error) {
  const std::string image = EncodeWav(format, samples);
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot create " + temp;
    return false;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // Closing flushes buffered bytes, so a write error may show up only here.
  const bool closed = std::fclose(f) == 0;
  // The rename runs only after a full write and close.
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace wavgen
