// Builds compiled models from simple solids: each polygon gets its plane, one colour entry per
// colour and texture coordinates across its corners; marker polygons carry their code in the
// auxiliary word. Textures are named: the model keeps its list of names, and a polygon's texture
// word is its texture's place in that list counted from 1 (0 is no texture of the model).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "obj3d/compiled_mesh.h"

namespace meshgen {

struct Point {
  float x, y, z;
};

// How a solid's faces are textured: the texture words of the sides and of the top and bottom,
// and the world units one repeat of the picture covers on the sides. Each side fits a whole
// number of repeats (at least one) between its edges, so that windows meet the corners; the
// top and bottom show the picture once.
struct Skin {
  uint32_t side = 0, top = 0;
  float tile = 1;
};

class ModelBuilder {
 public:
  // The texture word of a named texture, added to the model's list on first use.
  uint32_t Texture(const std::string& name);

  // A polygon of 3 or 4 corners (y grows downward), the picture spread once across it.
  void Polygon(const std::vector<Point>& corners, uint32_t rgb, int32_t aux = 0,
               uint32_t texture = 0);
  // The same with given texture coordinates, one per corner in the same order.
  void Polygon(const std::vector<Point>& corners, uint32_t rgb, uint32_t texture,
               const std::vector<Float2>& uv);
  // A flat face tiled by world size: upright faces read upright (u to the right as seen from
  // the front, v down), level faces take u along x and v along z.
  void Face(const std::vector<Point>& corners, uint32_t rgb, uint32_t texture, float tile);
  // A box between two corners, all six faces.
  void Box(Point lo, Point hi, uint32_t rgb, uint32_t texture = 0);
  void Box(Point lo, Point hi, uint32_t rgb, const Skin& skin);
  // An upright prism of n sides standing on y = base, reaching up by height; a textured skin
  // wraps the sides and spreads the top's picture once across the roof.
  void Prism(Point base, float radius, float height, int sides, uint32_t rgb,
             const Skin& skin = {});
  // A half sphere over the ground, faces turned inward (the sky), closed below by a cone in a
  // darker shade. A texture runs from the zenith (v = 0) to the horizon (v = 1), repeating
  // `around` times around; the cone takes the ground texture.
  void Dome(float radius, int rings, int segments, uint32_t rgb, uint32_t sky = 0,
            uint32_t ground = 0, int around = 4);
  // A tiny triangle whose corner 0 is the point, carrying a marker code.
  void Marker(Point at, int32_t code);
  // The material id that the polygons added from now on carry in their auxiliary word (0 for
  // none); the world mesh's destructible groups are the ids from 1000 on.
  void SetMaterialId(int32_t id) { materialId_ = id; }

  // The compiled model, its box and texture names updated.
  const CompiledMesh& Mesh();
  // Writes name + ".3DB" with the model's texture names.
  bool Write(const std::string& pathWithoutExtension);

 private:
  int32_t Colour(uint32_t rgb);
  // Adds a polygon whose corners already face the viewer's way, with one coordinate each.
  void Add(const std::vector<Point>& corners, const std::vector<Float2>& uv, uint32_t rgb,
           int32_t aux, uint32_t texture);
  CompiledMesh mesh_;
  std::vector<std::string> textures_;
  int32_t materialId_ = 0;
};

}  // namespace meshgen
