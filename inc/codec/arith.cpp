/*
 * Turns a buffer into a count table followed by one arithmetic code, and back. Encode counts the
 * bytes, scales and stores the counts, then narrows [low, high] once per symbol; Decode reads the
 * table and repeats the same narrowing to find each symbol. Both must build the same totals and
 * shift alike, or the two sides drift apart. An end-of-stream symbol closes the code, since no
 * length is stored.
 */
#include "inc/codec/arith.h"

#include <algorithm>

#include "inc/codec/bit_stream.h"

namespace {

using Totals = std::array<uint32_t, 258>;

// The decoder's narrowing needs every symbol's share of the smallest range (0x4001) to be
// at least 1, so a table whose total passes this cannot be decoded.
constexpr uint32_t kLargestScale = 0x4000;

// Symbol s owns the slice from totals[s] up to, not including, totals[s + 1]; totals[257] is the
// scale. End of stream has a fixed count of 1. If only value 65 is counted, 3 times, it owns 0..2,
// end of stream owns 3 and the scale is 4.
Totals BuildTotals(const std::array<uint8_t, 256>& counts) {
  Totals totals{};
  for (int i = 0; i < 256; ++i) totals[i + 1] = totals[i] + counts[i];
  totals[257] = totals[256] + 1;
  return totals;
}

// Runs of (first, last, counts first..last); a run bridges gaps of up to 3 zero counts.
bool WriteCounts(BitOutput& out, const std::array<uint8_t, 256>& counts) {
  int first = 0;
  while (first < 255 && counts[first] == 0) ++first;
  bool ok = true;
  for (int next; first < 256; first = next) {
    int last = first;
    for (;;) {
      while (last + 1 < 256 && counts[last + 1] != 0) ++last;
      next = last + 1;
      while (next < 256 && counts[next] == 0) ++next;
      // Values 10 and 14 share a run with three stored zeros; 10 and 15 get two runs.
      if (next > 255 || next - last - 1 > 3) break;
      last = next;
    }
    ok = ok && out.PutByte(first) >= 0;
    ok = ok && out.PutByte(last) >= 0;
    for (int i = first; i <= last; ++i) ok = ok && out.PutByte(counts[i]) >= 0;
  }
  // Later runs start above the previous last, so a first of 0 after a run can only mean the end.
  ok = ok && out.PutByte(0) >= 0;
  return ok;
}

bool ReadCounts(BitInput& in, std::array<uint8_t, 256>& counts) {
  counts.fill(0);
  int first = in.GetByte();
  int last = in.GetByte();
  if (first < 0 || last < 0) return false;
  for (;;) {
    for (int i = first; i <= last; ++i) {
      int c = in.GetByte();
      if (c < 0) return false;
      counts[i] = static_cast<uint8_t>(c);
    }
    first = in.GetByte();
    if (first < 0) return false;
    if (first == 0) return true;
    last = in.GetByte();
    if (last < 0) return false;
  }
}

// Narrows [low, high] to the symbol's share of the range.
void Narrow(uint32_t& low, uint32_t& high, const Totals& totals, int symbol) {
  uint32_t scale = totals[257];
  uint32_t range = high - low + 1;
  // high goes first because both lines need the old low. From 0..0xFFFF with scale 4, a symbol
  // owning 0..2 gets 0..0xBFFF.
  high = low + range * totals[symbol + 1] / scale - 1;
  low = low + range * totals[symbol] / scale;
}

}  // namespace

std::array<uint8_t, 256> ARITH::ScaleCounts(const std::array<uint32_t, 256>& raw) {
  uint32_t largest = *std::max_element(raw.begin(), raw.end());
  // Makes the largest count fit a byte: 1000 gives divisor 4 and count 250.
  uint32_t divisor = largest / 256 + 1;
  std::array<uint8_t, 256> scaled{};
  uint32_t total = 1;
  for (int i = 0; i < 256; ++i) {
    uint32_t c = raw[i] / divisor;
    if (c == 0 && raw[i] != 0) c = 1;
    scaled[i] = static_cast<uint8_t>(c);
    total += c;
  }
  // Brings the total within 0x4000, the limit Decode accepts.
  uint32_t shrink = total >= 0x7F00 ? 4 : total >= 0x4000 ? 2 : 1;
  if (shrink > 1) {
    // A present value keeps at least 1: a count of 0 would give it an empty range.
    for (auto& c : scaled) {
      if (c != 0) c = static_cast<uint8_t>(std::max<uint32_t>(1, c / shrink));
    }
  }
  return scaled;
}

int ARITH::Encode(const uint8_t* source, uint8_t* output, size_t length, size_t capacity) {
  error_ = nullptr;
  std::array<uint32_t, 256> raw{};
  for (size_t i = 0; i < length; ++i) ++raw[source[i]];
  std::array<uint8_t, 256> counts = ScaleCounts(raw);

  BitOutput out;
  out.Open(output, capacity);
  if (!WriteCounts(out, counts)) {
    error_ = kArithWriteCountsError;
    return 0;
  }
  Totals totals = BuildTotals(counts);

  uint32_t low = 0;
  uint32_t high = 0xFFFF;
  uint32_t underflow = 0;
  auto encode = [&](int symbol) {
    Narrow(low, high, totals, symbol);
    for (;;) {
      if ((high & 0x8000) == (low & 0x8000)) {
        out.OutputBit(high & 0x8000);
        for (; underflow > 0; --underflow) out.OutputBit(~high & 0x8000);
      } else if ((low & 0x4000) && !(high & 0x4000)) {
        // low starts with 01 and high with 10, so the next output bit is still open. The second
        // bit is dropped and counted; once the first is known, that many opposite bits follow it.
        // 0x7000..0x8FFF becomes 0x6000..0x9FFF.
        ++underflow;
        low &= 0x3FFF;
        high |= 0x4000;
      } else {
        return;
      }
      low = (low << 1) & 0xFFFF;
      high = ((high << 1) | 1) & 0xFFFF;
    }
  };
  for (size_t i = 0; i < length && !out.Overflowed(); ++i) encode(source[i]);
  encode(kEndOfStream);

  // This bit, the pending opposites and one more opposite select a quarter lying wholly inside
  // [low, high].
  out.OutputBit(low & 0x4000);
  for (++underflow; underflow > 0; --underflow) out.OutputBit(~low & 0x4000);
  // Decode reads 16 bits ahead and fails past the end, so padding must follow the last code bit.
  out.OutputBits(0, 16);
  size_t size = out.Close();
  if (out.Overflowed()) return 0;
  return static_cast<int>(size);
}

int ARITH::Decode(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity) {
  error_ = nullptr;
  BitInput in;
  in.Open(source, sourceLength);
  std::array<uint8_t, 256> counts;
  if (!ReadCounts(in, counts)) {
    error_ = kArithReadCountsError;
    return -1;
  }
  Totals totals = BuildTotals(counts);
  uint32_t scale = totals[257];
  if (scale > kLargestScale) {
    error_ = "ARITH::Error in byte counts\n";
    return -1;
  }

  uint32_t code = 0;
  for (int i = 0; i < 16; ++i) code = (code << 1) | static_cast<uint32_t>(in.InputBit());
  uint32_t low = 0;
  uint32_t high = 0xFFFF;
  size_t written = 0;
  for (;;) {
    if (in.PastEnd() || code < low || code > high) {
      error_ = kInputBitError;
      return -1;
    }
    uint32_t range = high - low + 1;
    // The inverse of Narrow: on the full range with scale 4, code 0xBFFF gives 2 and 0xC000 gives
    // 3.
    uint32_t count = ((code - low + 1) * scale - 1) / range;
    // The highest symbol whose cumulative total is at or below count.
    int symbol = static_cast<int>(std::upper_bound(totals.begin(), totals.begin() + 257, count) - totals.begin()) - 1;
    if (symbol == kEndOfStream) break;
    Narrow(low, high, totals, symbol);
    for (;;) {
      if ((high & 0x8000) == (low & 0x8000)) {
      } else if ((low & 0x4000) && !(high & 0x4000)) {
        // Drops the same bit the encoder set aside: 0x7800 becomes 0x3800, then 0x7000 after the
        // shift.
        code ^= 0x4000;
        low &= 0x3FFF;
        high |= 0x4000;
      } else {
        break;
      }
      low = (low << 1) & 0xFFFF;
      high = ((high << 1) | 1) & 0xFFFF;
      code = ((code << 1) | static_cast<uint32_t>(in.InputBit())) & 0xFFFF;
    }
    if (written >= capacity) {
      error_ = "ARITH::Error writing byte\n";
      return -1;
    }
    output[written++] = static_cast<uint8_t>(symbol);
  }
  return static_cast<int>(written);
}
