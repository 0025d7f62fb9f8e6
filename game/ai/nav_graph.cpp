/*
 * Holds the process's one walking graph and the steps that fill it. Loading runs the file's bytes
 * through Parse, which checks them into separate vectors, and only a sound result reaches Install.
 * Building goes from BeginCandidates through PlaceCandidate to SaveCandidates, which turns places
 * into nodes without links; links then follow node by node, BeginLinks before AddLink. Link,
 * MarkBlocked and the link-building methods reach into the shared graph for the link table and
 * blocked words, so they work only on nodes stored in its own array.
 */
#include "game/ai/nav_graph.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/ai/ground_contact.h"
#include "game/ai/ground_trace.h"
#include "game/ai/replace_file.h"
#include "inc/math/angles.h"
#include "inc/startup/fatal_stop.h"
#include "obj3d/byte_io.h"
#include "platform/win32/path.h"
#include "qpkapilib/qpkapi.h"

namespace {

NavGraph g_graph;

constexpr uint16_t kRadiusMask = 0xFFF;
constexpr int32_t kOccupancyMax = 15;
constexpr int32_t kPlaceWalkLength = 2500;
constexpr int32_t kPlaceDirections = 19;
constexpr int32_t kPlaceDirectionStep = 110;
constexpr int32_t kPlaceRadiusMargin = 128;
constexpr int32_t kMinCandidateRadius = 200;
constexpr int32_t kMaxCandidateRadius = 32767;
constexpr int32_t kContainsMargin = 400;
constexpr int32_t kRaiseForRays = 400;
constexpr int32_t kRayLimit = 7;
constexpr int32_t kTrialOffset = 40;

// The free distance walked from a point along a heading (x/z), and where the walk ended.
int32_t FreeDistance(const Vec3i& from, int32_t heading, int32_t& minY, int32_t& maxY, Vec3i* end) {
  Vec3i target = from;
  target.x = AddSin(static_cast<float>(from.x), kPlaceWalkLength, heading);
  target.z = AddCos(static_cast<float>(from.z), kPlaceWalkLength, heading);
  const int32_t d = GroundWalkTest(from, target, minY, maxY, kPlaceWalkLength);
  // The end point keeps the y of the start; only x and z follow the walk.
  if (end) {
    *end = from;
    end->x = AddSin(static_cast<float>(from.x), static_cast<float>(d), heading);
    end->z = AddCos(static_cast<float>(from.z), static_cast<float>(d), heading);
  }
  return d;
}

// World units to steps of 16. The division drops the remainder towards zero, so -31 becomes -1,
// and a coordinate too large for 16 bits is pinned at the limit instead of wrapping to the far
// side of the map.
int16_t ToNodeUnits(int32_t v) {
  return static_cast<int16_t>(std::clamp(v / 16, int32_t{INT16_MIN}, int32_t{INT16_MAX}));
}

}  // namespace

NavGraph& TheNavGraph() { return g_graph; }

// ---------------------------------------------------------------------------------------------
// Nodes

void NavNode::Reserve() {
  // One reservation is 0x1000, the lowest occupancy bit. At 15 another would carry out of the
  // 16-bit word and leave a count of 0.
  if (Occupancy() < kOccupancyMax) radiusWord = static_cast<uint16_t>(radiusWord + 0x1000);
}

void NavNode::Unreserve() {
  // At 0 the subtraction would wrap to an occupancy of 15, so an unmatched release changes
  // nothing.
  if (Occupancy() > 0) radiusWord = static_cast<uint16_t>(radiusWord - 0x1000);
}

NavNode* NavNode::Link(int32_t i, bool* jump, bool* blocked) const {
  NavGraph& g = g_graph;
  // The index comes from the node's address within the graph's array, so a copy of a node kept
  // elsewhere cannot be asked for its links' blocked bits.
  const int32_t self = g.IndexOf(this);
  NavNode* other = &g.nodes_[static_cast<size_t>(g.links_[static_cast<size_t>(firstLink + i)])];
  if (jump) *jump = (jumpMask >> i) & 1;
  if (blocked) {
    *blocked = ((g.blocked_[static_cast<size_t>(self)] >> i) & 1) || other->linkCount == 0;
  }
  return other;
}

int32_t NavNode::HeadingTo(const Vec3i& position) const { return ::HeadingTo(Position(), position); }

void NavNode::MarkBlocked(const NavNode* neighbour) {
  NavGraph& g = g_graph;
  for (int32_t i = 0; i < linkCount; ++i) {
    if (Link(i, nullptr, nullptr) == neighbour) {
      // The blocked bit has the same number as the link's slot in this node. It is one-way: the
      // neighbour's link back has its own bit in its own word.
      g.blocked_[static_cast<size_t>(g.IndexOf(this))] |= static_cast<uint16_t>(1u << i);
      return;
    }
  }
}

// Starts this node's run at the present end of the shared link table. Entries of an earlier run
// stay in the table; ClearLinks is what removes them.
void NavNode::BeginLinks() {
  linkCount = 0;
  jumpMask = 0;
  firstLink = static_cast<int32_t>(g_graph.links_.size());
}

int32_t NavNode::LinkDistance(const NavNode& other, int32_t limit) const {
  const int32_t d = Position().DistanceXZ(other.Position());
  // A result of 0 means no link. With radius 300 and limit 2000, a distance of 250 gives 0, 300
  // gives 300 and 2000 gives 0.
  return d >= Radius() && d < limit ? d : 0;
}

bool NavNode::CanReach(const NavNode& other, TrialWalker& walker, bool* jump, int32_t* landing) const {
  const Vec3i to = other.Position();
  const Vec3i centre = Position();
  const Vec3i starts[5] = {centre,
                           {centre.x - kTrialOffset, centre.y, centre.z},
                           {centre.x + kTrialOffset, centre.y, centre.z},
                           {centre.x, centre.y, centre.z - kTrialOffset},
                           {centre.x, centre.y, centre.z + kTrialOffset}};
  bool all = true;
  // Once one walk fails, the && skips the remaining walks.
  for (const Vec3i& s : starts) all = all && walker.TrialWalk(s, to);
  if (all) {
    *jump = false;
    return true;
  }
  int32_t centreLanding = 0;
  for (const Vec3i& s : starts) {
    // s is a reference into starts, so its address picks out the first entry, the centre; only
    // that jump reports a landing distance. A failed jump returns before *jump or *landing is
    // written.
    if (!walker.TrialJump(s, to, &s == starts ? &centreLanding : nullptr)) return false;
  }
  if (landing) *landing = centreLanding;
  *jump = true;
  return true;
}

bool NavNode::IsRedundant(const NavNode& other) const {
  const Vec3i a = Position();
  const Vec3i p = other.Position();
  for (int32_t i = 0; i < linkCount; ++i) {
    const Vec3i b = Link(i, nullptr, nullptr)->Position();
    // Computed in double because products of world coordinates overflow 32 bits.
    const double ux = double(b.x) - a.x, uz = double(b.z) - a.z;
    const double vx = double(p.x) - a.x, vz = double(p.z) - a.z;
    const double length2 = ux * ux + uz * uz;
    // A neighbour at the same x/z gives no direction and would make the division below divide by
    // zero.
    if (length2 <= 0) continue;
    // t is how far along the segment the other node projects: 0 at this node, 1 at the neighbour.
    // With this node at (0,0), the neighbour at (1600,0) and the other at (800,160) with radius
    // 200, t is 0.5 and the offset 160, below 200, so the link is redundant.
    const double t = (ux * vx + uz * vz) / length2;
    if (t < 0 || t > 1) continue;
    const double dx = vx - t * ux, dz = vz - t * uz;
    if (dx * dx + dz * dz < double(other.Radius()) * other.Radius()) return true;
  }
  return false;
}

bool NavNode::AddLink(NavNode* other, bool jump) {
  NavGraph& g = g_graph;
  // The limit of 11 counts links of both kinds, so the slots from 11 to 15 can only be taken by
  // jumps.
  if (linkCount >= kNavMaxNodeLinks || (!jump && linkCount >= kNavMaxWalkLinks)) return false;
  if (static_cast<int32_t>(g.links_.size()) >= kNavMaxLinks) return false;
  // The node's links must stay contiguous: only the node whose links were begun last grows.
  if (firstLink + linkCount != static_cast<int32_t>(g.links_.size())) return false;
  g.links_.push_back(g.IndexOf(other));
  if (jump) jumpMask = static_cast<uint16_t>(jumpMask | (1u << linkCount));
  ++linkCount;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Candidates

bool NavCandidate::Place(const Vec3i& position) {
  Vec3i p = position;
  minY = maxY = p.y;
  int32_t best = 9999999;
  Vec3i endA = p, endB = p;
  // The headings run from 0 to 1980, just short of the half turn of 2048; each is walked together
  // with its opposite, so the pairs cover the full circle.
  for (int32_t i = 0; i < kPlaceDirections; ++i) {
    const int32_t a = i * kPlaceDirectionStep;
    Vec3i ea, eb;
    const int32_t sum = FreeDistance(p, a, minY, maxY, &ea) + FreeDistance(p, a + 2048, minY, maxY, &eb);
    // The smallest sum of two opposite walks is the narrowest line through the point; of equal
    // sums the first stays.
    if (sum < best) {
      best = sum;
      endA = ea;
      endB = eb;
    }
  }
  // The midpoint of that line becomes the centre: walks ending at x -300 and x 700 put it at x
  // 200. y stays as given.
  p.x = (endA.x + endB.x) / 2;
  p.z = (endA.z + endB.z) / 2;
  // The centre has moved, so the walks are made again from there, and the shortest single one
  // limits the radius.
  int32_t d = 9999999;
  for (int32_t i = 0; i < kPlaceDirections; ++i) {
    const int32_t a = i * kPlaceDirectionStep;
    d = std::min(d, FreeDistance(p, a, minY, maxY, nullptr));
    d = std::min(d, FreeDistance(p, a + 2048, minY, maxY, nullptr));
  }
  // A shortest walk of 1000 gives a radius of 872; one of 300 gives 172, which is refused.
  const int32_t r = d - kPlaceRadiusMargin;
  // The position is written before the check, so a refused candidate has moved but keeps its
  // former radius.
  x = p.x;
  y = p.y;
  z = p.z;
  if (r < kMinCandidateRadius || r > kMaxCandidateRadius) return false;
  radius = static_cast<uint16_t>(r);
  jumpMask = 0;
  linkCount = 0;
  firstLink = 0;
  return true;
}

bool NavCandidate::Contains(const Vec3i& point) const {
  if (point.y < minY || point.y > maxY) return false;
  return Vec3i{x, y, z}.Distance(point) <= radius + kContainsMargin;
}

// The result depends on which candidate asks. With a shared centre and height, radius 2000 against
// 200 gives false, as the rings at 2000 and 1000 miss the other's reach of 600; asked the other
// way round it gives true.
bool NavCandidate::Overlaps(const NavCandidate& other) const {
  for (int32_t a = 0; a < kAngleSteps; a += 128) {
    for (int32_t r : {int32_t{radius}, radius / 2}) {
      const Vec3i p{AddSin(static_cast<float>(x), static_cast<float>(r), a), y,
                    AddCos(static_cast<float>(z), static_cast<float>(r), a)};
      if (other.Contains(p)) return true;
    }
  }
  return false;
}

bool NavCandidate::IsOpen(const Vec3i& position, int32_t rayLength) {
  // y grows downwards, so subtracting raises the start.
  const Vec3i start{position.x, position.y - kRaiseForRays, position.z};
  int32_t behind = 0;
  for (int32_t h = 0; h < kAngleSteps; h += 512) {
    for (int32_t pitch = 0; pitch < kAngleSteps; pitch += 512) {
      const Vec3i off = PolarOffset3D(rayLength, h, pitch);
      const Vec3i end{start.x + off.x, start.y + off.y, start.z + off.z};
      // The eighth such ray settles the answer and ends the search.
      if (GroundTraceDebug(start, end, false) && ++behind > kRayLimit) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The graph

bool NavGraph::Parse(const uint8_t* data, size_t size, std::vector<NavNode>* nodes,
                     std::vector<int32_t>* links, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  ByteReader r(data, size);
  uint32_t n = 0;
  if (!r.U32(n)) return fail("no node count");
  // Checked before the vector is sized, so a corrupt count cannot ask for more nodes than the file
  // has bytes for.
  if (!r.Fits(n, kNavNodeFileSize)) return fail("node count larger than the file");
  std::vector<NavNode> ns(n);
  for (NavNode& node : ns) {
    uint8_t b[kNavNodeFileSize] = {};
    r.Bytes(b, sizeof b);
    auto u16 = [&](int o) { return static_cast<uint16_t>(b[o] | b[o + 1] << 8); };
    node.x = static_cast<int16_t>(u16(0));
    node.y = static_cast<int16_t>(u16(2));
    node.z = static_cast<int16_t>(u16(4));
    node.radiusWord = u16(6);
    node.jumpMask = u16(8);
    node.linkCount = b[10];
    node.firstLink = static_cast<int32_t>(uint32_t(b[11]) | uint32_t(b[12]) << 8 | uint32_t(b[13]) << 16 |
                                          uint32_t(b[14]) << 24);
  }
  uint32_t l = 0;
  if (!r.U32(l)) return fail("no link count");
  if (l > static_cast<uint32_t>(kNavMaxLinks)) return fail("more links than the table holds");
  if (!r.Fits(l, 4)) return fail("link count larger than the file");
  std::vector<int32_t> ls(l);
  for (int32_t& link : ls) {
    uint32_t v = 0;
    r.U32(v);
    // Link() indexes the node array with these values unchecked, so a bad one must be stopped
    // here.
    if (v >= n) return fail("link to a node that does not exist");
    link = static_cast<int32_t>(v);
  }
  for (const NavNode& node : ns) {
    if (node.linkCount > kNavMaxNodeLinks) return fail("node with more than 16 links");
    // The 64-bit sum cannot overflow. With a table of 10, a node with 3 links starting at 8 would
    // end at 11 and is refused. firstLink is not checked for a node without links.
    if (node.linkCount > 0 && (node.firstLink < 0 || int64_t{node.firstLink} + node.linkCount > l)) {
      return fail("node links outside the link table");
    }
  }
  *nodes = std::move(ns);
  *links = std::move(ls);
  return true;
}

std::string NavGraph::Serialize(const std::vector<NavNode>& nodes, const std::vector<int32_t>& links) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(nodes.size()));
  for (const NavNode& node : nodes) {
    // The same layout Parse reads: five 16-bit words, low byte first, then one byte of link count
    // and four of first link, 15 bytes in all.
    const uint16_t words[5] = {static_cast<uint16_t>(node.x), static_cast<uint16_t>(node.y),
                               static_cast<uint16_t>(node.z), static_cast<uint16_t>(node.radiusWord & kRadiusMask),
                               node.jumpMask};
    for (uint16_t v : words) {
      w.U8(static_cast<uint8_t>(v & 0xFF));
      w.U8(static_cast<uint8_t>(v >> 8));
    }
    w.U8(node.linkCount);
    w.I32(node.firstLink);
  }
  w.U32(static_cast<uint32_t>(links.size()));
  for (int32_t link : links) w.I32(link);
  return w.out;
}

bool NavGraph::Load(const char* mapName, int32_t* nodeCount) {
  // Cleared first, so each failure below leaves an empty graph. The generation therefore rises
  // once for a failed load and twice for a good one.
  Clear();
  if (nodeCount) *nodeCount = 0;
  const std::string name = std::string(mapName ? mapName : "") + ".AI";
  int size = 0;
  void* data = QPKAPI::FLOAD(name.c_str(), &size);
  if (!data) {
    LogPrint("No navigation graph %s.\n", name.c_str());
    return false;
  }
  std::vector<NavNode> nodes;
  std::vector<int32_t> links;
  std::string error;
  const bool ok = Parse(static_cast<const uint8_t*>(data), static_cast<size_t>(size > 0 ? size : 0), &nodes,
                        &links, &error);
  // Parse has copied what it needs, so the buffer can go before the result is looked at.
  std::free(data);
  if (!ok) {
    LogPrint("Navigation graph %s refused: %s.\n", name.c_str(), error.c_str());
    return false;
  }
  Install(std::move(nodes), std::move(links));
  if (nodeCount) *nodeCount = NodeCount();
  return true;
}

void NavGraph::Install(std::vector<NavNode> nodes, std::vector<int32_t> links) {
  nodes_ = std::move(nodes);
  links_ = std::move(links);
  // Sized from nodes_, since the parameter has already been moved from.
  blocked_.assign(nodes_.size(), 0);
  ++generation_;
}

bool NavGraph::Save(const char* name) const {
  const std::string path = platform::HostPath(std::string(name ? name : "") + ".AI");
  return WriteFileReplacing(path, Serialize(nodes_, links_));
}

NavNode* NavGraph::FindNearestNode(const Vec3i& position, NavNode* const* excluded, int32_t excludedCount) {
  // Keeps the search range below from running backwards or past eight entries.
  excludedCount = std::clamp(excludedCount, int32_t{0}, kNavExcludedMax);
  NavNode* best = nullptr;
  int64_t bestD = std::numeric_limits<int64_t>::max();
  for (NavNode& node : nodes_) {
    if (node.linkCount == 0) continue;
    const int64_t d = node.Position().DistanceSq16(position);
    if (d >= bestD) continue;
    // Tested last, so the list is searched only for a node that would otherwise become the best.
    if (excluded && std::find(excluded, excluded + excludedCount, &node) != excluded + excludedCount) continue;
    best = &node;
    bestD = d;
  }
  return best;
}

void NavGraph::BeginCandidates() {
  candidates_.clear();
  candidates_.reserve(kNavMaxCandidates);
  Clear();
  // Reserved after Clear, which moves an empty vector in and may give up the old storage.
  links_.reserve(kNavMaxLinks);
}

bool NavGraph::PlaceCandidate(const Vec3i& position) {
  if (static_cast<int32_t>(candidates_.size()) >= kNavMaxCandidates) return false;
  NavCandidate c;
  if (!c.Place(position)) return false;
  candidates_.push_back(c);
  return true;
}

bool NavGraph::SaveCandidates(const char* name, const std::vector<NavCandidate>& candidates) {
  std::vector<NavNode> nodes;
  nodes.reserve(candidates.size());
  for (const NavCandidate& c : candidates) {
    NavNode n;
    n.x = ToNodeUnits(c.x);
    n.y = ToNodeUnits(c.y);
    n.z = ToNodeUnits(c.z);
    // The node keeps 12 bits of radius; a wider place is still open that far.
    n.radiusWord = static_cast<uint16_t>(std::min<int32_t>(c.radius, kRadiusMask));
    nodes.push_back(n);
  }
  const std::string path = platform::HostPath(std::string(name ? name : "") + ".AI");
  const bool ok = WriteFileReplacing(path, Serialize(nodes, {}));
  // The nodes are moved only after Serialize has read them. They are installed even when the write
  // failed, so false speaks of the file alone. Having no links yet, they are all passed over by
  // FindNearestNode.
  Install(std::move(nodes), {});
  return ok;
}

// Keeps the nodes in place, so node pointers and the generation stay valid. The blocked words are
// zeroed too, since their bits refer to link slots that no longer exist.
void NavGraph::ClearLinks() {
  links_.clear();
  for (NavNode& n : nodes_) {
    n.linkCount = 0;
    n.jumpMask = 0;
    n.firstLink = 0;
  }
  blocked_.assign(nodes_.size(), 0);
}
