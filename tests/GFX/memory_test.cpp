/*
 * Compares the library's fill and copy routines with the C library's results over small offsets
 * and lengths, then checks that allocation goes through replaceable hooks. Whole buffers are
 * compared, so a write outside the requested range fails just as a wrong byte inside it does.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/memory.h"

// Every offset and length near the word boundaries, against the obvious result.
TEST(MemoryFill, MatchesPlainFillAtEveryAlignment) {
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t count = 0; count < 21; ++count) {
      std::vector<uint8_t> got(64, 0xEE), want(64, 0xEE);
      GFX_memset(got.data() + offset, 0x5A, count);
      std::memset(want.data() + offset, 0x5A, count);
      ASSERT_EQ(got, want) << offset << " " << count;

      std::vector<uint8_t> w(80, 0xEE), wantW(80, 0xEE);
      GFX_memsetw(w.data() + offset, 0xA1B2, count);
      // The count is in 16-bit units and the low byte is stored first, so 0xA1B2 appears as B2 A1.
      // The longest fill ends at 7 + 2 * 20 = 47, inside the 80 bytes.
      for (size_t i = 0; i < count; ++i) std::memcpy(&wantW[offset + 2 * i], "\xB2\xA1", 2);
      ASSERT_EQ(w, wantW) << offset << " " << count;

      std::vector<uint8_t> l(120, 0xEE), wantL(120, 0xEE);
      GFX_memsetl(l.data() + offset, 0x01020304, count);
      for (size_t i = 0; i < count; ++i) std::memcpy(&wantL[offset + 4 * i], "\x04\x03\x02\x01", 4);
      ASSERT_EQ(l, wantL) << offset << " " << count;
    }
  }
}

TEST(MemoryCopy, AllVariantsCopyExactly) {
  // The source-aligned variant also runs with source offsets 1 to 3, so it must cope with
  // unaligned input.
  void (*copies[])(void*, const void*, size_t) = {GFX_memcpy, GFX_memcpySrcAligned, GFX_memcpyUnaligned};
  std::vector<uint8_t> src(64);
  // The 64 values are all different, so a copy shifted by a byte shows.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 7 + 1);
  for (auto copy : copies) {
    for (size_t dOff = 0; dOff < 4; ++dOff)
      for (size_t sOff = 0; sOff < 4; ++sOff)
        for (size_t count = 0; count < 19; ++count) {
          std::vector<uint8_t> got(64, 0), want(64, 0);
          copy(got.data() + dOff, src.data() + sOff, count);
          std::memcpy(want.data() + dOff, src.data() + sOff, count);
          ASSERT_EQ(got, want) << dOff << " " << sOff << " " << count;
        }
  }
}

namespace {
int g_allocs = 0, g_frees = 0;
void* CountingAlloc(size_t n) {
  ++g_allocs;
  return std::malloc(n);
}
void CountingFree(void* p) {
  ++g_frees;
  std::free(p);
}
}  // namespace

TEST(MemoryHooks, AllocationsGoThroughTheHooks) {
  GFX_setMemoryFuncs(CountingAlloc, CountingFree);
  auto* p = static_cast<uint8_t*>(GFX_calloc(3, 5));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(p[i], 0);
  GFX_free(p);
  GFX_free(nullptr);
  // Freeing null must not reach the hook, hence one free after two calls.
  EXPECT_EQ(g_allocs, 1);
  EXPECT_EQ(g_frees, 1);
  // A product that does not fit is refused, not wrapped into a small block.
  EXPECT_EQ(GFX_calloc(SIZE_MAX / 2, 3), nullptr);
  EXPECT_EQ(g_allocs, 1);
  // The hooks are global, so they are put back; the next pair must leave the counter at 1.
  GFX_resetMemoryFuncs();
  GFX_free(GFX_malloc(4));
  EXPECT_EQ(g_allocs, 1);
}
