// Timed events are not built yet: none is kept or run.
#include "game/events/timed_events_seam.h"

void CreateTimedEventList() {}
void FreeTimedEventList() {}
void RunTimedEvents() {}
