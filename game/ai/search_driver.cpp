/*
 * Finds a path over the navigation graph by best-first search, spread over as many calls as it
 * takes. Start wipes the previous search and seeds the open heap, Run calls Expand up to its
 * budget, and PathNode reads the result. Records sit in one growing array and are referred to by
 * index, in the heap, the visited table and the parent links alike. BuildPath follows the parent
 * links once a goal or a partial end is chosen.
 */
#include "game/ai/search_driver.h"

#include <algorithm>
#include <cstdlib>

#include "game/ai/nav_graph.h"

namespace {
constexpr int32_t kOccupancyCost = 300;
constexpr int32_t kJumpCost = 3000;
}  // namespace

SearchDriver& TheSearchDriver() {
  static SearchDriver driver;
  return driver;
}

void SearchDriver::ClearSearch() {
  records_.clear();
  open_.clear();
  const size_t n = TheNavGraph().nodes().size();
  if (visited_.size() != n) {
    visited_.assign(n, -1);
    visitedStamp_.assign(n, 0);
    stamp_ = 0;
  }
  // If the 32-bit stamp wraps to 0, old stamps could match again, so they are wiped and counting
  // resumes at 1; a stored 0 therefore means not reached.
  if (++stamp_ == 0) {
    std::fill(visitedStamp_.begin(), visitedStamp_.end(), 0);
    stamp_ = 1;
  }
}

int32_t SearchDriver::MakeRecord(int32_t node, int32_t parent, uint8_t linkFlag) {
  const NavNode& n = TheNavGraph().nodes()[static_cast<size_t>(node)];
  Record r;
  r.node = node;
  r.parent = parent;
  r.linkFlag = linkFlag;
  r.base = parent < 0 ? 0 : records_[static_cast<size_t>(parent)].base;
  r.h = n.Distance(destination_);
  // The sign is turned so that the smallest f belongs to the farthest place; IsGoal and
  // IsBetterThanBest undo it with abs.
  if (mode_ > 0) r.h = -r.h;
  // Penalties add up along the parents: occupancy 2, reached by a jump from a parent with g 300,
  // gives 600 + 300 + 3000 = 3900.
  r.g = n.Occupancy() * kOccupancyCost + r.base;
  if (parent >= 0) r.g += records_[static_cast<size_t>(parent)].g;
  if (linkFlag) r.g += kJumpCost;
  records_.push_back(r);
  return static_cast<int32_t>(records_.size() - 1);
}

bool SearchDriver::IsGoal(const Record& r) const {
  if (mode_ > 0) return std::abs(r.h) > mode_;
  return r.node == goal_;
}

bool SearchDriver::IsBetterThanBest(const Record& r) const {
  if (best_ < 0) return true;
  const int32_t bestH = std::abs(records_[static_cast<size_t>(best_)].h);
  if (mode_ > 0) return bestH < std::abs(r.h);
  return std::abs(r.h) < bestH;
}

void SearchDriver::BuildPath(int32_t record) {
  path_.clear();
  int32_t successorFlag = 0;
  for (int32_t i = record; i >= 0; i = records_[static_cast<size_t>(i)].parent) {
    const Record& r = records_[static_cast<size_t>(i)];
    // Each record knows the link that led to it, but a path entry carries the flag of the link
    // leaving it, so flags shift back by one and the last entry gets 0.
    path_.push_front(PathEntry{r.node, successorFlag});
    successorFlag = r.linkFlag;
  }
}

void SearchDriver::Push(int32_t record) {
  open_.push_back(record);
  // The standard heap keeps its largest element on top, so the comparison is reversed; Pop must
  // use the same one.
  std::push_heap(open_.begin(), open_.end(), [this](int32_t a, int32_t b) {
    return records_[static_cast<size_t>(a)].f() > records_[static_cast<size_t>(b)].f();
  });
}

int32_t SearchDriver::Pop() {
  std::pop_heap(open_.begin(), open_.end(), [this](int32_t a, int32_t b) {
    return records_[static_cast<size_t>(a)].f() > records_[static_cast<size_t>(b)].f();
  });
  const int32_t r = open_.back();
  open_.pop_back();
  return r;
}

bool SearchDriver::Start(NavNode* start, const Vec3i* destination, int32_t mode) {
  if (!start || !destination) return false;
  NavGraph& graph = TheNavGraph();
  NavNode* goal = graph.FindNearestNode(*destination);
  if (!goal) return false;
  ClearSearch();
  start_ = graph.IndexOf(start);
  goal_ = graph.IndexOf(goal);
  destination_ = *destination;
  mode_ = mode;
  path_.clear();
  done_ = false;
  best_ = -1;
  const int32_t first = MakeRecord(start_, -1, 0);
  visited_[static_cast<size_t>(start_)] = first;
  visitedStamp_[static_cast<size_t>(start_)] = stamp_;
  if (IsGoal(records_[static_cast<size_t>(first)])) {
    BuildPath(first);
    done_ = true;
  } else {
    Push(first);
  }
  return true;
}

bool SearchDriver::Expand() {
  if (open_.empty()) return true;
  const int32_t current = Pop();
  NavNode& node = TheNavGraph().nodes()[static_cast<size_t>(records_[static_cast<size_t>(current)].node)];
  for (int32_t i = 0; i < node.linkCount; ++i) {
    bool jump = false, blocked = false;
    NavNode* next = node.Link(i, &jump, &blocked);
    // The neighbour stays unmarked, so another node's open link can still reach it.
    if (blocked) continue;
    const int32_t index = TheNavGraph().IndexOf(next);
    if (visitedStamp_[static_cast<size_t>(index)] == stamp_) continue;  // the first record stays
    const int32_t r = MakeRecord(index, current, jump ? 1 : 0);
    visited_[static_cast<size_t>(index)] = r;
    visitedStamp_[static_cast<size_t>(index)] = stamp_;
    if (IsGoal(records_[static_cast<size_t>(r)])) {
      BuildPath(r);
      open_.clear();
      done_ = true;
      return true;
    }
    Push(r);
    // The start is never offered as best, so a start with no usable link leaves best_ at -1 and
    // Run fails even for a partial path.
    if (IsBetterThanBest(records_[static_cast<size_t>(r)])) best_ = r;
  }
  return false;
}

int32_t SearchDriver::Run(int32_t maxExpansions, int32_t* found, bool acceptPartial) {
  if (found) *found = 0;
  if (done_) {
    if (found) *found = 1;
    return PathLength();
  }
  bool ended = false;
  // Exhaustion shows only when Expand meets an empty heap: if the last allowed expansion empties
  // it, this call still returns 0 and the next one ends the search.
  for (int32_t i = 0; i < maxExpansions && !ended; ++i) ended = Expand();
  if (!ended) return 0;
  if (done_) {
    if (found) *found = 1;
    return PathLength();
  }
  // Exhausted: without a best record there is nothing to walk, partial or not.
  if (!acceptPartial || best_ < 0) return -1;
  BuildPath(best_);
  return PathLength();
}

NavNode* SearchDriver::PathNode(int32_t i, int32_t* flag, Vec3i* position) const {
  if (i < 0 || i >= PathLength()) return nullptr;
  const PathEntry& e = path_[static_cast<size_t>(i)];
  NavNode* node = &TheNavGraph().nodes()[static_cast<size_t>(e.node)];
  if (flag) *flag = e.flag;
  if (position) *position = node->Position();
  return node;
}
