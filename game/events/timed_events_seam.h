// Timed events, as start-up, the per-second pass, shutdown and the unit AI call them.
#pragma once
#include <cstdint>

#include "game/object/object_message.h"

void CreateTimedEventList();
void FreeTimedEventList();
void RunTimedEvents();
// After the delay the handle gets MSG_TEVENT (event id, first, second); returns the event id.
int32_t AddTimedEvent(int32_t delay, ObjectHandle handle, intptr_t first, intptr_t second);
// True when the event was pending and is now removed.
bool CancelTimedEvent(int32_t eventId);
