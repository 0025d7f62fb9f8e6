/*
 * Round-trips data through the ARITH coder and checks the parts of its stream that can be stated
 * exactly: the bytes of the count table, the scaled counts and the error texts. EncodeAll and
 * DecodeAll each use a fresh coder, so a table or message never carries over between calls. Tests
 * that need the message keep their own ARITH object and read Error() after the failing call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec_test_inputs.h"
#include "inc/codec/arith.h"

namespace {

using codectest::Bytes;

// The output starts at twice the input plus 300 bytes, which leaves room for a count table even
// when the input is empty. A result of 0 or less becomes an empty vector.
Bytes EncodeAll(const Bytes& data) {
  Bytes out(data.size() * 2 + 300);
  int size = ARITH().Encode(data.data(), out.data(), data.size(), out.size());
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return out;
}

// A failing decode (-1) and a decode to nothing both come back empty, so callers compare with the
// whole expected data.
Bytes DecodeAll(const Bytes& coded, size_t capacity) {
  Bytes out(capacity);
  int size = ARITH().Decode(coded.data(), out.data(), coded.size(), out.size());
  out.resize(size >= 0 ? static_cast<size_t>(size) : 0);
  return out;
}

TEST(ARITH, CountTableRuns) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes table;
  };
  // A table is a list of runs, each holding its first value, its last value and one count per
  // value between them; a first value of 0 after a run ends the list. {0, 0, 2} thus gives 0, 2,
  // then the counts 2, 0, 1, then the ending 0.
  const Case cases[] = {
      {"ten copies of one value", Bytes(10, 'v'), {'v', 'v', 10, 0}},
      {"value 1 absent between 0 and 2", {0, 0, 2}, {0, 2, 2, 0, 1, 0}},
      {"a gap of three zero counts is bridged", {10, 14}, {10, 14, 1, 0, 0, 0, 1, 0}},
      {"a gap of four zero counts splits the run", {10, 15}, {10, 10, 1, 15, 15, 1, 0}},
      {"the top value ends a run", {254, 255, 255}, {254, 255, 1, 2, 0}},
      {"nothing counted", {}, {255, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes coded = EncodeAll(c.data);
    ASSERT_GE(coded.size(), c.table.size());
    // Only the front is compared, because the coded data follows the table.
    EXPECT_EQ(Bytes(coded.begin(), coded.begin() + static_cast<long>(c.table.size())), c.table);
    EXPECT_EQ(DecodeAll(coded, c.data.size()), c.data);
  }
}

TEST(ARITH, ScalingDividesLargeTotalsAndKeepsPresentValues) {
  struct Case {
    const char* name;
    std::array<uint32_t, 256> raw;
    uint8_t expectFirst;
    uint8_t expectRare;  // scaled count of value 255
  };
  auto counts = [](uint32_t common, int howMany, uint32_t rare) {
    std::array<uint32_t, 256> raw{};
    for (int i = 0; i < howMany; ++i) raw[i] = common;
    raw[255] = rare;
    return raw;
  };
  // Counts are first brought into a byte: 1000 / 4 = 250, and 20000 / 79 = 253. Only then is the
  // total looked at, so 250 becomes 62 or 125. In the last case 3 / 79 is 0 and the floor lifts it
  // to 1.
  const Case cases[] = {
      // 200 x 250 + 1: above 0x7F00, divided by 4; the rare value stays at 1, not 0.
      {"divided by 4", counts(1000, 200, 1), 62, 1},
      // 100 x 250 + 1 + 1: between 0x4000 and 0x7F00, divided by 2.
      {"divided by 2", counts(1000, 100, 1), 125, 1},
      {"small totals stay", counts(20000, 10, 3), 20000 / 79, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scaled = ARITH::ScaleCounts(c.raw);
    EXPECT_EQ(scaled[0], c.expectFirst);
    EXPECT_EQ(scaled[255], c.expectRare);
    EXPECT_EQ(scaled[254], 0);
  }
}

TEST(ARITH, RareValueAmongManyFrequentOnesSurvivesScaling) {
  // One value appears more than 16383 times among many others, and one only once: without
  // a floor of 1 the rare byte would get an empty range and come back wrong.
  Bytes data;
  for (int round = 0; round < 80; ++round)
    for (int v = 0; v < 250; ++v) data.push_back(static_cast<uint8_t>(v));
  // With its 80 earlier copies, value 7 now occurs 17080 times.
  data.insert(data.end(), 17000, 7);
  data.push_back(0xFE);
  Bytes coded = EncodeAll(data);
  ASSERT_FALSE(coded.empty());
  EXPECT_EQ(DecodeAll(coded, data.size()), data);
}

TEST(ARITH, CutCountTableFailsWithItsMessage) {
  Bytes coded = EncodeAll(codectest::Text(200));
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{5}}) {
    SCOPED_TRACE(cut);
    Bytes damaged(coded.begin(), coded.begin() + static_cast<long>(cut));
    Bytes out(200);
    ARITH a;
    EXPECT_EQ(a.Decode(damaged.data(), out.data(), damaged.size(), out.size()), -1);
    EXPECT_STREQ(a.Error(), "ARITH::Error reading byte counts\n");
  }
}

TEST(ARITH, CountTableThatDoesNotFitFailsWithItsMessage) {
  Bytes data = codectest::Random(500);
  Bytes out(100);
  ARITH a;
  // The limit is the size argument, 20, not the 100 bytes really there. Encode reports failure as
  // 0, where Decode reports -1.
  EXPECT_EQ(a.Encode(data.data(), out.data(), data.size(), 20), 0);
  EXPECT_STREQ(a.Error(), "ARITH::Error writing byte counts\n");
}

TEST(ARITH, CountsTooLargeToDecodeAreRefused) {
  // Every value counted 255: a total far above what 16-bit ranges can split.
  Bytes table = {0, 255};
  // The total is 256 x 255 = 65280. The bytes after the table's closing 0 make sure that the
  // counts, not a lack of input, cause the refusal.
  table.insert(table.end(), 256, 255);
  table.push_back(0);
  table.insert(table.end(), 8, 0x55);
  Bytes out(64);
  ARITH a;
  EXPECT_EQ(a.Decode(table.data(), out.data(), table.size(), out.size()), -1);
}

}  // namespace
