// The view the polygon pipeline projects into: the view rectangle, the near and far
// distances, the camera, the current object matrix with its transform generation, the detail
// level and the lighting switches.
#pragma once
#include <cstdint>

#include "inc/math/matrix4.h"
#include "inc/math/vec3.h"

// Outcode bits of a view-space point: the view volume is the pyramid |x| < z/2, |y| < z/2
// between the near and far planes.
constexpr uint32_t kOutNear = 1, kOutFar = 2, kOutTop = 4, kOutBottom = 8, kOutLeft = 16, kOutRight = 32;

// Screen clip bits of a projected vertex, in the order the edges are clipped.
constexpr uint32_t kClipRight = 1, kClipTop = 2, kClipLeft = 4, kClipBottom = 8;

struct RenderView {
  float nearZ = 10.0f;
  float farZ = 120000.0f;
  // The view rectangle: x1 and y1 hold the integer corner + 0.9.
  float x0 = 0, y0 = 0, x1 = 639.9f, y1 = 479.9f;
  float halfWidth = 319.95f, halfHeight = 239.95f, centreX = 319.95f, centreY = 239.95f;
  float camera[3] = {0, 0, 0};
  float viewVector[3] = {0, 0, 1};
  float viewLength2 = 2;  // the view vector's doubled length
  float projectionScale = 128;
  Matrix4 object;         // object space into view space
  Vec3 objectCamera;      // the camera in object space, for back-face tests
  int32_t generation = 1; // never 0, so that a cleared vertex cache never matches
  Matrix4 worldToView;    // the camera's view of the world
  int32_t detail = 0;     // 0 (best) .. 4
  int32_t option = 1;     // dynamic lighting allowed
  bool lighting = false;
  bool detailTextures = true;
  float subdivide2 = 1440000.0f;  // squared edge length above which lit triangles are split
  int32_t textureOffset = 0;      // added to every queued polygon's texture id
};

extern RenderView View;

// The view rectangle, corners inclusive. An empty or inverted rectangle is refused with a
// message on stderr and false; the view stays as it was.
bool SetRenderClipRect(int x0, int y0, int x1, int y1);
// A centred rectangle of p percent of the screen; refused like SetRenderClipRect when empty.
bool SetViewPercent(int percent);
void SetViewOrigin(int32_t x, int32_t y, int32_t z);
void SetViewVector(int32_t x, int32_t y, int32_t z);
// The camera's world-to-view matrix that object draws concatenate with their placement.
void SetWorldViewMatrix(const Matrix4& worldToView);
const Matrix4& WorldViewMatrix();

// Makes m the current object matrix and starts a new transform generation.
void SetObjectMatrix(const Matrix4& objectToView);
const Matrix4& ObjectMatrix();
// A new transform generation without a new matrix (the vertex ring wrapped).
void NextTransformGeneration();

// far := d (absolute) or far + d, at least 4000.
void SetFarDistance(float d, bool absolute = true);
float FarDistance();
// 0 at 23 frames a second and above, 1 at 18..22, 2 at 12..17, 3 at 8..11, 4 below.
void SetDetailFromFrameRate(int framesPerSecond);
void SetRenderOption(int dynamicLighting);
// The detail-texture switch: the detail pass over near walls (the detailmap preference).
void SetDetailTextures(bool on);
void SetLighting(bool on);

// The outcode of a view-space point.
uint32_t OutcodeOf(float x, float y, float z);
// A point of the object's space taken into view space, with its outcode.
uint32_t ViewOutcode(const Vec3& objectPoint, Vec3* viewPoint);
// A view-space point on the screen; points outside the view pyramid are pinned to the middle
// of the screen edge they lie beyond.
void ProjectToScreen(const Vec3& viewPoint, float* x, float* y);
// A point of the current object's space taken through the object matrix onto the screen;
// false (nothing written) when it lies nearer than 100 or outside the view pyramid.
bool ProjectPoint(const Vec3& objectPoint, float* x, float* y);
// The view rectangle contains the point.
bool IsOnScreen(float x, float y);
// The base light and ambient factors as the last SetViewVector took them (shading).
struct ColorRGBA;
const ColorRGBA& ViewBaseLight();
const float* ViewAmbientFactors();
