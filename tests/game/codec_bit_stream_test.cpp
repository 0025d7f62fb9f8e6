/*
 * Checks the bit-level writer and reader on small buffers whose bytes can be worked out by hand.
 * Both classes go through Open, a series of bit or byte calls, then Close, which returns the
 * number of bytes used. The edge cases are the last byte of the buffer, leftover bits at Close and
 * reads beyond the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "inc/codec/bit_stream.h"

namespace {

TEST(BitOutput, WritesExactlyTheCapacityThenRefuses) {
  // The third byte lies outside the opened capacity and must keep its 0xEE.
  std::vector<uint8_t> buffer(3, 0xEE);
  BitOutput out;
  out.Open(buffer.data(), 2);
  EXPECT_EQ(out.PutByte(0x12), 0x12);
  EXPECT_FALSE(out.Full());
  EXPECT_EQ(out.PutByte(0x34), 0x34);
  EXPECT_TRUE(out.Full());
  EXPECT_FALSE(out.Overflowed());
  EXPECT_EQ(out.PutByte(0x56), -1);
  EXPECT_TRUE(out.Overflowed());
  EXPECT_EQ(out.Close(), 2u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{0x12, 0x34, 0xEE}));
}

TEST(BitOutput, CloseAddsAByteOnlyForLeftoverBits) {
  struct Case {
    int bits;
    size_t bytes;
    uint8_t last;
  };
  // All bits written are 1 except the first.
  for (Case c : {Case{8, 1, 0x7F}, Case{16, 2, 0xFF}, Case{9, 2, 0x80}, Case{1, 1, 0x00}, Case{3, 1, 0x60}}) {
    // Leftover bits fill the last byte from the top and the rest is 0: the bits 0, 1, 1 give 0110
    // 0000 = 0x60. Nine bits leave a single 1 for the second byte, 0x80.
    SCOPED_TRACE(c.bits);
    uint8_t buffer[4] = {};
    BitOutput out;
    out.Open(buffer, sizeof buffer);
    out.OutputBit(0);
    for (int i = 1; i < c.bits; ++i) out.OutputBit(1);
    EXPECT_EQ(out.Close(), c.bytes);
    EXPECT_EQ(buffer[c.bytes - 1], c.last);
  }
}

TEST(BitOutput, OutputBitsWritesHighestFirst) {
  uint8_t buffer[2] = {};
  BitOutput out;
  out.Open(buffer, sizeof buffer);
  out.OutputBits(0x5, 3);       // 101
  out.OutputBits(0x1FFF0, 9);   // low 9 bits: 111110000
  EXPECT_EQ(out.Close(), 2u);
  EXPECT_EQ(buffer[0], 0xBF);   // 101 11111
  EXPECT_EQ(buffer[1], 0x00);   // 0000, then padding
}

TEST(BitInput, ReadsHighestBitFirstAndMarksTheEnd) {
  const uint8_t data[] = {0xA5, 0x0F};
  BitInput in;
  in.Open(data, sizeof data);
  // 0xA5 is 1010 0101, read here as 1010, 0 and 101.
  EXPECT_EQ(in.InputBits(4), 0xAu);
  EXPECT_EQ(in.InputBit(), 0);
  EXPECT_EQ(in.InputBits(3), 0x5u);
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.InputBits(8), 0x0Fu);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.PastEnd());
  EXPECT_EQ(in.Close(), 2u);
}

TEST(BitInput, BeyondTheLastByteInputBitsFailsAndInputBitReadsOnes) {
  // A heap block of exactly one byte leaves no valid byte behind it that a read too far could hit
  // unnoticed.
  std::unique_ptr<uint8_t[]> data(new uint8_t[1]{0x00});
  {
    BitInput in;
    in.Open(data.get(), 1);
    EXPECT_EQ(in.InputBits(8), 0u);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.InputBits(1), 0u);
    EXPECT_TRUE(in.Failed());
  }
  {
    BitInput in;
    in.Open(data.get(), 1);
    in.InputBits(8);
    // Twelve reads cross a byte boundary, so the ones must go on after a whole byte of them.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(in.InputBit(), 1);
    EXPECT_TRUE(in.PastEnd());
    EXPECT_EQ(in.GetByte(), -1);
  }
}

TEST(BitInput, EmptySourceNeverReads) {
  BitInput in;
  in.Open(nullptr, 0);
  // Reopening clears the failed state, so each way of reading starts anew.
  in.InputBits(1);
  EXPECT_TRUE(in.Failed());
  in.Open(nullptr, 0);
  EXPECT_EQ(in.InputBit(), 1);
  EXPECT_TRUE(in.PastEnd());
  EXPECT_EQ(in.GetByte(), -1);
}

}  // namespace
