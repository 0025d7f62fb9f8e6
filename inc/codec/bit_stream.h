// Bit streams over caller-supplied memory buffers, most significant bit first in each byte.
// The adaptive Huffman and arithmetic coders write and read their codes through them.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes bits into a bounded output buffer. Once the capacity is reached every further
// byte is refused; Overflowed() tells whether anything was lost that way.
class BitOutput {
 public:
  void Open(uint8_t* buffer, size_t capacity);
  // Writes a partly filled byte (unused low bits 0) and returns the bytes written.
  size_t Close();

  // The byte, or -1 when the stream is full (nothing is stored then).
  int PutByte(int value);
  void OutputBit(int bit);
  // The low count bits of code, highest first.
  void OutputBits(uint32_t code, int count);

  bool Full() const { return full_; }
  bool Overflowed() const { return overflowed_; }
  size_t Written() const { return written_; }

 private:
  uint8_t* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t written_ = 0;
  bool full_ = true;
  bool overflowed_ = false;
  int mask_ = 128;
  int rack_ = 0;
};

// Reads bits from a source buffer. Past the end a single bit reads as 1 (the rack holds -1);
// PastEnd() tells a decoder that it has used bits the source does not hold.
class BitInput {
 public:
  void Open(const uint8_t* buffer, size_t size);
  // The bytes read.
  size_t Close() const { return position_; }

  // The next byte, or -1 once the last byte has been read.
  int GetByte();
  int InputBit();
  // count bits (up to 32), highest first. Needing a byte after the last one fails: the
  // result is 0 and Failed() turns true ("Fatal error in InputBit!").
  uint32_t InputBits(int count);

  bool AtEnd() const { return end_; }
  bool PastEnd() const { return pastEnd_; }
  bool Failed() const { return failed_; }

 private:
  const uint8_t* buffer_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool end_ = true;
  bool pastEnd_ = false;
  bool failed_ = false;
  int mask_ = 128;
  int rack_ = 0;
};

// The text a decoder reports when its bit input runs out in the middle of a field.
inline constexpr const char* kInputBitError = "Fatal error in InputBit!\n";
