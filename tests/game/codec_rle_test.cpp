/*
 * Pins the packet format of the run-length coder in both directions and the way each direction
 * reports failure. A header with its high bit set precedes one byte to repeat, and without that
 * bit it precedes literal bytes. The low seven bits hold the count minus one, so a packet covers 1
 * to 128 bytes. RleEncode returns 0 when the output is too small, which is also its result for
 * empty input, while RleDecode returns -1 on failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec_test_inputs.h"
#include "inc/codec/rle.h"

namespace {

using codectest::Bytes;

TEST(Rle, Packets) {
  Bytes literal130;
  for (int i = 0; i < 130; ++i) literal130.push_back(static_cast<uint8_t>(i));
  Bytes literal130Coded;
  // A literal packet ends at 128 bytes, so 0x7F opens values 0 to 127 and 0x01 opens the last two.
  for (int i = 0; i < 130; ++i) {
    if (i == 0) literal130Coded.push_back(0x7F);
    if (i == 128) literal130Coded.push_back(0x01);
    literal130Coded.push_back(static_cast<uint8_t>(i));
  }

  struct Case {
    const char* name;
    Bytes data;
    Bytes coded;
  };
  // Two equal bytes already form a run: a a b gives 0x81 a, then 0x00 b.
  const Case cases[] = {
      {"129 equal bytes", Bytes(129, 'v'), {0xFF, 'v', 0x80, 'v'}},
      {"256 equal bytes", Bytes(256, 0), {0xFF, 0, 0xFF, 0}},
      {"a b c", {'a', 'b', 'c'}, {0x02, 'a', 'b', 'c'}},
      {"a a b", {'a', 'a', 'b'}, {0x81, 'a', 0x00, 'b'}},
      {"a run of two at the end", {'x', 'a', 'a'}, {0x00, 'x', 0x81, 'a'}},
      {"a single last byte", {'a', 'b', 'b', 'c'}, {0x00, 'a', 0x81, 'b', 0x00, 'c'}},
      {"130 different bytes", literal130, literal130Coded},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.data.size() * 2 + 2);
    int size = RleEncode(c.data.data(), out.data(), c.data.size(), out.size());
    ASSERT_EQ(size, static_cast<int>(c.coded.size()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + size), c.coded);
    Bytes back(c.data.size());
    EXPECT_EQ(RleDecode(c.coded.data(), back.data(), c.coded.size(), back.size()), static_cast<int>(c.data.size()));
    EXPECT_EQ(back, c.data);
  }
}

TEST(Rle, EncoderAlwaysLeavesOneOutputByteFree) {
  struct Case {
    const char* name;
    Bytes data;
    size_t codedSize;
  };
  const Case cases[] = {
      {"one literal", {'x'}, 2},
      {"a b c", {'a', 'b', 'c'}, 4},
      {"a run of two", {'a', 'a'}, 2},
      {"129 equal bytes", Bytes(129, 'v'), 4},
      {"a a b", {'a', 'a', 'b'}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.codedSize + 1);
    EXPECT_EQ(RleEncode(c.data.data(), out.data(), c.data.size(), c.codedSize), 0);
    EXPECT_EQ(RleEncode(c.data.data(), out.data(), c.data.size(), c.codedSize + 1), static_cast<int>(c.codedSize));
  }
}

TEST(Rle, PacketBeyondTheCapacityWritesNothingOfIt) {
  const Bytes coded = {0x01, 'a', 'b', 0x83, 'z'};  // "ab" then four 'z'
  // The run would end at byte 6 of 5, so it is refused whole, while the finished "ab" stays.
  Bytes out(5, '.');
  EXPECT_EQ(RleDecode(coded.data(), out.data(), coded.size(), out.size()), -1);
  EXPECT_EQ(out, (Bytes{'a', 'b', '.', '.', '.'}));
}

TEST(Rle, PacketCutShortFails) {
  // The output has room for all three, so only the input can fail: a run without its value, two of
  // four literals, and a lone header after a complete packet.
  const Bytes cases[] = {{0x85}, {0x03, 'a', 'b'}, {0x00, 'a', 0x80}};
  for (const Bytes& coded : cases) {
    Bytes out(16);
    EXPECT_EQ(RleDecode(coded.data(), out.data(), coded.size(), out.size()), -1);
  }
}

}  // namespace
