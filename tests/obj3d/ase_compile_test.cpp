// Scene-export import and the mesh compiler: welding, dropped and duplicate faces, quad
// merging, materials, scaling and glow lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "model_fixture.h"
#include "obj3d/compiled_mesh.h"
#include "obj3d/mesh_model.h"

using modeltest::ModelDirTest;

namespace {

struct V {
  float x, y, z;
};
struct F {
  int a, b, c;
  int material = 0;
  bool smoothing = true;
};

// One object's scene text. Vertex (x, y, z) in the file becomes (x, -z, y) in the model.
std::string Scene(const std::vector<V>& vertices, const std::vector<F>& faces,
                  const std::vector<std::string>& materials = {"stone"}, const std::string& extra = "") {
  std::ostringstream t;
  t << "*MATERIAL_LIST {\n*NUMSUBMTLS " << materials.size() << "\n";
  for (const std::string& m : materials) t << "*MATERIAL_NAME \"" << m << "\"\n";
  t << "}\n*GEOMOBJECT {\n*NODE_NAME \"thing\"\n*MESH {\n*MESH_NUMVERTEX " << vertices.size()
    << "\n*MESH_NUMFACES " << faces.size() << "\n";
  for (size_t i = 0; i < vertices.size(); ++i) {
    t << "*MESH_VERTEX " << i << " " << vertices[i].x << " " << vertices[i].y << " " << vertices[i].z << "\n";
  }
  for (size_t i = 0; i < faces.size(); ++i) {
    const F& f = faces[i];
    t << "*MESH_FACE " << i << ": A: " << f.a << " B: " << f.b << " C: " << f.c
      << " AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING";
    if (f.smoothing) t << " 1";
    t << " *MESH_MTLID " << f.material << "\n";
  }
  t << "}\n}\n" << extra;
  return t.str();
}

// Two triangles of the square (0,0)-(10,10) in the file's x/y plane sharing the diagonal 0-2.
const std::vector<V> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

class AseTest : public ModelDirTest {
 protected:
  int Import(const std::string& text, float size = 100, float vertical = 1, bool base = false) {
    testsupport::WriteFile("scene.ASE", text);
    Relog();
    mesh.Init(1.0f);
    return mesh.ImportAse("scene", size, vertical, base, nullptr);
  }
  int Kept() const {
    int n = 0;
    for (const PolygonRecord& p : mesh.polygons) n += p.vertex[3] != -2;
    return n;
  }
  CompiledMesh mesh;
};

}  // namespace

TEST_F(AseTest, DegenerateAndDuplicateFacesAreDropped) {
  struct Case {
    const char* what;
    std::vector<V> vertices;
    std::vector<F> faces;
    int polygons;  // kept before merging
    int tverts;    // texture vertices interned
  } cases[] = {
      // Vertex 3 sits on vertex 0: the second face welds two corners and is dropped.
      {"welded corners", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}, {{0, 1, 2}, {0, 1, 3}}, 1, 1},
      {"same corners, same order", kSquare, {{0, 1, 2}, {0, 1, 2}}, 1, 1},
      {"same corners, rotated", kSquare, {{0, 1, 2}, {1, 2, 0}}, 2, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Import(Scene(c.vertices, c.faces)), 1) << c.what;
    EXPECT_EQ(int(mesh.polygons.size()), c.polygons) << c.what;
    EXPECT_EQ(int(mesh.tverts.size()), c.tverts) << c.what;  // the dropped face adds nothing
    mesh.Release();
  }
}

TEST_F(AseTest, NumbersOutOfRangeAreRefused) {
  // A vertex past float's range: its line is ignored, and the rest compiles with finite numbers.
  std::string text = Scene(kSquare, {{0, 1, 2}, {0, 2, 3}});
  text.replace(text.find("*MESH_VERTEX 3"), 0, "*MESH_VERTEX 1 5e55 0 0\n*MESH_VERTEX 2 10 nan 0\n");
  ASSERT_EQ(Import(text), 1);
  EXPECT_TRUE(mesh.GeometryInRange());
  for (int i = 0; i < 6; ++i) EXPECT_LT(std::fabs(mesh.box[i]), 1000.0f) << i;
  mesh.Release();

  // A vertex within float's range that the compile's scale (34 without a size) takes past the
  // box's whole-number range: nothing is kept.
  ASSERT_EQ(Import(Scene({{0, 0, 0}, {1e30f, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}), 0), 0);
  EXPECT_TRUE(mesh.polygons.empty() && mesh.objects.empty());
  mesh.Release();

  // Vertex colours are kept as 256ths in whole numbers: one that does not fit is ignored.
  const std::string colours =
      "*MESH_NUMCVERTEX 2\n*MESH_VERTCOL 0 0.5 0.5 0.5\n*MESH_VERTCOL 1 55555552 0 -1e30\n"
      "*MESH_CFACE 0 0 1 1\n*MESH_CFACE 1 1 0 1\n";
  ASSERT_EQ(Import(Scene(kSquare, {{0, 1, 2}, {0, 2, 3}}, {"stone"}, colours)), 1);
  ASSERT_FALSE(mesh.colours.empty());
  for (const ColourEntry& c : mesh.colours) {
    for (int32_t channel : {c.red, c.green, c.blue}) {
      EXPECT_GE(channel, 0);
      EXPECT_LE(channel, 255);
    }
  }
}

TEST_F(AseTest, CoplanarTrianglePairBecomesOneQuadUnlessConcave) {
  // Convex: the square's two halves.
  ASSERT_EQ(Import(Scene(kSquare, {{0, 1, 2}, {0, 2, 3}})), 1);
  EXPECT_EQ(Kept(), 1);
  EXPECT_EQ(mesh.removedCount, 1);
  EXPECT_EQ(mesh.cornerCount, 4);
  const PolygonRecord& quad = mesh.polygons[0];
  EXPECT_GE(quad.vertex[3], 0);
  mesh.Release();
  // Concave: the second triangle folds back into the first's corner (a dart).
  const std::vector<V> dart = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {8, 2, 0}};
  ASSERT_EQ(Import(Scene(dart, {{0, 1, 2}, {0, 2, 3}})), 1);
  EXPECT_EQ(Kept(), 2);
  EXPECT_EQ(mesh.cornerCount, 6);
  mesh.Release();
  // Different materials' texture words are both 0, different normals do not merge.
  const std::vector<V> bent = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
  ASSERT_EQ(Import(Scene(bent, {{0, 1, 2}, {0, 2, 3}})), 1);
  EXPECT_EQ(Kept(), 2);
}

TEST_F(AseTest, MaterialNumberFromToken17OrElse16) {
  testing::internal::CaptureStdout();
  Import(Scene(kSquare, {{0, 1, 2, 1, true}, {0, 2, 3, 1, false}, {1, 2, 3, 5, false}},
               {"stone", ""}));
  const std::string out = testing::internal::GetCapturedStdout();
  // Face 1 has no smoothing value: its number comes from token 16 (1, valid). Face 2 names 5.
  EXPECT_NE(out.find("Encountered bogus material number: 5\nReplacing with zero.\n"), std::string::npos);
  EXPECT_EQ(out.find("bogus material number: 1"), std::string::npos);
  EXPECT_NE(out.find("Assigned material 'INVALID'"), std::string::npos);
  EXPECT_NE(out.find("Referenced bogus texture."), std::string::npos);
}

TEST_F(AseTest, SizeScalesTheHalfWidthOrMultipliesBy34) {
  const std::vector<V> wide = {{-5, 0, 0}, {5, 0, 0}, {5, 4, 0}};
  struct Case {
    float size;
    float xMax, yExtent;
  } cases[] = {
      {0, 170, 136},     // 5 units -> 170, 4 -> 136
      {100, 100, 80},    // half-width 5 -> 100
  };
  for (const Case& c : cases) {
    Import(Scene(wide, {{0, 1, 2}}), c.size);
    EXPECT_FLOAT_EQ(mesh.box[1], c.xMax) << c.size;
    EXPECT_FLOAT_EQ(mesh.box[0], -c.xMax) << c.size;
    EXPECT_FLOAT_EQ(mesh.box[5] - mesh.box[4], c.yExtent) << c.size;  // file y is model z
    mesh.Release();
  }
  // A model flat in x keeps its size instead of dividing by zero.
  Import(Scene({{0, 0, 0}, {0, 4, 0}, {0, 4, 4}}, {{0, 1, 2}}), 100);
  EXPECT_FLOAT_EQ(mesh.scaleFactor, 1.0f);
  EXPECT_FLOAT_EQ(mesh.box[5] - mesh.box[4], 4.0f);
}

TEST_F(AseTest, GlowBulbLightsGoToTheGlowFile) {
  const std::string lights =
      "*LIGHTOBJECT {\n*NODE_NAME \"GlowBulb01\"\n*TM_POS 1 2 3\n*TM_POS 5 0 0\n"
      "*LIGHT_COLOR 1 0.5 0\n*LIGHT_INTENS 2\n*LIGHT_RAYBIAS 0\n}\n"
      "*LIGHTOBJECT {\n*NODE_NAME \"lamp\"\n*TM_POS 9 9 9\n*LIGHT_RAYBIAS 0\n}\n";
  testing::internal::CaptureStdout();
  Import(Scene({{-5, 0, 0}, {5, 0, 0}, {5, 4, 0}}, {{0, 1, 2}}, {"stone"}, lights), 100);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Skipping light LAMP\n"), std::string::npos);
  EXPECT_NE(out.find("Produced glow file scene.glo with 1 glows in it.\n"), std::string::npos);
  // Centre (0, 0, 2) in model space; scale 100 / 5 = 20; light at model (5, 0, 0).
  EXPECT_EQ(testsupport::ReadFile("scene.glo"),
            "GLOWBULB01\r\n(100.000000,0.000000,-40.000000)\r\n[256.000000,128.000000,0.000000]\r\n2.000000\r\n");
}

TEST_F(AseTest, CompiledSceneRoundTripsThroughTheFile) {
  ASSERT_EQ(Import(Scene(kSquare, {{0, 1, 2}, {0, 2, 3}, {1, 3, 2}})), 1);
  ASSERT_TRUE(mesh.Write3db("scene"));
  Relog();
  auto model = LoadCompiledModel("scene", 1.0f);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->polygonCount, Kept());
  EXPECT_EQ(model->cornerCount, mesh.cornerCount);
}

TEST(MeshCompiler, FlatSheetWeldsSharedCornersAndMergesEveryCell) {
  // n x n cells of two triangles each, every cell's corners listed again by each face (as
  // separate objects do): welding leaves (n + 1)^2 vertices, and every cell becomes a quad.
  for (int n : {1, 3, 12}) {
    CompiledMesh m;
    m.Init(1.0f);
    AseObject& o = m.objects.emplace_back();
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        const float x0 = float(x) * 10, z0 = float(z) * 10;
        const int base = int(o.vertices.size());
        o.vertices.push_back({x0, 0, z0});
        o.vertices.push_back({x0 + 10, 0, z0});
        o.vertices.push_back({x0 + 10, 0, z0 + 10});
        o.vertices.push_back({x0, 0, z0 + 10});
        PolygonRecord a, b;
        a.vertex[0] = base, a.vertex[1] = base + 1, a.vertex[2] = base + 2, a.vertex[3] = -1;
        b.vertex[0] = base, b.vertex[1] = base + 2, b.vertex[2] = base + 3, b.vertex[3] = -1;
        o.faces.push_back(a);
        o.faces.push_back(b);
      }
    }
    testing::internal::CaptureStdout();
    m.Compile(false, 100, 1, "sheet");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(int(m.vertices.size()), (n + 1) * (n + 1)) << n;
    EXPECT_EQ(m.removedCount, n * n) << n;
    EXPECT_EQ(m.cornerCount, 4 * n * n) << n;
    EXPECT_EQ(m.normals.size(), 1u) << n;
    for (size_t i = 0; i < m.polygons.size(); i += 2) EXPECT_GE(m.polygons[i].vertex[3], 0) << n << " cell " << i / 2;
  }
}

TEST_F(AseTest, MeshgenCubeCompilesToSixQuads) {
  // The model maker's scene text for a cube of side 40: twelve triangles, two per side.
  const char* bin = std::getenv("QUARN_TEST_BIN");
  ASSERT_NE(bin, nullptr);
  testsupport::WriteFile("cube.txt", "ase cube 40\n");
  const std::string make = std::string("'") + bin + "/tools/meshgen/meshgen' cube.txt .";
  ASSERT_EQ(std::system(make.c_str()), 0);
  Relog();
  mesh.Init(1.0f);
  testing::internal::CaptureStdout();
  ASSERT_EQ(mesh.ImportAse("cube", 0, 1, false, nullptr), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(mesh.vertices.size(), 8u);
  EXPECT_EQ(Kept(), 6);
  EXPECT_EQ(mesh.cornerCount, 24);
  EXPECT_EQ(mesh.normals.size(), 6u);
  EXPECT_FLOAT_EQ(mesh.box[1] - mesh.box[0], 40 * 34.0f);  // size 0: a unit becomes 34
}
