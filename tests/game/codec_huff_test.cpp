#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "codec_test_inputs.h"
#include "game/codec/compress_huff.h"

namespace {

// Weights never grow with the index, and every child points back at its parent.
void ExpectSiblingProperty(const CompressHuff& h) {
  for (int i = 1; i < h.nextFreeNode(); ++i) EXPECT_GE(h.node(i - 1).weight, h.node(i).weight) << "node " << i;
  for (int i = 0; i < h.nextFreeNode(); ++i) {
    const auto& n = h.node(i);
    if (n.child_is_leaf) {
      EXPECT_EQ(h.leafOf(n.child), i);
    } else {
      EXPECT_EQ(h.node(n.child).parent, i);
      EXPECT_EQ(h.node(n.child + 1).parent, i);
      EXPECT_EQ(n.weight, h.node(n.child).weight + h.node(n.child + 1).weight);
    }
  }
}

TEST(CompressHuff, OneByteCodesAsEscapeLiteralAndEnd) {
  const uint8_t a = 0x61;
  uint8_t out[8] = {};
  CompressHuff h;
  ASSERT_EQ(h.Compress(&a, out, 1, sizeof out), 2);
  EXPECT_EQ(out[0], 0xB0);
  EXPECT_EQ(out[1], 0xC0);

  uint8_t back[1] = {};
  EXPECT_EQ(h.Decompress(out, back, 2, 1), 1);
  EXPECT_EQ(back[0], 0x61);
}

TEST(CompressHuff, RootReachesMaxWeightThenLeavesAreHalved) {
  CompressHuff h;
  h.InitializeTree();
  for (int i = 0; i < 0x8000 - 2; ++i) h.UpdateModel(CompressHuff::kEndOfStream);
  EXPECT_EQ(h.node(CompressHuff::kRoot).weight, 0x8000u);
  h.UpdateModel(CompressHuff::kEndOfStream);
  // 32767 halves to 16384 and gains the update; the escape leaf keeps 1.
  EXPECT_EQ(h.node(h.leafOf(CompressHuff::kEndOfStream)).weight, 16385u);
  EXPECT_EQ(h.node(h.leafOf(CompressHuff::kEscape)).weight, 1u);
  EXPECT_EQ(h.node(CompressHuff::kRoot).weight, 16386u);
  ExpectSiblingProperty(h);
}

TEST(CompressHuff, TreeKeepsItsShapeThroughRebuilds) {
  // 70000 updates pass the largest root weight twice.
  codectest::Bytes data = codectest::Concat({codectest::Text(40000), codectest::Random(30000)});
  CompressHuff h;
  std::vector<uint8_t> coded(data.size() * 2);
  int size = h.Compress(data.data(), coded.data(), data.size(), coded.size());
  ASSERT_GT(size, 0);
  ExpectSiblingProperty(h);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(h.Decompress(coded.data(), back.data(), static_cast<size_t>(size), back.size()),
            static_cast<int>(data.size()));
  EXPECT_EQ(back, data);
  ExpectSiblingProperty(h);
}

TEST(CompressHuff, OutputTooSmallFailsWithItsMessage) {
  codectest::Bytes data = codectest::Text(100);
  std::vector<uint8_t> coded(200);
  CompressHuff h;
  int size = h.Compress(data.data(), coded.data(), data.size(), coded.size());
  std::vector<uint8_t> back(99);
  EXPECT_EQ(h.Decompress(coded.data(), back.data(), static_cast<size_t>(size), back.size()), -1);
  EXPECT_STREQ(h.Error(), "CompressHuff::Error writing character");
}

TEST(CompressHuff, CodeLargerThanTheOutputIsAFailureNotTheCapacity) {
  codectest::Bytes data = codectest::Random(100);
  std::vector<uint8_t> coded(50);
  CompressHuff h;
  EXPECT_EQ(h.Compress(data.data(), coded.data(), data.size(), coded.size()), 0);
}

TEST(CompressHuff, EscapingAByteTheTreeHoldsIsRejected) {
  // Escape + 'a', then the escape code of the updated tree (00) and 'a' once more.
  const uint8_t twice[] = {0xB0, 0x8C, 0x20};
  uint8_t back[8];
  CompressHuff h;
  EXPECT_EQ(h.Decompress(twice, back, sizeof twice, sizeof back), -1);
  EXPECT_NE(h.Error(), nullptr);
}

TEST(CompressHuff, StreamEndingBeforeTheEndCodeFails) {
  // 'a' without the end code: the zero padding reads as the escape code, whose 8-bit
  // literal the data does not hold.
  const uint8_t cut[] = {0xB0, 0x80};
  uint8_t back[8];
  CompressHuff h;
  int size = h.Decompress(cut, back, sizeof cut, sizeof back);
  EXPECT_EQ(size, -1);
  EXPECT_STREQ(h.Error(), "Fatal error in InputBit!\n");
}

TEST(CompressHuff, EachCallStartsFromAFreshTree) {
  codectest::Bytes first = codectest::Text(500, 1);
  codectest::Bytes second = codectest::FromString("a");
  std::vector<uint8_t> coded(1000);
  CompressHuff h;
  h.Compress(first.data(), coded.data(), first.size(), coded.size());
  ASSERT_EQ(h.Compress(second.data(), coded.data(), 1, coded.size()), 2);
  EXPECT_EQ(coded[0], 0xB0);
}

}  // namespace
