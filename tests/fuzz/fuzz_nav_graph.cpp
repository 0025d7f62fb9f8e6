// fuzz-libs: game
// The navigation graph (".AI") reader over fuzzed bytes: a graph that reads must write back to
// the same bytes (occupancy aside, which is written as 0), and a search over it, the nearest
// node and a wander choice must stay inside its arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/ai/nav_graph.h"
#include "game/ai/search_agent.h"
#include "game/ai/search_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<NavNode> nodes;
  std::vector<int32_t> links;
  std::string error;
  if (!NavGraph::Parse(data, size, &nodes, &links, &error)) return 0;
  std::string again = NavGraph::Serialize(nodes, links);
  std::string read(reinterpret_cast<const char*>(data), again.size() <= size ? again.size() : size);
  if (again.size() > size) __builtin_trap();
  for (size_t i = 0; i < nodes.size(); ++i) read[4 + i * 15 + 7] = static_cast<char>(read[4 + i * 15 + 7] & 0x0F);
  if (read != again) __builtin_trap();

  NavGraph& g = TheNavGraph();
  g.Install(std::move(nodes), std::move(links));
  if (g.NodeCount() > 0) {
    const Vec3i from = g.nodes().front().Position();
    const Vec3i to = g.nodes().back().Position();
    NavNode* start = g.FindNearestNode(from);
    SearchDriver& d = TheSearchDriver();
    if (d.Start(start, &to, 0)) {
      int32_t found = 0, n = 0;
      for (int i = 0; i < 50 && (n = d.Run(80, &found, true)) == 0; ++i) {
      }
      for (int32_t k = 0; k < n; ++k) {
        int32_t flag = 0;
        Vec3i at;
        if (!d.PathNode(k, &flag, &at)) __builtin_trap();
      }
    }
    WanderRecord w;
    NavNode* at = start;
    for (int i = 0; i < 8 && at; ++i) {
      w.MarkVisited(at);
      at = w.ChooseNext(at, 0, to);
    }
  }
  g.Clear();
  return 0;
}
