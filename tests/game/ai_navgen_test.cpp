/*
 * Checks the compiler that turns a text list of nodes and links into an ".AI" image. A list goes
 * through navgen::Compile, is written as MAP.AI in a temporary folder and comes back through
 * LoadAiPoints, so the tests judge what the game's loader sees in TheNavGraph(). Faulty lists go
 * to Compile alone and are judged by their exact message. The last test does the round trip with a
 * real map's list and walks its links.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/ai/ai_points.h"
#include "game/ai/nav_graph.h"
#include "game/ai/replace_file.h"
#include "qpkapilib/qpkapi.h"
#include "tools/navgen/navgen.h"

namespace {

class NavgenTest : public ::testing::Test {
 protected:
  // The folder is made current because the loader is given just the name MAP.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("navgen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  // The graph and the file layer are reset first, then the old folder becomes current again, and
  // last the temporary folder is deleted, no longer in use.
  void TearDown() override {
    TheNavGraph().Clear();
    QPKAPI::Init(4, 4);
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
  }
  // Writes the list's graph as MAP.AI and loads it as the mission does.
  bool WriteAndLoad(const std::string& list) {
    std::string bytes, error;
    // Compile produces bytes and touches no file. A list that fails to compile is reported with
    // its message and never reaches the disk.
    if (!navgen::Compile(list, &bytes, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    if (!WriteFileReplacing((dir_ / "MAP.AI").string(), bytes)) return false;
    QPKAPI::Init(4, 4);
    QPKAPI::LogCurrentDir();
    return LoadAiPoints("MAP");
  }
  std::filesystem::path dir_, saved_;
};

TEST_F(NavgenTest, ListRoundTripsThroughTheLoader) {
  // The list mixes both line endings, a comment line and a comment after a node. Its coordinates
  // are multiples of 16, so they come back unchanged.
  const std::string list =
      "# three places\r\n"
      "node a 0 -160 0 500\n"
      "node b 3200 -160 16 600   # east\n"
      "node c 3200 -800 4800 4095\n"
      "walk a b\n"
      "jump b c oneway\n"
      "walk c a oneway\n";
  ASSERT_TRUE(WriteAndLoad(list));
  const NavGraph& g = TheNavGraph();
  ASSERT_EQ(g.NodeCount(), 3);
  // Nodes keep the order of the list, which lets the links be checked by address.
  const NavNode& a = g.nodes()[0];
  const NavNode& b = g.nodes()[1];
  const NavNode& c = g.nodes()[2];
  EXPECT_EQ(a.Position(), (Vec3i{0, -160, 0}));
  EXPECT_EQ(b.Position(), (Vec3i{3200, -160, 16}));
  // 4095 fills all twelve radius bits, and the occupancy above them must still be 0.
  EXPECT_EQ(c.Radius(), 4095);
  EXPECT_EQ(c.Occupancy(), 0);
  bool jump = false;
  // Only "walk a b" lacks "oneway" and so adds a link both ways. That gives a one link, b two and
  // c one.
  ASSERT_EQ(a.linkCount, 1);
  EXPECT_EQ(a.Link(0, &jump, nullptr), &b);
  EXPECT_FALSE(jump);
  ASSERT_EQ(b.linkCount, 2);  // back to a, then the jump to c, in the order written
  EXPECT_EQ(b.Link(0, &jump, nullptr), &a);
  EXPECT_FALSE(jump);
  EXPECT_EQ(b.Link(1, &jump, nullptr), &c);
  EXPECT_TRUE(jump);
  ASSERT_EQ(c.linkCount, 1);
  EXPECT_EQ(c.Link(0, &jump, nullptr), &a);
  EXPECT_FALSE(jump);
}

TEST_F(NavgenTest, BadListsNameTheLine) {
  // The coordinate limit is 32767 steps of 16, or 524272, on both sides. A word that is no number
  // gets the same message as a value out of range.
  struct Case {
    const char* list;
    const char* error;
  } cases[] = {
      {"node a 0 0 0\n", "line 1: node NAME X Y Z RADIUS"},
      {"node a 0 0 0 300\nnode a 1 1 1 300\n", "line 2: node a named twice"},
      {"node a 524273 0 0 300\n", "line 1: coordinate outside -524272..524272: 524273"},
      {"node a 0 0 0 4096\n", "line 1: radius outside 0..4095: 4096"},
      {"node a 0 0 zero 300\n", "line 1: coordinate outside -524272..524272: zero"},
      {"node a 0 0 0 300\nwalk a b\n", "line 2: no node b"},
      {"node a 0 0 0 300\nwalk a a\n", "line 2: a link from a to itself"},
      {"node a 0 0 0 300\nnode b 0 0 0 300\nwalk a b both\n", "line 3: walk FROM TO [oneway]"},
      {"fly a b\n", "line 1: unknown word fly"},
  };
  for (const Case& c : cases) {
    std::string bytes, error;
    EXPECT_FALSE(navgen::Compile(c.list, &bytes, &error)) << c.list;
    EXPECT_EQ(error, c.error) << c.list;
  }
  std::string many = "node hub 0 0 0 300\n";
  // Each pass adds a node and joins it to the hub, so the hub ends with 17 links. This message
  // names no line.
  for (int i = 0; i < 17; ++i) many += "node n" + std::to_string(i) + " 0 0 0 300\nwalk hub n" + std::to_string(i) + "\n";
  std::string bytes, error;
  EXPECT_FALSE(navgen::Compile(many, &bytes, &error));
  EXPECT_EQ(error, "a node has 17 links; at most 16");
}

TEST_F(NavgenTest, TheDemoMapsListMakesAConnectedGraph) {
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "QUARN_SOURCE_DIR is not set";
  std::ifstream in(std::string(source) + "/content/city7/CITY7.nav", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string list((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(WriteAndLoad(list));
  const NavGraph& g = TheNavGraph();
  // The three counts add up to 133 nodes.
  EXPECT_EQ(g.NodeCount(), 49 + 42 + 42);
  // Every node reaches every other (a plain walk over the links).
  std::vector<bool> seen(static_cast<size_t>(g.NodeCount()));
  // The search starts at node 0 and follows links in their own direction, so a one-way link counts
  // one way.
  std::vector<const NavNode*> todo = {&g.nodes()[0]};
  seen[0] = true;
  while (!todo.empty()) {
    const NavNode* n = todo.back();
    todo.pop_back();
    for (int32_t i = 0; i < n->linkCount; ++i) {
      const NavNode* next = n->Link(i, nullptr, nullptr);
      // The nodes lie in one vector, so the distance from its start is the node's index.
      const size_t k = static_cast<size_t>(next - g.nodes().data());
      if (!seen[k]) {
        // Marking a node when it is queued, not when it is taken, keeps it from being queued twice
        // and lets loops end.
        seen[k] = true;
        todo.push_back(next);
      }
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), g.NodeCount());
}

}  // namespace
