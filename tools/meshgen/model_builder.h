// Builds compiled models from simple solids: each polygon gets its plane, one colour entry per
// colour and texture coordinates across its corners; marker polygons carry their code in the
// auxiliary word.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "obj3d/compiled_mesh.h"

namespace meshgen {

struct Point {
  float x, y, z;
};

class ModelBuilder {
 public:
  // A polygon of 3 or 4 corners (y grows downward).
  void Polygon(const std::vector<Point>& corners, uint32_t rgb, int32_t aux = 0,
               uint32_t texture = 0);
  // A box between two corners, all six faces.
  void Box(Point lo, Point hi, uint32_t rgb, uint32_t texture = 0);
  // An upright prism of n sides standing on y = base, reaching up by height.
  void Prism(Point base, float radius, float height, int sides, uint32_t rgb);
  // A half sphere over the ground, faces turned inward (the sky), closed below by a cone in a
  // darker shade.
  void Dome(float radius, int rings, int segments, uint32_t rgb);
  // A tiny triangle whose corner 0 is the point, carrying a marker code.
  void Marker(Point at, int32_t code);

  // The compiled model, its box updated.
  const CompiledMesh& Mesh();
  bool Write(const std::string& pathWithoutExtension);

 private:
  int32_t Colour(uint32_t rgb);
  CompiledMesh mesh_;
};

}  // namespace meshgen
