// The map's AI points: the navigation graph loaded at mission load.
#pragma once

// Loads "<mapBase>.AI" into the navigation graph; false (and an empty graph) when it cannot.
bool LoadAiPoints(const char* mapBase);
// The map name LoadAiPoints was last given.
const char* AiPointsMapName();
