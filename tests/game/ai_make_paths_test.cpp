#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <map>
#include <vector>

#include "game/ai/make_paths.h"
#include "game/ai/nav_graph.h"
#include "game/messages/game_messages.h"
#include "inc/startup/mission_state.h"
#include "nav_test_graphs.h"

namespace {

// Answers the trials by the node the walk starts from (its centre or 40 beside it) and the
// node it goes to: a walk where the pair is walkable, else a jump with the pair's landing
// distance where it is jumpable. Counts the trials per pair.
struct FakeTrialWalker : TrialWalker {
  std::map<std::pair<int, int>, bool> walkable;
  std::map<std::pair<int, int>, int32_t> landing;  // jumpable pairs
  std::map<std::pair<int, int>, int> trials;
  int NodeAt(const Vec3i& p) const {
    const std::vector<NavNode>& nodes = TheNavGraph().nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].Position().DistanceXZ(p) <= 64) return static_cast<int>(i);
    }
    return -1;
  }
  bool TrialWalk(const Vec3i& from, const Vec3i& to) override {
    const std::pair<int, int> key{NodeAt(from), NodeAt(to)};
    ++trials[key];
    return walkable.count(key) > 0;
  }
  bool TrialJump(const Vec3i& from, const Vec3i& to, int32_t* landingDistance) override {
    const std::pair<int, int> key{NodeAt(from), NodeAt(to)};
    const auto it = landing.find(key);
    if (it == landing.end()) return false;
    if (landingDistance) *landingDistance = it->second;
    return true;
  }
};

struct Link {
  int to;
  bool jump;
  bool operator==(const Link& o) const { return to == o.to && jump == o.jump; }
};
std::vector<Link> LinksOf(int node) {
  std::vector<Link> out;
  const NavNode& n = TheNavGraph().nodes()[static_cast<size_t>(node)];
  for (int32_t i = 0; i < n.linkCount; ++i) {
    bool jump = false;
    const NavNode* other = n.Link(i, &jump, nullptr);
    out.push_back({TheNavGraph().IndexOf(other), jump});
  }
  return out;
}

class MakePathsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TheNavGraph().Clear();
    Multiplayer = 0;
  }
};

TEST_F(MakePathsTest, WalkLinksNearestFirstThenJumpLinksByLanding) {
  NavGraphBuilder b;
  const int a = b.Node(0, 0);
  const int near = b.Node(2000, 0);      // walkable
  const int mid = b.Node(0, 3000);       // jump, lands 50 short
  const int far = b.Node(-6000, 0);      // jump, lands 10 short
  const int farther = b.Node(0, -7000);  // jump, lands 10 short: equal to far, and later
  const int away = b.Node(9000, 0);      // beyond reach (8000)
  const int blocked = b.Node(0, 5000);   // neither walk nor jump
  b.Install();
  FakeTrialWalker w;
  w.walkable[{a, near}] = true;
  w.walkable[{near, a}] = true;
  w.landing[{a, mid}] = 50;
  w.landing[{a, far}] = 10;
  w.landing[{a, farther}] = 10;
  const int32_t made = ConnectNavCircles(w);
  // The later of two equal landings goes first.
  EXPECT_EQ(LinksOf(a), (std::vector<Link>{{near, false}, {farther, true}, {far, true}, {mid, true}}));
  EXPECT_EQ(LinksOf(near), (std::vector<Link>{{a, false}}));
  EXPECT_TRUE(LinksOf(blocked).empty());
  EXPECT_EQ(made, 5);
  EXPECT_EQ((w.trials.count({a, away})), 0u) << "out of reach: no trial";
  EXPECT_GT((w.trials[{a, blocked}]), 0);
  // A node's links are contiguous in the table, in node order.
  EXPECT_EQ(TheNavGraph().links().size(), 5u);
}

TEST_F(MakePathsTest, AWalkLinkThatDoesNotFitStopsTheNodesCandidates) {
  NavGraphBuilder b;
  const int hub = b.Node(0, 0);
  // Thirteen walkable neighbours on a ring 3000 away: eleven walk links fit, the twelfth is
  // refused and the last candidate is never tried.
  std::vector<int> ring;
  for (int k = 0; k < 13; ++k) {
    const double a = k * 2 * 3.14159265358979 / 13;
    ring.push_back(b.Node(static_cast<int32_t>(3000 * std::cos(a)), static_cast<int32_t>(3000 * std::sin(a))));
  }
  b.Install();
  FakeTrialWalker w;
  for (int n : ring) w.walkable[{hub, n}] = true;
  EXPECT_EQ(ConnectNavCircles(w), 11);
  EXPECT_EQ(LinksOf(hub).size(), 11u);
  int untried = 0;
  for (int n : ring) untried += w.trials.count({hub, n}) == 0 ? 1 : 0;
  EXPECT_EQ(untried, 1);
}

TEST_F(MakePathsTest, ALinkThatAnEarlierLinkCoversIsNotTried) {
  NavGraphBuilder b;
  const int a = b.Node(0, 0);
  const int n1 = b.Node(3000, 0);
  // Wide circle 3100 away, off the line to n1 by 600, closer to the line than its radius.
  const int wide = b.Node(2940, 1000, 1200);
  b.Install();
  FakeTrialWalker w;
  w.walkable[{a, n1}] = true;
  w.walkable[{a, wide}] = true;
  ConnectNavCircles(w);
  EXPECT_EQ(LinksOf(a), (std::vector<Link>{{n1, false}}));
  EXPECT_EQ((w.trials.count({a, wide})), 0u);
}

TEST_F(MakePathsTest, TheResultIsShownAndWrittenAndMultiplayerIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("make_paths_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  NavGraphBuilder b;
  const int a = b.Node(0, 0), c = b.Node(2000, 0);
  b.Node(50000, 0);
  b.Install();
  FakeTrialWalker w;
  w.walkable[{a, c}] = true;
  w.walkable[{c, a}] = true;
  ClearDisplayedMessages();
  MakePaths(w, "town");
  EXPECT_STREQ(LastDisplayedMessage(), "Generated 2 paths for 3 circles.\n");
  std::ifstream in(dir / "town.AI", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<NavNode> nodes;
  std::vector<int32_t> links;
  std::string error;
  ASSERT_TRUE(NavGraph::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &nodes, &links, &error)) << error;
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].linkCount, 1);
  EXPECT_EQ(links, (std::vector<int32_t>{c, a}));
  // In multiplayer the console's `connect` does nothing.
  Multiplayer = 1;
  ClearDisplayedMessages();
  MakePaths();
  EXPECT_EQ(DisplayedMessageCount(), 0);
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
