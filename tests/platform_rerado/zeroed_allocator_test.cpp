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

}  // namespace zeroed_allocator_test
