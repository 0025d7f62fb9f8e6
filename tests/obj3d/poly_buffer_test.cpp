// The span buffer of the visibility pass: occlusion nearest first, translucent polygons that
// hide nothing, the polygon limit and a span pool that runs out.
#include <gtest/gtest.h>

#include <vector>

#include "obj3d/poly_buffer.h"
#include "obj3d/polygon_pipeline.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"
#include "obj3d/world_meshes.h"
#include "recording_backend.h"

using rendertest::RecordingBackend;
using rendertest::TestPolygon;

namespace {

// The polygons of a pass and their entries, each polygon's bit its place here.
std::vector<MeshPolygon> polygons;

int32_t IndexInPass(const MeshPolygon* p) {
  if (polygons.empty() || p < polygons.data() || p >= polygons.data() + polygons.size()) return -1;
  return int32_t(p - polygons.data());
}

struct Pass {
  explicit Pass(size_t n) : vertices(n * 4), entries(n), pointers(n) {
    polygons.assign(n, MeshPolygon{});
    PolyBuffer::SetIndexOf(IndexInPass);
    PolyBuffer::Init();
  }
  ~Pass() { PolyBuffer::SetIndexOf(GroundPolygonIndex); }
  // A screen rectangle at a depth (larger is nearer), as a queued entry.
  void Rect(size_t i, float x0, float y0, float x1, float y1, float depth, int32_t flags = 0) {
    D3DTLVERTEX* v = &vertices[i * 4];
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) v[k] = D3DTLVERTEX{xs[k], ys[k], depth, depth, 0, 0, 0, 0};
    polygons[i].flags = flags;
    entries[i] = RenderListEntry{0, 4, v, flags, depth, &polygons[i]};
    pointers[i] = &entries[i];
  }
  int Collect(std::vector<uint8_t>* bits, int* count) {
    bits->assign((polygons.size() + 7) / 8, 0);
    return PolyBuffer::CollectVisible(bits->data(), count);
  }
  static bool Bit(const std::vector<uint8_t>& bits, size_t i) { return bits[i >> 3] & (1u << (i & 7)); }

  std::vector<D3DTLVERTEX> vertices;
  std::vector<RenderListEntry> entries;
  std::vector<RenderListEntry*> pointers;
};

}  // namespace

TEST(PolyBuffer, NearerPolygonsHideThoseBehindThem) {
  Pass pass(4);
  pass.Rect(0, 100, 100, 300, 300, 0.5f);   // near
  pass.Rect(1, 150, 150, 250, 250, 0.1f);   // wholly behind it
  pass.Rect(2, 250, 100, 400, 300, 0.1f);   // partly behind: shows right of x = 300
  pass.Rect(3, 50, 50, 120, 120, 0.9f);     // in front, overlapping a corner
  PolyBuffer::Submit(4, pass.pointers.data());
  std::vector<uint8_t> bits;
  int count = 0;
  EXPECT_EQ(pass.Collect(&bits, &count), 3);
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(Pass::Bit(bits, 0));
  EXPECT_FALSE(Pass::Bit(bits, 1));
  EXPECT_TRUE(Pass::Bit(bits, 2));
  EXPECT_TRUE(Pass::Bit(bits, 3));
}

TEST(PolyBuffer, FartherPolygonWinsWhereItIsNearerAlongTheSpan) {
  // Submitted in the wrong order: the depth rule, not the order, decides the overlap.
  Pass pass(2);
  pass.Rect(0, 100, 100, 300, 300, 0.1f);
  pass.Rect(1, 100, 100, 300, 300, 0.5f);
  PolyBuffer::Submit(2, pass.pointers.data());
  std::vector<uint8_t> bits;
  int count = 0;
  EXPECT_EQ(pass.Collect(&bits, &count), 1);
  EXPECT_FALSE(Pass::Bit(bits, 0));
  EXPECT_TRUE(Pass::Bit(bits, 1));
}

TEST(PolyBuffer, TranslucentAndKeyedPolygonsAreTestedButHideNothing) {
  Pass pass(4);
  pass.Rect(0, 100, 100, 300, 300, 0.9f, kPolyTranslucent);  // in front of the opaque one
  pass.Rect(1, 100, 100, 300, 300, 0.5f);
  pass.Rect(2, 150, 150, 200, 200, 0.1f, kPolyColourKey);    // behind the opaque one
  pass.Rect(3, 400, 100, 500, 300, 0.1f, kPolyLateVisibility);  // alone
  PolyBuffer::Submit(4, pass.pointers.data());
  EXPECT_EQ(PolyBuffer::Deferred(), 3);
  std::vector<uint8_t> bits;
  int count = 0;
  EXPECT_EQ(pass.Collect(&bits, &count), 3);
  EXPECT_TRUE(Pass::Bit(bits, 0));
  EXPECT_TRUE(Pass::Bit(bits, 1));
  EXPECT_FALSE(Pass::Bit(bits, 2));
  EXPECT_TRUE(Pass::Bit(bits, 3));
}

TEST(PolyBuffer, PolygonsBeyondTheLimitAreIgnored) {
  Pass pass(PolyBuffer::kPolygons + 1);
  for (size_t i = 0; i < pass.entries.size(); ++i) pass.Rect(i, float(i % 600), 0, float(i % 600) + 2, 2, 0.5f);
  // The last one would be visible alone.
  pass.Rect(PolyBuffer::kPolygons, 600, 400, 620, 420, 0.9f);
  PolyBuffer::Submit(int(pass.pointers.size()), pass.pointers.data());
  std::vector<uint8_t> bits;
  int count = 0;
  pass.Collect(&bits, &count);
  EXPECT_EQ(count, PolyBuffer::kPolygons);
  EXPECT_FALSE(Pass::Bit(bits, PolyBuffer::kPolygons));
}

TEST(PolyBuffer, SpansRunningOutLeaveTheRestVisible) {
  // A screen-wide wall, then nearer one-column strips (zero width on screen) that split each of its row spans in
  // three: 960 spans a strip, so the pool runs out on strip 208.
  const size_t strips = 300;
  Pass pass(strips + 3);
  pass.Rect(0, 0, 0, 640, 480, 0.5f);
  for (size_t i = 0; i < strips; ++i) pass.Rect(1 + i, float(2 * i + 1), 0, float(2 * i + 1), 480, 0.9f);
  pass.Rect(strips + 1, 0, 0, 640, 480, 0.1f);                     // behind the wall
  pass.Rect(strips + 2, 0, 0, 640, 480, 0.05f, kPolyTranslucent);  // behind too, deferred
  // Without running out, the wall hides both.
  PolyBuffer::Submit(1, pass.pointers.data());
  PolyBuffer::Submit(2, pass.pointers.data() + strips + 1);
  std::vector<uint8_t> bits;
  int count = 0;
  EXPECT_EQ(pass.Collect(&bits, &count), 1);
  PolyBuffer::Init();
  PolyBuffer::Submit(int(pass.pointers.size()), pass.pointers.data());
  EXPECT_TRUE(PolyBuffer::SpansRanOut());
  EXPECT_EQ(PolyBuffer::SpansUsed(), PolyBuffer::kSpans);
  EXPECT_EQ(pass.Collect(&bits, &count), int(strips + 3));
  EXPECT_TRUE(Pass::Bit(bits, strips + 1));
  EXPECT_TRUE(Pass::Bit(bits, strips + 2));
}

TEST(PolyBuffer, VisibilityPassFeedsTheBufferInsteadOfDrawing) {
  RecordingBackend backend;
  InitRenderLists();
  SetRenderClipRect(0, 0, 639, 479);
  SetFarDistance(100000);
  SetObjectMatrix(Matrix4{});
  BeginRenderLists();
  polygons.assign(2, MeshPolygon{});
  PolyBuffer::SetIndexOf(IndexInPass);
  PolyBuffer::Init();
  // A near square hiding a far one, submitted through the pipeline in draw mode 3.
  TestPolygon nearSquare({{-100, -100, 1000}, {100, -100, 1000}, {100, 100, 1000}, {-100, 100, 1000}});
  TestPolygon farSquare({{-100, -100, 3000}, {100, -100, 3000}, {100, 100, 3000}, {-100, 100, 3000}});
  polygons[0] = farSquare.polygon;
  polygons[1] = nearSquare.polygon;
  std::vector<uint8_t> bits(1, 0);
  SetPvsMarkBuffer(bits.data());
  EXPECT_TRUE(SubmitPolygon(&polygons[0], 3));
  EXPECT_TRUE(SubmitPolygon(&polygons[1], 3));
  FlushRenderLists(3);
  SetPvsMarkBuffer(nullptr);
  EXPECT_TRUE(backend.Fans().empty());
  int count = 0;
  EXPECT_EQ(PolyBuffer::CollectVisible(bits.data(), &count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bits[0], 0x02);
  PolyBuffer::SetIndexOf(GroundPolygonIndex);
  FreeRenderLists();
}
