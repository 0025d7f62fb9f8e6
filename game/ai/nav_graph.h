// The navigation graph: open circular places on the map where a walker fits (nodes), joined by
// links that a walker can walk or jump. One graph exists per process; it is loaded from the
// map's ".AI" file at mission load, or built by the AI-point tools and saved there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "inc/math/vec3i.h"

constexpr int32_t kNavMaxLinks = 200000;        // the link table's room
constexpr int32_t kNavMaxCandidates = 90000;    // the building store's room
constexpr int32_t kNavMaxNodeLinks = 16;        // links of one node (the jump mask's bits)
constexpr int32_t kNavMaxWalkLinks = 11;        // a walk link is refused beyond this many
constexpr int32_t kNavNodeFileSize = 15;        // one node record in the ".AI" file
constexpr int32_t kNavExcludedMax = 8;          // nodes FindNearestNode can be told to skip

// The trial walk and jump of a test walker from one point to another, as the link builder asks
// them. The walker supplies it; tests fake it.
class TrialWalker {
 public:
  virtual ~TrialWalker() = default;
  virtual bool TrialWalk(const Vec3i& from, const Vec3i& to) = 0;
  // landingDistance (may be null) receives how far from the goal the jump came down.
  virtual bool TrialJump(const Vec3i& from, const Vec3i& to, int32_t* landingDistance) = 0;
};

// One node, as the ".AI" file stores it (positions in units of 16).
struct NavNode {
  int16_t x = 0, y = 0, z = 0;
  uint16_t radiusWord = 0;  // low 12 bits: clearance radius; high 4 bits: occupancy
  uint16_t jumpMask = 0;    // bit i: link i must be jumped
  uint8_t linkCount = 0;
  int32_t firstLink = 0;

  // The position in world units.
  Vec3i Position() const { return Vec3i{x * 16, y * 16, z * 16}; }
  int32_t Radius() const { return radiusWord & 0xFFF; }
  int32_t Occupancy() const { return radiusWord >> 12; }
  // The occupancy counts reservations; it stays within its 4 bits (0..15).
  void Reserve();
  void Unreserve();

  // Neighbour i (0 .. linkCount - 1) with its jump and blocked bits (either may be null). A
  // link to a node without links of its own is reported blocked.
  NavNode* Link(int32_t i, bool* jump, bool* blocked) const;
  int32_t HeadingTo(const Vec3i& position) const;
  int32_t HeadingToNode(const NavNode& node) const { return HeadingTo(node.Position()); }
  int32_t Distance(const Vec3i& position) const { return Position().Distance(position); }
  // Sets the blocked bit of the link to that neighbour (nothing when there is none).
  void MarkBlocked(const NavNode* neighbour);

  // Building the links (the nodes' links are appended in node order).
  void BeginLinks();
  // The x/z distance when it is at least this node's radius and below the limit, else 0.
  int32_t LinkDistance(const NavNode& other, int32_t limit) const;
  // Five trial walks (from the centre and moved by 40 either way on x and on z); when one of
  // them fails, the same five trial jumps. *jump tells which link it is; for a jump link,
  // *landing (when not null) receives the landing distance of the jump from the centre.
  bool CanReach(const NavNode& other, TrialWalker& walker, bool* jump, int32_t* landing = nullptr) const;
  // True when a neighbour already covers the way to the other node: the other's x/z
  // projects onto the segment to that neighbour closer than the other's radius.
  bool IsRedundant(const NavNode& other) const;
  // Refused beyond 11 walk links or 16 links, or when the link table is full.
  bool AddLink(NavNode* other, bool jump);
};

// A place being built (memory only).
struct NavCandidate {
  int32_t x = 0, y = 0, z = 0;
  int32_t minY = 0, maxY = 0;  // the lowest and highest y of the place
  uint16_t radius = 0;
  uint16_t jumpMask = 0;
  uint8_t linkCount = 0;
  int32_t firstLink = 0;

  // Centres the candidate in the narrowest passage at the position and sets its radius from
  // ground walk tests; false when the radius is outside 200..32767.
  bool Place(const Vec3i& position);
  // The point's y lies in the y range and it is at most radius + 400 from the centre.
  bool Contains(const Vec3i& point) const;
  // Any of 32 points around this candidate, at its radius and at half of it, lies inside the
  // other.
  bool Overlaps(const NavCandidate& other) const;
  // From the position raised by 400, 8 x 8 rays of the given length: false when more than 7
  // of them start behind the ground they hit (the point lies inside the map's geometry).
  static bool IsOpen(const Vec3i& position, int32_t rayLength);
};

class NavGraph {
 public:
  // Loads "<mapName>.AI" through the archive library and installs it. False (and an empty
  // graph) when the file is missing or does not hold a sound graph; the reason is logged.
  bool Load(const char* mapName, int32_t* nodeCount);
  // Parses the file's bytes; false with a reason for anything the checks refuse.
  static bool Parse(const uint8_t* data, size_t size, std::vector<NavNode>* nodes,
                    std::vector<int32_t>* links, std::string* error);
  static std::string Serialize(const std::vector<NavNode>& nodes, const std::vector<int32_t>& links);
  // Makes them the current graph with zeroed blocked words.
  void Install(std::vector<NavNode> nodes, std::vector<int32_t> links);
  void Clear() { Install({}, {}); }
  // Writes the current graph to "<name>.AI" (occupancy written as 0) through a temporary
  // file; false when it cannot be written.
  bool Save(const char* name) const;

  // The linked node nearest to the position (squared distance in units of 16, the first of
  // equals), skipping up to 8 excluded nodes; null when there is none.
  NavNode* FindNearestNode(const Vec3i& position, NavNode* const* excluded = nullptr,
                           int32_t excludedCount = 0);

  // Building.
  void BeginCandidates();
  // Places a new candidate at the position; true when it was accepted (and counted).
  bool PlaceCandidate(const Vec3i& position);
  // Converts candidates to nodes, writes "<name>.AI" and installs the result.
  bool SaveCandidates(const char* name, const std::vector<NavCandidate>& candidates);
  void ClearLinks();

  std::vector<NavNode>& nodes() { return nodes_; }
  const std::vector<NavNode>& nodes() const { return nodes_; }
  const std::vector<int32_t>& links() const { return links_; }
  std::vector<NavCandidate>& candidates() { return candidates_; }
  int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()); }
  int32_t IndexOf(const NavNode* node) const { return static_cast<int32_t>(node - nodes_.data()); }
  // Counts the graphs installed: a holder of node pointers from an older graph must drop them.
  uint32_t generation() const { return generation_; }

 private:
  friend struct NavNode;
  std::vector<NavNode> nodes_;
  std::vector<int32_t> links_;      // neighbour indexes
  std::vector<uint16_t> blocked_;   // one word per node: bit i blocks link i
  std::vector<NavCandidate> candidates_;
  uint32_t generation_ = 0;
};

NavGraph& TheNavGraph();
