/*
 * Places a map's extra objects and sets its sky, fog and rain. Markers and elevators are put at or
 * between the reference points of the world mesh, which are read afresh by each call. The sky draw
 * mode picks a row of kEnvironments, so SetSkyDrawMode has to come before SetUpEnvironment to have
 * an effect on it.
 */
#include "game/messages/map_extras.h"

#include "game/entities/entity_create.h"
#include "game/world/game_object.h"
#include "inc/config/preferences.h"
#include "inc/render_globals.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/glide_backend.h"
#include "obj3d/render_settings.h"
#include "obj3d/world_meshes.h"

int32_t ElevatorId = -1;

namespace {

int skyDrawMode = 3;
int skyDomeOn = 1;

// Keep leaves skyDomeOn as it was, which is 1 after ResetMapExtras.
enum class Dome { Keep, FromPreference, Off };
enum class Fog { Off, On, FromPreference };
// The environment of each sky draw mode.
struct Environment {
  Dome dome;
  Fog fog;
  uint8_t r, g, b;
  const char* texture;
  bool rain;
};
constexpr Environment kEnvironments[] = {
    {Dome::FromPreference, Fog::Off, 82, 78, 74, "1env", false},
    {Dome::Keep, Fog::On, 21, 35, 63, "2env", false},
    {Dome::Keep, Fog::On, 70, 62, 62, "3env", true},
    {Dome::Keep, Fog::On, 30, 28, 40, "4env", true},
    {Dome::Off, Fog::FromPreference, 0, 0, 0, "5env", false},
};
constexpr float kGlideFogDensity = 0.003f;
constexpr float kD3DFogDensity = 0.00003f;

constexpr int kMaxPoints = 64;
constexpr int32_t kMarkerBelow = 800;

struct Elevator {
  int32_t kind;
  int32_t heading;
};

// Puts the elevator at the midpoint of a and b; x values 100 and 301 give 200, as the division
// drops the half. The heading is set afterwards on the created object, and only if there is one.
// The id is returned as CreateEntityAt gave it.
int32_t PlaceElevator(const int (&a)[3], const int (&b)[3], const Elevator& e) {
  const int32_t id = CreateEntityAt(e.kind, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, 0);
  if (GameObject* object = id > 0 ? PhysicsOfId(id) : nullptr) object->heading = e.heading;
  return id;
}

}  // namespace

void SetSkyDrawMode(int mode) { skyDrawMode = mode; }
int SkyDrawMode() { return skyDrawMode; }
bool SkyDomeOn() { return skyDomeOn != 0; }

void PlaceMapMarkers() {
  int points[kMaxPoints][3];
  const int n = GetWorldReferencePoints(points, kMaxPoints);
  for (int i = 0; i < n; ++i) {
    // Adding to y moves the object down.
    CreateEntityAt(172, points[i][0], points[i][1] + kMarkerBelow, points[i][2], 0);
    CreateEntityAt(149, points[i][0], points[i][1], points[i][2], 0);
  }
}

void CreateElevator() {
  int points[kMaxPoints][3];
  const int n = GetWorldReferencePoints(points, kMaxPoints);
  if (MapType == 9) {
    // Points are taken two at a time and an odd last one is left out: five points make pairs 0 and
    // 1. The third pair alone is turned to 1024.
    for (int pair = 0; 2 * pair + 1 < n; ++pair)
      PlaceElevator(points[2 * pair], points[2 * pair + 1], Elevator{131, pair == 2 ? 1024 : 0});
  } else if ((MapType == 15 || MapType == 17) && n >= 4) {
    PlaceElevator(points[0], points[1], Elevator{154, 2048});
    // Only the second elevator's id is kept.
    ElevatorId = PlaceElevator(points[2], points[3], Elevator{155, 0});
  }
}

void SetUpEnvironment() {
  // A mode outside 0 to 4 falls back to 3, which also keeps the table index in range.
  const int mode = skyDrawMode >= 0 && skyDrawMode <= 4 ? skyDrawMode : 3;
  const Environment& e = kEnvironments[mode];
  if (e.dome == Dome::FromPreference) skyDomeOn = Prefs.skydome;
  if (e.dome == Dome::Off) skyDomeOn = 0;
  FogOn = e.fog == Fog::On ? 1 : e.fog == Fog::Off ? 0 : Prefs.Fog;
  // Rain is only ever switched on here; the rows without rain leave RainOn alone.
  if (e.rain) RainOn = 1;
  SetEnvironmentTexture(e.texture);
  // Packs the colour as 0xRRGGBB: 21, 35, 63 becomes 0x15233F.
  const uint32_t rgb = uint32_t{e.r} << 16 | uint32_t{e.g} << 8 | e.b;
  if (UseGlide) {
    GlideSetFog(kGlideFogDensity, rgb);
  } else {
    // The switch first: applying the fog clears it again in the alpha texture modes, whose
    // surfaces get no fog table (fog there would take every pixel to a colour never set).
    D3DEnableFog(FogOn);
    D3DSetFog(kD3DFogDensity, rgb);
  }
}

void ResetMapExtras() {
  skyDrawMode = 3;
  skyDomeOn = 1;
  ElevatorId = -1;
}
