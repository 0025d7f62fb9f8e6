/*
 * Collects call counts and cycles for named pieces of code and works out their cost. A node is
 * either on the active list, doubly linked with the newest first, or on the free list, linked
 * through next alone, and released nodes are reused rather than deleted. Start and Stop only
 * gather raw numbers; Compute turns them into rates and has to run before the results are read.
 */
#include "game/profiler/profile_node.h"

#include <new>

#include "game/profiler/cycle_clock.h"
#include "inc/startup/game_clock.h"

namespace {
ProfileNode* head = nullptr;
ProfileNode* freeList = nullptr;  // linked through next
}  // namespace

void ProfileTimer::Start() {
  start = ReadProfileCycles();
  ++calls;
}

int64_t ProfileTimer::Stop() {
  const int64_t elapsed = int64_t(ReadProfileCycles() - start);
  // A counter that ran backwards gives a negative difference, which would shrink the total; the
  // call still counts.
  if (elapsed >= 0) total += elapsed;
  return elapsed;
}

void ProfileNode::Start() {
  running = 1;
  if (firstPending) {
    firstUse = GetGameTime(nullptr);
    firstPending = 0;
  }
  timer.Start();
}

int64_t ProfileNode::Stop() {
  running = 0;
  return timer.Stop();
}

void ProfileNode::Compute(int now, int ticksPerSecond) {
  cyclesPerCall = cyclesPerSecond = callsPerSecond = msPerCall = percent = 0;
  // These cases would divide by zero, so the results stay at the zeros just set.
  if (timer.calls == 0 || now == firstUse || ticksPerSecond == 0) return;
  const double factor = ProfileMsPerCycle();
  // The cost of measuring is taken off per call: 10 calls with a total of 1650 leave 1000, or 100
  // per call.
  const double net = double(timer.total - int64_t(timer.calls) * kProfileMeasureCost);
  cyclesPerCall = float(net / timer.calls);
  msPerCall = float(double(cyclesPerCall) * factor);
  const double seconds = double(now - firstUse) / ticksPerSecond;
  // Below a tenth of a second, which is under 12 ticks at 120 a second, the per-second figures
  // stay 0.
  if (seconds < 0.1) return;
  callsPerSecond = float(timer.calls / seconds);
  cyclesPerSecond = float(net / seconds);
  // Cycles per second times the factor is milliseconds per second, and 1000 of those are 100
  // percent: 250 gives 25.
  percent = float(double(cyclesPerSecond) * factor * 0.1);
}

ProfileNode* GetProfileNode(const char* label, const char* file, int line) {
  ProfileNode* node = freeList;
  if (node) {
    freeList = node->next;
    *node = ProfileNode();
  } else {
    node = new (std::nothrow) ProfileNode;
    if (!node) return nullptr;
  }
  // Only the pointers are kept, so both strings must outlive the node, as literals do.
  node->label = label ? label : "";
  node->file = file ? file : "";
  node->line = line;
  node->next = head;
  if (head) head->previous = node;
  head = node;
  return node;
}

void ReleaseProfileNode(ProfileNode* node) {
  if (!node) return;
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
  if (head == node) head = node->next;
  node->previous = nullptr;
  node->next = freeList;
  freeList = node;
}

void ResetProfileNodes() {
  for (ProfileNode* n = head; n; n = n->next) {
    n->timer = ProfileTimer();
    n->firstPending = 1;
  }
}

ProfileNode* FirstProfileNode() { return head; }
