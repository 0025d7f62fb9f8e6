// The demo base defences: a jointed model of three parts, the turret on its base, the barrel
// and the muzzle at the barrel's end, joined by socket and pivot markers.
#pragma once
#include <cstdint>
#include <string>

namespace meshgen {

// NAME.LST with its parts NAME (the turret: an upright prism of the radius, height and side
// count, standing on y = 0, with the barrel's socket on its top centre), NAME1 (the barrel: it
// turns about its root and reaches `barrel` along +z, the way the models face) and NAME2 (the
// muzzle, whose origin is the barrel's end) in dir.
bool MakeDefence(const std::string& dir, const std::string& name, float radius, float height, int sides,
                 uint32_t rgb, float barrel);

}  // namespace meshgen
