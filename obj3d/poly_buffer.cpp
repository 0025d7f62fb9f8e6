/*
 * Finds which queued polygons show by merging their scan lines into one sorted list of spans per
 * screen row. Submit records each entry and sends those without a defer flag through ScanRows into
 * MergeRow; CollectVisible then links the surviving spans to their polygons, tests the deferred
 * entries against the finished rows and sets the bits. Spans, records and row heads are file-wide,
 * so one pass runs at a time, in the order Init, Submit, CollectVisible. When the span pool runs
 * dry, polygons that could not be fully tested count as visible.
 */
#include "obj3d/poly_buffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "obj3d/mesh_model.h"
#include "obj3d/render_lists.h"
#include "obj3d/world_meshes.h"

namespace {

uint8_t* markBuffer = nullptr;

using PolyBuffer::PolygonRecord;
using PolyBuffer::Span;

constexpr int32_t kDeferFlags = kPolySkipDrawAt | kPolyTranslucent | kPolyColourKey | kPolyLateVisibility;
// An sz of 1 becomes 2 to the 27th, so the difference of two depths between 0 and 1 still fits in
// 32 bits.
constexpr double kDepthScale = 134217728.0;  // 2 to the 27th

struct ScreenVertex {
  int32_t x, y, depth;
};

std::vector<Span> spans;
std::vector<PolygonRecord> records;
std::vector<Span*> rowHeads;
int32_t reciprocal[1024];
int spansUsed = 0, submitted = 0, deferred = 0;
int rows = PolyBuffer::kRows;
// Stays set until the next Init, and makes later polygons of the pass count as visible without a
// test.
bool ranOut = false;
PolyBuffer::IndexOf indexOf = GroundPolygonIndex;

// Per polygon: the left and right edge of every row it covers.
struct RowExtent {
  int64_t left, right;  // 16.16
  int64_t depthLeft, depthRight;
  bool set;
};
std::vector<RowExtent> extents;

// Spans are handed out in order and not returned one by one; Init takes them all back by rewinding
// the counter.
Span* NewSpan() {
  if (spansUsed >= PolyBuffer::kSpans) {
    ranOut = true;
    return nullptr;
  }
  Span* s = &spans[size_t(spansUsed++)];
  *s = Span{};
  return s;
}

int32_t DepthAt(const Span& s, int32_t x) {
  if (s.lastX == s.firstX) return s.depthFirst;
  // The product is formed in 64 bits because a depth difference times a column distance can exceed
  // 32. Depths 100 at column 10 and 200 at column 20 give 150 at column 15.
  return int32_t(s.depthFirst + int64_t(s.depthLast - s.depthFirst) * (x - s.firstX) / (s.lastX - s.firstX));
}

// The new span of a row: its columns and its depth at each end.
struct NewSpanLine {
  int32_t left, right, depthLeft, depthRight;
  int32_t At(int32_t x) const {
    if (right == left) return depthLeft;
    return int32_t(depthLeft + int64_t(depthRight - depthLeft) * (x - left) / (right - left));
  }
};

// Whether the new part [a, b] wins over the existing span there (larger depth is nearer).
bool NewWins(const NewSpanLine& line, const Span& s, int32_t a, int32_t b) {
  // The new part is judged by its mean depth. If the old span is nearer or equal at both ends it
  // stays, so ties go to the polygon submitted earlier. When the ends disagree the middle decides:
  // a new part from 100 to 300 has mean 200, and an old span from 150 to 260 stays because its
  // middle is about 205.
  const int64_t w = (int64_t(line.At(a)) + line.At(b)) / 2;
  const int32_t ea = DepthAt(s, a), eb = DepthAt(s, b);
  if (ea >= w && eb >= w) return false;
  if (ea < w && eb < w) return true;
  return DepthAt(s, (a + b) / 2) < w;
}

Span* MakeSpan(const NewSpanLine& line, int32_t a, int32_t b, PolygonRecord* owner) {
  Span* s = NewSpan();
  if (!s) return nullptr;
  s->firstX = a, s->lastX = b;
  s->depthFirst = line.At(a), s->depthLast = line.At(b);
  s->step = b > a ? int32_t((int64_t(s->depthLast - s->depthFirst) << 16) / (b - a)) : 0;
  s->polygon = owner;
  return s;
}

void SetEnds(Span& s, int32_t first, int32_t last) {
  // Both depths are computed before a field is written, since DepthAt reads the old ends.
  const int32_t df = DepthAt(s, first), dl = DepthAt(s, last);
  s.firstX = first, s.lastX = last, s.depthFirst = df, s.depthLast = dl;
  s.step = last > first ? int32_t((int64_t(dl - df) << 16) / (last - first)) : 0;
}

// Merges the new span into the row's list (sorted by first column, no overlaps).
void MergeRow(int row, const NewSpanLine& line, PolygonRecord* owner) {
  // link is the address of the pointer that leads to the current span, so inserting at the row
  // head works like inserting further along.
  Span** link = &rowHeads[size_t(row)];
  int32_t n = line.left;
  const int32_t o = line.right;
  while (*link && (*link)->lastX < n) link = &(*link)->nextInRow;
  while (n <= o) {
    Span* cur = *link;
    // What is left of the line falls into a gap or behind the last span, so one new span finishes
    // the row.
    if (!cur || o < cur->firstX) {
      Span* s = MakeSpan(line, n, o, owner);
      if (!s) return;
      s->nextInRow = cur;
      *link = s;
      return;
    }
    // The part in front of cur lies in a gap and goes in without a depth test; the rest is then
    // compared with cur.
    if (n < cur->firstX) {
      Span* s = MakeSpan(line, n, cur->firstX - 1, owner);
      if (!s) return;
      s->nextInRow = cur;
      *link = s;
      link = &s->nextInRow;
      n = cur->firstX;
    }
    const int32_t e = std::min(o, cur->lastX);
    if (NewWins(line, *cur, n, e)) {
      // The old span is covered completely and changes owner in place. Its former polygon loses
      // it, and no span is taken from the pool.
      if (n == cur->firstX && e == cur->lastX) {
        cur->depthFirst = line.At(n), cur->depthLast = line.At(e);
        cur->step = e > n ? int32_t((int64_t(cur->depthLast - cur->depthFirst) << 16) / (e - n)) : 0;
        cur->polygon = owner;
      } else if (n == cur->firstX) {
        Span* s = MakeSpan(line, n, e, owner);
        if (!s) return;
        // cur is shortened only after the new span was obtained, so a dry pool leaves the row as
        // it was.
        SetEnds(*cur, e + 1, cur->lastX);
        s->nextInRow = cur;
        *link = s;
        link = &s->nextInRow;
      } else if (e == cur->lastX) {
        Span* s = MakeSpan(line, n, e, owner);
        if (!s) return;
        SetEnds(*cur, cur->firstX, n - 1);
        s->nextInRow = cur->nextInRow;
        cur->nextInRow = s;
        // The new span now follows cur, so link must point at it for the step below to move past
        // it.
        link = &cur->nextInRow;
      } else {
        Span* s = MakeSpan(line, n, e, owner);
        // A hit inside cur needs two spans: columns 20 to 30 over 10 to 50 leave 10 to 19, 20 to
        // 30 and 31 to 50.
        Span* rest = s ? NewSpan() : nullptr;
        if (!rest) return;
        *rest = *cur;
        // This has to come before cur is cut, because it still reads the old last column of cur.
        SetEnds(*rest, e + 1, cur->lastX);
        SetEnds(*cur, cur->firstX, n - 1);
        rest->nextInRow = cur->nextInRow;
        s->nextInRow = rest;
        cur->nextInRow = s;
        link = &cur->nextInRow;
      }
    }
    n = e + 1;
    link = &(*link)->nextInRow;
    while (*link && (*link)->lastX < n) link = &(*link)->nextInRow;
  }
}

// Whether the new span would keep any part of the row.
bool RowShows(int row, const NewSpanLine& line) {
  // Walks the row as MergeRow does but changes nothing, so deferred polygons do not affect each
  // other's result.
  int32_t n = line.left;
  for (const Span* s = rowHeads[size_t(row)]; s && n <= line.right; s = s->nextInRow) {
    if (s->lastX < n) continue;
    if (n < s->firstX) return true;  // a gap
    const int32_t e = std::min(line.right, s->lastX);
    if (NewWins(line, *s, n, e)) return true;
    n = e + 1;
  }
  // Columns left over behind the last span are uncovered and therefore show.
  return n <= line.right;
}

std::vector<ScreenVertex> ToScreen(const RenderListEntry& e) {
  std::vector<ScreenVertex> v(size_t(e.count));
  for (int i = 0; i < e.count; ++i) {
    const D3DTLVERTEX& p = e.vertices[i];
    v[size_t(i)] = {int32_t(std::lround(p.sx)), int32_t(std::lround(p.sy)), int32_t(double(p.sz) * kDepthScale)};
  }
  return v;
}

// Scan-converts the polygon and hands each row's span to the visitor; false stops early.
template <class Visit>
bool ScanRows(const std::vector<ScreenVertex>& v, Visit visit) {
  const size_t n = v.size();
  int32_t top = v[0].y, bottom = v[0].y;
  for (const ScreenVertex& p : v) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  // A polygon of no height covers no row; it gets no span and does not count as visible unless the
  // pool had run out.
  if (top == bottom) return true;
  // Rows run from top up to but not including bottom, so polygons stacked along a horizontal edge
  // do not both claim its row.
  const int32_t first = std::max(top, 0), last = std::min(bottom, rows);
  if (first >= last) return true;
  for (int32_t r = first; r < last; ++r) extents[size_t(r)].set = false;
  for (size_t i = 0; i < n; ++i) {
    ScreenVertex a = v[i], b = v[(i + 1) % n];
    if (a.y == b.y) continue;  // edges of no height
    if (a.y > b.y) std::swap(a, b);
    const int32_t dy = b.y - a.y;
    const int64_t inv = dy < 1024 ? reciprocal[dy] : (int64_t(1) << 30) / dy;
    // The table holds 2 to the 30th divided by dy, and shifting by 14 leaves 16.16: dx 10 over dy
    // 4 gives 163840, which is 2.5 columns per row.
    const int64_t stepX = (int64_t(b.x - a.x) * inv) >> 14;  // 16.16
    const int64_t stepD = (int64_t(b.depth - a.depth) * inv) >> 30;
    for (int32_t r = std::max(a.y, first); r < std::min(b.y, last); ++r) {
      // The added 32768 is half a column, so the later shift by 16 rounds to the nearest column.
      const int64_t x = int64_t(a.x) * 65536 + 32768 + stepX * (r - a.y);
      const int64_t d = a.depth + stepD * (r - a.y);
      RowExtent& row = extents[size_t(r)];
      if (!row.set) {
        // The first edge on a row sets both sides and later edges only widen them, so a row always
        // becomes one unbroken span.
        row = RowExtent{x, x, d, d, true};
      } else {
        if (x < row.left) row.left = x, row.depthLeft = d;
        if (x > row.right) row.right = x, row.depthRight = d;
      }
    }
  }
  for (int32_t r = first; r < last; ++r) {
    const RowExtent& row = extents[size_t(r)];
    if (!row.set) continue;
    NewSpanLine line{int32_t(std::clamp<int64_t>(row.left >> 16, 0, PolyBuffer::kWidth - 1)),
                     int32_t(std::clamp<int64_t>(row.right >> 16, 0, PolyBuffer::kWidth - 1)), int32_t(row.depthLeft),
                     int32_t(row.depthRight)};
    if (line.right < line.left) continue;
    if (!visit(r, line)) return false;
  }
  return true;
}

void SetBit(uint8_t* bits, const PolygonRecord& r) {
  if (!bits || !r.entry) return;
  const int32_t i = indexOf ? indexOf(r.entry->polygon) : -1;
  // Polygon 13 sets bit 5 of byte 1. A negative index sets no bit, though the caller still counts
  // the polygon.
  if (i >= 0) bits[i >> 3] |= uint8_t(1u << (i & 7));
}

}  // namespace

void SetPvsMarkBuffer(uint8_t* bits) { markBuffer = bits; }
uint8_t* PvsMarkBuffer() { return markBuffer; }

namespace PolyBuffer {

void Init() {
  // The arrays are sized once and not resized later, which keeps the raw span and record pointers
  // valid.
  if (spans.empty()) {
    spans.resize(kSpans);
    records.resize(kPolygons);
    rowHeads.resize(kRows);
    extents.resize(kRows);
    reciprocal[0] = 0;
    for (int i = 1; i < 1024; ++i) reciprocal[i] = 0x40000000 / i;
  }
  // This gives 480, so the last of the 481 allocated rows is not scanned.
  rows = std::min(479 - 0 + 1, kRows);
  std::fill(rowHeads.begin(), rowHeads.end(), nullptr);
  spansUsed = submitted = deferred = 0;
  ranOut = false;
}

void Submit(int count, RenderListEntry* const* entries) {
  if (spans.empty()) Init();
  // Entries beyond the record limit are dropped and neither counted nor marked. The records keep
  // pointers to the entries, which must live until CollectVisible has run.
  for (int i = 0; i < count && submitted < kPolygons; ++i) {
    PolygonRecord& r = records[size_t(submitted++)];
    r = PolygonRecord{};
    r.entry = entries[i];
    r.count = entries[i]->count;
    if (entries[i]->flags & kDeferFlags) {
      r.deferred = true;
      ++deferred;
      continue;
    }
    if (ranOut) {  // no spans left: what is not tested counts as visible
      r.visible = true;
      continue;
    }
    ScanRows(ToScreen(*entries[i]), [&](int row, const NewSpanLine& line) {
      MergeRow(row, line, &r);
      return !ranOut;
    });
    // The pool ran out while this polygon was merged, so missing spans do not prove it hidden.
    if (ranOut) r.visible = true;
  }
}

int CollectVisible(uint8_t* bits, int* count) {
  // Merging moves spans between owners, so the chain of each polygon is built here from the final
  // rows. The chains start empty in Submit, so collect once per pass.
  for (int row = 0; row < rows; ++row) {
    for (Span* s = rowHeads[size_t(row)]; s; s = s->nextInRow) {
      s->row = row;
      PolygonRecord& r = *s->polygon;
      s->nextOfPolygon = nullptr;
      if (r.lastSpan) r.lastSpan->nextOfPolygon = s;
      else r.firstSpan = s;
      r.lastSpan = s;
    }
  }
  int visible = 0;
  for (int i = 0; i < submitted; ++i) {
    PolygonRecord& r = records[size_t(i)];
    if (r.deferred) continue;
    if (r.firstSpan || r.visible) {
      SetBit(bits, r);
      ++visible;
    }
  }
  for (int i = 0; deferred > 0 && i < submitted; ++i) {
    PolygonRecord& r = records[size_t(i)];
    if (!r.deferred) continue;
    // With an exhausted pool the rows are incomplete, so deferred polygons count as visible
    // without a scan.
    bool shows = ranOut;
    if (!shows) {
      ScanRows(ToScreen(*r.entry), [&](int row, const NewSpanLine& line) {
        shows = RowShows(row, line);
        // One visible row is enough, so the scan stops there.
        return !shows;
      });
    }
    if (shows) {
      SetBit(bits, r);
      ++visible;
    }
  }
  if (count) *count = submitted;
  return visible;
}

void SetIndexOf(IndexOf f) { indexOf = f; }
int SpansUsed() { return spansUsed; }
int Deferred() { return deferred; }
bool SpansRanOut() { return ranOut; }

}  // namespace PolyBuffer
