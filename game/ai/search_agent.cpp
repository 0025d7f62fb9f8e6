/*
 * Steers units along paths over the navigation graph while sharing one search driver between them.
 * GoTo is called repeatedly for a travelling unit: it walks the unit to a start node, follows a
 * found path, and wanders or stands still while there is none. AiSearchService gives one agent at
 * a time the driver, and Step runs its search in slices and turns the result into a path with
 * reserved nodes. Messages to the agent's handle release nodes as points are reached and end the
 * trip. Node pointers belong to one generation of the graph, so ForgetOldGraph must run before
 * they are used.
 */
#include "game/ai/search_agent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/ai/ai_debug.h"
#include "game/ai/ai_world.h"
#include "game/ai/nav_graph.h"
#include "game/ai/path_follow.h"
#include "game/ai/search_driver.h"
#include "game/messages/game_messages.h"
#include "game/object/handle_table.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/game_object.h"
#include "inc/math/angles.h"

int AiSearchDebug = 0;

namespace {

// A list, because each agent keeps an iterator to its entry, which must survive inserts and erases
// of other entries.
std::list<SearchQueueEntry> g_queue;
SearchAgent* g_current = nullptr;

constexpr int32_t kStartNodeReach = 300;
constexpr int32_t kRestartGap = 120;
constexpr int32_t kRestartsBeforeRelocation = 8;
constexpr int32_t kNearDestination = 2000;
constexpr int32_t kDebugRows = 12;
constexpr int32_t kBlockedScore = 1000000;
constexpr int32_t kJumpScore = 2000;
constexpr int32_t kVisitedScore = 10000;
constexpr int32_t kTurnScore = 1000;
constexpr int32_t kWideTurn = 341;  // 30 degrees

int32_t Now() { return TheAiWorld().GameTick(); }

intptr_t SearchAgentHandler(void* object, const ObjectMessage& message) {
  return static_cast<SearchAgent*>(object)->HandleMessage(message);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wandering

void WanderRecord::MarkVisited(NavNode* node) {
  // A node already in the ring is not written again, so it keeps its old place and pushes no other
  // node out.
  if (!node || Visited(node)) return;
  recent[static_cast<size_t>(write)] = node;
  write = (write + 1) % kWanderRing;
}

bool WanderRecord::Visited(const NavNode* node) const {
  return std::find(recent.begin(), recent.end(), node) != recent.end();
}

// Lower is better. A jump link to an unvisited node 500 nearer the destination, straight ahead,
// scores 2000 - 500 = 1500; if the best link onward from there scores -400, half of it is added
// and the result is 1300.
int32_t WanderRecord::Score(NavNode* n, int32_t link, int32_t heading, const Vec3i& destination,
                            bool topLevel) const {
  bool jump = false, blocked = false;
  NavNode* q = n->Link(link, &jump, &blocked);
  int64_t score = 0;
  if (blocked) score += kBlockedScore;
  if (jump) score += kJumpScore;
  if (Visited(q)) score += kVisitedScore;
  score += q->Distance(destination) - n->Distance(destination);
  const int32_t toQ = n->HeadingToNode(*q);
  if (std::abs(AngleDelta(heading, toQ)) > kWideTurn) score += kTurnScore;
  // Looks only one link further: the inner calls pass false, so loops in the graph cannot recurse
  // without end.
  if (topLevel && q->linkCount > 0) {
    int64_t best = INT64_MAX;
    for (int32_t i = 0; i < q->linkCount; ++i) best = std::min<int64_t>(best, Score(q, i, toQ, destination, false));
    score += best / 2;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

// Penalties only rank the links and exclude none, so a dead end can still lead back the way the
// unit came. On equal scores the earlier link stays, and the result is null when the node has no
// links.
NavNode* WanderRecord::ChooseNext(NavNode* n, int32_t heading, const Vec3i& destination) const {
  if (!n) return nullptr;
  NavNode* best = nullptr;
  int32_t bestScore = 0;
  for (int32_t i = 0; i < n->linkCount; ++i) {
    const int32_t s = Score(n, i, heading, destination, true);
    if (!best || s < bestScore) {
      best = n->Link(i, nullptr, nullptr);
      bestScore = s;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// The agent

SearchAgent::SearchAgent(GameObject* owner) : owner_(owner), graphGeneration_(TheNavGraph().generation()) {
  if (MessageHandlerFor(MSG_IMOTION) != &SearchAgentHandler) RegisterMessageHandler(MSG_IMOTION, &SearchAgentHandler);
  handle_ = AllocHandle(MSG_IMOTION, this);
  path_ = std::make_unique<PathFollow>(handle_, owner, true);
}

SearchAgent::~SearchAgent() {
  DropSolution();  // gives back the nodes it still holds (first: it may queue the agent again)
  if (g_current == this) g_current = nullptr;
  if (queued_) g_queue.erase(entry_);
  FreeHandle(handle_);
}

void SearchAgent::Enqueue() {
  // The current agent is left alone, so a caller that wants a fresh search must clear g_current
  // first, as SetDestination does.
  if (g_current == this) return;
  needsStart_ = true;
  if (queued_) {
    entry_->valid = true;
    return;
  }
  entry_ = g_queue.insert(g_queue.end(), SearchQueueEntry{this, true});
  queued_ = true;
}

// The order decides when several states hold: an agent searching again while it still follows an
// old path reports kSearchCurrent, not kSearchHolding.
int32_t SearchAgent::Status() const {
  if (seeking_) return kSearchSeeking;
  if (g_current == this) return kSearchCurrent;
  if (!solution_.empty()) return kSearchHolding;
  if (failed_) return kSearchFailed;
  return kSearchWaiting;
}

int32_t SearchAgent::QueuePosition() const {
  int32_t i = 0;
  for (const SearchQueueEntry& e : g_queue) {
    if (e.agent == this) return i;
    ++i;
  }
  return -1;
}

// Clears the pointers without calling Unreserve, because the nodes belonged to a graph that has
// been replaced. An agent with a key is queued to search again; true tells the caller that its
// nodes are gone.
bool SearchAgent::ForgetOldGraph() {
  if (graphGeneration_ == TheNavGraph().generation()) return false;
  graphGeneration_ = TheNavGraph().generation();
  solution_.clear();
  reserved_.clear();
  lastNode_ = nullptr;
  candidate_ = nullptr;
  triedCount_ = 0;
  wander_ = WanderRecord{};
  if (key_ != -1) {
    seeking_ = true;
    SetDestination();
  }
  return true;
}

void SearchAgent::DropSolution() {
  ForgetOldGraph();
  for (size_t i = 0; i < solution_.size(); ++i) {
    // Points already reached have their flag cleared, so no node is given back twice.
    if (reserved_[i]) solution_[i]->Unreserve();
  }
  solution_.clear();
  reserved_.clear();
}

void SearchAgent::SetDestination() {
  searchedFor_ = destination_;
  failed_ = false;
  needsStart_ = true;
  if (g_current == this) g_current = nullptr;
  Enqueue();
}

void SearchAgent::Restart() {
  DropSolution();
  ++restarts_;
  candidate_ = nullptr;
  completed_ = false;
  seeking_ = true;
  SetDestination();
}

bool SearchAgent::Relocate() {
  NavNode* node = TheNavGraph().FindNearestNode(owner_->position);
  if (!node) return false;
  owner_->position = node->Position();
  owner_->previousPosition = owner_->position;
  restarts_ = 0;
  lastNode_ = node;
  return true;
}

void SearchAgent::GoTo(int32_t key, const Vec3i* destination, bool partial) {
  if (!destination) return;
  ForgetOldGraph();
  // A new key or a destination kept elsewhere restarts; a destination that moves in place is
  // followed by the copy taken here and checked at each point reached.
  const bool changed = key != key_ || destination != destinationSource_;
  destination_ = *destination;
  if (changed) {
    key_ = key;
    destinationSource_ = destination;
    partial_ = partial;
    Restart();
  }
  // Renews the request: Step clears this flag and abandons the search if no GoTo came since the
  // step before.
  wanted_ = true;
  if (seeking_) {
    SeekStart();
    return;
  }
  if (!solution_.empty()) {
    path_->Step(nullptr);
    if (path_->mover().stuck()) {
      path_->mover().ClearStuck();
      // Restarts from here lie more than 120 ticks apart. With restarts_ at 8 the unit searches
      // again; at 9 it is moved to the nearest node and keeps its path, and if there is no node it
      // restarts after all.
      if (Now() - lastRestartTick_ > kRestartGap) {
        lastRestartTick_ = Now();
        if (restarts_ > kRestartsBeforeRelocation && Relocate()) return;
        Restart();
      }
    }
    return;
  }
  if (partial_) {
    lastNode_ = WanderStep(lastNode_);
    if (!lastNode_) seeking_ = true;
  } else {
    owner_->SetSpeed(0);
  }
  Enqueue();
}

// Walks the unit to the nearest node, picking again each time it gets stuck. False only when no
// node is found.
bool SearchAgent::SeekStart() {
  if (candidate_) {
    int32_t d = 0;
    if (path_->MoveTo(candidate_->Position(), &d, kStartNodeReach, false) || d <= kStartNodeReach) {
      lastNode_ = candidate_;
      seeking_ = false;
      Enqueue();
    } else if (path_->mover().stuck()) {
      path_->mover().ClearStuck();
      candidate_ = nullptr;
    }
    return true;
  }
  NavNode* node = TheNavGraph().FindNearestNode(owner_->position, tried_.data(), triedCount_);
  if (!node) return false;
  if (triedCount_ < kStartNodesTried) {
    tried_[static_cast<size_t>(triedCount_++)] = node;
    wander_.MarkVisited(node);
    candidate_ = node;
    return true;
  }
  if (Relocate()) {
    // The unit now stands on a node: the nodes tried before no longer matter.
    triedCount_ = 0;
    seeking_ = false;
    candidate_ = nullptr;
    Restart();
  } else {
    triedCount_ = 0;
  }
  return true;
}

// Returns the node the unit is leaving, which GoTo hands back at its next call; null after getting
// stuck makes GoTo look for a start node again.
NavNode* SearchAgent::WanderStep(NavNode* from) {
  if (!from) return nullptr;
  if (from != wander_.current) {
    path_->mover().ClearStuck();
    wander_.current = from;
    wander_.MarkVisited(from);
    wander_.next = nullptr;
  }
  if (!wander_.next) wander_.next = wander_.ChooseNext(wander_.current, owner_->heading, destination_);
  if (!wander_.next) {
    owner_->PlaceAtNearestNavPoint();
    owner_->SetSpeed(0);
    return wander_.current;
  }
  int32_t d = 0;
  if (path_->MoveTo(wander_.next->Position(), &d, kStartNodeReach, false) || d <= kStartNodeReach) {
    wander_.MarkVisited(wander_.next);
    // Taken before current moves on, since the turn penalty needs the direction of arrival.
    const int32_t heading = wander_.current->HeadingToNode(*wander_.next);
    wander_.current = wander_.next;
    wander_.next = wander_.ChooseNext(wander_.current, heading, destination_);
  }
  if (path_->mover().stuck()) {
    path_->mover().ClearStuck();
    return nullptr;
  }
  return wander_.current;
}

void SearchAgent::Fail(const char* text) {
  if (AiSearchDebug) DisplayMessage(text);
}

// True keeps the agent's turn at the driver; false ends it, whether the search failed or delivered
// a path.
bool SearchAgent::Step() {
  if (ForgetOldGraph()) return false;
  if (!wanted_) {
    Fail("Search Fail: Abandoned\n");
    return false;
  }
  wanted_ = false;
  SearchDriver& driver = TheSearchDriver();
  if (needsStart_) {
    needsStart_ = false;
    NavNode* start = TheNavGraph().FindNearestNode(owner_->position);
    if (!driver.Start(start, &destination_, mode_)) {
      // Nothing was reset, so nothing may run: the driver still holds another search.
      Fail("Search Fail: Could Not Start\n");
      failed_ = true;
      return false;
    }
    startTick_ = Now();
  }
  // The time limit applies only while other agents wait; with an empty queue a long search may go
  // on.
  if (!g_queue.empty() && Now() - startTick_ > kSearchTimeLimit) {
    Fail("Search Fail: Time Out\n");
    needsStart_ = true;
    failed_ = true;
    return false;
  }
  int32_t found = 0;
  // Negative means aborted, 0 not finished in this slice, positive the number of path nodes.
  const int32_t n = driver.Run(kSearchExpansionsPerTick, &found, partial_);
  if (n < 0) {
    Fail("Search Fail: SEARCH_ABORT\n");
    needsStart_ = true;
    failed_ = true;
    return false;
  }
  if (n == 0) return true;

  // A unit whose destination moved may have followed its old path until now; those reservations
  // end before the new ones are made.
  DropSolution();
  std::vector<Vec3i> points(static_cast<size_t>(n));
  std::vector<int32_t> headings(static_cast<size_t>(n), kNoJumpHeading);
  std::vector<int32_t> radii(static_cast<size_t>(n));
  solution_.resize(static_cast<size_t>(n));
  reserved_.assign(static_cast<size_t>(n), 1);
  // With flags 0, 1, 0 for three nodes, only the last gets a heading, the one from node 1 to node
  // 2.
  int32_t previousFlag = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t flag = 0;
    NavNode* node = driver.PathNode(i, &flag, &points[static_cast<size_t>(i)]);
    solution_[static_cast<size_t>(i)] = node;
    radii[static_cast<size_t>(i)] = node->Radius();
    // An entry's flag belongs to the link leaving it: the link into node i is entry i-1's.
    if (i > 0 && previousFlag) headings[static_cast<size_t>(i)] = solution_[static_cast<size_t>(i - 1)]->HeadingToNode(*node);
    previousFlag = flag;
    node->Reserve();
  }
  path_->SetPath(points, headings, 0, radii);
  AiDebugLine("AI: unit %d found a path of %d nodes\n", owner_ ? owner_->id : -1, static_cast<int>(points.size()));
  failed_ = false;
  needsStart_ = false;
  completed_ = false;
  return false;
}

const char* PointReachedFault(const WanderRecord* wander, int32_t index, int32_t count, const uint8_t* reserved,
                              NavNode* const* nodes) {
  if (!wander) return "wander missing";
  if (index < 0 || index >= count) return "Bad reach point!";
  if (!reserved) return "reached when solution gone!";
  if (!nodes) return "reached when solution gone2";
  return nullptr;
}

void SearchAgent::PointReached(int32_t index) {
  ForgetOldGraph();
  // A dropped solution leaves the path-follow record's points: an index among those tells
  // that the solution went, an index beyond them is a bad point.
  const int32_t count = solution_.empty() ? path_->count() : pointCount();
  const char* fault = PointReachedFault(&wander_, index, count, reserved_.empty() ? nullptr : reserved_.data(),
                                        solution_.empty() ? nullptr : solution_.data());
  if (fault) {
    DisplayMessage(fault);
    return;
  }
  if (reserved_[static_cast<size_t>(index)]) {
    reserved_[static_cast<size_t>(index)] = 0;
    NavNode* node = solution_[static_cast<size_t>(index)];
    node->Unreserve();
    wander_.MarkVisited(node);
    lastNode_ = node;
    AiDebugLine("AI: unit %d reached path node %d of %d\n", owner_ ? owner_->id : -1, index + 1, pointCount());
  }
  // Progress ends the run of restarts that would lead to relocation.
  restarts_ = 0;
}

intptr_t SearchAgent::HandleMessage(const ObjectMessage& message) {
  switch (message.code) {
    case MSG_REACHED: {
      PointReached(static_cast<int32_t>(message.arg(1)));
      // A destination that moved more than 2000 on x or z since the search is searched again.
      const Vec3i& at = searchedFor_;
      // Each axis is tested alone and height is ignored: a move of 1500 on x and 1500 on z, about
      // 2121 in all, starts no new search.
      if (std::abs(at.x - destination_.x) <= kNearDestination && std::abs(at.z - destination_.z) <= kNearDestination) {
        return 0;
      }
      SetDestination();
      return 0;
    }
    case MSG_COMPLETE:
      // Arrived: every node it still holds is given back and no new search is queued, so no
      // occupancy it raised outlives the trip.
      DropSolution();
      if (g_current == this) g_current = nullptr;
      if (queued_) {
        g_queue.erase(entry_);
        queued_ = false;
      }
      needsStart_ = false;
      completed_ = true;
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// The service

SearchAgent* CurrentSearchAgent() { return g_current; }

void ResetSearchService() {
  // Needed because the entries are about to go; an agent's destructor would otherwise erase
  // through a dead iterator.
  for (SearchQueueEntry& e : g_queue) e.agent->queued_ = false;
  g_queue.clear();
  g_current = nullptr;
}

// One call either takes the next entry from the queue or steps the current agent, so a new agent's
// first step comes a call later.
void AiSearchService() {
  if (!g_current) {
    if (!g_queue.empty()) {
      SearchQueueEntry e = g_queue.front();
      g_queue.pop_front();
      e.agent->queued_ = false;
      if (e.valid) g_current = e.agent;
    }
  } else if (!g_current->Step()) {
    g_current = nullptr;
  }
  if (AiSearchDebug) {
    int32_t row = 0;
    char line[64];
    for (const SearchQueueEntry& e : g_queue) {
      if (row >= kDebugRows) break;
      std::snprintf(line, sizeof line, "IQUE: %d\n", e.agent->owner()->id);
      SetPanelDebugLine(line, row++);
    }
    while (row < kDebugRows) SetPanelDebugLine("EMPTY", row++);
  }
}
