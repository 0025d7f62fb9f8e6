// The view set-up and the polygon pipeline are not built yet: the view is a 90-degree frustum
// looking along +z from the object matrix's space, and submitted polygons are only counted
// (and recorded for tests), never drawn.
#include "obj3d/render_view_seam.h"

#include "game/math/vec3.h"

namespace {
Matrix4 g_objectMatrix;
float g_far = 200000.0f;
bool g_recording = false;
std::vector<SubmittedPolygon> g_submitted;
constexpr float kNear = 1.0f;
}  // namespace

void SetObjectMatrix(const Matrix4& m) { g_objectMatrix = m; }
const Matrix4& ObjectMatrix() { return g_objectMatrix; }
void SetFarDistanceValue(float far) { g_far = far; }
float FarDistanceValue() { return g_far; }

uint32_t ViewOutcode(const Vec3& p, Vec3* view) {
  Vec3 v;
  v.Transform(p, g_objectMatrix);
  if (view) *view = v;
  uint32_t code = 0;
  if (v.z < kNear) code |= kOutNear;
  if (v.z > g_far) code |= kOutFar;
  if (v.x < -v.z) code |= kOutLeft;
  if (v.x > v.z) code |= kOutRight;
  if (v.y < -v.z) code |= kOutTop;
  if (v.y > v.z) code |= kOutBottom;
  return code;
}

bool SubmitPolygon(MeshPolygon* polygon, int32_t mode, bool clip) {
  if (g_recording) g_submitted.push_back({polygon, mode, clip});
  return false;  // nothing is drawn yet
}

void RecordSubmissions(bool on) {
  g_recording = on;
  g_submitted.clear();
}
std::vector<SubmittedPolygon>& Submissions() { return g_submitted; }
