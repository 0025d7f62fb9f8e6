// The camera, player control and map extras are not built yet: nothing moves and no key acts;
// of the environment only the sky dome switch and the fog are set.
#include "game/messages/camera_seam.h"

#include <cstdio>

#include "game/math/transform.h"
#include "game/config/preferences.h"
#include "inc/render_globals.h"
#include "obj3d/d3d_backend.h"
#include "game/math/vec3i.h"

void PlayerInputStep() {}
void PlaceCamera() {}
const Transform& CameraTransform() {
  static const Transform camera;  // stays at the origin until the camera exists
  return camera;
}
void BindFollowCamera() {}
void LayoutHud(int, int) {}
void PlaceMapMarkers() {}
void CreateElevator() {}
namespace {
int skyDrawMode = 3;
int skyDomeOn = 1;

// The environment by sky draw mode: fog switch (-1 = the Fog preference) and fog colour.
// The environment textures and the rain are not built yet.
struct Environment {
  int fog;
  uint32_t colour;
};
constexpr Environment kEnvironments[] = {
    {0, 0x524E4A}, {1, 0x15233F}, {1, 0x463E3E}, {1, 0x1E1C28}, {-1, 0x000000},
};
}  // namespace

void SetSkyDrawMode(int mode) { skyDrawMode = mode; }
int SkyDrawMode() { return skyDrawMode; }
bool SkyDomeOn() { return skyDomeOn != 0; }

void SetUpEnvironment() {
  if (skyDrawMode < 0 || skyDrawMode > 4) return;
  if (skyDrawMode == 0) skyDomeOn = Prefs.skydome;
  if (skyDrawMode == 4) skyDomeOn = 0;
  const Environment& e = kEnvironments[skyDrawMode];
  if (UseGlide) return;  // the Glide fog is not built yet
  D3DEnableFog(e.fog < 0 ? Prefs.Fog : e.fog);
  D3DSetFog(0.00003f, e.colour);
}
bool ScreenBurstStep() { return false; }
void ScreenBurstDraw() {}
void DebugKeyCommand(int) {}
namespace {
int32_t g_messageCount = 0;
char g_lastMessage[256] = "";
}  // namespace

void DisplayMessage(const char* text) {
  ++g_messageCount;
  std::snprintf(g_lastMessage, sizeof g_lastMessage, "%s", text ? text : "");
}
int32_t DisplayedMessageCount() { return g_messageCount; }
const char* LastDisplayedMessage() { return g_lastMessage; }
void ClearDisplayedMessages() {
  g_messageCount = 0;
  g_lastMessage[0] = '\0';
}

namespace {
bool g_dropPointSet = false;
Vec3i g_dropPoint;
}  // namespace

bool GetDropPoint(Vec3i* out) {
  if (!g_dropPointSet) return false;
  *out = g_dropPoint;
  return true;
}

void SetDropPoint(const Vec3i* point) {
  g_dropPointSet = point != nullptr;
  if (point) g_dropPoint = *point;
}
