// The mission planner's picture of map 7's city, seen from above: the street grid, the grass
// of each block, the roofs of its buildings and the round glass towers, on open ground.
#pragma once

#include "tools/imagegen/image_writers.h"

// Draws w x h pixels; column c shows world x and row r world z at the planner's map scale
// (world -196608..196608 across the picture). False for a picture smaller than 16 x 16.
bool MakeCityMap(int w, int h, Picture* out);
