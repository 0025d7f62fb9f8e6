// Shared by the codec tests and benchmark: the kinds of data the codecs meet, built from a
// seed, and the four codecs behind one buffer-to-buffer signature.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "inc/codec/arith.h"
#include "inc/codec/compress_huff.h"
#include "inc/codec/dcl.h"
#include "inc/codec/rle.h"
#include "qpkapilib/qpkapi.h"

namespace codectest {

using Bytes = std::vector<uint8_t>;

// The project's generator recipe (state * 214013 + 2531011, bits 16-30).
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return (state_ >> 16) & 0x7FFF;
  }

 private:
  uint32_t state_;
};

inline Bytes Text(size_t size, uint32_t seed = 1) {
  static const char* const kWords[] = {"the ", "walker ", "turns ", "to ", "fire ", "at ", "a ", "target ",
                                       "behind ", "hill, ", "then ", "moves ", "north.\r\n", "MISSION ", "01 "};
  Lcg rng(seed);
  Bytes out;
  while (out.size() < size) {
    const char* w = kWords[rng.Next() % (sizeof kWords / sizeof kWords[0])];
    for (const char* c = w; *c && out.size() < size; ++c) out.push_back(static_cast<uint8_t>(*c));
  }
  return out;
}

inline Bytes Random(size_t size, uint32_t seed = 7) {
  Lcg rng(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng.Next() >> 3);
  return out;
}

// Runs of 1 to 300 equal bytes, so packet and match limits are crossed.
inline Bytes Runs(size_t size, uint32_t seed = 3) {
  Lcg rng(seed);
  Bytes out;
  while (out.size() < size) {
    uint8_t value = static_cast<uint8_t>(rng.Next());
    size_t run = 1 + rng.Next() % 300;
    for (size_t i = 0; i < run && out.size() < size; ++i) out.push_back(value);
  }
  return out;
}

// Binary records: little-endian counters, small values and zero padding.
inline Bytes Binary(size_t size, uint32_t seed = 11) {
  Lcg rng(seed);
  Bytes out;
  for (uint32_t i = 0; out.size() < size; ++i) {
    uint32_t fields[4] = {i, rng.Next() % 16, rng.Next(), 0};
    for (uint32_t f : fields)
      for (int k = 0; k < 4 && out.size() < size; ++k) out.push_back(static_cast<uint8_t>(f >> (8 * k)));
  }
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

using Coder = int (*)(const uint8_t* source, uint8_t* output, size_t length, size_t capacity);

struct Codec {
  const char* name;
  Coder encode;
  Coder decode;
};

inline const Codec kCodecs[] = {
    {"dcl", DclImplodeBuffer, DclExplodeBuffer},
    {"huff", [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return CompressHuff().Compress(s, o, n, c); },
     [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return CompressHuff().Decompress(s, o, n, c); }},
    {"rle", RleEncode, RleDecode},
    {"arith", [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return ARITH().Encode(s, o, n, c); },
     [](const uint8_t* s, uint8_t* o, size_t n, size_t c) { return ARITH().Decode(s, o, n, c); }},
};

inline const Codec& CodecNamed(const char* name) {
  for (const Codec& c : kCodecs)
    if (std::string(c.name) == name) return c;
  return kCodecs[0];
}

// Makes the archive library list the current directory afresh, so files written since are
// found by name with their present sizes.
inline void LogCurrentDirForArchive() {
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
}

inline Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace codectest
