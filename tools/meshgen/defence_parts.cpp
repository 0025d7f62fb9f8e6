/*
 * Builds three models, each about its own origin and joined only by marker codes, and writes the
 * list once every part is saved.
 */
#include "tools/meshgen/defence_parts.h"

#include <fstream>

#include "tools/meshgen/model_builder.h"

namespace meshgen {

namespace {
// Socket codes on a parent; the child's pivot carries the code + 20.
constexpr int32_t kBarrelSocket = 100, kMuzzleSocket = 101;
// Socket 100 on the turret pairs with pivot 120 on the barrel, and 101 with 121 on the muzzle.
constexpr int32_t kPivotOffset = 20;
}  // namespace

bool MakeDefence(const std::string& dir, const std::string& name, float radius, float height, int sides,
                 uint32_t rgb, float barrel) {
  const float thick = radius / 5;
  ModelBuilder turret;
  turret.Prism({0, 0, 0}, radius, height, sides, rgb);
  // Up is negative y.
  turret.Marker({0, -height, 0}, kBarrelSocket);
  ModelBuilder tube;
  tube.Box({-thick / 2, -thick / 2, 0}, {thick / 2, thick / 2, barrel}, rgb);
  tube.Marker({0, 0, 0}, kBarrelSocket + kPivotOffset);
  tube.Marker({0, 0, barrel}, kMuzzleSocket);
  ModelBuilder muzzle;
  // Reaches back from its origin, so it sleeves the barrel's last stretch and ends flush with it.
  muzzle.Box({-thick * 0.7f, -thick * 0.7f, -thick}, {thick * 0.7f, thick * 0.7f, 0}, 0x303030);
  muzzle.Marker({0, 0, 0}, kMuzzleSocket + kPivotOffset);
  // A failed write stops here, leaving the earlier parts but writing no list.
  if (!turret.Write(dir + "/" + name) || !tube.Write(dir + "/" + name + "1") ||
      !muzzle.Write(dir + "/" + name + "2")) {
    return false;
  }
  std::ofstream out(dir + "/" + name + ".LST", std::ios::binary);
  out << name << "\r\n" << name << "1\r\n" << name << "2\r\n";
  return bool(out);
}

}  // namespace meshgen
