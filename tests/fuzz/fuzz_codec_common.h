// Shared by the codec fuzz targets: the first input byte picks the output capacity, the
// rest is coded data; every decode must stay inside its buffers and report a sane size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzzcodec {

using Codec = int (*)(const uint8_t*, uint8_t*, size_t, size_t);

inline int Run(const uint8_t* data, size_t size, Codec encode, Codec decode) {
  if (size == 0) return 0;
  // Capacities 0 to 255 and a few large ones.
  size_t capacity = data[0] < 240 ? data[0] : static_cast<size_t>(data[0] - 239) * 4096;
  ++data;
  --size;

  // Exact-size heap copies, so any read or write past them is reported.
  std::unique_ptr<uint8_t[]> in(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(in.get(), data, size);
  std::unique_ptr<uint8_t[]> out(new uint8_t[capacity ? capacity : 1]);
  int n = decode(in.get(), out.get(), size, capacity);
  if (n < -1 || n > static_cast<int>(capacity)) std::abort();

  // The same bytes as plain data must survive a round trip.
  std::vector<uint8_t> coded(size * 2 + 600);
  int c = encode(in.get(), coded.data(), size, coded.size());
  if (c <= 0 && size > 0) std::abort();
  std::unique_ptr<uint8_t[]> back(new uint8_t[size ? size : 1]);
  int m = decode(coded.data(), back.get(), static_cast<size_t>(c), size);
  if (size > 0 && (m != static_cast<int>(size) || std::memcmp(back.get(), in.get(), size) != 0)) std::abort();
  return 0;
}

}  // namespace fuzzcodec
