#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "codec_test_inputs.h"
#include "inc/codec/compress_huff.h"

namespace {

// Weights never grow with the index, and every child points back at its parent.
void ExpectSiblingProperty(const CompressHuff& h) {
  for (int i = 1; i < h.nextFreeNode(); ++i) EXPECT_GE(h.node(i - 1).weight, h.node(i).weight) << "node " << i;
  for (int i = 0; i < h.nextFreeNode(); ++i) {
    const auto& n = h.node(i);
    if (n.child_is_leaf) {
      EXPECT_EQ(h.leafOf(n.child), i);
    } else {
      EXPECT_EQ(h.node(n.child).parent, i);
      EXPECT_EQ(h.node(n.child + 1).parent, i);
      EXPECT_EQ(n.weight, h.node(n.child).weight + h.node(n.child + 1).weight);
    }
  }
}

TEST(CompressHuff, OneByteCodesAsEscapeLiteralAndEnd) {
  const uint8_t a = 0x61;
  uint8_t out[8] = {};
  CompressHuff h;
  ASSERT_EQ(h.Compress(&a, out, 1, sizeof out), 2);
  EXPECT_EQ(out[0], 0xB0);
  EXPECT_EQ(out[1], 0xC0);

  uint8_t back[1] = {};
  EXPECT_EQ(h.Decompress(out, back, 2, 1), 1);
  EXPECT_EQ(back[0], 0x61);
}

TEST(CompressHuff, RootReachesMaxWeightThenLeavesAreHalved) {
  CompressHuff h;
  h.InitializeTree();
  for (int i = 0; i < 0x8000 - 2; ++i) h.UpdateModel(CompressHuff::kEndOfStream);
  EXPECT_EQ(h.node(CompressHuff::kRoot).weight, 0x8000u);
  h.UpdateModel(CompressHuff::kEndOfStream);
  // 32767 halves to 16384 and gains the update; the escape leaf keeps 1.
  EXPECT_EQ(h.node(h.leafOf(CompressHuff::kEndOfStream)).weight, 16385u);
  EXPECT_EQ(h.node(h.leafOf(CompressHuff::kEscape)).weight, 1u);
  EXPECT_EQ(h.node(CompressHuff::kRoot).weight, 16386u);
  ExpectSiblingProperty(h);
}

TEST(CompressHuff, TreeKeepsItsShapeThroughRebuilds) {
  // 70000 updates pass the largest root weight twice.
  codectest::Bytes data = codectest::Concat({codectest::Text(40000), codectest::Random(30000)});
  CompressHuff h;
  std::vector<uint8_t> coded(data.size() * 2);
  int size = h.Compress(data.data(), coded.data(), data.size(), coded.size());
  ASSERT_GT(size, 0);
  ExpectSiblingProperty(h);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(h.Decompress(coded.data(), back.data(), static_cast<size_t>(size), back.size()),
            static_cast<int>(data.size()));
  EXPECT_EQ(back, data);
  ExpectSiblingProperty(h);
}

// A slow reference coder written from the coder's description, step by step: the tree in a
// vector, the rebuild with erase and insert, the code as a list of bits packed at the end.
class ReferenceHuff {
 public:
  std::vector<uint8_t> Compress(const codectest::Bytes& source) {
    for (uint8_t c : source) {
      Put(c);
      Update(c);
    }
    Put(kEnd);
    std::vector<uint8_t> bytes((bits_.size() + 7) / 8, 0);
    for (size_t b = 0; b < bits_.size(); ++b)
      if (bits_[b]) bytes[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
    return bytes;
  }

 private:
  struct Node {
    uint32_t weight;
    int parent;
    bool isLeaf;
    int child;
  };
  static constexpr int kEnd = 256, kEscape = 257;

  // The code of the symbol's leaf (or the escape's), the bit nearest the root first; an even
  // index is a 1. A new symbol follows as 8 bits and joins the tree.
  void Put(int symbol) {
    std::vector<bool> upward;
    for (int n = leaf_[symbol] >= 0 ? leaf_[symbol] : leaf_[kEscape]; n != 0; n = tree_[n].parent)
      upward.push_back(n % 2 == 0);
    bits_.insert(bits_.end(), upward.rbegin(), upward.rend());
    if (leaf_[symbol] >= 0) return;
    for (int b = 7; b >= 0; --b) bits_.push_back((symbol >> b) & 1);
    const int lightest = static_cast<int>(tree_.size()) - 1;
    Node copy = tree_[lightest];
    copy.parent = lightest;
    tree_.push_back(copy);
    leaf_[copy.child] = lightest + 1;
    tree_[lightest].isLeaf = false;
    tree_[lightest].child = lightest + 1;
    tree_.push_back({0, lightest, true, symbol});
    leaf_[symbol] = lightest + 2;
  }

  void Update(int symbol) {
    if (tree_[0].weight == 0x8000) Rebuild();
    for (int n = leaf_[symbol]; n != -1; n = tree_[n].parent) {
      const uint32_t weight = ++tree_[n].weight;
      int i = n;
      while (i > 0 && tree_[i - 1].weight < weight) --i;
      if (i != n) {
        Swap(i, n);
        n = i;
      }
    }
  }

  void PointAt(int from, int to) {
    if (tree_[from].isLeaf) {
      leaf_[tree_[from].child] = to;
    } else {
      tree_[tree_[from].child].parent = to;
      tree_[tree_[from].child + 1].parent = to;
    }
  }

  void Swap(int i, int j) {
    PointAt(i, j);
    PointAt(j, i);
    std::swap(tree_[i], tree_[j]);
    std::swap(tree_[i].parent, tree_[j].parent);
  }

  void Rebuild() {
    const int count = static_cast<int>(tree_.size());
    std::vector<Node> rebuilt(static_cast<size_t>(count));
    int j = count - 1;
    for (int i = count - 1; i >= 0; --i) {
      if (!tree_[i].isLeaf) continue;
      rebuilt[j] = tree_[i];
      rebuilt[j--].weight = (tree_[i].weight + 1) / 2;
    }
    for (int i = count - 2; j >= 0; i -= 2, --j) {
      const Node inner{rebuilt[i].weight + rebuilt[i + 1].weight, 0, false, i};
      // The last position whose weight is not smaller, never past the children.
      int k = j;
      while (k + 1 < i && rebuilt[k + 1].weight >= inner.weight) ++k;
      rebuilt.erase(rebuilt.begin() + j);
      rebuilt.insert(rebuilt.begin() + k, inner);
    }
    tree_ = rebuilt;
    tree_[0].parent = -1;
    for (int i = 0; i < count; ++i) {
      if (tree_[i].isLeaf) {
        leaf_[tree_[i].child] = i;
      } else {
        tree_[tree_[i].child].parent = i;
        tree_[tree_[i].child + 1].parent = i;
      }
    }
  }

  std::vector<Node> tree_{{2, -1, false, 1}, {1, 0, true, kEnd}, {1, 0, true, kEscape}};
  std::vector<int> leaf_ = [] {
    std::vector<int> l(258, -1);
    l[kEnd] = 1;
    l[kEscape] = 2;
    return l;
  }();
  std::vector<bool> bits_;
};

// Rebuilds come after 0x8000 - 2 updates; the placement of each new inner node among nodes
// of equal weight changes every code after the first rebuild.
TEST(CompressHuff, CodesLikeTheReferenceAcrossRebuilds) {
  // A byte never seen before arrives with the update that rebuilds: its leaf has weight 0 then.
  codectest::Bytes newAtRebuild = codectest::Text(0x8000 - 2, 5);
  newAtRebuild.push_back(0xFF);
  newAtRebuild.push_back(0xFE);
  for (uint8_t b : codectest::Text(2000, 6)) newAtRebuild.push_back(b);
  const struct {
    const char* what;
    codectest::Bytes data;
  } cases[] = {
      {"text", codectest::Text(70000)},
      {"random", codectest::Random(40000)},
      {"runs", codectest::Runs(100000)},
      {"text then random", codectest::Concat({codectest::Text(40000), codectest::Random(30000)})},
      {"new byte at the rebuild", newAtRebuild},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> expected = ReferenceHuff().Compress(c.data);
    CompressHuff h;
    std::vector<uint8_t> coded(c.data.size() * 2);
    const int size = h.Compress(c.data.data(), coded.data(), c.data.size(), coded.size());
    EXPECT_EQ(size, static_cast<int>(expected.size()));
    if (size != static_cast<int>(expected.size())) continue;
    coded.resize(static_cast<size_t>(size));
    EXPECT_TRUE(coded == expected) << "first difference at byte "
                                   << std::mismatch(coded.begin(), coded.end(), expected.begin()).first - coded.begin();
    ExpectSiblingProperty(h);
    std::vector<uint8_t> back(c.data.size());
    ASSERT_EQ(h.Decompress(coded.data(), back.data(), coded.size(), back.size()), static_cast<int>(c.data.size()));
    EXPECT_TRUE(back == c.data);
    ExpectSiblingProperty(h);
  }
}

TEST(CompressHuff, OutputTooSmallFailsWithItsMessage) {
  codectest::Bytes data = codectest::Text(100);
  std::vector<uint8_t> coded(200);
  CompressHuff h;
  int size = h.Compress(data.data(), coded.data(), data.size(), coded.size());
  std::vector<uint8_t> back(99);
  EXPECT_EQ(h.Decompress(coded.data(), back.data(), static_cast<size_t>(size), back.size()), -1);
  EXPECT_STREQ(h.Error(), "CompressHuff::Error writing character");
}

TEST(CompressHuff, CodeLargerThanTheOutputIsAFailureNotTheCapacity) {
  codectest::Bytes data = codectest::Random(100);
  std::vector<uint8_t> coded(50);
  CompressHuff h;
  EXPECT_EQ(h.Compress(data.data(), coded.data(), data.size(), coded.size()), 0);
}

TEST(CompressHuff, EscapingAByteTheTreeHoldsIsRejected) {
  // Escape + 'a', then the escape code of the updated tree (00) and 'a' once more.
  const uint8_t twice[] = {0xB0, 0x8C, 0x20};
  uint8_t back[8];
  CompressHuff h;
  EXPECT_EQ(h.Decompress(twice, back, sizeof twice, sizeof back), -1);
  EXPECT_NE(h.Error(), nullptr);
}

TEST(CompressHuff, StreamEndingBeforeTheEndCodeFails) {
  // 'a' without the end code: the zero padding reads as the escape code, whose 8-bit
  // literal the data does not hold.
  const uint8_t cut[] = {0xB0, 0x80};
  uint8_t back[8];
  CompressHuff h;
  int size = h.Decompress(cut, back, sizeof cut, sizeof back);
  EXPECT_EQ(size, -1);
  EXPECT_STREQ(h.Error(), "Fatal error in InputBit!\n");
}

TEST(CompressHuff, EachCallStartsFromAFreshTree) {
  codectest::Bytes first = codectest::Text(500, 1);
  codectest::Bytes second = codectest::FromString("a");
  std::vector<uint8_t> coded(1000);
  CompressHuff h;
  h.Compress(first.data(), coded.data(), first.size(), coded.size());
  ASSERT_EQ(h.Compress(second.data(), coded.data(), 1, coded.size()), 2);
  EXPECT_EQ(coded[0], 0xB0);
}

}  // namespace
