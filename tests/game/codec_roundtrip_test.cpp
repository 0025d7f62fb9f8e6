// Every codec over a table of inputs: round trips, exact and short output capacity, and
// damaged data (cut short or with a flipped bit) that must never crash, overrun a buffer or
// come back as the original bytes it is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "codec_test_inputs.h"

namespace {

using codectest::Bytes;

using codectest::Codec;
using codectest::kCodecs;

struct Input {
  const char* name;
  Bytes data;
};

std::vector<Input> Inputs() {
  return {
      {"empty", {}},
      {"one byte", {0x61}},
      {"two equal", {7, 7}},
      {"text", codectest::Text(3000)},
      {"runs", codectest::Runs(5000)},
      {"random", codectest::Random(4000)},
      {"binary", codectest::Binary(4096)},
      {"all values", [] {
         Bytes b;
         for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
         return b;
       }()},
      {"64 KB mixed", codectest::Concat({codectest::Text(24000, 5), codectest::Random(16000, 9),
                                         codectest::Runs(14000, 2), codectest::Binary(11536, 4)})},
  };
}

// Encodes into a generous buffer and returns exactly the coded bytes.
Bytes Encode(const Codec& codec, const Bytes& input) {
  Bytes out(input.size() * 2 + 64);
  int size = codec.encode(input.data(), out.data(), input.size(), out.size());
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return out;
}

// Heap copies of exactly the given size, so that the sanitizer catches a read past them.
std::unique_ptr<uint8_t[]> HeapCopy(const Bytes& b, size_t size) {
  std::unique_ptr<uint8_t[]> p(new uint8_t[size == 0 ? 1 : size]);
  if (!b.empty()) std::memcpy(p.get(), b.data(), std::min(size, b.size()));
  return p;
}

// An output buffer with guard bytes of a known pattern on both sides, so that a write past
// either end shows without the sanitizer too.
class GuardedOutput {
 public:
  static constexpr size_t kGuard = 64;
  explicit GuardedOutput(size_t size) : size_(size), bytes_(size + 2 * kGuard) {
    for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = Pattern(i);
  }
  uint8_t* data() { return bytes_.data() + kGuard; }
  // True when no guard byte changed.
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != Pattern(i)) return false;
      const size_t after = kGuard + size_ + i;
      if (bytes_[after] != Pattern(after)) return false;
    }
    return true;
  }

 private:
  static uint8_t Pattern(size_t i) { return static_cast<uint8_t>(i * 37 + 11); }
  size_t size_;
  Bytes bytes_;
};

TEST(CodecRoundTrip, EveryInputDecodesToItself) {
  for (const Codec& codec : kCodecs) {
    for (const Input& input : Inputs()) {
      SCOPED_TRACE(std::string(codec.name) + " / " + input.name);
      Bytes coded = Encode(codec, input.data);
      if (!input.data.empty()) {
        ASSERT_FALSE(coded.empty());
      }
      auto src = HeapCopy(coded, coded.size());
      auto out = HeapCopy({}, input.data.size());
      int size = codec.decode(src.get(), out.get(), coded.size(), input.data.size());
      if (input.data.empty() && std::string(codec.name) == "dcl") {
        // An empty stream is only 4 bytes, which explode refuses as a short header.
        EXPECT_EQ(size, -1);
        continue;
      }
      ASSERT_EQ(size, static_cast<int>(input.data.size()));
      EXPECT_TRUE(std::equal(input.data.begin(), input.data.end(), out.get()));
    }
  }
}

TEST(CodecRoundTrip, ExactOutputCapacityFitsAndOneLessDoesNot) {
  for (const Codec& codec : kCodecs) {
    for (const Input& input : Inputs()) {
      SCOPED_TRACE(std::string(codec.name) + " / " + input.name);
      Bytes coded = Encode(codec, input.data);
      if (coded.empty()) continue;  // nothing to code: the run-length coder's empty input
      // The run-length coder keeps one output byte free.
      size_t needed = coded.size() + (std::string(codec.name) == "rle" ? 1 : 0);
      auto in = HeapCopy(input.data, input.data.size());
      auto exact = HeapCopy({}, needed);
      EXPECT_EQ(codec.encode(in.get(), exact.get(), input.data.size(), needed), static_cast<int>(coded.size()));
      EXPECT_TRUE(std::equal(coded.begin(), coded.end(), exact.get()));
      auto shorter = HeapCopy({}, needed - 1);
      EXPECT_EQ(codec.encode(in.get(), shorter.get(), input.data.size(), needed - 1), 0);

      if (input.data.empty()) continue;
      auto src = HeapCopy(coded, coded.size());
      GuardedOutput small(input.data.size() - 1);
      EXPECT_EQ(codec.decode(src.get(), small.data(), coded.size(), input.data.size() - 1), -1);
      EXPECT_TRUE(small.GuardsIntact());
    }
  }
}

// Decodes damaged data into a buffer of the original size: failure is fine, and so is a
// result that is not the original's size; a result of that size must be the original.
void ExpectNoFalseOriginal(const Codec& codec, const Bytes& damaged, const Bytes& original) {
  auto src = HeapCopy(damaged, damaged.size());
  GuardedOutput out(original.size());
  int size = codec.decode(src.get(), out.data(), damaged.size(), original.size());
  ASSERT_GE(size, -1);
  ASSERT_LE(size, static_cast<int>(original.size()));
  ASSERT_TRUE(out.GuardsIntact());
  if (size == static_cast<int>(original.size()) && size > 0) {
    // Only trailing padding may be missing; the bytes must still be right.
    EXPECT_TRUE(std::equal(original.begin(), original.end(), out.data()));
  }
}

TEST(CodecDamage, CutShortDataFailsCleanly) {
  for (const Codec& codec : kCodecs) {
    for (const Input& input : Inputs()) {
      if (input.data.empty()) continue;
      SCOPED_TRACE(std::string(codec.name) + " / " + input.name);
      Bytes coded = Encode(codec, input.data);
      size_t step = std::max<size_t>(1, coded.size() / 64);
      for (size_t cut = 0; cut < coded.size(); cut += (coded.size() - cut <= 8 ? 1 : step)) {
        SCOPED_TRACE(cut);
        Bytes damaged(coded.begin(), coded.begin() + static_cast<long>(cut));
        ExpectNoFalseOriginal(codec, damaged, input.data);
      }
    }
  }
}

TEST(CodecDamage, CutShortByMoreThanPaddingNeverDecodes) {
  // Losing the last two bytes always loses code bits the decoder needs.
  for (const Codec& codec : kCodecs) {
    for (const Input& input : Inputs()) {
      if (input.data.empty()) continue;
      SCOPED_TRACE(std::string(codec.name) + " / " + input.name);
      Bytes coded = Encode(codec, input.data);
      if (coded.size() < 3 || std::string(codec.name) == "arith") continue;
      Bytes damaged(coded.begin(), coded.end() - 2);
      auto src = HeapCopy(damaged, damaged.size());
      GuardedOutput out(input.data.size());
      int size = codec.decode(src.get(), out.data(), damaged.size(), input.data.size());
      EXPECT_NE(size, static_cast<int>(input.data.size()));
      EXPECT_TRUE(out.GuardsIntact());
    }
  }
}

TEST(CodecDamage, FlippedBitsFailCleanly) {
  for (const Codec& codec : kCodecs) {
    for (const Input& input : Inputs()) {
      if (input.data.empty()) continue;
      SCOPED_TRACE(std::string(codec.name) + " / " + input.name);
      Bytes coded = Encode(codec, input.data);
      size_t bits = coded.size() * 8;
      size_t step = std::max<size_t>(1, bits / 64);
      for (size_t bit = 0; bit < bits; bit += step) {
        Bytes damaged = coded;
        damaged[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        auto src = HeapCopy(damaged, damaged.size());
        GuardedOutput out(input.data.size());
        int size = codec.decode(src.get(), out.data(), damaged.size(), input.data.size());
        ASSERT_GE(size, -1);
        ASSERT_LE(size, static_cast<int>(input.data.size()));
        ASSERT_TRUE(out.GuardsIntact()) << "bit " << bit;
      }
    }
  }
}

TEST(CodecDamage, GarbageIntoTinyOutputsFailsCleanly) {
  // Random bytes as coded data, decoded into outputs of 0 to 3 bytes.
  codectest::Lcg rng(99);
  for (const Codec& codec : kCodecs) {
    SCOPED_TRACE(codec.name);
    for (int trial = 0; trial < 200; ++trial) {
      Bytes garbage = codectest::Random(1 + rng.Next() % 40, rng.Next());
      size_t capacity = rng.Next() % 4;
      auto src = HeapCopy(garbage, garbage.size());
      GuardedOutput out(capacity);
      int size = codec.decode(src.get(), out.data(), garbage.size(), capacity);
      ASSERT_GE(size, -1);
      ASSERT_LE(size, static_cast<int>(capacity));
      ASSERT_TRUE(out.GuardsIntact()) << "trial " << trial;
    }
  }
}

}  // namespace
