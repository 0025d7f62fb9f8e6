// The nine placement codes of pictures and captions: horizontal 0, 3, 6 at the left, 1, 4, 7
// centred, 2, 5, 8 at the right; vertical 0, 1, 2 centred, 3, 4, 5 at the top, 6, 7, 8 at the
// bottom. Centring is (start + end - size) / 2 in integer division.
#pragma once
#include "DazeVezuv/gad_types.h"

// Where an item of w x h goes inside the area by the code; (0, 0) for a code outside 0..8.
GadPoint PlaceItem(int code, const GadRect& area, int w, int h);
