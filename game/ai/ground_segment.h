// Line of sight over the ground.
#pragma once

struct Vec3i;

// True when a ground trace from a to b reaches its end without hitting the ground.
bool GroundSegmentClear(const Vec3i& a, const Vec3i& b);
