/*
 * Packs data into a bit stream of literals and back-references, and unpacks it again. DclImplode
 * reads the whole input into the work area, asks MatchFinder for matches and sends its choices
 * through ImplodeBits, which buffers output for the write callback. DclExplode pulls bits through
 * ExplodeBits and rebuilds the data in a sliding window that doubles as its output buffer. Both
 * directions share the code tables, so changing one changes the stream format.
 */
#include "inc/codec/dcl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Length symbols 0..15: code bits, codes (read lowest bit first), extra bits, base values.
constexpr std::array<uint8_t, 16> kLenBits = {3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr std::array<uint8_t, 16> kLenCode = {0x05, 0x03, 0x01, 0x06, 0x0A, 0x02, 0x0C, 0x14,
                                              0x04, 0x18, 0x08, 0x30, 0x10, 0x20, 0x40, 0x00};
constexpr std::array<uint8_t, 16> kExLenBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// A value is the match length minus 2. Symbol 9 has base 10 and 2 extra bits, so it covers values
// 10 to 13, and symbol 10 follows at 14.
constexpr std::array<uint16_t, 16> kLenBase = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14, 22, 38, 70, 134, 262};

// Distance symbols 0..63 (the high bits of distance - 1).
constexpr std::array<uint8_t, 64> kDistBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr std::array<uint8_t, 64> kDistCode = {
    0x03, 0x0D, 0x05, 0x19, 0x09, 0x11, 0x01, 0x3E, 0x1E, 0x2E, 0x0E, 0x36, 0x16, 0x26, 0x06, 0x3A,
    0x1A, 0x2A, 0x0A, 0x32, 0x12, 0x22, 0x42, 0x02, 0x7C, 0x3C, 0x5C, 0x1C, 0x6C, 0x2C, 0x4C, 0x0C,
    0x74, 0x34, 0x54, 0x14, 0x64, 0x24, 0x44, 0x04, 0x78, 0x38, 0x58, 0x18, 0x68, 0x28, 0x48, 0x08,
    0xF0, 0x70, 0xB0, 0x30, 0xD0, 0x50, 0x90, 0x10, 0xE0, 0x60, 0xA0, 0x20, 0xC0, 0x40, 0x80, 0x00};

// Equals 262 + 255, symbol 15 with all eight extra bits set. The longest match therefore has value
// 516, which is length 518.
constexpr unsigned kEndValue = 517;  // length value that ends the stream
constexpr unsigned kInputChunk = 2048;
constexpr unsigned kOutputChunk = 2048;
constexpr size_t kWindowHalf = 4096;
constexpr size_t kLongestMatch = 518;

// Implode strategy limits.
constexpr size_t kLongestSearched = 516;
constexpr size_t kLazyBelow = 8;
constexpr size_t kFarthestPair = 256;  // a 2-byte match farther back is not worth it
constexpr size_t kLazyNearDistance = 129;
constexpr size_t kHashCount = 4 * 255 + 5 * 255 + 1;
// Must not be smaller than the largest dictionary: a slot is reused 4096 positions later, when its
// old position is out of Find's reach.
constexpr size_t kChainRing = 4096;

// Every 8-bit pattern whose low bits equal a symbol's code maps to that symbol.
template <size_t N>
std::array<uint8_t, 256> BuildLookup(const std::array<uint8_t, N>& bits, const std::array<uint8_t, N>& codes) {
  std::array<uint8_t, 256> table{};
  for (size_t s = 0; s < N; ++s) {
    // Patterns of a b-bit code lie 2^b apart: code 0x03 with 2 bits fills 0x03, 0x07, 0x0B and so
    // on, 64 entries in all.
    for (unsigned pattern = codes[s]; pattern < 256; pattern += 1u << bits[s]) table[pattern] = static_cast<uint8_t>(s);
  }
  return table;
}

}  // namespace

// Each call resets the fields of its own half before use, which is what makes the area reusable.
struct DclWorkArea {
  // explode
  std::array<uint8_t, kInputChunk> input{};
  unsigned inputLength = 0;
  unsigned inputPos = 0;
  uint32_t bitBuffer = 0;
  unsigned bitCount = 0;
  std::vector<uint8_t> window;
  // implode
  std::vector<uint8_t> source;
  std::vector<int32_t> head;
  std::vector<int32_t> chain;
  std::vector<uint8_t> output;
};

// The deleter travels with the pointer because DclWorkArea is an incomplete type for users of the
// header.
std::unique_ptr<DclWorkArea, void (*)(DclWorkArea*)> MakeDclWorkArea() {
  return {new DclWorkArea, [](DclWorkArea* w) { delete w; }};
}

namespace {

// ---- explode ----

class ExplodeBits {
 public:
  ExplodeBits(DclWorkArea& w, DclReadFn read, void* user) : w_(w), read_(read), user_(user) {}

  // Loads bytes until count bits are held or the input ends; true when they are held.
  bool Fill(unsigned count) {
    // New bytes go in above the bits already held: with 3 held, a byte lands in bits 3 to 10.
    // Callers ask for at most 8 bits, so no more than 15 are held.
    while (w_.bitCount < count) {
      if (w_.inputPos >= w_.inputLength) {
        unsigned size = kInputChunk;
        unsigned got = read_(w_.input.data(), &size, user_);
        w_.inputLength = std::min(got, kInputChunk);
        w_.inputPos = 0;
        if (w_.inputLength == 0) return false;
      }
      w_.bitBuffer |= static_cast<uint32_t>(w_.input[w_.inputPos++]) << w_.bitCount;
      w_.bitCount += 8;
    }
    return true;
  }
  uint32_t Peek(unsigned count) const { return w_.bitBuffer & ((1u << count) - 1); }
  void Drop(unsigned count) {
    w_.bitBuffer >>= count;
    w_.bitCount -= count;
  }
  // Reads count bits; false when the input ends first.
  bool Take(unsigned count, uint32_t& value) {
    if (!Fill(count)) return false;
    value = Peek(count);
    Drop(count);
    return true;
  }
  // Decodes one symbol of a code whose lengths are at most 8 bits.
  template <size_t N>
  bool Symbol(const std::array<uint8_t, 256>& lookup, const std::array<uint8_t, N>& bits, unsigned& symbol) {
    // A failed Fill is no error yet, as the last code may be shorter than 8 bits. Absent bits read
    // as zero, and the check below rejects a symbol that needs more bits than are held.
    Fill(8);
    symbol = lookup[w_.bitBuffer & 0xFF];
    if (bits[symbol] > w_.bitCount) return false;
    Drop(bits[symbol]);
    return true;
  }

 private:
  DclWorkArea& w_;
  DclReadFn read_;
  void* user_;
};

// ---- implode ----

class ImplodeBits {
 public:
  ImplodeBits(DclWorkArea& w, DclWriteFn write, void* user) : w_(w), write_(write), user_(user) {}

  // Cuts value to its low count bits, which PutMatch relies on when it passes the whole distance.
  // At most 7 bits are pending and callers add at most 8, so a call completes no more than one
  // byte.
  void Put(uint32_t value, unsigned count) {
    bits_ |= (value & ((1u << count) - 1)) << count_;
    count_ += count;
    while (count_ >= 8) {
      w_.output.push_back(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
    if (w_.output.size() >= kOutputChunk) {
      unsigned size = kOutputChunk;
      write_(w_.output.data(), &size, user_);
      w_.output.erase(w_.output.begin(), w_.output.begin() + kOutputChunk);
    }
  }
  void Flush() {
    if (count_ > 0) w_.output.push_back(static_cast<uint8_t>(bits_));
    bits_ = 0;
    count_ = 0;
    if (!w_.output.empty()) {
      unsigned size = static_cast<unsigned>(w_.output.size());
      write_(w_.output.data(), &size, user_);
      w_.output.clear();
    }
  }

 private:
  DclWorkArea& w_;
  DclWriteFn write_;
  void* user_;
  uint32_t bits_ = 0;
  unsigned count_ = 0;
};

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

// Chains earlier positions by a hash of two bytes, newest first. It keeps a raw pointer into
// w.source, so the source must not change while a finder is in use.
class MatchFinder {
 public:
  MatchFinder(DclWorkArea& w, size_t dictionary) : w_(w), data_(w.source.data()), n_(w.source.size()), dictionary_(dictionary) {
    w_.head.assign(kHashCount, -1);
    w_.chain.assign(kChainRing, -1);
  }

  // The longest earlier match at p (nearest of equals), or length 0 when none is worth coding.
  Match Find(size_t p) {
    // Adds the positions before p, including those inside a match just coded, so later matches can
    // start there. p must not go back between calls.
    for (; inserted_ < p; ++inserted_) Insert(inserted_);
    Match best;
    size_t left = n_ - p;
    if (left < 2) return best;
    size_t longest = std::min(kLongestSearched, left);
    size_t bestLength = 1;
    for (int32_t c = w_.head[Hash(p)]; c >= 0; c = w_.chain[static_cast<size_t>(c) % kChainRing]) {
      size_t distance = p - static_cast<size_t>(c);
      // The chain runs from near to far, so the first position out of range ends the search.
      // Distance 1 is passed over: in "aaaaa" two literals go out before the third byte starts a
      // match from 2 back.
      if (distance >= dictionary_) break;
      if (distance < 2) continue;
      const uint8_t* a = data_ + c;
      const uint8_t* b = data_ + p;
      // Only a candidate that agrees at index bestLength can beat the best so far. The first byte
      // is tested because different pairs can share a hash.
      if (a[bestLength] != b[bestLength] || a[0] != b[0]) continue;
      size_t length = 0;
      while (length < longest && a[length] == b[length]) ++length;
      if (length > bestLength) {
        bestLength = length;
        best = {length, distance};
        if (length == longest) break;
      }
    }
    // The limit also keeps the distance codable: a 2-byte match has 2 low bits, so distance 256
    // gives 255 >> 2 = 63, the last symbol.
    if (best.length == 2 && best.distance > kFarthestPair) best = {};
    return best;
  }

 private:
  size_t Hash(size_t p) const { return 4u * data_[p] + 5u * data_[p + 1]; }
  void Insert(size_t p) {
    if (p + 1 >= n_) return;
    size_t h = Hash(p);
    w_.chain[p % kChainRing] = w_.head[h];
    w_.head[h] = static_cast<int32_t>(p);
  }

  DclWorkArea& w_;
  const uint8_t* data_;
  size_t n_;
  size_t dictionary_;
  size_t inserted_ = 0;
};

unsigned LengthSymbol(unsigned value) {
  unsigned s = 15;
  while (kLenBase[s] > value) --s;
  return s;
}

// Writes the parts in the order DclExplode reads them. Length 11 at distance 100 with 4 dictionary
// bits: value 9 is symbol 8 plus extra bit 1; distance - 1 is 99, which splits into symbol 6 and
// low bits 3, as 6 * 16 + 3 = 99.
void PutMatch(ImplodeBits& out, const Match& m, unsigned dictBits) {
  unsigned value = static_cast<unsigned>(m.length - 2);
  unsigned s = LengthSymbol(value);
  out.Put(1, 1);
  out.Put(kLenCode[s], kLenBits[s]);
  out.Put(value - kLenBase[s], kExLenBits[s]);
  uint32_t d = static_cast<uint32_t>(m.distance - 1);
  unsigned low = m.length == 2 ? 2 : dictBits;
  unsigned t = d >> low;
  out.Put(kDistCode[t], kDistBits[t]);
  out.Put(d, low);
}

}  // namespace

int DclImplode(DclReadFn read, DclWriteFn write, DclWorkArea* work, void* user, unsigned mode, unsigned dictionarySize) {
  unsigned dictBits;
  switch (dictionarySize) {
    case 1024: dictBits = 4; break;
    case 2048: dictBits = 5; break;
    case 4096: dictBits = 6; break;
    default: return kDclBadDictionary;
  }
  // The ASCII literal code is not available here, so only binary mode is written.
  if (mode != kDclBinary) return kDclBadMode;

  DclWorkArea& w = *work;
  w.source.clear();
  w.output.clear();
  std::array<uint8_t, 4096> chunk;
  for (;;) {
    unsigned size = static_cast<unsigned>(chunk.size());
    unsigned got = std::min<unsigned>(read(chunk.data(), &size, user), static_cast<unsigned>(chunk.size()));
    if (got == 0) break;
    w.source.insert(w.source.end(), chunk.begin(), chunk.begin() + got);
  }

  ImplodeBits out(w, write, user);
  out.Put(mode, 8);
  out.Put(dictBits, 8);
  MatchFinder finder(w, dictionarySize);
  const size_t n = w.source.size();
  auto literal = [&](size_t p) {
    out.Put(0, 1);
    out.Put(w.source[p], 8);
  };
  size_t p = 0;
  Match current = finder.Find(0);
  while (p < n) {
    if (current.length >= 2 && current.length < kLazyBelow && p + 1 < n) {
      // A short match gives way when the next position starts a better one.
      Match next = finder.Find(p + 1);
      // A next match longer by two or more wins; one longer by a single byte wins only if the
      // current distance is above 129. Length 3 at distance 50 is kept against length 4, but at
      // distance 200 it gives way.
      bool keep = current.length >= next.length ||
                  (current.length + 1 == next.length && current.distance <= kLazyNearDistance);
      if (!keep) {
        literal(p);
        ++p;
        current = next;
        continue;
      }
    }
    if (current.length >= 2) {
      PutMatch(out, current, dictBits);
      p += current.length;
    } else {
      literal(p);
      ++p;
    }
    current = finder.Find(p);
  }
  out.Put(1, 1);
  out.Put(kLenCode[15], kLenBits[15]);
  out.Put(kEndValue - kLenBase[15], kExLenBits[15]);
  out.Flush();
  w.source.clear();
  w.source.shrink_to_fit();
  return 0;
}

int DclExplode(DclReadFn read, DclWriteFn write, DclWorkArea* work, void* user) {
  static const std::array<uint8_t, 256> lenLookup = BuildLookup(kLenBits, kLenCode);
  static const std::array<uint8_t, 256> distLookup = BuildLookup(kDistBits, kDistCode);

  DclWorkArea& w = *work;
  unsigned size = kInputChunk;
  w.inputLength = std::min(read(w.input.data(), &size, user), kInputChunk);
  if (w.inputLength <= 4) return kDclShortHeader;
  unsigned mode = w.input[0];
  unsigned dictBits = w.input[1];
  if (dictBits < 4 || dictBits > 6) return kDclBadDictionaryCode;
  // ASCII-mode literals need code tables that are not available here.
  if (mode != kDclBinary) return kDclBadMode;
  w.inputPos = 2;
  w.bitBuffer = 0;
  w.bitCount = 0;
  // The lower half is history, the upper half collects new output, and the tail takes the overrun
  // of a match: one of 518 bytes starting at 8191 ends at 8709, within the 8710 bytes.
  w.window.assign(2 * kWindowHalf + kLongestMatch, 0);

  ExplodeBits in(w, read, user);
  size_t pos = kWindowHalf;
  size_t produced = 0;
  for (;;) {
    uint32_t flag;
    if (!in.Take(1, flag)) return kDclBrokenData;
    if (flag == 0) {
      uint32_t byte;
      if (!in.Take(8, byte)) return kDclBrokenData;
      w.window[pos++] = static_cast<uint8_t>(byte);
      ++produced;
    } else {
      unsigned s;
      if (!in.Symbol(lenLookup, kLenBits, s)) return kDclBrokenData;
      // A stream cut off here can't pass for the end code, which needs all eight extra bits: 7
      // bits give at most 262 + 127 = 389.
      bool complete = in.Fill(kExLenBits[s]);
      unsigned extra = std::min<unsigned>(kExLenBits[s], w.bitCount);
      unsigned value = kLenBase[s] + in.Peek(extra);
      in.Drop(extra);
      if (value == kEndValue) break;
      if (!complete) return kDclBrokenData;
      size_t length = value + 2;
      unsigned t;
      if (!in.Symbol(distLookup, kDistBits, t)) return kDclBrokenData;
      unsigned low = length == 2 ? 2 : dictBits;
      uint32_t bits;
      if (!in.Take(low, bits)) return kDclBrokenData;
      // At most 63 * 64 + 63 + 1 = 4096, and pos is never below 4096, so the copy stays inside the
      // window.
      size_t distance = ((static_cast<size_t>(t) << low) | bits) + 1;
      // A distance before the first byte of output points at nothing the stream made.
      if (distance > produced) return kDclBrokenData;
      // Goes byte by byte because the ranges may overlap: with distance 2 and length 6 it repeats
      // bytes this loop has just written.
      for (size_t i = 0; i < length; ++i, ++pos) w.window[pos] = w.window[pos - distance];
      produced += length;
    }
    // The full upper half is written out, then moved down as the new history together with up to
    // 517 bytes of overrun.
    if (pos >= 2 * kWindowHalf) {
      unsigned n = static_cast<unsigned>(kWindowHalf);
      write(w.window.data() + kWindowHalf, &n, user);
      std::memmove(w.window.data(), w.window.data() + kWindowHalf, pos - kWindowHalf);
      pos -= kWindowHalf;
    }
  }
  unsigned n = static_cast<unsigned>(pos - kWindowHalf);
  if (n > 0) write(w.window.data() + kWindowHalf, &n, user);
  return 0;
}

namespace {

struct BufferUser {
  const uint8_t* source;
  size_t left;
  uint8_t* output;
  size_t written;
  size_t capacityLeft;
  bool overflow;
};

unsigned ReadFromBuffer(uint8_t* buffer, unsigned* size, void* user) {
  auto& u = *static_cast<BufferUser*>(user);
  size_t n = std::min<size_t>(u.left, *size);
  if (n > 0) std::memcpy(buffer, u.source, n);
  u.source += n;
  u.left -= n;
  return static_cast<unsigned>(n);
}

void WriteToBuffer(uint8_t* buffer, unsigned* size, void* user) {
  auto& u = *static_cast<BufferUser*>(user);
  // The write callback returns nothing, so an overflow is remembered, later writes are ignored,
  // and the buffer functions check the flag afterwards.
  if (u.overflow || u.capacityLeft < *size) {
    u.overflow = true;
    u.written = 0;
    return;
  }
  std::memcpy(u.output + u.written, buffer, *size);
  u.written += *size;
  u.capacityLeft -= *size;
}

}  // namespace

int DclImplodeBuffer(const uint8_t* source, uint8_t* output, size_t length, size_t capacity) {
  auto work = MakeDclWorkArea();
  BufferUser user{source, length, output, 0, capacity, false};
  if (DclImplode(ReadFromBuffer, WriteToBuffer, work.get(), &user, kDclBinary, 1024) != 0 || user.overflow) return 0;
  return static_cast<int>(user.written);
}

int DclExplodeBuffer(const uint8_t* source, uint8_t* output, size_t sourceLength, size_t capacity) {
  auto work = MakeDclWorkArea();
  BufferUser user{source, sourceLength, output, 0, capacity, false};
  if (DclExplode(ReadFromBuffer, WriteToBuffer, work.get(), &user) != 0 || user.overflow) return -1;
  return static_cast<int>(user.written);
}
