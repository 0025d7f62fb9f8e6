#include <gtest/gtest.h>

#include <vector>

#include "game/ai/ground_segment.h"
#include "inc/math/angles.h"
#include "inc/math/node_pool.h"
#include "inc/math/transform.h"
#include "inc/math/vis_entry.h"

namespace {

class VisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSinCosTables();
    CreateVisList(8);
  }
};

TEST_F(VisTest, UpdateDistanceCountdowns) {
  struct Case { float x, z; int countdown; };
  const Case cases[] = {{1000, 0, 4}, {10000, 0, 4}, {20480, 0, 10}, {0, 0, 4},
                        {0, -20480, 10}, {12288, 16384, 10}};  // 3-4-5: 20480
  for (const Case& c : cases) {
    Transform t;
    t.world.at(0, 3) = c.x;
    t.world.at(1, 3) = 99999;  // height does not count
    t.world.at(2, 3) = c.z;
    VisEntry e;
    e.UpdateDistance(t);
    EXPECT_EQ(e.countdown, c.countdown) << c.x << "," << c.z;
  }
  Transform t;
  t.world.at(0, 3) = 480;
  VisEntry e;
  e.UpdateDistance(Vec3i{20000, 0, 0}, t);
  EXPECT_EQ(e.countdown, 10);
}

TEST_F(VisTest, PoolAllocReleaseAndCursor) {
  Vec3i pos[8];
  std::vector<VisEntry*> entries;
  for (auto& p : pos) entries.push_back(AllocVisEntry(&p));
  VisList& list = TheVisList();
  EXPECT_EQ(list.count, 8);
  EXPECT_EQ(list.first, entries[0]);
  EXPECT_EQ(list.last, entries[7]);

  list.cursor = entries[3];
  ReleaseVisEntry(entries[3]);
  EXPECT_EQ(list.cursor, entries[4]);  // the cursor moves to the successor
  EXPECT_EQ(entries[2]->next, entries[4]);
  EXPECT_EQ(entries[4]->prev, entries[2]);
  EXPECT_EQ(list.count, 7);

  // The freed entry is the next one handed out, at the end of the list.
  VisEntry* again = AllocVisEntry(&pos[0]);
  EXPECT_EQ(again, entries[3]);
  EXPECT_EQ(list.last, again);
  ReleaseVisEntry(entries[0]);
  ReleaseVisEntry(entries[7]);
  EXPECT_EQ(list.first, entries[1]);
  EXPECT_EQ(list.count, 6);
}

TEST_F(VisTest, ExhaustedPoolIsFatal) {
  Vec3i p;
  for (int i = 0; i < 8; ++i) AllocVisEntry(&p);
  EXPECT_EXIT(AllocVisEntry(&p), ::testing::ExitedWithCode(1), "failed to allocate vis entry");
}

TEST_F(VisTest, PositionHashWrapsAndTruncates) {
  EXPECT_EQ(VisPositionHash(nullptr), 0u);
  Vec3i a{4, 8, 12};
  EXPECT_EQ(VisPositionHash(&a), (1u * 256 + 2) * 256 + 3);
  Vec3i b{-7, 0, 0};  // -7 / 4 truncates to -1
  EXPECT_EQ(VisPositionHash(&b), static_cast<uint32_t>(-1) * 65536u);
  Vec3i big{2000000000, 2000000000, 2000000000};  // wraps, no signed overflow
  (void)VisPositionHash(&big);
}

TEST_F(VisTest, ViewGenerationMovesOnlyWithTheViewpoint) {
  UpdateVisEntries(0, 0, 0, 0, 0);
  int g = VisViewGeneration();
  UpdateVisEntries(3, -3, 3, 3, 3);  // every value moved by less than 4: same quotients
  EXPECT_EQ(VisViewGeneration(), g);
  UpdateVisEntries(4, 0, 0, 0, 0);
  EXPECT_EQ(VisViewGeneration(), g + 1);
  UpdateVisEntries(4, 0, 0, 0, 7);  // the further view values count too
  EXPECT_EQ(VisViewGeneration(), g + 2);
}

TEST_F(VisTest, CountdownRules) {
  UpdateVisEntries(0, 0, 0, 0, 0);
  Vec3i still{100, 0, 100}, moving{200, 0, 200}, far{70000, 0, 0};
  VisEntry* a = AllocVisEntry(&still);
  VisEntry* b = AllocVisEntry(&moving);
  VisEntry* c = AllocVisEntry(&far);
  VisEntry* none = AllocVisEntry(nullptr);
  none->countdown = 2;

  // A due entry (countdown 0) is left alone.
  UpdateVisEntries(0, 0, 0, 0, 0);
  EXPECT_EQ(a->countdown, 0);

  a->countdown = b->countdown = c->countdown = 2;
  UpdateVisEntries(0, 0, 0, 0, 0);
  EXPECT_EQ(a->countdown, 1);
  EXPECT_EQ(none->countdown, 2);  // no position: skipped

  moving.x += 400;
  UpdateVisEntries(0, 0, 0, 0, 0);
  EXPECT_EQ(a->countdown, 1);  // unchanged and same view: looked at again next tick
  EXPECT_EQ(b->countdown, 0);  // moved: due now
  EXPECT_EQ(b->hash, VisPositionHash(&moving));
  EXPECT_EQ(c->countdown, 1);  // unchanged, far

  far.x += 400;
  UpdateVisEntries(0, 0, 0, 0, 0);
  EXPECT_EQ(c->countdown, 30);  // moved but farther than 60000: revisited in 30 ticks

  // A new view generation makes an unchanged entry due and takes the new generation.
  a->countdown = 1;
  UpdateVisEntries(40, 0, 0, 0, 0);
  EXPECT_EQ(a->countdown, 0);
  EXPECT_EQ(a->generation, VisViewGeneration());
}

struct TestNode {
  TestNode* next = nullptr;
  TestNode* prev = nullptr;
  int value = 0;
};

TEST(IntrusiveListTest, PoolAndPoollessLists) {
  NodePool<TestNode> pool;
  pool.Create(3);
  IntrusiveList<TestNode> list;
  list.pool = &pool;
  TestNode* a = pool.Take();
  TestNode* b = pool.Take();
  TestNode* c = pool.Take();
  EXPECT_EQ(pool.Take(), nullptr);  // exhausted: no allocation
  for (TestNode* n : {a, b, c}) list.Append(n);
  list.cursor = c;
  list.Release(c);  // the last node: the cursor runs off the end
  EXPECT_EQ(list.cursor, nullptr);
  EXPECT_EQ(list.last, b);
  list.Release(a);
  EXPECT_EQ(list.first, b);
  EXPECT_EQ(b->prev, nullptr);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(pool.Take(), a);  // given back on top of the free list
  EXPECT_EQ(pool.Take(), c);

  // Without a pool the list owns heap nodes and deletes them (the leak check sees it).
  IntrusiveList<TestNode> loose;
  loose.Append(new TestNode{});
  loose.Append(new TestNode{});
  while (loose.first) loose.Release(loose.first);
  EXPECT_EQ(loose.count, 0);
  EXPECT_EQ(loose.last, nullptr);
}

TEST(GroundSegmentTest, ClearWithoutGround) {
  EXPECT_TRUE(GroundSegmentClear(Vec3i{0, 0, 0}, Vec3i{1000, 0, 0}));
}

}  // namespace
