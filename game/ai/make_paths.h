// Connecting the navigation graph's circles by trial walks and jumps of a test walker.
#pragma once
#include <cstdint>

class TrialWalker;

// Gives every circle of the current graph its links: the other circles within 8000 (at most
// the 512 nearest), nearest first, unless a link already made covers the way; a walk link at
// once, a jump link after the walks, best landing first. The number of links made.
int32_t ConnectNavCircles(TrialWalker& walker);
// Connects the circles with this walker, shows "Generated %d paths for %d circles." and writes
// "<mapName>.AI".
void MakePaths(TrialWalker& walker, const char* mapName);
// `connect`: a test walker connects the circles, the result is shown and the map's ".AI" file
// written. Nothing in multiplayer.
void MakePaths();
