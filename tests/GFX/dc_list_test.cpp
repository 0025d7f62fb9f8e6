/*
 * Takes one GFX_list from creation to destruction with int items from GFX_listNewNode, checking
 * order and count after each change and that the destroy callback meets the remaining items in
 * list order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GFX/dc_list.h"

namespace {
std::vector<int> Items(const GFX_list* list) {
  std::vector<int> out;
  for (void* o = GFX_listFirst(list); o; o = GFX_listNext(o)) out.push_back(*static_cast<int*>(o));
  return out;
}
// Kept at namespace level because the destroy callback is a lambda without captures and can reach
// no local.
std::vector<int> g_destroyed;
}  // namespace

TEST(DCList, AddFindRemoveAndDestroy) {
  GFX_list* list = GFX_listCreate();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GFX_listFirst(list), nullptr);
  int* items[4];
  for (int i = 0; i < 4; ++i) {
    items[i] = static_cast<int*>(GFX_listNewNode(sizeof(int)));
    ASSERT_NE(items[i], nullptr);
    EXPECT_EQ(*items[i], 0);  // zeroed
    *items[i] = i;
  }
  GFX_listAppend(list, items[1]);
  GFX_listAppend(list, items[2]);
  // The head node stands before the first item, so adding behind it puts 0 ahead of 1 and 2.
  GFX_listAddAfter(list, items[0], list->head);  // front
  EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->count, 3u);
  EXPECT_EQ(GFX_listFindPrev(list, items[3]), nullptr);  // not listed
  GFX_listNode* prev = GFX_listFindPrev(list, items[1]);
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(GFX_listRemoveNext(list, prev), items[1]);
  EXPECT_EQ(Items(list), (std::vector<int>{0, 2}));
  EXPECT_EQ(list->count, 2u);
  // Removal only unlinked the item, so the test still has to free it.
  GFX_listFreeNode(items[1]);
  GFX_listFreeNode(items[3]);
  GFX_listFreeNode(nullptr);
  GFX_listNode* last = GFX_listFindPrev(list, items[2]);
  EXPECT_EQ(GFX_listRemoveNext(list, GFX_listNodeOf(items[2])), nullptr);  // nothing behind the last
  EXPECT_NE(last, nullptr);
  g_destroyed.clear();
  GFX_listDestroy(list, [](void* o) {
    g_destroyed.push_back(*static_cast<int*>(o));
    GFX_listFreeNode(o);
  });
  EXPECT_EQ(g_destroyed, (std::vector<int>{0, 2}));
}
