/*
 * Chooses the local player's target and tells everything that follows it. SelectTargetByClass
 * gathers the other standing walkers and picks one by stepping through the list or by distance.
 * Each accepted choice ends in SetPlayerTarget, which stores the id, informs the walker and moves
 * the marker.
 */
#include "game/messages/player_target.h"

#include <cstdint>
#include <vector>

#include "game/messages/game_hud.h"
#include "game/messages/game_messages.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"

int PlayerTargetId = -1;

namespace {

// The candidates in list order: every other walker still standing.
std::vector<PodObject*> Candidates(const PodObject* self) {
  std::vector<PodObject*> out;
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod))
    if (pod != self && !pod->wreck) out.push_back(pod);
  return out;
}

// Moves step places from the current target and wraps at both ends. When the current target is not
// among the candidates, for example because it became a wreck, stepping forward starts at the
// first and backward at the last.
int StepFrom(const std::vector<PodObject*>& candidates, int currentId, int step) {
  if (candidates.empty()) return -1;
  const int n = int(candidates.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (candidates[i]->id == currentId) at = i;
  if (at < 0) return candidates[step > 0 ? 0 : n - 1]->id;
  // The second remainder is for negative steps: from place 0 of 3, -1 % 3 is -1, and adding 3
  // gives place 2.
  return candidates[((at + step) % n + n) % n]->id;
}

// Works in 64 bits because squares of coordinate differences soon pass the 32-bit range.
int64_t DistanceSquared(const Vec3i& a, const Vec3i& b) {
  const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y, dz = int64_t{a.z} - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void SelectTargetByClass(int mode) {
  PodObject* self = GetPlayerPod();
  // The test comes first, so while jammed even clearing the target is refused and the old one
  // stays.
  if (self && self->jammed) {
    DisplayMessage("Radar jammed!");
    return;
  }
  Hud().RedrawMaps();
  if (mode == kTargetClear) return SetPlayerTarget(-1);
  const std::vector<PodObject*> candidates = Candidates(self);
  if (mode == kTargetNext || mode == kTargetPrevious)
    return SetPlayerTarget(StepFrom(candidates, PlayerTargetId, mode == kTargetNext ? 1 : -1));

  // Without a walker the search measures from the origin and takes LocalTeamIndex as its own team.
  const Vec3i from = self ? self->position : Vec3i{};
  const int ownTeam = self ? self->TeamIndex() : LocalTeamIndex;
  PodObject* nearest = nullptr;
  for (PodObject* pod : candidates) {
    if (mode == kTargetNearestEnemy && pod->TeamIndex() == ownTeam) continue;
    if (mode == kTargetNearestFriend && pod->TeamIndex() != ownTeam) continue;
    // The strict comparison keeps the earlier candidate when two are equally far.
    if (!nearest || DistanceSquared(from, pod->position) < DistanceSquared(from, nearest->position))
      nearest = pod;
  }
  if (!nearest) return SetPlayerTarget(-1);
  if (nearest->id == PlayerTargetId) return SetPlayerTarget(StepFrom(candidates, PlayerTargetId, 1));
  SetPlayerTarget(nearest->id);
}

void SetPlayerTarget(int id) {
  PlayerTargetId = id;
  // The local walker's own choice follows, so its guns follow the target the player sees marked.
  if (const PodObject* player = GetPlayerPod()) SendToObject(player->handle, MSG_TARGETSELECT, id);
  if (id == -1) DisplayMessage("No Target");
  Hud().SetTargetMarker(id);
}
