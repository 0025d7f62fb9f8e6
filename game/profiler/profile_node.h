// The cycle profiler: named timing nodes that count calls and counter cycles, reported sorted
// by cost.
#pragma once
#include <cstdint>

// A bare timer: start stamp, total cycles, calls.
struct ProfileTimer {
  uint64_t start = 0;
  int64_t total = 0;
  int calls = 0;
  void Start();
  // The elapsed cycles; added to the total when not negative.
  int64_t Stop();
};

struct ProfileNode {
  ProfileNode* next = nullptr;
  ProfileNode* previous = nullptr;
  ProfileTimer timer;
  const char* label = "";
  const char* file = "";
  int line = 0;
  int firstUse = 0;             // game ticks of the first start
  unsigned char firstPending = 1;
  unsigned char running = 0;
  float cyclesPerCall = 0, cyclesPerSecond = 0, callsPerSecond = 0, msPerCall = 0, percent = 0;

  // Marks it running, records the game time of the first start, reads the counter, counts a call.
  void Start();
  int64_t Stop();
  // The five results at game time now (ticks, ticksPerSecond a second).
  void Compute(int now, int ticksPerSecond);
};

// A node from the free list or a new one, linked at the head of the list; null when out of memory.
ProfileNode* GetProfileNode(const char* label, const char* file, int line);
// Unlinks the node and keeps it on the free list.
void ReleaseProfileNode(ProfileNode* node);
// Every node gets a fresh timer and a pending first start.
void ResetProfileNodes();
// The newest node (the head of the list); null when there is none.
ProfileNode* FirstProfileNode();
// Appends the report of every node, sorted by cycles per call and by percent of the processor,
// to the file (created when missing); without a name, or when it cannot be opened, to the
// debugger output.
void WriteProfileReport(const char* fileName);
