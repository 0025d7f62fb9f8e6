#include "tools/imagegen/pictures.h"

#include "tools/imagegen/city_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

uint8_t Q(double v) {  // a channel value, a multiple of 4 in 0..252
  const int i = int(v < 0 ? 0 : v > 252 ? 252 : v);
  return uint8_t(i & ~3);
}

// A palette blending through colour stops over indices 1..253; 0 black, 254 and 255 white.
void Ramp(Picture* p, const uint8_t (*stops)[3], int count) {
  for (int i = 1; i <= 253; ++i) {
    const double t = double(i - 1) / 252.0 * (count - 1);
    const int a = int(t) < count - 1 ? int(t) : count - 2;
    const double f = t - a;
    for (int c = 0; c < 3; ++c) p->palette[i * 3 + c] = Q(stops[a][c] * (1 - f) + stops[a + 1][c] * f);
  }
  for (int i = 254; i < 256; ++i)
    for (int c = 0; c < 3; ++c) p->palette[i * 3 + c] = 252;
}

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

uint8_t Index(double t) {  // 0..1 to a ramp index 1..253
  const int i = 1 + int((t < 0 ? 0 : t > 1 ? 1 : t) * 252.0);
  return uint8_t(i);
}

// A blocky letter shape for the logo: the word is drawn from 5 x 7 cells.
bool LogoCell(int letter, int cx, int cy) {
  static const char* kLetters[5][7] = {
      {"01110", "10001", "10001", "10001", "10101", "10010", "01101"},  // Q
      {"10001", "10001", "10001", "10001", "10001", "10001", "01110"},  // U
      {"01110", "10001", "10001", "11111", "10001", "10001", "10001"},  // A
      {"11110", "10001", "10001", "11110", "10100", "10010", "10001"},  // R
      {"10001", "11001", "10101", "10011", "10001", "10001", "10001"},  // N
  };
  return kLetters[letter][cy][cx] == '1';
}

// Palette entries first..first+count-1 blending from one colour to another.
void Span(Picture* p, int first, int count, const uint8_t (&from)[3], const uint8_t (&to)[3]) {
  for (int i = 0; i < count; ++i) {
    const double f = count > 1 ? double(i) / (count - 1) : 0;
    for (int c = 0; c < 3; ++c) p->palette[(first + i) * 3 + c] = Q(from[c] * (1 - f) + to[c] * f);
  }
}

}  // namespace

bool MakePicture(const std::string& pattern, int frame, int w, int h, Picture* p) {
  if (w < 1 || h < 1 || w > 4096 || h > 4096) return false;
  if (pattern == "citymap") return MakeCityMap(w, h, p);
  p->width = w;
  p->height = h;
  p->pixels.assign(size_t(w) * size_t(h), 0);
  for (uint8_t& v : p->palette) v = 0;
  static const uint8_t kGrey[][3] = {{8, 8, 8}, {252, 252, 252}};
  static const uint8_t kFire[][3] = {{40, 0, 0}, {200, 40, 0}, {252, 160, 0}, {252, 252, 160}};
  static const uint8_t kSky[][3] = {{20, 40, 120}, {100, 140, 220}, {220, 228, 252}};
  static const uint8_t kShield[][3] = {{0, 40, 80}, {40, 160, 220}, {200, 252, 252}};
  static const uint8_t kLogo[][3] = {{12, 16, 48}, {60, 80, 160}, {252, 200, 40}, {252, 252, 220}};
  static const uint8_t kPanel[][3] = {{20, 28, 20}, {60, 120, 60}, {160, 240, 160}};
  const double phase = frame * 0.7;
  auto at = [&](int x, int y) -> uint8_t& { return p->pixels[size_t(y) * size_t(w) + size_t(x)]; };
  if (pattern == "gradient") {
    Ramp(p, kGrey, 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = Index(double(x + y) / double(w + h - 1));
  } else if (pattern == "checker") {
    Ramp(p, kPanel, 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = ((x / 8 + y / 8 + frame) & 1) ? 200 : 60;
  } else if (pattern == "noise") {
    for (int i = 0; i < 768; ++i) p->palette[i] = uint8_t(Hash(uint32_t(i) * 7 + 1) & 0xFC);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = uint8_t(Hash(uint32_t(y * w + x) + uint32_t(frame) * 977));
  } else if (pattern == "rings") {
    Ramp(p, kShield, 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double r = std::hypot(x - w / 2.0, y - h / 2.0) / (w / 2.0);
        at(x, y) = r > 1 ? 0 : Index(0.5 + 0.5 * std::sin(r * 12 - phase));
      }
  } else if (pattern == "glow") {
    // Discs brightening to white at the centre: one over a square picture, else one in each
    // 64 x 64 cell of a sheet; index 0 (the colour key) outside them.
    static const uint8_t kGlow[][3] = {{150, 150, 150}, {252, 252, 252}};
    Ramp(p, kGlow, 2);
    const int cw = w == h ? w : std::min(w, 64), ch = w == h ? h : std::min(h, 64);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double r = std::hypot(x % cw - cw / 2.0, y % ch - ch / 2.0) / (cw / 2.0);
        at(x, y) = r >= 1 ? 0 : Index((1 - r) * (1 - r));
      }
  } else if (pattern == "fire") {
    Ramp(p, kFire, 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double u = double(x) / w - 0.5, v = double(y) / h;
        const double flame = v - std::fabs(u) * 1.6 + 0.15 * std::sin(u * 20 + phase + v * 6);
        at(x, y) = flame < 0.05 ? 0 : Index(flame);
      }
  } else if (pattern == "sky") {
    Ramp(p, kSky, 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double cloud = 0.5 + 0.25 * std::sin(x * 0.09 + phase) * std::sin(y * 0.13 - phase * 0.5);
        at(x, y) = Index(0.7 * double(y) / h + 0.3 * cloud);
      }
  } else if (pattern == "shield") {
    Ramp(p, kShield, 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double hex = std::fabs(std::sin(x * 0.4 + phase)) * std::fabs(std::sin(y * 0.35 - phase));
        at(x, y) = Index(0.2 + 0.8 * hex);
      }
  } else if (pattern == "logo") {
    Ramp(p, kLogo, 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = Index(0.3 * double(y) / h);
    // The word across the middle, 5 letters of 5 x 7 cells with one cell between them.
    const int cell = w / 34 > 0 ? w / 34 : 1;
    const int left = (w - 29 * cell) / 2, top = (h - 7 * cell) / 2;
    for (int letter = 0; letter < 5; ++letter)
      for (int cy = 0; cy < 7; ++cy)
        for (int cx = 0; cx < 5; ++cx) {
          if (!LogoCell(letter, cx, cy)) continue;
          for (int y = top + cy * cell; y < top + (cy + 1) * cell && y < h; ++y)
            for (int x = left + (letter * 6 + cx) * cell; x < left + (letter * 6 + cx + 1) * cell && x < w; ++x)
              if (x >= 0 && y >= 0) at(x, y) = Index(0.7 + 0.3 * double(y - top) / (7.0 * cell));
        }
  } else if (pattern == "facade") {
    // A building front: four floors of four windows, some lit, over a wall whose colour the
    // frame picks (0 concrete, 1 brick, 2 steel and glass). 1..32 wall, 33..64 dark glass,
    // 65..96 lit windows, 97..128 the ledge under each floor.
    static const uint8_t kWalls[3][2][3] = {{{120, 110, 96}, {172, 160, 140}},
                                            {{112, 52, 36}, {160, 84, 60}},
                                            {{72, 84, 100}, {112, 124, 140}}};
    const auto& wall = kWalls[frame % 3];
    Span(p, 1, 32, wall[0], wall[1]);
    Span(p, 33, 32, {28, 40, 64}, {92, 116, 152});
    Span(p, 65, 32, {200, 168, 80}, {252, 236, 160});
    const uint8_t shadow[3] = {uint8_t(wall[0][0] / 2), uint8_t(wall[0][1] / 2), uint8_t(wall[0][2] / 2)};
    Span(p, 97, 32, shadow, wall[0]);
    const int cw = w / 4 > 0 ? w / 4 : 1, ch = h / 4 > 0 ? h / 4 : 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int cx = x % cw, cy = y % ch;
        const uint32_t grain = Hash(uint32_t(y * w + x) + uint32_t(frame) * 131) % 8;
        const bool window = cx >= cw / 5 && cx < cw - cw / 5 && cy >= ch / 4 && cy < ch - ch / 8;
        if (cy == ch - 1) {
          at(x, y) = uint8_t(97 + 8 + grain);
        } else if (window) {
          const uint32_t which = uint32_t((y / ch) * 4 + x / cw) + uint32_t(frame) * 17;
          const int shade = (cy - ch / 4) * 24 / ch + int(grain) / 2;
          at(x, y) = uint8_t((Hash(which) % 7 == 0 ? 65 : 33) + shade);
        } else {
          at(x, y) = uint8_t(1 + 12 + grain);
        }
      }
  } else if (pattern == "asphalt") {
    // A road across the picture: kerbs at the top and bottom rows, a dashed line in the middle
    // (half the width lit), grey grain between. 1..32 asphalt, 33..40 line paint, 41..48 kerb.
    Span(p, 1, 32, {40, 40, 44}, {84, 84, 88});
    Span(p, 33, 8, {200, 196, 160}, {240, 236, 200});
    Span(p, 41, 8, {120, 120, 116}, {168, 168, 160});
    const int kerb = h / 16 > 0 ? h / 16 : 1, line = h / 32 > 0 ? h / 32 : 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t grain = Hash(uint32_t(y * w + x) + uint32_t(frame) * 313);
        if (y < kerb || y >= h - kerb) {
          at(x, y) = uint8_t(41 + grain % 8);
        } else if (std::abs(2 * y + 1 - h) <= 2 * line && x < w / 2) {
          at(x, y) = uint8_t(33 + grain % 8);
        } else {
          at(x, y) = uint8_t(1 + 8 + grain % 16);
        }
      }
  } else if (pattern == "grass") {
    // Green grain with darker tufts; 1..64 from dark to light green.
    Span(p, 1, 64, {24, 60, 20}, {100, 156, 60});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t grain = Hash(uint32_t(y * w + x) + uint32_t(frame) * 577);
        const uint32_t tuft = Hash(uint32_t((y / 4) * w + x / 4) + 99) % 4;
        at(x, y) = uint8_t(1 + tuft * 10 + grain % 24);
      }
  } else if (pattern == "gravel") {
    // A flat roof: grey gravel inside a lighter parapet at the edges; 1..48 grey.
    Span(p, 1, 48, {64, 64, 68}, {168, 168, 164});
    const int edge = w / 16 > 0 ? w / 16 : 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t grain = Hash(uint32_t(y * w + x) + uint32_t(frame) * 733);
        const bool parapet = x < edge || y < edge || x >= w - edge || y >= h - edge;
        at(x, y) = uint8_t(parapet ? 36 + grain % 12 : 4 + grain % 20);
      }
  } else if (pattern == "detail") {
    // The grain the renderer adds over walls near the camera (its detail pass adds the picture,
    // brightest nearest): dark, so that it adds texture without lightening the wall much.
    // 1..32 from black to dark grey, in 2 x 2 blotches with single-texel grain over them.
    Span(p, 1, 32, {0, 0, 0}, {44, 42, 40});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t blotch = Hash(uint32_t((y / 2) * w + x / 2) + uint32_t(frame) * 919) % 20;
        const uint32_t grain = Hash(uint32_t(y * w + x) + uint32_t(frame) * 389) % 12;
        at(x, y) = uint8_t(1 + blotch + grain);
      }
  } else if (pattern == "skydome") {
    // The sky from the zenith (top row, deep blue) to the horizon (bottom row, pale), with soft
    // clouds that repeat across the width so that the picture tiles around the dome.
    Ramp(p, kSky, 3);
    const double turn = 6.2831853 / w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double cloud = std::sin(x * turn * 2 + phase) * std::sin(y * 0.2 + x * turn) +
                             0.5 * std::sin(x * turn * 5 - y * 0.15);
        const double t = h > 1 ? double(y) / (h - 1) : 0;
        at(x, y) = Index(0.15 + 0.75 * t + 0.08 * cloud * (1 - t));
      }
  } else if (pattern == "plating") {
    // Armour plates with dark seams and rivets, in the team colour of the frame: 0 black
    // (dark grey), 1 red, 2 green, 3 blue.
    static const uint8_t kTeams[4][2][3] = {{{24, 24, 28}, {120, 120, 128}},
                                            {{60, 8, 8}, {232, 72, 60}},
                                            {{8, 52, 12}, {72, 220, 80}},
                                            {{8, 16, 64}, {72, 112, 240}}};
    const auto& team = kTeams[((frame % 4) + 4) % 4];
    Ramp(p, team, 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int px = x % 16, py = y % 16;
        const bool seam = px == 0 || py == 0;
        const bool rivet = (px == 3 || px == 12) && (py == 3 || py == 12);
        const double grain = 0.04 * double(Hash(uint32_t(y * w + x)) & 7) / 7.0;
        at(x, y) = seam ? Index(0.1) : rivet ? Index(0.95) : Index(0.55 + 0.2 * double(py) / 16.0 + grain);
      }
  } else if (pattern == "panel") {
    Ramp(p, kPanel, 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        at(x, y) = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 240 : Index(0.2 + 0.1 * ((x ^ y) & 1));
  } else if (pattern == "hudmenu") {
    // The message panel's picture: the HUD's text colours at 8..14 and, at rows 10..19 of the
    // left 128 columns, the background of one menu line (a dark band, lighter at its top and
    // left edges). Everything else is index 0, the transparent colour key.
    static const uint8_t kText[7][3] = {{252, 200, 40},  {100, 220, 252}, {200, 232, 200}, {252, 252, 120},
                                        {120, 132, 120}, {252, 252, 252}, {120, 240, 120}};
    for (int i = 0; i < 7; ++i)
      for (int c = 0; c < 3; ++c) p->palette[(8 + i) * 3 + c] = kText[i][c];
    static const uint8_t kBandDark[3] = {12, 32, 20}, kBandLight[3] = {48, 100, 64};
    Span(p, 16, 16, kBandDark, kBandLight);
    for (int y = 10; y < std::min(h, 20); ++y)
      for (int x = 0; x < std::min(w, 128); ++x)
        at(x, y) = (y == 10 || x == 0) ? 31 : uint8_t(16 + (127 - x) * 6 / 127);
  } else if (pattern == "hudradar") {
    // The radar's picture: a dark green disc (1..8, lighter toward the rim) with range rings at
    // a quarter, half and three quarters of its radius and a cross through the centre (9), on
    // index 0. The compass ticks' colours 27..35 and the letters' 63 are light greens and white.
    static const uint8_t kDiscIn[3] = {0, 24, 8}, kDiscOut[3] = {8, 56, 20};
    Span(p, 1, 8, kDiscIn, kDiscOut);
    static const uint8_t kRing[3] = {40, 120, 56};
    Span(p, 9, 1, kRing, kRing);
    static const uint8_t kTickDim[3] = {60, 160, 80}, kTickBright[3] = {200, 252, 200};
    Span(p, 27, 9, kTickDim, kTickBright);
    static const uint8_t kWhite[3] = {252, 252, 252};
    Span(p, 63, 1, kWhite, kWhite);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, radius = std::min(w, h) / 2.0 - 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d > radius) continue;
        const double ring = std::fmod(d, radius / 4);
        const bool line = std::fabs(x - cx) < 0.6 || std::fabs(y - cy) < 0.6 || ring < 0.8 || d > radius - 1;
        at(x, y) = line ? 9 : uint8_t(1 + int(7 * d / radius));
      }
  } else if (pattern == "hudstatus") {
    // The status panel's picture: gauge segments painted in the reserved index ranges, which
    // the panel lights by remapping. Four team power gauges (16..79: segments base+1..base+15,
    // dark at base, bright at base+15), the power gauge (145..159), the two-value bar
    // (161..175, lit in 252..254 and 1..14, dark at 160) and eight small gauges (80..143:
    // segments base+1..base+7). Backing 200, frame 201, the rest 0 (the colour key).
    static const uint8_t kTeam[4][3] = {{252, 60, 40}, {60, 220, 60}, {60, 120, 252}, {252, 220, 40}};
    static const uint8_t kDark[3] = {16, 20, 16};
    for (int t = 0; t < 4; ++t) Span(p, 16 + 16 * t, 16, kDark, kTeam[t]);
    static const uint8_t kHull[3] = {100, 240, 100}, kShield[3] = {80, 200, 252}, kPower[3] = {252, 240, 80};
    for (int base : {88, 104, 120, 136}) Span(p, base, 8, kDark, kHull);
    for (int base : {80, 96, 112, 128}) Span(p, base, 8, kDark, kShield);
    Span(p, 144, 16, kDark, kPower);
    static const uint8_t kOff[3] = {32, 36, 32}, kBarLow[3] = {40, 60, 120}, kBarHigh[3] = {140, 180, 252};
    Span(p, 160, 16, kOff, kOff);
    Span(p, 1, 14, kBarLow, kBarHigh);
    static const uint8_t kBack[3] = {20, 28, 20}, kFrame[3] = {80, 120, 80};
    Span(p, 200, 1, kBack, kBack);
    Span(p, 201, 1, kFrame, kFrame);
    static const uint8_t kEdge[3] = {252, 160, 40}, kLost[3] = {140, 40, 20}, kLit[3] = {200, 252, 140};
    Span(p, 252, 1, kEdge, kEdge);
    Span(p, 253, 1, kLost, kLost);
    Span(p, 254, 1, kLit, kLit);
    auto box = [&](int x0, int y0, int bw, int bh, uint8_t v) {
      for (int y = std::max(0, y0); y < std::min(h, y0 + bh); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x0 + bw); ++x) at(x, y) = v;
    };
    // The panel's art fills the bottom 64 rows; a taller picture is the colour key above them, so
    // that the panel, placed by its full texture height, still ends at the screen's bottom.
    const int top = std::max(0, h - 64);
    box(0, top, w, h - top, 201);
    box(1, top + 1, w - 2, h - top - 2, 200);
    // A gauge: segments first..first+count-1 from left to right, each segW wide with a gap.
    auto gauge = [&](int x0, int y0, int first, int count, int segW, int segH) {
      for (int i = 0; i < count; ++i) box(x0 + i * segW, top + y0, segW - 1, segH, uint8_t(first + i));
    };
    for (int t = 0; t < 4; ++t) gauge(8, 8 + 8 * t, 16 + 16 * t + 1, 15, 8, 6);
    gauge(136, 8, 145, 15, 7, 6);
    gauge(136, 18, 161, 15, 7, 8);
    const int hullBases[4] = {88, 104, 120, 136}, shieldBases[4] = {80, 96, 112, 128};
    for (int q = 0; q < 4; ++q) {
      gauge(136, 32 + 7 * q, hullBases[q] + 1, 7, 8, 5);
      gauge(196, 32 + 7 * q, shieldBases[q] + 1, 7, 8, 5);
    }
  } else if (pattern == "hudmodules") {
    // The module list's picture: text colours 8 (title), 16 active, 17 inactive, 18 selected,
    // 20 key symbols; a dark backing 24 inside a frame 25 and a title band 26.
    static const uint8_t kText[5][3] = {{252, 200, 40}, {120, 240, 120}, {120, 132, 120}, {252, 252, 120}, {100, 220, 252}};
    const int textIndex[5] = {8, 16, 17, 18, 20};
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c) p->palette[textIndex[i] * 3 + c] = kText[i][c];
    static const uint8_t kBack[3] = {16, 28, 20}, kFrame[3] = {72, 120, 80}, kBand[3] = {36, 64, 44};
    Span(p, 24, 1, kBack, kBack);
    Span(p, 25, 1, kFrame, kFrame);
    Span(p, 26, 1, kBand, kBand);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        at(x, y) = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 25 : y < 10 ? 26 : 24;
  } else if (pattern == "hudwpoint") {
    // The waypoint marker's picture: a ring (2) near the edge around a clear middle, where the
    // distance and the number are written in the text colour 1; index 0 is the colour key.
    static const uint8_t kText[3] = {252, 252, 120}, kRing[3] = {252, 200, 40};
    Span(p, 1, 1, kText, kText);
    Span(p, 2, 1, kRing, kRing);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double r = std::hypot(x - (w - 1) / 2.0, y - (h - 1) / 2.0);
        at(x, y) = (r >= w / 2.0 - 3 && r < w / 2.0 - 1) ? 2 : 0;
      }
  } else if (pattern == "hudinfo") {
    // An info box's texture: cleared to the colour key 0 by the box, which writes its text in
    // colour + 1: 1 magenta, 2 red, 3 green, 4 blue (the teams), 5 yellow, 6 white. The frame
    // (7) shows until the first repaint.
    static const uint8_t kTeams[6][3] = {{252, 80, 252}, {252, 60, 40}, {60, 240, 60},
                                         {80, 140, 252}, {252, 240, 60}, {252, 252, 252}};
    for (int i = 0; i < 6; ++i) Span(p, 1 + i, 1, kTeams[i], kTeams[i]);
    static const uint8_t kFrame[3] = {80, 120, 80};
    Span(p, 7, 1, kFrame, kFrame);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 7 : 0;
  } else if (pattern == "hudicon") {
    // A help icon: a bright frame (1) with an arrow (2) in the middle pointing down, right, up
    // or left by frame; index 0 is the colour key.
    static const uint8_t kFrame[3] = {252, 220, 60}, kArrow[3] = {252, 160, 40};
    Span(p, 1, 1, kFrame, kFrame);
    Span(p, 2, 1, kArrow, kArrow);
    const int size = std::min(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
        // The arrow in its own frame: u across, v along the direction it points.
        const int dx = x - w / 2, dy = y - h / 2;
        int u = dx, v = dy;
        switch (frame & 3) {
          case 1: u = dy, v = dx; break;
          case 2: u = dx, v = -dy; break;
          case 3: u = dy, v = -dx; break;
        }
        const int shaft = size / 16, head = size / 4;
        const bool arrow = (v < 0 && v > -head && std::abs(u) <= shaft) || (v >= 0 && v < head && std::abs(u) < head - v);
        at(x, y) = border ? 1 : arrow ? 2 : 0;
      }
  } else if (pattern == "hudmpscore") {
    // The target panel's "mpscore.pcx": the summary's backing in the top half and the bonus
    // award's below, each a framed band behind the value column (right edge at x 55) and the
    // label column (from x 66). Text colours 16 (values and labels) and 18 (totals).
    static const uint8_t kText[3] = {160, 240, 160}, kBright[3] = {252, 252, 252};
    Span(p, 16, 1, kText, kText);
    Span(p, 18, 1, kBright, kBright);
    static const uint8_t kBack[3] = {12, 40, 20}, kFrame[3] = {60, 140, 80}, kLine[3] = {32, 88, 48};
    static const uint8_t kBonusBack[3] = {48, 36, 8}, kBonusFrame[3] = {200, 160, 40}, kBonusLine[3] = {120, 96, 24};
    Span(p, 40, 1, kBack, kBack);
    Span(p, 41, 1, kFrame, kFrame);
    Span(p, 42, 1, kLine, kLine);
    Span(p, 44, 1, kBonusBack, kBonusBack);
    Span(p, 45, 1, kBonusFrame, kBonusFrame);
    Span(p, 46, 1, kBonusLine, kBonusLine);
    const int half = h / 2;
    for (int y = 0; y < h; ++y) {
      const bool bonus = y >= half;
      const int top = bonus ? half : 0, bottom = bonus ? h - 1 : half - 1;
      const int row = y - top;
      const uint8_t back = bonus ? 44 : 40, frame = bonus ? 45 : 41, line = bonus ? 46 : 42;
      for (int x = 0; x < w; ++x) {
        const bool edge = x == 0 || x == w - 1 || y == top || y == bottom;
        // The rule above the totals (panel rows 56 and 70) and the gap between the columns.
        const bool rule = row == (bonus ? 50 : 36) || x == 60;
        at(x, y) = edge ? frame : rule ? line : back;
      }
    }
  } else if (pattern == "hudreticule") {
    // The aiming cross "reticule.pcx": four arms with a gap around the centre and a small
    // centre dot in a bright green (1) with darker tips (2), on black (0, the colour key).
    static const uint8_t kCross[3] = {120, 252, 120}, kTip[3] = {40, 160, 60};
    Span(p, 1, 1, kCross, kCross);
    Span(p, 2, 1, kTip, kTip);
    const int cx = w / 2, cy = h / 2, reach = std::min(w, h) / 2 - 1, gap = std::max(2, reach / 4);
    for (int d = gap; d <= reach; ++d) {
      const uint8_t v = d > reach - 2 ? 2 : 1;
      for (int s = -1; s <= 0; ++s) {  // arms two pixels thick
        if (cx + d < w) at(cx + d, cy + s) = v;
        if (cx - d >= 0) at(cx - d, cy + s) = v;
        if (cy + d < h) at(cx + s, cy + d) = v;
        if (cy - d >= 0) at(cx + s, cy - d) = v;
      }
    }
    for (int y = cy - 1; y <= cy; ++y)
      for (int x = cx - 1; x <= cx; ++x) at(x, y) = 1;
  } else {
    return false;
  }
  return true;
}
