// Generated frames for the demo movies: a dark background with a bar that sweeps in, rings that
// grow, and a block-letter title; frame f of count.
#pragma once
#include <string>

#include "tools/moviemake/movie_writer.h"

namespace moviemake {

// Styles "rings" and "sweep"; false for an unknown style. The title uses capital letters,
// digits and blanks (other characters are drawn as blanks).
bool DrawFrame(const std::string& style, const std::string& title, int frame, int count, Image& image);

}  // namespace moviemake
