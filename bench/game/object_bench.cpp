// Message delivery cost: BroadcastToAll over a full table of 2000 live handles and single
// SendToObject calls, each beside a plain loop of direct handler calls over the same objects
// (the "ratio" counter is the time per delivery divided by the direct call's time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/object/handle_table.h"
#include "game/object/message_dispatch.h"

namespace {

struct Counter {
  intptr_t sum = 0;
};

// Each call reads and writes its object and returns the running sum, so a delivery does real
// memory work.
intptr_t CountHandler(void* object, const ObjectMessage& m) {
  auto* c = static_cast<Counter*>(object);
  c->sum += m.args[0];
  return c->sum;
}

// The table is handed the address of each element of objects, so that vector must keep its size
// while the handles are in use. Its initializer fills it before the constructor body runs.
struct FullTable {
  std::vector<Counter> objects = std::vector<Counter>(kHandleCount);
  std::vector<ObjectHandle> handles;
  FullTable() {
    CreateHandleTable();
    RegisterMessageHandler(MSG_ENTITY, &CountHandler);
    for (Counter& c : objects) handles.push_back(AllocHandle(MSG_ENTITY, &c));
  }
  ~FullTable() { FreeHandleTable(); }
};

double NanosSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds per direct handler call over the table's objects.
double DirectCallNanos(FullTable& t) {
  MessageHandler handler = &CountHandler;
  // Hides the pointer's value from the compiler, so the loop below makes indirect calls instead of
  // inlining CountHandler.
  benchmark::DoNotOptimize(handler);
  ObjectMessage m;
  m.args[0] = 1;
  const int rounds = 200;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    for (Counter& c : t.objects) benchmark::DoNotOptimize(handler(&c, m));
  return NanosSince(start) / (rounds * static_cast<double>(t.objects.size()));
}

void BM_BroadcastToAll2000(benchmark::State& state) {
  FullTable t;
  double direct = DirectCallNanos(t);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(BroadcastToAll(MSG_UPDATE, 1));
  // One broadcast counts as kHandleCount deliveries: 10,000 ns for a single broadcast over 2000
  // handles gives 5 ns per receiver.
  double each = NanosSince(start) / (static_cast<double>(state.iterations()) * kHandleCount);
  state.SetItemsProcessed(state.iterations() * kHandleCount);
  state.counters["ns_per_receiver"] = each;
  state.counters["direct_ns"] = direct;
  state.counters["ratio"] = each / direct;
}
BENCHMARK(BM_BroadcastToAll2000);

void BM_SendToObject(benchmark::State& state) {
  FullTable t;
  double direct = DirectCallNanos(t);
  size_t i = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SendToObject(t.handles[i], MSG_UPDATE, 1));
    // Steps through the handles and wraps from 1999 to 0 by comparison, which keeps a division out
    // of the timed loop.
    i = i + 1 == t.handles.size() ? 0 : i + 1;
  }
  double each = NanosSince(start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["ns_per_message"] = each;
  state.counters["direct_ns"] = direct;
  state.counters["ratio"] = each / direct;
}
BENCHMARK(BM_SendToObject);

void BM_SendToStaleHandle(benchmark::State& state) {
  FullTable t;
  ObjectHandle stale = t.handles[10];
  FreeHandle(stale);
  // The table was full, so the slot just freed is the one left for this new handle. The loop then
  // sends to the old handle value while its former slot is occupied again.
  AllocHandle(MSG_ENTITY, &t.objects[10]);
  for (auto _ : state) benchmark::DoNotOptimize(SendToObject(stale, MSG_UPDATE, 1));
}
BENCHMARK(BM_SendToStaleHandle);

}  // namespace
