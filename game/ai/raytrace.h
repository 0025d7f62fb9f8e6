// The line-of-sight ray service: rays posted by the threat watchers (awareness queue, 1000
// records) and by projectiles (bullet queue, 400 records), traced a slice at a time over the
// ground and answered with MSG_RAYHIT or MSG_RAYMISS to the reply handle.
#pragma once
#include <cstdint>

#include "game/ai/ground_trace.h"
#include "game/object/object_message.h"
#include "inc/math/vec3i.h"

struct ObjectMessage;

constexpr int kAwarenessRays = 1000;
constexpr int kBulletRays = 400;
constexpr int kRaysPerPass = 40;
constexpr int32_t kNoRequester = -1;

struct RayRequest {
  GroundTrace trace;
  RayRequest* next = nullptr;
  RayRequest* previous = nullptr;
  int32_t sourceId = 0;  // its disappearance cancels the ray
  ObjectHandle replyHandle = -1;
  int32_t requesterId = kNoRequester;  // the object asked about, by id; none for bullets
  int32_t userValue = 0;
  int32_t userData = 0;
  bool queued = false;   // on its queue (not on the free list)
  uint32_t serial = 0;   // tells a reused record from the one it was
};

// Creates the pools, the queues and the profiling nodes (again: every pending ray is dropped).
void RaytraceInit();
// Queues a ray: with a requester on the awareness queue, without on the bullet queue. False
// when that queue's pool is empty (nothing queued).
bool PostRaytrace(int32_t sourceId, ObjectHandle replyHandle, const Vec3i& start, const Vec3i& end,
                  int32_t requesterId, int32_t userValue, int32_t userData);
// One pass: up to 40 rays of each queue advance one slice; finished rays are answered.
void RaytraceService();
// Handle -3: MSG_OBJECTGONE removes every ray of the departed source without an answer.
intptr_t RaytraceHandleMessage(const ObjectMessage& message);
// Empties both queues.
void RaytraceFlush();
// The pending rays of the awareness and bullet queues.
void RaytraceCounts(int* awareness, int* bullets);
