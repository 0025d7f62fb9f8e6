/*
 * Keeps a list of coloured point lights tied to game objects and adds them to vertex colours.
 * Ticking moves live lights with their owners and fades released ones; a gather picks those
 * nearest the camera, LightsAtPoint narrows them to the ones reaching and facing a point, and the
 * vertex functions sum that selection. The chosen and selected lists are shared state, so the
 * order is gather, set the space, select, then light vertices. A new selection replaces the last
 * one, along with the strength stored in its lights.
 */
#include "obj3d/dynamic_lights.h"

#include <algorithm>
#include <cmath>

#include "inc/math/node_pool.h"
#include "inc/math/random_table.h"
#include "obj3d/render_view.h"

namespace {

// Channels are fractions of 256, so 256 passes the full strength and 128 half of it. A non-zero
// tint makes the packed vertex path write specular too.
struct LightColour {
  int32_t red, green, blue;
  uint8_t tint;
};
// By light type 1..7; any other type is the tinting orange.
constexpr LightColour kLightColours[] = {
    {256, 128, 0, 1},  {256, 0, 0, 0},     {0, 256, 0, 0},     {40, 40, 256, 0},
    {256, 256, 0, 0},  {256, 0, 256, 0},   {0, 256, 256, 0},   {256, 256, 256, 0},
};

constexpr int kMaxChosen = 8;

NodePool<DynLight> pool;
IntrusiveList<DynLight> lights;
RandomIntTable flickerTable;
DynLight* chosen[kMaxChosen];
float chosenDistance[kMaxChosen];
int32_t chosenCount = 0;
DynLight* selected[kMaxChosen];
int32_t selectedCount = 0;
Matrix4 lightSpace;
bool retransform = false;

// Does its work on the first query after a gather or a change of space and returns at once on
// later ones, so the flicker holds still in between.
void TransformChosen() {
  if (!retransform) return;
  retransform = false;
  for (int32_t i = 0; i < chosenCount; ++i) {
    DynLight& l = *chosen[i];
    Vec3 p;
    p.Transform(Vec3{l.x, l.y, l.z}, lightSpace);
    l.lx = p.x, l.ly = p.y, l.lz = p.z;
    l.flicker = flickerTable.Next();
  }
}

// The owner's word is read at every gather, during the fade as well, so it must stay readable
// until the light is back in the pool.
bool Hidden(const DynLight& l) { return l.ownerHidden && *l.ownerHidden != 0; }

}  // namespace

// A second call during the fade restarts the four ticks but does not give back colour already
// lost.
void DynLight::Release() { state = 4; }

void InitDynamicLights() {
  FreeDynamicLights();
  pool.Create(kDynamicLightPool);
  lights = IntrusiveList<DynLight>{};
  lights.pool = &pool;
  flickerTable.Fill(0, 60);
}

DynLight* AddDynamicLight(const int32_t* ownerPosition, int32_t type, float size, float intensity,
                          const int32_t* ownerHidden) {
  DynLight* l = pool.Take();
  if (!l) return nullptr;
  l->ownerPosition = ownerPosition;
  l->ownerHidden = ownerHidden;
  if (ownerPosition) l->x = float(ownerPosition[0]), l->y = float(ownerPosition[1]), l->z = float(ownerPosition[2]);
  l->state = 0;
  l->type = type;
  const LightColour& c = kLightColours[type >= 1 && type <= 7 ? type : 0];
  l->red = c.red, l->green = c.green, l->blue = c.blue, l->tint = c.tint;
  l->radius = 4 * size;
  l->radius2 = l->radius * l->radius;
  // Makes the strength at the centre equal intensity times the facing factor: size 50 and
  // intensity 200 give radius 200 and falloff 0.005, and 40000 x 0.005 is 200 again. A size of 0
  // gives falloff 0 and so no light.
  l->falloff = l->radius2 > 0 ? intensity / l->radius2 : 0;
  lights.Append(l);
  return l;
}

void TickDynamicLights() {
  for (DynLight* l = lights.first; l;) {
    DynLight* next = l->next;
    if (l->state == 0) {
      if (l->ownerPosition) {
        l->x = float(l->ownerPosition[0]), l->y = float(l->ownerPosition[1]), l->z = float(l->ownerPosition[2]);
      }
    } else {
      --l->state;
      // A full channel goes 256, 216, 176, 136, 96, and the light is freed in the same tick that
      // reaches 96.
      for (int32_t* c : {&l->red, &l->green, &l->blue}) {
        if (*c != 0) *c = std::max(0, *c - 40);
      }
      if (l->state == 0) {
        // A freed node must not stay among the chosen. The last entry fills the gap, and stepping
        // i back gets that entry checked too.
        for (int32_t i = 0; i < chosenCount; ++i) {
          if (chosen[i] == l) chosen[i--] = chosen[--chosenCount];
        }
        lights.Release(l);
      }
    }
    l = next;
  }
}

void FreeDynamicLights() {
  while (lights.first) lights.Release(lights.first);
  pool = NodePool<DynLight>{};
  lights = IntrusiveList<DynLight>{};
  chosenCount = selectedCount = 0;
}

int32_t LiveDynamicLights() { return lights.count; }

int32_t GatherLightsNearCamera(const Vec3& camera) {
  const int32_t limit = View.detail > 0 ? 4 : 8;
  chosenCount = 0;
  int32_t farthest = 0;
  for (DynLight* l = lights.first; l; l = l->next) {
    if (Hidden(*l)) continue;
    const float dx = l->x - camera.x, dy = l->y - camera.y, dz = l->z - camera.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (chosenCount < limit) {
      chosen[chosenCount] = l;
      chosenDistance[chosenCount] = d;
      if (d > chosenDistance[farthest]) farthest = chosenCount;
      ++chosenCount;
      continue;
    }
    if (d >= chosenDistance[farthest]) continue;
    chosen[farthest] = l;
    chosenDistance[farthest] = d;
    // The newcomer may not be the farthest now: with 9, 25, 4 and 16 kept, a light at 10 replaces
    // 25, and 16 becomes the distance to beat.
    for (int32_t i = 0; i < chosenCount; ++i) {
      if (chosenDistance[i] > chosenDistance[farthest]) farthest = i;
    }
  }
  retransform = true;
  selectedCount = 0;
  return chosenCount;
}

void SetLightSpace(const Matrix4& m) {
  lightSpace = m;
  retransform = true;
}

int32_t LightsAtPoint(const Vec3& p, const Vec3& n, float reach) {
  TransformChosen();
  selectedCount = 0;
  for (int32_t i = 0; i < chosenCount; ++i) {
    DynLight& l = *chosen[i];
    Vec3 d{l.lx - p.x, l.ly - p.y, l.lz - p.z};
    // The reach is added to a squared radius, so it is itself in squared units.
    if (!(l.radius2 + reach > d.x * d.x + d.y * d.y + d.z * d.z)) continue;
    d.Normalize();
    // For a unit normal the 0.2 admits lights slightly behind the surface: a cosine of -0.1 gives
    // 0.1, and a scale of 0.6 x falloff.
    const float facing = d.x * n.x + d.y * n.y + d.z * n.z + 0.2f;
    if (facing <= 0) continue;
    l.scale = (facing + 0.5f) * l.falloff;
    selected[selectedCount++] = &l;
  }
  return selectedCount;
}

bool LightReachesPoint(const Vec3& p, float reach) {
  TransformChosen();
  for (int32_t i = 0; i < selectedCount; ++i) {
    const DynLight& l = *selected[i];
    const float dx = l.lx - p.x, dy = l.ly - p.y, dz = l.lz - p.z;
    if (l.radius2 + reach > dx * dx + dy * dy + dz * dz) return true;
  }
  return false;
}

namespace {
// The summed light of the selected lights at a point, per channel; false when none adds.
bool SumLight(const Vec3& p, int32_t sum[3], bool* tinted) {
  // Uses the positions and scales left by the last query, so after a change of space a query must
  // run first.
  sum[0] = sum[1] = sum[2] = 0;
  bool any = false;
  for (int32_t i = 0; i < selectedCount; ++i) {
    const DynLight& l = *selected[i];
    const float dx = l.lx - p.x, dy = l.ly - p.y, dz = l.lz - p.z;
    if (std::fabs(dx) >= l.radius || std::fabs(dy) >= l.radius || std::fabs(dz) >= l.radius) continue;
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 >= l.radius2) continue;
    int32_t g = static_cast<int32_t>((l.radius2 - d2) * l.scale);
    if (g <= 0) continue;
    g += l.flicker;
    // A strength of 100 on a channel of 128 adds 50.
    sum[0] += (g * l.red) >> 8;
    sum[1] += (g * l.green) >> 8;
    sum[2] += (g * l.blue) >> 8;
    if (l.tint) *tinted = true;
    any = true;
  }
  return any;
}
}  // namespace

bool LightVertexPacked(const Vec3& p, uint32_t* colour, uint32_t* specular) {
  int32_t sum[3];
  bool tinted = false;
  if (!SumLight(p, sum, &tinted)) return false;
  uint32_t out = *colour & 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    const int32_t v = std::min<int32_t>(255, int32_t((*colour >> shift) & 0xFF) + sum[c]);
    out |= uint32_t(v) << shift;
  }
  *colour = out;
  // Specular is replaced by an eighth of the whole sum, untinted lights included, once a tinted
  // light contributed; otherwise the caller's value stays.
  if (tinted && specular) {
    *specular = 0;
    for (int c = 0; c < 3; ++c) *specular |= uint32_t(std::min<int32_t>(255, sum[c] / 8)) << (16 - 8 * c);
  }
  return true;
}

bool LightVertexFloat(const Vec3& p, ColorRGBA& colour) {
  int32_t sum[3];
  bool tinted = false;
  if (!SumLight(p, sum, &tinted)) return false;
  colour.r = std::min(255.0f, colour.r + float(sum[0]));
  colour.g = std::min(255.0f, colour.g + float(sum[1]));
  colour.b = std::min(255.0f, colour.b + float(sum[2]));
  colour.Repack();
  return true;
}

int32_t ChosenLights(const DynLight** out, int32_t max) {
  int32_t n = 0;
  for (; n < chosenCount && n < max; ++n) out[n] = chosen[n];
  return n;
}
