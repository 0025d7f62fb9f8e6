// World-mesh polygons highlighted during a world step and drawn highlighted by the next frame.
#pragma once
#include <cstdint>

constexpr int kMaxHighlighted = 100;

// Adds a polygon once; at most 100 a step (more are ignored). False when not added.
bool HighlightGroundPolygon(uint32_t polygon);
// End of a world step: the gathered list becomes the one drawn, and gathering starts afresh.
void SwapHighlightLists();
// Submits each polygon of the drawn list with highlight mode 1.
void DrawHighlightedPolygons();
// The drawn list.
int HighlightedCount();
uint32_t HighlightedPolygon(int i);
void ClearHighlightLists();
