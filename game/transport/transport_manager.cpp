/*
 * Queues delivery requests on transport records and takes each transport through its queue one
 * request at a time. RequestTransport picks a record and stores the request, Dispatch sends the
 * transport to its nearest pending drop point, and TransportArrived closes the request, creates
 * the object and dispatches again. The served index ties these steps together: while it is set,
 * Dispatch leaves the transport on its course. The manager owns the records, which live until
 * RemoveTransport or FreeTransportList.
 */
#include "game/transport/transport_manager.h"

#include <memory>

#include "game/entities/entity_create.h"
#include "game/hud/delivery_marker.h"
#include "game/inventory/inventory.h"
#include "game/messages/game_messages.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/perf/perf_counters.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/sound/sound_effects.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"

namespace {

std::unique_ptr<TransportManager> g_manager;

constexpr int32_t kBusyPenalty = 20000;
constexpr int32_t kDuplicateRange = 1000;
constexpr int32_t kRefusedSound = 80;
constexpr int32_t kTowerOrderSound = 79;
constexpr int32_t kOrderSound = 77;
constexpr int32_t kModuleArrivedSound = 74;
constexpr int32_t kHighestKind = 212;

bool IsModuleKind(int32_t kind) { return kind >= 37 && kind <= 103; }
bool IsTowerKind(int32_t kind) { return kind >= 20 && kind <= 23; }

bool IsLocalRequester(int32_t requesterId) {
  const PodObject* pod = FindPodById(requesterId);
  return pod && pod->isLocalPlayer;
}

// Maps a team to its lastDeliveryTick entry; -1 tells the caller not to index the array.
int32_t TeamSlot(int32_t team) { return team >= 0 && team < 11 ? team : -1; }

// Makes the manager on first use, so AddTransport works before CreateTransportList was called. A
// later call to CreateTransportList drops the records added until then.
TransportManager& Manager() {
  if (!g_manager) CreateTransportList();
  return *g_manager;
}

// A request queued during a flight never diverts the transport, even when its drop point is
// nearer. Among equal distances the lower index wins.
void Dispatch(TransportRecord& r) {
  if (r.served >= 0 || r.pending <= 0 || !r.position) return;
  int32_t best = -1;
  int32_t bestDistance = 0;
  for (int32_t i = 0; i < kTransportQueueSize; ++i) {
    if (r.requests[i].kind == 0) continue;
    const int32_t d = r.position->DistanceXZ(r.requests[i].dropPoint);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best < 0) return;
  // Set before the message goes out, because TransportArrived accepts only the served index, and
  // the same index travels with the message.
  r.served = best;
  const TransportRequest& q = r.requests[best];
  SendToId(r.transportId, MSG_GUPPYDEST, q.dropPoint.x, q.dropPoint.y, q.dropPoint.z, best, q.kind);
}

}  // namespace

void CreateTransportList() {
  FreeTransportList();
  g_manager = std::make_unique<TransportManager>();
}

void FreeTransportList() {
  if (!g_manager) return;
  while (g_manager->head) RemoveTransport(g_manager->head);
  g_manager.reset();
}

TransportManager* TheTransportManager() { return g_manager.get(); }

// The record keeps the object and position pointers without owning them, so both must stay valid
// until RemoveTransport. Position is read anew for each choice, so a moving transport is judged by
// where it is now.
TransportRecord* AddTransport(int32_t team, int32_t transportId, TransportUnit* object,
                              const Vec3i* position) {
  TransportManager& m = Manager();
  auto* r = new TransportRecord();
  r->team = team;
  r->transportId = transportId;
  r->object = object;
  r->position = position;
  r->prev = m.tail;
  if (m.tail) m.tail->next = r; else m.head = r;
  m.tail = r;
  ++m.count;
  return r;
}

void RemoveTransport(TransportRecord* r) {
  if (!r || !g_manager) return;
  TransportManager& m = *g_manager;
  // Requests still queued are dropped with the record, not handed to another transport; their map
  // markers have to be released here.
  for (TransportRequest& q : r->requests) {
    if (q.marker) FreeDeliveryMapMarker(q.marker);
  }
  if (r->prev) r->prev->next = r->next; else m.head = r->next;
  if (r->next) r->next->prev = r->prev; else m.tail = r->prev;
  --m.count;
  delete r;
}

TransportRecord* FindTransport(int32_t transportId) {
  if (!g_manager) return nullptr;
  for (TransportRecord* r = g_manager->head; r; r = r->next) {
    if (r->transportId == transportId) return r;
  }
  return nullptr;
}

bool RequestTransport(int32_t kind, int32_t team, int32_t requesterId, const Vec3i& dropPoint) {
  // Kind 0 marks a free queue entry, so a request stored with it would be invisible to Dispatch
  // and its slot would be reused.
  if (kind < 1 || kind > kHighestKind) return false;
  TransportManager& m = Manager();
  const bool local = IsLocalRequester(requesterId);
  // 1. A second unit or tower for nearly the same point.
  if ((kind < 36 || kind > 104) && HasRequestNear(kind, team, dropPoint, kDuplicateRange)) {
    if (local) PlaySoundById(kRefusedSound, 127);
    return false;
  }
  // 2. The nearest available transport of the team; a busy one counts 20000 farther.
  TransportRecord* chosen = nullptr;
  int64_t chosenDistance = 0;
  for (TransportRecord* r = m.head; r; r = r->next) {
    if (r->team != team || !r->object || !r->object->IsAvailable() || !r->position) continue;
    int64_t d = r->position->DistanceXZ(dropPoint);
    // A busy transport 3000 away counts as 23000: it loses to an idle one at 15000 but beats an
    // idle one at 25000.
    if (r->served >= 0) d += kBusyPenalty;
    if (!chosen || d < chosenDistance) {
      chosen = r;
      chosenDistance = d;
    }
  }
  if (!chosen) {
    if (local) DisplayMessage("No raven available.");
    return false;
  }
  // 3. Queueing.
  if (chosen->pending >= kTransportQueueSize) {
    if (local) PlaySoundById(kRefusedSound, 127);
    return false;
  }
  // pending equals the number of entries in use and is below the queue size here, so the scan
  // finds a free entry before the array ends.
  int32_t slot = 0;
  while (chosen->requests[slot].kind != 0) ++slot;
  TransportRequest& q = chosen->requests[slot];
  q.kind = kind;
  q.team = team;
  q.requesterId = requesterId;
  q.dropPoint = dropPoint;
  // Only the local team's deliveries show on the map; the code that releases markers tests for
  // null.
  q.marker = team == LocalTeamIndex ? CreateDeliveryMapMarker(kind, dropPoint.x, dropPoint.z) : nullptr;
  ++chosen->pending;
  if (!Multiplayer && TheInventory()) TheInventory()->Remove(kind, team, 1, 0);
  if (local) PlaySoundById(IsTowerKind(kind) ? kTowerOrderSound : kOrderSound, 127);
  // 4.
  Dispatch(*chosen);
  return true;
}

void TransportArrived(TransportRecord* r, int32_t index, int32_t height) {
  if (!r || index < 0 || index >= kTransportQueueSize || index != r->served) return;
  TransportRequest& q = r->requests[index];
  if (q.marker) FreeDeliveryMapMarker(q.marker);
  q.marker = nullptr;
  const int32_t slot = TeamSlot(q.team);
  if (slot >= 0) Manager().lastDeliveryTick[slot] = GameClock;
  if (IsModuleKind(q.kind) && IsLocalRequester(q.requesterId)) PlaySoundById(kModuleArrivedSound, 127);
  CountTowerDropped(q.requesterId);
  // The copy keeps the kind, drop point and team for CreateEntityAt, since the entry is cleared
  // next.
  const TransportRequest done = q;
  // The entry is freed and the record settled before the object is created, so anything that
  // creation triggers sees a queue without this delivery.
  q = TransportRequest{};
  --r->pending;
  r->served = -1;
  // The arrival height replaces the drop point's y.
  CreateEntityAt(done.kind, done.dropPoint.x, height, done.dropPoint.z, done.team);
  Dispatch(*r);
}

bool HasRequestNear(int32_t kind, int32_t team, const Vec3i& point, int32_t range) {
  return CountRequestsNear(kind, team, point, range) > 0;
}

// Requests being flown count along with waiting ones, until TransportArrived clears their entry.
// The range itself is exclusive.
int32_t CountRequestsNear(int32_t kind, int32_t team, const Vec3i& point, int32_t range) {
  if (!g_manager) return 0;
  int32_t n = 0;
  for (const TransportRecord* r = g_manager->head; r; r = r->next) {
    if (r->team != team) continue;
    for (const TransportRequest& q : r->requests) {
      if (q.kind == kind && q.dropPoint.DistanceXZ(point) < range) ++n;
    }
  }
  return n;
}

int32_t TicksSinceDelivery(int32_t team) {
  const int32_t slot = TeamSlot(team);
  // With no delivery recorded, no manager or a team outside 0..10, the last tick is 0 and the
  // result is the whole game clock.
  const int32_t last = g_manager && slot >= 0 ? g_manager->lastDeliveryTick[slot] : 0;
  return GameClock - last;
}
