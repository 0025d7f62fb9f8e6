// Timed events, as start-up, the per-second pass and shutdown call them.
#pragma once

void CreateTimedEventList();
void FreeTimedEventList();
void RunTimedEvents();
