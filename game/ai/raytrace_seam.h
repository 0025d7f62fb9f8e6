// The line-of-sight ray tracer's message receiver (handle -3 and every BroadcastToAll).
#pragma once
#include <cstdint>

struct ObjectMessage;

// On MSG_OBJECTGONE drops the pending requests of the departed requester; returns null.
intptr_t RaytraceHandleMessage(const ObjectMessage& message);
