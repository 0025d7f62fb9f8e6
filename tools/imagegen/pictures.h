// Procedural 8-bit pictures with palettes whose values are multiples of 4 (so they survive the
// 6-bit palette of the files unchanged).
#pragma once
#include <string>

#include "tools/imagegen/image_writers.h"

// Patterns: "gradient", "checker", "noise", "rings", "glow", "fire", "sky", "shield", "logo", "panel",
// "plating" (walker armour; frame 0..3 the team colour: black, red, green, blue),
// and the city's "facade" (frame 0 concrete, 1 brick, 2 steel), "asphalt", "grass", "gravel",
// "skydome" and "detail" (the dark grain the walls take near the camera); "hudmenu", the
// message panel's picture (text colours 8..14, a menu line's background at rows 10..19 of the
// left 128 columns); "hudstatus", the status panel's gauges
// in palette indices 16..175; "hudmodules", the module list's backing;
// "hudmpscore", the target panel's picture (summary backing on top, bonus backing below, text
// colours 16 and 18); "hudreticule", the aiming cross on black; "citymap", the mission
// planner's map of map 7's city (city_map.h); "hudwpoint", the waypoint marker (text colour 1);
// "hudinfo", an info box (text colours 1..6); "hudicon", a help icon (frame 0..3 the arrow's
// direction);
// the frame number varies animated patterns. False for an unknown pattern or size.
bool MakePicture(const std::string& pattern, int frame, int width, int height, Picture* out);
