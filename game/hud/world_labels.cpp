#include "game/hud/world_labels.h"

#include <algorithm>

#include "game/hud/info_box.h"
#include "game/hud/waypoint_marker.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/world_effects.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vec3.h"
#include "inc/render_globals.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_backend.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"

namespace {

// Distances are shown in tens of feet: 960 world units.
constexpr int32_t kTensOfFeet = 960;
// Labels beyond this view depth are not drawn (as the unfiltered screen-sized sprites of the
// renderer are not).
constexpr float kLabelDepth = 30000.0f;

// The living walker whose label box has the slot, or null.
PodObject* WalkerOfLabelSlot(int slot) {
  for (PodObject* pod = GetFirstPod(); pod; pod = GetNextPod(pod))
    if (pod->infoBox.slot == slot) return pod->alive ? pod : nullptr;
  return nullptr;
}

// A panel drawn with the objects, its own size on the screen, centred where the point projects
// and at the point's depth, in its own colours (its texture's colour 0 left out). Its texture is
// the one the panel paints, selected by its slot; the renderer's texture choice is then
// forgotten, so the next object selects its own again.
bool DrawPanelAtPoint(HudPanel& panel, const Vec3i& point) {
  if (!panel.created) return false;
  Vec3 v;
  v.Transform(Vec3{float(point.x), float(point.y), float(point.z)}, WorldViewMatrix());
  if (v.z < View.nearZ || v.z > kLabelDepth) return false;
  const float w = 2.0f / v.z;
  const float cx = w * v.x * View.halfWidth + View.centreX, cy = w * v.y * View.halfHeight + View.centreY;
  const float hx = float(panel.width) / 2, hy = float(panel.height) / 2;
  // Glide takes texture coordinates in its own units (the aspect scale); Rerado3D 0..1.
  const float uUnit = UseGlide ? panel.uScale : 1.0f, vUnit = UseGlide ? panel.vScale : 1.0f;
  const float xs[4] = {cx - hx, cx + hx, cx + hx, cx - hx}, ys[4] = {cy - hy, cy - hy, cy + hy, cy + hy};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  D3DTLVERTEX quad[4];
  for (int i = 0; i < 4; ++i)
    quad[i] = D3DTLVERTEX{xs[i], ys[i], std::min(1.0f, 100 * w), w, 0xFFFFFFFFu, 0, us[i] * uUnit, vs[i] * vUnit};
  D3DTLVERTEX clipped[16];
  const int n = ClipScreenPolygon(quad, 4, clipped);
  if (n < 3) return false;
  RenderBackend& backend = ActiveRenderBackend();
  backend.AlphaState(1);
  backend.SetTextureSlot(panel.textureId);
  backend.DrawPolygon(n, clipped);
  backend.AlphaState(0);
  SelectRenderTexture(-1);
  return true;
}

}  // namespace

void RefreshWorldLabels() {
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
}

bool DrawLabelEntity(const Effect& e) {
  if (e.kind == E_INFO) {
    PodObject* pod = e.value >= 0 && e.value < kInfoBoxSlots ? WalkerOfLabelSlot(e.value) : nullptr;
    return pod && DrawPanelAtPoint(pod->infoBox, e.position);
  }
  Vec3i point;
  if (e.kind != E_WAYPOINT || !GetWaypointMarkerPoint(&point)) return false;
  return DrawPanelAtPoint(TheWaypointMarker(), e.position);
}
