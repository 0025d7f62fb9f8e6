#include "game/hud/world_labels.h"

#include "game/hud/info_box.h"
#include "game/hud/waypoint_marker.h"
#include "game/messages/follow_camera.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/world_effects.h"
#include "inc/math/vec3.h"
#include "obj3d/render_view.h"

namespace {

// Distances are shown in tens of feet: 960 world units.
constexpr int32_t kTensOfFeet = 960;

}  // namespace

bool WorldPointOnScreen(const Vec3i& point, float* x, float* y) {
  Vec3 view;
  view.Transform(Vec3{float(point.x), float(point.y), float(point.z)}, WorldViewMatrix());
  if (OutcodeOf(view.x, view.y, view.z) != 0) return false;
  ProjectToScreen(view, x, y);
  return true;
}

bool DrawPanelAt(HudPanel& panel, const Vec3i& point) {
  if (!panel.created) return false;
  float sx = 0, sy = 0;
  if (!WorldPointOnScreen(point, &sx, &sy)) return false;
  panel.x = int(sx) - panel.width / 2;
  panel.y = int(sy) - panel.height / 2;
  panel.Draw();
  return true;
}

void DrawWorldLabels() {
  const PodObject* player = GetPlayerPod();
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    if (pod->alive) PodLabelBand(pod->id, DistanceToPlayer(pod->position));
  }
  WaypointMarker& marker = TheWaypointMarker();
  Vec3i waypoint;
  if (GetActiveWaypoint(&waypoint)) {
    const int tens = DistanceToPlayer(waypoint) / kTensOfFeet;
    if (tens != marker.distance) {
      marker.distance = tens;
      marker.Refresh();
    }
  }
  RefreshPodLabels();
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod)) {
    if (!pod->alive || !pod->labelEntity) continue;
    // The local walker's own label would hang over its cockpit: only the follow camera sees it.
    if (pod == player && !FollowCameraOn) continue;
    DrawPanelAt(pod->infoBox, pod->labelEntity->position);
  }
  Vec3i markerPoint;
  if (GetWaypointMarkerPoint(&markerPoint)) DrawPanelAt(marker, markerPoint);
}
