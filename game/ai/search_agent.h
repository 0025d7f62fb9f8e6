// Path searches of the units: each moving unit has a SearchAgent that asks to be queued; the
// service runs a bounded slice of one agent's search each tick and moves to the next queued
// agent when it ends. While it waits a unit stands still or wanders greedily toward its
// destination over the graph.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

class GameObject;
class PathFollow;
struct NavNode;

constexpr int32_t kSearchExpansionsPerTick = 80;
constexpr int32_t kSearchTimeLimit = 240;  // ticks, while other agents wait
constexpr int32_t kStartNodesTried = 8;
constexpr int32_t kWanderRing = 256;

// When set, search failures are shown as messages and the queue is listed in the debug rows.
extern int AiSearchDebug;

// The greedy walk over the graph of a unit waiting for its search.
struct WanderRecord {
  NavNode* current = nullptr;
  NavNode* next = nullptr;
  std::array<NavNode*, kWanderRing> recent{};
  int32_t write = 0;

  void MarkVisited(NavNode* node);
  bool Visited(const NavNode* node) const;
  // The link of n to follow toward the destination when facing the heading; null when n has
  // no links. Scores: blocked, jumped and recently visited neighbours cost more, so does a
  // turn of more than 30 degrees; the top level looks one step further.
  NavNode* ChooseNext(NavNode* n, int32_t heading, const Vec3i& destination) const;
  int32_t Score(NavNode* n, int32_t link, int32_t heading, const Vec3i& destination, bool topLevel) const;
};

// The fault a reached-point report shows, checked in this order: no wander record, an index
// beyond the path's count points, no reserved-byte array, no node array; null when none.
const char* PointReachedFault(const WanderRecord* wander, int32_t index, int32_t count, const uint8_t* reserved,
                              NavNode* const* nodes);

class SearchAgent;
struct SearchQueueEntry {
  SearchAgent* agent;
  bool valid;
};

enum SearchStatus : int32_t {
  kSearchHolding = 0,   // holds a solution
  kSearchCurrent = 1,   // the service is running its search
  kSearchWaiting = 2,
  kSearchFailed = 3,
  kSearchSeeking = 4,   // walking to a start node
};

class SearchAgent {
 public:
  explicit SearchAgent(GameObject* owner);
  ~SearchAgent();
  SearchAgent(const SearchAgent&) = delete;
  SearchAgent& operator=(const SearchAgent&) = delete;

  // Called on every tick the unit wants to travel; a new key or destination pointer restarts.
  void GoTo(int32_t key, const Vec3i* destination, bool partial);
  intptr_t HandleMessage(const ObjectMessage& message);
  void PointReached(int32_t index);

  // The service's slice; true to stay the current agent.
  bool Step();

  int32_t Status() const;
  bool HasFailed() const { return Status() == kSearchFailed; }
  int32_t QueuePosition() const;
  bool completed() const { return completed_; }
  void ClearCompleted() { completed_ = false; }

  ObjectHandle handle() const { return handle_; }
  GameObject* owner() const { return owner_; }
  PathFollow& pathFollow() { return *path_; }
  int32_t restarts() const { return restarts_; }
  int32_t pointCount() const { return static_cast<int32_t>(solution_.size()); }
  NavNode* solutionNode(int32_t i) const { return solution_[static_cast<size_t>(i)]; }
  NavNode* lastNode() const { return lastNode_; }
  const WanderRecord& wander() const { return wander_; }
  int32_t triedCount() const { return triedCount_; }

  // Queueing (the current agent is never queued).
  void Enqueue();

 private:
  void Restart();
  void SetDestination();
  void DropSolution();
  // Walks to a start node; false when the graph has none to offer.
  bool SeekStart();
  bool Relocate();
  NavNode* WanderStep(NavNode* from);
  void Fail(const char* text);
  // Another graph was installed: every node pointer held is void and is dropped unused, and
  // the search starts again. True when that happened.
  bool ForgetOldGraph();

  GameObject* owner_;
  ObjectHandle handle_;
  std::unique_ptr<PathFollow> path_;
  WanderRecord wander_;
  int32_t key_ = -1;
  const Vec3i* destinationSource_ = nullptr;  // where the caller keeps it (compared, never read)
  Vec3i destination_;                         // its value at the last GoTo
  Vec3i searchedFor_;                         // the destination the last search was set for
  int32_t mode_ = 0;
  bool partial_ = false;
  bool needsStart_ = false;
  bool wanted_ = false;
  bool failed_ = false;
  bool seeking_ = false;
  bool completed_ = false;
  int32_t restarts_ = 0;
  int32_t lastRestartTick_ = 0;
  int32_t startTick_ = 0;
  std::vector<NavNode*> solution_;
  std::vector<uint8_t> reserved_;
  NavNode* lastNode_ = nullptr;
  NavNode* candidate_ = nullptr;
  std::array<NavNode*, kStartNodesTried> tried_{};
  int32_t triedCount_ = 0;
  bool queued_ = false;
  uint32_t graphGeneration_ = 0;
  std::list<SearchQueueEntry>::iterator entry_;

  friend void AiSearchService();
  friend void ResetSearchService();
};

// Once per tick, after the object pools: runs the current agent's slice or takes the next.
void AiSearchService();
// Forgets the queue and the current agent (mission end; tests).
void ResetSearchService();
SearchAgent* CurrentSearchAgent();
