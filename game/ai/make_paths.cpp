/*
 * Rebuilds the links of the navigation graph by having a walker try the way from each circle to
 * its neighbours, then saves the result. The entry without parameters supplies a temporary pod as
 * that walker and removes it afterwards. Links are made from one circle to another, so a pair is
 * considered once from either side.
 */
#include "game/ai/make_paths.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "game/ai/ai_console.h"
#include "game/ai/ai_points.h"
#include "game/ai/nav_graph.h"
#include "game/messages/game_messages.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/mission_state.h"

namespace {

constexpr int32_t kReach = 8000;
constexpr size_t kMaxCandidates = 512;
// Marks a candidate without a recorded jump; as the largest value it loses to real landing
// distances when the jumps are picked.
constexpr int32_t kNoValue = std::numeric_limits<int32_t>::max();

struct Candidate {
  int32_t node = 0;
  int32_t distance = 0;
  int32_t value = kNoValue;  // the landing distance of a jump link
};

// The game's test walker: a walker of the world taking the trials.
class PodTrialWalker : public TrialWalker {
 public:
  explicit PodTrialWalker(PodObject* pod) : pod_(pod) {}
  bool TrialWalk(const Vec3i& from, const Vec3i& to) override { return pod_->TrialWalk(from, to, nullptr); }
  bool TrialJump(const Vec3i& from, const Vec3i& to, int32_t* landingDistance) override {
    TrialOutcome out;
    const bool reached = pod_->TrialJump(from, to, &out);
    if (landingDistance) *landingDistance = out.landingDistance;
    return reached;
  }

 private:
  // Borrowed: the pod must outlive the walker.
  PodObject* pod_;
};

}  // namespace

int32_t ConnectNavCircles(TrialWalker& walker) {
  NavGraph& graph = TheNavGraph();
  graph.ClearLinks();
  std::vector<NavNode>& nodes = graph.nodes();
  const int32_t count = graph.NodeCount();
  int32_t made = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::printf("Connection performed on %d of %d\n", i + 1, count);
    std::fflush(stdout);
    NavNode& from = nodes[static_cast<size_t>(i)];
    from.BeginLinks();
    std::vector<Candidate> candidates;
    for (int32_t j = 0; j < count; ++j) {
      if (j == i) continue;
      // A distance of 0 drops the circle from the candidates.
      if (const int32_t d = from.LinkDistance(nodes[static_cast<size_t>(j)], kReach)) candidates.push_back({j, d});
    }
    // Sorting before the cut keeps the 512 nearest; equal distances stay in node order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);

    // Walk links at once, nearest first; jump links wait for the walks.
    int32_t recorded = 0;
    for (Candidate& c : candidates) {
      NavNode& to = nodes[static_cast<size_t>(c.node)];
      // Depends on the links made so far, which is why the order of the candidates matters.
      if (from.IsRedundant(to)) continue;
      bool jump = false;
      int32_t landing = 0;
      if (!from.CanReach(to, walker, &jump, &landing)) continue;
      if (jump) {
        c.value = landing;
        ++recorded;
        continue;
      }
      // A refused link ends the walks for this circle, but the jumps recorded so far are still
      // tried below.
      if (!from.AddLink(&to, false)) break;
      ++made;
    }
    // The jump links, smallest landing distance first (the later of equals first).
    for (int32_t k = 0; k < recorded; ++k) {
      auto best = candidates.end();
      for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        // Landings of 300, 120 and 120 are linked in the order third, second, first. The rounds
        // are bounded by recorded, so entries left at kNoValue are passed over.
        if (best == candidates.end() || it->value <= best->value) best = it;
      }
      const int32_t node = best->node;
      // The node is copied first, since erase invalidates best; the removal lets the next round
      // find the next jump.
      candidates.erase(best);
      if (!from.AddLink(&nodes[static_cast<size_t>(node)], true)) break;
      ++made;
    }
  }
  return made;
}

void MakePaths(TrialWalker& walker, const char* mapName) {
  const int32_t made = ConnectNavCircles(walker);
  char text[96];
  std::snprintf(text, sizeof text, "Generated %d paths for %d circles.\n", made, TheNavGraph().NodeCount());
  DisplayMessage(text);
  if (!TheNavGraph().Save(mapName)) DisplayMessage("The AI point file could not be written.");
}

void MakePaths() {
  if (Multiplayer) return;
  NavGraph& graph = TheNavGraph();
  const Vec3i start = graph.NodeCount() > 0 ? graph.nodes().front().Position() : Vec3i{0, 0, 0};
  PodObject* pod = FindPodById(AddPod(-1, "pathboy", 0, start, E_POD_MK2, false));
  if (!pod) {
    DisplayMessage("No test walker: the circles were not connected.");
    return;
  }
  PodTrialWalker walker(pod);
  MakePaths(walker, AiPointsMapName());
  // The trials are finished here, so the walker does not use its pod pointer after this.
  RemovePod(pod);
}
