/*
 * Checks the DCL implode and explode code against streams assembled bit by bit, and against each
 * other. StreamWriter builds the expected or damaged streams field by field, so the format is
 * tested without trusting the encoder. The callback interface is fed through Streams, which
 * carries input, output and read size in one object; the buffer functions are used where only the
 * bytes matter. A stream is a mode byte, a dictionary code, then literals and matches, closed by
 * an end code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec_test_inputs.h"
#include "inc/codec/dcl.h"

namespace {

using codectest::Bytes;

// Appends fields lowest bit first, as the coded stream holds them.
class StreamWriter {
 public:
  // A new zero byte is started at each multiple of 8 bits, so fields may cross bytes. After the
  // two header bytes, flag 0 and 'a' (0x61) give 0x61 << 1 = 0xC2, and the top bit of 'a' goes to
  // the next byte.
  StreamWriter& Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (count_ % 8 == 0) bytes.push_back(0);
      if (value >> i & 1) bytes.back() |= static_cast<uint8_t>(1u << (count_ % 8));
      ++count_;
    }
    return *this;
  }
  // The end code is written as a match: flag 1, the length symbol of seven zero bits, and 8 extra
  // bits. The extra value 255 marks the end, where 252 would be a length of 516.
  StreamWriter& End() { return Put(1, 1).Put(0x00, 7).Put(0xFF, 8); }
  Bytes bytes;

 private:
  // Bits written so far; its remainder by 8 is the position of the next bit in the last byte.
  int count_ = 0;
};

// The 16 spare bytes cover header and end code for tiny inputs, where doubling is not enough: one
// byte implodes to six. Failure gives an empty vector.
Bytes Implode(const Bytes& data) {
  Bytes out(data.size() * 2 + 16);
  int size = DclImplodeBuffer(data.data(), out.data(), data.size(), out.size());
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return out;
}

// Passed as the user pointer to both callbacks, so one object serves a whole call. It does not own
// the input, which must outlive it.
struct Streams {
  const uint8_t* in;
  size_t left;
  unsigned chunk;  // the most the reader hands out at once
  Bytes out;
};

// Gives the least of what is left, what is asked for and the chunk limit, and moves on by that
// much. Returning 0 signals the end of the input.
unsigned ReadSome(uint8_t* buffer, unsigned* size, void* user) {
  auto& s = *static_cast<Streams*>(user);
  size_t n = std::min<size_t>({s.left, *size, s.chunk});
  std::copy(s.in, s.in + n, buffer);
  s.in += n;
  s.left -= n;
  return static_cast<unsigned>(n);
}

void WriteAll(uint8_t* buffer, unsigned* size, void* user) {
  auto& s = *static_cast<Streams*>(user);
  s.out.insert(s.out.end(), buffer, buffer + *size);
}

TEST(Dcl, OneByteImplodesToSixBytes) {
  const Bytes expected = StreamWriter().Put(0, 8).Put(4, 8).Put(0, 1).Put('a', 8).End().bytes;
  EXPECT_EQ(expected, (Bytes{0x00, 0x04, 0xC2, 0x02, 0xFE, 0x01}));
  EXPECT_EQ(Implode({'a'}), expected);
}

TEST(Dcl, LongRunUsesDistanceTwoAfterTwoLiterals) {
  // Header 16 bits, two literals 18, a 516-byte match 22, an 82-byte match 19, end 16:
  // 91 bits. Distance 1 (which is never used) would give one literal and 82 bits.
  Bytes run(600, 'z');
  Bytes coded = Implode(run);
  // 91 bits round up to 12 bytes.
  EXPECT_EQ(coded.size(), 12u);
  const Bytes start = StreamWriter().Put(0, 8).Put(4, 8).Put(0, 1).Put('z', 8).Put(0, 1).Put('z', 8)
                          .Put(1, 1).Put(0x00, 7).Put(514 - 262, 8)  // length 516
                          .Put(0x03, 2).Put(1, 4)                      // distance 2
                          .bytes;
  // Header, two literals and first match take 16 + 18 + 22 = 56 bits, exactly seven bytes, so they
  // can be compared without the match that follows.
  EXPECT_EQ(Bytes(coded.begin(), coded.begin() + 7), Bytes(start.begin(), start.begin() + 7));
  Bytes back(600);
  EXPECT_EQ(DclExplodeBuffer(coded.data(), back.data(), coded.size(), back.size()), 600);
  EXPECT_EQ(back, run);
}

TEST(Dcl, ImplodeIntoOneByteTooFewFails) {
  Bytes data = codectest::Text(5000);
  Bytes coded = Implode(data);
  Bytes out(coded.size());
  // The exact size must succeed and one byte less must give 0, so the limit is used to the last
  // byte.
  EXPECT_EQ(DclImplodeBuffer(data.data(), out.data(), data.size(), coded.size() - 1), 0);
  EXPECT_EQ(DclImplodeBuffer(data.data(), out.data(), data.size(), coded.size()), static_cast<int>(coded.size()));
}

TEST(Dcl, ExplodeResults) {
  // The damaged copies change one header byte each: byte 0 is the literal mode, and byte 1 the
  // dictionary code, valid from 4 to 6.
  const Bytes one = Implode({'a'});
  Bytes bigDictionary = one;
  bigDictionary[1] = 7;
  Bytes ascii = one;
  ascii[0] = 1;
  Bytes badMode = one;
  badMode[0] = 2;
  Bytes smallDictionary = one;
  smallDictionary[1] = 3;
  struct Case {
    const char* name;
    Bytes data;
    int result;
  };
  // A header needs more than four bytes to be accepted. In the last case a match with low bits 5
  // asks for distance 6 when only one byte has been produced.
  const Case cases[] = {
      {"valid", one, 0},
      {"4 bytes", {0x00, 0x04, 0xC2, 0x02}, kDclShortHeader},
      {"nothing", {}, kDclShortHeader},
      {"dictionary code 7", bigDictionary, kDclBadDictionaryCode},
      {"dictionary code 3", smallDictionary, kDclBadDictionaryCode},
      {"ASCII literals", ascii, kDclBadMode},
      {"mode 2", badMode, kDclBadMode},
      {"no end code", StreamWriter().Put(0, 8).Put(4, 8).Put(0, 1).Put('a', 8).Put(0, 1).Put('b', 8).bytes,
       kDclBrokenData},
      {"end code cut in its extra bits", StreamWriter().Put(0, 8).Put(4, 8).Put(0, 1).Put('a', 8).Put(1, 1)
                                             .Put(0, 7).Put(0x7F, 7).bytes, kDclBrokenData},
      {"distance before the first byte",
       StreamWriter().Put(0, 8).Put(4, 8).Put(0, 1).Put('a', 8).Put(1, 1).Put(0x03, 2).Put(0x03, 2).Put(5, 4).End().bytes,
       kDclBrokenData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Streams s{c.data.data(), c.data.size(), 2048, {}};
    auto work = MakeDclWorkArea();
    EXPECT_EQ(DclExplode(ReadSome, WriteAll, work.get(), &s), c.result);
    if (c.result == 0) {
      EXPECT_EQ(s.out, Bytes{'a'});
    }
  }
}

TEST(Dcl, ExplodesStreamsBuiltFieldByField) {
  // Each literal needs its own 0 flag. The writer is returned so that the match fields can be
  // chained on.
  auto literals = [](StreamWriter& w, const Bytes& bytes) -> StreamWriter& {
    for (uint8_t b : bytes) w.Put(0, 1).Put(b, 8);
    return w;
  };
  Bytes count70;
  for (int i = 0; i < 70; ++i) count70.push_back(static_cast<uint8_t>(i));
  struct Case {
    const char* name;
    Bytes stream;
    Bytes expected;
  };
  // Distances are stored less one: for distance 70, symbol 1 counts 64 with six low bits, and 64 +
  // 5 + 1 = 70. Lengths start at 2, so 134 + 66 + 2 = 202, and with the literal before it the
  // overlapping copy gives 203 bytes.
  StreamWriter pair, extra, far, overlap;
  // Length 2 (symbol 0) takes the 2 low bits of distance - 1 whatever the dictionary.
  literals(pair.Put(0, 8).Put(4, 8), {'a', 'b'}).Put(1, 1).Put(0x05, 3).Put(0x03, 2).Put(1, 2).End();
  // Length 10: symbol 8 with one extra bit; distance 3 with a 2048-byte dictionary (5 low bits).
  literals(extra.Put(0, 8).Put(5, 8), {'a', 'b', 'c'}).Put(1, 1).Put(0x04, 5).Put(0, 1).Put(0x03, 2).Put(2, 5).End();
  // Length 3 (symbol 1), distance 70 with a 4096-byte dictionary: distance symbol 1, low bits 5.
  literals(far.Put(0, 8).Put(6, 8), count70).Put(1, 1).Put(0x03, 2).Put(0x0D, 4).Put(5, 6).End();
  // Length 202: symbol 14 (base 134) with 7 extra bits of 66; distance 1 repeats one byte.
  literals(overlap.Put(0, 8).Put(4, 8), {'x'}).Put(1, 1).Put(0x40, 7).Put(66, 7).Put(0x03, 2).Put(0, 4).End();
  const Case cases[] = {
      {"length 2", pair.bytes, {'a', 'b', 'a', 'b'}},
      {"extra length bit", extra.bytes, codectest::FromString("abcabcabcabca")},
      {"distance symbol above 0", far.bytes, codectest::Concat({count70, {0, 1, 2}})},
      {"overlapping copy", overlap.bytes, Bytes(203, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.expected.size());
    EXPECT_EQ(DclExplodeBuffer(c.stream.data(), out.data(), c.stream.size(), out.size()),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Dcl, ImplodeRefusesUnknownSettings) {
  struct Case {
    unsigned mode;
    unsigned dictionary;
    int result;
  };
  for (Case c : {Case{kDclBinary, 512, kDclBadDictionary}, Case{kDclBinary, 3000, kDclBadDictionary},
                 Case{kDclAscii, 1024, kDclBadMode}, Case{7, 1024, kDclBadMode}}) {
    // The input is empty, so the result can come only from the settings, and nothing may be
    // written before they are checked.
    Streams s{nullptr, 0, 2048, {}};
    auto work = MakeDclWorkArea();
    EXPECT_EQ(DclImplode(ReadSome, WriteAll, work.get(), &s, c.mode, c.dictionary), c.result);
    EXPECT_TRUE(s.out.empty());
  }
}

TEST(Dcl, EveryDictionarySizeRoundTripsThroughSmallReads) {
  Bytes data = codectest::Concat({codectest::Text(9000), codectest::Binary(7000), codectest::Runs(3000)});
  for (unsigned dictionary : {1024u, 2048u, 4096u}) {
    // Reads of 1 and 7 bytes force the encoder to refill its input many times; the result must not
    // depend on how the data arrives.
    for (unsigned chunk : {1u, 7u, 2048u}) {
      SCOPED_TRACE(testing::Message() << dictionary << " / " << chunk);
      Streams in{data.data(), data.size(), chunk, {}};
      auto work = MakeDclWorkArea();
      ASSERT_EQ(DclImplode(ReadSome, WriteAll, work.get(), &in, kDclBinary, dictionary), 0);
      // The second header byte records the dictionary size, which explode takes from the stream
      // and not from an argument.
      EXPECT_EQ(in.out[1], dictionary == 1024 ? 4 : dictionary == 2048 ? 5 : 6);
      EXPECT_LT(in.out.size(), data.size() / 2);
      // Explode needs more than the 4 header bytes from its first read.
      Streams out{in.out.data(), in.out.size(), std::max(chunk, 5u), {}};
      ASSERT_EQ(DclExplode(ReadSome, WriteAll, work.get(), &out), 0);
      EXPECT_EQ(out.out, data);
    }
  }
}

TEST(Dcl, LargerDictionaryFindsFartherRepeats) {
  // A 3000-byte block repeated: only a 4096-byte dictionary reaches back that far.
  Bytes block = codectest::Random(3000);
  Bytes data = codectest::Concat({block, block});
  auto size = [&](unsigned dictionary) {
    Streams in{data.data(), data.size(), 4096, {}};
    auto work = MakeDclWorkArea();
    DclImplode(ReadSome, WriteAll, work.get(), &in, kDclBinary, dictionary);
    return in.out.size();
  };
  // Random bytes hardly match, so each block costs about 9 bits per byte, some 3375 bytes. With
  // 4096 the second block turns into a few long matches at distance 3000; with 1024 it is coded
  // again in full. The 100 bytes allow for those matches and the fixed parts.
  EXPECT_LT(size(4096), size(1024) / 2 + 100);
}

}  // namespace
