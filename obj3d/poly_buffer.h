// The span buffer of the visibility builder: the polygons of a sample viewpoint, nearest
// first, are scan-converted into per-row span lists at 640 x 480, overlaps resolved by depth;
// a polygon that keeps a span is visible. Translucent and colour-keyed polygons hide nothing:
// they are tested after the others without being inserted.
#pragma once
#include <cstdint>

struct MeshPolygon;
struct RenderListEntry;

// The caller's bit array (one bit per ground polygon) that makes visibility-pass flushes feed
// the span buffer instead of drawing; null outside the visibility builder.
void SetPvsMarkBuffer(uint8_t* bits);
uint8_t* PvsMarkBuffer();

namespace PolyBuffer {

constexpr int kSpans = 200000;
constexpr int kPolygons = 30000;
constexpr int kWidth = 640;
constexpr int kRows = 481;

struct PolygonRecord;

struct Span {
  int32_t firstX = 0, lastX = 0;  // inclusive columns
  int32_t depthFirst = 0, depthLast = 0;
  int32_t step = 0;               // depth per pixel, 16.16
  int32_t row = 0;                // filled when the pass is collected
  PolygonRecord* polygon = nullptr;
  Span* nextOfPolygon = nullptr;
  Span* nextInRow = nullptr;
};

struct PolygonRecord {
  const RenderListEntry* entry = nullptr;  // the queued polygon and its screen vertices
  int32_t count = 0;
  Span* firstSpan = nullptr;
  Span* lastSpan = nullptr;
  bool deferred = false;
  bool visible = false;  // counted visible without a span (the span pool ran out)
};

// Allocates the buffers on the first call; then rewinds the spans and the counters.
void Init();
// The entries of a visibility pass, sorted nearest first.
void Submit(int count, RenderListEntry* const* entries);
// Sets the bits of the visible polygons and returns their number; count receives the number
// of polygons submitted.
int CollectVisible(uint8_t* bits, int* count);

// The bit number of a polygon: the ground index by default (tests give their own).
using IndexOf = int32_t (*)(const MeshPolygon*);
void SetIndexOf(IndexOf indexOf);
// Counters of the pass (tests and the report).
int SpansUsed();
int Deferred();
bool SpansRanOut();

}  // namespace PolyBuffer
