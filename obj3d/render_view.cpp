/*
 * Holds the shared View record and the functions that keep its dependent values in step.
 * SetRenderClipRect derives the centre and half sizes that every projection uses, and
 * SetObjectMatrix derives the camera position in object space and starts a new transform
 * generation. SetViewVector also copies the global ambient light, so those globals must be set
 * before it is called. The remaining functions classify points against the view pyramid and
 * project them with the same state.
 */
#include "obj3d/render_view.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "inc/render_globals.h"
#include "obj3d/anim_texture.h"
#include "obj3d/dynamic_lights.h"

RenderView View;

namespace {
ColorRGBA viewBaseLight;
float viewAmbient[3] = {0, 0, 0};
}  // namespace

bool SetRenderClipRect(int x0, int y0, int x1, int y1) {
  // An empty view would reach the clipper as a polygon it cannot place; the old view stays.
  if (x1 < x0 || y1 < y0) {
    std::fprintf(stderr,
                 "Refused the empty or inverted view rectangle (%d,%d)-(%d,%d); the view stays (%d,%d)-(%d,%d).\n", x0,
                 y0, x1, y1, int(View.x0), int(View.y0), int(View.x1), int(View.y1));
    return false;
  }
  View.x0 = float(x0);
  View.y0 = float(y0);
  // The added 0.9 makes the last pixel belong to the view: corners 0 and 639 give a half width of
  // 319.95.
  View.x1 = float(x1) + 0.9f;
  View.y1 = float(y1) + 0.9f;
  View.halfWidth = (View.x1 - View.x0) / 2;
  View.halfHeight = (View.y1 - View.y0) / 2;
  View.centreX = View.x0 + View.halfWidth;
  View.centreY = View.y0 + View.halfHeight;
  return true;
}

bool SetViewPercent(int percent) {
  // The 64-bit product cannot overflow before the range check. Half of 640x480 gives 320x240
  // placed at 160,120, with corners up to 479,359. Above 100 percent the origin turns negative,
  // which is accepted.
  const int64_t w = int64_t{percent} * ScreenWidth / 100, h = int64_t{percent} * ScreenHeight / 100;
  if (w < 1 || h < 1 || w > INT32_MAX || h > INT32_MAX) {
    std::fprintf(stderr, "Refused the view of %d percent of %dx%d: it is %s.\n", percent, ScreenWidth, ScreenHeight,
                 w < 1 || h < 1 ? "empty" : "too large");
    return false;
  }
  const int x = int((ScreenWidth - w) / 2), y = int((ScreenHeight - h) / 2);
  return SetRenderClipRect(x, y, int(x + w - 1), int(y + h - 1));
}

void SetViewOrigin(int32_t x, int32_t y, int32_t z) {
  View.camera[0] = float(x), View.camera[1] = float(y), View.camera[2] = float(z);
}

void SetViewVector(int32_t x, int32_t y, int32_t z) {
  View.viewVector[0] = float(x), View.viewVector[1] = float(y), View.viewVector[2] = float(z);
  const float length = std::sqrt(float(x) * float(x) + float(y) * float(y) + float(z) * float(z));
  View.viewLength2 = 2 * length;
  // A zero vector gets scale 0 instead of a division by zero.
  View.projectionScale = length > 0 ? 256.0f / (2 * length) : 0.0f;
  viewBaseLight = AmbientBaseLight;
  for (int i = 0; i < 3; ++i) viewAmbient[i] = AmbientFactors[i];
}

void SetWorldViewMatrix(const Matrix4& worldToView) { View.worldToView = worldToView; }
const Matrix4& WorldViewMatrix() { return View.worldToView; }

void SetObjectMatrix(const Matrix4& m) {
  View.object = m;
  // The camera is the origin of view space; taking it back through m gives its place in object
  // space.
  View.objectCamera.InverseTransform(Vec3{0, 0, 0}, m);
  // Vertices transformed under the previous matrix must no longer match.
  NextTransformGeneration();
}

const Matrix4& ObjectMatrix() { return View.object; }

void NextTransformGeneration() {
  if (++View.generation == 0) View.generation = 1;
}

void SetFarDistance(float d, bool absolute) {
  View.farZ = absolute ? d : View.farZ + d;
  // The bound applies to relative changes too: 5000 with d = -3000 ends at 4000, not 2000.
  if (View.farZ < 4000.0f) View.farZ = 4000.0f;
}

float FarDistance() { return View.farZ; }

void SetDetailFromFrameRate(int fps) {
  if (fps >= 23) View.detail = 0;
  else if (fps >= 18) View.detail = 1;
  else if (fps >= 12) View.detail = 2;
  else if (fps >= 8) View.detail = 3;
  else View.detail = 4;
}

void SetRenderOption(int dynamicLighting) { View.option = dynamicLighting; }

void SetDetailTextures(bool on) { View.detailTextures = on; }

// The flag follows on even when View.option forbids dynamic lights; lights are then simply not
// gathered. The world matrix and camera must be current, because both are read here.
void SetLighting(bool on) {
  View.lighting = on;
  if (!on || !View.option) return;
  SetLightSpace(View.worldToView);
  if (GatherLightsNearCamera(Vec3{View.camera[0], View.camera[1], View.camera[2]}) > 0) {
    View.subdivide2 = 1200.0f * 1200.0f;
  }
}

uint32_t OutcodeOf(float x, float y, float z) {
  // A point before the near plane gets this bit alone, since z/2 is no usable bound for points
  // behind the camera.
  if (z < View.nearZ) return kOutNear;
  uint32_t code = 0;
  // Points exactly on a side count as outside: at z = 100, x = 50 sets the right bit.
  const float half = z / 2;
  if (z > View.farZ) code |= kOutFar;
  if (y >= half) code |= kOutBottom;
  if (y <= -half) code |= kOutTop;
  if (x >= half) code |= kOutRight;
  if (x <= -half) code |= kOutLeft;
  return code;
}

uint32_t ViewOutcode(const Vec3& p, Vec3* view) {
  Vec3 v;
  v.Transform(p, View.object);
  if (view) *view = v;
  return OutcodeOf(v.x, v.y, v.z);
}

void ProjectToScreen(const Vec3& p, float* x, float* y) {
  const float w = float(ScreenWidth), h = float(ScreenHeight);
  if (p.z < 100) {
    *x = p.x >= 0 ? w : 0;
    *y = h / 2;
    return;
  }
  const float half = p.z / 2;
  bool pinned = false;
  // Later tests overwrite earlier ones, so a point beyond both the top and the left is pinned to
  // the middle of the left edge.
  if (p.y < -half) *x = w / 2, *y = 0, pinned = true;
  if (p.y > half) *x = w / 2, *y = h, pinned = true;
  if (p.x < -half) *x = 0, *y = h / 2, pinned = true;
  if (p.x >= half) *x = w, *y = h / 2, pinned = true;
  if (pinned) return;
  const float inv = 2 / p.z;
  *x = inv * p.x * View.halfWidth + View.centreX;
  *y = inv * p.y * View.halfHeight + View.centreY;
}

bool ProjectPoint(const Vec3& p, float* x, float* y) {
  Vec3 v;
  v.Transform(p, View.object);
  // Rejecting these points first means ProjectToScreen never pins here, and a true result is a
  // real screen position.
  if (v.z < 100 || std::fabs(v.x) >= v.z / 2 || std::fabs(v.y) >= v.z / 2) return false;
  ProjectToScreen(v, x, y);
  return true;
}

bool IsOnScreen(float x, float y) {
  return x >= View.x0 && x <= View.x1 && y >= View.y0 && y <= View.y1;
}

// Shading of a polygon from the view vector: see render_lists.cpp (the ambient copies live
// here because the view vector takes them).
const ColorRGBA& ViewBaseLight() { return viewBaseLight; }
const float* ViewAmbientFactors() { return viewAmbient; }
