// The line-of-sight ray tracer's message receiver (handle -3 and every BroadcastToAll).
#pragma once
#include <cstdint>

struct ObjectMessage;
struct Vec3i;

// On MSG_OBJECTGONE drops the pending requests of the departed requester; returns null.
intptr_t RaytraceHandleMessage(const ObjectMessage& message);

// Asks for the line of sight from a point to another for the requester's handle: the answer
// comes later as MSG_RAYHIT (distance, hit polygon) or MSG_RAYMISS. False when the request
// could not be queued.
bool PostRaytrace(const Vec3i& from, const Vec3i& to, int32_t requester);
