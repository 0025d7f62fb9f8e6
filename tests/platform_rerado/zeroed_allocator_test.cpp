// Surface memory from the zeroed allocator: zero where nothing was written, and a large block's
// pages are not touched by making it (the process's resident memory grows by far less than it).
#include "platform/rerado/zeroed_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pr = platform::rerado;

namespace zeroed_allocator_test {

using Memory = std::vector<uint8_t, pr::ZeroedAllocator<uint8_t>>;

// Resident pages of the process, from /proc/self/statm (0 where it cannot be read).
long ResidentPages() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident;
}

TEST(ZeroedAllocator, MemoryIsZeroAndLargeBlocksStayUntouched) {
  for (size_t n : {size_t(1), size_t(4000), size_t(1) << 20}) {
    Memory small(n);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0; })) << n;
  }
  const long before = ResidentPages();
  constexpr size_t kLarge = size_t(256) << 20;  // 65536 pages of 4 KB
  Memory large(kLarge);
  const long after = ResidentPages();
  if (before > 0) {
    EXPECT_LT(after - before, 1024) << "pages touched by making the block";
  }
  // Written and copied as any vector; the copy is zero where the original was.
  large[12345] = 7;
  Memory copy(large.begin(), large.begin() + 20000);
  EXPECT_EQ(copy[12345], 7);
  EXPECT_EQ(copy[12344], 0);
  Memory moved = std::move(large);
  EXPECT_EQ(moved.size(), kLarge);
  EXPECT_EQ(moved[12345], 7);
}

// The hundreds of texture surfaces the mission makes at start (32 KB each, one after another) do
// not touch a page each: a heap block would have the next block's header written past its end.
// Each is zero, takes its own writes and is given back.
TEST(ZeroedAllocator, ManyTextureSizedBlocksLeaveTheirPagesUntouched) {
#if defined(QUARN_ZEROED_FROM_HEAP_ONLY)
  GTEST_SKIP() << "under the address sanitizer every block comes from the heap";
#endif
  constexpr int kBlocks = 512;
  constexpr size_t kBytes = 128 * 128 * 2;
  std::vector<Memory> blocks;
  blocks.reserve(kBlocks);
  const long before = ResidentPages();
  for (int i = 0; i < kBlocks; ++i) blocks.emplace_back(kBytes);
  const long after = ResidentPages();
  if (before > 0) {
    EXPECT_LT(after - before, kBlocks / 8) << "pages touched by making the blocks";
  }
  for (int i = 0; i < kBlocks; i += 37) {
    Memory& b = blocks[size_t(i)];
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](uint8_t v) { return v == 0; })) << i;
    b[kBytes - 1] = uint8_t(i);
    EXPECT_EQ(b[kBytes - 1], uint8_t(i));
  }
  blocks.clear();
}

}  // namespace zeroed_allocator_test
