/*
 * Packs bits into bytes and unpacks them through a one-byte rack and a mask that moves from 128
 * down to 1. PutByte and GetByte bypass the rack, so mixing them with the bit calls keeps the
 * order only while the mask is 128. Output needs Close to store its last partial byte.
 */
#include "inc/codec/bit_stream.h"

void BitOutput::Open(uint8_t* buffer, size_t capacity) {
  buffer_ = buffer;
  capacity_ = buffer ? capacity : 0;
  written_ = 0;
  full_ = capacity_ == 0;
  overflowed_ = false;
  mask_ = 128;
  rack_ = 0;
}

size_t BitOutput::Close() {
  if (mask_ != 128) {
    PutByte(rack_);
    mask_ = 128;
    rack_ = 0;
  }
  return written_;
}

int BitOutput::PutByte(int value) {
  if (full_) {
    overflowed_ = true;
    return -1;
  }
  buffer_[written_++] = static_cast<uint8_t>(value);
  // Full is set by the last byte that fits, overflow only by the next one, so filling the buffer
  // exactly loses nothing.
  if (written_ >= capacity_) full_ = true;
  return value & 0xFF;
}

void BitOutput::OutputBit(int bit) {
  if (bit) rack_ |= mask_;
  mask_ >>= 1;
  if (mask_ == 0) {
    PutByte(rack_);
    rack_ = 0;
    mask_ = 128;
  }
}

void BitOutput::OutputBits(uint32_t code, int count) {
  for (uint32_t mask = count > 0 ? 1u << (count - 1) : 0; mask != 0; mask >>= 1) OutputBit((code & mask) != 0);
}

void BitInput::Open(const uint8_t* buffer, size_t size) {
  buffer_ = buffer;
  size_ = buffer ? size : 0;
  position_ = 0;
  end_ = size_ == 0;
  pastEnd_ = false;
  failed_ = false;
  mask_ = 128;
  rack_ = 0;
}

int BitInput::GetByte() {
  if (end_ || position_ >= size_) {
    end_ = true;
    pastEnd_ = true;
    return -1;
  }
  int value = buffer_[position_++];
  if (position_ == size_) end_ = true;
  return value;
}

int BitInput::InputBit() {
  if (mask_ == 128) rack_ = GetByte();
  int bit = (rack_ & mask_) ? 1 : 0;
  mask_ >>= 1;
  if (mask_ == 0) mask_ = 128;
  return bit;
}

uint32_t BitInput::InputBits(int count) {
  uint32_t value = 0;
  for (uint32_t mask = count > 0 ? 1u << (count - 1) : 0; mask != 0; mask >>= 1) {
    if (mask_ == 128) {
      // end_ is set as soon as the last byte is taken, but its remaining bits stay readable
      // because this test runs only when a new byte is needed.
      if (end_) {
        failed_ = true;
        pastEnd_ = true;
        return 0;
      }
      rack_ = GetByte();
    }
    if (rack_ & mask_) value |= mask;
    mask_ >>= 1;
    if (mask_ == 0) mask_ = 128;
  }
  return value;
}
