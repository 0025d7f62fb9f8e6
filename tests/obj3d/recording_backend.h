// A back end that records the render lists' drawing and state calls, and synthetic polygons
// to feed the pipeline.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "inc/math/vec3.h"
#include "obj3d/mesh_model.h"
#include "obj3d/render_backend.h"

namespace rendertest {

struct Call {
  std::string op;  // "texture", "fan", "indexed", "points", "line", "alpha", "depth", "key", "filter",
                   // "fogflag", "fog", "linestate"
  int value = 0;
  std::vector<D3DTLVERTEX> vertices;
};

class RecordingBackend final : public RenderBackend {
 public:
  RecordingBackend() { SetRenderBackend(this); }
  ~RecordingBackend() override { SetRenderBackend(nullptr); }

  void SelectTexture(int32_t id) override { calls.push_back({"texture", id, {}}); }
  void DrawFan(int count, D3DTLVERTEX* v) override { calls.push_back({"fan", count, {v, v + count}}); }
  void DrawIndexed(D3DTLVERTEX* v, int n, const uint16_t*, int indexCount) override {
    calls.push_back({"indexed", indexCount, {v, v + n}});
  }
  void DrawPoints(int count, D3DTLVERTEX* v) override { calls.push_back({"points", count, {v, v + count}}); }
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) override {
    D3DTLVERTEX a, b;
    a.sx = x1, a.sy = y1, b.sx = x2, b.sy = y2, a.color = b.color = colour;
    calls.push_back({"line", 2, {a, b}});
  }
  void AlphaState(int mode) override { calls.push_back({"alpha", mode, {}}); }
  void DepthMode(int mode) override { calls.push_back({"depth", mode, {}}); }
  void ColorKey(int on) override { calls.push_back({"key", on, {}}); }
  void Filter(int on) override { calls.push_back({"filter", on, {}}); }
  int FogFlag() override { return fogFlag; }
  void SetFogFlag(int flag) override {
    fogFlag = flag;
    calls.push_back({"fogflag", flag, {}});
  }
  void FogState(int on) override { calls.push_back({"fog", on, {}}); }
  void LineState(int on) override { calls.push_back({"linestate", on, {}}); }
  int TextureMode() override { return textureMode; }

  // The calls as "op value" words, fans by corner count.
  std::string Trace() const {
    std::string out;
    for (const Call& c : calls) out += (out.empty() ? "" : " ") + c.op + std::to_string(c.value);
    return out;
  }
  std::vector<const Call*> Fans() const {
    std::vector<const Call*> out;
    for (const Call& c : calls) {
      if (c.op == "fan") out.push_back(&c);
    }
    return out;
  }

  std::vector<Call> calls;
  int fogFlag = 1;
  int textureMode = 0;
};

// A polygon of 3, 4 or 8 corners owning its vertices, texture coordinates and colours.
struct TestPolygon {
  explicit TestPolygon(const std::vector<Vec3>& points, int32_t texture = 1, int32_t flags = 0,
                       uint32_t colour = 0xFF808080u) {
    const size_t n = points.size();
    vertices.resize(n);
    corners.resize(n);
    uv.resize(n * 2);
    colourRecord->SetPacked(colour);
    colours.assign(n, colourRecord.get());
    for (size_t i = 0; i < n; ++i) {
      vertices[i] = MeshVertex{points[i].x, points[i].y, points[i].z, {0, 0}};
      corners[i] = &vertices[i];
      uv[i * 2] = float(i & 1);
      uv[i * 2 + 1] = float((i >> 1) & 1);
    }
    polygon.corners = corners.data();
    polygon.uv = uv.data();
    polygon.colours = colours.data();
    polygon.texture = texture;
    polygon.flags = flags | (n == 4 ? kPolyFour : n == 8 ? kPolyEight : kPolyThree);
  }
  // A plane whose normal points along n (the back-face test keeps the side it points to).
  void FacePlane(const Vec3& n) {
    plane->nx = n.x, plane->ny = n.y, plane->nz = n.z;
    polygon.plane = plane.get();
    polygon.planeOffset = -(n.x * vertices[0].x + n.y * vertices[0].y + n.z * vertices[0].z);
  }

  std::vector<MeshVertex> vertices;
  std::vector<MeshVertex*> corners;
  std::vector<float> uv;
  // On the heap, so that a moved polygon keeps pointing at them.
  std::unique_ptr<ColorRGBA> colourRecord = std::make_unique<ColorRGBA>();
  std::vector<ColorRGBA*> colours;
  std::unique_ptr<MeshPlane> plane = std::make_unique<MeshPlane>();
  MeshPolygon polygon;
};

}  // namespace rendertest
