// The transports (ravens) of every team and their delivery queues: a request goes to the
// nearest available transport of the team, the transport flies to the nearest pending drop
// point, and its arrival creates the delivered object there.
#pragma once
#include <cstdint>

#include "inc/math/vec3i.h"

struct DeliveryMapMarker;

constexpr int32_t kTransportQueueSize = 100;

// What the manager asks of a transport object.
class TransportUnit {
 public:
  virtual ~TransportUnit() = default;
  // True when the transport can take orders (launched and not on its way home).
  virtual bool IsAvailable() const = 0;
};

struct TransportRequest {
  int32_t kind = 0;  // 0: free entry
  int32_t team = 0;
  int32_t requesterId = 0;
  DeliveryMapMarker* marker = nullptr;
  Vec3i dropPoint;
};

struct TransportRecord {
  int32_t team = 0;
  int32_t transportId = 0;
  int32_t pending = 0;
  const Vec3i* position = nullptr;
  TransportRecord* next = nullptr;
  TransportRecord* prev = nullptr;
  TransportUnit* object = nullptr;
  int32_t served = -1;  // the request being served, -1 none
  TransportRequest requests[kTransportQueueSize];
};

struct TransportManager {
  TransportRecord* head = nullptr;
  TransportRecord* tail = nullptr;
  int32_t count = 0;
  int32_t lastDeliveryTick[11] = {};
};

// Mission load makes the manager (it is also made on first use); unload frees every record.
void CreateTransportList();
void FreeTransportList();
TransportManager* TheTransportManager();

TransportRecord* AddTransport(int32_t team, int32_t transportId, TransportUnit* object,
                              const Vec3i* position);
void RemoveTransport(TransportRecord* record);
// The record of a transport object, or null.
TransportRecord* FindTransport(int32_t transportId);

// True when the request was queued. Kinds outside 1..212 are refused.
bool RequestTransport(int32_t kind, int32_t team, int32_t requesterId, const Vec3i& dropPoint);
// The transport's acknowledgement for the request index it was sent with (0..99; -1 and
// anything else but the served index are ignored).
void TransportArrived(TransportRecord* record, int32_t index, int32_t height);
bool HasRequestNear(int32_t kind, int32_t team, const Vec3i& point, int32_t range);
int32_t CountRequestsNear(int32_t kind, int32_t team, const Vec3i& point, int32_t range);
int32_t TicksSinceDelivery(int32_t team);
