#include "tools/meshgen/walker_parts.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/meshgen/model_builder.h"

namespace meshgen {
namespace {

// One part: its box (in units of the walker size, y grows downward), the socket value its
// pivot matches (0 for the root), the sockets it offers and its mount points.
struct Marker {
  int32_t code;
  Point at;
};
struct PartShape {
  Point lo, hi;
  int32_t pivot;  // pivot marker value, 0 = none (the root)
  std::vector<Marker> sockets;
  std::vector<Marker> mounts;
};

// Part roles: 0 hips, 1 body, 2-4 right leg (upper, lower, foot), 5-7 left leg, 8 cockpit
// glass, 9/16 and 18/19 alternate gun mounts, 10-12 and 15 optional pods, 13 and 14 sensor
// head and mast, 17 shield, 20 exhaust, 21 the upper eye.
std::vector<PartShape> Shapes() {
  const float u = 1.0f;
  std::vector<PartShape> s(kWalkerParts);
  s[0] = {{-60, -20, -40}, {60, 20, 40}, 0,
          {{100, {0, -20, 0}}, {101, {-50, 20, 0}}, {104, {50, 20, 0}}}, {}};
  s[1] = {{-80, -140, -60}, {80, 0, 60}, 120,
          {{107, {0, -140, 40}}, {108, {-80, -80, 0}}, {109, {80, -80, 0}}, {110, {-60, -140, -40}},
           {111, {60, -140, -40}}, {112, {0, -140, -40}}, {113, {0, -140, 0}}, {114, {0, -140, -55}},
           {115, {0, -70, -60}}, {116, {0, 15, 0}}, {117, {-80, -30, 0}}, {118, {0, -140, 20}}},
          {{150, {-80, -100, 20}}, {151, {80, -100, 20}}, {152, {-80, -60, 20}}, {153, {80, -60, 20}},
           {154, {0, -140, 50}}, {155, {-40, -140, 0}}, {156, {40, -140, 0}}, {157, {0, -20, -60}},
           {158, {-70, -130, -50}}, {159, {70, -130, -50}},
           // Mortar tubes (mounts 13-15) on the roof, the alternate barrels (16, 20) low in front.
           {163, {-50, -140, -20}}, {164, {0, -140, -30}}, {165, {50, -140, -20}},
           {166, {-76, -90, 56}}, {170, {76, -90, 56}}}};
  const PartShape upper = {{-15, 0, -15}, {15, 120, 15}, 0, {}, {}};
  const PartShape lower = {{-12, 0, -12}, {12, 120, 12}, 0, {}, {}};
  const PartShape foot = {{-25, 0, -35}, {25, 20, 45}, 0, {}, {}};
  s[2] = upper, s[2].pivot = 124, s[2].sockets = {{105, {0, 120, 0}}};
  s[3] = lower, s[3].pivot = 125, s[3].sockets = {{106, {0, 120, 0}}};
  s[4] = foot, s[4].pivot = 126, s[4].mounts = {{160, {0, 20, 0}}};
  s[5] = upper, s[5].pivot = 121, s[5].sockets = {{102, {0, 120, 0}}};
  s[6] = lower, s[6].pivot = 122, s[6].sockets = {{103, {0, 120, 0}}};
  s[7] = foot, s[7].pivot = 123, s[7].mounts = {{161, {0, 20, 0}}};
  auto small = [&](float w, float h, float d, int32_t pivot) {
    return PartShape{{-w / 2 * u, -h * u, -d / 2 * u}, {w / 2 * u, 0, d / 2 * u}, pivot, {}, {}};
  };
  s[8] = small(60, 30, 30, 127);   // cockpit glass
  s[9] = small(20, 20, 90, 128);   // left gun
  s[16] = small(26, 26, 110, 128);  // heavier left gun on the same socket
  s[10] = small(30, 30, 30, 130);
  s[11] = small(30, 30, 30, 131);
  s[12] = small(30, 30, 30, 132);
  s[13] = small(40, 30, 40, 133);  // sensor head
  s[14] = small(6, 80, 6, 134);    // mast
  s[15] = small(50, 20, 20, 135);
  s[17] = small(180, 170, 140, 136);  // shield shell
  s[18] = small(20, 20, 90, 129);     // right gun
  s[19] = small(26, 26, 110, 129);
  s[20] = small(20, 40, 20, 137);
  s[21] = small(30, 20, 30, 138);  // upper eye
  s[21].mounts = {{162, {0, -20, 0}}};
  return s;
}

constexpr const char* kSkin = "PSKIN0";

Point Scaled(const Point& p, float k) { return {p.x * k, p.y * k, p.z * k}; }

}  // namespace

bool MakeWalker(const std::string& dir, const std::string& name, float size, uint32_t rgb) {
  const float k = size / 100.0f;
  std::ostringstream list;
  const std::vector<PartShape> shapes = Shapes();
  for (int i = 0; i < kWalkerParts; ++i) {
    const PartShape& s = shapes[size_t(i)];
    ModelBuilder b;
    const uint32_t shade = i == 17 ? 0x3050C0 : i == 8 ? 0x60A0C0 : rgb;
    // The armour takes the first of the four team skins (the draw selects the team's by its
    // place in the texture table); the glass and the shield show animated textures instead.
    const bool armour = i != 8 && i != 17;
    b.Box(Scaled(s.lo, k), Scaled(s.hi, k), shade, armour ? b.Texture(kSkin) : 0);
    if (s.pivot) b.Marker({0, 0, 0}, s.pivot);
    for (const Marker& m : s.sockets) b.Marker(Scaled(m.at, k), m.code);
    for (const Marker& m : s.mounts) b.Marker(Scaled(m.at, k), m.code);
    char part[64];
    std::snprintf(part, sizeof part, "%s%02d", name.c_str(), i);
    if (!b.Write(dir + "/" + part)) return false;
    list << part << "\r\n";
  }
  std::ofstream out(dir + "/" + name + ".LST", std::ios::binary);
  out << list.str();
  return bool(out);
}

bool MakeWalkTracks(const std::string& dir, const std::string& prefix, int frames) {
  // File, leg side (-1 left, +1 right, 0 none) and joint: 0 hips, 1 body, 2 upper, 3 lower, 4 foot.
  struct Track {
    const char* file;
    int side, joint;
  } tracks[] = {
      {"pod.dat", 0, 0},         {"body.dat", 0, 1},       {"leg_upper_left.dat", -1, 2},
      {"leg_lower_left.dat", -1, 3}, {"leg_lower_right.dat", 1, 3}, {"foot_left.dat", -1, 4},
      {"leg_upper_right.dat", 1, 2}, {"foot_right.dat", 1, 4},
  };
  const bool crouch = !prefix.empty();
  for (const Track& t : tracks) {
    std::ostringstream text;
    text << "Frames: " << frames << "\r\n";
    for (int f = 0; f < frames; ++f) {
      const float phase = 6.2831853f * float(f) / float(frames);
      const float lean = float(f) / float(frames > 1 ? frames - 1 : 1);
      float swing = 0, bob = 0;
      if (crouch) {
        // Crouching bends the legs further with every frame and lowers the hips.
        swing = t.joint == 2 ? -6 * lean : t.joint == 3 ? 12 * lean : t.joint == 4 ? -6 * lean : 0;
        bob = t.joint == 0 ? 10 * lean : 0;
      } else {
        const float s = std::sin(phase) * float(t.side ? t.side : 1);
        swing = t.joint == 2 ? 4 * s : t.joint == 3 ? 3 + 3 * s : t.joint == 4 ? -2 * s : 0;
        bob = t.joint == 0 ? 2 * std::fabs(std::sin(phase)) : t.joint == 1 ? std::sin(2 * phase) : 0;
      }
      char line[128];
      std::snprintf(line, sizeof line, "%.2f 0 0 0 0 %.2f\r\n", 100 + 6 * swing, bob);
      text << line;
    }
    std::ofstream out(dir + "/" + prefix + t.file, std::ios::binary);
    out << text.str();
    if (!out) return false;
  }
  return true;
}

}  // namespace meshgen
