// The demo walkers: a list of 22 part models joined by socket and pivot markers, with mount
// points on the body and feet, and the eight walk frame tracks.
#pragma once
#include <cstdint>
#include <string>

namespace meshgen {

constexpr int kWalkerParts = 22;

// NAME.LST and NAME00.3DB .. NAME21.3DB in dir.
bool MakeWalker(const std::string& dir, const std::string& name, float size, uint32_t rgb);
// PREFIX + "pod.dat", "body.dat" and the six leg tracks, each of the given frame count.
bool MakeWalkTracks(const std::string& dir, const std::string& prefix, int frames);

}  // namespace meshgen
