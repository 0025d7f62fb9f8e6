// The id map during play: objects enter and leave the world all the time, and the map must not
// go to the heap for each of them.
#include <gtest/gtest.h>

#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "tests/game/alloc_counter.h"

namespace {

using testsupport::AllocationsDuring;

TEST(IdMapPool, RegisteringAndRemovingIdsDuringPlayAllocatesNothing) {
  CreateIdMap();
  int dummy = 0;
  CreateHandleTable();
  ObjectHandle h = AllocHandle(1, &dummy);

  // One id for every handle record, given back and taken again as objects come and go,
  // automatic and given ids alike.
  long allocations = AllocationsDuring([&] {
    for (int round = 0; round < 3; ++round) {
      const int32_t firstAutomatic = NextObjectId();
      for (int32_t i = 0; i < kHandleCount; ++i) RegisterId(i % 2 ? 0 : 50000 + i, h);
      for (int32_t i = 0; i < kHandleCount; i += 2) RegisterId(50000 + i, h);  // already present
      EXPECT_EQ(IdCount(), kHandleCount);
      for (int32_t i = 0; i < kHandleCount; i += 2) UnregisterId(50000 + i);
      for (int32_t id = firstAutomatic; id < NextObjectId(); ++id) UnregisterId(id);
      EXPECT_EQ(IdCount(), 0);
    }
  });
  EXPECT_EQ(allocations, 0);

  // More ids than handle records are still kept (the map sets no limit of its own).
  for (int32_t i = 1; i <= kHandleCount + 10; ++i) RegisterId(i, h);
  EXPECT_EQ(IdCount(), kHandleCount + 10);
  ASSERT_NE(LookupId(kHandleCount + 10), nullptr);
  EXPECT_EQ(LookupId(1)->handle, h);
  EXPECT_EQ(UnregisterId(kHandleCount + 10), 1);
  EXPECT_EQ(UnregisterId(1), 1);

  FreeIdMap();
  FreeHandleTable();
}

}  // namespace
