// The path search on a generated 90,000-node graph (a 300 x 300 grid): a whole search from a
// corner to the far corner, and one to a goal reached only through the far corner (which
// expands nearly every node), each in slices of 80 expansions as the search service runs them,
// with the slices ("ticks_to_path") and expansions per second, beside a plain breadth-first walk
// of the same graph ("vs_bfs": the search's time over the walk's). FindNearestNode beside a
// plain loop over the node array ("vs_loop").
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <limits>
#include <vector>

#include "game/ai/nav_graph.h"
#include "game/ai/search_driver.h"
#include "tests/game/nav_test_graphs.h"

namespace {

constexpr int kSide = 300;
constexpr int32_t kSpacing = 64;

void InstallBigGraph(bool trap) {
  NavGraphBuilder b;
  b.Grid(kSide, kSide, kSpacing);
  if (trap) {
    const int goal = b.Node(kSide / 2 * kSpacing, kSide / 2 * kSpacing + 32, 300, -3200);
    b.Both(0, goal);
  }
  b.Install();
}

// Nodes visited by a plain breadth-first walk from start until the goal is taken.
int64_t BreadthFirst(int start, int goal) {
  const NavGraph& g = TheNavGraph();
  std::vector<uint8_t> seen(g.nodes().size());
  std::deque<int> queue = {start};
  seen[static_cast<size_t>(start)] = 1;
  int64_t visited = 0;
  while (!queue.empty()) {
    const int n = queue.front();
    queue.pop_front();
    ++visited;
    if (n == goal) break;
    const NavNode& node = g.nodes()[static_cast<size_t>(n)];
    for (int32_t i = 0; i < node.linkCount; ++i) {
      const int next = g.links()[static_cast<size_t>(node.firstLink + i)];
      if (!seen[static_cast<size_t>(next)]) {
        seen[static_cast<size_t>(next)] = 1;
        queue.push_back(next);
      }
    }
  }
  return visited;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void RunSearch(benchmark::State& state, bool trap) {
  InstallBigGraph(trap);
  NavGraph& g = TheNavGraph();
  const int start = trap ? kSide * kSide - 1 : 0;
  const int goal = trap ? kSide * kSide : kSide * kSide - 1;
  const Vec3i destination = g.nodes()[static_cast<size_t>(goal)].Position();
  SearchDriver& d = TheSearchDriver();
  int64_t slices = 0, searches = 0;
  double searchTime = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d.Start(&g.nodes()[static_cast<size_t>(start)], &destination, 0);
    int32_t found = 0, n = 0;
    while ((n = d.Run(80, &found, false)) == 0) ++slices;
    ++slices;
    ++searches;
    searchTime += Seconds(t0);
    benchmark::DoNotOptimize(n);
  }
  const auto t0 = std::chrono::steady_clock::now();
  const int64_t bfsNodes = BreadthFirst(start, goal);
  const double bfsTime = Seconds(t0);
  const double ticks = static_cast<double>(slices) / static_cast<double>(searches);
  state.counters["ticks_to_path"] = ticks;
  // A slice runs at most 80 expansions: the whole slices bound the expansions from above.
  state.counters["expansions_per_s"] = benchmark::Counter(ticks * 80 * static_cast<double>(searches), benchmark::Counter::kIsRate);
  state.counters["bfs_nodes"] = static_cast<double>(bfsNodes);
  state.counters["vs_bfs"] = searchTime / static_cast<double>(searches) / bfsTime;
}

void BM_SearchCornerToCorner(benchmark::State& state) { RunSearch(state, false); }
BENCHMARK(BM_SearchCornerToCorner)->Unit(benchmark::kMillisecond);

void BM_SearchThroughTheFarCorner(benchmark::State& state) { RunSearch(state, true); }
BENCHMARK(BM_SearchThroughTheFarCorner)->Unit(benchmark::kMillisecond);

std::vector<Vec3i> QueryPoints() {
  std::vector<Vec3i> points;
  uint32_t s = 12345;
  for (int i = 0; i < 64; ++i) {
    s = s * 214013u + 2531011u;
    points.push_back(Vec3i{static_cast<int32_t>(s >> 8) % (kSide * kSpacing), 0,
                           static_cast<int32_t>(s >> 4) % (kSide * kSpacing)});
  }
  return points;
}

// The plain loop: the nearest of the node positions kept as a flat array.
double PlainNearestSeconds(const std::vector<Vec3i>& points) {
  std::vector<Vec3i> positions;
  for (const NavNode& n : TheNavGraph().nodes()) positions.push_back(n.Position());
  const auto t0 = std::chrono::steady_clock::now();
  size_t sum = 0;
  for (const Vec3i& p : points) {
    int64_t best = std::numeric_limits<int64_t>::max();
    size_t at = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
      const int64_t dx = positions[i].x / 16 - p.x / 16, dy = positions[i].y / 16 - p.y / 16,
                    dz = positions[i].z / 16 - p.z / 16;
      const int64_t d = dx * dx + dy * dy + dz * dz;
      if (d < best) {
        best = d;
        at = i;
      }
    }
    sum += at;
  }
  benchmark::DoNotOptimize(sum);
  return Seconds(t0);
}

void BM_FindNearestNode(benchmark::State& state) {
  InstallBigGraph(false);
  const std::vector<Vec3i> points = QueryPoints();
  double took = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const Vec3i& p : points) benchmark::DoNotOptimize(TheNavGraph().FindNearestNode(p));
    took += Seconds(t0);
    ++rounds;
  }
  state.SetItemsProcessed(rounds * static_cast<int64_t>(points.size()));
  state.counters["vs_loop"] = took / static_cast<double>(rounds) / PlainNearestSeconds(points);
}
BENCHMARK(BM_FindNearestNode)->Unit(benchmark::kMillisecond);

void BM_PlainNearestLoop(benchmark::State& state) {
  InstallBigGraph(false);
  const std::vector<Vec3i> points = QueryPoints();
  for (auto _ : state) PlainNearestSeconds(points);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PlainNearestLoop)->Unit(benchmark::kMillisecond);

}  // namespace
