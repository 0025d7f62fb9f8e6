// The view set-up and polygon pipeline as meshes and octrees call them: the current object
// matrix, view-space outcodes and polygon submission.
#pragma once
#include <cstdint>
#include <vector>

#include "game/math/matrix4.h"

struct MeshPolygon;
struct Vec3;

// Outcode bits of a view-space point.
enum : uint32_t {
  kOutNear = 1, kOutFar = 2, kOutLeft = 4, kOutRight = 8, kOutTop = 16, kOutBottom = 32,
};

// The matrix from the drawn object's space into view space.
void SetObjectMatrix(const Matrix4& objectToView);
const Matrix4& ObjectMatrix();
void SetFarDistanceValue(float far);
float FarDistanceValue();
// A point of the object's space taken into view space, with its outcode.
uint32_t ViewOutcode(const Vec3& objectPoint, Vec3* viewPoint);

// Hands one polygon to the pipeline with a draw mode; clip = the polygon may cross the view
// volume. Returns true when the pipeline accepted it.
bool SubmitPolygon(MeshPolygon* polygon, int32_t mode, bool clip);

// What was submitted, kept for tests while recording is on.
struct SubmittedPolygon {
  const MeshPolygon* polygon;
  int32_t mode;
  bool clip;
};
void RecordSubmissions(bool on);
std::vector<SubmittedPolygon>& Submissions();
