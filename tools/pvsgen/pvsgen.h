// Packing the visibility builder's ".PVW" into the shipped ".PVZ", and reporting a ".PVZ".
#pragma once
#include <cstdint>
#include <string>

class PvsTable;

// The ".PVZ" image of a table's present cells: each imploded on its own, or XORed with an
// earlier unbased cell (its x or z neighbour) when that implodes smaller.
std::string PackPvz(PvsTable& table);
// The cells of a ".PVZ" image with rows; -1 when the file does not read.
int32_t PvzPresentCells(const std::string& bytes);
