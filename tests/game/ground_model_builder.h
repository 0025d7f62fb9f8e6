// World models for the ground tests, made of the pieces a map has: floors, slopes, walls in
// both planes, ceilings, steep faces, anywhere on or off the grid. Each polygon's plane is
// made as the model loader makes it, facing the side the caller names.
#pragma once
#include <cmath>
#include <deque>
#include <vector>

#include "inc/math/plane.h"
#include "inc/math/vec3.h"
#include "obj3d/mesh_model.h"

class GroundModelBuilder {
 public:
  // A polygon of 3, 4 or 8 corners, turned so that its normal points along facing.
  int Add(std::vector<Vec3> corners, const Vec3& facing, int32_t flags = 0) {
    Plane plane;
    plane.FromPoints(corners[0], corners[1], corners[2]);
    if (plane.x * facing.x + plane.y * facing.y + plane.z * facing.z < 0) {
      std::vector<Vec3> reversed(corners.rbegin(), corners.rend());
      corners = reversed;
    }
    const int32_t countFlag = corners.size() == 4 ? kPolyFour : corners.size() == 8 ? kPolyEight : kPolyThree;
    shapes_.push_back(Shape{corners, flags | countFlag});
    return static_cast<int>(shapes_.size()) - 1;
  }
  // Level floor at height y over [x0, x1] x [z0, z1], facing up (-y).
  int Floor(float x0, float z0, float x1, float z1, float y, int32_t flags = 0) {
    return Add({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, Vec3{0, -1, 0}, flags);
  }
  // Underside at height y, facing down (+y).
  int Ceiling(float x0, float z0, float x1, float z1, float y) {
    return Add({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, Vec3{0, 1, 0});
  }
  // A floor rising along x from y0 at x0 to y1 at x1.
  int Slope(float x0, float z0, float x1, float z1, float y0, float y1) {
    return Add({{x0, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y0, z1}}, Vec3{0, -1, 0});
  }
  // A wall in the x/y plane at z (facing -z), from y0 down to y1.
  int WallX(float x0, float x1, float z, float yTop, float yBottom) {
    return Add({{x0, yTop, z}, {x1, yTop, z}, {x1, yBottom, z}, {x0, yBottom, z}}, Vec3{0, 0, -1});
  }
  // A wall in the z/y plane at x (facing -x).
  int WallZ(float z0, float z1, float x, float yTop, float yBottom) {
    return Add({{x, yTop, z0}, {x, yTop, z1}, {x, yBottom, z1}, {x, yBottom, z0}}, Vec3{-1, 0, 0});
  }

  MeshModel& Build() {
    model_ = MeshModel{};
    size_t corners = 0;
    for (const Shape& s : shapes_) corners += s.corners.size();
    model_.vertices.resize(corners);
    model_.cornerVertices.resize(corners);
    model_.planes.resize(shapes_.size());
    model_.polygons.resize(shapes_.size());
    size_t next = 0;
    for (size_t i = 0; i < shapes_.size(); ++i) {
      MeshPolygon& p = model_.polygons[i];
      p.flags = shapes_[i].flags;
      p.corners = &model_.cornerVertices[next];
      for (const Vec3& c : shapes_[i].corners) {
        model_.vertices[next] = MeshVertex{c.x, c.y, c.z, {0, 0}};
        model_.cornerVertices[next] = &model_.vertices[next];
        ++next;
      }
      Plane plane;
      p.planeOffset = plane.FromPoints(shapes_[i].corners[0], shapes_[i].corners[1], shapes_[i].corners[2]);
      MeshPlane& mp = model_.planes[i];
      mp.nx = plane.x, mp.ny = plane.y, mp.nz = plane.z;
      mp.inverseNy = plane.y != 0 ? -1.0f / plane.y : 0.0f;
      p.plane = &mp;
    }
    model_.polygonCount = static_cast<int32_t>(shapes_.size());
    model_.vertexCount = static_cast<int32_t>(corners);
    model_.planeCount = static_cast<int32_t>(shapes_.size());
    return model_;
  }

  MeshModel& model() { return model_; }

 private:
  struct Shape {
    std::vector<Vec3> corners;
    int32_t flags;
  };
  std::vector<Shape> shapes_;
  MeshModel model_;
};
