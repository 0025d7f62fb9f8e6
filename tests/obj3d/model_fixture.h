// Small compiled models built in the test, and a scratch directory logged with the archive
// library so that the loaders find their files.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inc/math/plane.h"
#include "inc/math/vec3.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/material_table.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace modeltest {

// Polygons from explicit corners; each polygon gets its own normal and one colour entry.
class ModelBuilder {
 public:
  // corners: 3 or 4 points; returns the polygon's index.
  int Add(const std::vector<Float3>& corners, int32_t aux = 0, uint32_t texture = 0) {
    PolygonRecord p;
    p.texture = texture;
    p.aux = aux;
    for (size_t k = 0; k < 4; ++k) {
      if (k < corners.size()) {
        m.vertices.push_back(corners[k]);
        p.vertex[k] = int32_t(m.vertices.size()) - 1;
        m.tverts.push_back({float(k) * 0.25f, 0.5f});
        p.tvert[k] = int32_t(m.tverts.size()) - 1;
      } else {
        p.vertex[k] = -1;
      }
    }
    m.colours.push_back({0, int32_t(m.colours.size() % 256), 100, 200, 0});
    for (int k = 0; k < 4; ++k) p.colour[k] = int32_t(m.colours.size()) - 1;
    Plane plane;
    const Float3& a = corners[0];
    const Float3& b = corners[1];
    const Float3& c = corners[2];
    p.planeDistance = plane.FromPoints(Vec3{a.x, a.y, a.z}, Vec3{b.x, b.y, b.z}, Vec3{c.x, c.y, c.z});
    m.normals.push_back({plane.x, plane.y, plane.z});
    p.normal = int32_t(m.normals.size()) - 1;
    m.polygons.push_back(p);
    m.cornerCount += int(corners.size());
    Widen(corners);
    return int(m.polygons.size()) - 1;
  }
  // A square of side s in the x/z plane at height y, centred on (x, z).
  int Square(float x, float y, float z, float s, int32_t aux = 0) {
    const float h = s / 2;
    return Add({{x - h, y, z - h}, {x + h, y, z - h}, {x + h, y, z + h}, {x - h, y, z + h}}, aux);
  }
  int Triangle(float x, float y, float z, float s, int32_t aux = 0) {
    return Add({{x, y, z}, {x + s, y, z}, {x, y, z + s}}, aux);
  }
  void Write(const std::string& name) { ASSERT_TRUE(m.Write3db(name.c_str())); }

  CompiledMesh m;

 private:
  void Widen(const std::vector<Float3>& corners) {
    if (m.polygons.size() == 1) {
      m.box[0] = m.box[2] = m.box[4] = 1e9f;
      m.box[1] = m.box[3] = m.box[5] = -1e9f;
    }
    for (const Float3& c : corners) {
      m.box[0] = std::min(m.box[0], c.x), m.box[1] = std::max(m.box[1], c.x);
      m.box[2] = std::min(m.box[2], c.y), m.box[3] = std::max(m.box[3], c.y);
      m.box[4] = std::min(m.box[4], c.z), m.box[5] = std::max(m.box[5], c.z);
    }
  }
};

// Works in a fresh directory that the archive library searches.
class ModelDirTest : public ::testing::Test {
 protected:
  ModelDirTest() : dir_(true) {
    QPKAPI::Init(4, 1);
    QPKAPI::LogCurrentDir();
    ClearMaterials();
    SetMeshLoadAlpha(0);
  }
  // The archive library lists a directory when it is logged: files written later need a relog.
  void Relog() {
    for (int i = 0; i < QPKAPI::m_MaxLoggedDirs; ++i) QPKAPI::UnlogDir(i);
    QPKAPI::LogCurrentDir();
  }
  ~ModelDirTest() override {
    for (int i = 0; i < QPKAPI::m_MaxLoggedDirs; ++i) QPKAPI::UnlogDir(i);
    ClearMaterials();
  }
  testsupport::TempDir dir_;
};

}  // namespace modeltest
