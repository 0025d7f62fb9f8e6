// Two-pass order-0 arithmetic coder with 16-bit integer arithmetic over memory buffers. The
// first pass counts the byte values; the scaled counts lead the output, then the code.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class ARITH {
 public:
  static constexpr int kEndOfStream = 256;

  // The coded size, or 0 when the output does not fit (Error() then says why).
  int Encode(const uint8_t* source, uint8_t* output, size_t length, size_t capacity);
  // The decoded size, or -1 when the data is broken or the output does not fit.
  int Decode(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity);
  const char* Error() const { return error_; }

  // The scaled count of each byte value as Encode stores it.
  static std::array<uint8_t, 256> ScaleCounts(const std::array<uint32_t, 256>& raw);

 private:
  const char* error_ = nullptr;
};

inline constexpr const char* kArithWriteCountsError = "ARITH::Error writing byte counts\n";
inline constexpr const char* kArithReadCountsError = "ARITH::Error reading byte counts\n";
