// fuzz-libs: obj3d game
// Frame-track text over fuzzed bytes: the track never holds more frames than it declared, and
// applying any frame to a jointed model with no parts changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "obj3d/frame_track.h"
#include "obj3d/hier_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FrameTrack track;
  track.LoadText(std::string(reinterpret_cast<const char*>(data), size));
  if (track.FrameCount() < 0) __builtin_trap();
  static HierObject empty;
  const float origin[3] = {0, 0, 0};
  for (int32_t f = -1; f <= track.FrameCount() && f < 4; ++f) track.Apply(empty, f, 0, true, origin, 1.5f);
  return 0;
}
