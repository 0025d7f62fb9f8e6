// Writes movie files of the player's container (platform/video/README.md) from true-colour
// frames and an optional WAV image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bmpmake/bmp_writer.h"

namespace moviemake {

using bmpmake::Image;  // pixels 0x00RRGGBB, top row first

struct MovieOptions {
  uint32_t frameMicros = 66667;  // 15 frames a second
  std::string wav;               // a whole WAV file image, or empty for no sound track
};

// Encodes the frames (all of one size, at least one). Colours: when all frames together use
// at most 256 colours, frame 0 carries the one palette; otherwise a frame of at most 256
// colours carries its own, and a frame of more is mapped to a fixed 6 x 7 x 6 colour cube.
// Frame 0 is stored whole; each later frame stores, per band of 16 rows, the span of columns
// that changed (the whole frame when its palette changed), run-length coded where that is
// shorter.
bool EncodeMovie(const std::vector<Image>& frames, const MovieOptions& options, std::vector<uint8_t>& out,
                 std::string& error);

// Writes to a temporary file beside `path` and renames it over `path`.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace moviemake
