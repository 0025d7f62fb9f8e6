/*
 * Checks the navigation graph from its bytes up: reading and writing ".AI" images, the bit fields
 * and links of a node, the search for the nearest node, and the placing of node candidates on
 * ground polygons. Most tests describe nodes and links with a NavGraphBuilder, whose Install puts
 * them into the one graph behind TheNavGraph(); GraphNode(i) then points into that graph, so a
 * pointer must be fetched again after another Install. The placement tests lay floors and walls
 * through builder_ first and call Install before they ask for a candidate. Tests that save files
 * make their own temporary folder and remove it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/ai/ai_points.h"
#include "game/ai/nav_graph.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"
#include "installed_ground_test.h"
#include "nav_test_graphs.h"
#include "qpkapilib/qpkapi.h"

namespace {

class NavGraphTest : public ::testing::Test {
 protected:
  // The graph outlives a test, so nodes left here would be found by the next one, such as the
  // search that expects an empty graph.
  void TearDown() override { TheNavGraph().Clear(); }
};

// A little-endian ".AI" image written by hand from the layout, independent of the writer.
struct AiImage {
  std::string bytes;
  void U8(uint32_t v) { bytes.push_back(static_cast<char>(v)); }
  // The low byte goes first: 0x20FA is stored as FA 20.
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8(v >> 8 & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // A record is 15 bytes without padding: five 16-bit words, one byte and one 32-bit word.
  // Coordinates are given in steps of 16 units, so x = 10 reads back as 160.
  void NodeRecord(int16_t x, int16_t y, int16_t z, uint16_t radiusWord, uint16_t jumps, uint8_t count, int32_t first) {
    U16(static_cast<uint16_t>(x));
    U16(static_cast<uint16_t>(y));
    U16(static_cast<uint16_t>(z));
    U16(radiusWord);
    U16(jumps);
    U8(count);
    U32(static_cast<uint32_t>(first));
  }
};

// Two nodes joined both ways, the second link a jump.
AiImage TwoNodeImage() {
  AiImage a;
  a.U32(2);
  a.NodeRecord(10, -20, 30, 400, 0, 1, 0);
  // The radius word holds two values: 0x2000 in the top four bits is occupancy 2, and the low
  // twelve bits are radius 250. Bit 0 of the jump mask marks this node's first link as a jump, and
  // its links begin at entry 1 of the shared table.
  a.NodeRecord(-5, 0, 7, 0x2000 | 250, 1, 1, 1);
  // Two table entries follow: entry 0 is node 0's link to node 1, entry 1 is node 1's link to node
  // 0.
  a.U32(2);
  a.U32(1);
  a.U32(0);
  return a;
}

TEST_F(NavGraphTest, ParsesTheLayoutFieldByField) {
  const AiImage image = TwoNodeImage();
  // 4 bytes of node count, 30 of records, 4 of link count and 8 of links make 46; a padded or
  // missing field in the helper would show here before Parse is blamed.
  ASSERT_EQ(image.bytes.size(), 4u + 2 * 15 + 4 + 2 * 4);
  std::vector<NavNode> nodes;
  std::vector<int32_t> links;
  std::string error;
  ASSERT_TRUE(NavGraph::Parse(reinterpret_cast<const uint8_t*>(image.bytes.data()), image.bytes.size(), &nodes,
                              &links, &error))
      << error;
  ASSERT_EQ(nodes.size(), 2u);
  // Stored coordinates are multiplied by 16 and keep their sign: -20 becomes -320.
  EXPECT_EQ(nodes[0].Position(), (Vec3i{160, -320, 480}));
  EXPECT_EQ(nodes[0].Radius(), 400);
  EXPECT_EQ(nodes[1].Position(), (Vec3i{-80, 0, 112}));
  EXPECT_EQ(nodes[1].Radius(), 250);
  EXPECT_EQ(nodes[1].Occupancy(), 2);
  EXPECT_EQ(nodes[1].jumpMask, 1);
  EXPECT_EQ(nodes[1].firstLink, 1);
  EXPECT_EQ(links, (std::vector<int32_t>{1, 0}));
}

TEST_F(NavGraphTest, RefusesWhatDoesNotFitTheFileOrTheTables) {
  struct Case {
    const char* what;
    AiImage image;
  };
  std::vector<Case> cases;
  {
    AiImage a;
    // Two bytes cannot hold the four-byte node count.
    a.U16(1);
    cases.push_back({"no node count", a});
  }
  {
    AiImage a;
    // 1000 records would need 15000 bytes, but a single record follows.
    a.U32(1000);
    a.NodeRecord(0, 0, 0, 300, 0, 0, 0);
    cases.push_back({"node count beyond the file", a});
  }
  {
    AiImage a = TwoNodeImage();
    // One byte less leaves the last link with three of its four bytes.
    a.bytes.resize(a.bytes.size() - 1);
    cases.push_back({"links cut short", a});
  }
  {
    AiImage a;
    a.U32(0);
    a.U32(200001);
    cases.push_back({"more links than the table holds", a});
  }
  {
    AiImage a;
    a.U32(1);
    // The link table itself is complete and its entries point at node 0, which exists, so the
    // count of 17 is what must be refused. The jump mask has 16 bits, one for each link a node may
    // have.
    a.NodeRecord(0, 0, 0, 300, 0, 17, 0);
    a.U32(17);
    for (int i = 0; i < 17; ++i) a.U32(0);
    cases.push_back({"17 links on a node", a});
  }
  {
    AiImage a;
    a.U32(2);
    a.NodeRecord(0, 0, 0, 300, 0, 1, 0);
    a.NodeRecord(0, 0, 0, 300, 0, 2, 1);  // first 1 + 2 > L = 2
    a.U32(2);
    a.U32(1);
    a.U32(0);
    cases.push_back({"links past the table's end", a});
  }
  {
    AiImage a;
    a.U32(1);
    // The link count and the table agree here; the start index of -1 would read before the table.
    a.NodeRecord(0, 0, 0, 300, 0, 1, -1);
    a.U32(1);
    a.U32(0);
    cases.push_back({"negative first link", a});
  }
  {
    AiImage a;
    a.U32(2);
    a.NodeRecord(0, 0, 0, 300, 0, 1, 0);
    a.NodeRecord(0, 0, 0, 300, 0, 1, 1);
    a.U32(2);
    a.U32(1);
    a.U32(2);  // node 2 does not exist
    cases.push_back({"link to a missing node", a});
  }
  for (const Case& c : cases) {
    std::vector<NavNode> nodes;
    std::vector<int32_t> links;
    std::string error;
    EXPECT_FALSE(NavGraph::Parse(reinterpret_cast<const uint8_t*>(c.image.bytes.data()), c.image.bytes.size(),
                                 &nodes, &links, &error))
        << c.what;
    // A refusal must give a reason and hand back no half-read nodes.
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(nodes.empty()) << c.what;
  }
}

TEST_F(NavGraphTest, OccupancyStaysInItsFourBitsAndKeepsTheRadius) {
  // 0 and 4095 are the ends of what twelve bits hold.
  for (int32_t radius : {0, 1, 300, 4095}) {
    NavNode n;
    n.radiusWord = static_cast<uint16_t>(radius);
    // Releasing a node nobody holds must leave it at 0. With radius 300, taking 0x1000 from 0x012C
    // would wrap to 0xF12C, which reads as occupancy 15.
    n.Unreserve();
    EXPECT_EQ(n.Occupancy(), 0) << radius;
    n.Reserve();
    n.Reserve();
    EXPECT_EQ(n.Occupancy(), 2) << radius;
    n.Unreserve();
    n.Unreserve();
    EXPECT_EQ(n.Occupancy(), 0) << radius;  // also with radius 0
    // Twenty reservations stop at 15, the largest value of four bits; counting on would wrap to 0
    // and make a crowded node look free.
    for (int i = 0; i < 20; ++i) n.Reserve();
    EXPECT_EQ(n.Occupancy(), 15) << radius;
    EXPECT_EQ(n.Radius(), radius);
  }
}

TEST_F(NavGraphTest, NearestNodeSkipsLinklessAndExcludedNodesAndKeepsTheFirstOfEquals) {
  EXPECT_EQ(TheNavGraph().FindNearestNode(Vec3i{}), nullptr);  // empty graph
  NavGraphBuilder b;
  const int lonely = b.Node(0, 0);        // no links: never chosen
  const int west = b.Node(-1600, 0);
  const int east = b.Node(1600, 0);
  const int far = b.Node(8000, 0);
  b.Both(west, east);
  b.Both(east, far);
  b.Install();
  NavGraph& g = TheNavGraph();
  EXPECT_EQ(g.FindNearestNode(Vec3i{0, 0, 0}), GraphNode(west));  // equal distances: the first
  // From x = 40 the east node is 1560 away and the west one 1640. The linkless node is 40 away and
  // still loses.
  EXPECT_EQ(g.FindNearestNode(Vec3i{40, 0, 0}), GraphNode(east));
  // The excluded nodes are passed as an array with its length; with both near ones out, the node
  // at 8000 is the answer.
  NavNode* excluded[] = {GraphNode(west), GraphNode(east)};
  EXPECT_EQ(g.FindNearestNode(Vec3i{0, 0, 0}, excluded, 2), GraphNode(far));
  EXPECT_NE(g.FindNearestNode(Vec3i{0, 0, 0}), GraphNode(lonely));
}

TEST_F(NavGraphTest, BlockedLinksAndLinklessNeighbours) {
  NavGraphBuilder b;
  const int a = b.Node(0, 0), c = b.Node(1000, 0), dead = b.Node(0, 1000);
  b.Both(a, c);
  // This is a one-way jump, so the target keeps no links of its own. It becomes link 1 because
  // links are numbered in the order they were added.
  b.Link(a, dead, true);
  b.Install();
  // Both flags start true, so the checks for false prove that Link writes them.
  bool jump = true, blocked = true;
  EXPECT_EQ(GraphNode(a)->Link(0, &jump, &blocked), GraphNode(c));
  EXPECT_FALSE(jump);
  EXPECT_FALSE(blocked);
  EXPECT_EQ(GraphNode(a)->Link(1, &jump, &blocked), GraphNode(dead));
  EXPECT_TRUE(jump);
  EXPECT_TRUE(blocked);  // the neighbour has no links of its own
  // MarkBlocked takes the neighbour, not a link number, and marks this node's link to it; the
  // neighbour's link back is a separate one.
  GraphNode(a)->MarkBlocked(GraphNode(c));
  // A caller may pass null for a result it does not want.
  GraphNode(a)->Link(0, nullptr, &blocked);
  EXPECT_TRUE(blocked);
  GraphNode(c)->Link(0, nullptr, &blocked);
  EXPECT_FALSE(blocked);  // one way only
  b.Install();            // a new graph starts with every word clear
  GraphNode(a)->Link(0, nullptr, &blocked);
  EXPECT_FALSE(blocked);
}

TEST_F(NavGraphTest, AddLinkRespectsTheWalkAndTotalLimits) {
  NavGraphBuilder b;
  for (int i = 0; i < 20; ++i) b.Node(i * 1000, 0);
  b.Install();
  NavGraph& g = TheNavGraph();
  // Starts the link table again at entry 0 while the nodes stay, which the firstLink check below
  // depends on.
  g.ClearLinks();
  NavNode* hub = GraphNode(0);
  // BeginLinks fixes where a node's links start in the shared table. They lie side by side, so one
  // node's list is finished before the next node begins its own.
  hub->BeginLinks();
  for (int i = 1; i <= 11; ++i) EXPECT_TRUE(hub->AddLink(GraphNode(i), false)) << i;
  EXPECT_FALSE(hub->AddLink(GraphNode(12), false));  // the twelfth walk link
  // Jumps may still fill the places that walk links may not: 11 walks and 5 jumps reach the total
  // of 16.
  for (int i = 12; i <= 16; ++i) EXPECT_TRUE(hub->AddLink(GraphNode(i), true)) << i;
  EXPECT_FALSE(hub->AddLink(GraphNode(17), true));  // the seventeenth link
  EXPECT_EQ(hub->linkCount, 16);
  // Links 0 to 10 are walks and 11 to 15 are jumps, so bits 11 to 15 are set: 0xF800.
  EXPECT_EQ(hub->jumpMask, 0xF800);
  NavNode* next = GraphNode(1);
  next->BeginLinks();
  EXPECT_TRUE(next->AddLink(hub, false));
  // The hub used entries 0 to 15. The two refused links must not have taken an entry, or this
  // would be larger.
  EXPECT_EQ(next->firstLink, 16);
  EXPECT_EQ(next->Link(0, nullptr, nullptr), hub);
}

TEST_F(NavGraphTest, SavedFileReadsBackWithTheSameNeighbourOrderAndNoOccupancy) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ai_graph_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto saved = std::filesystem::current_path();
  // Save and LoadAiPoints are given a bare map name, so the current folder decides where the file
  // goes.
  std::filesystem::current_path(dir);

  NavGraphBuilder b;
  b.Grid(4, 3, 1200);
  b.Link(5, 0, true);
  b.Install();
  // This copy is taken before node 5 is reserved. Comparing whole radius words with it later shows
  // that the reservation did not reach the file.
  std::vector<NavNode> before = TheNavGraph().nodes();
  const std::vector<int32_t> links = TheNavGraph().links();
  GraphNode(5)->Reserve();
  ASSERT_TRUE(TheNavGraph().Save("gridmap"));
  EXPECT_FALSE(std::filesystem::exists(dir / "gridmap.AI.tmp"));

  // This pair of calls runs after the file is written and before it is loaded, and is repeated
  // below once the file has changed.
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  TheNavGraph().Clear();
  EXPECT_TRUE(LoadAiPoints("gridmap"));
  ASSERT_EQ(TheNavGraph().NodeCount(), 12);
  EXPECT_EQ(TheNavGraph().links(), links);
  for (size_t i = 0; i < before.size(); ++i) {
    const NavNode& n = TheNavGraph().nodes()[i];
    EXPECT_EQ(n.Position(), before[i].Position()) << i;
    EXPECT_EQ(n.radiusWord, before[i].radiusWord) << i;  // occupancy written as 0
    EXPECT_EQ(n.jumpMask, before[i].jumpMask) << i;
    EXPECT_EQ(n.linkCount, before[i].linkCount) << i;
    EXPECT_EQ(n.firstLink, before[i].firstLink) << i;
  }

  // A damaged file leaves no graph at all, and so does a missing one.
  {
    std::ofstream out(dir / "gridmap.AI", std::ios::binary | std::ios::trunc);
    // The image announces five nodes and ends there. The length of 4 is given because the zero
    // bytes would otherwise end the string after its first character.
    out << std::string("\x05\x00\x00\x00", 4);
  }
  QPKAPI::Init(4, 4);
  QPKAPI::LogCurrentDir();
  EXPECT_FALSE(LoadAiPoints("gridmap"));
  // The good graph loaded earlier must be gone too; a failed load does not fall back to it.
  EXPECT_EQ(TheNavGraph().NodeCount(), 0);
  EXPECT_FALSE(LoadAiPoints("nomap"));
  EXPECT_EQ(TheNavGraph().FindNearestNode(Vec3i{}), nullptr);

  QPKAPI::Init(4, 4);
  // The old folder is made current again before the temporary one is deleted.
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

TEST_F(NavGraphTest, LinkDistanceAndRedundancy) {
  NavGraphBuilder b;
  const int a = b.Node(0, 0, 500), n = b.Node(4000, 0), onWay = b.Node(2000, 160, 300), aside = b.Node(2000, 1600, 300),
            behind = b.Node(-2000, 0, 300), pastEnd = b.Node(5000, 100, 300);
  b.Link(a, n);
  b.Both(n, onWay);
  b.Both(n, aside);
  b.Both(n, behind);
  b.Both(n, pastEnd);
  b.Install();
  NavNode* A = GraphNode(a);
  // Node a lies at the origin, so the expected distance can be measured from a zero vector.
  EXPECT_EQ(A->LinkDistance(*GraphNode(onWay), 8000), Vec3i{}.DistanceXZ(GraphNode(onWay)->Position()));
  // A result of 0 means that no link is wanted. The limit is exclusive: a distance of 4000 against
  // a limit of 4000 gives 0.
  EXPECT_EQ(A->LinkDistance(*GraphNode(n), 4000), 0);  // not below the limit
  NavGraphBuilder close;
  const int c0 = close.Node(0, 0, 500), c1 = close.Node(320, 0);
  close.Both(c0, c1);
  close.Install();
  // The nodes are 320 apart and the first has radius 500.
  EXPECT_EQ(GraphNode(c0)->LinkDistance(*GraphNode(c1), 8000), 0);  // inside this node's radius
  b.Install();
  A = GraphNode(a);  // the graph installed anew holds new nodes
  // The one link of node a runs 4000 along x to n. A node 2000 along it and 160 aside is
  // redundant; one 1600 aside, one in the opposite direction and one at 5000, past the link's end,
  // are not.
  struct Case {
    int other;
    bool redundant;
  } cases[] = {{onWay, true}, {aside, false}, {behind, false}, {pastEnd, false}};
  for (const Case& c : cases) EXPECT_EQ(A->IsRedundant(*GraphNode(c.other)), c.redundant) << c.other;
}

// Answers each trial by the start's offset from the centre; counts the trials.
struct FakeTrialWalker : TrialWalker {
  Vec3i centre;
  // 1 << 30 lies far from the starts used here, so by default no trial fails.
  Vec3i failWalkAt{1 << 30, 0, 0}, failJumpAt{1 << 30, 0, 0};
  std::vector<Vec3i> walks, jumps;
  bool TrialWalk(const Vec3i& from, const Vec3i&) override {
    walks.push_back(from);
    return !(from == failWalkAt);
  }
  // The third parameter is left unwritten; the answer depends on the start point alone.
  bool TrialJump(const Vec3i& from, const Vec3i&, int32_t*) override {
    jumps.push_back(from);
    return !(from == failJumpAt);
  }
};

TEST_F(NavGraphTest, CanReachTriesFiveWalksThenFiveJumps) {
  NavGraphBuilder b;
  const int a = b.Node(1600, 3200), c = b.Node(6400, 3200);
  b.Both(a, c);
  b.Install();
  const Vec3i centre = GraphNode(a)->Position();
  // This is the third start in the order checked at the end of the test, so a walk failing here
  // ends its round after 3 trials. The jump that fails at z - 40 is the fourth start, hence 4
  // jumps.
  const Vec3i offset{centre.x + 40, centre.y, centre.z};
  struct Case {
    const char* what;
    Vec3i failWalk, failJump;
    bool reach, jump;
    size_t walks, jumps;  // trials made: a failed one ends its round
  } cases[] = {
      {"all walks succeed", {1 << 30, 0, 0}, {1 << 30, 0, 0}, true, false, 5, 0},
      {"one walk fails, jumps succeed", offset, {1 << 30, 0, 0}, true, true, 3, 5},
      {"one walk and one jump fail", offset, {centre.x, centre.y, centre.z - 40}, false, false, 3, 4},
  };
  for (const Case& k : cases) {
    FakeTrialWalker w;
    w.failWalkAt = k.failWalk;
    w.failJumpAt = k.failJump;
    // The flag starts as the opposite of what is expected, so CanReach has to set it to pass.
    bool jump = !k.jump;
    EXPECT_EQ(GraphNode(a)->CanReach(*GraphNode(c), w, &jump), k.reach) << k.what;
    // The flag is checked for reachable nodes; with no way across, its value has no meaning.
    if (k.reach) {
      EXPECT_EQ(jump, k.jump) << k.what;
    }
    EXPECT_EQ(w.walks.size(), k.walks) << k.what;
    EXPECT_EQ(w.jumps.size(), k.jumps) << k.what;
  }
  FakeTrialWalker w;
  bool jump = false;
  GraphNode(a)->CanReach(*GraphNode(c), w, &jump);
  // The order matters to the trial counts above: the centre first, then 40 units to each side
  // along x, then along z.
  const std::vector<Vec3i> starts = {centre,
                                     {centre.x - 40, centre.y, centre.z},
                                     {centre.x + 40, centre.y, centre.z},
                                     {centre.x, centre.y, centre.z - 40},
                                     {centre.x, centre.y, centre.z + 40}};
  EXPECT_EQ(w.walks, starts);
}

TEST(NavCandidateTest, ContainsAndOverlaps) {
  // The sine and cosine tables must be filled before candidate geometry is worked out.
  InitSinCosTables();
  NavCandidate a;
  // A point counts as inside up to 400 beyond the radius, here 1000, so 992 is in and 1040 is out.
  // The y range includes both ends: -201 and 1 each miss it by one.
  a.x = 0, a.y = -100, a.z = 0, a.minY = -200, a.maxY = 0, a.radius = 600;
  struct Case {
    Vec3i p;
    bool inside;
  } cases[] = {{{0, -100, 0}, true},      {{992, -100, 0}, true},  {{1040, -100, 0}, false},
               {{0, -201, 0}, false},     {{0, 1, 0}, false},      {{0, 0, -992}, true}};
  for (const Case& c : cases) EXPECT_EQ(a.Contains(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
  NavCandidate b = a;
  b.x = 1500;  // its edge point at 1500 - 600 = 900 lies within 600 + 400 of a
  EXPECT_TRUE(b.Overlaps(a));
  b.x = 2100;  // its nearest point is 1500 from a's centre: outside
  EXPECT_FALSE(b.Overlaps(a));
  b.x = 0;
  // The position alone would not do: the y range moves along with it, since that is what is
  // compared in height.
  b.y = -5000;  // above a's y range
  b.minY = b.maxY = -5000;
  EXPECT_FALSE(b.Overlaps(a));
}

// A corridor along x between two walls: the narrowest passage is across it.
// The ground finds a polygon through the bucket of its centroid, so floors and walls are laid
// in tiles of 1000.
class NavPlaceTest : public InstalledGroundTest {
 protected:
  void SetUp() override { InitSinCosTables(); }
  // Tiles keep their full size even when the span is no multiple of 1000: z from -2000 to 2400
  // takes five tiles, and the last one reaches 3000.
  void TiledFloor(float x0, float z0, float x1, float z1, float y) {
    for (float x = x0; x < x1; x += 1000) {
      for (float z = z0; z < z1; z += 1000) builder_.Floor(x, z, x + 1000, z + 1000, y);
    }
  }
  void Corridor(float zSouth, float zNorth) {
    // The floor goes on 1000 behind each wall, so the walls and not the floor's edge bound the
    // passage.
    TiledFloor(-6000, zSouth - 1000, 6000, zNorth + 1000, 0);
    for (float x = -6000; x < 6000; x += 1000) {
      builder_.WallX(x, x + 1000, zNorth, -3000, 0);
      // The south wall is spelled out with its normal along +z, into the corridor. Smaller y is
      // higher, so it rises from 0 to -3000.
      builder_.Add({{x, -3000, zSouth}, {x + 1000, -3000, zSouth}, {x + 1000, 0, zSouth}, {x, 0, zSouth}},
                   Vec3{0, 0, 1});
    }
    // Installing comes last, after the floor and both walls are in the builder.
    Install();
  }
};

TEST_F(NavPlaceTest, PlaceCentresInTheNarrowestPassageAndSetsTheRadius) {
  Corridor(-1000, 1400);  // 2400 wide, centre z = 200
  NavCandidate c;
  // The start is 700 off the middle line, so passing needs a real move in z while x stays about
  // where it was.
  ASSERT_TRUE(c.Place(Vec3i{0, 0, 900}));
  EXPECT_NEAR(c.z, 200, 80);
  EXPECT_NEAR(c.x, 0, 80);
  // The walk stops short of a wall (a step and the wall margin), so the radius is a little under
  // half the width less 128.
  EXPECT_GT(c.radius, 1200 - 128 - 300);
  EXPECT_LE(c.radius, 1200 - 128);
  // The floor is flat at 0, so both ends of the height range are 0.
  EXPECT_EQ(c.minY, 0);
  EXPECT_EQ(c.maxY, 0);
}

TEST_F(NavPlaceTest, PlaceRefusesANarrowPassage) {
  // Half the width less 128 is 172, which is under the smallest radius of 200.
  Corridor(-300, 300);  // 600 wide: the radius falls under 200
  NavCandidate c;
  EXPECT_FALSE(c.Place(Vec3i{0, 0, 0}));
  // The same refusal through the graph must leave its candidate list empty.
  TheNavGraph().BeginCandidates();
  EXPECT_FALSE(TheNavGraph().PlaceCandidate(Vec3i{0, 0, 0}));
  EXPECT_TRUE(TheNavGraph().candidates().empty());
}

// Since y grows downwards, the point at y = 1500 lies beneath the floor at 0.
TEST_F(NavPlaceTest, IsOpenAboveTheFloorAndClosedUnderIt) {
  TiledFloor(-8000, -8000, 8000, 8000, 0);
  Install();
  EXPECT_TRUE(NavCandidate::IsOpen(Vec3i{0, 0, 0}, 30000));
  EXPECT_FALSE(NavCandidate::IsOpen(Vec3i{0, 1500, 0}, 30000));  // the rays going up meet its underside
}

}  // namespace

namespace {

TEST_F(NavGraphTest, AnObjectIsPlacedOnTheNearestLinkedNode) {
  NavGraphBuilder b;
  // This is the closest node to the object but has no links, so the object would have nowhere to
  // go from it.
  const int lonely = b.Node(100, 100);
  const int a = b.Node(3200, 0, 300, -160), c = b.Node(-6400, 0);
  b.Both(a, c);
  b.Install();
  GameObject object;
  object.position = Vec3i{0, -5000, 0};
  object.blocked = 1;
  object.PlaceAtNearestNavPoint();
  EXPECT_EQ(object.position, GraphNode(a)->Position());
  // The previous position follows the new one and the blocked flag is cleared, so nothing of the
  // old place stays behind.
  EXPECT_EQ(object.previousPosition, GraphNode(a)->Position());
  EXPECT_EQ(object.blocked, 0);
  EXPECT_NE(object.position, GraphNode(lonely)->Position());
}

TEST_F(NavGraphTest, SavedCandidatesBecomeTheGraphAndItsFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("ai_cand_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  NavGraph& g = TheNavGraph();
  g.BeginCandidates();
  std::vector<NavCandidate> cs(2);
  // The coordinates are multiples of 16 and so come back exact from the stored steps.
  cs[0].x = 1600, cs[0].y = -320, cs[0].z = 48, cs[0].radius = 700;
  cs[1].x = -16, cs[1].y = 0, cs[1].z = 0, cs[1].radius = 9000;  // wider than 12 bits hold
  // The path is given without its ending; ".AI" is added. The call also makes the candidates the
  // current graph.
  ASSERT_TRUE(g.SaveCandidates((dir / "cand").c_str(), cs));
  ASSERT_EQ(g.NodeCount(), 2);
  EXPECT_EQ(g.nodes()[0].Position(), (Vec3i{1600, -320, 48}));
  EXPECT_EQ(g.nodes()[0].Radius(), 700);
  // The radius is limited, not masked: the low twelve bits of 9000 would read as 808, and the rest
  // would spill over as occupancy 2.
  EXPECT_EQ(g.nodes()[1].Radius(), 4095);
  EXPECT_EQ(g.nodes()[1].Occupancy(), 0);
  std::ifstream in(dir / "cand.AI", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Candidates become nodes without links, so the file must equal an image with an empty link
  // table.
  EXPECT_EQ(bytes, NavGraph::Serialize(g.nodes(), {}));
  std::filesystem::remove_all(dir);
}

}  // namespace
