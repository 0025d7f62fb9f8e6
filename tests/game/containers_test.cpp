/*
 * Exercises an interval list and a timed id store through their calls alone. The interval tests
 * insert pairs, read them back with the cursor and compare them with hand-written results or with
 * a plain set of points. The id tests take the time from g_now, which they move by hand, so each
 * sets it before its first store call and expiry falls on an exact tick.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "game/containers/id_memory.h"
#include "game/containers/range_list.h"
#include "inc/math/random.h"

namespace {

int32_t g_now = 0;
int32_t TestClock() { return g_now; }

using Intervals = std::vector<std::pair<int32_t, int32_t>>;

// Begin rewinds the cursor and returns a count, which must match the number of pairs Next then
// hands out. Each use therefore checks the count along with the intervals.
Intervals Contents(RangeList& list) {
  Intervals out;
  const int32_t count = list.Begin();
  int32_t low, high;
  while (list.Next(&low, &high)) out.emplace_back(low, high);
  EXPECT_EQ(static_cast<size_t>(count), out.size());
  return out;
}

TEST(RangeList, InsertMergesOverlappingAndTouchingIntervals) {
  // Both ends are inclusive, so {1,3} and {4,6} touch and merge, while {1,3} and {5,6} leave 4
  // uncovered and stay apart. The INT_MIN and INT_MAX rows catch a neighbour check that overflows
  // when it adds or subtracts 1.
  const struct {
    Intervals inserts;
    Intervals expected;
  } cases[] = {
      {{{1, 3}, {4, 6}}, {{1, 6}}},
      {{{1, 3}, {5, 6}}, {{1, 3}, {5, 6}}},
      {{{1, 3}, {5, 6}, {8, 12}, {2, 9}}, {{1, 12}}},
      {{{1, 9}, {4, 4}}, {{1, 9}}},
      {{{5, 6}, {1, 3}}, {{1, 3}, {5, 6}}},
      {{{5, 6}, {1, 4}}, {{1, 6}}},
      {{{5, 6}, {7, 9}}, {{5, 9}}},
      {{{5, 6}, {2, 8}}, {{2, 8}}},
      {{{1, 2}, {4, 5}, {7, 8}, {3, 6}}, {{1, 8}}},
      {{{1, 2}, {10, 12}, {5, 6}}, {{1, 2}, {5, 6}, {10, 12}}},
      {{{9, 3}}, {{3, 9}}},  // an inverted pair
      {{{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 1, INT_MAX - 1}},
       {{INT_MIN, INT_MIN}, {INT_MAX - 1, INT_MAX}}},
      {{{INT_MIN, 0}, {1, INT_MAX}}, {{INT_MIN, INT_MAX}}},
  };
  for (const auto& c : cases) {
    RangeList list;
    for (auto [a, b] : c.inserts) list.Insert(a, b);
    EXPECT_EQ(Contents(list), c.expected) << "case with " << c.inserts.size() << " inserts, first [" << c.inserts[0].first << "," << c.inserts[0].second << "]";
  }
}

TEST(RangeList, AgreesWithASetOfPoints) {
  quarn::srand(11);
  for (int trial = 0; trial < 200; ++trial) {
    RangeList list;
    std::set<int32_t> points;
    for (int i = 0; i < 12; ++i) {
      // Twelve short intervals crowded into a small range overlap and touch often, and the swap
      // below feeds in inverted pairs as well.
      int32_t a = quarn::rand() % 60, b = a + quarn::rand() % 8;
      if (quarn::rand() % 4 == 0) std::swap(a, b);
      list.Insert(a, b);
      for (int32_t v = std::min(a, b); v <= std::max(a, b); ++v) points.insert(v);
    }
    // The reference: maximal runs of consecutive points.
    Intervals expected;
    for (int32_t v : points) {
      // The set iterates in ascending order, so only the last run can grow: points 1, 2, 3, 5 give
      // {1,3} and {5,5}.
      if (!expected.empty() && expected.back().second + 1 == v) expected.back().second = v;
      else expected.emplace_back(v, v);
    }
    ASSERT_EQ(Contents(list), expected) << "trial " << trial;
  }
}

TEST(RangeList, CursorWalksOnceAndStartsAgain) {
  RangeList list;
  int32_t low, high;
  EXPECT_EQ(list.Begin(), 0);
  EXPECT_FALSE(list.Next(&low, &high));
  list.Insert(1, 2);
  list.Insert(5, 5);
  EXPECT_EQ(list.Begin(), 2);
  EXPECT_TRUE(list.Next(&low, &high));
  EXPECT_TRUE(list.Next(&low, &high));
  EXPECT_EQ(low, 5);
  EXPECT_FALSE(list.Next(&low, &high));
  // Begin rewinds even after Next has run off the end, so the next pair is the lowest one again.
  EXPECT_EQ(list.Begin(), 2);
  EXPECT_TRUE(list.Next(&low, &high));
  EXPECT_EQ(low, 1);
}

// An id stored at 1000 for 120 ends at 1120: at 1119 one tick is left, and at 1120 it is already
// gone.
TEST(IdMemory, RememberedForExactlyTheDuration) {
  g_now = 1000;
  IdMemory memory(&TestClock);
  memory.Remember(7, 120);
  for (int t = 1; t < 120; ++t) {
    g_now = 1000 + t;
    ASSERT_TRUE(memory.IsRemembered(7)) << t;
    ASSERT_EQ(memory.TimeLeft(7), 120 - t);
  }
  g_now = 1120;
  EXPECT_FALSE(memory.IsRemembered(7));
  EXPECT_EQ(memory.size(), 0u);  // erased on the query
  int32_t value = -1;
  EXPECT_FALSE(memory.GetValue(7, &value));
}

TEST(IdMemory, ValuesExpiryAndForgetting) {
  g_now = 50;
  IdMemory memory(&TestClock);
  int32_t value = -1;
  const struct {
    const char* step;
    bool present;
    int32_t value;
  } expected[] = {{"forever with 9", true, 9}, {"forever again with 4 keeps 9", true, 9},
                  {"remembered for a while keeps 9", true, 9}};
  // The first call that stores an id fixes its value. The later 4 is ignored, and Remember moves
  // only the expiry, here to 60.
  memory.RememberForever(3, 9);
  EXPECT_EQ(memory.GetValue(3, &value), expected[0].present);
  EXPECT_EQ(value, expected[0].value) << expected[0].step;
  memory.RememberForever(3, 4);
  memory.GetValue(3, &value);
  EXPECT_EQ(value, expected[1].value) << expected[1].step;
  memory.Remember(3, 10);
  memory.GetValue(3, &value);
  EXPECT_EQ(value, expected[2].value) << expected[2].step;
  EXPECT_EQ(memory.TimeLeft(3), 10);
  // Expired entries still give their value until a query erases them.
  g_now = 70;
  EXPECT_TRUE(memory.GetValue(3, &value));
  EXPECT_EQ(memory.TimeLeft(3), 0);
  EXPECT_FALSE(memory.GetValue(3, &value));
  // A new id remembered for a while has value 0.
  memory.Remember(5, 1);
  EXPECT_TRUE(memory.GetValue(5, &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(memory.Forget(5));
  EXPECT_FALSE(memory.Forget(5));
  EXPECT_EQ(memory.TimeLeft(99), 0);
  EXPECT_FALSE(memory.IsRemembered(99));
}

TEST(IdMemory, ExpiryNeverWrapsIntoThePast) {
  // Ten ticks below the top of the range, a plain sum with 1000 would wrap to a negative time and
  // look long past. Held at INT_MAX, it leaves 10.
  g_now = INT_MAX - 10;
  IdMemory memory(&TestClock);
  memory.Remember(1, 1000);  // would pass INT_MAX: held there, never passes
  memory.RememberForever(2, 0);
  EXPECT_TRUE(memory.IsRemembered(1));
  EXPECT_EQ(memory.TimeLeft(1), 10);
  g_now = INT_MAX;
  // The clock has now reached the held expiry, yet the entry still counts, unlike an ordinary one,
  // which ends on its expiry tick.
  EXPECT_TRUE(memory.IsRemembered(1));
  EXPECT_TRUE(memory.IsRemembered(2));
  g_now = INT_MIN;
  memory.Remember(3, -1);  // already over
  EXPECT_FALSE(memory.IsRemembered(3));
  // The distance from INT_MIN to INT_MAX does not fit in 32 bits, so the answer must stop at
  // INT_MAX instead of wrapping.
  EXPECT_EQ(memory.TimeLeft(2), INT_MAX);
}

}  // namespace
