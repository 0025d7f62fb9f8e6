// The camera, player control and map extras are not built yet: nothing moves and no key acts.
#include "game/messages/camera_seam.h"

#include <cstdio>

#include "game/math/transform.h"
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
void SetUpEnvironment() {}
void SetSkyDrawMode(int) {}
int SkyDrawMode() { return 0; }
bool SkyDomeOn() { return false; }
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
