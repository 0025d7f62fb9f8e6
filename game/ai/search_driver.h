// The best-first search over the navigation graph: a node's priority is its straight distance
// to the destination plus occupancy and jump penalties, so it follows the graph toward the
// destination rather than minimising the length walked. It is started once and then advanced
// a bounded number of expansions at a time; one driver serves the whole process.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "inc/math/vec3i.h"

struct NavNode;

class SearchDriver {
 public:
  // False when either argument is missing or no graph node is near the destination. Mode 0
  // reaches the destination's node; m > 0 looks for a place farther than m from it.
  bool Start(NavNode* start, const Vec3i* destination, int32_t mode);
  // Up to maxExpansions expansions: 0 = not finished; n > 0 = a path of n nodes (*found 1 for
  // the goal, 0 for the best partial path); -1 = the open set is exhausted without a path.
  int32_t Run(int32_t maxExpansions, int32_t* found, bool acceptPartial);
  // Entry i of the path (0 = start), its link flag and its position (either may be null).
  NavNode* PathNode(int32_t i, int32_t* flag, Vec3i* position) const;
  int32_t PathLength() const { return Current() ? static_cast<int32_t>(path_.size()) : 0; }

 private:
  struct Record {
    int32_t node;    // index in the graph
    int32_t base;
    int32_t h;
    int32_t g;
    int32_t parent;  // record index, -1 for the start
    uint8_t linkFlag;
    int32_t f() const { return h + g; }
  };
  struct PathEntry {
    int32_t node;
    int32_t flag;
  };

  int32_t MakeRecord(int32_t node, int32_t parent, uint8_t linkFlag);
  bool IsGoal(const Record& r) const;
  bool IsBetterThanBest(const Record& r) const;
  void BuildPath(int32_t record);
  void Push(int32_t record);
  int32_t Pop();
  // One expansion; true when the search has ended.
  bool Expand();
  void ClearSearch();
  // False once another graph was installed after the search started: its records are void.
  bool Current() const;

  int32_t start_ = -1;
  int32_t goal_ = -1;
  Vec3i destination_;
  int32_t mode_ = 0;
  bool done_ = false;
  int32_t best_ = -1;
  std::vector<Record> records_;
  // The first record of each node reached (-1 when none), by node index; the generation
  // stamps let a new search forget the old one without clearing the whole array.
  std::vector<int32_t> visited_;
  std::vector<uint32_t> visitedStamp_;
  uint32_t stamp_ = 0;
  std::vector<int32_t> open_;  // a binary heap of record indexes, smallest f on top
  std::deque<PathEntry> path_;
  uint32_t generation_ = 0;
};

// The one driver of the process, made on first use.
SearchDriver& TheSearchDriver();
