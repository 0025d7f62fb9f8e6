// Timed events are not built yet: none is kept or run.
#include "game/events/timed_events_seam.h"

void CreateTimedEventList() {}
void FreeTimedEventList() {}
void RunTimedEvents() {}
int32_t AddTimedEvent(int32_t, ObjectHandle, intptr_t, intptr_t) { return 0; }
bool CancelTimedEvent(int32_t) { return false; }
