// Map 7's city: a street grid of blocks, each with two buildings or a tower.
#pragma once

#include "tools/meshgen/model_builder.h"

namespace meshgen {

// blocks x blocks cells of the given size, centred on the origin, standing on y = 0: grass
// inside each cell, streets round it, walls of windows and flat roofs (textures of the city's
// texture database).
void BuildCity(ModelBuilder& b, int blocks, float size);

}  // namespace meshgen
